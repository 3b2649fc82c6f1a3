// The four document lists of the main window: the statements they run as they open and after an
// extraction (抽出), and the columns their grids show, on both engines.
#include "app/Extraction.h"
#include "app/MainLists.h"
#include "data/Engine.h"
#include "data/LikeFilter.h"
#include "TestDatabase.h"

#include <QTest>

using Extraction::Page;
// Lets Page be a column type in the data tables below.
Q_DECLARE_METATYPE(Extraction::Page)

namespace {

// Hands the list to the MainLists setup of its page, which gives it the statement and the grid's
// columns. A Page outside the four leaves the list as it was.
void setUp(TEngineQuery &list, Page page)
{
    switch (page) {
    case Page::Estimates:
        return MainLists::setUpEstimates(list);
    case Page::DeliveryNotes:
        return MainLists::setUpDeliveryNotes(list);
    case Page::Payments:
        return MainLists::setUpPayments(list);
    case Page::Invoices:
        return MainLists::setUpInvoices(list);
    }
}

// One column as "name|caption|width|format|shown".
QStringList describe(const QList<TFieldDef> &defs)
{
    // Renders each field definition so a grid can be compared as text, e.g.
    // "Kingaku|金額|-1|#,#0|shown". The label, width and format appear exactly as defined.
    QStringList out;
    for (const TFieldDef &d : defs)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(d.name, d.label)
                   .arg(d.width)
                   .arg(d.format, d.visible ? QStringLiteral("shown") : QStringLiteral("hidden"));
    return out;
}

// The open statement's result columns, by name (the engines differ only in their case).
QStringList resultColumns(const TEngineQuery &list)
{
    // Lower-cases the names so the same expected list holds on both engines.
    QStringList names;
    for (int i = 0; i < list.FieldCount(); ++i)
        names.append(list.FieldName(i).toLower());
    return names;
}

} // namespace

// One database serves the whole test case; these tests build and open statements but store
// nothing.
class TestDocumentLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Builds the expected "and …" line of a contains filter with LikeFilter for the engine's own
    // dialect, so the expected statements hold on both engines.
    QString like(const char *column, const char *param) const
    {
        return QStringLiteral("and ") +
               LikeFilter::containsCondition(t->db().dialect(), QLatin1String(column), QLatin1String(param));
    }

