// The four document lists of the main window: the statements they run as they open and after an
// extraction (抽出), and the columns their grids show, on both engines.
#include "app/Extraction.h"
#include "app/MainLists.h"
#include "data/Engine.h"
#include "data/LikeFilter.h"
#include "TestDatabase.h"

#include <QTest>

using Extraction::Page;
Q_DECLARE_METATYPE(Extraction::Page)

namespace {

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
    QStringList out;
    for (const TFieldDef &d : defs)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(d.name, d.label)
                   .arg(d.width)
                   .arg(d.format, d.visible ? QStringLiteral("shown") : QStringLiteral("hidden"));
    return out;
}

} // namespace

class TestDocumentLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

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
        QTest::addColumn<Page>("page");
        QTest::addColumn<bool>("extracted");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("customerKey");
        QTest::addColumn<QStringList>("expected");
        const QString none;
        const QString estimates = QStringLiteral("select m.key, m.MitumoriNo, m.Hiduke, m.Title, "
                                                 "t.TorihikisakiNM, m.Kingaku, m.JisyaTanto, KosinYMD "
                                                 "from mitumori m, Torihikisaki T");
        const QString notes = QStringLiteral("select n.key, n.nohinNo, n.Hiduke, n.TorihikisakiKey, "
                                             "t.TorihikisakiNM, n.Kingaku, n.JisyaTanto, "
                                             "KosinYMD, n.SeikyuKey from nohin n, Torihikisaki T");
        const QString payments = QStringLiteral("select n.key, n.RyosyuNo, n.NyukinYMD, t.TorihikisakiNM, "
                                                "n.Nyukingaku, n.NyukinHouhou, n.KosinYMD, "
                                                "n.SeikyuKey from nyukin n, Torihikisaki T");
        const QString invoices = QStringLiteral("select S.key, S.SeikyuNo, S.Simebi, S.HakkoYMD, "
                                                "S.TorihikisakiKey, t.TorihikisakiNM, S.ZenkaiSeikyu, "
                                                "S.Seikyugaku, KosinYMD from Seikyu s, Torihikisaki T");

        QTest::addRow("estimates at start")
            << Page::Estimates << false << none << none << none << false << 0
            << QStringList{estimates, "where m.TorihikisakiKey = t.Key", "order by m.Hiduke, m.key ASC"};
        QTest::addRow("estimates, no filter")
            << Page::Estimates << true << none << none << none << false << 0
            << QStringList{estimates, "where m.TorihikisakiKey = t.Key", "order by m.Hiduke ASC, m.key ASC"};
        QTest::addRow("estimates, every filter, newest first")
            << Page::Estimates << true << QStringLiteral("山田") << QStringLiteral("佐藤")
            << QStringLiteral("30") << true << 0
            << QStringList{estimates,
                           "where m.TorihikisakiKey = t.Key",
                           like("t.TorihikisakiNM", "Torihikisaki"),
                           like("m.JisyaTanto", "JisyaTanto"),
                           "and m.Hiduke >= :Hiduke",
                           "order by m.Hiduke DESC, m.key DESC"};
        QTest::addRow("estimates, customer by key")
            << Page::Estimates << true << QStringLiteral("山田") << none << none << false << 3
            << QStringList{estimates, "where m.TorihikisakiKey = t.Key", "and t.Key = :TorihikisakiKey",
                           "order by m.Hiduke ASC, m.key ASC"};

        QTest::addRow("delivery notes at start")
            << Page::DeliveryNotes << false << none << none << none << false << 0
            << QStringList{
                   "select n.key, n.NohinNo, n.Hiduke, n.TorihikisakiKey, t.TorihikisakiNM, n.Kingaku,",
                   "       n.JisyaTanto, n.KosinYMD, n.SeikyuKey", "from nohin n, Torihikisaki T",
                   "where n.TorihikisakiKey = t.Key", "Order by n.Hiduke, n.key"};
        QTest::addRow("delivery notes, newest first")
            << Page::DeliveryNotes << true << none << none << none << true << 0
            << QStringList{notes, "where n.TorihikisakiKey = t.Key", "order by n.Hiduke DESC, n.key DESC"};
        QTest::addRow("delivery notes, staff and days")
            << Page::DeliveryNotes << true << none << QStringLiteral("佐藤") << QStringLiteral("7") << false
            << 0
            << QStringList{notes, "where n.TorihikisakiKey = t.Key", like("n.JisyaTanto", "JisyaTanto"),
                           "and n.Hiduke >= :Hiduke", "order by n.Hiduke ASC, n.key ASC"};

        QTest::addRow("payments at start")
            << Page::Payments << false << none << none << none << false << 0
            << QStringList{"select n.key, n.NyukinYMD, t.TorihikisakiNM, n.Nyukingaku,",
                           "   n.NyukinHouhou, n.RyosyuNo, n.KosinYMD, n.SeikyuKey",
                           "from nyukin n, Torihikisaki T", "where n.TorihikisakiKey = t.Key",
                           "order by n.NyukinYMD, n.key;"};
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
            << QStringList{
                   "select S.key, S.SeikyuNo, S.Simebi, S.HakkoYMD, s.TorihikisakiKey, t.TorihikisakiNM, "
                   "S.ZenkaiSeikyu, S.Seikyugaku, KosinYMD from Seikyu s, Torihikisaki T",
                   "where S.TorihikisakiKey = t.Key", "order by S.Simebi ASC, S.Key ASC"};
        QTest::addRow("invoices, no filter")
            << Page::Invoices << true << none << none << none << false << 0
            << QStringList{invoices, "where S.TorihikisakiKey = t.Key", "order by S.Simebi ASC, S.key ASC"};
        QTest::addRow("invoices, every filter, newest first")
            << Page::Invoices << true << QStringLiteral("山田") << QStringLiteral("佐藤")
            << QStringLiteral("60") << true << 0
            << QStringList{invoices,
                           "where S.TorihikisakiKey = t.Key",
                           like("t.TorihikisakiNM", "Torihikisaki"),
                           like("S.JisyaTanto", "JisyaTanto"),
                           "and S.Simebi >= :Simebi",
                           "order by S.Simebi DESC, S.key DESC"};
        QTest::addRow("invoices, customer by key and days")
            << Page::Invoices << true << none << none << QStringLiteral("60") << false << 4
            << QStringList{invoices, "where S.TorihikisakiKey = t.Key", "and t.Key = :TorihikisakiKey",
                           "and S.Simebi >= :Simebi", "order by S.Simebi ASC, S.key ASC"};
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
        if (extracted)
            Extraction::build(list, page, {customer, staff, days, descending, customerKey});
        QCOMPARE(list.SQL(), expected);
        list.Open(); // the engine takes it
    }

    // The grid's columns: names, titles, widths, formats and whether they are shown, in their order.
    void columns_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QStringList>("expected");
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
        TEngineQuery list(&t->db());
        setUp(list, page);
        QCOMPARE(describe(list.FieldDefs()), expected);
    }
};

QTEST_GUILESS_MAIN(TestDocumentLists)
#include "tst_documentlists.moc"
