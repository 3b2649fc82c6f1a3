#include "billing/Unbilled.h"

#include "data/Engine.h"

namespace Unbilled {
namespace {

// The table of a kind's documents with its date and amount columns.
struct Documents
{
    QString table, date, amount;
};

Documents documents(Kind kind)
{
    if (kind == Kind::DeliveryNotes)
        return {QStringLiteral("Nohin"), QStringLiteral("Hiduke"), QStringLiteral("Kingaku")};
    return {QStringLiteral("Nyukin"), QStringLiteral("NyukinYMD"), QStringLiteral("Nyukingaku")};
}

// Not on an invoice and dated up to the date parameter; the columns qualified by `alias` when given.
QString notOnInvoice(Kind kind, const QString &alias, const QString &dateParam)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1SeikyuKey = 0 and %1%2 <= :%3").arg(prefix, documents(kind).date, dateParam);
}

// Of the customer, not on an invoice and dated up to the closing date.
QString ofCustomer(Kind kind, const QString &alias = {})
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1TorihikisakiKey = :TorihikisakiKey and ").arg(prefix) +
           notOnInvoice(kind, alias, QStringLiteral("SeikyuSimebi"));
}

// The rate of the current row's stored rate column as the tax counts it.
ConsumptionTax::RatedAmount lineSum(const TEngineQuery &q, int rateColumn)
{
    const TEngineField rate = q.Field(rateColumn);
    return {ConsumptionTax::rateOf(rate.IsNull() ? std::nullopt : std::optional<int>(rate.AsInteger())),
            q.Field(rateColumn + 1).AsLargeInt()};
}

// Sums per customer (and whatever `groupExtra` adds) of the documents unbilled on the day: those no
// invoice has taken, and those taken by an invoice closed after it, read as two parts so that each
// is found through an index. The documents are "d.", the invoices "s.".
QStringList onDaySql(Kind kind, const QString &columns, const QString &from, const QString &groupExtra)
{
    const QString date = QStringLiteral("d.") + documents(kind).date;
    const QString group = QStringLiteral("group by d.TorihikisakiKey%1").arg(groupExtra);
    return {QStringLiteral("select d.TorihikisakiKey, %1 from %2").arg(columns, from),
            QStringLiteral("and ") + notOnInvoice(kind, QStringLiteral("d"), QStringLiteral("AsOf1")),
            group,
            QStringLiteral("union all"),
            QStringLiteral("select d.TorihikisakiKey, %1 from %2").arg(columns, from),
            QStringLiteral("and d.SeikyuKey in (select s.key from Seikyu s where s.Simebi > :AsOf2)"),
            QStringLiteral("and %1 <= :AsOf3").arg(date),
            group,
            QStringLiteral("order by 1")}; // an order of its own: the engine's would follow the first group
}

void openOnDay(TEngineQuery &q, const QDate &day)
{
    for (const char *name : {"AsOf1", "AsOf2", "AsOf3"})
        q.ParamByName(QLatin1String(name)).setAsDate(day);
    q.Open();
}

} // namespace

QString countAndSumSql(Kind kind)
{
    const Documents d = documents(kind);
    return QStringLiteral("(select count(*) Kensu, sum(%1) Gaku from %2 where %3)")
        .arg(d.amount, d.table, ofCustomer(kind));
}

QStringList markSql(Kind kind)
{
    return {QStringLiteral("Update %1").arg(documents(kind).table),
            QStringLiteral("Set SeikyuKey = :SeikyuKey"), QStringLiteral("Where ") + ofCustomer(kind)};
}

QStringList copyLinesSql(bool withRates)
{
    const QString rateColumn = withRates ? QStringLiteral(",  ZeiRitu") : QString();
    const QString rateValue = withRates ? QStringLiteral(", coalesce(M.ZeiRitu, 10)") : QString();
    return {
        QStringLiteral("Insert Into SeikyuMesai"),
        QStringLiteral(
            "( Key,  Gyo,  NohinYMD,  NohinNo,  SyohinNM,  Kikaku,  Suryo,  Tani,  Tanka,  Kingaku%1)")
            .arg(rateColumn),
        QStringLiteral("Select cast(:Key as integer), row_number() over (Order By N.Hiduke, N.Key, M.Gyo), "
                       "N.Hiduke, N.NohinNo, M.SyohinNM, M.Kikaku, M.Suryo, M.Tani, M.Tanka, M.Kingaku%1")
            .arg(rateValue),
        QStringLiteral("From Nohin N, NohinMesai M"),
        QStringLiteral("Where N.Key = M.Key"),
        QStringLiteral("and ") + ofCustomer(Kind::DeliveryNotes, QStringLiteral("N"))};
}

QStringList lineSumsSql()
{
    return {QStringLiteral("select M.ZeiRitu, sum(M.Kingaku) from Nohin N, NohinMesai M"),
            QStringLiteral("where N.Key = M.Key and ") + ofCustomer(Kind::DeliveryNotes, QStringLiteral("N")),
            QStringLiteral("group by M.ZeiRitu")};
}

ConsumptionTax::RateSums notesTax(TEngineQuery &lineSums, const ConsumptionTax::Settings &tax)
{
    lineSums.Open();
    QList<ConsumptionTax::RatedAmount> lines;
    for (lineSums.First(); !lineSums.Eof(); lineSums.Next())
        lines.append(lineSum(lineSums, 0));
    lineSums.Close();
    return ConsumptionTax::sumsOf(lines, tax);
}

void release(TEngineDatabase &db, int invoiceKey)
{
    for (const Kind kind : {Kind::DeliveryNotes, Kind::Payments}) {
        TEngineQuery q(&db);
        q.setSql({QStringLiteral("Update %1").arg(documents(kind).table), QStringLiteral("Set SeikyuKey = 0"),
                  QStringLiteral("Where SeikyuKey = :SeikyuKey")});
        q.ParamByName(QStringLiteral("SeikyuKey")).setAsInteger(invoiceKey);
        q.ExecSQL();
    }
}

QHash<int, qint64> sumsOnDay(TEngineDatabase &db, Kind kind, const QDate &day)
{
    const Documents d = documents(kind);
    TEngineQuery q(&db);
    q.setSql(onDaySql(kind, QStringLiteral("sum(d.%1)").arg(d.amount),
                      QStringLiteral("%1 d where 1 = 1").arg(d.table), QString()));
    openOnDay(q, day);
    QHash<int, qint64> sums;
    for (q.First(); !q.Eof(); q.Next())
        sums[q.Field(0).AsInteger()] += q.Field(1).AsLargeInt();
    return sums;
}

QHash<int, qint64> notesTaxOnDay(TEngineDatabase &db, const QDate &day, const ConsumptionTax::Settings &tax)
{
    TEngineQuery q(&db);
    q.setSql(onDaySql(Kind::DeliveryNotes, QStringLiteral("m.ZeiRitu, sum(m.Kingaku)"),
                      QStringLiteral("Nohin d, NohinMesai m where m.Key = d.key"),
                      QStringLiteral(", m.ZeiRitu")));
    openOnDay(q, day);
    QHash<int, QList<ConsumptionTax::RatedAmount>> lines;
    for (q.First(); !q.Eof(); q.Next())
        lines[q.Field(0).AsInteger()].append(lineSum(q, 1));
    QHash<int, qint64> taxes;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        taxes.insert(it.key(), ConsumptionTax::sumsOf(it.value(), tax).tax());
    return taxes;
}

} // namespace Unbilled
