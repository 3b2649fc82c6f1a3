// Times the start of the main window as the user sees it (data module, connection, table check,
// own-company check, the four lists opened at their last rows, every page painted once, the
// payment-method box filled) on 1,000 and on 100,000 estimates, delivery notes, payments and
// invoices, and the estimate page's extraction with a customer filter ("商事17": 11 of the 200
// customers) and with 30 days (600 documents on either database).
//
// The parent fills each database; the starts run in child processes (this program with
// "--starts"), 10 starts and 10 extractions of each kind in each, three children for each size, so
// that the peak memory printed is that of the program alone. Figures are medians of the 30.
// On SQLite, and on PostgreSQL when KADOMEL_TEST_PG names a server
// (postgresql://user:password@host:port/database; its tables are dropped), PostgreSQL first.
// Prints "name: value" lines; the last is "ratio_vs_1k": the SQLite start on 100,000 documents of
// each kind over that on 1,000. --short: 100 and 1,000 documents of each kind, one child with one
// start and one extraction of each kind for each size (the figures keep their names).
#include "app/ui/TFmain.h"
#include "BenchMessages.h"
#include "BenchSupport.h"
#include "controls/TDBGridEx.h"
#include "data/AppPaths.h"
#include "data/ConnectionSettings.h"
#include "data/IniFile.h"
#include "data/TDMdata.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

using namespace bench;

namespace {

constexpr int kCustomers = 200;

int starts() // in each child
{
    return sized(10, 1);
}
int rounds() // children for each size
{
    return sized(3, 1);
}

// The documents are made by the engine itself from a generated series, in one transaction: 400,000
// rows in a few seconds, where one statement per row would take minutes on a server.
void fill(TEngineDatabase &db, int rows)
{
    const bool pg = db.dialect() == TEngineDialect::PostgreSQL;
    const QString series = numberSeries(db, rows);
    // 20 documents a day up to today: 1,000 over 50 days, 100,000 over 14 years.
    const QString date = (pg ? QStringLiteral("current_date - (%1 - n) / 20")
                             : QStringLiteral("date('now', 'localtime', '-' || ((%1 - n) / 20) || ' days')"))
                             .arg(rows);
    const QString customer = QStringLiteral("1 + n % %1").arg(kCustomers);
    TEngineTransaction tr(db);
    exec(db, QStringLiteral("insert into JisyaJyoho (key, JisyaNM) values (0, '自社')"));
    exec(db, QStringLiteral(
                 "insert into Torihikisaki (key, TorihikisakiNM) select n, '株式会社サンプル商事' || n "
                 "from %1")
                 .arg(numberSeries(db, kCustomers)));
    exec(db, QStringLiteral(
                 "insert into Mitumori (key, MitumoriNo, Hiduke, Title, TorihikisakiKey, Kingaku, "
                 "JisyaTanto, KosinYMD) select n, 'M-' || n, %1, '事務所改装工事一式 第' || n || '期', "
                 "%2, n * 137, '山田', %1 from %3")
                 .arg(date, customer, series));
    exec(db,
         QStringLiteral("insert into Nohin (key, NohinNo, Hiduke, TorihikisakiKey, Kingaku, JisyaTanto, "
                        "SeikyuKey, KosinYMD) select n, 'N-' || n, %1, %2, n * 91, '佐藤', n % 2, %1 from %3")
             .arg(date, customer, series));
    exec(db,
         QStringLiteral("insert into Nyukin (key, RyosyuNo, NyukinYMD, TorihikisakiKey, Nyukingaku, "
                        "NyukinHouhou, SeikyuKey, KosinYMD) select n, 'R-' || n, %1, %2, n * 53, "
                        "case n % 3 when 0 then '振込' when 1 then '現金' else '小切手' end, 0, %1 from %3")
             .arg(date, customer, series));
    exec(db,
         QStringLiteral("insert into Seikyu (key, SeikyuNo, Simebi, HakkoYMD, TorihikisakiKey, ZenkaiSeikyu, "
                        "Seikyugaku, JisyaTanto, KosinYMD) select n, 'S-' || n, %1, %1, %2, n * 7, n * 11, "
                        "'山田', %1 from %3")
             .arg(date, customer, series));
    tr.commit();
    if (pg) // as the server's autovacuum does after a large change
        exec(db,
             QStringLiteral(
                 "analyze Torihikisaki; analyze Mitumori; analyze Nohin; analyze Nyukin; analyze Seikyu"));
}

// The start-up fills the payment-method box right after it has opened the lists at their last rows.
bool started(const TFmain &w)
{
    return w.NyukinSiharaiHoho->count() > 0;
}

// One start: the window made and shown, its start-up run, the lists at their last rows, painted.
double timeStart()
{
    QElapsedTimer timer;
    timer.start();
    TFmain w;
    w.show();
    while (!started(w))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int page = 0; page < 4; ++page) { // every page once, as the user turns through them
        w.PageControl1->setCurrentIndex(page);
        w.repaint();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    w.close();
    return ms;
}

// "抽出" on the estimate page with the filters typed, until the grid shows the first row.
double timeExtraction(TFmain &w, const QString &customer, const QString &days)
{
    w.findChild<QLineEdit *>(QStringLiteral("MituTorihikisaki"))->setText(customer);
    w.findChild<QLineEdit *>(QStringLiteral("MituNissu"))->setText(days);
    QElapsedTimer timer;
    timer.start();
    w.findChild<QPushButton *>(QStringLiteral("MituTyusyutuBTN"))->click();
    w.MitumoriGrid->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

// The child: the starts and extractions on the database of the configuration file.
int runStarts()
{
    // The offscreen platform's note on every window shown would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%d: %s\n", int(type), qPrintable(message));
    });
    recordMessages();
    for (int i = 0; i < starts(); ++i)
        std::printf("start %.3f\n", timeStart());
    TFmain w;
    w.show();
    while (!started(w))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < starts(); ++i) {
        std::printf("customer %.3f\n", timeExtraction(w, QStringLiteral("商事17"), QString()));
        std::printf("days %.3f\n", timeExtraction(w, QString(), QStringLiteral("30")));
    }
    w.close();
    std::printf("peak %.1f\n", peakMb());
    showRecordedMessages();
    return exitCode();
}

