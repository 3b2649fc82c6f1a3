// The mail password: read from the keyring when there is one, else asked once per start and kept in
// memory; forgotten after a refused login. The keyring and the question are stand-ins.
#include "sending/ui/Keyring.h"
#include "sending/ui/MailPassword.h"
#include "sending/ui/MailPasswordDialog.h"

#include <QCheckBox>

#include <QHash>
#include <QLineEdit>
#include <QTest>

namespace {

// Tests how MailPassword finds the SMTP password: the keyring given to setKeyring is read first,
// and the prompt given to setPrompt is called only when nothing is found. The answer is kept in
// memory, or written to the keyring when the user chooses that. FakeKeyring holds secrets in a
// hash and counts reads; built with works false, it refuses every read and write. start() installs
// a new one together with a prompt that counts its calls, records whether the keyring choice was
// offered, and returns m_answer. The tests expect that installing a keyring also drops the
// password kept in memory.
class FakeKeyring : public Keyring
{
public:
    explicit FakeKeyring(bool works) : m_works(works) {}

    Read read(const QString &key) override
    {
        // Every call is counted, even when refused, so tests can show that a broken keyring is
        // read only once per start.
        ++reads;
        if (!m_works)
            return {};
        if (!secrets.contains(key))
            return {Found::No, {}};
        return {Found::Yes, secrets.value(key)};
    }
    bool write(const QString &key, const QString &secret) override
    {
        // Stores only when working, and the result is what MailPassword::keep passes back to its
        // caller.
        if (m_works)
            secrets.insert(key, secret);
        return m_works;
    }
    // Erases even when the keyring is broken, so forget() leaves the hash empty in both data rows.
    void remove(const QString &key) override { secrets.remove(key); }

    QHash<QString, QString> secrets;
    int reads = 0;

private:
    bool m_works;
};

SmtpServer server()
{
    SmtpServer s;
    s.host = QStringLiteral("mail.example.jp");
    s.port = 587;
    s.user = QStringLiteral("office");
    s.from = QStringLiteral("office@example.jp");
    return s;
}

} // namespace

class TestMailPassword : public QObject
{
    Q_OBJECT

    FakeKeyring *m_keyring = nullptr;
    // Number of prompt calls since the last start(); most tests use it to prove that an answer was
    // reused.
    int m_asked = 0;
    bool m_offered = false;
    // An empty optional makes the prompt act as if the user cancelled.
    std::optional<MailPassword::Answer> m_answer;

    void start(bool keyringWorks)
    {
        auto keyring = std::make_unique<FakeKeyring>(keyringWorks);
        m_keyring = keyring.get();
        MailPassword::setKeyring(std::move(keyring));
        m_asked = 0;
        // The default answer is "secret" with the keyring left unchosen, so it stays in memory
        // only.
        m_answer = MailPassword::Answer{QStringLiteral("secret"), false};
        MailPassword::setPrompt([this](QWidget *, const SmtpServer &, bool offerKeyring) {
            ++m_asked;
            m_offered = offerKeyring;
            return m_answer;
        });
    }

private Q_SLOTS:
    void keyIsUserHostAndPort()
    {
        QCOMPARE(MailPassword::keyOf(server()), QStringLiteral("smtp:office@mail.example.jp:587"));
    }

    void withoutKeyringAskedOncePerStart()
    {
        start(false);
        // Three fetches in a row, but only the first one may ask the prompt.
        for (int i = 0; i < 3; ++i) {
            const std::optional<SmtpServer> with = MailPassword::withPassword(nullptr, server());
            QVERIFY(with);
            QCOMPARE(with->password, QStringLiteral("secret"));
        }
        QCOMPARE(m_asked, 1);
        QVERIFY(!m_offered);           // no keyring: nothing to keep it in
        QCOMPARE(m_keyring->reads, 1); // a missing keyring is not asked again this start
        QVERIFY(!MailPassword::keyringWorks());
        // keep() returns false because nothing was stored in a keyring, yet the next line shows
        // the new password is still used for this start.
        QVERIFY(!MailPassword::keep(server(), QStringLiteral("other")));
        QCOMPARE(MailPassword::withPassword(nullptr, server())->password, QStringLiteral("other"));

        start(false); // the next start asks again
        QVERIFY(MailPassword::withPassword(nullptr, server()));
        QCOMPARE(m_asked, 1);
    }

    void storedPasswordReadFromKeyring()
    {
        start(true);
        m_keyring->secrets.insert(MailPassword::keyOf(server()), QStringLiteral("kept"));
        QCOMPARE(MailPassword::withPassword(nullptr, server())->password, QStringLiteral("kept"));
        QCOMPARE(m_asked, 0);
    }

