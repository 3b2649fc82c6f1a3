/*
 * Builds, stores and fills the mail templates, one per document kind. load reads the row keyed by
 * the kind's integer value and falls back to defaultFor, which joins a shared greeting, the kind's
 * own middle part and shared closing words. save replaces that row within one transaction. fill
 * pairs each braced field name with its value and substitutes them in one pass over the template,
 * using the same bracedName pattern as unknownFields, so both agree on what counts as a field.
 */
#include "sending/MailTemplates.h"

#include "common/ConsumptionTax.h"
#include "data/Engine.h"
#include "data/Schema.h"

#include <QRegularExpression>

namespace MailTemplates {
namespace {

// Every statement here formats this name into its SQL with arg.
QString table()
{
    return QLatin1String(Schema::kMailTemplateTable);
}

// Each name keeps its braces, so it compares directly with a whole match of bracedName.
const QString kCustomer = QStringLiteral("{取引先名}");
const QString kCaption = QStringLiteral("{書類名}");
const QString kNumber = QStringLiteral("{書類番号}");
const QString kDate = QStringLiteral("{日付}");
const QString kClosing = QStringLiteral("{締日}");
const QString kAmount = QStringLiteral("{金額}");
const QString kOwnCompany = QStringLiteral("{自社名}");

// The default subject holds only fields, so it is filled like a subject the user wrote.
const QString kSubject = QStringLiteral("【{書類名}】{書類番号} {自社名}");

// The greeting and the closing words are shared by every kind's default; defaultFor puts the
// kind's middle part between them.
const QString kGreeting = QStringLiteral("{取引先名}\n"
                                         "\n"
                                         "いつも大変お世話になっております。\n"
                                         "{自社名}でございます。\n"
                                         "\n");
const QString kClosingWords = QStringLiteral("\n"
                                             "ご不明な点がございましたら、お気軽にお問い合わせください。\n"
                                             "今後ともどうぞよろしくお願い申し上げます。\n"
                                             "\n"
                                             "{自社名}\n");

// An invalid or null date gives an empty text, so {締日} of a document with no closing date fills
// with nothing. The numbers are not zero-padded: 2026-03-05 gives 2026年3月5日.
QString dateText(const QDate &date)
{
    return date.isValid() ? QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day())
                          : QString();
}

// A match is a brace, any characters except braces and line breaks, then a closing brace. So in
// "{a{b}" only "{b}" matches, and braces split across two lines are no field. The pattern is built
// once and shared.
const QRegularExpression &bracedName()
{
    static const QRegularExpression braced(QStringLiteral("\\{[^{}\\n]*\\}"));
    return braced;
}

// Field by field over the template only, so that a value holding braces is never filled again.
QString filledText(const QString &source, const QList<std::pair<QString, QString>> &values)
{
    QString out;
    qsizetype from = 0;
    // Matches come from the source only, so braces inside a value are never scanned. With 書類名 =
    // 請求書 and number "A{1}", "【{書類名}】{書類番号}" gives 【請求書】A{1}.
    for (auto it = bracedName().globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append(QStringView(source).mid(from, m.capturedStart() - from));
        const QString name = m.captured();
        const auto known =
            std::find_if(values.cbegin(), values.cend(), [&](const auto &v) { return v.first == name; });
        // A name missing from values is appended exactly as matched.
        out.append(known == values.cend() ? name : known->second);
        from = m.capturedEnd();
    }
    // This appends the text after the last match; with no match at all, it is the whole source.
    out.append(QStringView(source).mid(from));
    return out;
}

} // namespace

