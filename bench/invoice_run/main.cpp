// Times the invoice run on 2,000 customers, each with 10 unbilled delivery notes of 5 lines and 2
// payments, beside its floor: the same invoice and invoice-line rows written with prepared inserts,
// one durable transaction per customer, without reading anything. Then the batch of that closing
// date (2,000 invoices) rendered to a 600-dpi PDF, and the first preview page of the batch against
// that of a single invoice. On SQLite, and on PostgreSQL when KADOMEL_TEST_PG names a server
// (postgresql://user:password@host:port/database; its tables are dropped).
// Prints "name: value" lines; ratio_vs_bulk_write is the run over the floor, the median of five rounds
// on fresh tables (with the least and the most beside it), and the run's other figures are those of
// that round. --tax: the same with qualified invoices (the run takes the tax from the copied lines).
// --short: one round of 20 customers with 2 notes of 2 lines and 1 payment each, one
// opening of each preview.
#include "BenchMessages.h"
#include "BenchSupport.h"
#include "billing/ClosingDays.h"
#include "billing/InvoiceBatch.h"
#include "billing/InvoiceRun.h"
#include "common/Clock.h"
#include "data/AppContext.h"
#include "data/TDMdata.h"
#include "report/engine/ReportFonts.h"
#include "report/layouts/DocumentOutput.h"
#include "report/ui/TLRseikyusyo.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/resource.h>

using namespace bench;

namespace {

struct Sizes
{
    int customers = sized(2000, 20);
    int notes = sized(10, 2); // per customer
    int lines = sized(5, 2);  // per note
    int payments = sized(2, 1);
};
const QDate kClosing{2024, 3, 31};
// --tax: the own company issues qualified invoices (prices without tax, every fifth line at 8 %), so
// the run takes each invoice's tax from the lines it copies and the floor writes the tax columns too.
bool g_tax = false;

// Rows made by the engine itself from a generated series, so that filling is quick.
void fill(TEngineDatabase &db, const Sizes &n)
{
    const bool pg = db.dialect() == TEngineDialect::PostgreSQL;
    const QString day = pg ? QStringLiteral("(date '2024-03-01' + (n %% 28))")
                           : QStringLiteral("date('2024-03-01', '+' || (n %% 28) || ' days')");
    const auto sql = [&](QString text, int rows) {
        exec(db, text.replace(QStringLiteral("%DAY"), day)
                     .replace(QStringLiteral("%SERIES"), numberSeries(db, rows))
                     .replace(QStringLiteral("%%"), QStringLiteral("%")));
    };
    TEngineTransaction tr(db);
    exec(db, g_tax ? QStringLiteral("insert into JisyaJyoho (key, JisyaNM, SeikyuSimebi, NendoKaisiMM, "
                                    "TekikakuKBN, TourokuNo, ZeiKomiKBN, ZeiHasuuKBN) "
                                    "values (0, 'カドメル商店', 99, 4, 1, 'T1234567890123', 0, 0)")
                   : QStringLiteral("insert into JisyaJyoho (key, JisyaNM, SeikyuSimebi, NendoKaisiMM) "
                                    "values (0, 'カドメル商店', 99, 4)"));
    sql(QStringLiteral("insert into Torihikisaki (key, TorihikisakiNM, Keisyo, Jyusyo1, SeikyuSimebi, "
                       "ZenkaiSeikyuGaku) select n, '株式会社サンプル商事 第' || n || '営業所', '御中', "
                       "'東京都千代田区千代田1-' || n, 0, 10000 + n from %SERIES"),
        n.customers);
    sql(QStringLiteral("insert into Nohin (key, NohinNo, Hiduke, HidukeY, HidukeM, Seq, TorihikisakiKey, "
                       "Kingaku, JisyaTanto, SeikyuKey) select n, 'N-' || n, %DAY, 2024, 3, n, "
                       "1 + (n - 1) / %1, 15 * 1280, '山田', 0 from %SERIES")
            .arg(n.notes),
        n.customers * n.notes);
    sql(QStringLiteral(
            "insert into NohinMesai (Key, Gyo, SyohinNM, Kikaku, Suryo, Tani, Tanka, Kingaku, ZeiRitu) "
            "select 1 + (n - 1) / %1, 1 + (n - 1) %% %1, '業務用ステンレス作業台 KD-' || n, "
            "'W1200×D600', 1 + (n - 1) %% %1, '台', 1280, (1 + (n - 1) %% %1) * 1280, "
            "case when n %% 5 = 0 then 8 else 10 end from %SERIES")
            .arg(n.lines),
        n.customers * n.notes * n.lines);
    sql(QStringLiteral(
            "insert into Nyukin (key, RyosyuNo, NyukinYMD, NyukinY, NyukinM, Seq, TorihikisakiKey, "
            "Nyukingaku, NyukinHouhou, SeikyuKey) select n, 'R-' || n, %DAY, 2024, 3, n, "
            "1 + (n - 1) / %1, 5000, '振込', 0 from %SERIES")
            .arg(n.payments),
        n.customers * n.payments);
    tr.commit();
    if (pg)
        exec(db, QStringLiteral("analyze Torihikisaki; analyze Nohin; analyze NohinMesai; analyze Nyukin; "
                                "analyze Seikyu; analyze SeikyuMesai"));
}

// The rows the run wrote, read back in order to be written again.
struct Written
{
    QList<QVariantList> invoices; // per invoice: its columns in insert order
    QList<QList<QVariantList>> lines;
};

QStringList invoiceColumns()
{
    QStringList columns{"key",          "SeikyuNo",   "HakkoYMD",   "HakkoY",
                        "HakkoM",       "Seq",        "Simebi",     "TorihikisakiKey",
                        "ZenkaiSeikyu", "Nyukingaku", "Tyoseigaku", "Hanbaigaku",
                        "Seikyugaku",   "JisyaTanto", "TorokuYMD",  "KosinYMD"};
    if (g_tax)
        columns << "Taisyo10"
                << "Zei10"
                << "Taisyo8"
                << "Zei8"
                << "Hikazei";
    return columns;
}

QStringList lineColumns()
{
    QStringList columns{"Key",    "Gyo",   "NohinYMD", "NohinNo", "SyohinNM",
                        "Kikaku", "Suryo", "Tani",     "Tanka",   "Kingaku"};
    if (g_tax)
        columns << "ZeiRitu";
    return columns;
}

Written readWritten(TEngineDatabase &db)
{
    const QStringList invoiceCols = invoiceColumns();
    const QStringList lineCols = lineColumns();
    Written w;
    QHash<int, int> at;
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select %1 from Seikyu order by key").arg(invoiceCols.join(QLatin1Char(','))));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QVariantList row;
        for (int i = 0; i < invoiceCols.size(); ++i)
            row << q.Field(i).value();
        at.insert(q.Field(0).AsInteger(), int(w.invoices.size()));
        w.invoices << row;
        w.lines << QList<QVariantList>{};
    }
    q.Close();
    q.clearSql();
    q.addSql(
        QStringLiteral("select %1 from SeikyuMesai order by Key, Gyo").arg(lineCols.join(QLatin1Char(','))));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QVariantList row;
        for (int i = 0; i < lineCols.size(); ++i)
            row << q.Field(i).value();
        w.lines[at.value(q.Field(0).AsInteger())] << row;
    }
    return w;
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList params;
    for (const QString &c : columns)
        params << QLatin1Char(':') + c;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

