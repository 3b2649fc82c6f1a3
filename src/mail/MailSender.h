#pragma once
// Hands one message to the mail server over SMTP with libcurl: encrypted as the settings say, the
// server's certificate always checked against its name, logged in when a user is set, delivered to
// every recipient (to, cc and bcc) in one transaction.
#include "mail/MailMessage.h"
#include "mail/SmtpServer.h"

#include <QString>

struct MailSendResult
{
    enum class Kind {
        Sent,
        BadSettings,      // refused before connecting: the server settings
        BadAddress,       // refused before connecting: an address of the message
        LoginDenied,      // the server refused the user name or password
        Unreachable,      // no server answered: a wrong name, nothing listening, a timeout
        Certificate,      // the server's certificate is not trusted or names another server
        RecipientRefused, // the server refused the sender or a recipient
        Failed,           // anything else, with libcurl's own words
    };
    Kind kind = Kind::Failed;
    QString message; // in Japanese; empty when sent

    bool sent() const { return kind == Kind::Sent; }
};

namespace MailSender {

MailSendResult send(const SmtpServer &server, const MailMessage &message);

} // namespace MailSender
