/*
 * Keeps sent documents in the archive table as a hash chain and reads them back. append checks the
 * entry and takes the next key under the archive's lock, inside a transaction. It links the entry
 * to the latest version of the same document, hashes it against the previous row's chain hash,
 * inserts it and records it as the chain's head, all committed together. search builds a filtered
 * query over the index columns, readIndexRow turns a result row into an ArchivedDocument, and pdf
 * fetches one row's bytes. The settings row also holds the retention years, which may grow but
 * never shrink.
 */
#include "archive/DocumentArchive.h"

#include "archive/ChainHash.h"
#include "common/Clock.h"
#include "data/Engine.h"
#include "data/LikeFilter.h"
#include "data/Schema.h"

namespace DocumentArchive {
namespace {

// The values list in insert names its parameters in this same order, so the two must change
// together. search and verify select through this list, and readIndexRow reads these columns by
// name.
const QString kIndexColumns = QStringLiteral(
    "key, Syurui, DenpyoKey, DenpyoNo, TorihikiYMD, TorihikiGaku, TorihikisakiCD, TorihikisakiNM, "
    "HozonYMD, Atesaki, PdfHash, MaeKey, Riyu, ChainHash");

QString archiveTable()
{
    return QLatin1String(Schema::kArchiveTable);
}

QString settingsTable()
{
    return QLatin1String(Schema::kArchiveSettingsTable);
}

// Runs before append opens its transaction, so a refused entry takes no key. The lengths are
// QString sizes, counted in UTF-16 units.
void refuseUnkeepable(const ArchiveEntry &e)
{
    if (e.pdf.isEmpty())
        throw AppError(QStringLiteral("保存する PDF がありません"));
    if (!e.date.isValid())
        throw AppError(QStringLiteral("取引年月日がないため、電子保存できません"));
    if (e.number.size() > 20)
        throw AppError(
            QStringLiteral("番号「%1」が長すぎるため、電子保存できません（20 文字まで）").arg(e.number));
    if (e.customerName.size() > 60)
        throw AppError(QStringLiteral("取引先名「%1」が長すぎるため、電子保存できません（60 文字まで）")
                           .arg(e.customerName));
}

// The latest archived row of the same document: its id and its PDF's hash.
std::optional<std::pair<int, QString>> latestVersion(TEngineDatabase &db, const ArchiveEntry &e)
{
    TEngineQuery q(&db);
    // Ordered by key descending with limit 1, this finds the newest row for this kind and document
    // key. Its hash decides whether a new version needs a reason.
    q.addSql(QStringLiteral("select key, PdfHash from %1 where Syurui = :Syurui and DenpyoKey = :DenpyoKey "
                            "order by key desc limit 1")
                 .arg(archiveTable()));
    q.ParamByName(QStringLiteral("Syurui")).setAsString(ArchiveKind::name(e.kind));
    q.ParamByName(QStringLiteral("DenpyoKey")).setAsInteger(e.documentKey);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return std::make_pair(q.integer(QStringLiteral("key")), q.text(QStringLiteral("PdfHash")));
}

QString previousChainHash(TEngineDatabase &db, int id)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select ChainHash from %1 where key = :key").arg(archiveTable()));
    q.ParamByName(QStringLiteral("key")).setAsInteger(id);
    q.Open();
    // An id without a row yields an empty string, the same value verify starts from, so the first
    // row is hashed with an empty predecessor.
    return q.IsEmpty() ? QString() : q.Field(0).AsString();
}

// Writes the row under the id it already carries; no key is chosen here.
void insert(TEngineDatabase &db, const ArchivedDocument &row)
{
    const ArchiveEntry &e = row.entry;
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("insert into %1 (%2, PdfData) values (:key, :Syurui, :DenpyoKey, :DenpyoNo, "
                            ":TorihikiYMD, :TorihikiGaku, :TorihikisakiCD, :TorihikisakiNM, :HozonYMD, "
                            ":Atesaki, :PdfHash, :MaeKey, :Riyu, :ChainHash, :PdfData)")
                 .arg(archiveTable(), kIndexColumns));
    q.ParamByName(QStringLiteral("key")).setAsInteger(row.id);
    q.ParamByName(QStringLiteral("Syurui")).setAsString(ArchiveKind::name(e.kind));
    q.ParamByName(QStringLiteral("DenpyoKey")).setAsInteger(e.documentKey);
    q.ParamByName(QStringLiteral("DenpyoNo")).setAsString(e.number);
    q.ParamByName(QStringLiteral("TorihikiYMD")).setAsDate(e.date);
    q.ParamByName(QStringLiteral("TorihikiGaku")).setAsInteger(e.amount);
    q.ParamByName(QStringLiteral("TorihikisakiCD")).setAsInteger(e.customerCode);
    q.ParamByName(QStringLiteral("TorihikisakiNM")).setAsString(e.customerName);
    q.ParamByName(QStringLiteral("HozonYMD")).setAsDateTime(row.archivedAt);
    q.ParamByName(QStringLiteral("Atesaki")).setAsString(e.recipient);
    q.ParamByName(QStringLiteral("PdfHash")).setAsString(row.pdfHash);
    // With no earlier version MaeKey is stored as null, which readIndexRow reads back as an empty
    // optional.
    if (row.previousVersion)
        q.ParamByName(QStringLiteral("MaeKey")).setAsInteger(*row.previousVersion);
    else
        q.ParamByName(QStringLiteral("MaeKey")).setNullInteger();
    q.ParamByName(QStringLiteral("Riyu")).setAsString(e.reason);
    q.ParamByName(QStringLiteral("ChainHash")).setAsString(row.chainHash);
    q.ParamByName(QStringLiteral("PdfData")).setAsBlob(e.pdf);
    q.ExecSQL();
}

