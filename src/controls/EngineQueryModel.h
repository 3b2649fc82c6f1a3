#pragma once
// Shows an engine query in a grid: the declared visible fields as columns, rows read from the open
// result only as the grid asks for them, values formatted by their display format.
#include "data/Engine.h"

#include <functional>
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>

// A column shown after the query's own, filled for the rows held from elsewhere than the query's
// statement (a list's send status), looked up by the rows' keys a batch at a time.
struct AddedColumn
{
    QString caption;
    QString keyField = QStringLiteral("key");
    // Asked whenever the query opens or closes: whether the column is shown this time.
    std::function<bool()> shown;
    // The texts of the keys asked for; a key left out shows an empty cell.
    std::function<QHash<int, QString>(const QList<int> &keys)> texts;
};

class EngineQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Rows read at a time when the grid scrolls past the rows held.
    static constexpr int kFetchStep = 128;

    explicit EngineQueryModel(TEngineQuery *query, QObject *parent = nullptr);

    TEngineQuery *query() const { return m_query; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The declared column, or the result column when the query declares none.
    TFieldDef columnDef(int column) const;

    // Text of one cell as the grid shows it.
    QString displayText(int row, int column) const;

    // The added column is decided again when the query next opens; setting one while the query is
    // open decides it at once.
    void setAddedColumn(AddedColumn column);
    bool addedColumnShown() const { return m_addedShown; }

Q_SIGNALS:
    void columnsChanged();

private:
    void reset();
    QList<TFieldDef> visibleDefs() const;
    int resultColumn(int column) const;
    QString addedText(int row) const;

    static constexpr int kAddedColumn = -2; // the added column's place among the result columns

    QPointer<TEngineQuery> m_query;
    QList<TFieldDef> m_defs;
    QList<int> m_resultColumns;
    AddedColumn m_added;
    bool m_addedShown = false;
    // The added column's texts of the keys asked for so far since the query opened.
    mutable QHash<int, QString> m_addedTexts;
    mutable QSet<int> m_addedAsked;
};
