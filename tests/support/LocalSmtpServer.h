#pragma once
// A mail server on 127.0.0.1 for the tests (tests/support/smtp_server.py under Debian's Python with
// python3-aiosmtpd), started with the options given and stopped when this object goes. What it
// receives is read back by tests/support/read_mail.py, as a mail program would read it.
#include <netinet/in.h>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <unistd.h>

class LocalSmtpServer
{
public:
    LocalSmtpServer() = default;
    ~LocalSmtpServer();
    LocalSmtpServer(const LocalSmtpServer &) = delete;
    LocalSmtpServer &operator=(const LocalSmtpServer &) = delete;

    // Empty when Python with aiosmtpd and openssl are there; otherwise what is missing.
    static QString missingTools();
    // The certificates of tests/support/mail_certificates.sh in the folder; false with a warning
    // when openssl failed.
    static bool makeCertificates(const QString &folder);

    // Starts the server on a free port; false when it did not say it was ready.
    bool start(const QStringList &options);
    int port() const { return m_port; }

    // The messages received so far, in the order they arrived.
    int receivedCount() const;
    // Message n (from 1) read by the mail reader, with its envelope under "envelope".
    QJsonObject received(int n) const;
    QByteArray raw(int n) const;

private:
    QProcess m_process;
    QTemporaryDir m_folder;
    int m_port = 0;
};

// A port on 127.0.0.1 that is taken but where nobody listens: connecting to it is refused.
class PortWithoutListener
{
public:
    PortWithoutListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~PortWithoutListener() { ::close(m_socket); }
    PortWithoutListener(const PortWithoutListener &) = delete;
    PortWithoutListener &operator=(const PortWithoutListener &) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};
