/*
 * Walks the archive in key order inside one read snapshot, reading the rows a batch at a time. For
 * each row it checks the run of ids and the recorded head, the PDF hash, the chain hash against
 * the previous row's, and any link to an earlier version. The first mismatch ends the walk with a
 * Result naming that row and the count of whole rows before it. After the walk, the number of rows
 * and the last chain hash are compared with the head kept in the settings row.
 */
#include "archive/ArchiveVerify.h"

#include "archive/ChainHash.h"
#include "archive/DocumentArchive.h"
#include "data/Engine.h"
#include "data/Schema.h"

#include <climits>
#include <QHash>

namespace ArchiveVerify {
namespace {

// Rows are read a batch at a time: each carries its PDF.
constexpr int kBatch = 200;

struct Head
{
    int key = 0;
    QString hash;
};

Head recordedHead(TEngineDatabase &db)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select HeadKey, HeadHash from %1 where key = 1")
                 .arg(QLatin1String(Schema::kArchiveSettingsTable)));
    q.Open();
    // With no settings row the head is key 0 with an empty hash, so any archived row then counts
    // as added beyond the head.
    if (q.IsEmpty())
        return {};
    return {q.integer(QStringLiteral("HeadKey")), q.text(QStringLiteral("HeadHash"))};
}

Result bad(int rows, int id, const QString &problem)
{
    Result r;
    r.rows = rows;
    r.badRow = id;
    r.problem = problem;
    return r;
}

// The document an earlier row archived, by id: its kind and key.
using Documents = QHash<int, QPair<Numbering::Kind, int>>;

std::optional<QString> problemOf(const ArchivedDocument &row, const QByteArray &pdf, const QString &previous,
                                 const Documents &documents)
{
    // The PDF is hashed again and compared with the stored hash. The chain hash is then rebuilt
    // from the stored fields, so a stored PDF hash rewritten to fit a changed PDF fails on the
    // next check.
    if (ChainHash::ofBytes(pdf) != row.pdfHash)
        return QStringLiteral("PDF の内容が保存したときと異なります");
    if (ChainHash::ofRow(row, previous) != row.chainHash)
        return QStringLiteral(
            "取引年月日・取引金額・取引先などの項目か、前の行とのつながりが保存したときと異なります");
    // The earlier version must be a row already walked, therefore of a lower id, that archived the
    // same kind and document key.
    if (row.previousVersion) {
        const auto earlier = documents.constFind(*row.previousVersion);
        if (earlier == documents.constEnd() || *earlier != qMakePair(row.entry.kind, row.entry.documentKey))
            return QStringLiteral("以前の版（%1 番）への参照が正しくありません").arg(*row.previousVersion);
    }
    return std::nullopt;
}

} // namespace

QString Result::text() const
{
    if (whole())
        return QStringLiteral("電子保存の %1 件はすべて保存したときのままです").arg(rows);
    return QStringLiteral("電子保存の %1 番の行に異常があります: %2").arg(*badRow).arg(problem);
}

Result verify(TEngineDatabase &db)
{
    // One snapshot: an append at another computer meanwhile is not half seen.
    TEngineReadSnapshot snapshot(db);
    const Head head = recordedHead(db);
    Documents documents;
    QString previous;
    int expected = 1;
    // Keyset paging: INT_MIN lies below any key, and each later query resumes after the last id
    // read. With kBatch 200, the second query asks for keys above 200.
    int after = INT_MIN;
    int rows = 0;
    for (;;) {
        TEngineQuery q(&db);
        q.addSql(QStringLiteral("select %1, PdfData from %2 where key > :after order by key limit %3")
                     .arg(DocumentArchive::indexColumns(), QLatin1String(Schema::kArchiveTable))
                     .arg(kBatch));
        q.ParamByName(QStringLiteral("after")).setAsInteger(after);
        q.Open();
        if (q.IsEmpty())
            break;
        for (; !q.Eof(); q.Next()) {
            const ArchivedDocument row = DocumentArchive::readIndexRow(q);
            // ids must run 1, 2, 3 and so on without gaps. A lower id than expected means a row
            // was slipped in. A higher id means one is missing, and the missing id is reported;
            // for example, with 5 expected and 7 read, badRow is 5.
            if (row.id < expected)
                return bad(rows, row.id, QStringLiteral("記録にない行が挿入されています"));
            if (row.id > expected)
                return bad(rows, expected, QStringLiteral("この行がありません（削除されています）"));
            if (row.id > head.key)
                return bad(rows, row.id, QStringLiteral("記録にない行が追加されています"));
            if (const auto problem = problemOf(row, q.bytes(QStringLiteral("PdfData")), previous, documents))
                return bad(rows, row.id, *problem);
            documents.insert(row.id, qMakePair(row.entry.kind, row.entry.documentKey));
            previous = row.chainHash;
            after = row.id;
            ++expected;
            ++rows;
        }
    }
    // The walk's count is held against the head. For example, a head of 10 with 9 rows found
    // reports row 10 as missing.
    if (rows < head.key)
        return bad(rows, rows + 1, QStringLiteral("この行がありません（最後の行が削除されています）"));
    if (rows > head.key)
        return bad(rows, head.key + 1, QStringLiteral("記録にない行が追加されています"));
    // A last row rewritten with a freshly computed chain hash passes every per-row check; only the
    // recorded head hash catches it. The rows before it count as whole.
    if (rows > 0 && previous != head.hash)
        return bad(rows - 1, rows, QStringLiteral("最後の行が保存したときと異なります"));
    Result whole;
    whole.rows = rows;
    return whole;
}

} // namespace ArchiveVerify
