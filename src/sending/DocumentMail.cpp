/*
 * Reads what a stored document says about itself and its customer, renders its PDF, and from these
 * builds an archive entry and a mail message. readFacts picks a query by the document's kind. The
 * customer row, the own company record and the kind's template fill in the message. renderDated
 * prints the PDF into a temporary folder and stamps the document's date as its creation date.
 * prepare puts all of this together and states in problem why the mail cannot go. archiveEntry,
 * renderPdf and needsReason reuse the same pieces for archiving and for checking whether a send is
 * a new version.
 */
#include "sending/DocumentMail.h"

#include "archive/ChainHash.h"
#include "billing/InvoiceBatch.h"
#include "common/AppError.h"
#include "common/ConsumptionTax.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "mail/MailAddress.h"
#include "masters/OwnCompanyStore.h"
#include "report/layouts/DocumentOutput.h"
#include "sending/MailTemplates.h"
#include "sending/PdfStamp.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace DocumentMail {
namespace {

const QString kNoData = QStringLiteral("印刷対象データがありません．");
// The report window saves a PDF at this resolution; a document sent looks the same.
constexpr int kPdfResolution = 600;

// What the document itself says: its number, dates, amount as printed and its customer.
struct DocumentFacts
{
    QString number;
    QDate date;        // the document's date (an invoice's issue date)
    QDate closingDate; // an invoice's closing date
    qint64 amount = 0; // with tax, as printed
    int customerKey = 0;
};

struct Customer
{
    int code = 0;
    QString name;
    QString honorific;
    QString mail;
};

// An estimate's or delivery note's total as its layout prints it: with the qualified-invoice option
// the sums per rate with their tax, otherwise the stored amount.
qint64 printedTotal(TEngineDatabase &db, const TEngineQuery &q)
{
    const ConsumptionTax::Settings tax = OwnCompanyStore::taxSettings(db);
    // When the option is off, or the row has no per-rate figures (Zei10 is null), the stored
    // Kingaku is the printed total.
    if (!tax.enabled || q.FieldByName(QStringLiteral("Zei10")).IsNull())
        return q.largeInt(QStringLiteral("Kingaku"));
    ConsumptionTax::RateSums s;
    s.Taisyo10 = q.largeInt(QStringLiteral("Taisyo10"));
    s.Zei10 = q.largeInt(QStringLiteral("Zei10"));
    s.Taisyo8 = q.largeInt(QStringLiteral("Taisyo8"));
    s.Zei8 = q.largeInt(QStringLiteral("Zei8"));
    s.Hikazei = q.largeInt(QStringLiteral("Hikazei"));
    // has10 also holds when neither 8% nor untaxed sums exist, so a document with all bases at
    // zero still has a rate marked.
    s.has8 = s.Taisyo8 != 0;
    s.hasUntaxed = s.Hikazei != 0;
    s.has10 = s.Taisyo10 != 0 || (!s.has8 && !s.hasUntaxed);
    return s.total(tax.pricesIncludeTax);
}

// Each kind aliases its number and date columns to No and Hiduke, so readFacts reads them the same
// way. Estimates and delivery notes add the per-rate sums for printedTotal; invoices add Simebi
// and Seikyugaku; receipts add Nyukingaku, with NyukinYMD as the date.
QString factsStatement(Numbering::Kind kind)
{
    switch (kind) {
    case Numbering::Kind::Mitumori:
        return QStringLiteral("select MitumoriNo as No, Hiduke, TorihikisakiKey, Kingaku, Taisyo10, Zei10, "
                              "Taisyo8, Zei8, Hikazei from Mitumori where key = :key");
    case Numbering::Kind::Nohin:
        return QStringLiteral("select NohinNo as No, Hiduke, TorihikisakiKey, Kingaku, Taisyo10, Zei10, "
                              "Taisyo8, Zei8, Hikazei from Nohin where key = :key");
    case Numbering::Kind::Seikyu:
        return QStringLiteral(
            "select SeikyuNo as No, HakkoYMD as Hiduke, Simebi, TorihikisakiKey, Seikyugaku "
            "from Seikyu where key = :key");
    case Numbering::Kind::Ryosyusyou:
        return QStringLiteral("select RyosyuNo as No, NyukinYMD as Hiduke, TorihikisakiKey, Nyukingaku "
                              "from Nyukin where key = :key");
    }
    return {};
}

DocumentFacts readFacts(TEngineDatabase &db, const DocumentRef &document)
{
    TEngineQuery q(&db);
    q.addSql(factsStatement(document.kind));
    q.ParamByName(QStringLiteral("key")).setAsInteger(document.key);
    // An empty result means the key no longer names a document. prepare, archiveEntry and
    // renderPdf all throw kNoData from here.
    q.Open();
    if (q.IsEmpty())
        throw AppError(kNoData);
    DocumentFacts facts;
    facts.number = q.text(QStringLiteral("No"));
    facts.date = q.date(QStringLiteral("Hiduke"));
    facts.customerKey = q.integer(QStringLiteral("TorihikisakiKey"));
    // The amount comes from a different column for each kind. Only estimates and delivery notes
    // recompute it through printedTotal.
    switch (document.kind) {
    case Numbering::Kind::Mitumori:
    case Numbering::Kind::Nohin:
        facts.amount = printedTotal(db, q);
        break;
    case Numbering::Kind::Seikyu:
        facts.closingDate = q.date(QStringLiteral("Simebi"));
        facts.amount = q.largeInt(QStringLiteral("Seikyugaku"));
        break;
    case Numbering::Kind::Ryosyusyou:
        facts.amount = q.largeInt(QStringLiteral("Nyukingaku"));
        break;
    }
    return facts;
}

Customer readCustomer(TEngineDatabase &db, int key)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral(
        "select TorihikisakiCD, TorihikisakiNM, Keisyo, Mail from Torihikisaki where key = :key"));
    q.ParamByName(QStringLiteral("key")).setAsInteger(key);
    q.Open();
    Customer customer;
    // A missing customer gives code 0, an empty name and no mail. prepare then reports "no
    // address" instead of throwing.
    if (q.IsEmpty())
        return customer;
    customer.code = q.integer(QStringLiteral("TorihikisakiCD"));
    customer.name = q.text(QStringLiteral("TorihikisakiNM")).trimmed();
    customer.honorific = q.text(QStringLiteral("Keisyo")).trimmed();
    customer.mail = q.text(QStringLiteral("Mail")).trimmed();
    return customer;
}

