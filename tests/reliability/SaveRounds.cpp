/*
 * Drives a repeatable series of saves from one copy against one database, writing a line per save
 * or error to a text stream and counting both. run builds a single Round, which reads the
 * numbering settings and fiscal-year start once. Then, for each round, the Round saves a delivery
 * note, sometimes registers a customer, saves an estimate and, once a customer exists, a payment.
 * Tags, dates, lines and amounts all derive from the copy and round numbers. Every save goes
 * through attempt, which turns an AppError into an error line instead of ending the run.
 */
#include "SaveRounds.h"

#include "billing/PaymentStore.h"
#include "common/Clock.h"
#include "data/ConnectionSettings.h"
#include "data/TDMdata.h"
#include "documents/DocumentStore.h"
#include "masters/CustomerStore.h"

#include <QTextStream>
#include <QUrl>

namespace SaveRounds {

namespace {

QString tagOf(int copy, int round)
{
    // Copy 3, round 12 gives "w3-12"; each kind of save then appends its own suffix.
    return QStringLiteral("w%1-%2").arg(copy).arg(round);
}

QList<DocumentLine> linesFor(int copy, int round)
{
    QList<DocumentLine> lines;
    // linesOf sets the count: round 7 gives 1 + 7 % 5 = 3 lines.
    for (int gyo = 1; gyo <= linesOf(round); ++gyo) {
        DocumentLine line;
        line.Gyo = gyo;
        line.SyohinNM = QStringLiteral("商品%1").arg(gyo);
        line.Suryo = gyo;
        line.Tani = QStringLiteral("個");
        // The unit price encodes copy and round: copy 2, round 7 gives 207.
        line.Tanka = 100 * copy + round;
        line.Kingaku = qint64(gyo) * (100 * copy + round);
        lines.append(line);
    }
    return lines;
}

// One round of one copy: the customer it enters documents for, and where its lines go.
class Round
{
public:
    Round(TEngineDatabase &db, int copy, QTextStream &out, Counts &counts)
        : m_db(db), m_copy(copy), m_out(out), m_counts(counts),
          m_fiscalYearStart(Numbering::readFiscalYearStart(db))
    {
        for (Numbering::Kind kind :
             {Numbering::Kind::Mitumori, Numbering::Kind::Nohin, Numbering::Kind::Ryosyusyou})
            m_settings[int(kind)] = Numbering::readSettings(db, kind);
    }

    void run(int round)
    {
        // Every tenth note registers a new customer, as the editor does for a name typed in; now and
        // then one is registered in the customer master instead.
        saveDocument(DocumentStore::Kind::Nohin, round, round % 10 == 0);
        // Round 5 registers a customer, and so does round 30 (30 % 25 = 5), right after a note for
        // round 30 has added another new customer.
        if (round % 25 == 5)
            registerCustomer(round);
        // The estimate asks for a new customer only while there is none yet, e.g. when every note
        // before it failed.
        saveDocument(DocumentStore::Kind::Mitumori, round, m_customer == 0);
        // A payment needs a customer, so it is skipped while m_customer is 0.
        if (m_customer != 0)
            savePayment(round);
    }

private:
    // Only AppError is caught, counted and written as a line; simplified() keeps its message on
    // that one line, and any other exception ends the run.
    template<typename Save> void attempt(const QString &kind, const QString &tag, Save save)
    {
        try {
            const QString done = save(); // a new customer's line goes first
            m_out << kind << ' ' << done << '\n';
            ++m_counts.saves;
        } catch (const AppError &e) {
            m_out << "error " << kind << ' ' << tag << ' ' << e.message().simplified() << '\n';
            ++m_counts.errors;
        }
    }

