#pragma once
// The entry fields of an edit window filled from a record and read back into one, by the record's
// column table: the field of a column is the window's text field, date field or combo box whose
// object name is the column's name. A column without such a field is the window's own business (or
// not shown) and is left alone, and so are the columns named in `except`, which the window fills and
// reads with its own code. Fields are read in the table's order, so the first number that is none
// stops the reading with its message, as a window reading them one by one would.
#include "common/Ukansu.h"
#include "controls/TDateEdit.h"
#include "data/RecordColumns.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <stdexcept>
#include <variant>

namespace RecordFields {
namespace detail {

using Field = std::variant<std::monostate, QLineEdit *, TDateEdit *, QComboBox *>;

// The column's field in the window; monostate when the window has none. A widget with the column's
// name that is no entry field (a label showing the value) is a mistake of the window.
inline Field fieldOf(const QWidget *window, const QString &column)
{
    QWidget *w = window->findChild<QWidget *>(column);
    if (!w)
        return {};
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (auto *date = qobject_cast<TDateEdit *>(edit->parentWidget()); date && date->edit() == edit)
            return date;
        return edit;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo;
    throw std::logic_error("the widget " + column.toStdString() + " is no entry field");
}

// The name a refused number's message gives the field: the one the window gave it, else the caption.
inline QString nameOf(const QWidget *field, const Schema::Column &column)
{
    return field->accessibleName().isEmpty() ? column.title() : field->accessibleName();
}

inline void put(QLineEdit *edit, const Schema::Column &, int v)
{
    edit->setText(QString::number(v));
}
inline void put(QLineEdit *edit, const Schema::Column &, qint64 v)
{
    edit->setText(QString::number(v));
}
inline void put(QLineEdit *edit, const Schema::Column &, const QString &v)
{
    edit->setText(v);
}
inline void put(TDateEdit *date, const Schema::Column &, const QDate &v)
{
    date->setDate(v);
}
// A text the combo box does not offer selects nothing (an editable one then shows an empty text).
inline void put(QComboBox *combo, const Schema::Column &, const QString &v)
{
    combo->setCurrentIndex(combo->findText(v, Qt::MatchExactly));
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
}
template<class F, class V> void put(F *, const Schema::Column &c, const V &)
{
    throw std::logic_error(std::string("no way to show the column ") + c.name + " in its field");
}

inline void take(const QLineEdit *edit, const Schema::Column &c, int &v)
{
    v = FieldTextToInteger(nameOf(edit, c), edit->text());
}
inline void take(const QLineEdit *edit, const Schema::Column &c, qint64 &v)
{
    v = FieldTextToInteger(nameOf(edit, c), edit->text());
}
inline void take(const QLineEdit *edit, const Schema::Column &, QString &v)
{
    v = edit->text();
}
inline void take(const TDateEdit *date, const Schema::Column &, QDate &v)
{
    v = date->date();
}
inline void take(const QComboBox *combo, const Schema::Column &, QString &v)
{
    v = combo->currentText();
}
template<class F, class V> void take(const F *, const Schema::Column &c, V &)
{
    throw std::logic_error(std::string("no way to read the column ") + c.name + " from its field");
}

template<class R, class Each>
void forEachField(const QWidget *window, const RecordColumns<R> &columns, const QStringList &except,
                  Each each)
{
    for (const auto &f : columns.fields()) {
        if (except.contains(f.name(), Qt::CaseInsensitive))
            continue;
        const Field field = fieldOf(window, f.name());
        if (!std::holds_alternative<std::monostate>(field))
            each(f, field);
    }
}

} // namespace detail

// Shows the record's values in the window's fields.
template<class R>
void fill(const QWidget *window, const RecordColumns<R> &columns, const R &record,
          const QStringList &except = {})
{
    detail::forEachField(window, columns, except, [&](const auto &f, const detail::Field &field) {
        std::visit(
            [&](auto w, auto member) {
                if constexpr (!std::is_same_v<decltype(w), std::monostate>)
                    detail::put(w, *f.column, record.*member);
            },
            field, f.member);
    });
}

// The window's fields read into the record; its other members stay as they are. Throws ConvertError
// for a number field that holds no whole number or a date field that holds no date, naming the field.
template<class R>
void read(const QWidget *window, const RecordColumns<R> &columns, R &record, const QStringList &except = {})
{
    detail::forEachField(window, columns, except, [&](const auto &f, const detail::Field &field) {
        std::visit(
            [&](auto w, auto member) {
                if constexpr (!std::is_same_v<decltype(w), std::monostate>)
                    detail::take(w, *f.column, record.*member);
            },
            field, f.member);
    });
}

} // namespace RecordFields
