#pragma once
// The archive of sent documents (電子保存): every document sent or saved as a PDF is kept with its
// bytes unchanged, in the database, so that every computer sharing a server keeps one archive.
// Rows are only ever appended; nothing in the program updates or deletes them. Each row carries a
// chain hash over its PDF's hash, its index fields and the row before it (ChainHash), so that any
// later change is found by ArchiveVerify.
//
// Sending a document again: another row is appended every time, linked to the latest earlier row
// of the same kind and document key. When its bytes are those of that row, it records a second
// sending and needs no reason; when they differ, it is a new version and needs a reason.
#include "archive/ArchiveEntry.h"

#include <optional>
#include <QList>

class TEngineDatabase;
class TEngineQuery;

namespace DocumentArchive {

// Kept seven years unless the setting says more.
inline constexpr int kDefaultRetentionYears = 7;

// Appends the entry in one write transaction (or the caller's) under the archive's lock, so that
// two computers archiving at the same moment make one linear chain. Returns the row as stored.
// Throws AppError with a Japanese message for an entry it cannot keep: no PDF, no date, a text too
// long, a new version without a reason.
ArchivedDocument append(TEngineDatabase &db, const ArchiveEntry &entry);

struct Criteria
{
    QDate from; // 取引年月日 from, to (either may be null)
    QDate to;
    std::optional<int> minAmount; // 取引金額 from, to
    std::optional<int> maxAmount;
    QString customer; // digits: a customer code; other text: a part of the name
    std::optional<Numbering::Kind> kind;
};

// The index rows (without their PDFs) that meet every criterion given, in order of date and id.
QList<ArchivedDocument> search(TEngineDatabase &db, const Criteria &criteria);
// The PDF of the row as it was archived; AppError for an id without a row.
QByteArray pdf(TEngineDatabase &db, int id);

// For the archive's own readers: the index columns of a statement, and the current row of them.
QString indexColumns();
ArchivedDocument readIndexRow(const TEngineQuery &query);

// How many years the archive is kept; it can only grow.
int retentionYears(TEngineDatabase &db);
// Throws AppError for fewer years than kept now.
void setRetentionYears(TEngineDatabase &db, int years);

} // namespace DocumentArchive
