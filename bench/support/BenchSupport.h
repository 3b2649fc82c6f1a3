#pragma once
// What the benchmark programs share: the short mode, printing a figure, running a statement,
// emptying a PostgreSQL test database, the median of repeated timings and the process's peak memory.
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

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

// The short mode ("--short"): small sizes and one round, run by the test command so that every
// benchmark is seen to run to its end and print its figures; its figures measure nothing. Takes
// "--short" out of the arguments, notes it and returns the others.
QStringList readMode(const QStringList &arguments);
// `full` in a measuring run, `small` in the short mode.
int sized(int full, int small);
// The arguments of a child process of the benchmark: the short mode goes along.
QStringList childArguments(QStringList arguments);

// A step that went wrong (a run that raised, a figure a child process did not give): said on the
// error output; the benchmark then ends with status 1, whatever it printed.
void fail(const QString &what);
int exitCode();

// Points a data module at a fresh database of the engine being measured (not yet opened).
using Connect = std::function<void(TDMdata &)>;
// Calls `run` for SQLite ("sqlite", each connect a new folder of a temporary one) and, when
// KADOMEL_TEST_PG names a server, for PostgreSQL ("postgresql", the server's database, whose tables
// the benchmark drops first).
void onEachEngine(const std::function<void(const char *engine, const Connect &connect)> &run);

} // namespace bench
