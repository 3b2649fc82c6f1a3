// Payments: storing and reading them, their receipt numbers, the refusals, and two computers at once,
// on both engines.
#include "billing/PaymentStore.h"
#include "common/Clock.h"
#include "data/Engine.h"
#include "InvoiceChangedMeanwhile.h"
#include "OtherComputer.h"
#include "TestDatabase.h"
#include "TestRows.h"

#include <QSqlQuery>
#include <QTest>

using Numbering::SaibanSettei;
// Registering the settings type lets the data tables hold it as a column and lets QFETCH read it
// back.
Q_DECLARE_METATYPE(Numbering::SaibanSettei)

class TestPaymentStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    // Every test sets the clock to this moment, so the registration and change times a save stamps
    // can be compared with it exactly.
    const QDateTime m_now{QDate(2024, 4, 1), QTime(9, 30)};

    TEngineDatabase &db() { return t->db(); }
    // Reads the first column of the first row as an int; it serves both for row counts and for the
    // highest key in addCustomer.
    int count(const QString &sql) { return t->scalar(sql).toInt(); }

    // The key is one above the highest in the table, and coalesce turns an empty table into 1. So
    // the first customer of a test is 1 and the second is 2, which the refusal and deletion rows
    // rely on.
    int addCustomer(const QString &name, int zenkai = 0)
    {
        const int key = count(QStringLiteral("select coalesce(max(key), 0) from Torihikisaki")) + 1;
        TestRows::insert(db(), QStringLiteral("Torihikisaki"),
                         {{"key", key}, {"TorihikisakiNM", name}, {"ZenkaiSeikyuGaku", zenkai}});
        return key;
    }

    // Builds a cash payment with a fixed note and leaves the key, receipt number and invoice as
    // constructed; the tests save such a record as a new payment.
    static PaymentRecord payment(int customer, const QDate &date, int amount = 10000)
    {
        PaymentRecord p;
        p.TorihikisakiKey = customer;
        p.NyukinYMD = date;
        p.Nyukingaku = amount;
        p.NyukinHouhou = PaymentStore::kCash;
        p.Tadasigaki = QStringLiteral("お品代として");
        return p;
    }

    // Monthly numbering with a two-digit year and month prefix and "-" as the separator. Traced
    // through the expectations, the first April 2006 payment becomes "0604-1".
    static SaibanSettei monthly()
    {
        return {Numbering::kTukiRenban, QStringLiteral("年月（年２桁）"), "-", {}};
    }

    // Returns the message of an AppError the action throws, or an empty string when it throws
    // nothing. Any other exception type passes through to the test.
    static QString failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    // Each test function, and each data row, starts on a new database with the clock fixed, so the
    // Clock::now() passed to save is m_now.
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        Clock::setFixed(m_now);
    }
    // The clock is reset even when a test moved it forward, as the change test does.
    void cleanup()
    {
        Clock::reset();
        t.reset();
    }

    // A new payment is numbered by the receipt settings; the typed number counts only under "手入力".
    void newPaymentIsNumbered_data()
    {
        QTest::addColumn<SaibanSettei>("settings");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("seq");
        // One payment of March 2006 and one of April are stored before; the methods without a period
        // count on from the highest running number of all.
        QTest::newRow("typed") << SaibanSettei{} << "R-77"
                               << "R-77" << 2;
        // Plain numbering takes the new row's key as the number. Two payments were stored before
        // it, so it gets "3", while the running number still continues from the highest, 1, to 2.
        QTest::newRow("plain sequence: the key") << SaibanSettei{Numbering::kRenban, {}, {}, {}} << "R-77"
                                                 << "3" << 2;
        // The March payment is numbered in 0603 and the April 2 payment in 0604. The new April
        // payment is therefore the second of its month: "0604-2".
        QTest::newRow("per month") << monthly() << "R-77"
                                   << "0604-2" << 2;
        // The expected "20062" is the four-digit year with no separator and running number 2. It
        // shows March 31 counted in a different year from April 2, with 4 passed as the month
        // argument.
        QTest::newRow("per fiscal year")
            << SaibanSettei{Numbering::kNenRenban, QStringLiteral("年４桁"), {}, {}} << ""
            << "20062" << 2;
    }
    void newPaymentIsNumbered()
    {
        QFETCH(SaibanSettei, settings);
        QFETCH(QString, typed);
        const int customer = addCustomer(QStringLiteral("山田商事"));
        // Both earlier payments are stored with monthly numbering, whatever the row's settings, so
        // every row starts from the same running numbers.
        PaymentStore::save(db(), payment(customer, QDate(2006, 3, 31)), monthly(), 4, Clock::now());
        PaymentStore::save(db(), payment(customer, QDate(2006, 4, 2)), monthly(), 4, Clock::now());
        PaymentRecord p = payment(customer, QDate(2006, 4, 9), 123000);
        p.RyosyuNo = typed;
        // The invoice key is filled in only to show that save discards it for a new payment.
        p.SeikyuKey = 9; // a new payment is always unbilled
        const int key = PaymentStore::save(db(), p, settings, 4, Clock::now());
        // Key 3, because the two earlier saves took 1 and 2.
        QCOMPARE(key, 3);
        const auto stored = PaymentStore::load(db(), key);
        QVERIFY(stored);
        QTEST(stored->RyosyuNo, "number");
        QTEST(stored->Seq, "seq");
        QCOMPARE(stored->NyukinYMD, QDate(2006, 4, 9));
        // Year and month are taken from the payment date: 2006-04-09 gives 2006 and 4.
        QCOMPARE(stored->NyukinY, 2006);
        QCOMPARE(stored->NyukinM, 4);
        QCOMPARE(stored->TorihikisakiKey, customer);
        QCOMPARE(stored->Nyukingaku, 123000);
        QCOMPARE(stored->NyukinHouhou, QStringLiteral("現金"));
        QCOMPARE(stored->Tadasigaki, QStringLiteral("お品代として"));
        QCOMPARE(stored->SeikyuKey, 0);
        // A new row gets the save's time as its registration time and the zero date-time as its
        // change time.
        QCOMPARE(stored->TorokuYMD, m_now);
        QCOMPARE(stored->KosinYMD, kZeroDateTime);
        // The save closes its own transaction, whether it commits or not.
        QVERIFY(!db().InTransaction());
    }

    // A change keeps the running number, year, month and the invoice that counted the payment; the
    // receipt number changes only when the user types it.
    void changeKeepsNumberingAndInvoice_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("storedNumber");
        QTest::newRow("typed number is stored") << Numbering::kTenyuryoku << "R-2";
        QTest::newRow("composed number stays") << Numbering::kTukiRenban << "0604-1";
    }
    void changeKeepsNumberingAndInvoice()
    {
        QFETCH(QString, method);
        const int yamada = addCustomer(QStringLiteral("山田商事"));
        const int suzuki = addCustomer(QStringLiteral("鈴木工業"));
        const int key =
            PaymentStore::save(db(), payment(yamada, QDate(2006, 4, 9)), monthly(), 4, Clock::now());
        // Marks the payment as counted by invoice 7 directly in the table, as an invoice run
        // would.
        t->exec(QStringLiteral("update Nyukin set SeikyuKey = 7 where key = %1").arg(key));
        const QDateTime later = m_now.addDays(3);
        // Moving the clock three days on makes the change time distinguishable from the
        // registration time.
        Clock::setFixed(later);
        PaymentRecord changed = *PaymentStore::load(db(), key);
        changed.TorihikisakiKey = suzuki;
        changed.NyukinYMD = QDate(2006, 5, 20);
        changed.Nyukingaku = 5000;
        changed.NyukinHouhou = QStringLiteral("みずほ銀行");
        changed.Tadasigaki = QString();
        changed.RyosyuNo = QStringLiteral("R-2");
        // Saving a change returns the same key. The settings carry only the method under test and
        // the separator.
        QCOMPARE(PaymentStore::save(db(), changed, {method, "-", {}, {}}, 4, Clock::now()), key);
        const auto stored = PaymentStore::load(db(), key);
        QTEST(stored->RyosyuNo, "storedNumber");
        QCOMPARE(stored->TorihikisakiKey, suzuki);
        QCOMPARE(stored->NyukinYMD, QDate(2006, 5, 20));
        QCOMPARE(stored->Nyukingaku, 5000);
        QCOMPARE(stored->NyukinHouhou, QStringLiteral("みずほ銀行"));
        QCOMPARE(stored->Tadasigaki, QString());
        QCOMPARE(stored->NyukinY, 2006);
        // The month stays 4 although the new date is in May, because year, month and running
        // number are fixed at the first save.
        QCOMPARE(stored->NyukinM, 4);
        QCOMPARE(stored->Seq, 1);
        QCOMPARE(stored->SeikyuKey, 7);
        QCOMPARE(stored->TorokuYMD, m_now);
        QCOMPARE(stored->KosinYMD, later);
        // A single row proves that the change updated the payment rather than inserting a second
        // one.
        QCOMPARE(count(QStringLiteral("select count(*) from Nyukin")), 1);
    }

    // Each refusal says why and stores nothing, neither a new payment nor a change.
    void refusedSavesStoreNothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("customer"); // 1 exists
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message"); // its beginning
        QTest::newRow("no customer") << false << 0 << "現金"
                                     << ""
                                     << "取引先が選択されていません";
        QTest::newRow("no customer, change") << true << 0 << "現金"
                                             << ""
                                             << "取引先が選択されていません";
        QTest::newRow("customer gone") << false << 5 << "現金"
                                       << ""
                                       << "取引先（Key 5）が見つかりません";
        // Eleven kanji are refused against a 20-byte limit, so the limit counts bytes rather than
        // characters.
        QTest::newRow("method too long") << false << 1 << QString(11, QChar(u'振')) << ""
                                         << "支払方法は20バイト";
        // Twenty-one ASCII digits are one over the 20-byte limit; this row checks the typed
        // receipt number on a change.
        QTest::newRow("typed number too long, change")
            << true << 1 << "現金" << QString(21, QChar(u'9')) << "領収書№は20バイト";
    }
    void refusedSavesStoreNothing()
    {
        QFETCH(bool, existing);
        QFETCH(int, customer);
        QFETCH(QString, method);
        QFETCH(QString, number);
        QFETCH(QString, message);
        // Becomes customer 1, the only one that exists; key 5 in the "customer gone" row has no
        // row.
        addCustomer(QStringLiteral("山田商事"));
        PaymentRecord p = payment(1, QDate(2006, 4, 9));
        // Rows for a change first store the payment successfully, so that the refused save below
        // is an update.
        if (existing)
            p.key = PaymentStore::save(db(), p, SaibanSettei{}, 4, Clock::now());
        p.TorihikisakiKey = customer;
        p.NyukinHouhou = method;
        p.RyosyuNo = number;
        // The amount 777 marks the refused attempt. The last check proves that it reached no row,
        // neither a new one nor the updated one.
        p.Nyukingaku = 777;
        const QString error =
            failureOf([&] { PaymentStore::save(db(), p, SaibanSettei{}, 4, Clock::now()); });
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY(!db().InTransaction());
        QCOMPARE(count(QStringLiteral("select count(*) from Nyukin")), existing ? 1 : 0);
        QCOMPARE(count(QStringLiteral("select count(*) from Nyukin where Nyukingaku = 777")), 0);
    }

    void amountFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("message"); // its beginning; empty when the text is an amount
        // Rows with an empty message expect the amount back; the others expect a refusal whose
        // text begins with the message.
        QTest::newRow("amount") << "123000" << 123000 << "";
        // The largest value an int holds is still accepted.
        QTest::newRow("largest") << "2147483647" << 2147483647 << "";
        QTest::newRow("blanks around") << " 5 " << 5 << "";
        // One above the int limit is refused, and the message states the limit formatted with
        // thousands separators.
        QTest::newRow("one yen too many") << "2147483648" << 0 << "入金額が大きすぎます。2,147,483,647円まで";
        QTest::newRow("far too many digits") << QString(30, QChar(u'9')) << 0 << "入金額が大きすぎます";
        QTest::newRow("empty") << "" << 0 << "入金額に整数を入力してください";
        QTest::newRow("not a number") << "12a" << 0 << "入金額に整数を入力してください";
    }
    // got stays 0 whenever the text is refused, which is why the failing rows expect 0.
    void amountFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, amount);
        QFETCH(QString, message);
        int got = 0;
        const QString error = failureOf([&] { got = PaymentStore::amountFromText(text); });
        QVERIFY2(message.isEmpty() ? error.isEmpty() : error.startsWith(message), qPrintable(error));
        QCOMPARE(got, amount);
    }

    // "現金", the bank names that are not empty, "小切手", "手形"; without an own-company row, the three.
    void paymentMethods()
    {
        // With no own-company row, only the three fixed methods come back.
        QCOMPARE(PaymentStore::paymentMethods(db()),
                 QStringList({QStringLiteral("現金"), QStringLiteral("小切手"), QStringLiteral("手形")}));
        // The first bank name is empty and is skipped. The branch name 本店 does not appear in the
        // result, so only bank names are listed, between cash and the cheque and bill entries.
        t->exec(QStringLiteral("insert into JisyaJyoho (key, KinyuKikan1, Tenpo1, KinyuKikan2, Kinyukikan3) "
                               "values (0, '', '本店', 'みずほ銀行', 'ゆうちょ銀行')"));
        QCOMPARE(
            PaymentStore::paymentMethods(db()),
            QStringList({QStringLiteral("現金"), QStringLiteral("みずほ銀行"), QStringLiteral("ゆうちょ銀行"),
                         QStringLiteral("小切手"), QStringLiteral("手形")}));
        // Filling the first bank name adds a fourth method to the three fixed ones and the two
        // banks, six in all.
        t->exec(QStringLiteral("update JisyaJyoho set KinyuKikan1 = '三井住友銀行'"));
        QCOMPARE(PaymentStore::paymentMethods(db()).size(), 6);
    }

    void customerAsShown()
    {
        // The previous invoice amount 1234567 should be shown with thousands separators as
        // "1,234,567".
        const int key = addCustomer(QStringLiteral("山田商事"), 1234567);
        const auto c = PaymentStore::customer(db(), key);
        QVERIFY(c);
        QCOMPARE(c->TorihikisakiNM, QStringLiteral("山田商事"));
        QCOMPARE(c->ZenkaiSeikyuGaku, 1234567);
        QCOMPARE(c->shownAmount(), QStringLiteral("1,234,567"));
        // A default-constructed customer shows "0".
        QCOMPARE(PaymentCustomer{}.shownAmount(), QStringLiteral("0"));
        // One past the last key has no row, so no customer comes back.
        QVERIFY(!PaymentStore::customer(db(), key + 1));
    }

    // Two computers storing payments of one month at once: the second waits for the first and draws
    // the next key and receipt number.
    void twoComputersDrawDifferentNumbers()
    {
        const int customer = addCustomer(QStringLiteral("山田商事"));
        int theirs = 0;
        // The other computer works on the same test database over its own connection.
        OtherComputer other(*t);
        other.writeAndHold([&](TEngineDatabase &otherDb) {
            theirs =
                PaymentStore::save(otherDb, payment(customer, QDate(2006, 4, 1)), monthly(), 4, Clock::now());
        });
        // This save starts while the other computer's save is held; key 1 for theirs and key 2 for
        // mine show that the other save was ordered first.
        const int mine =
            PaymentStore::save(db(), payment(customer, QDate(2006, 4, 2)), monthly(), 4, Clock::now());
        // finish reports an error text, which is empty when the other computer's work went
        // through.
        QCOMPARE(other.finish(), QString());
        QCOMPARE(theirs, 1);
        QCOMPARE(mine, 2);
        QCOMPARE(PaymentStore::load(db(), theirs)->RyosyuNo, QStringLiteral("0604-1"));
        QCOMPARE(PaymentStore::load(db(), mine)->RyosyuNo, QStringLiteral("0604-2"));
    }

    // The row is refused after the number was taken: nothing stays, and the next save draws the
    // same key and number as if the failed one had never been.
    void failureInsideTheSaveLeavesNothing()
    {
        const int customer = addCustomer(QStringLiteral("山田商事"));
        // Straight through the connection: the trigger bodies hold semicolons.
        QSqlQuery sql(db().connection());
        // PostgreSQL needs a trigger function and a trigger that calls it; the other engine raises
        // inside the trigger body.
        if (t->isPostgres()) {
            QVERIFY(sql.exec(
                QStringLiteral("create or replace function refuse_payment() returns trigger language plpgsql "
                               "as $$ begin raise exception 'injected failure'; end $$")));
            QVERIFY(sql.exec(QStringLiteral("create trigger refuse after insert on Nyukin "
                                            "for each row execute function refuse_payment()")));
        } else {
            QVERIFY(sql.exec(QStringLiteral("create trigger refuse after insert on Nyukin "
                                            "begin select raise(abort, 'injected failure'); end")));
        }
        // The trigger fails after the insert, so save raises an EngineError rather than the
        // AppError of the refusals.
        QVERIFY_THROWS_EXCEPTION(EngineError, PaymentStore::save(db(), payment(customer, QDate(2006, 4, 9)),
                                                                 monthly(), 4, Clock::now()));
        QVERIFY(!db().InTransaction());
        QCOMPARE(count(QStringLiteral("select count(*) from Nyukin")), 0);
        // PostgreSQL names the table when dropping a trigger; the other engine does not.
        t->exec(QStringLiteral("drop trigger refuse%1").arg(t->isPostgres() ? " on Nyukin" : ""));
        // The retry gets key 1 and "0604-1", so the numbering taken inside the failed save was
        // rolled back with the row.
        QCOMPARE(PaymentStore::save(db(), payment(customer, QDate(2006, 4, 9)), monthly(), 4, Clock::now()),
                 1);
        QCOMPARE(PaymentStore::load(db(), 1)->RyosyuNo, QStringLiteral("0604-1"));
    }

    // A change of the amount, customer or date of a billed payment is one its invoice does not follow.
    void billedChangeIsAskedFor()
    {
        // Only the two records are compared, so customer 1 need not exist and no database is used.
        PaymentRecord opened = payment(1, QDate(2006, 4, 9));
        opened.SeikyuKey = 7;
        PaymentRecord edited = opened;
        edited.Tadasigaki = QStringLiteral("内金");
        // A change of the note alone is not one the invoice would miss.
        QVERIFY(!PaymentStore::changesBilled(opened, edited));
        for (const auto &change : std::initializer_list<std::function<void(PaymentRecord &)>>{
                 [](PaymentRecord &p) { p.Nyukingaku += 1; }, [](PaymentRecord &p) { p.TorihikisakiKey = 2; },
                 [](PaymentRecord &p) { p.NyukinYMD = p.NyukinYMD.addDays(1); }}) {
            edited = opened;
            change(edited);
            QVERIFY(PaymentStore::changesBilled(opened, edited));
            // The same change on an unbilled payment (invoice key 0) is never flagged; the invoice
            // key is then restored for the next change.
            opened.SeikyuKey = 0;
            QVERIFY(!PaymentStore::changesBilled(opened, edited));
            opened.SeikyuKey = 7;
        }
    }

    // An invoice run (or an invoice deletion) at another computer changes the payment's invoice after
    // the window read it, while this save waits: the save stores nothing and says so.
    void invoiceChangedMeanwhileRefused_data() { invoiceChangedMeanwhileRows(); }
    void invoiceChangedMeanwhileRefused()
    {
        QFETCH(int, openedKey);
        QFETCH(int, otherKey);
        QFETCH(QString, message);
        const int yamada = addCustomer(QStringLiteral("山田商事"));
        const int key =
            PaymentStore::save(db(), payment(yamada, QDate(2006, 4, 9)), monthly(), 4, Clock::now());
        // Sets the invoice the window sees when it opens the payment, before p is read back.
        t->exec(QStringLiteral("update Nyukin set SeikyuKey = %1 where key = %2").arg(openedKey).arg(key));
        PaymentRecord p = *PaymentStore::load(db(), key);
        p.Nyukingaku = 777;
        OtherComputer other(*t);
        // The other computer takes the customers' lock and rewrites the payment's invoice, then
        // holds its work until finish.
        other.writeAndHold([&](TEngineDatabase &otherDb) {
            // An invoice run marks payments under the customers' lock, as a payment save takes it.
            otherDb.LockForNumbering(QStringLiteral("Torihikisaki"));
            TEngineQuery q(&otherDb);
            q.addSql(
                QStringLiteral("update Nyukin set SeikyuKey = %1 where key = %2").arg(otherKey).arg(key));
            q.ExecSQL();
        });
        // This save waits for the lock. Afterwards it finds an invoice different from the one in p
        // and refuses.
        const QString error = failureOf([&] { PaymentStore::save(db(), p, monthly(), 4, Clock::now()); });
        QCOMPARE(other.finish(), QString());
        QVERIFY2(error.contains(message) && error.contains(QStringLiteral("保存していません")),
                 qPrintable(error));
        QVERIFY(!db().InTransaction());
        // The other computer's invoice stays, and the amount is still the original 10000 rather
        // than 777.
        QCOMPARE(PaymentStore::load(db(), key)->SeikyuKey, otherKey);
        QCOMPARE(PaymentStore::load(db(), key)->Nyukingaku, 10000);
    }

    // Another computer deletes the payment, or its customer, while this one saves a change: the save
    // waits for the delete, then says what is gone and stores nothing.
    void deletedAtAnotherComputer_data()
    {
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<QString>("message"); // its beginning
        // Key 1 is the payment saved in the test; key 2 is the second customer, the one the change
        // moves the payment to.
        QTest::newRow("payment") << "delete from Nyukin where key = 1"
                                 << "入金（Key 1）が見つかりません";
        QTest::newRow("customer") << "delete from Torihikisaki where key = 2"
                                  << "取引先（Key 2）が見つかりません";
    }
    void deletedAtAnotherComputer()
    {
        QFETCH(QString, deletion);
        QFETCH(QString, message);
        const int yamada = addCustomer(QStringLiteral("山田商事"));
        const int suzuki = addCustomer(QStringLiteral("鈴木工業"));
        PaymentRecord p = payment(yamada, QDate(2006, 4, 9));
        // Setting the key makes the next save of p a change of this payment.
        p.key = PaymentStore::save(db(), p, monthly(), 4, Clock::now());
        // Moving the payment to the second customer lets the customer row delete exactly the
        // customer the save must find.
        p.TorihikisakiKey = suzuki;
        p.Nyukingaku = 777;
        OtherComputer other(*t);
        other.writeAndHold([&](TEngineDatabase &otherDb) {
            // The customer master deletes under the customers' lock, as a payment save takes it.
            otherDb.LockForNumbering(QStringLiteral("Torihikisaki"));
            TEngineQuery q(&otherDb);
            q.addSql(deletion);
            q.ExecSQL();
        });
        const QString error = failureOf([&] { PaymentStore::save(db(), p, monthly(), 4, Clock::now()); });
        QCOMPARE(other.finish(), QString());
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY(!db().InTransaction());
        // The refused change wrote no row with amount 777.
        QCOMPARE(count(QStringLiteral("select count(*) from Nyukin where Nyukingaku = 777")), 0);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPaymentStore)
#include "tst_paymentstore.moc"
