#pragma once
// Where documents are sent from: the mail server, how the connection is protected, the login and the
// sender's address. Mail leaves the computer encrypted; plain SMTP is allowed only to a server on
// this computer itself (a relay or a test server on a loopback address).
#include <QString>

enum class SmtpSecurity {
    StartTls,    // plain connection made encrypted by STARTTLS before anything is sent (port 587)
    ImplicitTls, // encrypted from the first byte, smtps:// (port 465)
    None,        // no encryption: loopback addresses only
};

struct SmtpServer
{
    QString host;
    int port = 587;
    SmtpSecurity security = SmtpSecurity::StartTls;
    QString user; // empty: the server is used without logging in
    QString password;
    QString from;            // the envelope sender and the From of a message that names none
    QString caFile;          // trusted certificates in place of the system's (a company's own CA, tests)
    int timeoutSeconds = 30; // for connecting, and again for the whole transfer

    // smtp://host[:port] (STARTTLS, port 587) or smtps://host[:port] (implicit TLS, port 465), with
    // an optional user name before the host (smtp://user@host). A password in the URL, a path or a
    // query is refused. Throws AppError with a Japanese message naming what is wrong.
    static SmtpServer fromUrl(const QString &url);
    // The URL libcurl connects to: smtps:// for implicit TLS, smtp:// otherwise.
    QByteArray curlUrl() const;
};

// True for localhost and the addresses 127.0.0.0/8 and ::1 (also written as an IPv4-mapped address).
bool isLoopbackHost(const QString &host);

// Throws AppError when the settings cannot be used: no host, a port outside 1-65535, no sender address
// or a malformed one, or plain SMTP to a server that is not on this computer.
void checkSmtpServer(const SmtpServer &server);
