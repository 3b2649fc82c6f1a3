// The invoice run: amounts, lines and marks, the closing days and dates, a failure in the middle of a
// run, two computers running at once; and deleting an invoice. On both engines.
#include "billing/ClosingDays.h"
#include "billing/InvoiceBatch.h"
#include "billing/InvoiceDeletion.h"
#include "billing/InvoiceRun.h"
#include "billing/Receivables.h"
#include "BillingFixture.h"
#include "common/Clock.h"
#include "data/Engine.h"
#include "data/LockOrder.h"
#include "OtherComputer.h"

#include <QTest>
#include <QThread>

namespace {

// The closing date most tests bill up to; it lies five days before the clock that init fixes, so
// the run's issue date of 2024-03-25 comes after it.
const QDate kClosing{2024, 3, 20};

// Bills the given customers up to the closing date with a fresh InvoiceRun and returns the keys of
// the invoices it made. A customer with nothing to bill yields no key, so the list can be shorter
// than the input.
QList<int> runFor(TEngineDatabase &db, const QList<int> &customers, const QDate &closing = kClosing)
{
    InvoiceRun run(db);
    return run.run(customers, closing, Clock::now());
}

} // namespace

// Qt Test runs each private slot as a test function, with init before and cleanup after each one.
// A slot that has a _data twin runs once per row added there.
class tst_InvoiceRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test sees the same "now", 2024-03-25 10:30, so the issue year and month the run writes
    // are fixed (HakkoY 2024, HakkoM 3). Cleanup undoes this so the fixed time does not outlive
    // the test.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 3, 25), QTime(10, 30))); }
    void cleanup() { Clock::reset(); }

    void workedExample();
    void taxOncePerRateOnTheInvoiceLines_data();
    void taxOncePerRateOnTheInvoiceLines();
    void receivablesCountTheTaxTheRunBills_data();
    void receivablesCountTheTaxTheRunBills();
    void onlyPaymentsOrOnlyDeliveries();
    void linesInDateKeyLineOrder();
    void defaultClosingDate_data();
    void defaultClosingDate();
    void closingDaySelection();
    void offeredDays();
    void amountBeyond32BitsRefused();
    void closingDateBeforeLatestInvoiceRefused();
    void failureRollsBackThatCustomerOnly();
    void twoComputersAtOnce();
    void waitsForADeletionAtAnotherComputer();
    void batchSelection();
    void deletionLatestFirst();
};

void tst_InvoiceRun::workedExample()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    // Closing day 20 and a previous amount of 50000 carried in. The payment and both notes up to
    // the 20th go on the invoice; the note and payment dated the 21st stay out.
    const int c = f.addCustomer(QStringLiteral("例題商店"), 20, 50000);
    const int pay = f.addPayment(c, 30000, QDate(2024, 3, 1));
    const int n1 = f.addNote(c, 12000, QDate(2024, 3, 5), 2);
    const int n2 = f.addNote(c, 8000, kClosing);
    const int later = f.addNote(c, 5000, kClosing.addDays(1));
    const int laterPay = f.addPayment(c, 1000, kClosing.addDays(1));

    const QList<int> made = runFor(t.db(), {c});
    QCOMPARE(made.size(), 1);
    const int inv = made.first();
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("ZenkaiSeikyu")), 50000);
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("Nyukingaku")), 30000);
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("Tyoseigaku")), 0);
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("Hanbaigaku")), 20000);
    // 50000 previous − 30000 paid + 20000 sold (12000 + 8000) = 40000, with Tyoseigaku left at 0.
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("Seikyugaku")), 40000);
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("HakkoM")), 3);
    QCOMPARE(t.scalar(QStringLiteral("select HakkoY from Seikyu")).toString(), QStringLiteral("2024"));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from Seikyu where JisyaTanto = ''")).toInt(), 1);
    // Three lines: two from the first note, created with two lines, and one from the second.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai where Key = %1").arg(inv)).toInt(), 3);
    // The carried amount becomes the new invoice amount, which is what the next run starts from.
    QCOMPARE(f.zenkai(c), 40000);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nyukin"), pay), inv);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), n1), inv);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), n2), inv);
    // Dated after the closing date: left for a later invoice.
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), later), 0);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nyukin"), laterPay), 0);

    // Everything up to the date is marked: a second run makes nothing.
    QVERIFY(runFor(t.db(), {c}).isEmpty());
    // Nothing unmarked remains up to the 20th, so the second run adds no invoice row.
    QCOMPARE(f.invoiceCount(), 1);

    // The next closing date continues from the carried-over amount.
    const QList<int> next = runFor(t.db(), {c}, kClosing.addMonths(1));
    QCOMPARE(next.size(), 1);
    QCOMPARE(f.invoiceValue(next.first(), QStringLiteral("ZenkaiSeikyu")), 40000);
    // April's run picks up the 5000 note and the 1000 payment dated 21 March: 40000 − 1000 + 5000
    // = 44000.
    QCOMPARE(f.invoiceValue(next.first(), QStringLiteral("Seikyugaku")), 44000);
    // An empty string means the fixture found no violation, given each customer's opening amount.
    QCOMPARE(f.invariantViolations({{c, 50000}}), QString());
}

