#pragma once
// The mail server's login password for this computer: read from the desktop's keyring (through
// QtKeychain), or, where there is no keyring, asked once per start of the program and kept in memory
// until it ends. Never written to the configuration file or the database.
#include "mail/SmtpServer.h"

#include <optional>

class QWidget;

namespace MailPassword {

// The server with its password filled in: from the keyring, from this start's memory, or asked of
// the user (a dialog that offers to keep it in the keyring when there is one). nullopt when the user
// cancelled. A server without a user needs no password and is returned as it is.
std::optional<SmtpServer> withPassword(QWidget *parent, const SmtpServer &server);
// Keeps the password for the server's user and host: in the keyring when there is one (true), else
// in memory for this start (false).
bool keep(const SmtpServer &server, const QString &password);
// Forgets it (after the server refused the login), so that the next sending asks again.
void forget(const SmtpServer &server);

} // namespace MailPassword
