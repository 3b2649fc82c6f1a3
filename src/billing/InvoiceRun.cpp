#include "billing/InvoiceRun.h"

#include "billing/Unbilled.h"
#include "common/DisplayFormat.h"
#include "data/Engine.h"
#include "data/Records.h"
#include "data/RowStatements.h"
#include "masters/OwnCompanyStore.h"

#include <limits>

namespace {

QString amountTooLarge(const QString &customerName)
{
    return QStringLiteral("取引先「%1」の請求額が扱える金額（±2,147,483,647円）を超えるため、"
                          "請求書を作成できませんでした。入金額・納品書の金額を確認してください")
        .arg(customerName);
}

bool fits32(qint64 v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The customer with the number and the sum of its unbilled payments and delivery notes, and the
// number of its invoices with a later closing date, read by one statement (one row for an existing
// customer: the sums are aggregates over no group).
QStringList customerWithUnbilled()
{
    return {QStringLiteral("select t.TorihikisakiNM, t.ZenkaiSeikyuGaku, p.Kensu, p.Gaku, n.Kensu, n.Gaku,"),
            QStringLiteral(" (select count(*) from Seikyu s where s.TorihikisakiKey = t.key"
                           " and s.Simebi > :SeikyuSimebi) Later"),
            QStringLiteral("from Torihikisaki t,"),
            Unbilled::countAndSumSql(Unbilled::Kind::Payments) + QStringLiteral(" p,"),
            Unbilled::countAndSumSql(Unbilled::Kind::DeliveryNotes) + QStringLiteral(" n"),
            QStringLiteral("where t.key = :TorihikisakiKey")};
}

// The invoice's columns; with the tax option also its sums per rate.
QStringList invoiceColumns(bool withTax)
{
    QStringList columns = RowStatements::schemaColumns(QStringLiteral("Seikyu"));
    if (withTax)
        for (const Schema::Column &c : Records::documentHeader(QStringLiteral("Seikyu")).taxColumns)
            columns.append(QLatin1String(c.name));
    return columns;
}

} // namespace

QString refusalReport(const QList<InvoiceRunRefusal> &refused)
{
    QStringList lines{QStringLiteral("次の取引先の請求書は作成しませんでした（%1 件）").arg(refused.size())};
    for (const InvoiceRunRefusal &r : refused)
        lines << r.message;
    return lines.join(QLatin1Char('\n'));
}

// The run's statements, prepared once and run for every customer.
struct InvoiceRun::Statements
{
    Statements(TEngineDatabase *db, bool withTax)
        : customer(db), lineSums(db), insertInvoice(db), copyLines(db), markPayments(db), markNotes(db),
          carryOver(db)
    {
        customer.setSql(customerWithUnbilled());
        lineSums.setSql(Unbilled::lineSumsSql());
        insertInvoice.setSql({RowStatements::insertSql(QStringLiteral("Seikyu"), invoiceColumns(withTax))});
        copyLines.setSql(Unbilled::copyLinesSql(withTax));
        markPayments.setSql(Unbilled::markSql(Unbilled::Kind::Payments));
        markNotes.setSql(Unbilled::markSql(Unbilled::Kind::DeliveryNotes));
        carryOver.setSql({QStringLiteral("Update Torihikisaki"),
                          QStringLiteral("Set ZenkaiSeikyuGaku = :ZenkaiSeikyuGaku"),
                          QStringLiteral("Where Key = :Key")});
    }

    // Sets the customer and the closing date on every statement that selects unbilled documents.
    void select(int customerKey, const QDate &closing)
    {
        for (TEngineQuery *q : {&customer, &lineSums, &copyLines, &markPayments, &markNotes}) {
            q->ParamByName(QStringLiteral("TorihikisakiKey")).setAsInteger(customerKey);
            q->ParamByName(QStringLiteral("SeikyuSimebi")).setAsDate(closing);
        }
    }

    // The customer and its unbilled documents; nothing for a customer that is not there.
    std::optional<CustomerFigures> readUnbilled()
    {
        customer.Open();
        std::optional<CustomerFigures> u;
        if (!customer.IsEmpty())
            u = CustomerFigures{customer.Field(0).AsString(),     customer.Field(1).AsLargeInt(),
                                customer.Field(2).AsLargeInt(),   customer.Field(3).AsLargeInt(),
                                customer.Field(4).AsLargeInt(),   customer.Field(5).AsLargeInt(),
                                customer.Field(6).AsInteger() > 0};
        customer.Close();
        return u;
    }

