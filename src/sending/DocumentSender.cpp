/*
 * Sends one prepared mail and records what happened; SendBatch repeats this over a list. send
 * checks the addresses, then whether a new version lacks a reason, and only then hands the message
 * to MailSender. A message the server took goes to archiveAndLog; every other outcome goes through
 * logFailure. SendBatch keeps the outcomes of its last run for failed(), and summary turns
 * outcomes into the text shown to the user.
 */
#include "sending/DocumentSender.h"

#include "archive/DocumentArchive.h"
#include "common/AppError.h"
#include "data/Engine.h"
#include "sending/SendLog.h"

namespace DocumentSender {
namespace {

SendRecord recordOf(const SendOutcome &outcome)
{
    SendRecord record;
    record.kind = outcome.document.kind;
    record.documentKey = outcome.document.key;
    record.recipients = outcome.recipients;
    // sent is taken from delivered, not from the result, so a message that went out but failed to
    // archive is still logged as sent.
    record.sent = outcome.delivered;
    record.failure = outcome.result.kind;
    record.message = outcome.result.message;
    record.archiveId = outcome.archiveId;
    return record;
}

// A failure is recorded; when even that fails, the outcome says so too.
void logFailure(TEngineDatabase &db, SendOutcome &outcome)
{
    // Only AppError is caught. A log that cannot be written does not stop send; the reason is
    // added to the outcome's message, so it shows in the summary.
    try {
        SendLog::append(db, recordOf(outcome));
    } catch (const AppError &e) {
        outcome.result.message += QStringLiteral("（送信履歴に記録できませんでした：%1）").arg(e.message());
    }
}

// Why the message is not handed to the server, empty when it can be.
QString addressProblem(const PreparedMail &mail)
{
    const QString problem = DocumentMail::problemOf(mail.message);
    // The customer without an address is named as prepare named it.
    return !problem.isEmpty() && mail.message.to.isEmpty() && !mail.problem.isEmpty() ? mail.problem
                                                                                      : problem;
}

// The archive row and the log row of a message the server took, in one transaction.
void archiveAndLog(TEngineDatabase &db, const PreparedMail &mail, const QString &reason, SendOutcome &outcome)
{
    // If either append throws, commit is never reached and the exception goes back to send.
    TEngineTransaction transaction(db);
    ArchiveEntry entry = mail.entry;
    // The recipients are filled in only here, from the addresses the message was actually sent to.
    entry.recipient = outcome.recipients;
    entry.reason = reason;
    const ArchivedDocument row = DocumentArchive::append(db, entry);
    // The archive id is set before the log row is written, so the log row carries it.
    outcome.archiveId = row.id;
    SendLog::append(db, recordOf(outcome));
    transaction.commit();
}

} // namespace

SendOutcome send(TEngineDatabase &db, const SmtpServer &server, const PreparedMail &mail,
                 const QString &reason)
{
    SendOutcome outcome;
    outcome.document = mail.document;
    outcome.number = mail.entry.number;
    // The envelope recipients are joined with ", " and used both in the log and in the summary
    // line.
    outcome.recipients = mail.message.envelopeRecipients().join(QStringLiteral(", "));

    if (const QString problem = addressProblem(mail); !problem.isEmpty()) {
        // The message is not sent: it is logged as a bad address, delivered stays false, and
        // failed() will offer it again.
        outcome.result = {MailSendResult::Kind::BadAddress, problem};
        logFailure(db, outcome);
        return outcome;
    }
    // Checked before sending: the archive would refuse a new version without a reason only after the
    // message had gone out.
    if (reason.trimmed().isEmpty() && DocumentMail::needsReason(db, mail.entry)) {
        outcome.result = {MailSendResult::Kind::Failed,
                          QStringLiteral("%1 %2 は内容の異なる版が電子保存されています。"
                                         "送信するには、訂正の理由を入力してください。")
                              .arg(ArchiveKind::caption(mail.document.kind), outcome.number)};
        logFailure(db, outcome);
        return outcome;
    }

    // Reached only when the addresses are fine and either a reason was given or no earlier,
    // different version exists.
    outcome.result = MailSender::send(server, mail.message);
    if (!outcome.result.sent()) {
        // The server refused the message, so delivered stays false and the document counts among
        // failed().
        logFailure(db, outcome);
        return outcome;
    }
    // delivered is set before archiving, so an archiving failure below still marks the message as
    // gone out.
    outcome.delivered = true;
    try {
        archiveAndLog(db, mail, reason, outcome);
    } catch (const AppError &e) {
        // The archive id is dropped because the transaction that wrote the row never reached
        // commit.
        outcome.archiveId.reset();
        outcome.result = {MailSendResult::Kind::Failed,
                          QStringLiteral("%1 %2 は送信されましたが、電子保存できませんでした：%3")
                              .arg(ArchiveKind::caption(mail.document.kind), outcome.number, e.message())};
        logFailure(db, outcome); // recorded as sent, with what went wrong
    }
    return outcome;
}

} // namespace DocumentSender

