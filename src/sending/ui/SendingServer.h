#pragma once
// The office's mail server made ready for one sending: its password from this computer's keyring or
// asked of the user (MailPassword), and forgotten again when the server refused the login, so that
// the next sending asks anew. The send dialog and the batch window share it.
#include "mail/SmtpServer.h"

#include <functional>
#include <optional>

class QWidget;

namespace SendingServer {

// The server with its password; nullopt when the user cancelled the question.
std::optional<SmtpServer> withPassword(QWidget *parent, const SmtpServer &server);
// The server refused the user name or password: the password kept for it is forgotten.
void loginDenied(const SmtpServer &server);

// For tests, which have no keyring: gives the server ready to log in in place of MailPassword
// (an empty function goes back to it).
using Source = std::function<std::optional<SmtpServer>(const SmtpServer &server)>;
void setSourceForTests(Source source);

} // namespace SendingServer