    TEngineQuery customer, lineSums, insertInvoice, copyLines, markPayments, markNotes, carryOver;
};

InvoiceRun::InvoiceRun(TEngineDatabase &db)
    : m_db(db), m_numbering(Numbering::readSettings(db, Numbering::Kind::Seikyu)),
      m_fiscalYearStart(Numbering::readFiscalYearStart(db)), m_tax(OwnCompanyStore::taxSettings(db)),
      m_q(std::make_unique<Statements>(&db, m_tax.enabled))
{
}

InvoiceRun::~InvoiceRun() = default;

QList<int> InvoiceRun::run(const QList<int> &customers, const QDate &closing, const QDateTime &now)
{
    QList<int> made;
    m_refused.clear();
    if (m_progress)
        m_progress(0, int(customers.size()));
    for (int i = 0; i < customers.size(); ++i) {
        try {
            if (const std::optional<int> key = billCustomer(customers[i], closing, now))
                made.append(*key);
        } catch (const ClosingOrderError &e) {
            m_refused.append({customers[i], e.message()});
        } catch (const AppError &e) {
            throw InvoiceRunError(customers[i], e.message());
        }
        if (m_progress)
            m_progress(i + 1, int(customers.size()));
    }
    return made;
}

std::optional<int> InvoiceRun::billCustomer(int customer, const QDate &closing, const QDateTime &now)
{
    TEngineTransaction transaction(m_db);
    // Saves of notes and payments take the customers' lock, their deletions the lock of their table:
    // holding all three, nobody changes what this step counts before it has marked it.
    for (const char *table : {"Torihikisaki", "Nohin", "Nyukin"})
        m_db.LockForNumbering(QLatin1String(table));
    m_q->select(customer, closing);
    const std::optional<CustomerFigures> u = m_q->readUnbilled();
    if (!u || (u->paymentCount == 0 && u->noteCount == 0))
        return std::nullopt; // the guard ends the transaction, which wrote nothing
    if (u->laterInvoice)
        refuseEarlierClosing(customer, closing, u->name);
    const int key = writeInvoice(customer, closing, *u, now);
    m_q->markPayments.ParamByName(QStringLiteral("SeikyuKey")).setAsInteger(key);
    m_q->markPayments.ExecSQL();
    m_q->markNotes.ParamByName(QStringLiteral("SeikyuKey")).setAsInteger(key);
    m_q->markNotes.ExecSQL();
    // Under these locks nobody adds or removes this customer's documents; a difference means a writer
    // that takes none of them, and the invoice would not match what it marks.
    if (m_q->markPayments.RowsAffected() != u->paymentCount || m_q->markNotes.RowsAffected() != u->noteCount)
        throw EngineError(QStringLiteral("請求の対象となる納品書・入金がほかのコンピュータで変更されました"));
    transaction.commit();
    return key;
}

// Under the customers' lock no other run adds an invoice for the customer meanwhile. Throws
// ClosingOrderError naming the latest of the customer's invoices closed after the closing date.
void InvoiceRun::refuseEarlierClosing(int customer, const QDate &closing, const QString &name)
{
    TEngineQuery q(&m_db);
    // The column itself (not an aggregate) keeps its date type on both engines.
    q.setSql({QStringLiteral("select Simebi from Seikyu"),
              QStringLiteral("where TorihikisakiKey = :TorihikisakiKey"),
              QStringLiteral("and Simebi > :SeikyuSimebi"), QStringLiteral("order by Simebi desc")});
    q.ParamByName(QStringLiteral("TorihikisakiKey")).setAsInteger(customer);
    q.ParamByName(QStringLiteral("SeikyuSimebi")).setAsDate(closing);
    q.Open();
    const QDate latest = q.Field(0).AsDate();
    throw ClosingOrderError(
        QStringLiteral("取引先「%1」には締日 %2 の請求書があるため、それより前の締日 %3 の"
                       "請求書は作成できません。締日 %2 以降で作成してください")
            .arg(name, formatDate(DisplayFormat::kDate, latest), formatDate(DisplayFormat::kDate, closing)));
}

// Inserts the invoice with its lines and carries its amount over to the customer; the key. With the
// tax option the sums per rate of the notes' lines and their tax are stored with it, and when prices
// are without tax that tax is added to the invoice amount. The sums are read with one grouped
// statement before anything is written, so the invoice row is written once, complete: reading the
// copied lines back one by one instead measured slower on SQLite.
int InvoiceRun::writeInvoice(int customer, const QDate &closing, const CustomerFigures &u,
                             const QDateTime &now)
{
    Statements &q = *m_q;
    const qint64 zenkai = u.previousInvoiceAmount, nyukin = u.paymentSum, hanbai = u.noteSum;
    qint64 seikyu = zenkai - nyukin + hanbai;
    if (!fits32(nyukin) || !fits32(hanbai) || !fits32(seikyu))
        throw AppError(amountTooLarge(u.name));
    std::optional<ConsumptionTax::RateSums> sums;
    if (m_tax.enabled) {
        sums = Unbilled::notesTax(q.lineSums, m_tax);
        if (!m_tax.pricesIncludeTax)
            seikyu += sums->tax();
        for (const qint64 v : {seikyu, sums->Taisyo10, sums->Taisyo8, sums->Hikazei})
            if (!fits32(v))
                throw AppError(amountTooLarge(u.name));
    }

    const Numbering::Numbered n =
        Numbering::take(m_db, Numbering::Kind::Seikyu, m_numbering, m_fiscalYearStart, closing);
    TEngineQuery &ins = q.insertInvoice;
    ins.ParamByName(QStringLiteral("Key")).setAsInteger(n.key);
    ins.ParamByName(QStringLiteral("SeikyuNo")).setAsString(n.number);
    ins.ParamByName(QStringLiteral("HakkoYMD")).setAsDate(now.date());
    ins.ParamByName(QStringLiteral("HakkoY")).setAsString(QString::number(now.date().year()));
    ins.ParamByName(QStringLiteral("HakkoM")).setAsInteger(now.date().month());
    ins.ParamByName(QStringLiteral("Seq")).setAsInteger(n.seq);
    ins.ParamByName(QStringLiteral("Simebi")).setAsDate(closing);
    ins.ParamByName(QStringLiteral("TorihikisakiKey")).setAsInteger(customer);
    ins.ParamByName(QStringLiteral("ZenkaiSeikyu")).setAsInteger(int(zenkai));
    ins.ParamByName(QStringLiteral("NyukinGaku")).setAsInteger(int(nyukin));
    ins.ParamByName(QStringLiteral("TyoseiGaku")).setAsInteger(0);
    ins.ParamByName(QStringLiteral("HanbaiGaku")).setAsInteger(int(hanbai));
    ins.ParamByName(QStringLiteral("SeikyuGaku")).setAsInteger(int(seikyu));
    ins.ParamByName(QStringLiteral("JisyaTanto")).setAsString(QStringLiteral("")); // empty text, not NULL
    ins.ParamByName(QStringLiteral("TorokuYMD")).setAsDateTime(now);
    ins.ParamByName(QStringLiteral("KosinYMD")).setAsDateTime(now);
    if (sums) {
        const std::pair<const char *, qint64> values[] = {{"Taisyo10", sums->Taisyo10},
                                                          {"Zei10", sums->Zei10},
                                                          {"Taisyo8", sums->Taisyo8},
                                                          {"Zei8", sums->Zei8},
                                                          {"Hikazei", sums->Hikazei}};
        for (const auto &[name, value] : values)
            ins.ParamByName(QLatin1String(name)).setAsInteger(int(value)); // each within the 32-bit total
    }
    ins.ExecSQL();

    q.copyLines.ParamByName(QStringLiteral("Key")).setAsInteger(n.key);
    q.copyLines.ExecSQL();

    q.carryOver.ParamByName(QStringLiteral("ZenkaiSeikyuGaku")).setAsInteger(int(seikyu));
    q.carryOver.ParamByName(QStringLiteral("Key")).setAsInteger(customer);
    q.carryOver.ExecSQL();
    if (q.carryOver.RowsAffected() != 1)
        throw EngineError(QStringLiteral("取引先（key %1）が見つかりません").arg(customer));
    return n.key;
}
