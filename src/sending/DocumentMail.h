#pragma once
// A stored document made ready to send: its PDF rendered as the report window's PDF saving renders
// it, its archive index (取引年月日, 取引金額 with tax, 取引先), and the message: to the customer's
// Mail, the office's own sending address in copy as the settings say, subject and text from the
// kind's template.
#include "archive/ArchiveEntry.h"
#include "mail/MailMessage.h"
#include "sending/MailSettings.h"

#include <QDate>
#include <QList>

class TEngineDatabase;

struct DocumentRef
{
    Numbering::Kind kind = Numbering::Kind::Seikyu;
    int key = 0;
    bool operator==(const DocumentRef &) const = default;
};

struct PreparedMail
{
    DocumentRef document;
    ArchiveEntry entry;  // index and PDF; the recipient is filled when it is sent
    MailMessage message; // the PDF attached as 請求書_<番号>.pdf (the kind's caption)
    // Why it cannot be sent as it stands, in Japanese (the customer has no address, or a malformed
    // one); empty when it can. Named before anything is sent.
    QString problem;
};

namespace DocumentMail {

// Throws AppError "印刷対象データがありません．" when no document has the key.
PreparedMail prepare(TEngineDatabase &db, const MailSettings &settings, const DocumentRef &document);
// The attachment's file name: 請求書_S-0042.pdf (a character a file name cannot hold becomes "-").
QString attachmentName(Numbering::Kind kind, const QString &number);
// Checks the message's addresses again after the user edited them; empty when they can be sent.
QString problemOf(const MailMessage &message);

// The archive index of a stored document with the PDF given (for sending, printing, saving).
ArchiveEntry archiveEntry(TEngineDatabase &db, const DocumentRef &document, const QByteArray &pdf);
// The document's PDF, rendered as the report window's PDF saving renders it. Rendering the same
// unchanged document again gives the same bytes, so that sending it again is no new version.
QByteArray renderPdf(TEngineDatabase &db, const DocumentRef &document);
// True when the archive holds an earlier row of the document with other bytes: sending it is a new
// version and needs the user's reason.
bool needsReason(TEngineDatabase &db, const ArchiveEntry &entry);

// The invoices of a closing date, in the order 請求書一括印刷 prints them.
QList<DocumentRef> invoicesOfClosingDate(TEngineDatabase &db, const QDate &closingDate);

} // namespace DocumentMail
