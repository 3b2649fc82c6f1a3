#include "LocalSmtpServer.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString python = QStringLiteral("/usr/bin/python3");

QString supportFile(const QString &name)
{
    return QStringLiteral(KADOMEL_TEST_SUPPORT "/") + name;
}

// Runs a program to its end; its standard output, or nothing when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' '))
                             << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

QJsonObject readJson(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

LocalSmtpServer::~LocalSmtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString LocalSmtpServer::missingTools()
{
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return QStringLiteral("/usr/bin/python3 with aiosmtpd is missing (apt-get install python3-aiosmtpd)");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is missing (apt-get install openssl)");
    return QString();
}

bool LocalSmtpServer::makeCertificates(const QString &folder)
{
    return run(QStringLiteral("/bin/sh"), {supportFile(QStringLiteral("mail_certificates.sh")), folder})
        .has_value();
}

bool LocalSmtpServer::start(const QStringList &options)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python,
                    QStringList{supportFile(QStringLiteral("smtp_server.py")), QStringLiteral("--port"),
                                QStringLiteral("0"), QStringLiteral("--folder"), m_folder.path()} +
                        options);
    if (!m_process.waitForStarted(10000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000))
            return false;
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("ready "))
        return false;
    m_port = line.mid(6).toInt();
    return m_port > 0;
}

int LocalSmtpServer::receivedCount() const
{
    return static_cast<int>(QDir(m_folder.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

QJsonObject LocalSmtpServer::received(int n) const
{
    const QString base = m_folder.filePath(QString::number(n));
    QJsonObject message = readJson(
        run(python, {supportFile(QStringLiteral("read_mail.py")), base + ".eml"}).value_or(QByteArray()));
    QFile envelope(base + ".json");
    if (envelope.open(QIODevice::ReadOnly))
        message.insert(QStringLiteral("envelope"), readJson(envelope.readAll()));
    return message;
}

QByteArray LocalSmtpServer::raw(int n) const
{
    QFile file(m_folder.filePath(QString::number(n) + QStringLiteral(".eml")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