// The settings row, made when missing; inside the caller's transaction under the archive's lock.
void ensureSettingsRow(TEngineDatabase &db)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select count(*) from %1 where key = 1").arg(settingsTable()));
    q.Open();
    // The row is inserted only when key 1 is absent, so repeated calls do not duplicate it.
    if (q.Field(0).AsInteger() > 0)
        return;
    TEngineQuery insert(&db);
    // A new settings row starts at the default retention with head 0 and an empty hash, which is
    // the state of an empty chain.
    insert.addSql(QStringLiteral("insert into %1 (key, HozonNensu, HeadKey, HeadHash) values (1, %2, 0, '')")
                      .arg(settingsTable())
                      .arg(kDefaultRetentionYears));
    insert.ExecSQL();
}

// The chain's head: its last row, which verify compares with the last row it finds.
void recordHead(TEngineDatabase &db, const ArchivedDocument &row)
{
    // On the first append the settings row may not exist yet, and the update below only changes an
    // existing row.
    ensureSettingsRow(db);
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("update %1 set HeadKey = :HeadKey, HeadHash = :HeadHash where key = 1")
                 .arg(settingsTable()));
    q.ParamByName(QStringLiteral("HeadKey")).setAsInteger(row.id);
    q.ParamByName(QStringLiteral("HeadHash")).setAsString(row.chainHash);
    q.ExecSQL();
}

} // namespace

ArchivedDocument append(TEngineDatabase &db, const ArchiveEntry &entry)
{
    // Checked before any key is taken or any query runs.
    refuseUnkeepable(entry);
    TEngineTransaction transaction(db);
    ArchivedDocument row;
    row.entry = entry;
    row.id = db.NewKey(archiveTable()); // takes the archive's lock: one chain, one row at a time
    row.pdfHash = ChainHash::ofBytes(entry.pdf);
    const QDateTime now = Clock::now();
    // The time is cut to whole seconds, the precision the canonical encoding writes. The stored
    // time therefore carries nothing the hash leaves out.
    row.archivedAt =
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // A document may be archived again. A row with the same PDF hash needs no reason, while a
    // different PDF needs a non-blank reason. Either way, the new row points at the latest
    // version: for example, invoice key 42 archived as row 7 and sent again unchanged becomes row
    // 12 with previousVersion 7.
    if (const auto latest = latestVersion(db, entry)) {
        if (latest->second != row.pdfHash && entry.reason.trimmed().isEmpty())
            throw AppError(QStringLiteral("%1 %2 は内容の異なる版が電子保存されています。"
                                          "新しい版として保存するには、訂正の理由を入力してください。")
                               .arg(ArchiveKind::caption(entry.kind), entry.number));
        row.previousVersion = latest->first;
    }
    // The predecessor is taken as id - 1, matching verify's rule that ids run without gaps.
    // previousVersion must be set before this line, because it is part of the encoding.
    row.chainHash = ChainHash::ofRow(row, previousChainHash(db, row.id - 1));
    insert(db, row);
    // The head is updated in the same transaction as the insert, so the last row and the recorded
    // head are committed together.
    recordHead(db, row);
    transaction.commit();
    return row;
}

