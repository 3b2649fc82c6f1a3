#pragma once
// A mail server on 127.0.0.1 for the tests (tests/support/smtp_server.py under Debian's Python with
// python3-aiosmtpd), started with the options given and stopped when this object goes. What it
// receives is read back by tests/support/read_mail.py, as a mail program would read it.
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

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
