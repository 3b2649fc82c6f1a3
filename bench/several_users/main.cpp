// Four processes, each entering 250 rounds of a delivery note with lines, an estimate with lines and
// a payment (and now and then a new customer) at the same moment, on one database, under the running
// number and under the monthly running number. Prints per engine and method the saves per second of
// all four together, the saves refused, and one copy's time alone for comparison. On SQLite, and on
// PostgreSQL when KADOMEL_TEST_PG names a server (postgresql://user:password@host:port/database; its
// tables are dropped). --short: 5 rounds each.
#include "BenchSupport.h"
#include "data/TDMdata.h"
#include "documents/DocumentSettings.h"
#include "SaveRounds.h"

#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <unistd.h>

using namespace bench;

namespace {

constexpr int kCopies = 4;

int rounds()
{
    return sized(250, 5);
}

// A copy: waits for the start file, enters its rounds and prints its counts. A copy whose parent
// has gone (stopped while the copies got ready) gives up instead of waiting for ever.
int copy(const QStringList &args)
{
    TDMdata data;
    SaveRounds::open(data, args[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    const pid_t parent = getppid();
    while (!QFile::exists(args[4])) {
        if (getppid() != parent)
            return 1;
        QThread::usleep(500);
    }
    QString lines;
    QTextStream out(&lines);
    const SaveRounds::Counts counts = SaveRounds::run(*data.DataDB, args[3].toInt(), rounds(), out);
    std::printf("%d %d\n", counts.saves, counts.errors);
    return 0;
}

void prepare(TDMdata &data, const QString &method)
{
    data.CheckTables();
    for (Numbering::Kind kind :
         {Numbering::Kind::Mitumori, Numbering::Kind::Nohin, Numbering::Kind::Ryosyusyou}) {
        DocumentSettings::Record r = DocumentSettings::loadOrCreate(*data.DataDB, kind, {});
        r.SaibanHouhou = method;
        r.Fuka1 = method == Numbering::kRenban ? QString() : QStringLiteral("年月（年２桁）");
        r.Fuka2 = method == Numbering::kRenban ? QString() : QStringLiteral("-");
        DocumentSettings::save(*data.DataDB, kind, r);
    }
}

// Starts `copies` processes at one moment; prints saves per second and the refused saves.
void measure(const QString &where, int copies, const char *prefix)
{
    QTemporaryDir work;
    const QString go = work.filePath(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> running;
    for (int c = 1; c <= copies; ++c) {
        running.push_back(std::make_unique<QProcess>());
        running.back()->start(QCoreApplication::applicationFilePath(),
                              childArguments({QStringLiteral("--copy"), where, QString::number(c), go}));
        running.back()->waitForReadyRead(60000);
    }
    QElapsedTimer timer;
    timer.start();
    QFile(go).open(QIODevice::WriteOnly);
    int saves = 0, errors = 0;
    for (auto &p : running) {
        p->waitForFinished(-1);
        const QStringList figures =
            QString::fromUtf8(p->readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0 || figures.size() != 3)
            fail(QStringLiteral("a copy gave no counts"));
        saves += figures.value(1).toInt(); // after "ready"
        errors += figures.value(2).toInt();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%s", prefix);
    report("saves_per_s", saves / seconds);
    std::printf("%s", prefix);
    report("saves", saves);
    std::printf("%s", prefix);
    report("refused", errors);
}

// A fresh database numbering by the method, on the engine of `where`.
using FreshDatabase = std::function<QString(const QString &method)>;

void measureEngine(const char *engine, const FreshDatabase &fresh)
{
    for (const QString &method : {Numbering::kRenban, Numbering::kTukiRenban}) {
        std::printf("%s %s\n", engine, method == Numbering::kRenban ? "renban" : "tuki_renban");
        measure(fresh(method), kCopies, "  four_copies_");
        measure(fresh(method), 1, "  one_copy_");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = readMode(app.arguments());
    if (args.size() == 5 && args[1] == QLatin1String("--copy"))
        return copy(args);

    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    measureEngine("sqlite", [&](const QString &method) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        TDMdata data;
        SaveRounds::open(data, folders.back()->path());
        prepare(data, method);
        return folders.back()->path();
    });
    const QString server = qEnvironmentVariable("KADOMEL_TEST_PG");
    if (!server.isEmpty())
        measureEngine("postgresql", [&](const QString &method) {
            TDMdata data;
            SaveRounds::open(data, server);
            dropTables(*data.DataDB);
            prepare(data, method);
            return server;
        });
    return exitCode();
}