QList<ArchivedDocument> search(TEngineDatabase &db, const Criteria &c)
{
    QStringList where;
    TEngineQuery q(&db);
    // Each set criterion adds one condition here. The parameters are bound further down under the
    // same tests, so the two blocks must stay in step.
    if (c.from.isValid())
        where.append(QStringLiteral("TorihikiYMD >= :FromYMD"));
    if (c.to.isValid())
        where.append(QStringLiteral("TorihikiYMD <= :ToYMD"));
    if (c.minAmount)
        where.append(QStringLiteral("TorihikiGaku >= :MinGaku"));
    if (c.maxAmount)
        where.append(QStringLiteral("TorihikiGaku <= :MaxGaku"));
    if (c.kind)
        where.append(QStringLiteral("Syurui = :Syurui"));
    const QString customer = c.customer.trimmed();
    bool isCode = false;
    const int code = customer.toInt(&isCode);
    // A plain unsigned number is matched exactly as a customer code: "123" finds code 123. "+123",
    // "-5" or any name fall through to a contains-search on the name, and an empty field adds no
    // condition.
    isCode = isCode && !customer.startsWith(QLatin1Char('+')) && !customer.startsWith(QLatin1Char('-'));
    if (isCode)
        where.append(QStringLiteral("TorihikisakiCD = :Code"));
    else if (!customer.isEmpty())
        where.append(LikeFilter::containsCondition(db.dialect(), QStringLiteral("TorihikisakiNM"),
                                                   QStringLiteral("Torihikisaki")));
    q.addSql(QStringLiteral("select %1 from %2").arg(kIndexColumns, archiveTable()));
    if (!where.isEmpty())
        q.addSql(QStringLiteral("where ") + where.join(QStringLiteral(" and ")));
    // Sorted by date and then by key, so documents of one date keep their archive order.
    q.addSql(QStringLiteral("order by TorihikiYMD, key"));
    if (c.from.isValid())
        q.ParamByName(QStringLiteral("FromYMD")).setAsDate(c.from);
    if (c.to.isValid())
        q.ParamByName(QStringLiteral("ToYMD")).setAsDate(c.to);
    if (c.minAmount)
        q.ParamByName(QStringLiteral("MinGaku")).setAsInteger(*c.minAmount);
    if (c.maxAmount)
        q.ParamByName(QStringLiteral("MaxGaku")).setAsInteger(*c.maxAmount);
    if (c.kind)
        q.ParamByName(QStringLiteral("Syurui")).setAsString(ArchiveKind::name(*c.kind));
    if (isCode)
        q.ParamByName(QStringLiteral("Code")).setAsInteger(code);
    else if (!customer.isEmpty())
        q.ParamByName(QStringLiteral("Torihikisaki"))
            .setAsString(LikeFilter::containsPattern(db.dialect(), customer));
    q.Open();
    QList<ArchivedDocument> rows;
    for (; !q.Eof(); q.Next())
        rows.append(readIndexRow(q));
    return rows;
}

ArchivedDocument readIndexRow(const TEngineQuery &q)
{
    ArchivedDocument row;
    row.id = q.integer(QStringLiteral("key"));
    ArchiveEntry &e = row.entry;
    // An unknown kind name reads as Seikyu instead of throwing here. The re-encoded name then
    // differs from the stored one, and verify reports the row's chain hash.
    e.kind = ArchiveKind::fromName(q.text(QStringLiteral("Syurui"))).value_or(Numbering::Kind::Seikyu);
    e.documentKey = q.integer(QStringLiteral("DenpyoKey"));
    e.number = q.text(QStringLiteral("DenpyoNo"));
    e.date = q.date(QStringLiteral("TorihikiYMD"));
    e.amount = q.integer(QStringLiteral("TorihikiGaku"));
    e.customerCode = q.integer(QStringLiteral("TorihikisakiCD"));
    e.customerName = q.text(QStringLiteral("TorihikisakiNM"));
    e.recipient = q.text(QStringLiteral("Atesaki"));
    e.reason = q.text(QStringLiteral("Riyu"));
    row.archivedAt = q.dateTime(QStringLiteral("HozonYMD"));
    row.pdfHash = q.text(QStringLiteral("PdfHash"));
    row.previousVersion = q.optionalInteger(QStringLiteral("MaeKey"));
    row.chainHash = q.text(QStringLiteral("ChainHash"));
    return row;
}

QString indexColumns()
{
    return kIndexColumns;
}

QByteArray pdf(TEngineDatabase &db, int id)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select PdfData from %1 where key = :key").arg(archiveTable()));
    q.ParamByName(QStringLiteral("key")).setAsInteger(id);
    q.Open();
    // Unlike the queries above, a missing id is an error and not an empty result.
    if (q.IsEmpty())
        throw AppError(QStringLiteral("電子保存の %1 番の行がありません").arg(id));
    return q.Field(0).AsBytes();
}

int retentionYears(TEngineDatabase &db)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select HozonNensu from %1 where key = 1").arg(settingsTable()));
    q.Open();
    const std::optional<int> stored =
        q.IsEmpty() ? std::nullopt : q.optionalInteger(QStringLiteral("HozonNensu"));
    // Neither a missing row nor a null value nor a stored value below the default brings the
    // result under kDefaultRetentionYears.
    return qMax(kDefaultRetentionYears, stored.value_or(kDefaultRetentionYears));
}

void setRetentionYears(TEngineDatabase &db, int years)
{
    TEngineTransaction transaction(db);
    // The archive table is locked before the current years are read, so the comparison and the
    // update below run under that lock in one transaction.
    db.LockForNumbering(archiveTable());
    const int kept = retentionYears(db);
    // Only shortening is refused: with 10 years kept, 10 or 12 is accepted and 9 is refused.
    if (years < kept)
        throw AppError(QStringLiteral("電子保存の保存期間は短くできません（現在 %1 年、指定 %2 年）")
                           .arg(kept)
                           .arg(years));
    // Needed because the update below changes only an existing row.
    ensureSettingsRow(db);
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("update %1 set HozonNensu = :HozonNensu where key = 1").arg(settingsTable()));
    q.ParamByName(QStringLiteral("HozonNensu")).setAsInteger(years);
    q.ExecSQL();
    transaction.commit();
}

} // namespace DocumentArchive
