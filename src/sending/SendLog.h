#pragma once
// The send log (table SousinRireki): every attempt to send a document, when, to whom and with what
// result. A failure records why and marks nothing as sent. Rows are appended only.
#include "documents/Numbering.h"
#include "mail/MailSender.h"

#include <optional>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class TEngineDatabase;

struct SendRecord
{
    int id = 0; // given when appended
    Numbering::Kind kind = Numbering::Kind::Seikyu;
    int documentKey = 0;
    QDateTime sentAt;
    QString recipients; // to, cc and bcc as sent, separated by ", "
    bool sent = false;
    MailSendResult::Kind failure = MailSendResult::Kind::Failed; // what failed, when not sent
    QString message; // why it failed, in Japanese; empty when sent, or what went wrong after it went out
    std::optional<int> archiveId; // the archive row of the PDF sent
};

namespace SendLog {

// Appends the record (in the caller's transaction, or one of its own) and returns its id.
int append(TEngineDatabase &db, const SendRecord &record);
// The document's attempts, the latest first.
QList<SendRecord> forDocument(TEngineDatabase &db, Numbering::Kind kind, int documentKey);
// The text of a list's 送信 column for a document: "送信済 yyyy/MM/dd hh:mm" after its latest
// successful sending, "送信失敗" when only failures are recorded, empty when never tried.
QString statusText(TEngineDatabase &db, Numbering::Kind kind, int documentKey);
// The same for many documents at once (a list's page): document key → status text; documents
// never tried are absent.
QHash<int, QString> statusTexts(TEngineDatabase &db, Numbering::Kind kind, const QList<int> &keys);

} // namespace SendLog