void tst_InvoiceRun::taxOncePerRateOnTheInvoiceLines_data()
{
    QTest::addColumn<int>("tekikaku"); // -1: a row that never had the option (NULL)
    QTest::addColumn<int>("zeiKomi");
    QTest::addColumn<int>("hasuu");
    QTest::addColumn<QVariant>("zei10");
    QTest::addColumn<QVariant>("zei8");
    QTest::addColumn<int>("seikyu");
    // 1,005 at 10% and 2,468 at 8% over two notes: per note the tax would be 67 + 33 and 98 + 98.
    QTest::addRow("without tax, 切り捨て") << 1 << 0 << 0 << QVariant(100) << QVariant(197) << 3473 + 297;
    // Lines with no rate count as 10%: 335 × 3 = 1005 at 10% and 1234 × 2 = 2468 at 8%. The tax is
    // 100.5 and 197.44. Truncation gives 100 + 197 = 297, rounding gives 101 + 197 = 298 and
    // rounding up gives 101 + 198 = 299, each added to the 3473 sold.
    QTest::addRow("without tax, 四捨五入") << 1 << 0 << 1 << QVariant(101) << QVariant(197) << 3473 + 298;
    QTest::addRow("without tax, 切り上げ") << 1 << 0 << 2 << QVariant(101) << QVariant(198) << 3473 + 299;
    // Prices already include tax, so the tax is taken out of the sums and not added: 1005 × 10/110
    // = 91.36 → 91 and 2468 × 8/108 = 182.8 → 182 under truncation, and the invoice equals the
    // sales.
    QTest::addRow("prices with tax") << 1 << 1 << 0 << QVariant(91) << QVariant(182) << 3473;
    // With the option off, Zei10 and Zei8 stay NULL and nothing is added to the sales.
    QTest::addRow("option off") << 0 << 0 << 0 << QVariant() << QVariant() << 3473;
    QTest::addRow("never had the option") << -1 << 0 << 0 << QVariant() << QVariant() << 3473;
}

// The run computes the tax on the invoice's own lines, once per rate, adds it to the invoice amount
// when prices are without tax, and the next invoice takes that amount as its previous one.
void tst_InvoiceRun::taxOncePerRateOnTheInvoiceLines()
{
    QFETCH(int, tekikaku);
    QFETCH(int, zeiKomi);
    QFETCH(int, hasuu);
    QFETCH(QVariant, zei10);
    QFETCH(QVariant, zei8);
    QFETCH(int, seikyu);
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    f.setCompanyDay(20);
    // For row -1 the update is skipped, so the company row keeps options that were never set.
    if (tekikaku >= 0)
        t.exec(QStringLiteral("update JisyaJyoho set TekikakuKBN = %1, ZeiKomiKBN = %2, ZeiHasuuKBN = %3")
                   .arg(tekikaku)
                   .arg(zeiKomi)
                   .arg(hasuu));
    const int c = f.addCustomer(QStringLiteral("軽減税率商店"), 20, 0);
    const auto line = [](int amount) {
        return FixtureLine{QStringLiteral("品"), 1, QStringLiteral("個"), amount, amount, {}, {}};
    };
    // n1 holds 335, 335 and 1234 (total 1904) and n2 holds 1234 and 335 (total 1569), together
    // 3473.
    const int n1 = f.docs().addDeliveryNote(c, {line(335), line(335), line(1234)}, 1904, QDate(2024, 3, 5));
    const int n2 = f.docs().addDeliveryNote(c, {line(1234), line(335)}, 1569, QDate(2024, 3, 6));
    // The rates are set after the notes exist. Both 1234 lines become 8% and n2's 335 becomes 10%,
    // while n1's two 335 lines keep no rate.
    t.exec(QStringLiteral(
               "update NohinMesai set ZeiRitu = 8 where (Key = %1 and Gyo = 3) or (Key = %2 and Gyo = 1)")
               .arg(n1)
               .arg(n2));
    t.exec(QStringLiteral("update NohinMesai set ZeiRitu = 10 where Key = %1 and Gyo = 2")
               .arg(n2)); // n1's stay NULL

    // value(0) yields 0 when the run made nothing, and the next check rejects that.
    const int inv = runFor(t.db(), {c}).value(0);
    QVERIFY(inv > 0);
    const auto column = [&](const char *name) {
        return t.scalar(
            QStringLiteral("select %1 from Seikyu where key = %2").arg(QLatin1String(name)).arg(inv));
    };
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("Hanbaigaku")), 3473);
    QCOMPARE(f.invoiceValue(inv, QStringLiteral("Seikyugaku")), seikyu);
    // Zei10 must be NULL exactly when the row expects no tax. toInt gives 0 for NULL on both
    // sides, so the next two comparisons also hold in the option-off rows.
    QCOMPARE(column("Zei10").isNull(), zei10.isNull());
    QCOMPARE(column("Zei10").toInt(), zei10.toInt());
    QCOMPARE(column("Zei8").toInt(), zei8.toInt());
    if (!zei10.isNull()) {
        QCOMPARE(column("Taisyo10").toInt(), 1005);
        QCOMPARE(column("Taisyo8").toInt(), 2468);
        QCOMPARE(column("Hikazei").toInt(), 0);
        // With the option on, every invoice line carries a rate and the two lines that had none
        // are written as 10: three lines at 10 and two at 8.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai where ZeiRitu = 8")).toInt(), 2);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai where ZeiRitu = 10")).toInt(), 3);
    } else {
        // With the option off no invoice line keeps a rate, not even the three that had one on
        // their notes.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai where ZeiRitu is null")).toInt(),
                 5);
    }
    // The amount including tax is what is carried forward.
    QCOMPARE(f.zenkai(c), seikyu);

    // Next month: the previous amount is the one with the tax, and a payment settles it.
    f.addPayment(c, seikyu, QDate(2024, 4, 10));
    // A payment equal to the previous amount and no new notes give an invoice of 0, and the
    // carried amount returns to 0.
    const int next = runFor(t.db(), {c}, kClosing.addMonths(1)).value(0);
    QCOMPARE(f.invoiceValue(next, QStringLiteral("ZenkaiSeikyu")), seikyu);
    QCOMPARE(f.invoiceValue(next, QStringLiteral("Seikyugaku")), 0);
    QCOMPARE(f.zenkai(c), 0);
}

