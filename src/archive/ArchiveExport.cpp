/*
 * Writes the archived documents of a date range into a folder. exportTo searches the archive by
 * date and builds each PDF's file name from its index fields. It makes that name unique within
 * this export, fetches the PDF bytes one row at a time and writes each file. Last it writes
 * index.csv, with one line per file after a header. A failed write throws and stops the export,
 * and the files already written stay in the folder.
 */
#include "archive/ArchiveExport.h"

#include "archive/DocumentArchive.h"
#include "common/AppError.h"
#include "data/ListCsv.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>

namespace ArchiveExport {
namespace {

QString safe(const QString &text)
{
    // Besides this list, control characters and DEL are replaced. The text is trimmed first, so
    // leading and trailing spaces vanish rather than turning into "_".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out = text.trimmed();
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            c = QLatin1Char('_');
    return out;
}

// A name not yet taken in this export.
QString unique(const QString &name, QSet<QString> &taken)
{
    QString candidate = name;
    // chopped(4) strips ".pdf", which every name from fileName ends with. For example, a second
    // "x.pdf" becomes "x_2.pdf" and a third becomes "x_3.pdf".
    for (int n = 2; taken.contains(candidate); ++n)
        candidate = name.chopped(4) + QStringLiteral("_%1.pdf").arg(n);
    taken.insert(candidate);
    return candidate;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("%1 に書き込めません（%2）")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QStringList header()
{
    return {QStringLiteral("ファイル名"), QStringLiteral("保存番号"),   QStringLiteral("種類"),
            QStringLiteral("番号"),       QStringLiteral("取引年月日"), QStringLiteral("取引金額"),
            QStringLiteral("取引先CD"),   QStringLiteral("取引先名"),   QStringLiteral("保存日時"),
            QStringLiteral("送付先"),     QStringLiteral("以前の版"),   QStringLiteral("訂正理由"),
            QStringLiteral("SHA-256")};
}

QStringList csvRow(const QString &file, const ArchivedDocument &row)
{
    const ArchiveEntry &e = row.entry;
    // The fields follow header() column for column; a column added to one must be added to the
    // other in the same place.
    return {file,
            QString::number(row.id),
            ArchiveKind::caption(e.kind),
            e.number,
            e.date.toString(QStringLiteral("yyyy/MM/dd")),
            QString::number(e.amount),
            QString::number(e.customerCode),
            e.customerName,
            row.archivedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
            e.recipient,
            row.previousVersion ? QString::number(*row.previousVersion) : QString(),
            e.reason,
            row.pdfHash};
}

} // namespace

QString fileName(const QDate &date, const QString &customer, int amount, const QString &kindCaption,
                 const QString &number)
{
    return QStringLiteral("%1_%2_%3_%4_%5.pdf")
        .arg(date.toString(QStringLiteral("yyyyMMdd")), safe(customer), QString::number(amount),
             safe(kindCaption), safe(number));
}

int exportTo(TEngineDatabase &db, const QDate &from, const QDate &to, const QString &folder)
{
    // mkpath also succeeds when the folder already exists, so exporting into an existing folder is
    // allowed.
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("フォルダ %1 を作成できません").arg(QDir::toNativeSeparators(folder)));
    DocumentArchive::Criteria criteria;
    criteria.from = from;
    criteria.to = to;
    // search returns index rows only, ordered by date and then id; the CSV keeps that order.
    const QList<ArchivedDocument> rows = DocumentArchive::search(db, criteria);
    QList<QStringList> csv{header()};
    QSet<QString> taken;
    const QDir dir(folder);
    for (const ArchivedDocument &row : rows) {
        const ArchiveEntry &e = row.entry;
        const QString name =
            unique(fileName(e.date, e.customerName, e.amount, ArchiveKind::caption(e.kind), e.number), taken);
        // Each PDF is fetched by id as it is written, so only one PDF's bytes are held at a time.
        // A row whose PDF cannot be read throws here.
        writeFile(dir.filePath(name), DocumentArchive::pdf(db, row.id));
        csv.append(csvRow(name, row));
    }
    // Written after every PDF, so index.csv appears only when all the files before it were
    // written.
    ListCsv::write(dir.filePath(QStringLiteral("index.csv")), csv, Csv::Encoding::Utf8);
    return int(rows.size());
}

} // namespace ArchiveExport
