#pragma once
// The fifteen tables of the program (and the archive's and the mail's, below): columns, primary keys and
// indexes, written as DDL for the engine in use. Index names carry the table's name in front, so that every
// one is unique in the database (names such as "NMIDX" would otherwise clash between tables).
#include "data/Engine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Schema {

enum class ColumnType { Integer, Character, Float, Date, Timestamp, Blob, Memo };

// Who writes a column. The user's columns are typed in a window or read from an import; the
// program's own are its bookkeeping (keys, running numbers, billing marks such as the invoice that
// counted a note or payment, the times it sets), which no window or import writes. A customer's
// carried amounts (期首売掛残, 前回請求額) are the user's until the customer's first invoice and the
// invoice run's from then on. An invoice's figures and its lines are the invoice run's; its customer
// and closing date are the ones the user chose for the run.
enum class Keeper { User, Program, InvoiceRun };

struct Column
{
    const char *name;
    ColumnType type;
    int length = 0; // Shift-JIS bytes, for Character
    bool notNull = false;
    const char *caption = nullptr; // UTF-8: the title lists and CSV files give it; the name when none
    Keeper keeper = Keeper::User;

    Column titled(const char *text) const
    {
        Column c = *this;
        c.caption = text;
        return c;
    }
    Column keptBy(Keeper k) const
    {
        Column c = *this;
        c.keeper = k;
        return c;
    }
    // The caption, or the column's name when it has none.
    QString title() const { return caption ? QString::fromUtf8(caption) : QLatin1String(name); }
};

struct Index
{
    const char *name;
    QList<const char *> columns;
};

struct Table
{
    const char *name;
    const char *statusText; // shown while the table is checked at start
    QList<Column> columns;
    QList<const char *> primaryKey;
    QList<Index> indexes;
    // Indexes of the program's own beyond the ones above: the lists' order (date and key), the
    // documents of a customer and of an invoice, what the customers owe and the sums per day. Created
    // at start on existing databases too, after the tax columns.
    QList<Index> ownIndexes = {};
    // Columns of the consumption-tax option, added later: created with the table, added at start to
    // an older table. They stay outside `columns`, so the statements that write whole rows leave them
    // NULL (the option off) and only the rules that know the tax write them.
    QList<Column> taxColumns = {};
};

// In the order they are checked at start.
const QList<Table> &tables();
const Table *table(const QString &name);

// The archive of sent documents (電子保存) and its one settings row, made by a later layout step
// and kept apart from tables(): a backup carries them, and a restore keeps them as they are in the
// database (they are never rewritten).
inline constexpr auto kArchiveTable = "DensiHozon";
inline constexpr auto kArchiveSettingsTable = "DensiHozonSettei";
const QList<Table> &archiveTables();

// Sending documents by mail, made by the layout step after the archive and kept apart in the same
// way: what was sent stays recorded as sent, and restoring data does not undo the office's mail setup.
inline constexpr auto kMailSettingsTable = "MailSettei";
inline constexpr auto kMailTemplateTable = "MailTemplate";
inline constexpr auto kSendLogTable = "SousinRireki";
const QList<Table> &mailTables();

// The tables a restore keeps as they are in the database (the archive's and the mail's): a backup
// carries them, but restoring it never replaces or rewrites them.
const QList<Table> &keptByRestore();

// The creation text of a table: CREATE TABLE and its CREATE INDEX statements, separated by ";".
QString creationScript(const Table &table, TEngineDialect dialect);
// CREATE INDEX IF NOT EXISTS for the table's own indexes, separated by ";".
QString ownIndexScript(const Table &table);
// CREATE INDEX IF NOT EXISTS for one index.
QString indexSql(const Table &table, const Index &index);
QString indexName(const Table &table, const Index &index);
// ALTER TABLE … ADD for one tax column missing from an older table.
QString addColumnSql(const Table &table, const Column &column, TEngineDialect dialect);

// A column name as it must stand in a statement ("left" is a reserved word on PostgreSQL).
QString columnSql(const char *name);

} // namespace Schema
