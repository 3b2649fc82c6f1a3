// What sending by mail keeps in the database, on SQLite and on PostgreSQL: the office's settings
// (never a password) and the refusal of settings that cannot be used, the templates and their
// fields, the send log appended by two computers at once and its status texts, and a restore that
// leaves the mail's tables as they are.
#include "common/AppError.h"
#include "data/Backup.h"
#include "sending/MailSettings.h"
#include "sending/MailTemplates.h"
#include "sending/SendLog.h"
#include "TestDatabase.h"

#include <QDir>
#include <QTest>

namespace {

using Kind = Numbering::Kind;

// Only the server endpoint, security, copy mode and archive flag vary between callers; user,
// sender and sender name are fixed, and the password is left unset.
MailSettings settingsOf(const QString &host, int port, SmtpSecurity security, OwnCopy copy,
                        bool archivePrinted)
{
    MailSettings s;
    s.server.host = host;
    s.server.port = port;
    s.server.security = security;
    s.server.user = QStringLiteral("office@example.jp");
    s.server.from = QStringLiteral("office@example.jp");
    s.fromName = QStringLiteral("山田商店 経理");
    s.ownCopy = copy;
    s.archivePrinted = archivePrinted;
    return s;
}

// A failed record carries LoginDenied and its message and no archive id; a sent one gets archiveId
// key * 10, so key 7 gives the 70 checked later.
SendRecord record(Kind kind, int key, bool sent, const QDateTime &at)
{
    SendRecord r;
    r.kind = kind;
    r.documentKey = key;
    r.sentAt = at;
    r.recipients = QStringLiteral("a@example.jp, b@example.jp");
    r.sent = sent;
    if (!sent) {
        r.failure = MailSendResult::Kind::LoginDenied;
        r.message = QStringLiteral("ログインできませんでした");
    } else {
        r.archiveId = key * 10;
    }
    return r;
}

// The values whose filled forms the tests expect: for example amount 1234567 comes out as
// ¥1,234,567 and the dates as 年月日 text.
MailFields invoiceFields()
{
    MailFields f;
    f.customerName = QStringLiteral("株式会社青空 御中");
    f.kindCaption = QStringLiteral("請求書");
    f.number = QStringLiteral("S-0042");
    f.date = QDate(2026, 2, 5);
    f.closingDate = QDate(2026, 1, 31);
    f.amount = 1234567;
    f.ownCompany = QStringLiteral("山田商店");
    return f;
}

} // namespace

// QTest::addColumn and QFETCH can carry only types registered with the meta-type system, so these
// three need declaring.
Q_DECLARE_METATYPE(MailSettings)
Q_DECLARE_METATYPE(MailTemplate)
Q_DECLARE_METATYPE(MailFields)

class TestSendingStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

