#pragma once
// The mail server's login password for this computer: read from the desktop's keyring (through
// QtKeychain), or, where there is no keyring, asked once per start of the program and kept in memory
// until it ends. Never written to the configuration file or the database.
#include "mail/SmtpServer.h"

#include <functional>
#include <memory>
#include <optional>

class Keyring;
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

// The keyring's key of the server's password: "smtp:<user>@<host>:<port>".
QString keyOf(const SmtpServer &server);
// True while the keyring has answered this start (it was found working or not tried yet); false once
// it was found missing or refusing, after which only this start's memory is used.
bool keyringWorks();

// What the user answered when asked for the password.
struct Answer
{
    QString password;
    bool keepInKeyring = false;
};
// Asks the user; `offerKeyring` shows the choice of keeping it in the keyring. nullopt: cancelled.
using Prompt =
    std::function<std::optional<Answer>(QWidget *parent, const SmtpServer &server, bool offerKeyring)>;

// For tests: the keyring and the question in place of the desktop's and the dialog (null: the real
// ones again); both also forget this start's memory, as a new start of the program would.
void setKeyring(std::unique_ptr<Keyring> keyring);
void setPrompt(Prompt prompt);

} // namespace MailPassword
