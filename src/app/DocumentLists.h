#pragma once
// The main window's four document lists, each declared once: the document table and the customer
// joined to it, the columns with their grid titles, widths and formats, the date the list is ordered
// and filtered by, and the table of the documents' lines. The lists' statements at start and after an
// extraction, the grids' columns and the CSV export are all made from these declarations.
#include <QList>
#include <QString>
#include <QStringList>

struct TFieldDef;

namespace DocumentLists {

enum class List { Estimates, DeliveryNotes, Payments, Invoices };

// Where a column's value comes from: the document's own table or the customer joined to it.
enum class Source { Document, Customer };

struct Column
{
    QString name;
    Source source = Source::Document;
    QString caption; // the grid's title; none for a hidden column the commands read
    int width = -1;  // pixels; fitted to title and rows when negative
    QString format;  // display format of an amount
    bool shown = true;
};

struct Definition
{
    QString table;         // the documents' table
    QString alias;         // its name in the statements
    QString dateColumn;    // the date the list is ordered by (then the key) and the days filter goes by
    QString linesTable;    // the documents' lines, for the CSV export; empty when they have none
    bool hasStaff = false; // whether the documents name the own staff member (JisyaTanto)
    QList<Column> columns; // in the grid's order, the hidden ones after the shown ones
};

const Definition &definition(List list);

// A column of the list in a statement: "m.Hiduke", "t.TorihikisakiNM".
QString expression(const Definition &list, const Column &column);
// A document column by name: "m.JisyaTanto".
QString documentColumn(const Definition &list, const QString &name);
// A column of the customer every document names by its key: "t.Key".
QString customerColumn(const QString &name);
// The customers' table with its name in the statements, and the condition joining it to the documents.
QString customersTable();
QString customersJoinedTo(const Definition &list);

// The statement's lines: the columns from the documents and their customers, the further conditions
// given (each a line "and …"), the order by date and key in the direction asked for.
QStringList statement(const Definition &list, const QStringList &conditions, bool descending);
// The order by date and then by key, so that a list can be read page by page and rows of one date
// keep one order on both engines: "m.Hiduke ASC", "m.key ASC" (or DESC).
QStringList orderColumns(const Definition &list, bool descending);
// "order by m.Hiduke ASC, m.key ASC".
QString orderBy(const Definition &list, bool descending);

// The grid's column declarations.
QList<TFieldDef> fieldDefs(const Definition &list);
// The grid's shown columns, in their order.
QList<TFieldDef> shownFieldDefs(const Definition &list);

} // namespace DocumentLists
