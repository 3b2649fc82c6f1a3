// Sending to a local mail server (tests/support/smtp_server.py) over STARTTLS, implicit TLS and plain
// SMTP on the loopback address, read back as a mail program reads it; and each way sending fails.
#include "common/Clock.h"
#include "LocalSmtpServer.h"
#include "mail/MailSender.h"

#include <QJsonArray>
#include <QTest>

namespace {

const QString user = QStringLiteral("kadomel");
const QString password = QStringLiteral("秘密-pass");

// Converts a JSON array into a list of strings. A value that is not an array gives an empty list,
// and an element that is not a string becomes an empty string, so a wrong server report fails the
// comparison instead of crashing.
QStringList strings(const QJsonValue &array)
{
    QStringList list;
    for (const QJsonValue &value : array.toArray())
        list.append(value.toString());
    return list;
}

// Builds 9 header bytes, then 3000 generated bytes, then 11 trailing bytes, 3020 in all. The tail
// "\r\n.\r\n" is the SMTP end-of-data sequence. The body is compared after base64 decoding, so it
// only arrives whole if every byte went through the encoding.
QByteArray pdfBytes()
{
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 3000; ++i)
        bytes.append(static_cast<char>(i * 7 % 256)); // every byte value, CR, LF and a lone dot included
    return bytes + "\r\n.\r\n%%EOF\n";
}

// Every part of this message is hard to encode. The subject is long and ends in an emoji, so it
// must be split across header lines. The body has a line holding only a dot. The Bcc address must
// reach the envelope but no header. One file name is long and non-ASCII, and another has a space
// and double quotes.
MailMessage japaneseMessage()
{
    MailMessage message;
    message.fromName = QStringLiteral("株式会社かどめる 営業部");
    message.to = {QStringLiteral("yamada@example.co.jp"), QStringLiteral("suzuki@example.jp")};
    message.cc = {QStringLiteral("keiri@example.jp")};
    message.bcc = {QStringLiteral("hikae@kadomel.example")};
    message.subject =
        QStringLiteral("【ご請求書送付のご案内】2025年3月分 御請求書 (No.000123) を送付いたします 🙇");
    message.body =
        QStringLiteral("山田様\n\nいつもお世話になっております。\n.\n3月分の請求書をお送りします。\n");
    message.attachments = {{QStringLiteral("御請求書_2025年3月分_株式会社山田商店様_No000123.pdf"),
                            pdfBytes(), "application/pdf"},
                           {QStringLiteral("明細.csv"), QByteArray("品名,数量\r\nりんご,3\r\n"), "text/csv"},
                           {QStringLiteral("readme \"v2\".txt"), QByteArray("plain"), "text/plain"}};
    return message;
}

} // namespace

class TestMailSend : public QObject
{
    Q_OBJECT

    QTemporaryDir m_certificates;

    // The files in this directory exist only after makeCertificates has run in initTestCase.
    QString certificate(const QString &name) const { return m_certificates.filePath(name); }

    // A name such as "server" adds --cert <dir>/server.pem and --key <dir>/server.key after the
    // login options. An empty name adds no certificate, which the plain rows pair with --no-tls.
    QStringList serverOptions(const QString &certificateName, const QStringList &extra) const
    {
        QStringList options{QStringLiteral("--user"), user, QStringLiteral("--password"), password};
        if (!certificateName.isEmpty())
            options << QStringLiteral("--cert") << certificate(certificateName + ".pem")
                    << QStringLiteral("--key") << certificate(certificateName + ".key");
        return options + extra;
    }

