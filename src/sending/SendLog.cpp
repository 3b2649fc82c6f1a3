/*
 * Writes and reads the send log table. append gives each row a fresh key from NewKey inside a
 * transaction, and stores success as Kekka 0 and a failure as its kind's integer value; readRow
 * turns a row back into a SendRecord by the same rule. forDocument lists one document's rows by
 * descending key. statusTexts builds the list column's texts for many documents with one query,
 * and statusText is that call for a single key.
 */
#include "sending/SendLog.h"

#include "archive/ArchiveEntry.h"
#include "common/Clock.h"
#include "data/Engine.h"
#include "data/Schema.h"

namespace SendLog {
namespace {

QString table()
{
    return QLatin1String(Schema::kSendLogTable);
}

// The insert and the select share this column list, so readRow finds every column that append
// writes.
const QString kColumns =
    QStringLiteral("key, Syurui, DenpyoKey, SousinYMD, Atesaki, Kekka, Messeji, HozonKey");

// Kekka: 0 sent, otherwise the kind of failure.
int resultCode(const SendRecord &record)
{
    if (record.sent)
        return 0;
    const int code = int(record.failure);
    // Kekka 0 reads back as sent, so a failure kind whose value is 0 is stored as Failed instead.
    return code == 0 ? int(MailSendResult::Kind::Failed) : code;
}

SendRecord readRow(const TEngineQuery &q)
{
    SendRecord record;
    record.id = q.integer(QStringLiteral("key"));
    // A Syurui name that fromName does not know reads back as Seikyu.
    record.kind = ArchiveKind::fromName(q.text(QStringLiteral("Syurui"))).value_or(Numbering::Kind::Seikyu);
    record.documentKey = q.integer(QStringLiteral("DenpyoKey"));
    record.sentAt = q.dateTime(QStringLiteral("SousinYMD"));
    record.recipients = q.text(QStringLiteral("Atesaki"));
    const int result = q.integer(QStringLiteral("Kekka"));
    record.sent = result == 0;
    // On a sent row, failure keeps its default value.
    if (!record.sent)
        record.failure = MailSendResult::Kind(result);
    record.message = q.text(QStringLiteral("Messeji"));
    record.archiveId = q.optionalInteger(QStringLiteral("HozonKey"));
    return record;
}

QString sentText(const QDateTime &at)
{
    return QStringLiteral("送信済 ") + at.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

const QString kFailedText = QStringLiteral("送信失敗");

} // namespace

int append(TEngineDatabase &db, const SendRecord &record)
{
    TEngineTransaction transaction(db);
    const int id = db.NewKey(table()); // two computers appending at once: one after the other
    // A record without a time is stamped with the current time.
    const QDateTime now = record.sentAt.isValid() ? record.sentAt : Clock::now();
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("insert into %1 (%2) values (:key, :Syurui, :DenpyoKey, :SousinYMD, :Atesaki, "
                            ":Kekka, :Messeji, :HozonKey)")
                 .arg(table(), kColumns));
    q.ParamByName(QStringLiteral("key")).setAsInteger(id);
    q.ParamByName(QStringLiteral("Syurui")).setAsString(ArchiveKind::name(record.kind));
    q.ParamByName(QStringLiteral("DenpyoKey")).setAsInteger(record.documentKey);
    // The time is stored to the second: 10:15:30.750 is stored as 10:15:30.
    q.ParamByName(QStringLiteral("SousinYMD"))
        .setAsDateTime(
            QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    q.ParamByName(QStringLiteral("Atesaki")).setAsString(record.recipients);
    q.ParamByName(QStringLiteral("Kekka")).setAsInteger(resultCode(record));
    q.ParamByName(QStringLiteral("Messeji")).setAsString(record.message);
    // With no archive row, HozonKey is stored as null, and readRow reads it back through
    // optionalInteger.
    if (record.archiveId)
        q.ParamByName(QStringLiteral("HozonKey")).setAsInteger(*record.archiveId);
    else
        q.ParamByName(QStringLiteral("HozonKey")).setNullInteger();
    q.ExecSQL();
    transaction.commit();
    return id;
}

QList<SendRecord> forDocument(TEngineDatabase &db, Numbering::Kind kind, int documentKey)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select %1 from %2 where Syurui = :Syurui and DenpyoKey = :DenpyoKey "
                            "order by key desc")
                 .arg(kColumns, table()));
    q.ParamByName(QStringLiteral("Syurui")).setAsString(ArchiveKind::name(kind));
    q.ParamByName(QStringLiteral("DenpyoKey")).setAsInteger(documentKey);
    q.Open();
    QList<SendRecord> records;
    for (; !q.Eof(); q.Next())
        records.append(readRow(q));
    return records;
}

QString statusText(TEngineDatabase &db, Numbering::Kind kind, int documentKey)
{
    // For a document never tried, value() returns an empty QString.
    return statusTexts(db, kind, {documentKey}).value(documentKey);
}

QHash<int, QString> statusTexts(TEngineDatabase &db, Numbering::Kind kind, const QList<int> &keys)
{
    QHash<int, QString> texts;
    // Returning early avoids a statement with an empty "in ()".
    if (keys.isEmpty())
        return texts;
    QStringList listed;
    for (int key : keys)
        listed.append(QString::number(key)); // integers of the program's own: safe in the statement
    TEngineQuery q(&db);
    q.addSql(QStringLiteral(
                 "select DenpyoKey, Kekka, SousinYMD from %1 where Syurui = :Syurui and DenpyoKey in (%2) "
                 "order by key")
                 .arg(table(), listed.join(u',')));
    q.ParamByName(QStringLiteral("Syurui")).setAsString(ArchiveKind::name(kind));
    q.Open();
    // Rows arrive in key order. A successful row overwrites whatever text came before it, and a
    // failure only fills a document that has no text yet. So for document 12, a success at key 5
    // then a failure at key 7 gives the 送信済 text of key 5; two failures give 送信失敗.
    for (; !q.Eof(); q.Next()) {
        const int key = q.integer(QStringLiteral("DenpyoKey"));
        if (q.integer(QStringLiteral("Kekka")) == 0)
            texts.insert(key, sentText(q.dateTime(QStringLiteral("SousinYMD"))));
        else if (!texts.contains(key))
            texts.insert(key, kFailedText);
    }
    return texts;
}

} // namespace SendLog
