// Every rule that writes takes its tables' locks in the data layer's one order (LockOrder): the
// engine is watched while each write path runs, on SQLite and on PostgreSQL. Each path is one write
// transaction (the order holds within a transaction); the layout upgrade's steps lock one table.
#include "app/DocumentDeletion.h"
#include "archive/DocumentArchive.h"
#include "billing/InvoiceDeletion.h"
#include "billing/InvoiceRun.h"
#include "billing/PaymentStore.h"
#include "BillingFixture.h"
#include "common/Clock.h"
#include "data/LockOrder.h"
#include "documents/DocumentSettings.h"
#include "documents/DocumentStore.h"
#include "masters/CsvImport.h"
#include "masters/CustomerStore.h"
#include "masters/OwnCompanyStore.h"
#include "masters/PostalLoader.h"
#include "masters/ProductStore.h"
#include "TestDatabase.h"

#include <functional>
#include <QTest>

namespace {

// What a path finds in the database before it runs: a customer with a delivery note, a payment
// and an estimate, and what the path needs besides.
struct World
{
    // Held by reference, so a World must not outlive the TestDatabase it was built on;
    // everyWritePathLocksInTheOrder keeps both on its stack for the same span.
    TestDatabase &t;
    BillingFixture f;
    // The keys below are filled by the constructor or by a row's before path; a key that no step
    // sets stays 0.
    int customer = 0;
    int note = 0;
    int payment = 0;
    int estimate = 0;
    // Set only by the "invoice deleted" row's before path, from the key that invoiceOf returns.
    int invoice = 0;
    // Filled by the "customer deleted" row's before path with the key of the customer it adds.
    int other = 0; // a record the path works on

