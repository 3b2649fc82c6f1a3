#include "app/DocumentLists.h"

#include "data/Engine.h"
#include "data/Records.h"

namespace DocumentLists {
namespace {

const QString kAmount = QStringLiteral("#,#0");
// The customers' table and its name in the statements; every document names its customer by key.
const QString kCustomers = QStringLiteral("Torihikisaki");
const QString kCustomerAlias = QStringLiteral("t");

// A column titled by its caption in the document's table (filled in by `captioned`).
Column shown(const char *name, int width = -1, const QString &format = {})
{
    return Column{QLatin1String(name), Source::Document, {}, width, format, true};
}

// A column the list titles in its own words.
Column shown(const char *name, const QString &caption)
{
    return Column{QLatin1String(name), Source::Document, caption, -1, {}, true};
}

Column customerName(int width)
{
    return Column{
        QStringLiteral("TorihikisakiNM"), Source::Customer, QStringLiteral("取引先"), width, {}, true};
}

Column hidden(const char *name, const QString &caption = {})
{
    return Column{QLatin1String(name), Source::Document, caption, -1, {}, false};
}

Definition estimates()
{
    return {QStringLiteral("Mitumori"),
            QStringLiteral("m"),
            QStringLiteral("Hiduke"),
            QStringLiteral("MitumoriMesai"),
            true,
            {shown("Hiduke"), shown("MitumoriNo", 84), customerName(156), shown("Title", 167),
             shown("Kingaku", -1, kAmount), shown("JisyaTanto"), shown("KosinYMD"), hidden("key")}};
}

Definition deliveryNotes()
{
    return {QStringLiteral("Nohin"),
            QStringLiteral("n"),
            QStringLiteral("Hiduke"),
            QStringLiteral("NohinMesai"),
            true,
            {shown("Hiduke"), shown("NohinNo"), customerName(156), shown("Kingaku", -1, kAmount),
             shown("JisyaTanto"), hidden("key"), hidden("KosinYMD", QStringLiteral("更新日")),
             hidden("SeikyuKey"), hidden("TorihikisakiKey")}};
}

Definition payments()
{
    return {QStringLiteral("Nyukin"),
            QStringLiteral("n"),
            QStringLiteral("NyukinYMD"),
            {},
            false,
            {shown("NyukinYMD"), customerName(156), shown("Nyukingaku", -1, kAmount),
             shown("NyukinHouhou", QStringLiteral("入金方法")), shown("RyosyuNo", QStringLiteral("領収№")),
             hidden("key"), hidden("KosinYMD", QStringLiteral("更新日")), hidden("SeikyuKey")}};
}

Definition invoices()
{
    return {QStringLiteral("Seikyu"),
            QStringLiteral("s"),
            QStringLiteral("Simebi"),
            {},
            true,
            {shown("SeikyuNo", 98), shown("Simebi"), shown("HakkoYMD"), customerName(138),
             shown("Seikyugaku", -1, kAmount), shown("KosinYMD"), hidden("key"), hidden("TorihikisakiKey"),
             hidden("ZenkaiSeikyu")}};
}

// The shown columns of the document without a title of the list's own take their caption in the table.
Definition captioned(Definition list)
{
    const Schema::Table &table = Records::documentHeader(list.table);
    for (Column &c : list.columns)
        if (c.shown && c.source == Source::Document && c.caption.isEmpty())
            c.caption = Records::column(table, c.name)->title();
    return list;
}

TFieldDef fieldDef(const Column &c)
{
    return TFieldDef{c.name, c.caption, c.format, c.width, c.shown};
}

} // namespace

const Definition &definition(List list)
{
    static const Definition lists[] = {captioned(estimates()), captioned(deliveryNotes()),
                                       captioned(payments()), captioned(invoices())};
    return lists[static_cast<int>(list)];
}

QString expression(const Definition &list, const Column &column)
{
    return column.source == Source::Customer ? customerColumn(column.name)
                                             : documentColumn(list, column.name);
}

QString documentColumn(const Definition &list, const QString &name)
{
    return list.alias + QLatin1Char('.') + name;
}

QString customerColumn(const QString &name)
{
    return kCustomerAlias + QLatin1Char('.') + name;
}

QString customersJoinedTo(const Definition &list)
{
    return QStringLiteral("%1 = %2").arg(documentColumn(list, QStringLiteral("TorihikisakiKey")),
                                         customerColumn(QStringLiteral("Key")));
}

QString customersTable()
{
    return kCustomers + QLatin1Char(' ') + kCustomerAlias;
}

QStringList statement(const Definition &list, const QStringList &conditions, bool descending)
{
    QStringList columns;
    for (const Column &c : list.columns)
        columns.append(expression(list, c));
    QStringList lines{QStringLiteral("select %1 from %2 %3, %4")
                          .arg(columns.join(QStringLiteral(", ")), list.table, list.alias, customersTable()),
                      QStringLiteral("where ") + customersJoinedTo(list)};
    lines += conditions;
    lines.append(orderBy(list, descending));
    return lines;
}

QStringList orderColumns(const Definition &list, bool descending)
{
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    return {documentColumn(list, list.dateColumn) + direction,
            documentColumn(list, QStringLiteral("key")) + direction};
}

QString orderBy(const Definition &list, bool descending)
{
    return QStringLiteral("order by ") + orderColumns(list, descending).join(QStringLiteral(", "));
}

QList<TFieldDef> fieldDefs(const Definition &list)
{
    QList<TFieldDef> defs;
    for (const Column &c : list.columns)
        defs.append(fieldDef(c));
    return defs;
}

QList<TFieldDef> shownFieldDefs(const Definition &list)
{
    QList<TFieldDef> defs;
    for (const Column &c : list.columns)
        if (c.shown)
            defs.append(fieldDef(c));
    return defs;
}

} // namespace DocumentLists
