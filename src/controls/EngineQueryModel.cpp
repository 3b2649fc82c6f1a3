/*
 * A table model over an engine query. Columns are the visible field definitions, each mapped in
 * m_resultColumns to its index in the result (-1 when absent, kAddedColumn for the added column).
 * Rows grow through canFetchMore and fetchMore, kFetchStep at a time, while the query's insert
 * signals bracket each step. Opening or closing the query rebuilds the columns and empties the
 * cache of added texts.
 */
#include "controls/EngineQueryModel.h"

#include "common/DisplayFormat.h"

EngineQueryModel::EngineQueryModel(TEngineQuery *query, QObject *parent)
    : QAbstractTableModel(parent), m_query(query)
{
    connect(query, &TEngineQuery::afterOpen, this, &EngineQueryModel::reset);
    connect(query, &TEngineQuery::afterClose, this, &EngineQueryModel::reset);
    // Only the rows start over here; columns and the added texts already fetched stay.
    connect(query, &TEngineQuery::windowReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(query, &TEngineQuery::rowsAboutToBeInserted, this,
            [this](int first, int count) { beginInsertRows({}, first, first + count - 1); });
    connect(query, &TEngineQuery::rowsInserted, this, [this] { endInsertRows(); });
    // A query already open shows at once.
    reset();
}

QList<TFieldDef> EngineQueryModel::visibleDefs() const
{
    QList<TFieldDef> defs;
    // m_query is a QPointer, null once the query is deleted.
    if (!m_query)
        return defs;
    for (const TFieldDef &def : m_query->FieldDefs())
        if (def.visible)
            defs.append(def);
    // With no visible definition every result field becomes a column with just its name, so the
    // header shows the name and no number format applies.
    if (defs.isEmpty()) {
        for (int i = 0; i < m_query->FieldCount(); ++i)
            defs.append(TFieldDef{m_query->FieldName(i), {}, {}, -1, true});
    }
    return defs;
}

void EngineQueryModel::reset()
{
    beginResetModel();
    m_defs = visibleDefs();
    m_resultColumns.clear();
    for (const TFieldDef &def : m_defs)
        m_resultColumns.append(m_query ? m_query->fieldIndex(def.name) : -1);
    // Keys of a new result may have other texts, so the cache starts again.
    m_addedTexts.clear();
    m_addedAsked.clear();
    // A closed query, or no shown callback, never shows the added column.
    m_addedShown = m_query && m_query->Active() && m_added.shown && m_added.shown();
    if (m_addedShown) {
        m_defs.append(TFieldDef{m_added.caption, m_added.caption, {}, -1, true});
        m_resultColumns.append(kAddedColumn);
    }
    endResetModel();
    Q_EMIT columnsChanged();
}

int EngineQueryModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no rows.
    return parent.isValid() || !m_query ? 0 : m_query->fetchedRowCount();
}

int EngineQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_defs.size());
}

bool EngineQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_query && m_query->Active() && !m_query->atEnd();
}

void EngineQueryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_query->fetchMore(kFetchStep);
}

TFieldDef EngineQueryModel::columnDef(int column) const
{
    // Out of range gives an empty definition, so the header is empty.
    return column >= 0 && column < m_defs.size() ? m_defs.at(column) : TFieldDef{};
}

int EngineQueryModel::resultColumn(int column) const
{
    return column >= 0 && column < m_resultColumns.size() ? m_resultColumns.at(column) : -1;
}

void EngineQueryModel::setAddedColumn(AddedColumn column)
{
    m_added = std::move(column);
    reset();
}

// The keys of all rows held that were not asked for yet are asked for at once, so that a page of
// the list costs one look-up.
QString EngineQueryModel::addedText(int row) const
{
    const int keyColumn = m_query->fieldIndex(m_added.keyField);
    // With no key field in the result, every added cell is empty.
    if (keyColumn < 0)
        return {};
    const int key = m_query->fieldAt(row, keyColumn).AsInteger();
    if (!m_addedAsked.contains(key)) {
        QList<int> keys;
        for (int r = 0; r < m_query->fetchedRowCount(); ++r) {
            const int held = m_query->fieldAt(r, keyColumn).AsInteger();
            // Each key is asked once, even when several rows share it; a key that texts leaves out
            // is still marked, so it is not asked again and keeps an empty cell. With 300 rows
            // held, one call asks for all of them; after 128 more are fetched, the next call asks
            // only for the new keys.
            if (!m_addedAsked.contains(held)) {
                m_addedAsked.insert(held);
                keys.append(held);
            }
        }
        m_addedTexts.insert(m_added.texts(keys));
    }
    return m_addedTexts.value(key);
}

QString EngineQueryModel::displayText(int row, int column) const
{
    const int result = resultColumn(column);
    if (result == kAddedColumn)
        return m_query ? addedText(row) : QString();
    if (!m_query || result < 0)
        return {};
    const TEngineField field = m_query->fieldAt(row, result);
    // A null shows as an empty cell, not 0.
    if (field.IsNull())
        return {};
    const QString format = m_defs.at(column).format;
    // The format applies only to numeric fields; a text field ignores it.
    if (!format.isEmpty() &&
        (field.kind() == TEngineField::Kind::Integer || field.kind() == TEngineField::Kind::Float))
        return formatNumber(format, field.AsFloat());
    return field.AsString();
}

QVariant EngineQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_query)
        return {};
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int result = resultColumn(index.column());
        // The added column needs no look-up in the query to be aligned.
        if (result == kAddedColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        const auto kind = m_query->fieldAt(index.row(), result).kind();
        const bool number = kind == TEngineField::Kind::Integer || kind == TEngineField::Kind::Float;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant EngineQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const TFieldDef def = columnDef(section);
    return def.label.isEmpty() ? def.name : def.label;
}