void tst_InvoiceRun::receivablesCountTheTaxTheRunBills_data()
{
    QTest::addColumn<QString>("taxOption"); // TekikakuKBN, ZeiKomiKBN, ZeiHasuuKBN
    // Notes separated by "|", lines "rate:amount" (rate "-": none stored).
    QTest::addColumn<QString>("notes");
    QTest::addColumn<qint64>("taxAdded"); // the first customer's, by hand
    // The 79 is 999 × 8% = 79.92, truncated.
    QTest::addRow("untaxed and an unknown rate, 切り捨て")
        << QStringLiteral("1, 0, 0") << QStringLiteral("0:500 5:1000 | 8:999") << qint64(100 + 79);
    // The 5 without a rate and the 5 at 10 form one 10% base of 10, giving 1. 2469 × 8% = 197.52
    // rounds to 198.
    QTest::addRow("no rate and 10 are one sum, 四捨五入")
        << QStringLiteral("1, 0, 1") << QStringLiteral("-:5 | 10:5 8:2469") << qint64(1 + 198);
    // 1000 − 10 = 990 at 10% gives 99. The return of −310 at 8% is −24.8, and truncation takes it
    // toward zero, to −24.
    QTest::addRow("returns round their size, 切り捨て")
        << QStringLiteral("1, 0, 0") << QStringLiteral("10:1000 10:-10 | 8:-310") << qint64(99 - 24);
    // Rounding up moves away from zero for a return: −24.8 becomes −25, so the total is 99 − 25.
    QTest::addRow("returns round their size, 切り上げ")
        << QStringLiteral("1, 0, 2") << QStringLiteral("10:1000 10:-10 | 8:-310") << qint64(99 - 25);
    QTest::addRow("prices with tax: nothing added")
        << QStringLiteral("1, 1, 0") << QStringLiteral("10:1005 | 8:2468") << qint64(0);
}

