/*
 * Holds the entry points the sending windows share. configured checks the stored mail settings,
 * send picks the dialog by the number of documents and runs it modally, and askReason keeps asking
 * until it gets a reason or a cancel.
 */
#include "sending/ui/SendCommand.h"

#include "controls/Messages.h"
#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "sending/MailSettings.h"
#include "sending/ui/MailBatchDialog.h"
#include "sending/ui/MailSendDialog.h"

#include <QInputDialog>

namespace SendCommand {

bool configured(QWidget *parent, TEngineDatabase &db)
{
    if (MailSettingsStore::load(db).configured())
        return true;
    Messages::information(parent, kNotConfigured);
    return false;
}

bool send(QWidget *parent, const QList<DocumentRef> &documents)
{
    // An empty list shows nothing and returns false, so the caller has no status to read again.
    if (documents.isEmpty())
        return false;
    // The settings are read from the database of the window context found from parent.
    if (!configured(parent, windowContext(parent).db()))
        return false;
    if (documents.size() == 1) {
        MailSendDialog dialog(documents.first(), parent);
        dialog.exec();
    } else {
        MailBatchDialog dialog(documents, parent);
        dialog.exec();
    }
    return true;
}

std::optional<QString> askReason(QWidget *parent, const QString &number)
{
    const QString question =
        QStringLiteral("%1 は内容を変えて保存済みの書類です。訂正理由を入力してください。").arg(number);
    for (;;) {
        bool ok = false;
        const QString reason =
            QInputDialog::getText(parent, QStringLiteral("訂正理由"), question, QLineEdit::Normal, {}, &ok)
                .trimmed();
        if (!ok)
            return std::nullopt;
        if (!reason.isEmpty())
            return reason;
        // An answer that trims to nothing warns and asks again instead of returning, so a reason
        // is never empty.
        Messages::warning(parent, QStringLiteral("訂正理由を入力してください。"));
    }
}

} // namespace SendCommand