    // caFile names the test authority created in initTestCase. The sender domain is the one the
    // Message-ID is expected to end with in delivers.
    SmtpServer settings(int port, SmtpSecurity security) const
    {
        SmtpServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = port;
        server.security = security;
        server.user = user;
        server.password = password;
        server.from = QStringLiteral("eigyo@kadomel.example");
        server.caFile = certificate(QStringLiteral("ca.pem"));
        server.timeoutSeconds = 20;
        return server;
    }

private Q_SLOTS:
    // The whole case is skipped when the local server's tools are missing. The clock is fixed so
    // that the Date header can be compared exactly.
    void initTestCase()
    {
        const QString missing = LocalSmtpServer::missingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no local mail server to send to: ") + missing));
        QVERIFY(m_certificates.isValid());
        QVERIFY(LocalSmtpServer::makeCertificates(m_certificates.path()));
        Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(9, 30, 15)));
    }
    void cleanupTestCase() { Clock::reset(); }

    void delivers_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("login");
        QTest::addRow("STARTTLS with login")
            << serverOptions(QStringLiteral("server"), {}) << int(SmtpSecurity::StartTls) << true;
        QTest::addRow("implicit TLS with login")
            << serverOptions(QStringLiteral("server"), {QStringLiteral("--implicit-tls")})
            << int(SmtpSecurity::ImplicitTls) << true;
        QTest::addRow("plain on the loopback address without login")
            << serverOptions(QString(), {QStringLiteral("--no-tls"), QStringLiteral("--no-auth")})
            << int(SmtpSecurity::None) << false;
    }
    // Each row starts its own server on its own port. The server object going out of scope ends
    // with the row.
    void delivers()
    {
        QFETCH(QStringList, options);
        QFETCH(int, security);
        QFETCH(bool, login);
        LocalSmtpServer mailServer;
        QVERIFY(mailServer.start(options));
        SmtpServer server = settings(mailServer.port(), SmtpSecurity(security));
        // An empty user is how the settings ask for no login. The server in this row was started
        // with --no-auth.
        if (!login)
            server.user.clear();
        const MailMessage message = japaneseMessage();

        const MailSendResult result = MailSender::send(server, message);
        QVERIFY2(result.sent(), qPrintable(result.message));
        // Four recipients, yet one stored message: the sender uses a single transaction.
        QCOMPARE(mailServer.receivedCount(), 1);
        const QJsonObject got = mailServer.received(1);

        const QJsonObject envelope = got[QStringLiteral("envelope")].toObject();
        QCOMPARE(envelope[QStringLiteral("mail_from")].toString(), server.from);
        // The envelope order and contents come from envelopeRecipients(), so a change there must
        // keep the server's list equal to it.
        QCOMPARE(strings(envelope[QStringLiteral("rcpt_tos")]), message.envelopeRecipients());
        QCOMPARE(strings(got[QStringLiteral("to")]), message.to);
        QCOMPARE(strings(got[QStringLiteral("cc")]), message.cc);
        QVERIFY(!got[QStringLiteral("has_bcc")].toBool());
        // The raw bytes are searched, not only the parsed headers, so the Bcc address may appear
        // nowhere in what was sent.
        QVERIFY(!mailServer.raw(1).contains(message.bcc.first().toLatin1()));
        QCOMPARE(got[QStringLiteral("from")].toString(),
                 QStringLiteral("株式会社かどめる 営業部 <eigyo@kadomel.example>"));
        QCOMPARE(got[QStringLiteral("subject")].toString(), message.subject);
        QCOMPARE(QDateTime::fromString(got[QStringLiteral("date")].toString(), Qt::ISODate), Clock::now());
        QVERIFY(got[QStringLiteral("message_id")].toString().endsWith(QLatin1String("@kadomel.example>")));
        QCOMPARE(got[QStringLiteral("mime_version")].toString(), QStringLiteral("1.0"));
        QCOMPARE(got[QStringLiteral("text_charset")].toString(), QStringLiteral("utf-8"));
        // SMTP carries CRLF line ends, so they are folded back to LF before comparing with the
        // body as written.
        QCOMPARE(got[QStringLiteral("text")].toString().replace(QLatin1String("\r\n"), QLatin1String("\n")),
                 message.body);

        const QJsonArray attachments = got[QStringLiteral("attachments")].toArray();
        QCOMPARE(attachments.size(), message.attachments.size());
        // Attachments are compared by position, so the sender must keep their order. Both the
        // filename and the name parameter must decode to the full file name.
        for (qsizetype i = 0; i < attachments.size(); ++i) {
            const QJsonObject attachment = attachments[i].toObject();
            const MailAttachment &sent = message.attachments[i];
            QCOMPARE(attachment[QStringLiteral("filename")].toString(), sent.fileName);
            QCOMPARE(attachment[QStringLiteral("name")].toString(), sent.fileName);
            QCOMPARE(attachment[QStringLiteral("content_type")].toString().toLatin1(), sent.mimeType);
            QCOMPARE(attachment[QStringLiteral("transfer_encoding")].toString(), QStringLiteral("base64"));
            QCOMPARE(QByteArray::fromBase64(attachment[QStringLiteral("bytes")].toString().toLatin1()),
                     sent.bytes);
        }
        // Written for any mail program: no byte outside ASCII, no header line longer than 78.
        QCOMPARE(got[QStringLiteral("defects")].toInt(), 0);
        QVERIFY(got[QStringLiteral("ascii_only")].toBool());
        QVERIFY2(got[QStringLiteral("longest_header_line")].toInt() <= 78,
                 qPrintable(QString::number(got[QStringLiteral("longest_header_line")].toInt())));
    }

    void refuses_data()
    {
        // An empty options list also selects a port taken from PortWithoutListener in refuses.
        QTest::addColumn<QStringList>("options"); // empty: no server is started
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("trustTestCa");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("messagePart");
        using Kind = MailSendResult::Kind;
        const QString local = QStringLiteral("127.0.0.1");
        const QStringList standard = serverOptions(QStringLiteral("server"), {});
        const QString good = QStringLiteral("yamada@example.co.jp");
        const int startTls = int(SmtpSecurity::StartTls);
        QTest::addRow("wrong password")
            << standard << local << startTls << QStringLiteral("wrong") << true << good
            << int(Kind::LoginDenied) << QStringLiteral("ユーザー名またはパスワードが違います");
        QTest::addRow("login required, no user set")
            << standard << local << startTls << QString() << true << good << int(Kind::LoginDenied)
            << QStringLiteral("ログインが必要です");
        QTest::addRow("nothing listening")
            << QStringList() << local << startTls << password << true << good << int(Kind::Unreachable)
            << QStringLiteral("接続できませんでした");
        QTest::addRow("certificate for another name")
            << serverOptions(QStringLiteral("other"), {}) << local << startTls << password << true << good
            << int(Kind::Certificate) << QStringLiteral("証明書");
        QTest::addRow("certificate no authority vouches for")
            << serverOptions(QStringLiteral("stranger"), {}) << local << startTls << password << true << good
            << int(Kind::Certificate) << QStringLiteral("証明書");
        QTest::addRow("test authority not trusted")
            << standard << local << startTls << password << false << good << int(Kind::Certificate)
            << QStringLiteral("証明書");
        QTest::addRow("implicit TLS, certificate for another name")
            << serverOptions(QStringLiteral("other"), {QStringLiteral("--implicit-tls")}) << local
            << int(SmtpSecurity::ImplicitTls) << password << true << good << int(Kind::Certificate)
            << QStringLiteral("証明書");
        // Never falls back to sending the password and the message in the clear.
        QTest::addRow("server without STARTTLS")
            << serverOptions(QString(), {QStringLiteral("--no-tls")}) << local << startTls << password << true
            << good << int(Kind::Failed) << QStringLiteral("STARTTLS");
        // The server refuses only this address; the two good recipients in the message are
        // accepted.
        QTest::addRow("recipient refused")
            << serverOptions(QStringLiteral("server"),
                             {QStringLiteral("--refuse"), QStringLiteral("nobody@example.jp")})
            << local << startTls << password << true << QStringLiteral("nobody@example.jp")
            << int(Kind::RecipientRefused) << QStringLiteral("宛先を受け付けませんでした");
        QTest::addRow("plain SMTP to another computer")
            << QStringList() << QStringLiteral("192.0.2.25") << int(SmtpSecurity::None) << password << true
            << good << int(Kind::BadSettings) << QStringLiteral("暗号化なしでは送れません");
        // The domain has no dot, and the message must quote the address back in 「」.
        QTest::addRow("malformed recipient")
            << standard << local << startTls << password << true << QStringLiteral("yamada@example")
            << int(Kind::BadAddress) << QStringLiteral("「yamada@example」");
    }
    // Each row sets up one failure and checks its kind and a fragment of its message.
    void refuses()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, host);
        QFETCH(int, security);
        QFETCH(QString, password);
        QFETCH(bool, trustTestCa);
        QFETCH(QString, recipient);
        QFETCH(int, kind);
        QFETCH(QString, messagePart);
        LocalSmtpServer mailServer;
        // Supplies the port only when no server is started; it gives a port with nothing listening
        // on it.
        PortWithoutListener unused;
        if (!options.isEmpty())
            QVERIFY(mailServer.start(options));
        SmtpServer server =
            settings(options.isEmpty() ? unused.port() : mailServer.port(), SmtpSecurity(security));
        server.host = host;
        server.password = password;
        // An empty password also drops the user, so the "login required" row sends no login at
        // all.
        if (password.isEmpty())
            server.user.clear();
        // With no CA file, the certificate signed by the test authority is not trusted, which the
        // "test authority not trusted" row depends on.
        if (!trustTestCa)
            server.caFile.clear();
        MailMessage message = japaneseMessage();
        // The row's recipient is added after the two usual To addresses, so a failure on it comes
        // after other recipients were accepted.
        message.to.append(recipient);

        const MailSendResult result = MailSender::send(server, message);
        // Kinds are compared as ints; on a mismatch the sender's message is printed.
        QVERIFY2(int(result.kind) == kind, qPrintable(result.message));
        QVERIFY2(result.message.contains(messagePart), qPrintable(result.message));
        if (!options.isEmpty())
            QCOMPARE(mailServer.receivedCount(), 0); // no recipient got it, not even the ones accepted
    }
};

QTEST_GUILESS_MAIN(TestMailSend)
#include "tst_mailsend.moc"