// The tax the receivables count on a customer's unbilled notes is the tax the run adds to the invoice
// made of them: per customer, on the day of the run and, once the run has billed them, on a day
// before its closing date; deleting the invoice makes the same notes unbilled again.
void tst_InvoiceRun::receivablesCountTheTaxTheRunBills()
{
    QFETCH(QString, taxOption);
    QFETCH(QString, notes);
    QFETCH(qint64, taxAdded);
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    f.setCompanyDay(20);
    // The option text splits into the three column values in order. For example "1, 0, 2" sets
    // TekikakuKBN 1, ZeiKomiKBN 0 and ZeiHasuuKBN 2.
    const QStringList v = taxOption.split(QStringLiteral(", "));
    t.exec(QStringLiteral("update JisyaJyoho set TekikakuKBN = %1, ZeiKomiKBN = %2, ZeiHasuuKBN = %3")
               .arg(v[0], v[1], v[2]));
    // Each note gets the next day of March, starting on the 1st, and its total is the sum of its
    // lines. For "10:1000 10:-10 | 8:-310", a note of 990 falls on 1 March and a note of −310 on 2
    // March.
    const auto addNotes = [&](int customer, const QString &spec) {
        int day = 1;
        for (const QString &note : spec.split(QStringLiteral(" | "))) {
            QList<FixtureLine> lines;
            QStringList rates;
            int total = 0;
            for (const QString &line : note.split(QLatin1Char(' '))) {
                const int amount = line.section(QLatin1Char(':'), 1).toInt();
                lines.append({QStringLiteral("品"), 1, QStringLiteral("個"), amount, amount, {}, {}});
                rates.append(line.section(QLatin1Char(':'), 0, 0));
                total += amount;
            }
            const int key = f.docs().addDeliveryNote(customer, lines, total, QDate(2024, 3, day++));
            // Gyo counts from 1 in the order the lines were given, so rates[gyo - 1] belongs to
            // line gyo. A "-" leaves that line's rate unset.
            for (int gyo = 1; gyo <= rates.size(); ++gyo)
                if (rates[gyo - 1] != QStringLiteral("-"))
                    t.exec(QStringLiteral("update NohinMesai set ZeiRitu = %1 where Key = %2 and Gyo = %3")
                               .arg(rates[gyo - 1])
                               .arg(key)
                               .arg(gyo));
        }
    };
    const int first = f.addCustomer(QStringLiteral("軽減税率商店"), 20, 0);
    const int second = f.addCustomer(QStringLiteral("標準税率商店"), 20, 0);
    addNotes(first, notes);
    // A second customer makes the run bill two at once. Its 999 at 10% and −1 at 8% are only
    // compared with what the receivables report, not with a figure worked by hand.
    addNotes(second, QStringLiteral("10:999 8:-1"));

    // What the receivables count beyond the notes' amounts, per customer.
    const auto receivablesTax = [&](const QDate &day) {
        // unbilledSales minus the plain sum of the customer's notes leaves only the tax the
        // receivables add on top.
        QHash<int, qint64> tax;
        for (const Receivables::CustomerBalance &b : Receivables::balances(t.db(), day))
            tax.insert(b.key, b.unbilledSales - t.scalar(QStringLiteral("select sum(Kingaku) from Nohin "
                                                                        "where TorihikisakiKey = %1")
                                                             .arg(b.key))
                                                    .toLongLong());
        return tax;
    };
    // As of the closing date, before any run.
    const QHash<int, qint64> before = receivablesTax(kClosing);
    QCOMPARE(before.value(first), taxAdded);

    const QList<int> made = runFor(t.db(), {first, second});
    QCOMPARE(made.size(), 2);
    // Previous amounts are 0 and there are no payments, so the run's tax is the invoice amount
    // minus the sales; made[0] is read as the first customer's invoice.
    for (int i = 0; i < 2; ++i) {
        const qint64 runTax = f.invoiceValue(made[i], QStringLiteral("Seikyugaku")) -
                              f.invoiceValue(made[i], QStringLiteral("Hanbaigaku"));
        QCOMPARE(runTax, before.value(i == 0 ? first : second));
    }
    // After billing, on the day before the closing date, the same notes still count as unbilled
    // with the same tax.
    QCOMPARE(receivablesTax(kClosing.addDays(-1)), before);

    // Deleting both invoices makes the notes unbilled again, so on the closing date the
    // receivables report the same tax once more.
    for (const int invoice : made)
        QVERIFY(InvoiceDeletion::remove(t.db(), invoice).deleted);
    QCOMPARE(receivablesTax(kClosing), before);
}

void tst_InvoiceRun::onlyPaymentsOrOnlyDeliveries()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    // Closing day 0 in all three; the previous amounts are 10000, 0 and 3000.
    const int paysOnly = f.addCustomer(QStringLiteral("入金のみ"), 0, 10000);
    const int notesOnly = f.addCustomer(QStringLiteral("納品のみ"), 0, 0);
    const int nothing = f.addCustomer(QStringLiteral("取引なし"), 0, 3000);
    f.addPayment(paysOnly, 12000, QDate(2024, 3, 2));
    f.addNote(notesOnly, 7000, QDate(2024, 3, 2), 3);

    const QList<int> made = runFor(t.db(), {paysOnly, notesOnly, nothing});
    // The customer with neither a note nor a payment gets no invoice, so two keys come back:
    // paysOnly's, then notesOnly's.
    QCOMPARE(made.size(), 2);
    QCOMPARE(f.invoiceValue(made[0], QStringLiteral("Hanbaigaku")), 0);
    QCOMPARE(f.invoiceValue(made[0], QStringLiteral("Seikyugaku")), -2000); // overpaid: a credit
    // An invoice of payments only has no lines.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai where Key = %1").arg(made[0])).toInt(),
             0);
    QCOMPARE(f.invoiceValue(made[1], QStringLiteral("Nyukingaku")), 0);
    QCOMPARE(f.invoiceValue(made[1], QStringLiteral("Seikyugaku")), 7000);
    // Without an invoice, the carried amount stays as it was.
    QCOMPARE(f.zenkai(nothing), 3000);
    QCOMPARE(f.invariantViolations({{paysOnly, 10000}, {notesOnly, 0}, {nothing, 3000}}), QString());
}

