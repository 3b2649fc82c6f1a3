// Another copy of the program working during an invoice run over 4,000 customers (3 delivery notes
// and 1 payment each): a second process saves 100 payments, one every 30 ms, and a third starts a
// second run of the same closing date. Prints the run's time, the saves that failed, the longest and
// the median save, whether the second run finished and how long it took, and the time of the same
// run with no other copy at work. On SQLite, and on
// PostgreSQL when KADOMEL_TEST_PG names a server (postgresql://user:password@host:port/database;
// its tables are dropped). --short: 40 customers and 5 saves.
#include "BenchSupport.h"
#include "billing/InvoiceRun.h"
#include "billing/PaymentStore.h"
#include "common/Clock.h"
#include "data/TDMdata.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

using namespace bench;

namespace {

int customers()
{
    return sized(4000, 40);
}
int saves()
{
    return sized(100, 5);
}
const QDate kClosing{2024, 3, 31};

// Opens the database that the arguments name: a folder, or a PostgreSQL address.
void openDatabase(TDMdata &data, const QString &where)
{
    const QUrl server(where);
    if (server.scheme() == QLatin1String("postgresql"))
        useServer(data, server);
    else
        data.DataDB->Directory = where;
    data.DataDB->Open();
}

void fill(TEngineDatabase &db)
{
    const bool pg = db.dialect() == TEngineDialect::PostgreSQL;
    const QString day = pg ? QStringLiteral("(date '2024-03-01' + (n % 28))")
                           : QStringLiteral("date('2024-03-01', '+' || (n % 28) || ' days')");
    const auto sql = [&](QString text, int rows) {
        exec(db, text.replace(QStringLiteral("%DAY"), day)
                     .replace(QStringLiteral("%SERIES"), numberSeries(db, rows)));
    };
    TEngineTransaction tr(db);
    exec(db, QStringLiteral("insert into JisyaJyoho (key, JisyaNM, SeikyuSimebi, NendoKaisiMM) "
                            "values (0, 'カドメル商店', 99, 4)"));
    sql(QStringLiteral(
            "insert into Torihikisaki (key, TorihikisakiNM, Keisyo, SeikyuSimebi, ZenkaiSeikyuGaku) "
            "select n, '取引先' || n, '御中', 0, 10000 from %SERIES"),
        customers());
    sql(QStringLiteral("insert into Nohin (key, NohinNo, Hiduke, HidukeY, HidukeM, Seq, TorihikisakiKey, "
                       "Kingaku, JisyaTanto, SeikyuKey) select n, 'N-' || n, %DAY, 2024, 3, n, "
                       "1 + (n - 1) / 3, 3000, '山田', 0 from %SERIES"),
        customers() * 3);
    sql(QStringLiteral(
            "insert into NohinMesai (Key, Gyo, SyohinNM, Suryo, Tani, Tanka, Kingaku) "
            "select 1 + (n - 1) / 3, 1 + (n - 1) % 3, '商品' || n, 1, '個', 1000, 1000 from %SERIES"),
        customers() * 9);
    sql(QStringLiteral(
            "insert into Nyukin (key, RyosyuNo, NyukinYMD, NyukinY, NyukinM, Seq, TorihikisakiKey, "
            "Nyukingaku, NyukinHouhou, SeikyuKey) select n, 'R-' || n, %DAY, 2024, 3, n, n, "
            "5000, '振込', 0 from %SERIES"),
        customers());
    tr.commit();
}

QList<int> allCustomers()
{
    QList<int> keys;
    for (int k = 1; k <= customers(); ++k)
        keys << k;
    return keys;
}

// The second process: payments saved one after another; prints failures, longest and median ms.
int savePayments(const QString &where)
{
    TDMdata data;
    openDatabase(data, where);
    TEngineDatabase &db = *data.DataDB;
    const Numbering::SaibanSettei settings = Numbering::readSettings(db, Numbering::Kind::Ryosyusyou);
    const int fiscal = Numbering::readFiscalYearStart(db);
    int failures = 0;
    QList<double> waits;
    QString firstError;
    for (int i = 0; i < saves(); ++i) {
        PaymentRecord p;
        p.NyukinYMD = QDate(2024, 4, 5); // after the closing date: the run does not count it
        p.TorihikisakiKey = 1 + (i * 37) % customers();
        p.Nyukingaku = 1000 + i;
        p.NyukinHouhou = PaymentStore::kCash;
        QElapsedTimer t;
        t.start();
        try {
            PaymentStore::save(db, p, settings, fiscal, Clock::now());
        } catch (const AppError &e) {
            ++failures;
            if (firstError.isEmpty())
                firstError = e.message();
        }
        waits << double(t.nsecsElapsed()) / 1e6;
        QThread::msleep(30);
    }
    std::printf("%d %.1f %.1f\n", failures, *std::max_element(waits.begin(), waits.end()), median(waits));
    if (!firstError.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(firstError.simplified()));
    return 0;
}

// The third process: a second run of the same closing date; prints 1 when it finished, and its ms.
int secondRun(const QString &where)
{
    TDMdata data;
    openDatabase(data, where);
    QElapsedTimer t;
    t.start();
    int done = 1;
    try {
        InvoiceRun run(*data.DataDB);
        run.run(allCustomers(), kClosing, Clock::now());
    } catch (const AppError &e) {
        done = 0;
        std::fprintf(stderr, "%s\n", qPrintable(e.message().simplified()));
    }
    std::printf("%d %.1f\n", done, double(t.nsecsElapsed()) / 1e6);
    return 0;
}

// The `count` figures a child process printed on one line.
QStringList readFigures(QProcess &p, const char *what, int count)
{
    p.waitForFinished(-1);
    const QByteArray err = p.readAllStandardError().trimmed();
    if (!err.isEmpty())
        std::fprintf(stderr, "  (%s)\n", err.constData());
    const QStringList figures =
        QString::fromUtf8(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || figures.size() != count)
        fail(QStringLiteral("%1 gave no figures").arg(QLatin1String(what)));
    return figures;
}

// The same run with no other copy at work, to compare with.
void measureRunAlone(TDMdata &data)
{
    data.CheckTables();
    fill(*data.DataDB);
    QElapsedTimer t;
    t.start();
    InvoiceRun(*data.DataDB).run(allCustomers(), kClosing, Clock::now());
    report("run_alone_s", double(t.nsecsElapsed()) / 1e9);
}

void measure(const char *engine, TDMdata &data, const QString &where)
{
    std::printf("%s\n", engine);
    data.CheckTables();
    fill(*data.DataDB);
    QProcess saver, runner;
    const QString self = QCoreApplication::applicationFilePath();
    InvoiceRun run(*data.DataDB);
    run.setProgress([&](int done, int) {
        if (done == 1) { // the run holds the database from here on: the other copies start now
            saver.start(self, childArguments({QStringLiteral("--save"), where}));
            runner.start(self, childArguments({QStringLiteral("--run"), where}));
        }
    });
    QElapsedTimer t;
    t.start();
    int made = 0;
    try {
        made = int(run.run(allCustomers(), kClosing, Clock::now()).size());
    } catch (const AppError &e) {
        fail(QStringLiteral("the run failed: ") + e.message().simplified());
    }
    report("run_s", double(t.nsecsElapsed()) / 1e9);
    const QStringList saved = readFigures(saver, "the payment saves", 3);
    const QStringList second = readFigures(runner, "the second run", 2);
    TEngineQuery q(data.DataDB);
    q.setSql({QStringLiteral("select count(*), count(distinct TorihikisakiKey) from Seikyu")});
    q.Open();
    report("invoices", q.Field(0).AsInteger());
    report("customers_billed_twice", q.Field(0).AsInteger() - q.Field(1).AsInteger());
    report("first_run_invoices", made);
    report("payment_saves", saves());
    report("payment_save_failures", saved.value(0).toDouble());
    report("payment_save_longest_ms", saved.value(1).toDouble());
    report("payment_save_median_ms", saved.value(2).toDouble());
    report("second_run_finished", second.value(0).toDouble());
    report("second_run_ms", second.value(1).toDouble());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = readMode(app.arguments());
    if (args.size() == 3 && args[1] == QLatin1String("--save"))
        return savePayments(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--run"))
        return secondRun(args[2]);

    QTemporaryDir dir, aloneDir;
    {
        TDMdata data;
        openDatabase(data, dir.path());
        measure("sqlite", data, dir.path());
    }
    {
        TDMdata data;
        openDatabase(data, aloneDir.path());
        measureRunAlone(data);
    }
    const QString server = qEnvironmentVariable("KADOMEL_TEST_PG");
    if (!server.isEmpty()) {
        TDMdata data;
        openDatabase(data, server);
        dropTables(*data.DataDB);
        measure("postgresql", data, server);
        dropTables(*data.DataDB);
        measureRunAlone(data);
    }
    return exitCode();
}
