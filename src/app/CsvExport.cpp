#include "app/CsvExport.h"

#include "app/DocumentLists.h"
#include "data/Engine.h"
#include "data/ListCsv.h"
#include "data/Records.h"
#include "masters/CustomerStore.h"
#include "masters/OwnCompanyStore.h"
#include "masters/ProductStore.h"

#include <QHash>

namespace CsvExport {
namespace {

struct KindName
{
    Kind kind;
    const char *name;
};
const KindName kKinds[] = {{Kind::Customers, "customers"}, {Kind::Products, "products"},
                           {Kind::Estimates, "estimates"}, {Kind::Deliveries, "deliveries"},
                           {Kind::Invoices, "invoices"},   {Kind::Payments, "payments"}};

TFieldDef column(const char *name, const char *label)
{
    return TFieldDef{QLatin1String(name), QString::fromUtf8(label), {}, -1, true};
}

// The lines of estimates and delivery notes, after their document's columns: the name in the
// export's statement, the title, and the column of the lines' table it reads (the line's amount is
// renamed, beside the document's own).
struct LineColumn
{
    const char *name;
    const char *label;
    const char *lineColumn;
};
const LineColumn kLineColumns[] = {{"Gyo", "行", "Gyo"},
                                   {"SyohinNM", "商品名", "SyohinNM"},
                                   {"Kikaku", "規格", "Kikaku"},
                                   {"Suryo", "数量", "Suryo"},
                                   {"Tani", "単位", "Tani"},
                                   {"Tanka", "単価", "Tanka"},
                                   {"LineKingaku", "明細金額", "Kingaku"}};
const QString kLinesAlias = QStringLiteral("l");

QList<TFieldDef> lineColumns()
{
    QList<TFieldDef> columns;
    for (const LineColumn &c : kLineColumns)
        columns.append(column(c.name, c.label));
    return columns;
}

// "l.Gyo", …, "l.Kingaku as LineKingaku".
QStringList lineSelect()
{
    QStringList select;
    for (const LineColumn &c : kLineColumns) {
        const QString read = kLinesAlias + QLatin1Char('.') + QLatin1String(c.lineColumn);
        select.append(qstrcmp(c.name, c.lineColumn) == 0
                          ? read
                          : read + QStringLiteral(" as ") + QLatin1String(c.name));
    }
    return select;
}

// The documents dated within the range: conditions on the list's date and their values; an invalid
// date leaves that end open.
QStringList dateRange(const DocumentLists::Definition &list, const QDate &from, const QDate &to)
{
    const QString date = DocumentLists::documentColumn(list, list.dateColumn);
    QStringList conditions;
    if (from.isValid())
        conditions.append(QStringLiteral("and %1 >= :DateFrom").arg(date));
    if (to.isValid())
        conditions.append(QStringLiteral("and %1 <= :DateTo").arg(date));
    return conditions;
}

QList<QStringList> collectInRange(TEngineQuery &q, const QList<TFieldDef> &columns, const QDate &from,
                                  const QDate &to)
{
    if (from.isValid())
        q.ParamByName(QStringLiteral("DateFrom")).setAsDate(from);
    if (to.isValid())
        q.ParamByName(QStringLiteral("DateTo")).setAsDate(to);
    q.Open();
    return ListCsv::collect(q, columns);
}

// The list's shown columns, then its documents' lines joined (a document without lines takes one row).
QList<QStringList> lineDocuments(TEngineDatabase &db, DocumentLists::List kind, const QDate &from,
                                 const QDate &to)
{
    using namespace DocumentLists;
    const Definition &list = definition(kind);
    QStringList select;
    for (const Column &c : list.columns)
        if (c.shown)
            select.append(expression(list, c));
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select ") + (select + lineSelect()).join(QStringLiteral(", ")));
    q.addSql(QStringLiteral("from %1 %2 inner join %3 on %4 left join %5 %6 on %6.Key = %7")
                 .arg(list.table, list.alias, customersTable(), customersJoinedTo(list), list.linesTable,
                      kLinesAlias, documentColumn(list, QStringLiteral("key"))));
    q.addSql(QStringLiteral("where 1 = 1"));
    for (const QString &condition : dateRange(list, from, to))
        q.addSql(condition);
    q.addSql(QStringLiteral("order by ") +
             (orderColumns(list, false) << kLinesAlias + QStringLiteral(".Gyo")).join(QStringLiteral(", ")));
    return collectInRange(q, shownFieldDefs(list) + lineColumns(), from, to);
}

// The columns with the documents' key last, for withInvoiceTax.
QList<TFieldDef> withKey(QList<TFieldDef> columns)
{
    columns.append(column("key", "key"));
    return columns;
}

// The list's statement with the date range; its shown columns.
QList<QStringList> plainDocuments(TEngineDatabase &db, DocumentLists::List kind, const QDate &from,
                                  const QDate &to, bool withKeyColumn)
{
    const DocumentLists::Definition &list = DocumentLists::definition(kind);
    TEngineQuery q(&db);
    q.setSql(DocumentLists::statement(list, dateRange(list, from, to), false));
    const QList<TFieldDef> shown = DocumentLists::shownFieldDefs(list);
    return collectInRange(q, withKeyColumn ? withKey(shown) : shown, from, to);
}

// Rows whose last column is the invoice's key, with that column replaced by the invoice's tax
// columns. The amounts without tax are the sums less their tax when prices are entered with it.
QList<QStringList> withInvoiceTax(TEngineDatabase &db, QList<QStringList> rows)
{
    const bool pricesIncludeTax = OwnCompanyStore::taxSettings(db).pricesIncludeTax;
    TEngineQuery q(&db);
    q.setSql({QStringLiteral("select key, Taisyo10, Zei10, Taisyo8, Zei8, Hikazei from Seikyu")});
    q.Open();
    QHash<int, QStringList> taxes;
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.Field(1).IsNull())
            continue; // made without the option
        const auto v = [&q](int i) { return q.Field(i).AsLargeInt(); };
        const qint64 net10 = v(1) - (pricesIncludeTax ? v(2) : 0);
        const qint64 net8 = v(3) - (pricesIncludeTax ? v(4) : 0);
        taxes.insert(q.Field(0).AsInteger(),
                     {QString::number(net10), QString::number(v(2)), QString::number(net8),
                      QString::number(v(4)), QString::number(v(5))});
    }
    const QStringList titles{QStringLiteral("10%対象（税抜）"), QStringLiteral("10%消費税"),
                             QStringLiteral("8%対象（税抜）"), QStringLiteral("8%消費税"),
                             QStringLiteral("非課税")};
    rows.first().removeLast();
    rows.first() += titles;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const int key = rows[r].takeLast().toInt();
        rows[r] += taxes.value(key, QStringList(titles.size(), QString()));
    }
    return rows;
}

} // namespace

