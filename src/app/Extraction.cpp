#include "app/Extraction.h"

#include "common/AppError.h"
#include "common/Ukansu.h"
#include "data/Engine.h"
#include "data/LikeFilter.h"

namespace Extraction {

namespace {

// Today minus the days, kept within the years a date column holds.
QDate daysAgo(const QDate &today, int days)
{
    const QDate date = today.addDays(-qint64(days));
    return qBound(QDate(1, 1, 1), date, QDate(9999, 12, 31));
}

} // namespace

void build(TEngineQuery &list, Page page, const Filter &filter, const QDate &today)
{
    const bool byDays = !filter.days.isEmpty();
    const int days = byDays ? TextToInteger(filter.days) : 0;
    const DocumentLists::Definition &definition = DocumentLists::definition(page);
    const QString &dateColumn = definition.dateColumn;
    const TEngineDialect dialect = list.database()->dialect();

    QStringList conditions;
    const bool byName = filter.customerKey == 0 && !filter.customer.isEmpty();
    if (filter.customerKey != 0)
        conditions.append(QStringLiteral("and %1 = :TorihikisakiKey")
                              .arg(DocumentLists::customerColumn(QStringLiteral("Key"))));
    if (byName)
        conditions.append(QStringLiteral("and ") +
                          LikeFilter::containsCondition(
                              dialect, DocumentLists::customerColumn(QStringLiteral("TorihikisakiNM")),
                              QStringLiteral("Torihikisaki")));
    const bool staff = definition.hasStaff && !filter.staff.isEmpty();
    if (staff)
        conditions.append(QStringLiteral("and ") +
                          LikeFilter::containsCondition(
                              dialect,
                              DocumentLists::documentColumn(definition, QStringLiteral("JisyaTanto")),
                              QStringLiteral("JisyaTanto")));
    if (byDays)
        conditions.append(QStringLiteral("and %1 >= :%2")
                              .arg(DocumentLists::documentColumn(definition, dateColumn), dateColumn));

    list.Close();
    list.setSql(DocumentLists::statement(definition, conditions, filter.descending));
    if (filter.customerKey != 0)
        list.ParamByName(QStringLiteral("TorihikisakiKey")).setAsInteger(filter.customerKey);
    if (byName)
        list.ParamByName(QStringLiteral("Torihikisaki"))
            .setAsString(LikeFilter::containsPattern(dialect, filter.customer));
    if (staff)
        list.ParamByName(QStringLiteral("JisyaTanto"))
            .setAsString(LikeFilter::containsPattern(dialect, filter.staff));
    if (byDays)
        list.ParamByName(dateColumn).setAsDate(daysAgo(today, days));
}

void run(TEngineQuery &list, Page page, const Filter &filter, const QDate &today)
{
    list.Close();
    build(list, page, filter, today);
    list.Open();
    list.First();
}

void moveToFirst(TEngineQuery &list)
{
    list.CheckActive();
    list.First();
}

void moveToLast(TEngineQuery &list)
{
    list.CheckActive();
    list.Last();
}

} // namespace Extraction