void tst_InvoiceRun::linesInDateKeyLineOrder()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    const int c = f.addCustomer(QStringLiteral("順序商店"));
    // The notes are made out of date order, so their keys rise as late, early, sameDay. The
    // invoice must sort by date, then note key, then line: early, late's two lines, sameDay.
    const int late = f.addNote(c, 300, QDate(2024, 3, 10), 2);
    const int early = f.addNote(c, 100, QDate(2024, 3, 1), 1);
    const int sameDay = f.addNote(c, 200, QDate(2024, 3, 10), 1);
    const int inv = runFor(t.db(), {c}).value(0);
    QVERIFY(inv > 0);

    TEngineQuery q(&t.db());
    q.addSql(
        QStringLiteral("select Gyo, NohinNo, NohinYMD, SyohinNM, Kingaku from SeikyuMesai where Key = :k "
                       "order by Gyo"));
    q.ParamByName(QStringLiteral("k")).setAsInteger(inv);
    q.Open();
    // The expected note number is "N-" followed by the key, zero-padded to four digits; for
    // example key 7 gives N-0007.
    const auto no = [](int key) { return QStringLiteral("N-%1").arg(key, 4, 10, QLatin1Char('0')); };
    const QList<std::pair<QString, QString>> expected{{no(early), QStringLiteral("商品1")},
                                                      {no(late), QStringLiteral("商品1")},
                                                      {no(late), QStringLiteral("商品2")},
                                                      {no(sameDay), QStringLiteral("商品1")}};
    int gyo = 0;
    // Gyo on the invoice is renumbered from 1 in sorted order, whatever the line numbers were on
    // the notes.
    for (q.First(); !q.Eof(); q.Next(), ++gyo) {
        QCOMPARE(q.FieldByName(QStringLiteral("Gyo")).AsInteger(), gyo + 1);
        QCOMPARE(q.FieldByName(QStringLiteral("NohinNo")).AsString(), expected[gyo].first);
        QCOMPARE(q.FieldByName(QStringLiteral("SyohinNM")).AsString(), expected[gyo].second);
    }
    QCOMPARE(gyo, 4);
    q.First();
    // The first line carries the date of the note it came from.
    QCOMPARE(q.FieldByName(QStringLiteral("NohinYMD")).AsDate(), QDate(2024, 3, 1));
}

void tst_InvoiceRun::defaultClosingDate_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");
    // Day 99 is the month end. On 15 March the last month end passed is 29 February 2024, a leap
    // year.
    QTest::addRow("month end") << 99 << QDate(2024, 3, 15) << QDate(2024, 2, 29);
    // A day beyond the month's length falls on its last day, so 31 in February is the 29th.
    QTest::addRow("31 in a short month") << 31 << QDate(2024, 3, 15) << QDate(2024, 2, 29);
    QTest::addRow("on the day") << 20 << QDate(2024, 3, 20) << QDate(2024, 3, 20);
    // Before the day in the current month, the previous month's date is used: 10 February with day
    // 30 gives 30 January.
    QTest::addRow("30 before the day") << 30 << QDate(2024, 2, 10) << QDate(2024, 1, 30);
    QTest::addRow("into last year") << 25 << QDate(2024, 1, 10) << QDate(2023, 12, 25);
    // The last day of the month is itself the closing date of the month end and of days beyond it.
    QTest::addRow("month end on the last day") << 99 << QDate(2024, 3, 31) << QDate(2024, 3, 31);
    // April has 30 days, so 31 falls on the 30th, which is today.
    QTest::addRow("31 on the 30th of April") << 31 << QDate(2024, 4, 30) << QDate(2024, 4, 30);
    QTest::addRow("30 on the 29th of February") << 30 << QDate(2024, 2, 29) << QDate(2024, 2, 29);
    QTest::addRow("30 on the 28th of February") << 30 << QDate(2023, 2, 28) << QDate(2023, 2, 28);
    // Days 0 and 50 give std::nullopt, compared here as an invalid QDate through value_or.
    QTest::addRow("no day: 0") << 0 << QDate(2024, 3, 15) << QDate();
    QTest::addRow("no day: 50") << 50 << QDate(2024, 3, 15) << QDate();
}

void tst_InvoiceRun::defaultClosingDate()
{
    QFETCH(int, day);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    QCOMPARE(ClosingDays::defaultClosingDate(day, today).value_or(QDate()), expected);
}

void tst_InvoiceRun::closingDaySelection()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    f.setCompanyDay(20);
    const int zero = f.addCustomer(QStringLiteral("会社の締日"), 0);
    const int twenty = f.addCustomer(QStringLiteral("二十日締め"), 20);
    const int ten = f.addCustomer(QStringLiteral("十日締め"), 10);
    const int monthEnd = f.addCustomer(QStringLiteral("月末締め"), 99);
    const ClosingDays::CompanyDays company = ClosingDays::readCompany(t.db());
    QCOMPARE(company.companyDay, 20);
    // Day-0 customers follow the company day, so asking for 20 when the company day is 20 returns
    // the 0 and 20 customers, in creation order.
    QCOMPARE(ClosingDays::customersForDay(t.db(), 20, 20), (QList<int>{zero, twenty}));
    QCOMPARE(ClosingDays::customersForDay(t.db(), 10, 20), QList<int>{ten});
    QCOMPARE(ClosingDays::customersForDay(t.db(), 99, 20), QList<int>{monthEnd});
    // With the company day at 99, the day-0 customer joins the month-end ones instead.
    QCOMPARE(ClosingDays::customersForDay(t.db(), 99, 99), (QList<int>{zero, monthEnd}));
}

