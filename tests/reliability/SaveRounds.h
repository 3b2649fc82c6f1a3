#pragma once
// One copy of the program entering new documents as a user at one computer does, through the
// program's own save code: each round a delivery note with lines, an estimate with lines and a
// payment, and now and then a customer registered on the way (with a delivery note that names a
// new customer, or in the customer master). Each save names itself by a tag in one of its texts
// ("w<copy>-<round>…"), so that what a copy stored, and what it was refused, can be found again.
// The reliability tests start several such copies at once and read back what each one reported.
#include <QDate>
#include <QString>

class QTextStream;
class TDMdata;
class TEngineDatabase;

namespace SaveRounds {

// Opens the database that `where` names: a folder (SQLite) or a PostgreSQL address
// (postgresql://user:password@host:port/database).
void open(TDMdata &data, const QString &where);

// The date of a round's documents: the rounds run through four months, so that a monthly
// running number starts again three times.
QDate dateOf(int copy, int round);
// A document of the round has 1 to 5 lines.
int linesOf(int round);

struct Counts
{
    int saves = 0;  // every save reported done
    int errors = 0; // every save refused
};

// Runs the rounds and writes one line of text per save to `out`:
//   "customer <key> <tag>", "mitumori <key> <tag> <lines>", "nohin <key> <tag> <lines>",
//   "nyukin <key> <tag>", or "error <kind> <tag> <message on one line>" for a refused save.
Counts run(TEngineDatabase &db, int copy, int rounds, QTextStream &out);

} // namespace SaveRounds
