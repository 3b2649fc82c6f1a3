/*
 * Base for the master list windows: a paged grid over a query that a setup function prepares, with
 * Add, Modify, Delete and Close buttons wired to handlers that subclasses supply. currentText
 * reads a column of the selected row for those handlers. reopenList refreshes the grid after they
 * change the table, and addCsvCommands attaches CSV export and import to the grid.
 */
#include "masters/ui/TMasterListWindow.h"

#include "controls/CsvExportMenu.h"
#include "controls/Messages.h"
#include "controls/TDBGridEx.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "masters/ui/TFcsvImport.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

TMasterListWindow::TMasterListWindow(const QString &objectName, const QString &title,
                                     void (*setUpList)(TEngineQuery &), QSize size, QWidget *parent)
    : TForm1(objectName, parent)
{
    setWindowTitle(title);
    m_list = new TEngineQuery(&context().db(), this);
    // The setup function prepares the query before paging is switched on and the grid is attached.
    setUpList(*m_list);
    m_list->setPaged(true); // a master of thousands of rows is read as the grid shows it
    DBGrid1 = new TDBGridEx(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(m_list);
    // Double-clicking a row does the same as the Modify button.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TMasterListWindow::UpdBTNClick);
    bodyLayout()->addWidget(DBGrid1, 1);
    bodyLayout()->addLayout(buildButtonRow());
    resize(size);
}

TFlatButton *TMasterListWindow::addButton(QLayout *row, const char *name, const QString &caption)
{
    auto *button = new TFlatButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(100, 32);
    row->addWidget(button);
    return button;
}

QLayout *TMasterListWindow::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    AddBTN = addButton(row, "AddBTN", QStringLiteral("追　加"));
    UpdBTN = addButton(row, "UpdBTN", QStringLiteral("修　正"));
    DelBTN = addButton(row, "DelBTN", QStringLiteral("削　除"));
    DelBTN->setHoverColor(Qt::red);
    row->addStretch(1);
    CloseBTN = addButton(row, "CloseBTN", QStringLiteral("閉じる"));
    connect(CloseBTN, &QPushButton::clicked, this, &QDialog::close);
    connect(AddBTN, &QPushButton::clicked, this, &TMasterListWindow::AddBTNClick);
    connect(UpdBTN, &QPushButton::clicked, this, &TMasterListWindow::UpdBTNClick);
    connect(DelBTN, &QPushButton::clicked, this, &TMasterListWindow::DelBTNClick);
    return row;
}

void TMasterListWindow::FormShow()
{
    TForm1::FormShow();
    // The query is opened on the first show only; after that, reopenList refreshes it.
    if (!m_list->Active())
        m_list->Open();
}

QString TMasterListWindow::currentText(const char *field) const
{
    // Returns an empty string when there is no row, which the Modify and Delete handlers treat as
    // nothing to act on.
    if (!m_list->Active() || m_list->IsEmpty())
        return {};
    return m_list->FieldByName(QLatin1String(field)).AsString();
}

void TMasterListWindow::reopenList()
{
    Messages::guarded(this, [this] {
        // Closing and reopening rereads the table, and guarded reports any failure instead of
        // throwing it to the caller.
        m_list->Close();
        m_list->Open();
    });
}

void TMasterListWindow::addCsvCommands(CsvExport::Kind exportKind, CsvImport::Kind importKind,
                                       const QString &fileName)
{
    CsvExportMenu::addTo(
        DBGrid1, [this, exportKind] { return CsvExport::rows(context().db(), exportKind); }, fileName);
    auto *importAction = new QAction(QStringLiteral("CSV取込..."), DBGrid1);
    importAction->setObjectName(QStringLiteral("CsvImport"));
    DBGrid1->addAction(importAction);
    connect(importAction, &QAction::triggered, this, [this, importKind] {
        TFcsvImport window(importKind, this);
        window.exec();
        // The list is reread only when the import reports that it stored something.
        if (window.imported())
            reopenList();
    });
}