// 取引年月日: an invoice is dated by its closing date, the other kinds by their own date.
QDate transactionDate(Numbering::Kind kind, const DocumentFacts &facts)
{
    return kind == Numbering::Kind::Seikyu ? facts.closingDate : facts.date;
}

ArchiveEntry entryOf(const DocumentRef &document, const DocumentFacts &facts, const Customer &customer,
                     const QByteArray &pdf)
{
    ArchiveEntry entry;
    entry.kind = document.kind;
    entry.documentKey = document.key;
    entry.number = facts.number;
    entry.date = transactionDate(document.kind, facts);
    entry.amount = int(facts.amount);
    entry.customerCode = customer.code;
    entry.customerName = customer.name;
    entry.pdf = pdf;
    return entry;
}

DocumentOutput::Kind outputKind(Numbering::Kind kind)
{
    switch (kind) {
    case Numbering::Kind::Mitumori:
        return DocumentOutput::Kind::Mitumori;
    case Numbering::Kind::Nohin:
        return DocumentOutput::Kind::Nohin;
    case Numbering::Kind::Seikyu:
        return DocumentOutput::Kind::Seikyu;
    case Numbering::Kind::Ryosyusyou:
        return DocumentOutput::Kind::Ryosyusyou;
    }
    return DocumentOutput::Kind::Seikyu;
}

QByteArray renderDated(TEngineDatabase &db, const DocumentRef &document, const QDate &date)
{
    // QTemporaryDir removes the folder and the PDF when it goes out of scope, so the file is read
    // back before this function returns.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw AppError(QStringLiteral("一時フォルダを作成できません"));
    const QString path = folder.filePath(QStringLiteral("document.pdf"));
    {
        // The guard lives only while the PDF is printed; the braces end it before the file is
        // opened.
        const PdfStamp::SameOrderOfObjects sameOrder;
        DocumentOutput::Job(outputKind(document.kind), db, {document.key}).printPdf(path, kPdfResolution);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("PDF ファイル %1 を読めません").arg(path));
    // The creation date is the document's own date, not the current time, so rendering an
    // unchanged document twice stamps the same date.
    return PdfStamp::withCreationDate(file.readAll(), date);
}

// The customer's addresses as typed: one, or several separated by commas, semicolons or spaces.
QStringList addressesOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s、]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QString nameWithHonorific(const Customer &customer)
{
    // With no honorific, the name stands alone and gets no trailing space.
    return customer.honorific.isEmpty() ? customer.name
                                        : customer.name + QLatin1Char(' ') + customer.honorific;
}

} // namespace