void tst_InvoiceRun::offeredDays()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    QCOMPARE(ClosingDays::readCompany(t.db()).companyDay, 99); // no own-company row
    // Day 20 appears twice so that a repeated customer day can be seen in the list.
    for (int day : {15, 0, 20, 5, 20, 99})
        f.addCustomer(QStringLiteral("取引先%1").arg(day), day);
    // In both lists the company day leads and the customers' days follow in ascending order
    // without 0, so 20 appears twice in the first list. 99 comes last only when it is not the
    // company day.
    QCOMPARE(ClosingDays::offered(t.db(), 20), (QList<int>{20, 5, 15, 20, 99}));
    QCOMPARE(ClosingDays::offered(t.db(), 99), (QList<int>{99, 5, 15, 20}));
    QCOMPARE(ClosingDays::caption(99), QStringLiteral("月末"));
    QCOMPARE(ClosingDays::fromCaption(QStringLiteral("月末")), std::optional<int>(99));
}

void tst_InvoiceRun::amountBeyond32BitsRefused()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    // 2147483000 + 1000 = 2147484000, which is above the 32-bit maximum of 2147483647, so the run
    // throws.
    const int c = f.addCustomer(QStringLiteral("大口商事"), 0, 2147483000);
    const int note = f.addNote(c, 1000, QDate(2024, 3, 1));
    try {
        runFor(t.db(), {c});
        QFAIL("the run went through");
    } catch (const InvoiceRunError &e) {
        // The error must name the customer and carry its key.
        QVERIFY2(e.message().contains(QStringLiteral("大口商事")), qPrintable(e.message()));
        QCOMPARE(e.customerKey(), c);
    }
    // Nothing was written: no invoice, the note still unmarked and the carried amount unchanged.
    QCOMPARE(f.invoiceCount(), 0);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), note), 0);
    QCOMPARE(f.zenkai(c), 2147483000);
}

// A closing date before the customer's latest invoice would carry the newer balance into an older
// invoice: that customer is skipped with the latest date named, the others are billed; the same
// date stays allowed.
void tst_InvoiceRun::closingDateBeforeLatestInvoiceRefused()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    const int billed = f.addCustomer(QStringLiteral("請求済商店"), 0, 1000);
    const int fresh = f.addCustomer(QStringLiteral("新規商店"), 0, 0);
    f.addNote(billed, 500, QDate(2024, 3, 5));
    // This invoice, dated 20 March, becomes billed's latest; 1000 + 500 leaves 1500 carried.
    QCOMPARE(runFor(t.db(), {billed}).size(), 1);
    const int early = f.addNote(billed, 300, QDate(2024, 2, 10));
    f.addNote(fresh, 200, QDate(2024, 2, 10));

    InvoiceRun run(t.db());
    // 20 February is before that latest invoice. The run skips billed without throwing, records it
    // in refused(), and still bills fresh.
    const QList<int> made = run.run({billed, fresh}, QDate(2024, 2, 20), Clock::now());
    QCOMPARE(made.size(), 1);
    QCOMPARE(f.invoiceValue(made.first(), QStringLiteral("TorihikisakiKey")), fresh);
    QCOMPARE(run.refused().size(), 1);
    QCOMPARE(run.refused().first().customerKey, billed);
    // refusalReport turns the refusals into text that names the customer and the latest invoice's
    // date in yyyy/MM/dd form.
    const QString said = refusalReport(run.refused());
    QVERIFY2(said.contains(QStringLiteral("請求済商店")) && said.contains(QStringLiteral("2024/03/20")),
             qPrintable(said));
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), early), 0);
    // The early note stays unmarked and the carried amount stays at 1500.
    QCOMPARE(f.zenkai(billed), 1500);

    // The same closing date as the latest invoice: billed.
    QCOMPARE(run.run({billed}, kClosing, Clock::now()).size(), 1);
    // The same InvoiceRun object is reused; refused() reflects only this last run, so it is empty,
    // and the note of 10 February is now billed.
    QVERIFY(run.refused().isEmpty());
    QVERIFY(f.seikyuKeyOf(QStringLiteral("Nohin"), early) != 0);
    QCOMPARE(f.invariantViolations({{billed, 1000}, {fresh, 0}}), QString());
}