// The floor: the same rows, prepared inserts, one durable transaction per customer.
double writeFloorSeconds(TEngineDatabase &db, const Written &w)
{
    const QStringList invoiceCols = invoiceColumns();
    const QStringList lineCols = lineColumns();
    TEngineQuery invoice(&db), line(&db);
    invoice.addSql(insertSql(QStringLiteral("Seikyu"), invoiceCols));
    line.addSql(insertSql(QStringLiteral("SeikyuMesai"), lineCols));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < w.invoices.size(); ++i) {
        TEngineTransaction tr(db);
        for (int c = 0; c < invoiceCols.size(); ++c)
            invoice.ParamByName(invoiceCols[c]).setValue(w.invoices[i][c]);
        invoice.ExecSQL();
        for (const QVariantList &row : w.lines[i]) {
            for (int c = 0; c < lineCols.size(); ++c)
                line.ParamByName(lineCols[c]).setValue(row[c]);
            line.ExecSQL();
        }
        tr.commit();
    }
    return timer.nsecsElapsed() / 1e9;
}

int pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Milliseconds from creating the invoice report window to its first page on screen; median of 5.
double firstPageMs(const std::function<void(TEngineQuery &)> &select)
{
    QList<double> runs;
    for (int i = 0; i < sized(5, 1); ++i) {
        QElapsedTimer timer;
        timer.start();
        TLRseikyusyo window;
        select(*window.Qseikyu);
        window.Qseikyu->Open();
        window.show();
        runs << timer.nsecsElapsed() / 1e6;
        if (!window.PageIndicator().startsWith(QStringLiteral("1/")))
            fail(QStringLiteral("first page was not shown at once"));
        window.close();
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Every table of the program's dropped, so that a round starts on a fresh database.
void dropAllTables(TEngineDatabase &db)
{
    if (db.dialect() == TEngineDialect::PostgreSQL) {
        dropTables(db);
        return;
    }
    TEngineQuery q(&db);
    q.addSql(
        QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"));
    q.Open();
    QStringList tables;
    for (; !q.Eof(); q.Next())
        tables << q.Field(0).AsString();
    q.Close();
    for (const QString &table : tables)
        db.ExecDirect(QStringLiteral("drop table if exists \"%1\"").arg(table));
}

struct Round
{
    double runSeconds = 0;
    double runCpu = 0;
    double floorSeconds = 0;
    double floorCpu = 0;
    double ratio() const { return runSeconds / floorSeconds; }
};

// One round on fresh tables: the run, then its floor, which writes the run's invoices again, so that
// they stand for the pages measured after the last round. `made` is what the run made.
Round oneRound(TDMdata &data, QList<int> &made)
{
    TEngineDatabase &db = *data.DataDB;
    dropAllTables(db);
    data.CheckTables();
    const Sizes n;
    fill(db, n);

    const QList<int> customers = ClosingDays::customersForDay(db, 99, 99);
    Round round;
    QElapsedTimer timer;
    timer.start();
    double cpu = cpuSeconds();
    InvoiceRun run(db);
    made = run.run(customers, kClosing, Clock::now());
    round.runSeconds = timer.nsecsElapsed() / 1e9;
    round.runCpu = cpuSeconds() - cpu;
    if (made.size() != n.customers)
        fail(QStringLiteral("the run made %1 invoices").arg(made.size()));

    const Written written = readWritten(db);
    exec(db, QStringLiteral("delete from SeikyuMesai"));
    exec(db, QStringLiteral("delete from Seikyu"));
    cpu = cpuSeconds();
    round.floorSeconds = writeFloorSeconds(db, written);
    round.floorCpu = cpuSeconds() - cpu;
    return round;
}

void measure(const char *engine, TDMdata &data, bool render, bool withPdf)
{
    TEngineDatabase &db = *data.DataDB;
    std::printf("engine: %s\n", engine);
    const int rounds = sized(5, 1);
    QList<Round> measured;
    QList<int> made;
    for (int i = 0; i < rounds; ++i)
        measured << oneRound(data, made);
    // The round of the median ratio gives every figure, so that they belong together.
    std::sort(measured.begin(), measured.end(),
              [](const Round &a, const Round &b) { return a.ratio() < b.ratio(); });
    const Round &mid = measured[measured.size() / 2];
    const Sizes n;
    report("rounds", rounds);
    report("invoice_run_s", mid.runSeconds);
    report("invoices_per_s", n.customers / mid.runSeconds);
    report("invoice_run_cpu_s", mid.runCpu);
    report("bulk_write_s", mid.floorSeconds);
    report("bulk_write_cpu_s", mid.floorCpu);
    report("ratio_vs_bulk_write", mid.ratio());
    report("ratio_vs_bulk_write_min", measured.first().ratio());
    report("ratio_vs_bulk_write_max", measured.last().ratio());
    if (!render || made.isEmpty())
        return;

    // The report windows, made alone, work with the standing context.
    AppContext context(data);
    const StandingContext standing(context);
    if (withPdf) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
        QElapsedTimer timer;
        timer.start();
        {
            DocumentOutput::Job job(DocumentOutput::Kind::Seikyu, db,
                                    [](TEngineQuery &q) { InvoiceBatch::select(q, kClosing, true); });
            job.printPdf(pdf);
        }
        const double pdfSeconds = timer.nsecsElapsed() / 1e9;
        const int pages = pdfPages(pdf);
        if (pages == 0)
            fail(QStringLiteral("the batch PDF has no pages (is pdfinfo installed?)"));
        report("batch_pdf_pages", pages);
        report("batch_pdf_s", pdfSeconds);
        report("batch_pdf_pages_per_s", pages / pdfSeconds);
    }

    const int single = made.first();
    firstPageMs([single](TEngineQuery &q) { // warm-up: fonts and plug-ins load on the first window
        q.setSql({QStringLiteral("select * from seikyu where key = :key")});
        q.ParamByName(QStringLiteral("key")).setAsInteger(single);
    });
    const double one = firstPageMs([single](TEngineQuery &q) {
        q.setSql({QStringLiteral("select * from seikyu where key = :key")});
        q.ParamByName(QStringLiteral("key")).setAsInteger(single);
    });
    const double batch = firstPageMs([](TEngineQuery &q) { InvoiceBatch::select(q, kClosing, true); });
    report("first_page_ms_single", one);
    report("first_page_ms_batch", batch);
    report("peak_rss_mb", peakMb());
    report("batch_first_page_ratio", batch / one);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    recordMessages();
    // --no-render: the run alone; --no-pdf: the run and the first preview pages.
    const QStringList args = readMode(app.arguments());
    const bool render = !args.contains(QStringLiteral("--no-render"));
    const bool pdf = !args.contains(QStringLiteral("--no-pdf"));
    g_tax = args.contains(QStringLiteral("--tax"));

    QTemporaryDir dir;
    {
        TDMdata data;
        data.DataDB->Directory = dir.path();
        data.DataDB->Open();
        measure("sqlite", data, render, pdf);
    }
    const QUrl server(qEnvironmentVariable("KADOMEL_TEST_PG"));
    if (server.isValid() && !server.isEmpty()) {
        TDMdata data;
        useServer(data, server);
        data.DataDB->Open();
        measure("postgresql", data, render, pdf);
    }
    showRecordedMessages();
    return exitCode();
}
