// Times searches of the archive of sent documents at 1,000 and at 100,000 archived documents (PDFs
// of 2 KB, 300 customers, seven years; filled in bulk), on SQLite and on PostgreSQL when
// KADOMEL_TEST_PG names a server (its tables are dropped). Twenty more documents, archived as the
// program does, are what the searches find at either size: by a period, by an amount range, by a
// customer code, by a kind within a period; "search_ms" is the median of 31 rounds of the four.
// Beside it, a search by a part of a customer's name, which reads every row's name
// ("name_search_ms"). "ratio_vs_1k" is search_ms at 100,000 over search_ms at 1,000. --short: 100
// and 1,000 documents, one round (the figures keep their names).
#include "archive/DocumentArchive.h"
#include "BenchSupport.h"
#include "data/Engine.h"
#include "data/TDMdata.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>

using namespace bench;

namespace {

constexpr int kFound = 20;

int rounds()
{
    return sized(31, 1);
}

// The archive filled by insert-select: dates over seven years from 2017, amounts below 600,000.
void fill(TEngineDatabase &db, int documents)
{
    const bool pg = db.dialect() == TEngineDialect::PostgreSQL;
    const QString date = pg ? QStringLiteral("(date '2017-01-01' + (n % 2555))")
                            : QStringLiteral("date('2017-01-01', '+' || (n % 2555) || ' days')");
    const QString pdf = pg ? QStringLiteral("convert_to(repeat('x', 2000) || n, 'UTF8')")
                           : QStringLiteral("cast(randomblob(2000) as blob)");
    exec(db, QStringLiteral(
                 "insert into DensiHozon (key, Syurui, DenpyoKey, DenpyoNo, TorihikiYMD, TorihikiGaku, "
                 "TorihikisakiCD, TorihikisakiNM, HozonYMD, Atesaki, PdfData, PdfHash, Riyu, ChainHash) "
                 "select n, case n % 4 when 0 then 'mitumori' when 1 then 'nohin' when 2 then 'seikyu' "
                 "else 'ryosyusyou' end, n, 'D-' || n, %1, 1000 + (n * 37) % 500000, 1 + n % 300, "
                 "'取引先' || (1 + n % 300), '2024-01-01 10:00:00', '', %2, '', '', '' from %3")
                 .arg(date, pdf, numberSeries(db, documents)));
}

// The documents every search finds: one customer, the year 2016, amounts from 9,000,000.
void archiveFound(TEngineDatabase &db)
{
    for (int i = 0; i < kFound; ++i) {
        ArchiveEntry e;
        e.kind = Numbering::Kind::Seikyu;
        e.documentKey = 900000 + i;
        e.number = QStringLiteral("S-%1").arg(i);
        e.date = QDate(2016, 1, 10).addDays(i * 15);
        e.amount = 9000000 + i;
        e.customerCode = 9001;
        e.customerName = QStringLiteral("検索対象商店");
        e.pdf = QByteArray(2000, 'p') + QByteArray::number(i);
        DocumentArchive::append(db, e);
    }
}

QList<DocumentArchive::Criteria> searches()
{
    DocumentArchive::Criteria period, amount, customer, kind;
    period.from = QDate(2016, 1, 1);
    period.to = QDate(2016, 12, 31);
    amount.minAmount = 9000000;
    amount.maxAmount = 9999999;
    customer.customer = QStringLiteral("9001");
    kind.kind = Numbering::Kind::Seikyu;
    kind.from = period.from;
    kind.to = period.to;
    return {period, amount, customer, kind};
}

struct Figures
{
    double searchMs = 0;
    double nameMs = 0;
    int found = 0;
};

Figures measure(TDMdata &data, int documents)
{
    TEngineDatabase &db = *data.DataDB;
    if (db.dialect() == TEngineDialect::PostgreSQL)
        dropTables(db);
    data.CheckTables();
    fill(db, documents);
    archiveFound(db);
    if (db.dialect() == TEngineDialect::PostgreSQL)
        exec(db, QStringLiteral("analyze DensiHozon"));
    else
        exec(db, QStringLiteral("analyze"));
    Figures f;
    QList<double> all, byName;
    QElapsedTimer timer;
    DocumentArchive::Criteria name;
    name.customer = QStringLiteral("対象商");
    for (int round = 0; round < rounds(); ++round) {
        timer.start();
        int found = 0;
        for (const DocumentArchive::Criteria &c : searches())
            found += int(DocumentArchive::search(db, c).size());
        all << timer.nsecsElapsed() / 1e6;
        timer.start();
        const int named = int(DocumentArchive::search(db, name).size());
        byName << timer.nsecsElapsed() / 1e6;
        if (found != 4 * kFound || named != kFound)
            fail(QStringLiteral("the searches found %1 and %2 documents").arg(found).arg(named));
        f.found = found;
    }
    f.searchMs = median(all);
    f.nameMs = median(byName);
    return f;
}

void run(const char *engine, const Connect &connect)
{
    const int smaller = sized(1000, 100), larger = sized(100000, 1000);
    Figures small, large;
    for (int documents : {smaller, larger}) {
        TDMdata data;
        connect(data);
        data.DataDB->Open();
        (documents == smaller ? small : large) = measure(data, documents);
    }
    std::printf("engine: %s\n", engine);
    std::printf("search_ms_1k: %.3f\n", small.searchMs);
    std::printf("search_ms_100k: %.3f\n", large.searchMs);
    std::printf("found_100k: %d\n", large.found);
    std::printf("name_search_ms_1k: %.3f\n", small.nameMs);
    std::printf("name_search_ms_100k: %.3f\n", large.nameMs);
    std::printf("ratio_vs_1k: %.2f\n", large.searchMs / small.searchMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    readMode(app.arguments());
    onEachEngine(run);
    return exitCode();
}