    void saveDocument(DocumentStore::Kind kind, int round, bool newCustomer)
    {
        const bool estimate = kind == DocumentStore::Kind::Mitumori;
        const QString tag = tagOf(m_copy, round) + (estimate ? QStringLiteral("m") : QStringLiteral("n"));
        DocumentRecord d;
        d.Hiduke = dateOf(m_copy, round);
        // A key of 0 makes the save register options.newCustomer and return its key.
        d.TorihikisakiKey = newCustomer ? 0 : m_customer;
        (estimate ? d.Title : d.UkewatasiBasyo) = tag;
        d.JisyaTanto = QStringLiteral("担当%1").arg(m_copy);
        d.lines = linesFor(m_copy, round);
        DocumentStore::SaveOptions options;
        options.settings = m_settings[int(kind)];
        options.fiscalYearStart = m_fiscalYearStart;
        // For example, "w3-10n-c" is the customer added by copy 3's note in round 10.
        options.newCustomer.TorihikisakiNM = tag + QStringLiteral("-c");
        options.newCustomer.Keisyo = QStringLiteral("御中");
        attempt(estimate ? QStringLiteral("mitumori") : QStringLiteral("nohin"), tag, [&] {
            const SavedDocument saved = DocumentStore::save(m_db, kind, d, options, Clock::now());
            // Only a document that asked for a new customer changes m_customer; its customer line
            // is written before attempt writes the document's own line.
            if (d.TorihikisakiKey == 0) {
                m_customer = saved.TorihikisakiKey;
                m_out << "customer " << saved.TorihikisakiKey << ' ' << options.newCustomer.TorihikisakiNM
                      << '\n';
            }
            // Logged as key, tag and line count.
            return QStringLiteral("%1 %2 %3").arg(saved.key).arg(tag).arg(d.lines.size());
        });
    }

    void registerCustomer(int round)
    {
        const QString tag = tagOf(m_copy, round) + QStringLiteral("-k");
        attempt(QStringLiteral("customer"), tag, [&] {
            CustomerRecord c;
            c.TorihikisakiNM = tag;
            c.Keisyo = QStringLiteral("様");
            // m_customer is replaced here, so the estimate and payment in this round use the
            // registered customer.
            m_customer = CustomerStore::insert(m_db, c, Clock::now());
            return QStringLiteral("%1 %2").arg(m_customer).arg(tag);
        });
    }

    void savePayment(int round)
    {
        const QString tag = tagOf(m_copy, round) + QStringLiteral("p");
        attempt(QStringLiteral("nyukin"), tag, [&] {
            PaymentRecord p;
            p.NyukinYMD = dateOf(m_copy, round);
            p.TorihikisakiKey = m_customer;
            // Round 12 pays 1012.
            p.Nyukingaku = 1000 + round;
            p.NyukinHouhou = PaymentStore::kCash;
            p.Tadasigaki = tag;
            // Payments are numbered with the receipt settings.
            const int key = PaymentStore::save(m_db, p, m_settings[int(Numbering::Kind::Ryosyusyou)],
                                               m_fiscalYearStart, Clock::now());
            return QStringLiteral("%1 %2").arg(key).arg(tag);
        });
    }

    TEngineDatabase &m_db;
    const int m_copy;
    QTextStream &m_out;
    Counts &m_counts;
    int m_fiscalYearStart;
    Numbering::SaibanSettei m_settings[4];
    // 0 means no customer yet; run then chooses new-customer saves and skips payments.
    int m_customer = 0;
};

} // namespace

// The database is named as the configuration file names it, so that the copies connect as the
// program does.
void open(TDMdata &data, const QString &where)
{
    const QUrl server(where);
    ConnectionSettings settings;
    // A postgresql URL is split into a remote connection; anything else is taken as a data folder.
    if (server.scheme() == QLatin1String("postgresql")) {
        settings.type = QStringLiteral("remote");
        settings.ip = server.host();
        // Port 5432 is used when the URL gives none.
        settings.port = server.port(5432);
        // The path without its leading slash is the database name: "/kadomel" gives "kadomel".
        settings.name = server.path().mid(1);
        settings.user = server.userName();
        settings.pass = server.password();
    } else {
        settings.folder = where;
    }
    settings.applyTo(data.Session1, *data.DataDB);
    data.DataDB->Open();
}

QDate dateOf(int copy, int round)
{
    // Dates cycle through 120 days: copy 2, round 5 lies (14 + 5) % 120 = 19 days after the first
    // day.
    return QDate(2024, 1, 1).addDays((copy * 7 + round) % 120);
}

int linesOf(int round)
{
    // Gives 1 to 5 lines in turn: round 4 has 5 lines, round 5 has 1.
    return 1 + round % 5;
}

Counts run(TEngineDatabase &db, int copy, int rounds, QTextStream &out)
{
    Counts counts;
    // One Round serves every round, so the current customer carries from one round to the next.
    Round r(db, copy, out, counts);
    for (int round = 0; round < rounds; ++round)
        r.run(round);
    // Flushed so that all the lines are written before the counts return.
    out.flush();
    return counts;
}

} // namespace SaveRounds
