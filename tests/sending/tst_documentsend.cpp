// Documents sent by mail, on SQLite and on PostgreSQL, to a local mail server: the message made
// from a stored document (addresses, template, PDF and its archive index), the PDF's bytes the same
// at every rendering, the message as it arrives with the document archived and the sending logged,
// each way sending fails archiving nothing, a message that went out but could not be archived, and
// a batch that goes on past a bad address and sends only that one again.
#include "archive/DocumentArchive.h"
#include "common/ConsumptionTax.h"
#include "DocumentFixture.h"
#include "LocalSmtpServer.h"
#include "report/engine/ReportFonts.h"
#include "sending/DocumentSender.h"
#include "sending/SendLog.h"
#include "TestDatabase.h"

#include <QHashSeed>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTest>

namespace {

using Kind = Numbering::Kind;

// The TLS server is started with this user and password, and server() sends the same ones for
// STARTTLS rows. A wrong password then fails only the login.
const QString kUser = QStringLiteral("kadomel");
const QString kPassword = QStringLiteral("秘密-pass");
// This is the sender address and the address own copies go to, as Cc or Bcc.
const QString kOffice = QStringLiteral("office@kadomel.example");

// Turns a JSON array of strings into a list. A value that is not an array gives an empty list.
QStringList strings(const QJsonValue &array)
{
    QStringList list;
    for (const QJsonValue &value : array.toArray())
        list.append(value.toString());
    return list;
}

} // namespace