QStringList kindNames()
{
    QStringList names;
    for (const KindName &k : kKinds)
        names.append(QLatin1String(k.name));
    return names;
}

std::optional<Kind> kindFromName(const QString &name)
{
    for (const KindName &k : kKinds)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

QList<QStringList> rows(TEngineDatabase &db, Kind kind, const QDate &from, const QDate &to)
{
    switch (kind) {
    case Kind::Customers: {
        TEngineQuery q(&db);
        CustomerStore::setUpList(q);
        q.Open();
        // Every column of the table, the honorific and the closing day too, which the list leaves out.
        return ListCsv::collect(q, Records::fieldDefs(Records::customer()));
    }
    case Kind::Products: {
        TEngineQuery q(&db);
        ProductStore::setUpList(q);
        q.Open();
        return ListCsv::collect(q, Records::fieldDefs(Records::product()));
    }
    case Kind::Estimates:
        return lineDocuments(db, DocumentLists::List::Estimates, from, to);
    case Kind::Deliveries:
        return lineDocuments(db, DocumentLists::List::DeliveryNotes, from, to);
    case Kind::Invoices:
        return withInvoiceTax(db, plainDocuments(db, DocumentLists::List::Invoices, from, to, true));
    case Kind::Payments:
        return plainDocuments(db, DocumentLists::List::Payments, from, to, false);
    }
    return {};
}

QList<QStringList> invoiceListRows(TEngineQuery &list)
{
    return withInvoiceTax(*list.database(),
                          ListCsv::listRows(list, withKey(ListCsv::shownColumns(list.FieldDefs()))));
}

} // namespace CsvExport
