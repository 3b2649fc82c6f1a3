/*
 * Runs the invoice run for the given customers and closing date behind a modal progress dialog
 * that has no cancel button, then reports how many invoices were made, with any refusals as a
 * warning, and returns what the run returns. If the run fails, the dialog is closed, kRunFailed is
 * shown, and the error's message is rethrown as AppError for the caller.
 */
#include "billing/ui/InvoiceRunCommand.h"

#include "billing/InvoiceRun.h"
#include "controls/Messages.h"
#include "controls/WindowContext.h"
#include "data/AppContext.h"

#include <QProgressDialog>

namespace InvoiceRunCommand {

QList<int> run(QWidget *parent, const QList<int> &customers, const QDate &closing,
               const std::function<void(int done, int total)> &step)
{
    const AppContext &context = windowContext(parent);
    InvoiceRun run(context.db());
    QProgressDialog progress(QStringLiteral("請求書データを作成しています…"), QString(), 0,
                             int(customers.size()), parent);
    progress.setWindowTitle(QStringLiteral("請求書データ作成"));
    progress.setWindowModality(Qt::WindowModal);
    // Qt opens the dialog only for a run that takes longer than about half a second.
    progress.setMinimumDuration(500);
    progress.setCancelButton(nullptr);
    // Each step of the run moves the dialog and is passed on to `step` when the caller gave one.
    run.setProgress([&](int done, int total) {
        progress.setValue(done);
        if (step)
            step(done, total);
    });
    QList<int> created;
    try {
        created = run.run(customers, closing, context.now());
    } catch (const InvoiceRunError &e) {
        progress.reset();
        Messages::error(parent, kRunFailed);
        throw AppError(e.message());
    }
    progress.reset();
    const QString made = QStringLiteral("%1 件の請求書を作成しました").arg(created.size());
    if (run.refused().isEmpty())
        Messages::information(parent, made);
    else
        Messages::warning(parent, made + QStringLiteral("\n\n") + refusalReport(run.refused()));
    return created;
}

} // namespace InvoiceRunCommand
