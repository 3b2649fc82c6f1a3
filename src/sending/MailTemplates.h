#pragma once
// The subject and text of the message that carries a document, one template per document kind
// (table MailTemplate), with fields in braces that are filled from the document: {取引先名},
// {書類名}, {書類番号}, {日付}, {締日}, {金額}, {自社名}. A kind without a stored template uses
// the program's default.
#include "documents/Numbering.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TEngineDatabase;

struct MailTemplate
{
    QString subject;
    QString body;
};

// What the fields of a template are filled with.
struct MailFields
{
    QString customerName; // with its honorific as printed (御中, 様)
    QString kindCaption;  // 見積書, 納品書, 請求書, 領収証
    QString number;
    QDate date;        // the document's date
    QDate closingDate; // an invoice's closing date; null for the other kinds
    qint64 amount = 0; // with tax
    QString ownCompany;
};

namespace MailTemplates {

MailTemplate defaultFor(Numbering::Kind kind);
// The stored template of the kind, or its default.
MailTemplate load(TEngineDatabase &db, Numbering::Kind kind);
// Stores the kind's template in one write transaction.
void save(TEngineDatabase &db, Numbering::Kind kind, const MailTemplate &text);

// The field names with their braces, in the order the settings window offers them.
QStringList fieldNames();
// The template with every known field replaced: dates as 2026年12月13日, the amount as ¥12,345;
// a field with nothing to fill (締日 of an estimate) becomes empty. Unknown braces stay as written.
MailTemplate fill(const MailTemplate &text, const MailFields &fields);
// The braced names in the template that are no field (the settings window names them).
QStringList unknownFields(const MailTemplate &text);

} // namespace MailTemplates
