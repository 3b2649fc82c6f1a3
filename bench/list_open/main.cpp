// Times what the main window does at start for its estimate list, on 1,000 and on 100,000
// estimates: open the statement and move to the last row, with the grid showing it (median of 20
// opens), and finding a key near the other end. On SQLite, and on PostgreSQL when KADOMEL_TEST_PG
// names a server (postgresql://user:password@host:port/database; its tables are dropped).
// Prints "name: value" lines; "ratio_vs_1k" is the 100,000-row open over the 1,000-row open.
// --short: 100 and 1,000 estimates, one open each (the figures keep their names).
#include "app/MainLists.h"
#include "BenchSupport.h"
#include "controls/TDBGridEx.h"
#include "data/TDMdata.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>

using namespace bench;

namespace {

constexpr int kCustomers = 200;

int openCount()
{
    return sized(20, 1);
}

// Customers and estimates made by the engine itself (a generated series), so that filling is quick.
void fill(TEngineDatabase &db, int rows)
{
    const bool pg = db.dialect() == TEngineDialect::PostgreSQL;
    const QString date = pg ? QStringLiteral("date '2000-01-01' + n / 20")
                            : QStringLiteral("date('2000-01-01', '+' || (n / 20) || ' days')");
    TEngineTransaction tr(db);
    exec(db, QStringLiteral(
                 "insert into Torihikisaki (key, TorihikisakiNM) select n, '株式会社サンプル商事' || n "
                 "from %1")
                 .arg(numberSeries(db, kCustomers)));
    exec(db, QStringLiteral(
                 "insert into Mitumori (key, MitumoriNo, Hiduke, Title, TorihikisakiKey, Kingaku, "
                 "JisyaTanto, KosinYMD) select n, 'M-' || n, %1, '事務所改装工事一式 第' || n || '期', "
                 "1 + n %% %2, n * 137, '山田', %1 from %3")
                 .arg(date)
                 .arg(kCustomers)
                 .arg(numberSeries(db, rows))
                 .replace(QStringLiteral("%%"), QStringLiteral("%")));
    tr.commit();
    if (pg) // as the server's autovacuum does after a large change
        exec(db, QStringLiteral("analyze Mitumori; analyze Torihikisaki"));
}

struct Figures
{
    double openMs;  // open at the last row, the grid painted
    double queryMs; // the same without a grid
    double locateMs;
    int rowsHeld;
};

Figures measure(TDMdata &data, int rows)
{
    TEngineDatabase &db = *data.DataDB;
    if (db.dialect() == TEngineDialect::PostgreSQL)
        dropTables(db);
    data.CheckTables();
    fill(db, rows);

    TEngineQuery list(&db);
    MainLists::setUpEstimates(list);
    TDBGridEx grid;
    grid.resize(650, 420);
    grid.setQuery(&list);
    grid.show();
    QApplication::processEvents();

    QList<double> opens, queries, locates;
    QElapsedTimer timer;
    {
        TEngineQuery alone(&db); // the same list without a grid: the statements and rows alone
        MainLists::setUpEstimates(alone);
        for (int i = 0; i < openCount(); ++i) {
            alone.Close();
            timer.start();
            alone.Open();
            alone.Last();
            queries << timer.nsecsElapsed() / 1e6;
        }
    }
    for (int i = 0; i < openCount(); ++i) {
        list.Close();
        QApplication::processEvents();
        timer.start();
        list.Open();
        list.Last();
        grid.viewport()->repaint();
        opens << timer.nsecsElapsed() / 1e6;

        timer.start();
        list.Locate(5 + i);
        locates << timer.nsecsElapsed() / 1e6;
    }
    if (list.FieldByName(QStringLiteral("key")).AsInteger() != 5 + openCount() - 1)
        fail(QStringLiteral("locate did not find its key"));
    return {median(opens), median(queries), median(locates), grid.model()->rowCount()};
}

void run(const char *engine, const Connect &connect)
{
    const int smaller = sized(1000, 100), larger = sized(100000, 1000);
    Figures small{}, large{};
    for (int rows : {smaller, larger}) {
        TDMdata data;
        connect(data);
        data.DataDB->Open();
        (rows == smaller ? small : large) = measure(data, rows);
    }
    std::printf("engine: %s\n", engine);
    std::printf("open_at_last_row_ms_1k: %.2f\n", small.openMs);
    std::printf("open_at_last_row_ms_100k: %.2f\n", large.openMs);
    std::printf("without_grid_ms_1k: %.2f\n", small.queryMs);
    std::printf("without_grid_ms_100k: %.2f\n", large.queryMs);
    std::printf("locate_near_first_row_ms_100k: %.2f\n", large.locateMs);
    std::printf("rows_held_100k: %d\n", large.rowsHeld);
    std::printf("peak_rss_mb: %.0f\n", peakMb());
    std::printf("ratio_vs_1k: %.2f\n", large.openMs / small.openMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    readMode(app.arguments());

    onEachEngine(run);
    return exitCode();
}