    void answerKeptInKeyringWhenChosen()
    {
        start(true);
        // The user ticks "keep in keyring" in the answer.
        m_answer->keepInKeyring = true;
        QCOMPARE(MailPassword::withPassword(nullptr, server())->password, QStringLiteral("secret"));
        QVERIFY(m_offered);
        QCOMPARE(m_keyring->secrets.value(MailPassword::keyOf(server())), QStringLiteral("secret"));
        // The second fetch is served from the keyring, so the prompt count stays at 1.
        QVERIFY(MailPassword::withPassword(nullptr, server()));
        QCOMPARE(m_asked, 1);
    }

    void answerNotChosenForKeyringStaysInMemory()
    {
        start(true);
        QVERIFY(MailPassword::withPassword(nullptr, server()));
        QVERIFY(MailPassword::withPassword(nullptr, server()));
        QCOMPARE(m_asked, 1);
        QVERIFY(m_keyring->secrets.isEmpty());
    }

    void forgottenAfterRefusedLogin_data()
    {
        QTest::addColumn<bool>("keyringWorks");
        QTest::addRow("keyring") << true;
        QTest::addRow("memory") << false;
    }
    void forgottenAfterRefusedLogin()
    {
        QFETCH(bool, keyringWorks);
        start(keyringWorks);
        // keep() returns true only when the keyring actually stored the password; without a
        // keyring it is held in memory.
        QCOMPARE(MailPassword::keep(server(), QStringLiteral("wrong")), keyringWorks);
        QCOMPARE(MailPassword::withPassword(nullptr, server())->password, QStringLiteral("wrong"));
        // Clears both the keyring entry and the memory, so the next fetch must ask again. The
        // count ends at 1 because keep() never prompted.
        MailPassword::forget(server());
        QVERIFY(m_keyring->secrets.isEmpty());
        QCOMPARE(MailPassword::withPassword(nullptr, server())->password, QStringLiteral("secret"));
        QCOMPARE(m_asked, 1);
    }

    void cancelledGivesNothingAndAsksAgain()
    {
        start(false);
        // The user cancels. The cancel is not remembered, so each later fetch asks again.
        m_answer.reset();
        QVERIFY(!MailPassword::withPassword(nullptr, server()));
        QVERIFY(!MailPassword::withPassword(nullptr, server()));
        QCOMPARE(m_asked, 2);
    }

    void dialogOffersKeyringOnlyWhenThereIsOne()
    {
        MailPasswordDialog without(server(), false);
        // Without a keyring the dialog has no child named KeepCHK at all.
        QVERIFY(!without.findChild<QCheckBox *>(QStringLiteral("KeepCHK")));
        MailPasswordDialog with(server(), true);
        // The lookups go by object name; renaming these widgets would make the lookup return null
        // and crash the test.
        with.findChild<QCheckBox *>(QStringLiteral("KeepCHK"))->setChecked(true);
        with.findChild<QLineEdit *>(QStringLiteral("PasswordEDT"))->setText(QStringLiteral("typed"));
        QCOMPARE(with.answer().password, QStringLiteral("typed"));
        QVERIFY(with.answer().keepInKeyring);
    }

    void serverWithoutUserNeedsNoPassword()
    {
        start(true);
        SmtpServer anonymous = server();
        anonymous.user.clear();
        // A server with an empty user needs no login, so the password is empty and neither the
        // prompt nor the keyring is consulted.
        QCOMPARE(MailPassword::withPassword(nullptr, anonymous)->password, QString());
        QCOMPARE(m_asked, 0);
        QCOMPARE(m_keyring->reads, 0);
    }

    // The desktop's keyring where the test runs (often none on the session bus): whatever it
    // answers, the call comes back and an unknown key is never found.
    void systemKeyringAnswersWithinItsWait()
    {
        SystemKeyring keyring(3000);
        const Keyring::Read read = keyring.read(QStringLiteral("smtp:nobody@test.invalid:1"));
        // Checked as "not Yes" because an absent keyring or a failed call may give something other
        // than Found::No.
        QVERIFY(read.found != Keyring::Found::Yes);
    }

    void cleanupTestCase()
    {
        // Resets MailPassword's state, which lives for the whole process, so no later code sees
        // this test's keyring or prompt.
        MailPassword::setKeyring(nullptr);
        MailPassword::setPrompt(nullptr);
    }
};

QTEST_MAIN(TestMailPassword)
#include "tst_mailpassword.moc"
