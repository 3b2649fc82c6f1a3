// The rules before anything is sent: the server URL, loopback addresses, mail addresses; and the
// header lines, decoded back here as a mail program would.
#include "common/AppError.h"
#include "mail/MailAddress.h"
#include "mail/MailHeaders.h"
#include "mail/SmtpServer.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {

// The header's value unfolded, its encoded words decoded (whitespace between two of them dropped).
QString decodedValue(const QByteArray &header)
{
    QString value =
        QString::fromLatin1(header.mid(header.indexOf(':') + 2)).replace(QLatin1String("\r\n "), " ");
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=( (?==\\?))?"));
    QString decoded;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &m : word.globalMatch(value)) {
        decoded += value.mid(at, m.capturedStart() - at);
        decoded += QString::fromUtf8(
            QByteArray::fromBase64(m.captured(1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
        at = m.capturedEnd();
    }
    return decoded + value.mid(at);
}

// Every line of the header is ASCII, at most 76 long, and every encoded word holds whole characters.
void verifyWellFormed(const QByteArray &header)
{
    for (const QByteArray &line : header.split('\n')) {
        QVERIFY2(line.size() <= 77, line.constData()); // 76 and the CR
        for (char c : line)
            QVERIFY2(c > 0 && (c >= 0x20 || c == '\r'), line.constData());
    }
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    for (const QRegularExpressionMatch &m : word.globalMatch(QString::fromLatin1(header))) {
        const QByteArray utf8 = QByteArray::fromBase64(m.captured(1).toLatin1());
        QVERIFY2(QString::fromUtf8(utf8).toUtf8() == utf8 &&
                     !QString::fromUtf8(utf8).contains(QChar::ReplacementCharacter),
                 "an encoded word splits a character");
    }
}

// filename*0*=UTF-8''..; filename*1*=.. (or filename*=UTF-8''..) put together and percent-decoded.
QString rfc2231FileName(const QByteArray &header)
{
    static const QRegularExpression section(QStringLiteral("filename\\*(?:\\d+\\*)?=(?:UTF-8'')?([^;\\r]*)"));
    QByteArray encoded;
    for (const QRegularExpressionMatch &m : section.globalMatch(QString::fromLatin1(header)))
        encoded += m.captured(1).toLatin1();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

} // namespace

class TestMailRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("curlUrl");
        const int startTls = int(SmtpSecurity::StartTls);
        QTest::addRow("submission port by default")
            << "smtp://mail.example.jp"
            << "mail.example.jp" << 587 << startTls << "" << QByteArray("smtp://mail.example.jp:587");
        QTest::addRow("smtps, port 465 by default")
            << "SMTPS://Mail.Example.jp/"
            << "mail.example.jp" << 465 << int(SmtpSecurity::ImplicitTls) << ""
            << QByteArray("smtps://mail.example.jp:465");
        QTest::addRow("port and user")
            << " smtp://eigyo%40kadomel.jp@127.0.0.1:2525 "
            << "127.0.0.1" << 2525 << startTls << "eigyo@kadomel.jp" << QByteArray("smtp://127.0.0.1:2525");
        QTest::addRow("IPv6 address") << "smtp://[::1]:2525"
                                      << "::1" << 2525 << startTls << "" << QByteArray("smtp://[::1]:2525");
    }
    void serverUrl()
    {
        QFETCH(QString, url);
        const SmtpServer server = SmtpServer::fromUrl(url);
        QTEST(server.host, "host");
        QTEST(server.port, "port");
        QTEST(int(server.security), "security");
        QTEST(server.user, "user");
        QTEST(server.curlUrl(), "curlUrl");
    }

    void badServerUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("messagePart");
        QTest::addRow("other scheme") << "http://mail.example.jp"
                                      << "smtp:// か smtps://";
        QTest::addRow("no scheme") << "mail.example.jp"
                                   << "smtp://サーバー名:ポート番号";
        QTest::addRow("empty") << ""
                               << "smtp://サーバー名:ポート番号";
        QTest::addRow("password in the URL") << "smtp://user:secret@mail.example.jp"
                                             << "パスワード";
        QTest::addRow("path") << "smtp://mail.example.jp/submit"
                              << "何も書けません";
        QTest::addRow("query") << "smtp://mail.example.jp?tls=no"
                               << "何も書けません";
        QTest::addRow("port out of range") << "smtp://mail.example.jp:70000"
                                           << "smtp://サーバー名:ポート番号";
    }
    void badServerUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, messagePart);
        try {
            SmtpServer::fromUrl(url);
            QFAIL("accepted");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
        }
    }

    void loopback_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("loopback");
        QTest::addRow("localhost") << "LocalHost" << true;
        QTest::addRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::addRow("anywhere in 127/8") << "127.45.6.7" << true;
        QTest::addRow("::1") << "::1" << true;
        QTest::addRow("::1 written out") << "0:0:0:0:0:0:0:1" << true;
        QTest::addRow("IPv4-mapped 127") << "::ffff:127.0.0.1" << true;
        QTest::addRow("128.0.0.1") << "128.0.0.1" << false;
        QTest::addRow("IPv4-mapped other") << "::ffff:10.0.0.1" << false;
        QTest::addRow("name beginning like localhost") << "localhost.example.jp" << false;
        QTest::addRow("name beginning with 127") << "127.0.0.1.example.jp" << false;
        QTest::addRow("LAN address") << "192.168.1.10" << false;
    }
    void loopback()
    {
        QFETCH(QString, host);
        QFETCH(bool, loopback);
        QCOMPARE(isLoopbackHost(host), loopback);
        SmtpServer server;
        server.host = host;
        server.from = QStringLiteral("eigyo@kadomel.jp");
        server.security = SmtpSecurity::None;
        bool accepted = true;
        try {
            checkSmtpServer(server);
        } catch (const AppError &) {
            accepted = false;
        }
        QCOMPARE(accepted, loopback); // plain SMTP only to this computer
        server.security = SmtpSecurity::StartTls;
        checkSmtpServer(server); // encrypted to anywhere
    }

    void mailAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("wellFormed");
        QTest::addRow("plain") << "yamada@example.co.jp" << true;
        QTest::addRow("plus and dots") << "taro.yamada+seikyu@mail.example.jp" << true;
        QTest::addRow("no dot in the domain") << "yamada@localhost" << false;
        QTest::addRow("no @") << "yamada.example.jp" << false;
        QTest::addRow("two @") << "yamada@shop@example.jp" << false;
        QTest::addRow("empty local part") << "@example.jp" << false;
        QTest::addRow("empty label") << "yamada@example..jp" << false;
        QTest::addRow("domain ends in a dot") << "yamada@example.jp." << false;
        QTest::addRow("label begins with a hyphen") << "yamada@-example.jp" << false;
        QTest::addRow("space") << "yamada @example.jp" << false;
        QTest::addRow("line break") << "yamada@example.jp\r\nBcc: x@evil.example" << false;
        QTest::addRow("tab") << "yamada@exa\tmple.jp" << false;
        QTest::addRow("full-width") << "山田@example.jp" << false;
        QTest::addRow("full-width at sign") << "yamada＠example.jp" << false;
        QTest::addRow("angle brackets") << "<yamada@example.jp>" << false;
        QTest::addRow("two addresses") << "a@example.jp,b@example.jp" << false;
        QTest::addRow("empty") << "" << false;
    }
    void mailAddress()
    {
        QFETCH(QString, address);
        QTEST(isWellFormedMailAddress(address), "wellFormed");
    }

    void textHeader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asIs");
        QTest::addRow("short ASCII") << "Invoice No.123" << true;
        QTest::addRow("empty") << "" << true;
        QTest::addRow("long ASCII") << QString(90, QLatin1Char('x')) << false;
        QTest::addRow("looks like an encoded word") << "=?UTF-8?B?44GC?=" << false;
        QTest::addRow("line break") << "Invoice\r\nBcc: x@evil.example" << false;
        QTest::addRow("Japanese") << "御請求書のご送付" << false;
        QTest::addRow("long Japanese") << "【ご請求書送付のご案内】2025年3月分の御請求書を送付いたします。ご"
                                          "確認のほどよろしくお願い申し上げます。"
                                       << false;
        QTest::addRow("characters beyond 16 bits")
            << QString(30, QLatin1Char('a')) + "🙇𠮷野家🙇𠮷野家🙇𠮷野家🙇𠮷" << false;
        QTest::addRow("half-width kana") << "ｺﾞｾｲｷｭｳｼｮ" << false;
    }
    void textHeader()
    {
        QFETCH(QString, text);
        QFETCH(bool, asIs);
        const QByteArray header = encodedTextHeader("Subject", text);
        QVERIFY(header.startsWith("Subject: "));
        QCOMPARE(header == "Subject: " + text.toUtf8(), asIs);
        verifyWellFormed(header);
        QCOMPARE(decodedValue(header), text);
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addRow("ASCII") << "invoice-123.pdf";
        QTest::addRow("ASCII with quote and backslash") << "a \"b\" \\c.pdf";
        QTest::addRow("Japanese") << "請求書.pdf";
        QTest::addRow("long Japanese, continued")
            << "御請求書_2025年3月分_株式会社山田商店様_No000123_再発行分_控え.pdf";
        QTest::addRow("percent, quote and semicolon") << "見積 100%; \"特別\".pdf";
        QTest::addRow("beyond 16 bits") << "𠮷野家🙇𠮷野家🙇𠮷野家🙇𠮷野家🙇.pdf";
    }
    void fileName()
    {
        QFETCH(QString, fileName);
        const QByteArray type = attachmentContentType("application/pdf", fileName);
        const QByteArray disposition = attachmentDisposition(fileName);
        verifyWellFormed(type);
        verifyWellFormed(disposition);
        QVERIFY(type.startsWith("Content-Type: application/pdf;\r\n name=\""));
        QVERIFY(disposition.startsWith("Content-Disposition: attachment;\r\n filename"));
        const bool ascii = fileName.toLatin1() == fileName.toUtf8();
        if (ascii) {
            QString quoted = fileName;
            quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"))
                .replace(QLatin1String("\""), QLatin1String("\\\""));
            QCOMPARE(type.mid(type.indexOf("name=") + 5), '"' + quoted.toLatin1() + '"');
            QCOMPARE(disposition.mid(disposition.indexOf("filename=") + 9), '"' + quoted.toLatin1() + '"');
        } else {
            const QByteArray name = type.mid(type.indexOf("name=") + 5);
            QVERIFY(name.startsWith('"') && name.endsWith('"'));
            QCOMPARE(decodedValue("name: " + name.mid(1, name.size() - 2)), fileName);
            QCOMPARE(rfc2231FileName(disposition), fileName);
        }
    }

    void unsafeMimeTypeIsReplaced()
    {
        QCOMPARE(attachmentContentType("text/plain\r\nBcc: x@evil.example", QStringLiteral("a.txt")),
                 QByteArray("Content-Type: application/octet-stream;\r\n name=\"a.txt\""));
    }

    void addressList()
    {
        QStringList addresses;
        for (int i = 0; i < 8; ++i)
            addresses.append(QStringLiteral("tantousha%1@example.co.jp").arg(i));
        const QByteArray header = addressListHeader("To", addresses);
        verifyWellFormed(header);
        QCOMPARE(QString::fromLatin1(header.mid(4)).replace(QLatin1String("\r\n "), QLatin1String(" ")),
                 addresses.join(QLatin1String(", ")));
        QCOMPARE(addressListHeader("Cc", {QStringLiteral("a@example.jp")}), QByteArray("Cc: a@example.jp"));
    }

    void mailbox_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QByteArray>("expected");
        QTest::addRow("no name") << "" << QByteArray("From: eigyo@kadomel.jp");
        QTest::addRow("ASCII name") << "Kadomel \"Sales\""
                                    << QByteArray("From: \"Kadomel \\\"Sales\\\"\" <eigyo@kadomel.jp>");
        QTest::addRow("Japanese name")
            << "かどめる" << QByteArray("From: =?UTF-8?B?44GL44Gp44KB44KL?= <eigyo@kadomel.jp>");
    }
    void mailbox()
    {
        QFETCH(QString, displayName);
        QTEST(mailboxHeader("From", displayName, QStringLiteral("eigyo@kadomel.jp")), "expected");
    }

    void date_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QByteArray>("expected");
        QTest::addRow("Japan") << QDateTime(QDate(2025, 3, 4), QTime(9, 5, 7), QTimeZone(9 * 3600))
                               << QByteArray("Date: Tue, 04 Mar 2025 09:05:07 +0900");
        QTest::addRow("west of UTC, half hour")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone(-(3 * 3600 + 1800)))
            << QByteArray("Date: Tue, 31 Dec 2024 23:59:59 -0330");
        QTest::addRow("UTC") << QDateTime(QDate(2025, 1, 5), QTime(0, 0), QTimeZone(0))
                             << QByteArray("Date: Sun, 05 Jan 2025 00:00:00 +0000");
    }
    void date()
    {
        QFETCH(QDateTime, moment);
        QTEST(dateHeader(moment), "expected");
    }

    void messageId()
    {
        const QByteArray first = messageIdHeader(QStringLiteral("eigyo@kadomel.jp"));
        QVERIFY(first.startsWith("Message-ID: <") && first.endsWith("@kadomel.jp>"));
        QVERIFY(first != messageIdHeader(QStringLiteral("eigyo@kadomel.jp")));
    }
};

QTEST_GUILESS_MAIN(TestMailRules)
#include "tst_mailrules.moc"
