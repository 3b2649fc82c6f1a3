#pragma once
// Sends prepared documents: hands each message to the server and only when the server took it
// archives the PDF as sent and records the sending, in one transaction; a failure is recorded with
// its reason and archives nothing. A batch goes on past a failed message and ends with a summary;
// sending again sends only what failed.
#include "mail/MailSender.h"
#include "sending/DocumentMail.h"

#include <functional>
#include <optional>

class TEngineDatabase;

struct SendOutcome
{
    DocumentRef document;
    QString number;     // the document's number, for the summary
    QString recipients; // as sent
    MailSendResult result;
    std::optional<int> archiveId; // the archive row when sent
    // The server took the message. Also true, with a result that is no success, when the message went
    // out but could not be archived and logged: it must not be sent again.
    bool delivered = false;
};

namespace DocumentSender {

// `server` carries the password. `reason` is the user's reason for a new version (needsReason).
// A message with a problem (problemOf) is not handed to the server; its outcome is BadAddress.
SendOutcome send(TEngineDatabase &db, const SmtpServer &server, const PreparedMail &mail,
                 const QString &reason = {});

} // namespace DocumentSender

// Sends many documents, one after another: each is prepared, sent and recorded before the next.
class SendBatch
{
public:
    // Called after each document with how many are done of how many; returning false stops the batch
    // before the next one (the user cancelled).
    using Progress = std::function<bool(int done, int total, const SendOutcome &outcome)>;

    SendBatch(TEngineDatabase &db, MailSettings settings, SmtpServer server);

    // Sends the documents; the outcomes in the order given. A document that cannot be prepared
    // (deleted meanwhile) is a failure of its own and the batch goes on.
    QList<SendOutcome> run(const QList<DocumentRef> &documents, const Progress &progress = {});
    // The documents of the last run that did not go out, for sending again (not those that went out
    // but could not be archived).
    QList<DocumentRef> failed() const;

    // "12 件送信しました。1 件は送信できませんでした：" and one line per failure (number, address,
    // reason).
    static QString summary(const QList<SendOutcome> &outcomes);

private:
    TEngineDatabase &m_db;
    MailSettings m_settings;
    SmtpServer m_server;
    QList<SendOutcome> m_last;
};