// Only the middle part depends on the kind. The invoice speaks of {締日}; the other three kinds
// speak of {日付}.
MailTemplate defaultFor(Numbering::Kind kind)
{
    QString middle;
    switch (kind) {
    case Numbering::Kind::Mitumori:
        middle = QStringLiteral(
            "{日付}付けの御見積書（見積番号 {書類番号}）をお送りいたします。\n"
            "御見積金額は {金額}（税込）でございます。\n"
            "添付の PDF ファイルにてご確認のうえ、ご検討くださいますようお願い申し上げます。\n");
        break;
    case Numbering::Kind::Nohin:
        middle = QStringLiteral("{日付}付けの納品書（納品番号 {書類番号}）をお送りいたします。\n"
                                "金額は {金額}（税込）でございます。\n"
                                "添付の PDF ファイルにてご確認くださいますようお願い申し上げます。\n");
        break;
    case Numbering::Kind::Seikyu:
        middle = QStringLiteral(
            "{締日}締めの請求書（請求番号 {書類番号}）をお送りいたします。\n"
            "ご請求金額は {金額}（税込）でございます。\n"
            "添付の PDF ファイルにてご確認のうえ、お支払いくださいますようお願い申し上げます。\n");
        break;
    case Numbering::Kind::Ryosyusyou:
        middle = QStringLiteral("{日付}付けの領収証（番号 {書類番号}）をお送りいたします。\n"
                                "{金額} を確かに領収いたしました。誠にありがとうございました。\n"
                                "添付の PDF ファイルにてご確認くださいますようお願い申し上げます。\n");
        break;
    }
    return {kSubject, kGreeting + middle + kClosingWords};
}

MailTemplate load(TEngineDatabase &db, Numbering::Kind kind)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select Kenmei, Honbun from %1 where key = :key").arg(table()));
    q.ParamByName(QStringLiteral("key")).setAsInteger(int(kind));
    q.Open();
    // With no row, the kind gets its full default. A stored row is returned as it is, even when
    // its subject or body is empty.
    if (q.IsEmpty())
        return defaultFor(kind);
    return {q.text(QStringLiteral("Kenmei")), q.text(QStringLiteral("Honbun"))};
}

void save(TEngineDatabase &db, Numbering::Kind kind, const MailTemplate &text)
{
    TEngineTransaction transaction(db);
    // Two computers saving at once: one after the other, the later one's text stays.
    db.LockForNumbering(table());
    // The delete and then the insert replace the row whether or not one existed, so no existence
    // check is needed. Both run inside the one transaction.
    TEngineQuery remove(&db);
    remove.addSql(QStringLiteral("delete from %1 where key = :key").arg(table()));
    remove.ParamByName(QStringLiteral("key")).setAsInteger(int(kind));
    remove.ExecSQL();
    TEngineQuery q(&db);
    q.addSql(
        QStringLiteral("insert into %1 (key, Kenmei, Honbun) values (:key, :Kenmei, :Honbun)").arg(table()));
    q.ParamByName(QStringLiteral("key")).setAsInteger(int(kind));
    q.ParamByName(QStringLiteral("Kenmei")).setAsString(text.subject);
    q.ParamByName(QStringLiteral("Honbun")).setAsString(text.body);
    q.ExecSQL();
    transaction.commit();
}

QStringList fieldNames()
{
    return {kCustomer, kCaption, kNumber, kDate, kClosing, kAmount, kOwnCompany};
}

MailTemplate fill(const MailTemplate &text, const MailFields &fields)
{
    // All seven fields get a value, possibly an empty one, so no known field stays braced after
    // filling.
    const QList<std::pair<QString, QString>> values{
        {kCustomer, fields.customerName},
        {kCaption, fields.kindCaption},
        {kNumber, fields.number},
        {kDate, dateText(fields.date)},
        {kClosing, dateText(fields.closingDate)},
        {kAmount, ConsumptionTax::yen(fields.amount)},
        {kOwnCompany, fields.ownCompany},
    };
    return {filledText(text.subject, values), filledText(text.body, values)};
}

QStringList unknownFields(const MailTemplate &text)
{
    const QStringList known = fieldNames();
    QStringList unknown;
    // The subject is scanned before the body. Each unknown name is listed once, in the order first
    // seen: "{宛名}" in both the subject and the body appears once.
    for (const QString &source : {text.subject, text.body})
        for (auto it = bracedName().globalMatch(source); it.hasNext();) {
            const QString name = it.next().captured();
            if (!known.contains(name) && !unknown.contains(name))
                unknown.append(name);
        }
    return unknown;
}

} // namespace MailTemplates
