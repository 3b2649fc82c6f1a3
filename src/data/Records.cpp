/*
 * Looks up the schema's main tables by fixed names and derives column lists, field definitions and
 * keeper lists from them. Every lookup goes through Schema::table, which searches only
 * Schema::tables(), so the archive and mail tables cannot be reached from here.
 */
#include "data/Records.h"

#include "data/Engine.h"

namespace Records {
namespace {

const Schema::Table &named(const char *name)
{
    const Schema::Table *t = Schema::table(QLatin1String(name));
    // The names are fixed in the code, so a missing table is a schema error, and a debug build
    // stops on it.
    Q_ASSERT(t);
    return *t;
}

} // namespace

const Schema::Table &customer()
{
    return named("Torihikisaki");
}

const Schema::Table &product()
{
    return named("Syohin");
}

const Schema::Table &ownCompany()
{
    return named("JisyaJyoho");
}

const Schema::Table &payment()
{
    return named("Nyukin");
}

const Schema::Table &documentHeader(const QString &table)
{
    const Schema::Table *t = Schema::table(table);
    Q_ASSERT(t);
    return *t;
}

const Schema::Table &documentLine(const QString &table)
{
    // Example: "Nohin" gives the table "NohinMesai".
    return documentHeader(table + QStringLiteral("Mesai"));
}

QList<Schema::Column> allColumns(const Schema::Table &table)
{
    return table.columns + table.taxColumns;
}

const Schema::Column *column(const Schema::Table &table, const QString &name)
{
    // Plain columns are searched before tax columns, and case is ignored, so "KEY" finds "key".
    for (const QList<Schema::Column> *list : {&table.columns, &table.taxColumns})
        for (const Schema::Column &c : *list)
            if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return &c;
    return nullptr;
}

QStringList keptBy(const Schema::Table &table, Schema::Keeper keeper)
{
    QStringList names;
    // Tax columns are left out here, because they never carry a keeper mark.
    for (const Schema::Column &c : table.columns)
        if (c.keeper == keeper)
            names.append(QLatin1String(c.name));
    return names;
}

QList<TFieldDef> fieldDefs(const Schema::Table &table, const QStringList &except)
{
    QList<TFieldDef> defs;
    for (const Schema::Column &c : table.columns)
        if (!except.contains(QLatin1String(c.name), Qt::CaseInsensitive))
            defs.append(TFieldDef{QLatin1String(c.name), c.caption ? c.title() : QString(), {}, -1, true});
    return defs;
}

} // namespace Records
