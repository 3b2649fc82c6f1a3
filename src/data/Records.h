#pragma once
// The tables of the records the program keeps, by what they hold, and what their columns give the
// lists, the CSV files and the statements that write whole rows: names, captions and who keeps them.
#include "data/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TFieldDef;

namespace Records {

const Schema::Table &customer();   // Torihikisaki
const Schema::Table &product();    // Syohin
const Schema::Table &ownCompany(); // JisyaJyoho
const Schema::Table &payment();    // Nyukin
// Mitumori, Nohin or Seikyu, and their lines MitumoriMesai, NohinMesai or SeikyuMesai.
const Schema::Table &documentHeader(const QString &table);
const Schema::Table &documentLine(const QString &table);

// The table's columns and then its tax columns.
QList<Schema::Column> allColumns(const Schema::Table &table);
// A column of the table or its tax columns (names compare without regard to case); null when none.
const Schema::Column *column(const Schema::Table &table, const QString &name);
// The names of the table's columns (not its tax columns) that `keeper` keeps, in the table's order.
QStringList keptBy(const Schema::Table &table, Schema::Keeper keeper);
// The columns in the table's order (not its tax columns), without those named in `except`, as a list
// or CSV file declares them: the name, and the caption as title (none for a column without one, which
// is then titled by its name).
QList<TFieldDef> fieldDefs(const Schema::Table &table, const QStringList &except = {});

} // namespace Records
