#pragma once
// What the benchmark programs share: printing a figure, running a statement, emptying a PostgreSQL
// test database, the median of repeated timings and the process's peak memory.
#include <functional>
#include <QList>
#include <QString>

class TEngineDatabase;
class TDMdata;
class QUrl;

namespace bench {

// Points the data module at the PostgreSQL server of an address
// (postgresql://user:password@host:port/database).
void useServer(TDMdata &data, const QUrl &server);
// One figure as "name: value", flushed at once so that a long run shows its progress.
void report(const char *name, double value);
void exec(TEngineDatabase &db, const QString &sql);
// Drops every table of the connected PostgreSQL schema, so that a run starts from nothing.
void dropTables(TEngineDatabase &db);
double median(QList<double> values);
// A table expression "g" with one column n numbering rows 1 to `rows` in the engine's own dialect,
// for filling tables quickly by insert-select.
QString numberSeries(const TEngineDatabase &db, int rows);
// The peak resident memory of this process so far, in MB.
double peakMb();

// Points a data module at a fresh database of the engine being measured (not yet opened).
using Connect = std::function<void(TDMdata &)>;
// Calls `run` for SQLite ("sqlite", each connect a new folder of a temporary one) and, when
// KADOMEL_TEST_PG names a server, for PostgreSQL ("postgresql", the server's database, whose tables
// the benchmark drops first).
void onEachEngine(const std::function<void(const char *engine, const Connect &connect)> &run);

} // namespace bench