    // Runs before the lock observer is installed, so the locks taken while making these rows are
    // not recorded.
    explicit World(TestDatabase &database) : t(database), f(database)
    {
        f.setCompanyDay(31);
        customer = f.addCustomer(QStringLiteral("得意先"), 31);
        // The note (January 10) and the payment (January 12) both fall before the closing date
        // 2026-01-31 that invoiceOf passes, giving the run something to bill.
        note = f.addNote(customer, 1000, QDate(2026, 1, 10));
        payment = f.addPayment(customer, 500, QDate(2026, 1, 12));
        estimate = f.docs().addEstimate(customer, DocumentFixture::lines(1), 100, QDate(2026, 1, 5));
    }
    TEngineDatabase &db() { return t.db(); }
};

using Path = std::function<void(World &)>;

// With no customer key, the save must register the customer named in SaveOptions, which is why the
// saving rows expect Torihikisaki ahead of the document's own table.
DocumentRecord newDocument()
{
    DocumentRecord d;
    d.Hiduke = QDate(2026, 2, 1);
    d.TorihikisakiKey = 0; // registers a new customer first
    d.Kingaku = 300;
    DocumentLine line;
    line.Gyo = 1;
    line.SyohinNM = QStringLiteral("品物");
    line.Kingaku = 300;
    d.lines = {line};
    return d;
}

// Uses the Renban numbering method, and the new customer's name completes the record that
// newDocument leaves without a customer.
void saveDocument(World &w, DocumentStore::Kind kind)
{
    DocumentStore::SaveOptions options;
    options.settings.SaibanHouhou = Numbering::kRenban;
    options.newCustomer.TorihikisakiNM = QStringLiteral("新しい取引先");
    DocumentStore::save(w.db(), kind, newDocument(), options, Clock::now());
}

// Joins with newlines and ends with one more, so {"a", "b"} becomes "a\nb\n" in UTF-8.
QByteArray csv(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// Both the preview and the apply run inside the watched path, so any lock the preview takes is
// recorded as well.
void import(World &w, CsvImport::Kind kind, const QByteArray &bytes)
{
    const CsvImport::Preview preview = CsvImport::preview(w.db(), kind, bytes);
    CsvImport::apply(w.db(), preview, CsvImport::Existing::Update, false, Clock::now());
}

// Bills only the fixture's customer. Anything other than exactly one invoice stops the whole test
// program, because the rows that depend on it would otherwise check a run that made nothing.
int invoiceOf(World &w)
{
    const QList<int> made = InvoiceRun(w.db()).run({w.customer}, QDate(2026, 1, 31), Clock::now());
    if (made.size() != 1)
        qFatal("the fixture's customer was not billed");
    return made.first();
}

// The table's place in the lock order; -1 when it has none.
int rankOf(const QString &table)
{
    // Names are matched without regard to case, so a lock reported as "seikyu" still finds
    // "Seikyu".
    const QStringList &order = LockOrder::tables();
    for (int i = 0; i < order.size(); ++i)
        if (order.at(i).compare(table, Qt::CaseInsensitive) == 0)
            return i;
    // The caller turns -1 into a failure that names the table.
    return -1;
}

// Consecutive locks of the same table as one.
QStringList distinct(const QStringList &locks)
{
    // Only adjacent repeats are folded: {A, A, B, A} gives {A, B, A}, so a return to an earlier
    // table still shows up in the comparison.
    QStringList tables;
    for (const QString &table : locks)
        if (tables.isEmpty() || tables.last().compare(table, Qt::CaseInsensitive) != 0)
            tables.append(table);
    return tables;
}

} // namespace

// Registered so that a QTest data column can hold a Path.
Q_DECLARE_METATYPE(Path)

class TestLockOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyWritePathLocksInTheOrder_data()
    {
        // May be an empty Path; the test calls it only when it is set.
        QTest::addColumn<Path>("before"); // not watched
        QTest::addColumn<Path>("path");
        QTest::addColumn<QStringList>("tables"); // what the path locks, in the order it does
        using Kind = DocumentStore::Kind;
        using S = QStringList;
        // Saving the row takes no lock (it is there, key 0); making it at the first start does.
        QTest::addRow("own company made and saved")
            << Path([](World &w) { w.t.exec(QStringLiteral("delete from JisyaJyoho")); })
            << Path([](World &w) { OwnCompanyStore::save(w.db(), OwnCompanyStore::loadOrCreate(w.db())); })
            << S{"JisyaJyoho"};
        QTest::addRow("customer added") << Path() << Path([](World &w) {
            CustomerRecord c;
            c.TorihikisakiNM = QStringLiteral("追加");
            CustomerStore::insert(w.db(), c, Clock::now());
        }) << S{"Torihikisaki"};
        QTest::addRow("customer changed") << Path() << Path([](World &w) {
            CustomerRecord c = *CustomerStore::load(w.db(), w.customer);
            c.Tel = QStringLiteral("03-0000-0000");
            CustomerStore::update(w.db(), c);
        }) << S{"Torihikisaki"};
        // The customer made here has no documents, and the watched path deletes only that one.
        QTest::addRow("customer deleted") << Path([](World &w) {
            CustomerRecord c;
            c.TorihikisakiNM = QStringLiteral("消す");
            w.other = CustomerStore::insert(w.db(), c, Clock::now());
        }) << Path([](World &w) { CustomerStore::remove(w.db(), w.other); })
                                          << S{"Torihikisaki"};
        // Products are keyed by the code the user types: they take no lock.
        QTest::addRow("product added, changed, deleted") << Path() << Path([](World &w) {
            // The test picks code 77 itself and uses the same code for the insert, the update and
            // the remove.
            ProductRecord p;
            p.SyohinCD = 77;
            p.SyohinNM = QStringLiteral("商品");
            ProductStore::insert(w.db(), p);
            p.Tani = QStringLiteral("個");
            ProductStore::update(w.db(), p);
            ProductStore::remove(w.db(), 77);
        }) << S{};
        QTest::addRow("estimate saved") << Path() << Path([](World &w) { saveDocument(w, Kind::Mitumori); })
                                        << S{"Torihikisaki", "Mitumori"};
        QTest::addRow("delivery note saved")
            << Path() << Path([](World &w) { saveDocument(w, Kind::Nohin); }) << S{"Torihikisaki", "Nohin"};
        QTest::addRow("payment saved") << Path() << Path([](World &w) {
            PaymentRecord p;
            p.NyukinYMD = QDate(2026, 2, 3);
            p.TorihikisakiKey = w.customer;
            p.Nyukingaku = 800;
            Numbering::SaibanSettei settings;
            settings.SaibanHouhou = Numbering::kRenban;
            PaymentStore::save(w.db(), p, settings, 4, Clock::now());
        }) << S{"Torihikisaki", "Nyukin"};
        // One row per numbering kind; each is expected to lock only its own settings table.
        for (const Numbering::Kind kind : {Numbering::Kind::Mitumori, Numbering::Kind::Nohin,
                                           Numbering::Kind::Seikyu, Numbering::Kind::Ryosyusyou})
            QTest::addRow("%s settings made", qPrintable(Numbering::info(kind).settingsTable))
                << Path() << Path([kind](World &w) { DocumentSettings::loadOrCreate(w.db(), kind, {}); })
                << S{Numbering::info(kind).settingsTable};
        QTest::addRow("invoice run") << Path() << Path([](World &w) { invoiceOf(w); })
                                     << S{"Torihikisaki", "Nohin", "Nyukin", "Seikyu"};
        // The invoice is made outside the watch, so its run's locks do not count; only the
        // deletion's locks are compared.
        QTest::addRow("invoice deleted") << Path([](World &w) { w.invoice = invoiceOf(w); })
                                         << Path([](World &w) { InvoiceDeletion::remove(w.db(), w.invoice); })
                                         << S{"Torihikisaki", "Seikyu"};
        QTest::addRow("estimate deleted") << Path() << Path([](World &w) {
            DocumentDeletion::remove(w.db(), DocumentDeletion::Kind::Estimate, w.estimate);
        }) << S{"Mitumori"};
        QTest::addRow("delivery note deleted") << Path() << Path([](World &w) {
            DocumentDeletion::remove(w.db(), DocumentDeletion::Kind::DeliveryNote, w.note);
        }) << S{"Nohin"};
        QTest::addRow("payment deleted") << Path() << Path([](World &w) {
            DocumentDeletion::remove(w.db(), DocumentDeletion::Kind::Payment, w.payment);
        }) << S{"Nyukin"};
        QTest::addRow("customers imported") << Path() << Path([](World &w) {
            import(w, CsvImport::Kind::Customers, csv({"取引先CD,取引先名", "0,取り込み商事"}));
        }) << S{"Torihikisaki"};
        QTest::addRow("products imported") << Path() << Path([](World &w) {
            import(w, CsvImport::Kind::Products, csv({"商品CD,商品名", "5,取り込み品"}));
        }) << S{"Syohin"};
        QTest::addRow("postal codes loaded") << Path() << Path([](World &w) {
            PostalLoader(w.db()).load(QStringLiteral(KADOMEL_TEST_DATA "/postal/ken_all_sample.csv"));
        }) << S{"Address"};
        QTest::addRow("document archived, retention raised") << Path() << Path([](World &w) {
            ArchiveEntry e;
            e.kind = Numbering::Kind::Nohin;
            e.documentKey = w.note;
            e.number = QStringLiteral("N-1");
            e.date = QDate(2026, 1, 10);
            e.pdf = QByteArrayLiteral("%PDF-1.4");
            DocumentArchive::append(w.db(), e);
            DocumentArchive::setRetentionYears(w.db(), 10);
        }) << S{"DensiHozon"};
        // With the recorded version forgotten, the start has upgrade work to do, and that work is
        // expected to lock only LayoutVersion.
        QTest::addRow("layout of an earlier version upgraded")
            << Path([](World &w) { w.t.forgetLayoutVersion(); })
            << Path([](World &w) { w.t.module().CheckTables(); }) << S{"LayoutVersion"};
    }
    void everyWritePathLocksInTheOrder()
    {
        QFETCH(Path, before);
        QFETCH(Path, path);
        QFETCH(QStringList, tables);
        TestDatabase t;
        KADOMEL_REQUIRE_DB(t);
        World world(t);
        if (before)
            before(world);
        QStringList locks;
        // Installed after the setup and cleared right after the path, so only the path's own locks
        // land in the list.
        t.db().setLockObserver([&](const QString &table) { locks.append(table); });
        path(world);
        t.db().setLockObserver({});

        // Starts at -1 so that any ranked first lock passes. Each later lock may equal the
        // previous rank (the same table again) but not fall below it. For example, Seikyu followed
        // by Torihikisaki fails, as aLockOutOfTheOrderIsRefused relies on.
        int rank = -1;
        for (const QString &table : locks) {
            const int next = rankOf(table);
            // Checked before the order, so a table missing from LockOrder fails with its name
            // rather than as a bare ordering error.
            QVERIFY2(next >= 0, qPrintable(table + QStringLiteral(" is not in the lock order")));
            QVERIFY2(next >= rank, qPrintable(locks.join(u',')));
            rank = next;
        }
        // The loop above checks only the order; this comparison also fails on a lock that is
        // missing, extra or of a different table.
        QCOMPARE(distinct(locks), tables);
    }

    // The engine refuses a lock asked for out of the order, on both engines.
    void aLockOutOfTheOrderIsRefused()
    {
        TestDatabase t;
        KADOMEL_REQUIRE_DB(t);
        // Keeps both lock requests inside one transaction, the scope in which the order applies.
        TEngineTransaction transaction(t.db());
        // Seikyu ranks after Torihikisaki, so asking for Torihikisaki next goes backwards in the
        // order and must throw EngineError.
        t.db().LockForNumbering(QStringLiteral("Seikyu"));
        QVERIFY_THROWS_EXCEPTION(EngineError, t.db().LockForNumbering(QStringLiteral("Torihikisaki")));
    }
};

QTEST_GUILESS_MAIN(TestLockOrder)
#include "tst_lockorder.moc"
