#pragma once
// Which member of a record holds which column of its table: from this one list a record is read from
// a row, bound to the parameters of a statement, and given as text by column (the form CSV files and
// imports use). The columns are the table's own (Records), so a name the table does not have stops the
// program at its first use, and the types of reading and binding follow the member's type.
#include "common/Ukansu.h"
#include "data/Engine.h"
#include "data/Records.h"

#include <initializer_list>
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>
#include <variant>

namespace RecordText {
// A time stamp as CSV files write it.
inline const QString kTimestampFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");
} // namespace RecordText

template<class R> class RecordColumns
{
public:
    using Member =
        std::variant<int R::*, qint64 R::*, QString R::*, QDate R::*, QDateTime R::*, QByteArray R::*,
                     std::optional<int> R::*, std::optional<qint64> R::*, std::optional<double> R::*>;
    struct Field
    {
        const Schema::Column *column;
        Member member;
        QString name() const { return QLatin1String(column->name); }
    };

    RecordColumns(const Schema::Table &table, std::initializer_list<std::pair<const char *, Member>> members)
    {
        for (const auto &[name, member] : members) {
            const Schema::Column *c = Records::column(table, QLatin1String(name));
            if (!c)
                throw std::logic_error(std::string("no column ") + name + " in " + table.name);
            m_fields.append({c, member});
        }
    }

    const QList<Field> &fields() const { return m_fields; }
    const Field *field(const QString &name) const
    {
        for (const Field &f : m_fields)
            if (name.compare(f.name(), Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }

    // Every mapped column of the query's current row.
    R read(const TEngineQuery &q) const
    {
        R r;
        for (const Field &f : m_fields)
            std::visit([&](auto m) { readInto(q, f.name(), r.*m); }, f.member);
        return r;
    }

    // Every parameter of the statement that names a mapped column gets the record's value.
    void bind(TEngineQuery &q, const R &r) const
    {
        for (const QString &param : q.paramNames())
            if (const Field *f = field(param))
                std::visit([&](auto m) { bindValue(q.ParamByName(param), r.*m); }, f->member);
    }

    // The record's values as text, by the columns named (an empty text for one not mapped).
    QStringList texts(const R &r, const QStringList &names) const
    {
        QStringList values;
        for (const QString &name : names) {
            const Field *f = field(name);
            values.append(f ? std::visit([&](auto m) { return textOf(r.*m); }, f->member) : QString());
        }
        return values;
    }
    // A record from such texts; the members of columns not named keep their defaults.
    R fromTexts(const QStringList &names, const QStringList &values) const
    {
        R r;
        for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
            if (const Field *f = field(names.at(i)))
                std::visit([&](auto m) { setFromText(r.*m, values.at(i)); }, f->member);
        return r;
    }

private:
    static void readInto(const TEngineQuery &q, const QString &n, int &v) { v = q.integer(n); }
    static void readInto(const TEngineQuery &q, const QString &n, qint64 &v) { v = q.largeInt(n); }
    static void readInto(const TEngineQuery &q, const QString &n, QString &v) { v = q.text(n); }
    static void readInto(const TEngineQuery &q, const QString &n, QDate &v) { v = q.date(n); }
    static void readInto(const TEngineQuery &q, const QString &n, QDateTime &v) { v = q.dateTime(n); }
    static void readInto(const TEngineQuery &q, const QString &n, QByteArray &v) { v = q.bytes(n); }
    static void readInto(const TEngineQuery &q, const QString &n, std::optional<int> &v)
    {
        v = q.optionalInteger(n);
    }
    static void readInto(const TEngineQuery &q, const QString &n, std::optional<qint64> &v)
    {
        v = q.optionalLargeInt(n);
    }
    static void readInto(const TEngineQuery &q, const QString &n, std::optional<double> &v)
    {
        v = q.optionalFloat(n);
    }

    static void bindValue(TEngineParam &p, int v) { p.setAsInteger(v); }
    // Amounts are held in 64 bits so that a save can refuse what the 32-bit column cannot hold; it
    // checks them before anything is bound.
    static void bindValue(TEngineParam &p, qint64 v) { p.setAsInteger(int(v)); }
    static void bindValue(TEngineParam &p, const QString &v) { p.setAsString(v); }
    static void bindValue(TEngineParam &p, const QDate &v) { p.setAsDate(v); }
    static void bindValue(TEngineParam &p, const QDateTime &v) { p.setAsDateTime(v); }
    static void bindValue(TEngineParam &p, const QByteArray &v) { p.setAsBlob(v); }
    static void bindValue(TEngineParam &p, const std::optional<int> &v)
    {
        if (v)
            p.setAsInteger(*v);
        else
            p.setNullInteger();
    }
    static void bindValue(TEngineParam &p, const std::optional<qint64> &v)
    {
        if (v)
            p.setAsInteger(int(*v));
        else
            p.setNullInteger();
    }
    static void bindValue(TEngineParam &p, const std::optional<double> &v)
    {
        if (v)
            p.setAsFloat(*v);
        else
            p.setNullFloat();
    }

    static QString textOf(int v) { return QString::number(v); }
    static QString textOf(qint64 v) { return QString::number(v); }
    static QString textOf(const QString &v) { return v; }
    static QString textOf(const QDate &v)
    {
        return v.isValid() ? v.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    }
    static QString textOf(const QDateTime &v)
    {
        return v.isValid() ? v.toString(RecordText::kTimestampFormat) : QString();
    }
    static QString textOf(const QByteArray &) { return {}; } // pictures have no text
    static QString textOf(const std::optional<int> &v) { return v ? QString::number(*v) : QString(); }
    static QString textOf(const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); }
    // Plain decimals, up to 15 significant digits, as the edit windows show a price.
    static QString textOf(const std::optional<double> &v)
    {
        return v ? QString::number(*v, 'g', 15) : QString();
    }

    static void setFromText(int &v, const QString &t) { v = t.toInt(); }
    static void setFromText(qint64 &v, const QString &t) { v = t.toLongLong(); }
    static void setFromText(QString &v, const QString &t) { v = t; }
    static void setFromText(QDate &v, const QString &t)
    {
        v = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    }
    static void setFromText(QDateTime &v, const QString &t)
    {
        v = QDateTime::fromString(t, RecordText::kTimestampFormat);
    }
    static void setFromText(QByteArray &, const QString &) {}
    static void setFromText(std::optional<int> &v, const QString &t)
    {
        bool ok = false;
        const int n = t.toInt(&ok);
        v = ok ? std::optional<int>(n) : std::nullopt;
    }
    static void setFromText(std::optional<qint64> &v, const QString &t)
    {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        v = ok ? std::optional<qint64>(n) : std::nullopt;
    }
    static void setFromText(std::optional<double> &v, const QString &t)
    {
        v = t.trimmed().isEmpty() ? std::nullopt : TextToFloat(t);
    }

    QList<Field> m_fields;
};
