/*
 * Computes the archive's SHA-256 hashes. ofBytes hashes raw bytes into lowercase hexadecimal.
 * canonical lays out a row's fields in the fixed order the header describes, and ofRow hashes that
 * encoding. Any change to the field order, the formats or the tag changes every chain hash, and
 * then rows already stored no longer verify.
 */
#include "archive/ChainHash.h"

#include <QCryptographicHash>

namespace ChainHash {
namespace {

void addField(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The byte-count prefix keeps fields apart: "ab" then "c" encodes as "2:ab\n1:c\n", unlike "a"
    // then "bc". UTF-8 bytes are counted, not characters, so a kanji adds 3 to the count.
    out += QByteArray::number(bytes.size()) + ':' + bytes + '\n';
}

} // namespace

QString ofBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray canonical(const ArchivedDocument &row, const QString &previousChainHash)
{
    const ArchiveEntry &e = row.entry;
    QByteArray out;
    addField(out, QStringLiteral("kadomel-archive-1"));
    addField(out, QString::number(row.id));
    addField(out, ArchiveKind::name(e.kind));
    addField(out, QString::number(e.documentKey));
    addField(out, e.number);
    addField(out, e.date.toString(QStringLiteral("yyyy-MM-dd")));
    addField(out, QString::number(e.amount));
    addField(out, QString::number(e.customerCode));
    addField(out, e.customerName);
    addField(out, row.archivedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    addField(out, e.recipient);
    addField(out, row.previousVersion ? QString::number(*row.previousVersion) : QString());
    addField(out, e.reason);
    addField(out, row.pdfHash);
    addField(out, previousChainHash);
    return out;
}

QString ofRow(const ArchivedDocument &row, const QString &previousChainHash)
{
    return ofBytes(canonical(row, previousChainHash));
}

} // namespace ChainHash
