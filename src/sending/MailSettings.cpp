/*
 * Reads and writes the single mail settings row, which has key 1, storing the security and
 * own-copy choices as integer codes. load returns a default MailSettings when the row is missing.
 * save checks the server and the length of each text, then deletes and re-inserts the row inside
 * one transaction. The row holds no password column.
 */
#include "sending/MailSettings.h"

#include "common/AppError.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/SjisLengthValidator.h"

namespace MailSettingsStore {
namespace {

QString table()
{
    return QLatin1String(Schema::kMailSettingsTable);
}

// The stored codes of the encryption (Angouka) and of the own copy (Hikae).
int securityCode(SmtpSecurity security)
{
    switch (security) {
    case SmtpSecurity::StartTls:
        return 0;
    case SmtpSecurity::ImplicitTls:
        return 1;
    case SmtpSecurity::None:
        return 2;
    }
    return 0;
}

SmtpSecurity securityOf(int code)
{
    switch (code) {
    case 1:
        return SmtpSecurity::ImplicitTls;
    case 2:
        return SmtpSecurity::None;
    default:
        // Any code other than 1 or 2 reads as StartTls, which matches securityCode's own fallback
        // of 0; code 7, for example, gives StartTls.
        return SmtpSecurity::StartTls;
    }
}

int ownCopyCode(OwnCopy copy)
{
    return copy == OwnCopy::Cc ? 1 : copy == OwnCopy::Bcc ? 2 : 0;
}

OwnCopy ownCopyOf(int code)
{
    // Any code other than 1 or 2, including 0, reads as no own copy.
    return code == 1 ? OwnCopy::Cc : code == 2 ? OwnCopy::Bcc : OwnCopy::None;
}

void refuseTooLong(const QString &text, int bytes, const QString &what)
{
    // The length is measured with sjisByteLength against a byte limit, which the message states in
    // half-width characters. For example, a sender name over 60 gives "送信者名が長すぎます（半角 60 文字まで）".
    if (sjisByteLength(text) > bytes)
        throw AppError(QStringLiteral("%1が長すぎます（半角 %2 文字まで）").arg(what).arg(bytes));
}

} // namespace

MailSettings load(TEngineDatabase &db)
{
    TEngineQuery q(&db);
    q.addSql(
        QStringLiteral("select Host, Port, Angouka, UserID, Sousinmoto, SousinmotoNM, Hikae, InsatuHozon "
                       "from %1 where key = 1")
            .arg(table()));
    q.Open();
    MailSettings settings;
    // With no row, the defaults of a fresh MailSettings are returned unchanged.
    if (q.IsEmpty())
        return settings;
    SmtpServer &server = settings.server;
    server.host = q.text(QStringLiteral("Host")).trimmed();
    // A null Port keeps the SmtpServer's default port.
    server.port = q.optionalInteger(QStringLiteral("Port")).value_or(server.port);
    server.security = securityOf(q.integer(QStringLiteral("Angouka")));
    server.user = q.text(QStringLiteral("UserID"));
    server.from = q.text(QStringLiteral("Sousinmoto"));
    settings.fromName = q.text(QStringLiteral("SousinmotoNM"));
    settings.ownCopy = ownCopyOf(q.integer(QStringLiteral("Hikae")));
    // Only the stored value 1 turns archiving of printed documents on; any other value leaves it
    // off.
    settings.archivePrinted = q.integer(QStringLiteral("InsatuHozon")) == 1;
    return settings;
}

void save(TEngineDatabase &db, const MailSettings &settings)
{
    const SmtpServer &server = settings.server;
    // All checks run before the transaction opens, so a refused setting writes nothing.
    checkSmtpServer(server);
    refuseTooLong(server.host, 253, QStringLiteral("サーバー名"));
    refuseTooLong(server.user, 254, QStringLiteral("ユーザー名"));
    refuseTooLong(server.from, 254, QStringLiteral("送信元アドレス"));
    refuseTooLong(settings.fromName, 60, QStringLiteral("送信者名"));
    TEngineTransaction transaction(db);
    // Two computers saving at once: one after the other, the later one's row stays.
    db.LockForNumbering(table());
    // The row is deleted and then inserted rather than updated, so saving works the same whether
    // the row existed or not.
    TEngineQuery remove(&db);
    remove.addSql(QStringLiteral("delete from %1 where key = 1").arg(table()));
    remove.ExecSQL();
    TEngineQuery q(&db);
    q.addSql(
        QStringLiteral("insert into %1 (key, Host, Port, Angouka, UserID, Sousinmoto, SousinmotoNM, Hikae, "
                       "InsatuHozon) values (1, :Host, :Port, :Angouka, :UserID, :Sousinmoto, "
                       ":SousinmotoNM, :Hikae, :InsatuHozon)")
            .arg(table()));
    // Host and sending address are stored trimmed, matching how load trims the host and how
    // prepare trims the sending address.
    q.ParamByName(QStringLiteral("Host")).setAsString(server.host.trimmed());
    q.ParamByName(QStringLiteral("Port")).setAsInteger(server.port);
    q.ParamByName(QStringLiteral("Angouka")).setAsInteger(securityCode(server.security));
    q.ParamByName(QStringLiteral("UserID")).setAsString(server.user);
    q.ParamByName(QStringLiteral("Sousinmoto")).setAsString(server.from.trimmed());
    q.ParamByName(QStringLiteral("SousinmotoNM")).setAsString(settings.fromName);
    q.ParamByName(QStringLiteral("Hikae")).setAsInteger(ownCopyCode(settings.ownCopy));
    q.ParamByName(QStringLiteral("InsatuHozon")).setAsInteger(settings.archivePrinted ? 1 : 0);
    q.ExecSQL();
    transaction.commit();
}

} // namespace MailSettingsStore