SendBatch::SendBatch(TEngineDatabase &db, MailSettings settings, SmtpServer server)
    : m_db(db), m_settings(std::move(settings)), m_server(std::move(server))
{
}

QList<SendOutcome> SendBatch::run(const QList<DocumentRef> &documents, const Progress &progress)
{
    // Cleared so that failed() only ever refers to the latest run.
    m_last.clear();
    for (const DocumentRef &document : documents) {
        SendOutcome outcome;
        try {
            // prepare throws when the document is gone or its PDF cannot be made. Any AppError
            // from send's own queries is caught here as well.
            outcome = DocumentSender::send(m_db, m_server, DocumentMail::prepare(m_db, m_settings, document));
        } catch (const AppError &e) {
            // Deleted meanwhile, or its PDF could not be made: a failure of its own.
            outcome = SendOutcome{};
            outcome.document = document;
            outcome.number = QStringLiteral("（キー %1）").arg(document.key);
            outcome.result = {MailSendResult::Kind::Failed, e.message()};
        }
        m_last.append(outcome);
        // done counts this document too. When progress returns false, for example after 3 of 10,
        // run returns 3 outcomes, and the 7 never tried are not in failed().
        if (progress && !progress(int(m_last.size()), int(documents.size()), outcome))
            break;
    }
    return m_last;
}

QList<DocumentRef> SendBatch::failed() const
{
    QList<DocumentRef> again;
    for (const SendOutcome &outcome : m_last)
        if (!outcome.delivered)
            again.append(outcome.document);
    return again;
}

QString SendBatch::summary(const QList<SendOutcome> &outcomes)
{
    int sent = 0;
    QStringList failures;
    QStringList unarchived;
    for (const SendOutcome &o : outcomes) {
        const QString line =
            QStringLiteral("%1　%2：%3")
                .arg(o.number, o.recipients.isEmpty() ? QStringLiteral("（宛先なし）") : o.recipients,
                     o.result.message);
        // Outcomes fall into three groups: success, went out but not archived, and not sent. For
        // example, 3 successes, 1 unarchived and 1 bad address give "3 件送信しました。" followed by a
        // 1-line section for each of the other two groups.
        if (o.result.sent())
            ++sent;
        else if (o.delivered)
            unarchived.append(line);
        else
            failures.append(line);
    }
    // The count covers only full successes; unarchived messages are reported in their own section.
    QString text = QStringLiteral("%1 件送信しました。").arg(sent);
    if (!unarchived.isEmpty())
        text +=
            QStringLiteral("\n%1 件は送信しましたが、電子保存できませんでした（送り直さないでください）：\n")
                .arg(unarchived.size()) +
            unarchived.join(QLatin1Char('\n'));
    if (!failures.isEmpty())
        text += QStringLiteral("\n%1 件は送信できませんでした：\n").arg(failures.size()) +
                failures.join(QLatin1Char('\n'));
    return text;
}