class TestDocumentSend : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    // Created once in initTestCase and shared by every test. It holds ca.pem and the .pem/.key
    // pairs that tlsOptions names.
    QTemporaryDir m_certificates;
    // This is the customer made in init with a valid mail address. Tests that need a bad address
    // make another customer or overwrite this one's.
    int m_customer = 0;

    // Returns a fresh fixture on the current test database. Keys come from the tables themselves,
    // so separate calls share no state.
    DocumentFixture fixture() { return DocumentFixture(t->db()); }

    // An empty string stores an empty address, which the "none" row uses to get the
    // missing-address problem.
    void setMail(int customer, const QString &mail)
    {
        t->exec(QStringLiteral("update Torihikisaki set Mail = '%1' where key = %2").arg(mail).arg(customer));
    }

    // The issue date is 2026-02-03 and the closing date 2026-01-31. The closing date is what
    // invoicesOfClosingDate finds and what the archive entry carries as its date. Only Seikyugaku
    // is set, and the two lines are 100 and 200.
    int addInvoice(int customer, const QString &number, int amount)
    {
        FixtureInvoice invoice;
        invoice.no = number;
        invoice.hakko = QDate(2026, 2, 3);
        invoice.simebi = QDate(2026, 1, 31);
        invoice.seikyu = amount;
        return fixture().addInvoice(customer, invoice, DocumentFixture::lines(2));
    }

    // Plain SMTP to this computer from kOffice, with the own-copy mode chosen.
    MailSettings settings(OwnCopy copy = OwnCopy::None) const
    {
        MailSettings s;
        s.server.host = QStringLiteral("127.0.0.1");
        s.server.security = SmtpSecurity::None;
        s.server.from = kOffice;
        s.ownCopy = copy;
        return s;
    }

    // The server to send to: plain SMTP on this computer, or STARTTLS with the test certificates.
    SmtpServer server(int port, const QString &password = QString()) const
    {
        // Starting from settings() keeps host and sender the same as the prepared message's. Only
        // a non-empty password switches to STARTTLS with user and CA file; an empty one stays
        // plain.
        SmtpServer s = settings().server;
        s.port = port;
        s.timeoutSeconds = 20;
        if (!password.isEmpty()) {
            s.security = SmtpSecurity::StartTls;
            s.user = kUser;
            s.password = password;
            s.caFile = m_certificates.filePath(QStringLiteral("ca.pem"));
        }
        return s;
    }

    QStringList tlsOptions(const QString &certificate) const
    {
        return {QStringLiteral("--user"),     kUser,
                QStringLiteral("--password"), kPassword,
                QStringLiteral("--cert"),     m_certificates.filePath(certificate + ".pem"),
                QStringLiteral("--key"),      m_certificates.filePath(certificate + ".key")};
    }

    int count(const QString &table)
    {
        return t->scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without the local mail server's tools the whole test case is skipped, not failed.
        const QString missing = LocalSmtpServer::missingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no local mail server to send to: ") + missing));
        // The certificates are made once here, before any test starts a TLS server.
        QVERIFY(LocalSmtpServer::makeCertificates(m_certificates.path()));
        installFontSubstitutions();
    }
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        // Every test starts with the company, settings for all four document kinds and one
        // customer with a valid address. Receipt settings are the only ones given explicit
        // position and size, and no remarks.
        fixture().addCompany();
        for (const QString &table : {QStringLiteral("MitumoriSettei"), QStringLiteral("NohinSettei"),
                                     QStringLiteral("SeikyuSettei")})
            fixture().addSettings(table);
        fixture().addSettings(QStringLiteral("RyosyusyouSettei"), 96, 576, 73, 73, {});
        m_customer = fixture().addCustomer();
        setMail(m_customer, QStringLiteral("yamada@example.co.jp"));
    }
    void cleanup() { t.reset(); }

    void prepareMakesTheMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("copy");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("date"); // 取引年月日
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("attachment");
        // date is the entry date expected: the closing date for an invoice, and for the others the
        // date the fixture gives when none is passed. "R/9" must come back as a file name with the
        // slash made a hyphen.
        QTest::addRow("invoice, copy") << int(Kind::Seikyu) << int(OwnCopy::Cc) << "S-0042"
                                       << QDate(2026, 1, 31) << 54321 << QStringLiteral("請求書_S-0042.pdf");
        QTest::addRow("estimate, blind copy")
            << int(Kind::Mitumori) << int(OwnCopy::Bcc) << "M-7" << QDate(2010, 1, 5) << 12345
            << QStringLiteral("見積書_M-7.pdf");
        QTest::addRow("receipt, no copy") << int(Kind::Ryosyusyou) << int(OwnCopy::None) << "R/9"
                                          << QDate(2010, 6, 10) << 8800 << QStringLiteral("領収証_R-9.pdf");
    }
    void prepareMakesTheMessage()
    {
        QFETCH(int, kind);
        QFETCH(int, copy);
        QFETCH(QString, number);
        QFETCH(QDate, date);
        QFETCH(int, amount);
        QFETCH(QString, attachment);
        int key = 0;
        if (Kind(kind) == Kind::Seikyu) {
            // The fixture numbers documents from their key, so estimates and receipts get the
            // wanted number by an update afterwards. Invoices are given it directly.
            key = addInvoice(m_customer, number, amount);
        } else if (Kind(kind) == Kind::Mitumori) {
            key = fixture().addEstimate(m_customer, DocumentFixture::lines(2), amount);
            t->exec(
                QStringLiteral("update Mitumori set MitumoriNo = '%1' where key = %2").arg(number).arg(key));
        } else {
            key = fixture().addPayment(m_customer, amount, QStringLiteral("品代として"));
            t->exec(QStringLiteral("update Nyukin set RyosyuNo = '%1' where key = %2").arg(number).arg(key));
        }
        MailSettings s = settings(OwnCopy(copy));
        s.fromName = QStringLiteral("経理部");
        // The data row picks Cc, Bcc or no copy. The own copy must appear only in the matching
        // field.
        const PreparedMail mail = DocumentMail::prepare(t->db(), s, {Kind(kind), key});
        QCOMPARE(mail.problem, QString());
        QCOMPARE(mail.entry.number, number);
        QCOMPARE(mail.entry.date, date);
        QCOMPARE(mail.entry.amount, amount);
        QCOMPARE(mail.entry.customerName, QStringLiteral("株式会社テスト商事"));
        QVERIFY(mail.entry.pdf.startsWith("%PDF-"));
        QCOMPARE(mail.message.to, QStringList{QStringLiteral("yamada@example.co.jp")});
        QCOMPARE(mail.message.cc, OwnCopy(copy) == OwnCopy::Cc ? QStringList{kOffice} : QStringList());
        QCOMPARE(mail.message.bcc, OwnCopy(copy) == OwnCopy::Bcc ? QStringList{kOffice} : QStringList());
        QCOMPARE(mail.message.from, kOffice);
        QCOMPARE(mail.message.fromName, QStringLiteral("経理部"));
        const QString caption = ArchiveKind::caption(Kind(kind));
        // The subject is the kind's caption in brackets, then the number and the company name.
        QCOMPARE(mail.message.subject, QStringLiteral("【%1】%2 カドメル商店").arg(caption, number));
        QVERIFY2(mail.message.body.startsWith(QStringLiteral("株式会社テスト商事 御中\n")),
                 qPrintable(mail.message.body));
        QVERIFY2(mail.message.body.contains(ConsumptionTax::yen(amount)), qPrintable(mail.message.body));
        QCOMPARE(mail.message.attachments.size(), 1);
        QCOMPARE(mail.message.attachments.first().fileName, attachment);
        // The attachment is exactly the PDF the archive entry holds.
        QCOMPARE(mail.message.attachments.first().bytes, mail.entry.pdf);
        QCOMPARE(mail.message.attachments.first().mimeType, QByteArray("application/pdf"));
        // A key 100 past the one just made has no document, and prepare throws instead of
        // returning a problem.
        QVERIFY_THROWS_EXCEPTION(AppError, DocumentMail::prepare(t->db(), s, {Kind(kind), key + 100}));
    }

    void addressProblemsAreNamed_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("problem");
        // Each expected text is matched as a part of the problem. With two addresses separated by
        // ";", only the malformed one is named.
        QTest::addRow("none") << QString()
                              << QStringLiteral("株式会社テスト商事」にメールアドレスが登録されていません");
        QTest::addRow("malformed") << QStringLiteral("yamada@example")
                                   << QStringLiteral("「yamada@example」");
        QTest::addRow("one of two malformed")
            << QStringLiteral("a@example.jp; b@@example.jp") << QStringLiteral("「b@@example.jp」");
    }
    void addressProblemsAreNamed()
    {
        QFETCH(QString, mail);
        QFETCH(QString, problem);
        setMail(m_customer, mail);
        PreparedMail prepared =
            DocumentMail::prepare(t->db(), settings(), {Kind::Seikyu, addInvoice(m_customer, "S-1", 100)});
        QVERIFY2(prepared.problem.contains(problem), qPrintable(prepared.problem));
        // Replacing the addresses clears the problem, and problemOf on the edited message finds
        // nothing.
        prepared.message.to = {QStringLiteral("fixed@example.jp")}; // the user corrected it
        QCOMPARE(DocumentMail::problemOf(prepared.message), QString());
    }

    // Rendering again gives the same bytes, as another run of the program would (its hash tables
    // seeded afresh, another time of day); a changed document gives others, and sending it then
    // needs a reason.
    void thePdfIsTheSameForTheSameDocument()
    {
        const DocumentRef invoice{Kind::Seikyu, addInvoice(m_customer, "S-0042", 54321)};
        const QByteArray first = DocumentMail::renderPdf(t->db(), invoice);
        // Waiting over a second means a creation time taken from the clock would differ between
        // renderings.
        QTest::qWait(1100);
        QByteArray again;
        for (int run = 0; run < 4; ++run) { // the order of the fonts differs by chance without care
            // Reseeding the hash before each rendering makes differing font order show up as a
            // byte difference.
            QHashSeed::resetRandomGlobalSeed();
            again = DocumentMail::renderPdf(t->db(), invoice);
            QVERIFY(again == first);
        }
        // The creation date comes from the invoice's issue date, 2026-02-03, which is why the wait
        // above changes nothing.
        QVERIFY(first.contains("/CreationDate (D:20260203000000")); // the invoice's date

        // Once the first bytes are archived, identical bytes need no reason. After Seikyugaku
        // changes, the new bytes differ and do need one.
        DocumentArchive::append(t->db(), DocumentMail::archiveEntry(t->db(), invoice, first));
        QVERIFY(!DocumentMail::needsReason(t->db(), DocumentMail::archiveEntry(t->db(), invoice, again)));
        t->exec(QStringLiteral("update Seikyu set Seikyugaku = 60000 where key = %1").arg(invoice.key));
        const QByteArray changed = DocumentMail::renderPdf(t->db(), invoice);
        QVERIFY(changed != first);
        QVERIFY(DocumentMail::needsReason(t->db(), DocumentMail::archiveEntry(t->db(), invoice, changed)));
    }

    void aSentDocumentArrivesArchivedAndLogged()
    {
        LocalSmtpServer mailServer;
        QVERIFY(mailServer.start({QStringLiteral("--no-tls"), QStringLiteral("--no-auth")}));
        const DocumentRef invoice{Kind::Seikyu, addInvoice(m_customer, "S-0042", 54321)};
        const PreparedMail mail = DocumentMail::prepare(t->db(), settings(OwnCopy::Bcc), invoice);

        // delivered means the server accepted the message. outcome.recipients lists the Bcc copy
        // too, after the To address.
        const SendOutcome outcome = DocumentSender::send(t->db(), server(mailServer.port()), mail);
        QVERIFY2(outcome.result.sent(), qPrintable(outcome.result.message));
        QVERIFY(outcome.delivered);
        QCOMPARE(outcome.number, QStringLiteral("S-0042"));
        QCOMPARE(outcome.recipients, QStringLiteral("yamada@example.co.jp, ") + kOffice);

        QCOMPARE(mailServer.receivedCount(), 1);
        const QJsonObject got = mailServer.received(1);
        // The envelope carries both recipients while the To header names only the customer, so the
        // Bcc address stays hidden from them.
        QCOMPARE(strings(got[QStringLiteral("envelope")].toObject()[QStringLiteral("rcpt_tos")]),
                 (QStringList{QStringLiteral("yamada@example.co.jp"), kOffice}));
        QCOMPARE(strings(got[QStringLiteral("to")]), QStringList{QStringLiteral("yamada@example.co.jp")});
        QCOMPARE(got[QStringLiteral("subject")].toString(), QStringLiteral("【請求書】S-0042 カドメル商店"));
        QCOMPARE(got[QStringLiteral("from")].toString(), QStringLiteral("カドメル商店 <%1>").arg(kOffice));
        // The server reports the raw message as ASCII only, while subject, sender and file name
        // come back in Japanese, so they travelled encoded.
        QVERIFY(got[QStringLiteral("ascii_only")].toBool());
        const QJsonArray attachments = got[QStringLiteral("attachments")].toArray();
        QCOMPARE(attachments.size(), 1);
        const QJsonObject pdf = attachments.first().toObject();
        QCOMPARE(pdf[QStringLiteral("filename")].toString(), QStringLiteral("請求書_S-0042.pdf"));
        // The bytes received equal a fresh rendering, which holds only because rendering is
        // repeatable.
        QCOMPARE(QByteArray::fromBase64(pdf[QStringLiteral("bytes")].toString().toLatin1()),
                 DocumentMail::renderPdf(t->db(), invoice));

        QVERIFY(outcome.archiveId);
        QCOMPARE(DocumentArchive::pdf(t->db(), *outcome.archiveId), mail.entry.pdf);
        const QList<ArchivedDocument> archived = DocumentArchive::search(t->db(), {});
        QCOMPARE(archived.size(), 1);
        QCOMPARE(archived.first().entry.recipient, outcome.recipients);
        // The archive is dated by the invoice's closing date, not by its issue date or the day of
        // sending.
        QCOMPARE(archived.first().entry.date, QDate(2026, 1, 31));
        const QList<SendRecord> log = SendLog::forDocument(t->db(), Kind::Seikyu, invoice.key);
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().sent);
        QCOMPARE(log.first().archiveId, outcome.archiveId);
        QVERIFY(
            SendLog::statusText(t->db(), Kind::Seikyu, invoice.key).startsWith(QStringLiteral("送信済 ")));

        // Sent again unchanged: a second sending of the same version, without a reason.
        const SendOutcome second = DocumentSender::send(t->db(), server(mailServer.port()), mail);
        QVERIFY2(second.result.sent(), qPrintable(second.result.message));
        QCOMPARE(count(QStringLiteral("DensiHozon")), 2);
    }

    void aFailedSendingArchivesNothing_data()
    {
        QTest::addColumn<QString>("certificate"); // empty: nothing listens
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("messagePart");
        using K = MailSendResult::Kind;
        // "server" is a valid certificate with a wrong password. An empty certificate leaves
        // nothing listening, and "other" is a certificate for a name other than the one connected
        // to.
        QTest::addRow("login refused")
            << "server"
            << "wrong" << int(K::LoginDenied) << QStringLiteral("ユーザー名またはパスワードが違います");
        QTest::addRow("server down") << QString() << kPassword << int(K::Unreachable)
                                     << QStringLiteral("接続できませんでした");
        QTest::addRow("certificate for another name")
            << "other" << kPassword << int(K::Certificate) << QStringLiteral("証明書");
    }
    void aFailedSendingArchivesNothing()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, password);
        QFETCH(int, kind);
        QFETCH(QString, messagePart);
        LocalSmtpServer mailServer;
        // This provides a port with no listener, used when no certificate is given so that the
        // connection itself fails.
        PortWithoutListener unused;
        if (!certificate.isEmpty())
            QVERIFY(mailServer.start(tlsOptions(certificate)));
        const DocumentRef invoice{Kind::Seikyu, addInvoice(m_customer, "S-0042", 54321)};
        // Every row has a non-empty password, so every connection that opens uses STARTTLS against
        // the test CA.
        const SmtpServer to = server(certificate.isEmpty() ? unused.port() : mailServer.port(), password);

        const SendOutcome outcome =
            DocumentSender::send(t->db(), to, DocumentMail::prepare(t->db(), settings(), invoice));
        QVERIFY2(int(outcome.result.kind) == kind, qPrintable(outcome.result.message));
        QVERIFY2(outcome.result.message.contains(messagePart), qPrintable(outcome.result.message));
        QVERIFY(!outcome.delivered);
        // A failed sending leaves no archive row, but it still writes one log entry carrying the
        // failure kind and message.
        QCOMPARE(outcome.archiveId, std::nullopt);
        QCOMPARE(count(QStringLiteral("DensiHozon")), 0);
        const QList<SendRecord> log = SendLog::forDocument(t->db(), Kind::Seikyu, invoice.key);
        QCOMPARE(log.size(), 1);
        QVERIFY(!log.first().sent);
        QCOMPARE(int(log.first().failure), kind);
        QCOMPARE(log.first().message, outcome.result.message);
        QCOMPARE(SendLog::statusText(t->db(), Kind::Seikyu, invoice.key), QStringLiteral("送信失敗"));
    }

    // The server took the message but the archive refused it: the outcome says so plainly, the log
    // records it as sent, and a batch does not send it again.
    void aMessageThatWentOutButWasNotArchivedSaysSo()
    {
        QSqlQuery q(t->db().connection());
        // Each engine gets a trigger that aborts any insert into DensiHozon, so archiving fails
        // only after the server has accepted the message.
        if (t->isPostgres()) {
            QVERIFY(q.exec(
                QStringLiteral("create or replace function kadomel_test_fail() returns trigger as "
                               "$$ begin raise exception 'injected failure'; end $$ language plpgsql")));
            QVERIFY(q.exec(QStringLiteral("create trigger fail_archive before insert on DensiHozon "
                                          "for each row execute function kadomel_test_fail()")));
        } else {
            QVERIFY(q.exec(QStringLiteral("create trigger fail_archive before insert on DensiHozon "
                                          "begin select raise(abort, 'injected failure'); end")));
        }
        LocalSmtpServer mailServer;
        QVERIFY(mailServer.start({QStringLiteral("--no-tls"), QStringLiteral("--no-auth")}));
        const DocumentRef invoice{Kind::Seikyu, addInvoice(m_customer, "S-0042", 54321)};
        SendBatch batch(t->db(), settings(), server(mailServer.port()));
        const QList<SendOutcome> outcomes = batch.run({invoice});
        QCOMPARE(mailServer.receivedCount(), 1);
        QCOMPARE(outcomes.size(), 1);
        const SendOutcome &outcome = outcomes.first();
        // The result is not "sent" because archiving failed, yet delivered is true because the
        // message went out.
        QVERIFY(!outcome.result.sent());
        QVERIFY(outcome.delivered);
        QVERIFY2(
            outcome.result.message.contains(QStringLiteral("送信されましたが、電子保存できませんでした")),
            qPrintable(outcome.result.message));
        // Nothing is left for a retry, since the message already reached the server.
        QCOMPARE(batch.failed(), QList<DocumentRef>());
        QVERIFY2(
            SendBatch::summary(outcomes).contains(QStringLiteral("送信しましたが、電子保存できませんでした")),
            qPrintable(SendBatch::summary(outcomes)));
        QCOMPARE(count(QStringLiteral("DensiHozon")), 0);
        const QList<SendRecord> log = SendLog::forDocument(t->db(), Kind::Seikyu, invoice.key);
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().sent);
        QVERIFY(log.first().message.contains(QStringLiteral("電子保存できませんでした")));
    }

    void aBatchGoesOnAndSendsOnlyTheFailedAgain()
    {
        LocalSmtpServer mailServer;
        QVERIFY(mailServer.start({QStringLiteral("--no-tls"), QStringLiteral("--no-auth")}));
        FixtureCustomer other;
        other.name = QStringLiteral("有限会社みどり");
        const int bad = fixture().addCustomer(other);
        // The address has no dot in its domain, so this customer's invoice fails with BadAddress
        // while the others go out.
        setMail(bad, QStringLiteral("midori@example"));
        addInvoice(m_customer, QStringLiteral("S-1"), 100);
        const int badInvoice = addInvoice(bad, QStringLiteral("S-2"), 200);
        addInvoice(m_customer, QStringLiteral("S-3"), 300);
        // All three invoices share the closing date 2026-01-31. A key with no invoice is put
        // second, so the order is S-1, 999, S-2, S-3.
        QList<DocumentRef> invoices = DocumentMail::invoicesOfClosingDate(t->db(), QDate(2026, 1, 31));
        QCOMPARE(invoices.size(), 3);
        invoices.insert(1, {Kind::Seikyu, 999}); // deleted meanwhile

        SendBatch batch(t->db(), settings(), server(mailServer.port()));
        int calls = 0;
        const QList<SendOutcome> outcomes =
            batch.run(invoices, [&](int done, int total, const SendOutcome &) {
                ++calls;
                return done <= total;
            });
        QCOMPARE(calls, 4);
        // Only S-1 and S-3 reach the server. The missing invoice fails with nothing to print, and
        // S-2 fails on its address.
        QCOMPARE(mailServer.receivedCount(), 2);
        QCOMPARE(outcomes.at(2).result.kind, MailSendResult::Kind::BadAddress);
        // failed() keeps the failures in batch order: the missing key first, then the bad address.
        QCOMPARE(batch.failed(), (QList<DocumentRef>{{Kind::Seikyu, 999}, {Kind::Seikyu, badInvoice}}));
        const QString summary = SendBatch::summary(outcomes);
        QVERIFY2(summary.startsWith(QStringLiteral("2 件送信しました。")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("2 件は送信できませんでした")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("S-2　midori@example：")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("印刷対象データがありません")), qPrintable(summary));

        setMail(bad, QStringLiteral("midori@example.jp"));
        // Only the invoice with the bad address is retried after the fix. failed() then reflects
        // this run alone, so it is empty, and the archive holds three documents.
        const QList<SendOutcome> again = batch.run({batch.failed().last()});
        QCOMPARE(again.size(), 1);
        QVERIFY2(again.first().result.sent(), qPrintable(again.first().result.message));
        QCOMPARE(mailServer.receivedCount(), 3);
        QCOMPARE(batch.failed(), QList<DocumentRef>());
        QCOMPARE(count(QStringLiteral("DensiHozon")), 3);

        // Cancelled after the first: the batch stops there.
        const QList<SendOutcome> stopped =
            batch.run(invoices, [](int, int, const SendOutcome &) { return false; });
        QCOMPARE(stopped.size(), 1);
    }
};

QTEST_MAIN(TestDocumentSend)
#include "tst_documentsend.moc"
