/*
 * Parses and checks the SMTP settings. fromUrl turns a URL into host, port, user and security,
 * with the port defaulting from the scheme, and curlUrl turns them back into the URL libcurl
 * connects to. checkSmtpServer refuses unusable settings before any connection, including
 * unencrypted SMTP to anything but a loopback host. isLoopbackHost decides that from the host text
 * alone, without looking up a name.
 */
#include "mail/SmtpServer.h"

#include "common/AppError.h"
#include "mail/MailAddress.h"

#include <arpa/inet.h>
#include <QUrl>

namespace {

// StartTls, and any value outside the three named ones, gives 587.
int defaultPort(SmtpSecurity security)
{
    switch (security) {
    case SmtpSecurity::ImplicitTls:
        return 465;
    case SmtpSecurity::None:
        return 25;
    case SmtpSecurity::StartTls:
        break;
    }
    return 587;
}

AppError badUrl(const QString &url, const QString &why)
{
    return AppError(QStringLiteral("メールサーバーの指定「%1」が正しくありません (%2)").arg(url, why));
}

} // namespace

SmtpServer SmtpServer::fromUrl(const QString &url)
{
    // StrictMode makes QUrl reject malformed input instead of guessing; surrounding blanks are
    // removed first.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        throw badUrl(url, QStringLiteral("smtp://サーバー名:ポート番号 の形で指定してください"));
    SmtpServer server;
    const QString scheme = parsed.scheme().toLower();
    // Only smtps changes the security; smtp keeps the default StartTls, so fromUrl never yields
    // SmtpSecurity::None.
    if (scheme == QLatin1String("smtps"))
        server.security = SmtpSecurity::ImplicitTls;
    else if (scheme != QLatin1String("smtp"))
        throw badUrl(url, QStringLiteral("smtp:// か smtps:// で始めてください"));
    if (!parsed.password().isEmpty())
        throw badUrl(url, QStringLiteral("パスワードは URL に書かず、設定で指定してください"));
    if ((!parsed.path().isEmpty() && parsed.path() != QLatin1String("/")) || parsed.hasQuery() ||
        parsed.hasFragment())
        throw badUrl(url, QStringLiteral("サーバー名とポート番号のあとには何も書けません"));
    server.host = parsed.host();
    server.port = parsed.port(defaultPort(server.security));
    server.user = parsed.userName(QUrl::FullyDecoded);
    return server;
}

QByteArray SmtpServer::curlUrl() const
{
    const QByteArray scheme = security == SmtpSecurity::ImplicitTls ? "smtps://" : "smtp://";
    const QByteArray name = host.contains(QLatin1Char(':')) ? '[' + host.toUtf8() + ']' : host.toUtf8();
    return scheme + name + ':' + QByteArray::number(port);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    unsigned char v4[4];
    // Only literal addresses are tested; a host name other than localhost is never looked up and
    // counts as not loopback.
    if (inet_pton(AF_INET, text.constData(), v4) == 1)
        return v4[0] == 127;
    in6_addr v6;
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

void checkSmtpServer(const SmtpServer &server)
{
    // The checks run in this order and the first failure throws, so one problem is reported at a
    // time.
    if (server.host.trimmed().isEmpty())
        throw AppError(QStringLiteral("メールサーバーの名前が指定されていません"));
    if (server.port < 1 || server.port > 65535)
        throw AppError(
            QStringLiteral("メールサーバーのポート番号 %1 は使えません (1～65535)").arg(server.port));
    if (!isWellFormedMailAddress(server.from))
        throw AppError(QStringLiteral("送信元のメールアドレス「%1」の形が正しくありません").arg(server.from));
    if (server.security == SmtpSecurity::None && !isLoopbackHost(server.host))
        throw AppError(QStringLiteral("メールサーバー %1 へは暗号化なしでは送れません。"
                                      "STARTTLS か SSL/TLS を指定してください")
                           .arg(server.host));
}