PreparedMail prepare(TEngineDatabase &db, const MailSettings &settings, const DocumentRef &document)
{
    // The facts are read first, so a deleted document throws before anything else is loaded.
    const DocumentFacts facts = readFacts(db, document);
    const Customer customer = readCustomer(db, facts.customerKey);
    const std::optional<OwnCompanyRecord> company = OwnCompanyStore::load(db);
    // With no own-company record the company name is empty. It is used in the template and as the
    // fallback sender name.
    const QString companyName = company ? company->JisyaNM.trimmed() : QString();
    const QString caption = ArchiveKind::caption(document.kind);

    PreparedMail mail;
    mail.document = document;
    // The PDF is stamped with facts.date, which for an invoice is its issue date. The archive's
    // 取引年月日 is the closing date instead (see transactionDate).
    mail.entry = entryOf(document, facts, customer, renderDated(db, document, facts.date));

    MailFields fields;
    fields.customerName = nameWithHonorific(customer);
    fields.kindCaption = caption;
    fields.number = facts.number;
    fields.date = facts.date;
    fields.closingDate = facts.closingDate;
    fields.amount = facts.amount;
    fields.ownCompany = companyName;
    const MailTemplate text = MailTemplates::fill(MailTemplates::load(db, document.kind), fields);

    MailMessage &message = mail.message;
    message.from = settings.server.from;
    // The trimmed fromName from the settings is used; when it is blank, the own company name is
    // used instead.
    message.fromName = settings.fromName.trimmed().isEmpty() ? companyName : settings.fromName.trimmed();
    message.to = addressesOf(customer.mail);
    // The office's own copy goes to its sending address.
    const QString own = settings.server.from.trimmed();
    // The own copy is added only when a sending address exists. OwnCopy::None leaves both cc and
    // bcc empty.
    if (!own.isEmpty() && settings.ownCopy == OwnCopy::Cc)
        message.cc = {own};
    else if (!own.isEmpty() && settings.ownCopy == OwnCopy::Bcc)
        message.bcc = {own};
    message.subject = text.subject;
    message.body = text.body;
    // The attachment holds the same bytes as mail.entry.pdf, so what is sent and what is archived
    // cannot differ.
    message.attachments = {{attachmentName(document.kind, facts.number), mail.entry.pdf, "application/pdf"}};

    // With no address at all, the customer is named in the problem; otherwise problemOf checks the
    // addresses that were found.
    if (message.to.isEmpty())
        mail.problem = QStringLiteral("取引先「%1」にメールアドレスが登録されていません").arg(customer.name);
    else
        mail.problem = problemOf(message);
    return mail;
}

QString attachmentName(Numbering::Kind kind, const QString &number)
{
    // Each unsafe character is replaced on its own, with no merging. For example, number "S
    // 0042/1" gives "請求書_S-0042-1.pdf", and two spaces give "--".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]"));
    return ArchiveKind::caption(kind) + QLatin1Char('_') +
           QString(number).replace(unsafe, QStringLiteral("-")) + QStringLiteral(".pdf");
}

QString problemOf(const MailMessage &message)
{
    // This is checked first, so an empty list gets its own message instead of reaching
    // checkMailAddresses.
    if (message.to.isEmpty())
        return QStringLiteral("宛先のメールアドレスがありません");
    try {
        // A bad address makes checkMailAddresses throw AppError; its message becomes the problem
        // text.
        checkMailAddresses(message.envelopeRecipients());
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

ArchiveEntry archiveEntry(TEngineDatabase &db, const DocumentRef &document, const QByteArray &pdf)
{
    const DocumentFacts facts = readFacts(db, document);
    // The caller supplies the PDF; as in prepare, a document that no longer exists throws kNoData.
    return entryOf(document, facts, readCustomer(db, facts.customerKey), pdf);
}

QByteArray renderPdf(TEngineDatabase &db, const DocumentRef &document)
{
    // The PDF is stamped with the same date prepare uses, so these bytes match what prepare
    // attaches.
    return renderDated(db, document, readFacts(db, document).date);
}

bool needsReason(TEngineDatabase &db, const ArchiveEntry &entry)
{
    TEngineQuery q(&db);
    // Only the newest archive row of this kind and document key is compared, since the query
    // orders by key descending with limit 1.
    q.addSql(QStringLiteral("select PdfHash from %1 where Syurui = :Syurui and DenpyoKey = :DenpyoKey "
                            "order by key desc limit 1")
                 .arg(QLatin1String(Schema::kArchiveTable)));
    q.ParamByName(QStringLiteral("Syurui")).setAsString(ArchiveKind::name(entry.kind));
    q.ParamByName(QStringLiteral("DenpyoKey")).setAsInteger(entry.documentKey);
    q.Open();
    // With no earlier row (first archiving), or with a hash equal to that of these bytes, no
    // reason is needed.
    return !q.IsEmpty() && q.Field(0).AsString() != ChainHash::ofBytes(entry.pdf);
}

QList<DocumentRef> invoicesOfClosingDate(TEngineDatabase &db, const QDate &closingDate)
{
    TEngineQuery q(&db);
    // The row order comes from InvoiceBatch::select. Only each row's key is read here.
    InvoiceBatch::select(q, closingDate, false);
    q.Open();
    QList<DocumentRef> invoices;
    for (; !q.Eof(); q.Next())
        invoices.append({Numbering::Kind::Seikyu, q.integer(QStringLiteral("key"))});
    return invoices;
}

} // namespace DocumentMail
