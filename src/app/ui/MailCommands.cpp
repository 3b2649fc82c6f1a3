/*
 * Wires each of the four document grids to mail sending. Each grid gets an added 送信 column, whose
 * visibility and texts come from the mail settings and the send log, and a context-menu action
 * that sends the selected documents. The grid's selection mode follows whether the column is
 * shown. connectMailCommands pairs each grid with its numbering kind. connectList builds the
 * column callbacks so that a failing read hides the column or leaves its texts empty instead of
 * raising. After a send that reports success, the grid's list is reopened at its place so new
 * statuses appear.
 */
#include "app/ui/MailCommands.h"

#include "app/MainLists.h"
#include "app/ui/TFmain.h"
#include "controls/EngineQueryModel.h"
#include "controls/Messages.h"
#include "controls/TDBGridEx.h"
#include "data/AppContext.h"
#include "data/Engine.h"
#include "sending/MailSettings.h"
#include "sending/SendLog.h"
#include "sending/ui/SendCommand.h"

#include <algorithm>
#include <QAction>
#include <QItemSelectionModel>

namespace {

// The documents of the selected rows in the list's order; the current row when none is selected.
QList<DocumentRef> selectedDocuments(TDBGridEx &grid, Numbering::Kind kind)
{
    // The grid must already have a query set.
    TEngineQuery &list = *grid.query();
    QList<DocumentRef> documents;
    if (!list.Active() || list.IsEmpty())
        return documents;
    const int keyColumn = list.fieldIndex(QStringLiteral("key"));
    QList<int> rows;
    // selectedRows comes in the order the rows were picked; sorting puts it in list order, so
    // picking rows 5 then 2 yields 2, 5.
    for (const QModelIndex &index : grid.selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        documents.append({kind, list.fieldAt(row, keyColumn).AsInteger()});
    // With no selected rows, FieldByName reads the list's current record.
    if (documents.isEmpty())
        documents.append({kind, list.FieldByName(QStringLiteral("key")).AsInteger()});
    return documents;
}

void connectList(TFmain &main, TDBGridEx &grid, Numbering::Kind kind)
{
    // The callbacks stored in the model keep this reference, so the database must outlive the
    // grid's model.
    TEngineDatabase &db = main.context().db();
    // Nothing of sending shows while it is not set up, nor when the settings cannot be read.
    auto shown = [&db] {
        try {
            return MailSettingsStore::load(db).configured();
        } catch (const std::exception &) {
            return false;
        }
    };
    auto texts = [&db, kind](const QList<int> &keys) {
        try {
            return SendLog::statusTexts(db, kind, keys);
        } catch (const std::exception &) {
            return QHash<int, QString>();
        }
    };
    EngineQueryModel *model = grid.queryModel();
    // Several rows can be picked only while the send column shows; otherwise one row at a time.
    QObject::connect(model, &EngineQueryModel::columnsChanged, &grid, [&grid, model] {
        grid.setSelectionMode(model->addedColumnShown() ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
    });
    // The column spec pairs its caption with the key field, whose values go to the status
    // callback, and with the two callbacks above.
    model->setAddedColumn({QStringLiteral("送信"), QStringLiteral("key"), shown, texts});

    auto *send = new QAction(QStringLiteral("メール送信(&M)..."), &grid);
    send->setObjectName(grid.objectName() + QStringLiteral("SendMail"));
    grid.addAction(send);
    // With ActionsContextMenu, the grid's actions, including this one, form its right-click menu.
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    TFmain *window = &main;
    QObject::connect(send, &QAction::triggered, window, [window, &grid, kind] {
        Messages::guarded(window, [window, &grid, kind] {
            // The list is reopened only when the send reports true.
            if (SendCommand::send(window, selectedDocuments(grid, kind)))
                MainLists::reopenKeepingPlace(*grid.query());
        });
    });
}

} // namespace

void connectMailCommands(TFmain &main)
{
    connectList(main, *main.MitumoriGrid, Numbering::Kind::Mitumori);
    connectList(main, *main.NohinGrid, Numbering::Kind::Nohin);
    connectList(main, *main.NyukinGrid, Numbering::Kind::Ryosyusyou);
    connectList(main, *main.SeikyuGrid, Numbering::Kind::Seikyu);
}
