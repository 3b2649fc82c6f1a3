// Extraction of the document lists: the filters, the order and the days message, on both engines.
#include "app/Extraction.h"
#include "common/AppError.h"
#include "data/Engine.h"
#include "TestDatabase.h"
#include "TestRows.h"

#include <QTest>

using Extraction::Page;
// Registers the page enum with Qt's meta-type system, so QTest::addColumn<Page> and QFETCH can
// carry it through the data tables.
Q_DECLARE_METATYPE(Extraction::Page)

// The day the days filter counts back from.
const QDate kToday(2026, 6, 15);

// All test functions share one database, filled once in initTestCase and dropped in
// cleanupTestCase. No test writes to it, so every data row reads the same rows: 7 customers, 8
// estimates, 3 delivery notes, 3 payments and 4 invoices.
class TestExtraction : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Every row of the list from its first, by key.
    static QList<int> keys(TEngineQuery &q)
    {
        QList<int> result;
        // Starts at First, so the query's earlier position does not matter. It leaves the query
        // past its last row, which is why filters calls Last afterwards instead of reading the
        // current row.
        for (q.First(); !q.Eof(); q.Next())
            result << q.FieldByName(QStringLiteral("key")).AsInteger();
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        // Names with the characters a like pattern would otherwise take as wildcards or quotes.
        const QStringList customers{QStringLiteral("山田商店"),  QStringLiteral("鈴木工業"),
                                    QStringLiteral("100%_本舗"), QStringLiteral("O'Brien商会"),
                                    QStringLiteral("A\\B物産"),  QStringLiteral("100x本舗"),
                                    QStringLiteral("AB電機")};
        // Customers get keys 1 to 7 in list order. For example, key 3 is 100%_本舗 and key 6 is
        // 100x本舗, so a pattern that took % or _ as a wildcard would match both. Key 99, used below
        // for deleted customers, is never inserted.
        for (int i = 0; i < customers.size(); ++i)
            TestRows::insert(t->db(), QStringLiteral("Torihikisaki"),
                             {{"key", i + 1}, {"TorihikisakiNM", customers[i]}});
        // key, date, customer (99: deleted), staff
        const QList<std::tuple<int, const char *, int, QString>> estimates{
            {1, "2026-01-10", 1, QStringLiteral("佐藤")}, {2, "2026-05-20", 2, QStringLiteral("山田")},
            {3, "2026-06-01", 3, QStringLiteral("佐藤")}, {4, "2026-07-01", 4, QStringLiteral("鈴木")},
            {5, "2026-06-01", 5, QStringLiteral("佐藤")}, {6, "2026-06-10", 99, QStringLiteral("山田")},
            {7, "2026-06-12", 6, QStringLiteral("佐藤")}, {8, "2026-03-01", 7, QStringLiteral("佐藤")}};
        // Estimate 6 points at customer 99. Estimates 3 and 5 share the date 2026-06-01, which
        // tests how ties are ordered.
        for (const auto &[key, date, customer, staff] : estimates)
            TestRows::insert(t->db(), QStringLiteral("Mitumori"),
                             {{"key", key},
                              {"Hiduke", QDate::fromString(QLatin1String(date), Qt::ISODate)},
                              {"TorihikisakiKey", customer},
                              {"JisyaTanto", staff}});
        // Delivery note 3 and, below, payment 3 and invoice 4 all belong to the missing customer
        // 99. The staff and customer cases expect them to be absent from every list.
        t->exec({QStringLiteral("insert into Nohin (key, Hiduke, TorihikisakiKey, JisyaTanto) values "
                                "(1, '2026-06-01', 1, '山田'), (2, '2026-06-02', 3, '佐藤'), "
                                "(3, '2026-06-03', 99, '山田')")});
        t->exec({QStringLiteral("insert into Nyukin (key, NyukinYMD, TorihikisakiKey) values "
                                "(1, '2026-06-01', 1), (2, '2026-06-14', 2), (3, '2026-06-14', 99)")});
        t->exec({QStringLiteral("insert into Seikyu (key, Simebi, TorihikisakiKey, JisyaTanto) values "
                                "(1, '2026-05-31', 1, '山田'), (2, '2026-05-31', 2, '佐藤'), "
                                "(3, '2026-04-30', 1, '佐藤'), (4, '2026-05-31', 99, '山田')")});
    }
    void cleanupTestCase() { t.reset(); }

    void filters_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("expected");
        const QString none;
        // Estimate 6 belongs to a deleted customer and is in no list.
        QTest::addRow("all, oldest first")
            << Page::Estimates << none << none << none << false << QList<int>{1, 8, 2, 3, 5, 7, 4};
        // Estimates 3 and 5 share a date, and their key order flips with the date order (3 before
        // 5 ascending, 5 before 3 descending). So ties are broken by key in the same direction as
        // the dates.
        QTest::addRow("all, newest first")
            << Page::Estimates << none << none << none << true << QList<int>{4, 7, 5, 3, 2, 8, 1};
        // Matches the customer name 山田商店 (customer 1), not the staff 山田. So only estimate 1 is
        // found, and estimate 2, whose staff is 山田, is not.
        QTest::addRow("customer 山田")
            << Page::Estimates << QStringLiteral("山田") << none << none << false << QList<int>{1};
        QTest::addRow("staff 山田") << Page::Estimates << none << QStringLiteral("山田") << none << false
                                    << QList<int>{2};
        // From 2026-05-16 on, the future estimate 4 included.
        QTest::addRow("30 days") << Page::Estimates << none << none << QStringLiteral("30") << false
                                 << QList<int>{2, 3, 5, 7, 4};
        // The cut-off is today minus the days, inclusive. With 0 it is 2026-06-15 itself, so
        // estimate 7 (06-12) drops out and only estimate 4 (07-01) is left.
        QTest::addRow("0 days: today and later")
            << Page::Estimates << none << none << QStringLiteral("0") << false << QList<int>{4};
        // 本舗 matches customers 3 and 6, giving estimates 3 (06-01) and 7 (06-12). Both are within
        // 30 days, and descending order puts 7 first.
        QTest::addRow("customer and days") << Page::Estimates << QStringLiteral("本舗") << none
                                           << QStringLiteral("30") << true << QList<int>{7, 3};
        QTest::addRow("quote") << Page::Estimates << QStringLiteral("O'B") << none << none << false
                               << QList<int>{4};
        // Only customer 3 contains a literal %. 100x本舗 (customer 6) would also match if % were a
        // wildcard.
        QTest::addRow("percent") << Page::Estimates << QStringLiteral("100%") << none << none << false
                                 << QList<int>{3};
        QTest::addRow("underscore") << Page::Estimates << QStringLiteral("_本舗") << none << none << false
                                    << QList<int>{3};
        // Only customer 5 contains the backslash. AB電機 (customer 7) would match if the backslash
        // were taken as an escape.
        QTest::addRow("backslash") << Page::Estimates << QStringLiteral("A\\B") << none << none << false
                                   << QList<int>{5};
        // Lower-case ab finds AB電機 (customer 7), so estimate 8. A\B物産 does not contain ab next to
        // each other and is not found.
        QTest::addRow("ASCII letters in either case")
            << Page::Estimates << QStringLiteral("ab") << none << none << false << QList<int>{8};
        QTest::addRow("delivery notes, staff")
            << Page::DeliveryNotes << none << QStringLiteral("山田") << none << false << QList<int>{1};
        // A lone % would match every customer as a wildcard. Taken literally, it matches only
        // customer 3, whose delivery note is note 2.
        QTest::addRow("delivery notes, percent")
            << Page::DeliveryNotes << QStringLiteral("%") << none << none << false << QList<int>{2};
        // The payment page has no staff filter.
        QTest::addRow("payments, staff ignored")
            << Page::Payments << none << QStringLiteral("山田") << none << true << QList<int>{2, 1};
        // Five days back from 2026-06-15 is 2026-06-10. Payment 2 (06-14) qualifies, and payment 3
        // (also 06-14) is dropped because its customer is deleted.
        QTest::addRow("payments, 5 days")
            << Page::Payments << none << none << QStringLiteral("5") << false << QList<int>{2};
        // Invoice 3 closes 04-30 and comes first. Invoices 1 and 2 both close 05-31 and follow in
        // key order.
        QTest::addRow("invoices, by closing date and key")
            << Page::Invoices << none << none << none << false << QList<int>{3, 1, 2};
        QTest::addRow("invoices, newest first")
            << Page::Invoices << none << none << none << true << QList<int>{2, 1, 3};
        QTest::addRow("invoices, staff")
            << Page::Invoices << none << QStringLiteral("山田") << none << false << QList<int>{1};
    }

    void filters()
    {
        QFETCH(Page, page);
        QFETCH(QString, customer);
        QFETCH(QString, staff);
        QFETCH(QString, days);
        QFETCH(bool, descending);
        QFETCH(QList<int>, expected);
        // A page size of 2 spreads up to seven rows over several fetches. This checks that
        // parameters and order hold across pages, and that Last reaches the true last row.
        TEngineQuery list(&t->db());
        list.setPaged(true);
        list.setPageSize(2); // the rows are read a few at a time, parameters and all
        Extraction::run(list, page, {customer, staff, days, descending}, kToday);
        QVERIFY(list.windowed());
        // The list shows its first row.
        QCOMPARE(list.RecNo(), list.IsEmpty() ? -1 : 0);
        if (!expected.isEmpty())
            QCOMPARE(list.FieldByName(QStringLiteral("key")).AsInteger(), expected.first());
        QCOMPARE(keys(list), expected);
        list.Last();
        if (!expected.isEmpty())
            QCOMPARE(list.FieldByName(QStringLiteral("key")).AsInteger(), expected.last());
    }

    // A customer chosen by key: only that customer's documents, not those of a similar name (keys 3
    // and 6 both end in 本舗), with the staff and days filters still in force.
    void customerByKey_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("customerKey");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QList<int>>("expected");
        // Customer 6 is 100x本舗, so only estimate 7 is found. Estimate 3 of 100%_本舗 is left out
        // even though its name also ends in 本舗.
        QTest::addRow("estimates") << Page::Estimates << 6 << QString() << QList<int>{7};
        // Customer 1's only estimate is dated 2026-01-10, outside the 30 days before 2026-06-15,
        // so the list is empty.
        QTest::addRow("estimates and days") << Page::Estimates << 1 << QStringLiteral("30") << QList<int>{};
        QTest::addRow("delivery notes") << Page::DeliveryNotes << 3 << QString() << QList<int>{2};
        QTest::addRow("payments") << Page::Payments << 1 << QString() << QList<int>{1};
        // Customer 1 has invoices 1 (05-31) and 3 (04-30), ordered by closing date.
        QTest::addRow("invoices") << Page::Invoices << 1 << QString() << QList<int>{3, 1};
        // Invoice 4 references key 99, but no such customer exists, so nothing is listed.
        QTest::addRow("deleted customer") << Page::Invoices << 99 << QString() << QList<int>{};
    }
    void customerByKey()
    {
        QFETCH(Page, page);
        QFETCH(int, customerKey);
        QFETCH(QString, days);
        QFETCH(QList<int>, expected);
        TEngineQuery list(&t->db());
        list.setPaged(true);
        // The name typed beside it is not matched: the key alone chooses the customer.
        Extraction::run(list, page, {QStringLiteral("本舗"), QString(), days, false, customerKey}, kToday);
        QCOMPARE(keys(list), expected);
    }

    // A filter far longer than any name is refused in Japanese on both engines, before SQLite would
    // answer with its own English refusal of a long like pattern; one at the limit finds nothing.
    void overlongFilter_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("staff");
        // 60000 characters, far past the 1000-character limit named in the message. 30000 % signs
        // tests that the length is checked on the text as typed.
        const QString longText = QString(60000, u'山');
        QTest::addRow("customer") << longText << QString();
        QTest::addRow("staff") << QString() << longText;
        QTest::addRow("percent signs") << QString(30000, u'%') << QString();
    }
    void overlongFilter()
    {
        QFETCH(QString, customer);
        QFETCH(QString, staff);
        TEngineQuery list(&t->db());
        list.setPaged(true);
        try {
            Extraction::run(list, Page::Estimates, {customer, staff, QString(), false}, kToday);
            QFAIL("no message");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("抽出する文字列が長すぎます（1000 文字まで）"));
        }
        // A refused run leaves the list closed instead of open on its previous rows.
        QVERIFY(!list.Active());
        // Cut to 1000 characters, the same filters run without a message. The 1000 % signs find
        // nothing, which shows they are taken literally and not as wildcards.
        Extraction::run(list, Page::Estimates, {customer.left(1000), staff.left(1000), QString(), false},
                        kToday);
        QVERIFY(list.IsEmpty());
    }

    void daysThatAreNoWholeNumber_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addRow("letters") << QStringLiteral("3x");
        QTest::addRow("fraction") << QStringLiteral("1.5");
        // One past the 32-bit range (2147483647) counts as not a whole number, just like letters
        // or a fraction.
        QTest::addRow("beyond 32 bits") << QStringLiteral("99999999999");
    }

    void daysThatAreNoWholeNumber()
    {
        QFETCH(QString, days);
        TEngineQuery list(&t->db());
        list.setPaged(true);
        // Opens the list first, so the test can show that a failed run closes a list that was
        // open.
        Extraction::run(list, Page::Estimates, {}, kToday);
        try {
            Extraction::run(list, Page::Estimates, {QString(), QString(), days, false}, kToday);
            QFAIL("no message");
        } catch (const ConvertError &e) {
            QCOMPARE(e.message(), QStringLiteral("'%1' は整数ではありません").arg(days));
        }
        QVERIFY(!list.Active());
        try {
            // Once the list is closed, moving in it raises the closed-dataset message instead of
            // acting on stale rows.
            Extraction::moveToLast(list);
            QFAIL("no message");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("データセットは閉じているため, この操作は実行できません"));
        }
        // Far-off days stay within the dates a column holds.
        Extraction::run(list, Page::Estimates, {QString(), QString(), QStringLiteral("2147483647"), false},
                        kToday);
        // With the largest 32-bit day count, every estimate of a customer that still exists is
        // listed: 7 rows, all but estimate 6.
        QCOMPARE(list.RecordCount(), 7);
        // A negative count puts the cut-off far in the future, so no row is on or after it.
        Extraction::run(list, Page::Estimates, {QString(), QString(), QStringLiteral("-2147483647"), false},
                        kToday);
        QVERIFY(list.IsEmpty());
    }
};

// The tests use no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestExtraction)
#include "tst_extraction.moc"
