/*
 * Runs the loop behind archive: each document is rendered to a PDF and made into an archive entry
 * under a wait cursor, and a reason is asked only when DocumentMail::needsReason says the entry
 * needs one. Documents whose reason question was cancelled are not archived; their numbers are
 * gathered and reported together in one message after the loop, so the user is not interrupted for
 * each.
 */
#include "sending/ui/PrintArchiving.h"

#include "archive/DocumentArchive.h"
#include "controls/Messages.h"
#include "controls/WaitCursor.h"
#include "sending/ui/SendCommand.h"

namespace PrintArchiving {

int archive(QWidget *parent, TEngineDatabase &db, const QList<DocumentRef> &documents)
{
    if (documents.isEmpty() || !MailSettingsStore::load(db).archivePrinted)
        return 0;
    int archived = 0;
    QStringList left;
    for (const DocumentRef &document : documents) {
        std::optional<WaitCursor> wait(std::in_place);
        ArchiveEntry entry = DocumentMail::archiveEntry(db, document, DocumentMail::renderPdf(db, document));
        if (DocumentMail::needsReason(db, entry)) {
            // The wait cursor is dropped before the reason dialog so that no busy cursor shows
            // while the user types. The optional exists so it can be ended early, and a new cursor
            // is made for the next document.
            wait.reset();
            const std::optional<QString> reason = SendCommand::askReason(parent, entry.number);
            if (!reason) {
                left << entry.number;
                continue;
            }
            entry.reason = *reason;
        }
        DocumentArchive::append(db, entry);
        ++archived;
    }
    if (!left.isEmpty())
        Messages::information(
            parent,
            QStringLiteral("次の書類は電子保存しませんでした：%1").arg(left.join(QStringLiteral("、"))));
    return archived;
}

} // namespace PrintArchiving