// Every figure a child printed, by name.
using Samples = QHash<QString, QList<double>>;

void measureInChild(const QString &home, Samples &samples)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KADOMEL_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), childArguments({QStringLiteral("--starts")}));
    child.waitForFinished(-1);
    const QStringList lines =
        QString::fromLatin1(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(u' ');
        if (parts.size() == 2)
            samples[parts[0]] << parts[1].toDouble();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        !samples.contains(QStringLiteral("peak")))
        fail(QStringLiteral("the starts failed"));
}

int smallSize()
{
    return sized(1000, 100);
}
int largeSize()
{
    return sized(100000, 1000);
}

// A database of the size filled through a connection of this process, and a configuration file
// pointing at it in a folder of its own; returns that folder.
QString prepare(const char *engine, const std::function<void(TDMdata &, const QString &folder)> &connect,
                const QString &folder, int rows)
{
    QDir().mkpath(folder);
    ConnectionSettings settings;
    {
        TDMdata data;
        connect(data, folder);
        data.DataDB->Open();
        if (data.DataDB->dialect() == TEngineDialect::PostgreSQL)
            dropTables(*data.DataDB);
        data.CheckTables();
        QElapsedTimer timer;
        timer.start();
        fill(*data.DataDB, rows);
        if (rows == largeSize())
            std::printf("fill_400k_documents_s_%s: %.1f\n", engine, timer.nsecsElapsed() / 1e9);
        settings = ConnectionSettings::takenFrom(data.Session1, *data.DataDB);
    }
    qputenv("KADOMEL_HOME", folder.toUtf8());
    IniFile ini(AppPaths::iniPath());
    settings.write(ini);
    ini.flush();
    return folder;
}

double peakOf(const Samples &samples)
{
    const QList<double> peaks = samples.value(QStringLiteral("peak"));
    return peaks.isEmpty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
}

double medianOf(const Samples &samples, const char *name)
{
    const QList<double> values = samples.value(QLatin1String(name));
    return values.isEmpty() ? 0 : median(values);
}

// rounds() children for each size. Where both databases can stand side by side (local folders), the
// rounds alternate between them, so that a change in the machine's load falls on both alike; a
// server database holds one size at a time.
void run(const char *engine, const std::function<void(TDMdata &, const QString &folder)> &connect,
         bool sideBySide)
{
    QTemporaryDir home;
    Samples small, large;
    const QString smallHome = home.filePath(QStringLiteral("1k")),
                  largeHome = home.filePath(QStringLiteral("100k"));
    if (sideBySide) {
        prepare(engine, connect, smallHome, smallSize());
        prepare(engine, connect, largeHome, largeSize());
        for (int round = 0; round < rounds(); ++round) {
            measureInChild(smallHome, small);
            measureInChild(largeHome, large);
        }
    } else {
        prepare(engine, connect, smallHome, smallSize());
        for (int round = 0; round < rounds(); ++round)
            measureInChild(smallHome, small);
        prepare(engine, connect, largeHome, largeSize());
        for (int round = 0; round < rounds(); ++round)
            measureInChild(largeHome, large);
    }
    const double startSmall = medianOf(small, "start"), startLarge = medianOf(large, "start");
    std::printf("engine: %s\n", engine);
    std::printf("start_ms_1k: %.1f\n", startSmall);
    std::printf("start_ms_100k: %.1f\n", startLarge);
    std::printf("peak_rss_mb_1k: %.0f\n", peakOf(small));
    std::printf("peak_rss_mb_100k: %.0f\n", peakOf(large));
    std::printf("extract_customer_ms_1k: %.1f\n", medianOf(small, "customer"));
    std::printf("extract_customer_ms_100k: %.1f\n", medianOf(large, "customer"));
    std::printf("extract_days_ms_1k: %.1f\n", medianOf(small, "days"));
    std::printf("extract_days_ms_100k: %.1f\n", medianOf(large, "days"));
    std::printf("extract_customer_ratio_vs_1k: %.2f\n",
                medianOf(large, "customer") / medianOf(small, "customer"));
    std::printf("extract_days_ratio_vs_1k: %.2f\n", medianOf(large, "days") / medianOf(small, "days"));
    std::printf("ratio_vs_1k: %.2f\n", startLarge / startSmall);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (readMode(app.arguments()).contains(QStringLiteral("--starts")))
        return runStarts();

    const QUrl server(qEnvironmentVariable("KADOMEL_TEST_PG"));
    if (server.isValid() && !server.isEmpty()) {
        run(
            "postgresql", [&](TDMdata &data, const QString &) { useServer(data, server); }, false);
    }
    run(
        "sqlite",
        [](TDMdata &data, const QString &folder) {
            data.DataDB->Directory = QDir(folder).filePath(QStringLiteral("DB"));
            QDir().mkpath(data.DataDB->Directory);
        },
        true);
    return exitCode();
}
