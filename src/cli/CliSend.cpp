/*
 * Sends stored documents by mail from the command line, or with --dry-run only lists them. run
 * loads the mail settings and settles the server through serverOf. It picks the documents through
 * documentsOf, then prepares each mail, applies --to, and either prints a preview line or sends
 * the mail through DocumentSender. A document that cannot be prepared or sent is printed with its
 * reason and sets the exit status to 1, while the loop goes on with the others. Every printed line
 * has tab-separated columns.
 */
#include "cli/CliSend.h"

#include "archive/ArchiveEntry.h"
#include "cli/CliOptions.h"
#include "common/AppError.h"
#include "mail/MailAddress.h"
#include "sending/DocumentSender.h"
#include "sending/MailSettings.h"

namespace CliSend {
namespace {

// With --closing the invoices of that closing date are taken and --kind and --key play no part.
// Otherwise there is one reference per --key, in the given order, all of the --kind kind.
QList<DocumentRef> documentsOf(TEngineDatabase &db, const CliOptions &options)
{
    if (options.closing.isValid())
        return DocumentMail::invoicesOfClosingDate(db, options.closing);
    QList<DocumentRef> documents;
    const Numbering::Kind kind = *ArchiveKind::fromName(options.kind);
    for (int key : options.keys)
        documents.append({kind, key});
    // With no keys the list is empty, and run refuses it.
    return documents;
}

// The server: the stored one, or --smtp with the stored sender (or, with nothing stored, the user
// name of the URL when it is an address). The password comes from the environment only, never
// from the command line, where other users of the computer could read it.
SmtpServer serverOf(const MailSettings &settings, const CliOptions &options)
{
    SmtpServer server;
    if (!options.smtp.isEmpty()) {
        server = SmtpServer::fromUrl(options.smtp);
        // With stored settings, their sender is used even over the URL's user. Without them, the
        // URL's user name serves only when it is a well-formed address; otherwise the empty sender
        // is refused just below.
        server.from = settings.configured()                  ? settings.server.from
                      : isWellFormedMailAddress(server.user) ? server.user
                                                             : QString();
        if (server.from.isEmpty())
            throw AppError(QStringLiteral(
                "送信元のメールアドレスがありません。メール設定を保存するか、"
                "--smtp smtp://アドレス@サーバー のようにユーザー名にアドレスを指定してください（アドレスの "
                "@ は %40 と書きます）"));
    } else {
        if (!settings.configured())
            throw AppError(QStringLiteral("メールの送信が設定されていません。メール設定を保存するか、"
                                          "--smtp でサーバーを指定してください"));
        server = settings.server;
    }
    // Set after either branch, so any password the URL or the settings carried is replaced; an
    // unset variable gives an empty password.
    server.password = qEnvironmentVariable("KADOMEL_SMTP_PASSWORD");
    checkSmtpServer(server);
    return server;
}

QString sizeText(qsizetype bytes)
{
    // Rounds up to whole kilobytes: 1024 bytes show as 1 KB and 1025 as 2 KB. Below 1024 the exact
    // byte count is shown.
    return bytes >= 1024 ? QStringLiteral("%1 KB").arg((bytes + 1023) / 1024)
                         : QStringLiteral("%1 B").arg(bytes);
}

QString line(const QStringList &fields)
{
    return fields.join(QLatin1Char('\t'));
}

} // namespace

int run(TEngineDatabase &db, const CliOptions &options, const std::function<void(const QString &)> &print)
{
    MailSettings settings = MailSettingsStore::load(db);
    // A dry run with neither --smtp nor stored settings uses an empty server, since nothing is
    // sent. Every other case goes through serverOf, which may throw before any document is
    // touched.
    const SmtpServer server = options.dryRun && options.smtp.isEmpty() && !settings.configured()
                                  ? SmtpServer{}
                                  : serverOf(settings, options);
    // Without stored settings, the mails are prepared with the sender chosen for the server (empty
    // in the dry case above).
    if (!settings.configured())
        settings.server.from = server.from;
    const QList<DocumentRef> documents = documentsOf(db, options);
    if (documents.isEmpty())
        throw AppError(QStringLiteral("送信する帳票がありません"));
    bool allGood = true;
    for (const DocumentRef &document : documents) {
        PreparedMail mail;
        try {
            mail = DocumentMail::prepare(db, settings, document);
        } catch (const AppError &e) {
            // Keeps the column layout of the other lines, with an empty recipients column and the
            // error in the third column.
            print(
                line({QStringLiteral("%1 key %2").arg(ArchiveKind::caption(document.kind)).arg(document.key),
                      QString(), e.message()}));
            allGood = false;
            continue;
        }
        if (!options.toAddress.isEmpty()) {
            mail.message.to = {options.toAddress};
            // The problem is judged again, because the first check saw the original recipients.
            mail.problem = DocumentMail::problemOf(mail.message);
        }
        const QString recipients = mail.message.envelopeRecipients().join(QStringLiteral(", "));
        if (options.dryRun) {
            const MailAttachment &pdf = mail.message.attachments.first();
            QStringList fields{mail.entry.number, recipients, mail.message.subject, pdf.fileName,
                               sizeText(pdf.bytes.size())};
            if (!mail.problem.isEmpty())
                fields.append(mail.problem);
            print(line(fields));
            // A dry run counts as good only when the mail shows no problem.
            allGood = allGood && mail.problem.isEmpty();
            continue;
        }
        const SendOutcome outcome = DocumentSender::send(db, server, mail);
        print(line({outcome.number, outcome.recipients,
                    outcome.result.sent() ? QStringLiteral("送信済") : outcome.result.message}));
        allGood = allGood && outcome.result.sent();
    }
    return allGood ? 0 : 1;
}

} // namespace CliSend
