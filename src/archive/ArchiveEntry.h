#pragma once
// What the archive of sent documents keeps of one document: the index an auditor searches by
// (取引年月日, 取引金額, 取引先) with the kind and number, to whom it went, and the PDF as it was sent.
#include "documents/Numbering.h"

#include <optional>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// A document handed to the archive.
struct ArchiveEntry
{
    Numbering::Kind kind = Numbering::Kind::Seikyu;
    int documentKey = 0; // the key of the document in its table
    QString number;      // its number (見積№, 納品№, 請求№, 領収書№)
    QDate date;          // 取引年月日: the document's date, an invoice's closing date
    int amount = 0;      // 取引金額, with tax
    int customerCode = 0;
    QString customerName; // as at archiving
    QString recipient;    // to whom it was sent; empty for a print or a saved PDF
    QByteArray pdf;       // stored unchanged
    QString reason;       // why a new version of an archived document was made
};

// One archived row as the index holds it (its PDF apart).
struct ArchivedDocument
{
    int id = 0; // the running, gap-free place in the chain, from 1
    ArchiveEntry entry;
    QDateTime archivedAt;
    QString pdfHash; // SHA-256 of the PDF, hexadecimal
    std::optional<int> previousVersion;
    QString chainHash;
};

namespace ArchiveKind {

// The kind's name as the command line and the stored rows spell it: mitumori, nohin, seikyu,
// ryosyusyou.
QString name(Numbering::Kind kind);
std::optional<Numbering::Kind> fromName(const QString &name);
QStringList names();
// 見積書, 納品書, 請求書, 領収証.
QString caption(Numbering::Kind kind);

} // namespace ArchiveKind
