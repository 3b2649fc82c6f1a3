/*
 * Gives a grid a context-menu action that writes rows to a CSV file: the user picks a path and one
 * of two filters, the rows are produced only then, written in the encoding the chosen filter
 * names, and the count is reported.
 */
#include "controls/CsvExportMenu.h"

#include "controls/FileChoice.h"
#include "controls/Messages.h"
#include "controls/WaitCursor.h"
#include "data/ListCsv.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace CsvExportMenu {
namespace {

const QString kUtf8 = QStringLiteral("CSV UTF-8 (*.csv)");
// These texts also decide the encoding: the filter returned by the save dialog is compared with
// kCp932 by exact text.
const QString kCp932 = QStringLiteral("CSV Shift-JIS/CP932 (*.csv)");

} // namespace

QString filters()
{
    return kUtf8 + QStringLiteral(";;") + kCp932;
}

Rows rowsOf(TEngineQuery *list)
{
    // The pointer is captured, not the rows: they are read when the export runs, so the query must
    // still exist then.
    return [list] { return ListCsv::listRows(*list); };
}

void addTo(QWidget *grid, const Rows &rows, const QString &suggestedName)
{
    auto *action = new QAction(QStringLiteral("CSV出力..."), grid);
    action->setObjectName(QStringLiteral("CsvExport"));
    grid->addAction(action);
    // The grid's context menu then shows only its actions.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(action, &QAction::triggered, grid,
                     [grid, rows, suggestedName] { exportRows(grid->window(), rows, suggestedName); });
}

void exportRows(QWidget *parent, const Rows &produce, const QString &suggestedName)
{
    // UTF-8 is preselected; any returned filter other than kCp932, an empty one too, writes UTF-8.
    QString filter = kUtf8;
    const QString path = FileChoice::save(parent, QStringLiteral("CSV出力"),
                                          suggestedName + QStringLiteral(".csv"), filters(), &filter);
    // An empty path is a cancel: nothing is produced or written.
    if (path.isEmpty())
        return;
    Messages::guarded(parent, [&] {
        const WaitCursor wait;
        const QList<QStringList> rows = produce();
        ListCsv::write(path, rows, filter == kCp932 ? Csv::Encoding::Cp932 : Csv::Encoding::Utf8);
        // The first row is not counted: 11 rows written report 10 件.
        Messages::information(parent,
                              QStringLiteral("%1 件を出力しました\n%2").arg(rows.size() - 1).arg(path));
    });
}

} // namespace CsvExportMenu