private Q_SLOTS:
    void initTestCase()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
    }
    void cleanupTestCase() { t.reset(); }

    // The statement a list runs as it opens (no filter given) and after an extraction.
    void statements_data()
    {
        // extracted false checks the statement setUp() gives alone. The text filters and the sort
        // order feed Extraction::build. A non-zero customerKey selects the customer by key.
        QTest::addColumn<Page>("page");
        QTest::addColumn<bool>("extracted");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("customerKey");
        QTest::addColumn<QStringList>("expected");
        // The empty text stands for a filter that is not given.
        const QString none;
        // The fixed select … from part of each page, shared by all of its rows.
        const QString estimates = QStringLiteral("select m.Hiduke, m.MitumoriNo, t.TorihikisakiNM, m.Title, "
                                                 "m.Kingaku, m.JisyaTanto, m.KosinYMD, m.key "
                                                 "from Mitumori m, Torihikisaki t");
        const QString notes = QStringLiteral("select n.Hiduke, n.NohinNo, t.TorihikisakiNM, n.Kingaku, "
                                             "n.JisyaTanto, n.key, n.KosinYMD, n.SeikyuKey, "
                                             "n.TorihikisakiKey from Nohin n, Torihikisaki t");
        const QString payments = QStringLiteral("select n.NyukinYMD, t.TorihikisakiNM, n.Nyukingaku, "
                                                "n.NyukinHouhou, n.RyosyuNo, n.key, n.KosinYMD, "
                                                "n.SeikyuKey from Nyukin n, Torihikisaki t");
        const QString invoices = QStringLiteral(
            "select s.SeikyuNo, s.Simebi, s.HakkoYMD, t.TorihikisakiNM, s.Seikyugaku, s.KosinYMD, s.key, "
            "s.TorihikisakiKey, s.ZenkaiSeikyu from Seikyu s, Torihikisaki t");

        // At start a list runs the statement of an extraction without filters, oldest first.
        QTest::addRow("estimates at start")
            << Page::Estimates << false << none << none << none << false << 0
            << QStringList{estimates, "where m.TorihikisakiKey = t.Key", "order by m.Hiduke ASC, m.key ASC"};
        // An extraction with no filters gives the same three lines as the list at start.
        QTest::addRow("estimates, no filter")
            << Page::Estimates << true << none << none << none << false << 0
            << QStringList{estimates, "where m.TorihikisakiKey = t.Key", "order by m.Hiduke ASC, m.key ASC"};
        // The days filter becomes a lower bound on the page's date column. The values are bound
        // through parameters rather than written into the text.
        QTest::addRow("estimates, every filter, newest first")
            << Page::Estimates << true << QStringLiteral("山田") << QStringLiteral("佐藤")
            << QStringLiteral("30") << true << 0
            << QStringList{estimates,
                           "where m.TorihikisakiKey = t.Key",
                           like("t.TorihikisakiNM", "Torihikisaki"),
                           like("m.JisyaTanto", "JisyaTanto"),
                           "and m.Hiduke >= :Hiduke",
                           "order by m.Hiduke DESC, m.key DESC"};
        // With a customer key, only t.Key is compared; the customer name 山田 given alongside adds
        // no line.
        QTest::addRow("estimates, customer by key")
            << Page::Estimates << true << QStringLiteral("山田") << none << none << false << 3
            << QStringList{estimates, "where m.TorihikisakiKey = t.Key", "and t.Key = :TorihikisakiKey",
                           "order by m.Hiduke ASC, m.key ASC"};

        QTest::addRow("delivery notes at start")
            << Page::DeliveryNotes << false << none << none << none << false << 0
            << QStringList{notes, "where n.TorihikisakiKey = t.Key", "order by n.Hiduke ASC, n.key ASC"};
        QTest::addRow("delivery notes, newest first")
            << Page::DeliveryNotes << true << none << none << none << true << 0
            << QStringList{notes, "where n.TorihikisakiKey = t.Key", "order by n.Hiduke DESC, n.key DESC"};
        // The order of lines is fixed: join condition, customer, staff, days, then order by.
        QTest::addRow("delivery notes, staff and days")
            << Page::DeliveryNotes << true << none << QStringLiteral("佐藤") << QStringLiteral("7") << false
            << 0
            << QStringList{notes, "where n.TorihikisakiKey = t.Key", like("n.JisyaTanto", "JisyaTanto"),
                           "and n.Hiduke >= :Hiduke", "order by n.Hiduke ASC, n.key ASC"};

        QTest::addRow("payments at start") << Page::Payments << false << none << none << none << false << 0
                                           << QStringList{payments, "where n.TorihikisakiKey = t.Key",
                                                          "order by n.NyukinYMD ASC, n.key ASC"};
        QTest::addRow("payments, no filter") << Page::Payments << true << none << none << none << false << 0
                                             << QStringList{payments, "where n.TorihikisakiKey = t.Key",
                                                            "order by n.NyukinYMD ASC, n.key ASC"};
        // The payment page has no staff filter.
        QTest::addRow("payments, every filter, newest first")
            << Page::Payments << true << QStringLiteral("山田") << QStringLiteral("佐藤")
            << QStringLiteral("5") << true << 0
            << QStringList{payments, "where n.TorihikisakiKey = t.Key",
                           like("t.TorihikisakiNM", "Torihikisaki"), "and n.NyukinYMD >= :NyukinYMD",
                           "order by n.NyukinYMD DESC, n.key DESC"};
        QTest::addRow("payments, customer by key")
            << Page::Payments << true << none << none << none << false << 2
            << QStringList{payments, "where n.TorihikisakiKey = t.Key", "and t.Key = :TorihikisakiKey",
                           "order by n.NyukinYMD ASC, n.key ASC"};

        QTest::addRow("invoices at start")
            << Page::Invoices << false << none << none << none << false << 0
            << QStringList{invoices, "where s.TorihikisakiKey = t.Key", "order by s.Simebi ASC, s.key ASC"};
        QTest::addRow("invoices, no filter")
            << Page::Invoices << true << none << none << none << false << 0
            << QStringList{invoices, "where s.TorihikisakiKey = t.Key", "order by s.Simebi ASC, s.key ASC"};
        // Invoices filter and sort on Simebi, their closing date, rather than the issue date.
        QTest::addRow("invoices, every filter, newest first")
            << Page::Invoices << true << QStringLiteral("山田") << QStringLiteral("佐藤")
            << QStringLiteral("60") << true << 0
            << QStringList{invoices,
                           "where s.TorihikisakiKey = t.Key",
                           like("t.TorihikisakiNM", "Torihikisaki"),
                           like("s.JisyaTanto", "JisyaTanto"),
                           "and s.Simebi >= :Simebi",
                           "order by s.Simebi DESC, s.key DESC"};
        // A customer key and days together: the key line comes before the date line.
        QTest::addRow("invoices, customer by key and days")
            << Page::Invoices << true << none << none << QStringLiteral("60") << false << 4
            << QStringList{invoices, "where s.TorihikisakiKey = t.Key", "and t.Key = :TorihikisakiKey",
                           "and s.Simebi >= :Simebi", "order by s.Simebi ASC, s.key ASC"};
    }
    void statements()
    {
        QFETCH(Page, page);
        QFETCH(bool, extracted);
        QFETCH(QString, customer);
        QFETCH(QString, staff);
        QFETCH(QString, days);
        QFETCH(bool, descending);
        QFETCH(int, customerKey);
        QFETCH(QStringList, expected);
        TEngineQuery list(&t->db());
        setUp(list, page);
        // Extraction::build gets a fixed "today", so the same days count always gives the same
        // :Hiduke-style bound.
        if (extracted)
            Extraction::build(list, page, {customer, staff, days, descending, customerKey},
                              QDate(2026, 6, 15));
        // SQL() is compared line by line, so a line moved or merged fails as well.
        QCOMPARE(list.SQL(), expected);
        list.Open(); // the engine takes it
    }

    // The grid's columns: names, titles, widths, formats and whether they are shown, in their order.
    void columns_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QStringList>("expected");
        // Widths, formats and visibility are taken exactly as declared. Only estimates and
        // invoices show KosinYMD; the other two hide it.
        QTest::addRow("estimates") << Page::Estimates
                                   << QStringList{"Hiduke|日付|-1||shown",
                                                  "MitumoriNo|見積№|84||shown",
                                                  "TorihikisakiNM|取引先|156||shown",
                                                  "Title|件　名|167||shown",
                                                  "Kingaku|金額|-1|#,#0|shown",
                                                  "JisyaTanto|自社担当|-1||shown",
                                                  "KosinYMD|更新日|-1||shown",
                                                  "key||-1||hidden"};
        QTest::addRow("delivery notes")
            << Page::DeliveryNotes << QStringList{"Hiduke|日付|-1||shown",
                                                  "NohinNo|納品№|-1||shown",
                                                  "TorihikisakiNM|取引先|156||shown",
                                                  "Kingaku|金額|-1|#,#0|shown",
                                                  "JisyaTanto|自社担当|-1||shown",
                                                  "key||-1||hidden",
                                                  "KosinYMD|更新日|-1||hidden",
                                                  "SeikyuKey||-1||hidden",
                                                  "TorihikisakiKey||-1||hidden"};
        QTest::addRow("payments") << Page::Payments << QStringList{"NyukinYMD|入金日|-1||shown",
                                                                   "TorihikisakiNM|取引先|156||shown",
                                                                   "Nyukingaku|入金額|-1|#,#0|shown",
                                                                   "NyukinHouhou|入金方法|-1||shown",
                                                                   "RyosyuNo|領収№|-1||shown",
                                                                   "key||-1||hidden",
                                                                   "KosinYMD|更新日|-1||hidden",
                                                                   "SeikyuKey||-1||hidden"};
        QTest::addRow("invoices") << Page::Invoices
                                  << QStringList{"SeikyuNo|請求№|98||shown",
                                                 "Simebi|請求締日|-1||shown",
                                                 "HakkoYMD|発行日|-1||shown",
                                                 "TorihikisakiNM|取引先|138||shown",
                                                 "Seikyugaku|請求額|-1|#,#0|shown",
                                                 "KosinYMD|更新日|-1||shown",
                                                 "key||-1||hidden",
                                                 "TorihikisakiKey||-1||hidden",
                                                 "ZenkaiSeikyu||-1||hidden"};
    }
    void columns()
    {
        QFETCH(Page, page);
        QFETCH(QStringList, expected);
        // No Open() is needed here: the grid's columns are declared by setUp().
        TEngineQuery list(&t->db());
        setUp(list, page);
        QCOMPARE(describe(list.FieldDefs()), expected);
    }

    // Each list has the same columns before and after an extraction, with or without filters: the
    // statement's result columns and the grid's columns (names, titles, widths, formats), in order.
    void sameColumnsAfterExtraction_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addRow("estimates") << Page::Estimates;
        QTest::addRow("delivery notes") << Page::DeliveryNotes;
        QTest::addRow("payments") << Page::Payments;
        QTest::addRow("invoices") << Page::Invoices;
    }
    void sameColumnsAfterExtraction()
    {
        QFETCH(Page, page);
        TEngineQuery list(&t->db());
        // Opened the way the main window opens its lists, so the result columns come from a real
        // run.
        list.setPaged(true);
        setUp(list, page);
        list.Open();
        // The result columns as first opened; every extraction below must keep these exact names
        // in this order.
        const QStringList atStart = resultColumns(list);
        const QStringList gridAtStart = describe(list.FieldDefs());
        QCOMPARE(atStart.size(), gridAtStart.size()); // every column selected is declared for the grid
        // Three extractions: none, every text filter with newest first, and customer key 1 alone.
        const QList<Extraction::Filter> filters{
            {},
            {QStringLiteral("山田"), QStringLiteral("佐藤"), QStringLiteral("30"), true},
            {QString(), QString(), QString(), false, 1}};
        for (const Extraction::Filter &filter : filters) {
            // run() leaves the list open with the new statement, so resultColumns() reads what
            // that statement returns.
            Extraction::run(list, page, filter, QDate(2026, 6, 15));
            QCOMPARE(resultColumns(list), atStart);
            QCOMPARE(describe(list.FieldDefs()), gridAtStart);
        }
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestDocumentLists)
#include "tst_documentlists.moc"
