/*
 * Reads and writes rows of the Syohin table through one column map, built once by columns(), which
 * binds a product's members to statement parameters and reads a result row back into a
 * ProductRecord. Saves build their SQL from the table's schema columns and add ZeiRitu only when
 * the product has a rate. An update or delete that touches no row raises EngineError. The master's
 * list is a SELECT set up on the caller's query, with a computed rate caption added when the
 * qualified-invoice option is on.
 */
#include "masters/ProductStore.h"

#include "common/Ukansu.h"
#include "data/Engine.h"
#include "data/RecordColumns.h"
#include "data/Records.h"
#include "data/RowStatements.h"
#include "masters/OwnCompanyStore.h"

namespace ProductStore {
namespace {

TFieldDef column(const char *name, const QString &label)
{
    // A definition for a computed column that the product record does not hold, such as the list's
    // ZeirituNM caption.
    return TFieldDef{QLatin1String(name), label, {}, -1, true};
}

void bindFields(TEngineQuery &q, const ProductRecord &p)
{
    // Binds the product's mapped members to the query's parameters by column name.
    ProductStore::columns().bind(q, p);
}

const QString kTable = QStringLiteral("Syohin");
const QString kCode = QStringLiteral("SyohinCD"); // the key: every other column is written by both

// The columns a save writes: the rate only when the product carries one.
QStringList savedColumns(const ProductRecord &p, const QStringList &except = {})
{
    QStringList written = RowStatements::schemaColumns(kTable, except);
    if (p.ZeiRitu)
        written.append(QStringLiteral("ZeiRitu"));
    return written;
}

// Opens "<select> where SyohinCD = :SyohinCD" with the product's code.
void openByCode(TEngineQuery &q, const QString &select, int code)
{
    // addSql appends, so `q` must arrive without SQL of its own.
    q.addSql(select);
    q.addSql(QStringLiteral("where SyohinCD = :SyohinCD"));
    q.ParamByName(QStringLiteral("SyohinCD")).setAsInteger(code);
    q.Open();
}

// Runs an UPDATE or DELETE of one product; a statement that found no row (the product was deleted
// at another computer, perhaps a moment ago while this statement waited for its lock) raises.
void execOnExisting(TEngineQuery &q, const QString &notFound)
{
    q.ExecSQL();
    if (q.RowsAffected() == 0)
        throw EngineError(notFound);
}

} // namespace

const RecordColumns<ProductRecord> &columns()
{
    using P = ProductRecord;
    // Built on the first call and shared afterwards; the pairs give the column order, with ZeiRitu
    // last.
    static const RecordColumns<P> c(Records::product(), {{"SyohinCD", &P::SyohinCD},
                                                         {"SyohinNM", &P::SyohinNM},
                                                         {"Kikaku", &P::Kikaku},
                                                         {"Tani", &P::Tani},
                                                         {"Tanka", &P::Tanka},
                                                         {"ZeiRitu", &P::ZeiRitu}});
    return c;
}

void setUpList(TEngineQuery &q)
{
    q.setSql({QStringLiteral("SELECT * FROM SYOHIN"), QStringLiteral("order By SyohinCD")});
    // Replaces any field definitions the query had with the product record's, so the list's
    // columns and titles come from Records::product().
    q.FieldDefs() = Records::fieldDefs(Records::product());
}

void setUpListWithRates(TEngineQuery &q)
{
    setUpList(q);
    // With the option off, the list stays the plain one and has no rate column.
    if (!OwnCompanyStore::taxSettings(*q.database()).enabled)
        return;
    // The captions are the program's own fixed texts, never typed ones.
    QString caption = QStringLiteral("case");
    // Every offered rate except the standard one gets a WHEN branch. The standard rate and a NULL
    // ZeiRitu both fall to ELSE, since a comparison with NULL is never true. With rates 10, 8 and
    // 0, and 10 as the standard, this gives "case when ZeiRitu = 8 then '8%（軽減税率）' when ZeiRitu =
    // 0 then '非課税・不課税' else '10%' end".
    for (const int rate : taxRates())
        if (rate != ConsumptionTax::kStandardRate)
            caption += QStringLiteral(" when ZeiRitu = %1 then '%2'")
                           .arg(QString::number(rate), taxRateCaption(rate));
    caption +=
        QStringLiteral(" else '%1' end as ZeirituNM").arg(taxRateCaption(ConsumptionTax::kStandardRate));
    q.setSql({QStringLiteral("SELECT SYOHIN.*, %1 FROM SYOHIN").arg(caption),
              QStringLiteral("order By SyohinCD")});
    // Appended after setUpList's definitions, matching the extra column that the SELECT puts after
    // SYOHIN.*.
    q.FieldDefs().append(column("ZeirituNM", QStringLiteral("税率")));
}

std::optional<ProductRecord> load(TEngineDatabase &db, int code)
{
    TEngineQuery q(&db);
    openByCode(q, QStringLiteral("select * from Syohin"), code);
    if (q.IsEmpty())
        return std::nullopt;
    return columns().read(q);
}

void insert(TEngineDatabase &db, const ProductRecord &product)
{
    TEngineQuery q(&db);
    // The code is not checked beforehand; refusing a taken code is left to the INSERT.
    q.setSql({RowStatements::insertSql(kTable, savedColumns(product))});
    bindFields(q, product);
    q.ExecSQL();
}

void update(TEngineDatabase &db, const ProductRecord &product)
{
    TEngineQuery q(&db);
    // The key stays out of the SET list and is used only in the WHERE clause, so an update never
    // changes a product's code.
    q.setSql({RowStatements::updateSql(kTable, savedColumns(product, {kCode}), {kCode})});
    bindFields(q, product);
    execOnExisting(q, QStringLiteral("商品（商品CD %1）が見つかりません").arg(product.SyohinCD));
}

void remove(TEngineDatabase &db, int code)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("DELETE FROM SYOHIN WHERE SYOHINCD = :Syohincd"));
    q.ParamByName(QStringLiteral("Syohincd")).setAsInteger(code);
    execOnExisting(q, QStringLiteral("商品（商品CD %1）は既に削除されています").arg(code));
}

std::optional<double> priceFromText(const QString &text)
{
    // A text of spaces only counts as empty and gives no price, not a conversion error.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The label names the field in the ConvertError message.
    return FieldTextToFloat(QStringLiteral("単価"), text);
}

QList<int> taxRates()
{
    return {10, 8, 0};
}

QString taxRateCaption(int rate)
{
    switch (rate) {
    case 8:
        return QStringLiteral("8%（軽減税率）");
    case 0:
        return QStringLiteral("非課税・不課税");
    // Any rate not listed above, 10 included, is captioned "10%".
    default:
        return QStringLiteral("10%");
    }
}

QString priceText(const std::optional<double> &price)
{
    // For example, 1200 gives "1200", 0.5 gives "0.5", and no price gives an empty text.
    return price ? QString::number(*price, 'g', 15) : QString();
}

} // namespace ProductStore