void tst_InvoiceRun::failureRollsBackThatCustomerOnly()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    QList<int> customers;
    QHash<int, int> opening;
    // Customer i opens with i × 1000 and has a two-line note of i × 100 and a payment of i × 10.
    for (int i = 1; i <= 5; ++i) {
        const int c = f.addCustomer(QStringLiteral("取引先%1").arg(i), 0, i * 1000);
        f.addNote(c, i * 100, QDate(2024, 3, 1), 2);
        f.addPayment(c, i * 10, QDate(2024, 3, 2));
        customers << c;
        opening[c] = i * 1000;
    }
    // The third customer (index 2) is made to fail while its amount is carried over.
    f.failCarryOverOf(customers[2]);
    int reported = 0;
    InvoiceRun run(t.db());
    // The callback keeps the count done, which stays at 2: the customers finished before the
    // failure.
    run.setProgress([&](int done, int) { reported = done; });
    // The failure reaches the caller as an InvoiceRunError with the failing customer's key and the
    // injected message.
    try {
        run.run(customers, kClosing, Clock::now());
        QFAIL("the run went through");
    } catch (const InvoiceRunError &e) {
        QCOMPARE(e.customerKey(), customers[2]);
        QVERIFY2(e.message().contains(QStringLiteral("injected failure")), qPrintable(e.message()));
    }
    QCOMPARE(reported, 2);
    // The first two customers' work stays: two invoices, four lines, and two notes and two
    // payments marked. The third's work is gone, and the fourth and fifth are never reached.
    QCOMPARE(f.invoiceCount(), 2);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from Seikyu where TorihikisakiKey in (%1, %2)")
                          .arg(customers[0])
                          .arg(customers[1]))
                 .toInt(),
             2);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai")).toInt(), 4);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from Nohin where SeikyuKey <> 0")).toInt(), 2);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from Nyukin where SeikyuKey <> 0")).toInt(), 2);
    QCOMPARE(f.invariantViolations(opening), QString());

    // The connection is usable afterwards, and the run continues where it stopped.
    f.stopFailing();
    // The first two have nothing left to bill, so only the remaining three get an invoice.
    QCOMPARE(runFor(t.db(), customers).size(), 3);
    QCOMPARE(f.invariantViolations(opening), QString());
}

void tst_InvoiceRun::twoComputersAtOnce()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    QList<int> customers;
    QHash<int, int> opening;
    // Twelve customers, each with three two-line notes and one payment, so each invoice has six
    // lines.
    for (int i = 1; i <= 12; ++i) {
        const int c = f.addCustomer(QStringLiteral("取引先%1").arg(i), 0, 500);
        for (int n = 0; n < 3; ++n)
            f.addNote(c, 100 * (n + 1), QDate(2024, 3, 1 + n), 2);
        f.addPayment(c, 50, QDate(2024, 3, 4));
        customers << c;
        opening[c] = 500;
    }
    QString otherError;
    QList<int> otherMade;
    // The other computer is a second session and connection on its own thread, billing the same
    // customers at the same time as the main connection.
    std::unique_ptr<QThread> other(QThread::create([&] {
        try {
            TEngineSession session;
            TEngineDatabase db(&session, QStringLiteral("OtherComputer"));
            t.configure(session, db);
            // The connection takes table locks in the order LockOrder::tables() gives.
            db.setLockOrder(LockOrder::tables());
            db.Open();
            otherMade = runFor(db, customers);
        } catch (const AppError &e) {
            otherError = e.message();
        }
    }));
    other->start();
    const QList<int> made = runFor(t.db(), customers);
    other->wait();
    QCOMPARE(otherError, QString());
    // Together the two runs bill every customer exactly once: 12 keys in all, 12 invoices, 72
    // lines and 12 distinct Seq values.
    QCOMPARE(made.size() + otherMade.size(), customers.size());
    QCOMPARE(f.invoiceCount(), customers.size());
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai")).toInt(), customers.size() * 6);
    QCOMPARE(t.scalar(QStringLiteral("select count(distinct Seq) from Seikyu")).toInt(), customers.size());
    QCOMPARE(f.invariantViolations(opening), QString());
}

// Another computer deletes a delivery note (under the notes' lock, as a deletion does) while the run
// starts: the run waits for it and bills what is left, the invoice matching its marked notes.
void tst_InvoiceRun::waitsForADeletionAtAnotherComputer()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    const int c = f.addCustomer(QStringLiteral("削除待ち商店"), 0, 0);
    f.addNote(c, 100, QDate(2024, 3, 1), 2);
    const int gone = f.addNote(c, 200, QDate(2024, 3, 2), 2);
    // OtherComputer runs a write on a second connection and holds it until finish() reports how it
    // went.
    OtherComputer other(t);
    // The deletion first takes the lock for Nohin numbering and then deletes the note's lines and
    // row.
    other.writeAndHold([gone](TEngineDatabase &db) {
        db.LockForNumbering(QStringLiteral("Nohin"));
        TEngineQuery q(&db);
        q.addSql(QStringLiteral("delete from NohinMesai where Key = %1; delete from Nohin where key = %1")
                     .arg(gone));
        q.ExecSQL();
    });
    // The run waits for that deletion and then bills only what is left.
    const QList<int> made = runFor(t.db(), {c});
    QCOMPARE(other.finish(), QString());
    QCOMPARE(made.size(), 1);
    // Only the 100 note is billed, with its two lines.
    QCOMPARE(f.invoiceValue(made.first(), QStringLiteral("Hanbaigaku")), 100);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai")).toInt(), 2);
    QCOMPARE(f.invariantViolations({{c, 0}}), QString());
}

