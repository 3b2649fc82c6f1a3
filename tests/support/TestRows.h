#pragma once
// Rows of the program's tables written straight into a test's database, for fixtures that need rows
// the program's own rules would not make as they stand (a document without lines, a payment already
// counted by an invoice). The columns are named with their values; a name the table does not have
// (tax columns included) fails the statement at once, and every column not named stays NULL, as in a
// hand-written INSERT.
#include <initializer_list>
#include <QString>
#include <QVariant>
#include <utility>

class TEngineDatabase;

namespace TestRows {

using Value = std::pair<const char *, QVariant>;

// A NULL of the column's type.
inline const QVariant kNull;

void insert(TEngineDatabase &db, const QString &table, std::initializer_list<Value> values);
// The table's highest key plus one (1 for an empty table).
int nextKey(TEngineDatabase &db, const QString &table);

} // namespace TestRows
