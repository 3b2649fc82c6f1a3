#include "TestRows.h"

#include "data/Engine.h"
#include "data/Records.h"
#include "data/RowStatements.h"

#include <QStringList>
#include <stdexcept>

namespace TestRows {

void insert(TEngineDatabase &db, const QString &table, std::initializer_list<Value> values)
{
    const Schema::Table *t = Schema::table(table);
    if (!t)
        throw std::logic_error("no table " + table.toStdString());
    QStringList names;
    for (const auto &[name, value] : values) {
        if (!Records::column(*t, QLatin1String(name)))
            throw std::logic_error(std::string("no column ") + name + " in " + t->name);
        names.append(QLatin1String(name));
    }
    TEngineQuery q(&db);
    q.setSql({RowStatements::insertSql(QLatin1String(t->name), names)});
    for (const auto &[name, value] : values) {
        TEngineParam &p = q.ParamByName(QLatin1String(name));
        if (value.isValid()) {
            p.setValue(value);
        } else {
            switch (Records::column(*t, QLatin1String(name))->type) {
            case Schema::ColumnType::Integer:
                p.setNullInteger();
                break;
            case Schema::ColumnType::Float:
                p.setNullFloat();
                break;
            case Schema::ColumnType::Blob:
                p.setNullBlob();
                break;
            default:
                p.setValue(QVariant(QMetaType::fromType<QString>()));
            }
        }
    }
    q.ExecSQL();
}

int nextKey(TEngineDatabase &db, const QString &table)
{
    TEngineQuery q(&db);
    q.setSql({QStringLiteral("select max(key) from %1").arg(table)});
    q.Open();
    return q.Field(0).AsInteger() + 1;
}

} // namespace TestRows