// The batch of one closing date: ascending Seq whatever the customer, the settled ones (a payment and
// an amount of 0) skipped only when asked, other dates left out.
void tst_InvoiceRun::batchSelection()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    // With no invoice yet, the batch's default closing date is the day given.
    QCOMPARE(InvoiceBatch::defaultClosingDate(t.db(), QDate(2024, 3, 25)), QDate(2024, 3, 25));
    const int c = f.addCustomer(QStringLiteral("一括商店"));
    const auto add = [&](int seq, int nyukin, int seikyu, const QDate &simebi) {
        FixtureInvoice inv;
        inv.simebi = simebi;
        inv.nyukin = nyukin;
        inv.seikyu = seikyu;
        // The fixture writes the invoice directly; Seq is then overwritten so that Seq order
        // differs from creation order.
        const int key = f.docs().addInvoice(c, inv, {});
        t.exec(QStringLiteral("update Seikyu set Seq = %1 where key = %2").arg(seq).arg(key));
        return key;
    };
    // settled has a payment of 5000 and an amount of 0. nothingPaid also has an amount of 0 but no
    // payment, so it is not skipped.
    const int settled = add(1, 5000, 0, kClosing);
    const int nothingPaid = add(3, 0, 0, kClosing);
    const int partly = add(2, 5000, 1000, kClosing);
    // Closing date 29 February, 20 days earlier, so it is never selected for kClosing.
    add(4, 0, 100, kClosing.addDays(-20));
    // With invoices stored, the default becomes 20 March, the later of the two closing dates.
    QCOMPARE(InvoiceBatch::defaultClosingDate(t.db(), QDate(2024, 3, 25)), kClosing);

    const auto keys = [&](bool skipSettled) {
        TEngineQuery q(&t.db());
        InvoiceBatch::select(q, kClosing, skipSettled);
        q.Open();
        QList<int> list;
        for (q.First(); !q.Eof(); q.Next())
            list << q.FieldByName(QStringLiteral("key")).AsInteger();
        return list;
    };
    // Rows come in Seq order, so partly (Seq 2) precedes nothingPaid (Seq 3) although it was
    // created later.
    QCOMPARE(keys(true), (QList<int>{partly, nothingPaid}));
    QCOMPARE(keys(false), (QList<int>{settled, partly, nothingPaid}));
}

// Only the latest invoice of a customer goes; each deletion gives its notes and payments back and
// restores the previous invoice amount, so that the same documents can be billed again.
void tst_InvoiceRun::deletionLatestFirst()
{
    TestDatabase t;
    KADOMEL_REQUIRE_DB(t);
    BillingFixture f(t);
    const int c = f.addCustomer(QStringLiteral("削除商店"), 0, 1000);
    const int other = f.addCustomer(QStringLiteral("別の商店"), 0, 0);
    // c opens with 1000. February has a 500 note and a 1000 payment, and March has a 700 note.
    const int n1 = f.addNote(c, 500, QDate(2024, 2, 10), 2);
    const int p1 = f.addPayment(c, 1000, QDate(2024, 2, 11));
    const int n2 = f.addNote(c, 700, QDate(2024, 3, 10), 2);
    f.addNote(other, 100, QDate(2024, 3, 10));
    // February: 1000 − 1000 + 500 = 500. March, with the other customer too: 500 + 700 = 1200;
    // value(0) is c's invoice.
    const int older = runFor(t.db(), {c}, QDate(2024, 2, 20)).value(0);
    const int latest = runFor(t.db(), {c, other}, kClosing).value(0);
    QCOMPARE(f.zenkai(c), 1200);

    // The older invoice is not c's latest, so its deletion is refused with a message and all three
    // invoices remain.
    const InvoiceDeletion::Result refused = InvoiceDeletion::remove(t.db(), older);
    QVERIFY(!refused.deleted);
    QCOMPARE(refused.refusal,
             QStringLiteral("削除商店の最後の請求ではありません\r\n最後の請求から削除してください"));
    QCOMPARE(f.invoiceCount(), 3);

    // Deleting the latest sets the carried amount back to 500, unmarks n2, leaves n1 on the older
    // invoice and removes the deleted invoice's lines.
    QVERIFY(InvoiceDeletion::remove(t.db(), latest).deleted);
    QCOMPARE(f.zenkai(c), 500);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), n2), 0);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), n1), older);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from SeikyuMesai where Key = %1").arg(latest)).toInt(),
             0);
    // The older invoice is now the latest. Deleting it returns the carried amount to the opening
    // 1000 and unmarks n1 and p1.
    QVERIFY(InvoiceDeletion::remove(t.db(), older).deleted);
    QCOMPARE(f.zenkai(c), 1000);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nohin"), n1), 0);
    QCOMPARE(f.seikyuKeyOf(QStringLiteral("Nyukin"), p1), 0);
    QCOMPARE(f.invoiceCount(), 1); // the other customer's
    QCOMPARE(f.invariantViolations({{c, 1000}, {other, 0}}), QString());

    // Billed again from the same documents, to the same amount.
    const int again = runFor(t.db(), {c}, kClosing).value(0);
    // One invoice now covers all three documents: 1000 − 1000 + 500 + 700 = 1200, the same result
    // the two invoices reached in turn.
    QCOMPARE(f.invoiceValue(again, QStringLiteral("Seikyugaku")), 1200);
    // An invoice deleted meanwhile at another computer: a message, nothing changed.
    QVERIFY_THROWS_EXCEPTION(EngineError, InvoiceDeletion::remove(t.db(), latest + 100));
}

// Builds a main without a GUI application for this class; the moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_InvoiceRun)
#include "tst_invoicerun.moc"
