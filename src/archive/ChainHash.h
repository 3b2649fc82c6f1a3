#pragma once
// The hashes that make the archive tamper-evident. Each row's chain hash is SHA-256 over one
// canonical encoding of the row: its PDF's hash, its index fields and the chain hash of the row
// before it, so that changing, removing or inserting any row breaks every hash from there on.
//
// The encoding is a sequence of fields, each written as its UTF-8 byte count in decimal, ":", the
// bytes and "\n", in this order: the tag "kadomel-archive-1", the id, the kind's name, the document
// key, the number, the date (yyyy-MM-dd), the amount, the customer code, the customer name, the
// archived-at time (yyyy-MM-ddTHH:mm:ss), the recipient, the earlier version's id (empty for
// none), the reason, the PDF's hash and the previous row's chain hash (empty for the first row).
// Numbers are in decimal without leading zeros; hashes in small hexadecimal letters.
#include "archive/ArchiveEntry.h"

#include <QByteArray>
#include <QString>

namespace ChainHash {

QString ofBytes(const QByteArray &bytes);
QByteArray canonical(const ArchivedDocument &row, const QString &previousChainHash);
QString ofRow(const ArchivedDocument &row, const QString &previousChainHash);

} // namespace ChainHash
