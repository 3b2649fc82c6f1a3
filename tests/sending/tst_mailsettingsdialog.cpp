// The mail settings window on both engines: what is typed goes to the stored settings, the password
// only to the keyring (or this start's memory), the archive's years only grow, and refused settings
// leave everything as it was. 送信テスト sends to a local mail server.
#include "app/ui/TFmain.h"
#include "archive/DocumentArchive.h"
#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "FakeKeyring.h"
#include "LocalSmtpServer.h"
#include "masters/OwnCompanyStore.h"
#include "sending/MailSettings.h"
#include "sending/ui/MailPassword.h"
#include "sending/ui/MailSettingsDialog.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Drives MailSettingsDialog against the database engines given by TestDatabase and checks where
// each value ends up. init builds a fresh database, empties the message history and installs a
// working FakeKeyring with a prompt that always cancels, so no test can silently get a password it
// did not type. Each test fills the dialog (mostly through fillValid), presses OkBTN or TestBTN,
// and then inspects MailSettingsStore, DocumentArchive's retention years, the keyring, the raw
// settings row or the database fingerprint. said() empties the history on each call, so every
// check sees only the messages shown since the previous one.
QStringList said(Messages::Kind kind)
{
    QStringList texts;
    // takeHistory empties the history, so messages of other kinds are thrown away here as well.
    for (const Messages::Record &r : Messages::takeHistory())
        if (r.kind == kind)
            texts << r.text;
    return texts;
}

void fillValid(MailSettingsDialog &w)
{
    w.Host->setText(QStringLiteral("smtp.example.jp"));
    // Implicit TLS is chosen so that the dialog moves the port to 465 on its own.
    w.Angouka->setCurrentIndex(int(SmtpSecurity::ImplicitTls));
    w.UserID->setText(QStringLiteral("office@example.jp"));
    // A password that a test can search for, to show it reaches the keyring but never the
    // database.
    w.Password->setText(QStringLiteral("pw-in-keyring"));
    w.Sousinmoto->setText(QStringLiteral("office@example.jp"));
    w.SousinmotoNM->setText(QStringLiteral("株式会社かどめる"));
    w.Hikae->setCurrentIndex(int(OwnCopy::Bcc));
    w.InsatuHozon->setChecked(true);
}

} // namespace

class TestMailSettingsDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    FakeKeyring *m_keyring = nullptr;

    // Ownership moves to MailPassword; m_keyring is only an observer, valid until the next
    // setKeyring.
    void useKeyring(bool works)
    {
        auto keyring = std::make_unique<FakeKeyring>(works);
        m_keyring = keyring.get();
        MailPassword::setKeyring(std::move(keyring));
    }

    // Every column of the settings row, as one text.
    QString storedRow()
    {
        // Reads every column of every row and joins them with '|', so a single contains() can
        // prove that a text was stored nowhere in the table.
        TEngineQuery q(&t->db());
        q.addSql(QStringLiteral("select * from MailSettei"));
        q.Open();
        QStringList values;
        for (; !q.Eof(); q.Next())
            for (int i = 0; i < q.FieldCount(); ++i)
                values << q.Field(i).AsString();
        return values.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        Messages::takeHistory();
        useKeyring(true);
        // The password prompt always cancels, so a password that is found must come from the
        // keyring or from memory.
        MailPassword::setPrompt([](QWidget *, const SmtpServer &, bool) { return std::nullopt; });
    }
    // Drops the database after each test so that the next init starts with empty settings.
    void cleanup() { t.reset(); }
    void cleanupTestCase()
    {
        MailPassword::setKeyring(nullptr);
        MailPassword::setPrompt(nullptr);
    }

    void savedSettingsShownAgain()
    {
        {
            MailSettingsDialog w;
            w.show();
            // Nothing is stored before OK, so the dialog shows defaults, including the default
            // retention years.
            QVERIFY(!MailSettingsStore::load(t->db()).configured());
            QCOMPARE(w.HozonNensu->value(), DocumentArchive::kDefaultRetentionYears);
            fillValid(w);
            QCOMPARE(w.Port->value(), 465); // the usual port follows the security chosen
            w.HozonNensu->setValue(10);
            w.OkBTN->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(said(Messages::Kind::Error), QStringList());
        }
        const MailSettings stored = MailSettingsStore::load(t->db());
        QCOMPARE(stored.server.host, QStringLiteral("smtp.example.jp"));
        QCOMPARE(stored.server.port, 465);
        QCOMPARE(stored.server.security, SmtpSecurity::ImplicitTls);
        QCOMPARE(stored.server.user, QStringLiteral("office@example.jp"));
        // The stored row has no password: it goes to the keyring under the key built from the
        // stored server.
        QCOMPARE(stored.server.password, QString());
        QCOMPARE(stored.server.from, QStringLiteral("office@example.jp"));
        QCOMPARE(stored.fromName, QStringLiteral("株式会社かどめる"));
        QCOMPARE(stored.ownCopy, OwnCopy::Bcc);
        QVERIFY(stored.archivePrinted);
        QCOMPARE(DocumentArchive::retentionYears(t->db()), 10);
        QCOMPARE(m_keyring->secrets.value(MailPassword::keyOf(stored.server)),
                 QStringLiteral("pw-in-keyring"));
        QVERIFY(!storedRow().contains(QLatin1String("pw-in-keyring")));

        MailSettingsDialog again;
        again.show();
        QCOMPARE(again.Host->text(), QStringLiteral("smtp.example.jp"));
        QCOMPARE(again.Port->value(), 465);
        QCOMPARE(again.Angouka->currentIndex(), int(SmtpSecurity::ImplicitTls));
        QCOMPARE(again.Hikae->currentIndex(), int(OwnCopy::Bcc));
        QVERIFY(again.InsatuHozon->isChecked());
        // When the dialog opens again the password field stays empty, and the kept password is not
        // read back into it.
        QCOMPARE(again.Password->text(), QString());
        QCOMPARE(again.HozonNensu->value(), 10);
        // The minimum follows the stored years, so the spin box cannot go below 10.
        QCOMPARE(again.HozonNensu->minimum(), 10); // the years kept cannot be chosen shorter
        again.Port->setValue(2525);                // typed by hand: stays when the security changes
        again.Angouka->setCurrentIndex(int(SmtpSecurity::StartTls));
        QCOMPARE(again.Port->value(), 2525);
        again.OkBTN->click(); // no password typed: the kept one stays
        // Still exactly one entry: with an empty field nothing is written or removed.
        QCOMPARE(m_keyring->secrets.size(), 1);
        QCOMPARE(MailSettingsStore::load(t->db()).server.port, 2525);
    }

    void mailMenuOpensItsWindows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addRow("settings") << "MailSettei1"
                                  << "MailSettingsDialog";
        QTest::addRow("templates") << "MailTemplate1"
                                   << "MailTemplateDialog";
    }
    void mailMenuOpensItsWindows()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        // The menu test runs on one engine only.
        if (t->isPostgres())
            QSKIP("the menu does not depend on the engine");
        t->writeConnectionSettings();
        // A company name is saved first so that TFmain opens without asking for one.
        OwnCompanyRecord company = OwnCompanyStore::loadOrCreate(t->db()); // no start-up question
        company.JisyaNM = QStringLiteral("株式会社かどめる");
        OwnCompanyStore::save(t->db(), company);
        TFmain w;
        w.show();
        // Waits until the main window's query has opened, so the menus are ready.
        QTRY_VERIFY(w.Qmitumori->Active());
        QString opened;
        // trigger() opens the window modally and does not return until it closes. This zero-delay
        // timer runs inside that modal loop, records the window's class name and closes it, so
        // trigger() can return.
        QTimer::singleShot(0, &w, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            opened = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            if (modal)
                modal->close();
        });
        w.findChild<QAction *>(action)->trigger();
        QCOMPARE(opened, window);
    }

    void passwordKeptForThisStartWithoutKeyring()
    {
        useKeyring(false);
        MailSettingsDialog w;
        w.show();
        fillValid(w);
        w.OkBTN->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The one information message tells the user that the password will be asked again at the
        // next start.
        QCOMPARE(said(Messages::Kind::Information).size(), 1); // told that it is asked again next start
        // The prompt cancels, so the password found here can only be the one kept in memory when
        // OK was pressed.
        const std::optional<SmtpServer> server =
            MailPassword::withPassword(nullptr, MailSettingsStore::load(t->db()).server);
        QVERIFY(server);
        QCOMPARE(server->password, QStringLiteral("pw-in-keyring"));
    }

    void refusedSettingsChangeNothing_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("from");
        QTest::addRow("no server") << QString() << int(SmtpSecurity::StartTls) << "office@example.jp";
        QTest::addRow("no sender") << "smtp.example.jp" << int(SmtpSecurity::StartTls) << QString();
        QTest::addRow("malformed sender") << "smtp.example.jp" << int(SmtpSecurity::StartTls) << "office@";
        // Unencrypted sending to a host other than this computer is refused.
        QTest::addRow("plain to another computer")
            << "smtp.example.jp" << int(SmtpSecurity::None) << "office@example.jp";
    }
    void refusedSettingsChangeNothing()
    {
        QFETCH(QString, host);
        QFETCH(int, security);
        QFETCH(QString, from);
        // The whole database is captured first, so the check below proves that nothing was
        // written, the retention years included.
        const QStringList before = t->fingerprint();
        MailSettingsDialog w;
        w.show();
        fillValid(w);
        w.Host->setText(host);
        w.Angouka->setCurrentIndex(security);
        w.Sousinmoto->setText(from);
        // The years are changed as well, to show that a refused OK does not store them either.
        w.HozonNensu->setValue(12);
        w.OkBTN->click();
        QCOMPARE(said(Messages::Kind::Error).size(), 1);
        QVERIFY(w.isVisible()); // what was typed stays to be corrected
        QCOMPARE(w.Host->text(), host);
        // The typed password is kept in the field and, as checked below, does not reach the
        // keyring.
        QCOMPARE(w.Password->text(), QStringLiteral("pw-in-keyring"));
        QCOMPARE(t->fingerprint(), before);
        QVERIFY(m_keyring->secrets.isEmpty());
    }

    // Another computer lengthened the archive's years while this window was open: the shorter
    // years are refused and the settings are not stored either.
    void yearsShortenedMeanwhileRefused()
    {
        MailSettingsDialog w;
        w.show();
        fillValid(w);
        w.HozonNensu->setValue(9);
        // Another writer raises the stored years above the 9 chosen in the open dialog.
        DocumentArchive::setRetentionYears(t->db(), 11);
        w.OkBTN->click();
        const QStringList errors = said(Messages::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("短くできません")), qPrintable(errors.first()));
        QVERIFY(w.isVisible());
        // The refusal covers both parts: neither the mail settings nor the shorter years are
        // stored.
        QVERIFY(!MailSettingsStore::load(t->db()).configured());
        QCOMPARE(DocumentArchive::retentionYears(t->db()), 11);
    }

    void testMessageSentToTheSender()
    {
        if (t->isPostgres())
            QSKIP("sending does not touch the database: one engine is enough");
        // Without the tools needed to run a local mail server the test is skipped rather than
        // failed.
        const QString missing = LocalSmtpServer::missingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no local mail server to send to: ") + missing));
        MailSettingsDialog w;
        w.show();
        w.Host->setText(QStringLiteral("127.0.0.1"));
        w.Angouka->setCurrentIndex(int(SmtpSecurity::None));
        w.Sousinmoto->setText(QStringLiteral("office@kadomel.example"));
        {
            LocalSmtpServer mailServer;
            // The server runs without TLS and without a login, which fits the unencrypted,
            // user-less settings typed above.
            QVERIFY(mailServer.start({QStringLiteral("--no-tls"), QStringLiteral("--no-auth")}));
            w.Port->setValue(mailServer.port());
            w.TestBTN->click();
            QCOMPARE(said(Messages::Kind::Information).size(), 1);
            QCOMPARE(mailServer.receivedCount(), 1);
            const QJsonObject envelope = mailServer.received(1)[QStringLiteral("envelope")].toObject();
            // The test message is addressed to the sender address typed in the dialog.
            QCOMPARE(envelope[QStringLiteral("rcpt_tos")].toArray().first().toString(),
                     QStringLiteral("office@kadomel.example"));
            QVERIFY(w.isEnabled());
            // Sending a test message saves nothing to the database.
            QVERIFY(!MailSettingsStore::load(t->db()).configured()); // a test stores nothing
        }
        // The mail server was destroyed when its block ended, so this attempt must fail with a
        // single error message that is not empty.
        w.TestBTN->click(); // the server has gone: nothing listens on its port now
        const QStringList errors = said(Messages::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors.first().isEmpty());
    }
};

QTEST_MAIN(TestMailSettingsDialog)
#include "tst_mailsettingsdialog.moc"