private Q_SLOTS:
    // A fresh database for each test, so no stored settings, templates or log rows carry over.
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
    }
    void cleanup() { t.reset(); }

    // One row per security mode, each with a different copy mode; plain SMTP appears only for this
    // computer, which the refusal test shows is the one place it is allowed.
    void settingsRoundTrip_data()
    {
        QTest::addColumn<MailSettings>("settings");
        QTest::addRow("STARTTLS, copy")
            << settingsOf("smtp.example.jp", 587, SmtpSecurity::StartTls, OwnCopy::Cc, false);
        QTest::addRow("implicit TLS, blind copy, printed archived")
            << settingsOf("mail.example.jp", 465, SmtpSecurity::ImplicitTls, OwnCopy::Bcc, true);
        QTest::addRow("plain to this computer")
            << settingsOf("127.0.0.1", 2525, SmtpSecurity::None, OwnCopy::None, false);
    }
    void settingsRoundTrip()
    {
        QFETCH(MailSettings, settings);
        // With nothing stored, load returns settings that are not configured.
        QVERIFY(!MailSettingsStore::load(t->db()).configured()); // nothing stored: not set up
        MailSettings withPassword = settings;
        // A password is added to prove below that saving never writes it.
        withPassword.server.password = QStringLiteral("secret-pw");
        MailSettingsStore::save(t->db(), withPassword);
        // Saving twice must leave a single MailSettei row: the second save replaces the first.
        MailSettingsStore::save(t->db(), withPassword); // replaced, not doubled
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from MailSettei")).toInt(), 1);
        const MailSettings loaded = MailSettingsStore::load(t->db());
        QVERIFY(loaded.configured());
        QCOMPARE(loaded.server.host, settings.server.host);
        QCOMPARE(loaded.server.port, settings.server.port);
        QCOMPARE(loaded.server.security, settings.server.security);
        QCOMPARE(loaded.server.user, settings.server.user);
        QCOMPARE(loaded.server.from, settings.server.from);
        // The password comes back empty: it is not stored.
        QCOMPARE(loaded.server.password, QString());
        QCOMPARE(loaded.fromName, settings.fromName);
        QCOMPARE(loaded.ownCopy, settings.ownCopy);
        QCOMPARE(loaded.archivePrinted, settings.archivePrinted);
        // Each column of MailSettei is cast to text and searched for part of the password; the
        // column's name is the failure message, so a column holding it is named.
        for (const QString &column : t->db().TableFieldNames(QStringLiteral("MailSettei")))
            QVERIFY2(
                !t->scalar(
                      QStringLiteral(
                          "select count(*) from MailSettei where cast(%1 as varchar(300)) like '%secret%'")
                          .arg(column))
                     .toInt(),
                qPrintable(column));
    }

    // Each row breaks one rule of an otherwise usable setting, and message is a piece the AppError
    // text must contain: no host, port 70000 beyond the TCP range, a sender with a doubled @,
    // plain SMTP to a remote host, and a sender name of 31 characters.
    void unusableSettingsAreRefused_data()
    {
        QTest::addColumn<MailSettings>("settings");
        QTest::addColumn<QString>("message");
        const MailSettings good =
            settingsOf("smtp.example.jp", 587, SmtpSecurity::StartTls, OwnCopy::None, false);
        MailSettings noHost = good;
        noHost.server.host.clear();
        MailSettings badPort = good;
        badPort.server.port = 70000;
        MailSettings badSender = good;
        badSender.server.from = QStringLiteral("office@@example");
        MailSettings plainRemote = good;
        plainRemote.server.security = SmtpSecurity::None;
        MailSettings longName = good;
        longName.fromName = QString(31, QChar(u'経'));
        QTest::addRow("no server") << noHost << QStringLiteral("サーバー");
        QTest::addRow("port out of range") << badPort << QStringLiteral("70000");
        QTest::addRow("malformed sender") << badSender << QStringLiteral("office@@example");
        QTest::addRow("plain SMTP to another computer") << plainRemote << QStringLiteral("smtp.example.jp");
        QTest::addRow("sender name too long") << longName << QStringLiteral("送信者名");
    }
    void unusableSettingsAreRefused()
    {
        QFETCH(MailSettings, settings);
        QFETCH(QString, message);
        const MailSettings stored =
            settingsOf("smtp.example.jp", 587, SmtpSecurity::StartTls, OwnCopy::Cc, true);
        // Usable settings are stored first, so the refused save can be shown to leave them as they
        // were.
        MailSettingsStore::save(t->db(), stored);
        try {
            MailSettingsStore::save(t->db(), settings);
            // Reached only if save returned without throwing the AppError expected.
            QFAIL("saved");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        const MailSettings loaded = MailSettingsStore::load(t->db()); // the stored ones stay
        // Port 587 and Cc are the stored values; the good setting each row starts from has
        // OwnCopy::None, so Cc can only come from what was already stored.
        QCOMPARE(loaded.server.port, 587);
        QCOMPARE(loaded.ownCopy, OwnCopy::Cc);
    }

    // Rows: every field filled, a field with no value filled as empty, braces that name no field
    // left alone, and a filled value never scanned again.
    void templatesAreFilled_data()
    {
        QTest::addColumn<MailTemplate>("text");
        QTest::addColumn<MailFields>("fields");
        QTest::addColumn<MailTemplate>("filled");
        const MailFields invoice = invoiceFields();
        MailFields estimate = invoice;
        estimate.kindCaption = QStringLiteral("見積書");
        // The estimate has no closing date, so {締日} fills to nothing: the subject becomes empty
        // and the body becomes "[]".
        estimate.closingDate = QDate();
        QTest::addRow("every field") << MailTemplate{QStringLiteral("【{書類名}】{書類番号} {自社名}"),
                                                     QStringLiteral("{取引先名}\n{日付} {締日}締め {金額}")}
                                     << invoice
                                     << MailTemplate{QStringLiteral("【請求書】S-0042 山田商店"),
                                                     QStringLiteral("株式会社青空 御中\n2026年2月5日 "
                                                                    "2026年1月31日締め ¥1,234,567")};
        QTest::addRow("nothing to fill is empty")
            << MailTemplate{QStringLiteral("{締日}"), QStringLiteral("[{締日}]")} << estimate
            << MailTemplate{QString(), QStringLiteral("[]")};
        // {宛名} is no field and stays as typed; "{}{" holds no field and comes out unchanged.
        QTest::addRow("unknown braces stay")
            << MailTemplate{QStringLiteral("{宛名} {書類番号}"), QStringLiteral("{}{")} << invoice
            << MailTemplate{QStringLiteral("{宛名} S-0042"), QStringLiteral("{}{")};
        MailFields braced = invoice;
        braced.customerName = QStringLiteral("{書類番号}商会");
        // The customer name itself contains {書類番号}; it is inserted literally, not replaced by the
        // number.
        QTest::addRow("a value is never filled again")
            << MailTemplate{QStringLiteral("{取引先名}"), QString()} << braced
            << MailTemplate{QStringLiteral("{書類番号}商会"), QString()};
    }
    void templatesAreFilled()
    {
        QFETCH(MailTemplate, text);
        QFETCH(MailFields, fields);
        QFETCH(MailTemplate, filled);
        const MailTemplate result = MailTemplates::fill(text, fields);
        QCOMPARE(result.subject, filled.subject);
        QCOMPARE(result.body, filled.body);
    }

    void unknownFieldsAreNamed()
    {
        // Each unknown name is given once, in order of first appearance: {宛名} occurs in both
        // subject and body but is listed only once, before {担当}.
        QCOMPARE(MailTemplates::unknownFields(
                     {QStringLiteral("{宛名}{書類番号}"), QStringLiteral("{宛名} {担当}")}),
                 (QStringList{QStringLiteral("{宛名}"), QStringLiteral("{担当}")}));
        // Every kind's default uses only known fields and names both the customer and the amount.
        for (const Kind kind : {Kind::Mitumori, Kind::Nohin, Kind::Seikyu, Kind::Ryosyusyou}) {
            const MailTemplate text = MailTemplates::defaultFor(kind);
            QCOMPARE(MailTemplates::unknownFields(text), QStringList());
            QVERIFY(text.body.contains(QStringLiteral("{取引先名}")));
            QVERIFY(text.body.contains(QStringLiteral("{金額}")));
        }
        QVERIFY(MailTemplates::defaultFor(Kind::Seikyu).body.contains(QStringLiteral("{締日}")));
        // Filling the default Seikyu template with the invoice's fields gives the subject
        // "【請求書】S-0042 山田商店".
        const MailTemplate subject =
            MailTemplates::fill(MailTemplates::defaultFor(Kind::Seikyu), invoiceFields());
        QCOMPARE(subject.subject, QStringLiteral("【請求書】S-0042 山田商店"));
    }

    void templatesAreStoredPerKind()
    {
        // With nothing stored for a kind, load returns that kind's default.
        QCOMPARE(MailTemplates::load(t->db(), Kind::Nohin).body, MailTemplates::defaultFor(Kind::Nohin).body);
        const MailTemplate own{QStringLiteral("納品のご案内 {書類番号}"),
                               QStringLiteral("{取引先名}\nお届けしました。")};
        MailTemplates::save(t->db(), Kind::Nohin, own);
        // A second save of the same kind replaces the first; the Seikyu check below shows the
        // other kinds keep their defaults.
        MailTemplates::save(t->db(), Kind::Nohin, own);
        QCOMPARE(MailTemplates::load(t->db(), Kind::Nohin).subject, own.subject);
        QCOMPARE(MailTemplates::load(t->db(), Kind::Nohin).body, own.body);
        QCOMPARE(MailTemplates::load(t->db(), Kind::Seikyu).subject,
                 MailTemplates::defaultFor(Kind::Seikyu).subject);
    }

    void theLogTellsEachDocumentsSendings()
    {
        const QDateTime first(QDate(2026, 3, 1), QTime(9, 15));
        SendLog::append(t->db(), record(Kind::Seikyu, 7, false, first));
        // With only a failure logged, the status is 送信失敗.
        QCOMPARE(SendLog::statusText(t->db(), Kind::Seikyu, 7), QStringLiteral("送信失敗"));
        SendLog::append(t->db(), record(Kind::Seikyu, 7, true, first.addSecs(600)));
        SendLog::append(t->db(), record(Kind::Seikyu, 7, false, first.addSecs(1200))); // a later failure
        SendLog::append(t->db(), record(Kind::Seikyu, 8, false, first));
        SendLog::append(t->db(), record(Kind::Nohin, 9, true, first));
        // A success hides a later failure: the status is 送信済 with the successful attempt's time,
        // 09:15 plus 600 seconds, so 09:25.
        QCOMPARE(SendLog::statusText(t->db(), Kind::Seikyu, 7), QStringLiteral("送信済 2026/03/01 09:25"));
        // Key 9 is logged only under Nohin, so asking under Seikyu yields an empty text.
        QCOMPARE(SendLog::statusText(t->db(), Kind::Seikyu, 9), QString()); // a delivery note's key
        const QHash<int, QString> page = SendLog::statusTexts(t->db(), Kind::Seikyu, {7, 8, 9, 10});
        // Only keys with log rows come back: 7 and 8 are present, while 9 (another kind) and 10
        // (never logged) are absent.
        QCOMPARE(page.size(), 2);
        QCOMPARE(page.value(8), QStringLiteral("送信失敗"));
        // An empty key list gives an empty hash.
        QCOMPARE(SendLog::statusTexts(t->db(), Kind::Seikyu, {}).size(), 0);

        const QList<SendRecord> sendings = SendLog::forDocument(t->db(), Kind::Seikyu, 7);
        QCOMPARE(sendings.size(), 3);
        // Newest first: index 0 is the failure at +1200 seconds with no archive id, and index 1 is
        // the success at +600 with archive id 7 * 10 = 70.
        QVERIFY(!sendings.at(0).sent); // the latest first
        QCOMPARE(sendings.at(0).failure, MailSendResult::Kind::LoginDenied);
        QCOMPARE(sendings.at(0).message, QStringLiteral("ログインできませんでした"));
        QCOMPARE(sendings.at(0).archiveId, std::nullopt);
        QVERIFY(sendings.at(1).sent);
        QCOMPARE(sendings.at(1).archiveId, 70);
        QCOMPARE(sendings.at(1).sentAt, first.addSecs(600));
        QCOMPARE(sendings.at(1).recipients, QStringLiteral("a@example.jp, b@example.jp"));
    }

    // Two computers logging at the same moment: every attempt gets a key of its own.
    void twoComputersLoggingAtOnceLoseNothing()
    {
        constexpr int perCopy = 25;
        // Both copies append 25 records at once, with document keys kept apart by c * 1000; every
        // other record is a failure, and sentAt is left null.
        const QString errors = t->runInTwoCopies([](TEngineDatabase &db, int c) {
            for (int i = 0; i < perCopy; ++i)
                SendLog::append(db, record(Kind::Seikyu, c * 1000 + i, i % 2 == 0, QDateTime()));
        });
        // An empty string means neither copy reported an error.
        QCOMPARE(errors, QString());
        // 50 distinct keys whose largest is 50: with positive keys, none is repeated and none
        // skipped.
        QCOMPARE(t->scalar(QStringLiteral("select count(distinct key) from SousinRireki")).toInt(),
                 2 * perCopy);
        QCOMPARE(t->scalar(QStringLiteral("select max(key) from SousinRireki")).toInt(), 2 * perCopy);
    }

    // What was sent stays sent, and the office's mail setup is not undone by restoring data.
    void aRestoreKeepsTheMailTables()
    {
        // State at backup time: the first mail settings, one log row and one customer.
        MailSettingsStore::save(
            t->db(), settingsOf("smtp.example.jp", 587, SmtpSecurity::StartTls, OwnCopy::Cc, false));
        SendLog::append(t->db(), record(Kind::Seikyu, 1, true, QDateTime()));
        t->exec(QStringLiteral("insert into Torihikisaki (key, TorihikisakiNM) values (1, 'A社')"));
        // The backup file's kind follows the engine: a dump on PostgreSQL, an SQLite file
        // otherwise.
        const QString file =
            QDir(t->folder())
                .filePath(t->isPostgres() ? QStringLiteral("b.dump") : QStringLiteral("b.sqlite3"));
        Backup::take(t->db(), file);
        // After the backup, every mail table changes (new settings, a Seikyu template, a second
        // log row) while the customers are deleted.
        MailSettingsStore::save(
            t->db(), settingsOf("mail.example.jp", 465, SmtpSecurity::ImplicitTls, OwnCopy::Bcc, true));
        MailTemplates::save(t->db(), Kind::Seikyu, {QStringLiteral("件名"), QStringLiteral("本文")});
        SendLog::append(t->db(), record(Kind::Seikyu, 2, true, QDateTime()));
        t->exec(QStringLiteral("delete from Torihikisaki"));
        // The restore brings back the customer, while the mail settings, the template and both log
        // rows keep their state from after the backup.
        Backup::restore(t->module(), file);
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Torihikisaki")).toInt(), 1);       // restored
        QCOMPARE(MailSettingsStore::load(t->db()).server.host, QStringLiteral("mail.example.jp")); // kept
        QCOMPARE(MailTemplates::load(t->db(), Kind::Seikyu).subject, QStringLiteral("件名"));
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from SousinRireki")).toInt(), 2);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSendingStore)
#include "tst_sendingstore.moc"
