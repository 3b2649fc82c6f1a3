// The customer CSV import against what is stored, on both engines: the carried amounts of a customer
// with an invoice are never changed by a file, columns and cells a file lacks leave the stored values,
// the preview names each change old → new and the write checks it again under the lock (another
// computer's invoice run or change meanwhile), and values a file would alter are refused by row and
// column.
#include "app/CsvExport.h"
#include "billing/InvoiceRun.h"
#include "common/Clock.h"
#include "DocumentFixture.h"
#include "masters/CsvImport.h"
#include "masters/CustomerStore.h"
#include "OtherComputer.h"
#include "TestDatabase.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// Closing date of every invoice run here. Delivery notes dated five days before it fall into that
// run. The note dated ten days after it falls into the run one month later.
const QDate kClosing(2024, 3, 20);

// Builds a file the way a Shift-JIS (CP932) export would be written, so a test can append raw
// bytes that the encoder itself would never produce.
QByteArray cp932(const QString &text)
{
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

// Ends every line with CRLF, the last one included. For example {"a", "b"} gives "a\r\nb\r\n",
// encoded as UTF-8.
QByteArray utf8Csv(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The customer every test starts from: code 5, everything filled in.
CustomerRecord storedCustomer()
{
    // Every text field is filled and the numbers are non-zero, so a test can tell a kept stored
    // value from one a file blanked. ZenkaiSeikyuGaku is left unset; the "no invoice yet" case
    // shows it stored as 0.
    CustomerRecord c;
    c.TorihikisakiCD = 5;
    c.TorihikisakiNM = QStringLiteral("旧名商店");
    c.Keisyo = QStringLiteral("様");
    c.Yubin = QStringLiteral("452-0961");
    c.Jyusyo1 = QStringLiteral("愛知県清須市春日");
    c.Jyusyo2 = QStringLiteral("春日ビル");
    c.Tel = QStringLiteral("03-1111-2222");
    c.Fax = QStringLiteral("03-1111-2223");
    c.Busyo = QStringLiteral("経理部");
    c.Tantosya = QStringLiteral("山田");
    c.Mail = QStringLiteral("a@example.jp");
    c.Kisyuzan = 777;
    c.SeikyuSimebi = 20;
    return c;
}

// Gives one "column: before → after" text per change, in the row's order. The column name is
// looked up by the change's index in the preview's columns, so a whole row can be compared as one
// list.
QStringList changeTexts(const CsvImport::Preview &p, const CsvImport::Row &row)
{
    QStringList texts;
    for (const CsvImport::Change &c : row.changes)
        texts.append(QStringLiteral("%1: %2 → %3").arg(p.columns.at(c.column), c.before, c.after));
    return texts;
}

} // namespace

// Each test starts from a fresh database holding one company row and the customer of
// storedCustomer(), whose key is kept in key.
class TestCustomerImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    // Key of the customer inserted by init(); every test reads and updates this record.
    int key = 0;

    TEngineDatabase &db() { return t->db(); }

    // A delivery note of 50,000 and the invoice run of kClosing: 前回請求額 becomes 50,000.
    void bill(TEngineDatabase &on, int customer, int amount = 50000)
    {
        // The note is dated before kClosing so the run picks it up. The checked size of 1 makes
        // sure exactly one invoice was made, so the customer counts as invoiced in the checks that
        // follow.
        DocumentFixture(on).addDeliveryNote(customer, DocumentFixture::lines(1), amount,
                                            kClosing.addDays(-5));
        // run() takes the customers' keys, the closing date and the time, and returns the keys of
        // the invoices it made.
        InvoiceRun run(on);
        QCOMPARE(run.run({customer}, kClosing, Clock::now()).size(), 1);
    }
    // Loads the record again on each call, so a check sees what was written. The dereference needs
    // the customer to exist; the "delete" case never calls this.
    CustomerRecord stored() { return *CustomerStore::load(db(), key); }

private Q_SLOTS:
    void init()
    {
        // A new database per test keeps one test's invoices and customers out of the next.
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        // The single company row, inserted before the customer.
        t->exec(QStringLiteral("insert into JisyaJyoho (key, JisyaNM, SeikyuSimebi, NendoKaisiMM) "
                               "values (0, '自社', 20, 4)"));
        // The customer every test starts from; its key is kept for stored() and bill().
        key = CustomerStore::insert(db(), storedCustomer(), Clock::now());
    }
    // Releases the database before the next init() builds a new one.
    void cleanup() { t.reset(); }

    // The whole story of the fault: export, invoice run, a phone number changed in the file, import.
    // The invoice's amount stays the customer's previous amount, and the next run carries it over.
    void anOldExportKeepsWhatTheCustomerOwes()
    {
        // The export is taken before the invoice run, so the file still carries the customer's old
        // 前回請求額 (0, as the preview's message shows). That stale value is what the import must not
        // restore.
        const QByteArray exported =
            Csv::encode(CsvExport::rows(db(), CsvExport::Kind::Customers), Csv::Encoding::Utf8);
        bill(db(), key);
        QCOMPARE(stored().ZenkaiSeikyuGaku, 50000);
        // Only the phone number is edited; every other cell stays as exported.
        const QByteArray edited = QByteArray(exported).replace("03-1111-2222", "03-9999-0000");

        const CsvImport::Preview p = CsvImport::preview(db(), CsvImport::Kind::Customers, edited);
        QCOMPARE(p.rows.size(), 1);
        // The file's 0 against the stored 50000 is not listed as a change. It appears only in the
        // row's result text below, with both numbers.
        QCOMPARE(changeTexts(p, p.rows.first()),
                 QStringList{QStringLiteral("Tel: 03-1111-2222 → 03-9999-0000")});
        QVERIFY2(p.result(p.rows.first(), CsvImport::Existing::Update)
                     .contains(QStringLiteral(
                         "前回請求額 は請求書のある取引先では取り込みません（ファイル 0、登録済み 50000）")),
                 qPrintable(p.result(p.rows.first(), CsvImport::Existing::Update)));
        const CsvImport::Outcome outcome =
            CsvImport::apply(db(), p, CsvImport::Existing::Update, false, Clock::now());
        QCOMPARE(outcome.updated, 1);
        QCOMPARE(stored().Tel, QStringLiteral("03-9999-0000"));
        // The 50000 from the run survives the update that changed the phone number.
        QCOMPARE(stored().ZenkaiSeikyuGaku, 50000);

        // A second note of 100, dated after kClosing, is billed in the next month's run. That
        // invoice's ZenkaiSeikyu must be the 50000 billed before, which shows the import left the
        // carried amount that the run reads.
        DocumentFixture(db()).addDeliveryNote(key, DocumentFixture::lines(1), 100, kClosing.addDays(10));
        InvoiceRun next(db());
        const QList<int> made = next.run({key}, kClosing.addMonths(1), Clock::now());
        QCOMPARE(made.size(), 1);
        QCOMPARE(t->scalar(QStringLiteral("select ZenkaiSeikyu from Seikyu where key = %1").arg(made.first()))
                     .toInt(),
                 50000);
    }

    // invoiced decides whether bill() runs first. kisyuzan and zenkai are the stored amounts
    // expected after apply(). said must appear in the row's result text.
    void carriedAmounts_data()
    {
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<QStringList>("csv");
        QTest::addColumn<int>("kisyuzan");
        QTest::addColumn<int>("zenkai");
        QTest::addColumn<QString>("said"); // in the preview's result
        QTest::addRow("invoiced: 前回請求額 of the file left")
            << true << QStringList{"取引先CD,取引先名,前回請求額", "5,旧名商店,0"} << 777 << 50000
            << "前回請求額 は請求書のある取引先では取り込みません";
        // The quoted "1,000" is read as 1000 despite its grouping comma. It is refused only
        // because an invoice exists, so 777 stays.
        QTest::addRow("invoiced: 期首売掛残 of the file left")
            << true << QStringList{"取引先CD,取引先名,期首売掛残", "5,旧名商店,\"1,000\""} << 777 << 50000
            << "期首売掛残 は請求書のある取引先では取り込みません（ファイル 1000、登録済み 777）";
        // Amounts equal to the stored ones produce no message about refusing them.
        QTest::addRow("invoiced: the same amounts say nothing")
            << true << QStringList{"取引先CD,取引先名,期首売掛残,前回請求額", "5,旧名商店,777,50000"} << 777
            << 50000 << "変更なし";
        // With no invoice yet the file's amount is taken: the stored 0 becomes 1200.
        QTest::addRow("no invoice yet: an opening amount")
            << false << QStringList{"取引先CD,取引先名,前回請求額", "5,旧名商店,\"1,200\""} << 777 << 1200
            << "更新 前回請求額: 0 → 1200";
    }
    void carriedAmounts()
    {
        QFETCH(bool, invoiced);
        QFETCH(QStringList, csv);
        QFETCH(int, kisyuzan);
        QFETCH(int, zenkai);
        QFETCH(QString, said);
        if (invoiced)
            bill(db(), key);
        const CsvImport::Preview p = CsvImport::preview(db(), CsvImport::Kind::Customers, utf8Csv(csv));
        // A carried amount that is left alone does not make the row a problem; it shows up only in
        // the row's result text.
        QVERIFY2(p.problemTexts().isEmpty(), qPrintable(p.problemTexts().join('\n')));
        const QString result = p.result(p.rows.first(), CsvImport::Existing::Update);
        QVERIFY2(result.contains(said), qPrintable(result));
        CsvImport::apply(db(), p, CsvImport::Existing::Update, false, Clock::now());
        QCOMPARE(stored().Kisyuzan, kisyuzan);
        QCOMPARE(stored().ZenkaiSeikyuGaku, zenkai);
    }

    // Code 6 is not stored, so the row is "新規" even under Existing::Update. A new customer has no
    // invoice, so both opening amounts are taken ("4,000" as 4000).
    void aNewCustomerBringsItsOpeningAmounts()
    {
        const CsvImport::Preview p =
            CsvImport::preview(db(), CsvImport::Kind::Customers,
                               utf8Csv({"取引先CD,取引先名,期首売掛残,前回請求額,登録日",
                                        "6,新規商店,\"4,000\",3000,2019/04/01 09:30:15"}));
        // The preview reports the row as new before anything is written.
        QCOMPARE(p.result(p.rows.first(), CsvImport::Existing::Update), QStringLiteral("新規"));
        QCOMPARE(CsvImport::apply(db(), p, CsvImport::Existing::Update, false, Clock::now()).added, 1);
        // The customer is found by code because its key is assigned on insert; added being 1 above
        // ensures it exists.
        const CustomerRecord c = *CustomerStore::load(db(), *CustomerStore::keyByCode(db(), 6));
        QCOMPARE(c.Kisyuzan, 4000);
        QCOMPARE(c.ZenkaiSeikyuGaku, 3000);
        // The file has no 敬称 column, so the new customer gets 御中.
        QCOMPARE(c.Keisyo, QStringLiteral("御中"));
        // 登録日 is read from its "yyyy/MM/dd hh:mm:ss" cell, not set to the import's time.
        QCOMPARE(c.TorokuYMD, QDateTime(QDate(2019, 4, 1), QTime(9, 30, 15)));
    }

    // A column the file lacks, a cell the row lacks, an empty number or honorific cell: stored values
    // stay, and only the field the row really changes is named.
    void whatTheFileLacksStaysAsStored_data()
    {
        QTest::addColumn<QStringList>("csv");
        // Every import column, in the import's own order.
        const QString header = CsvImport::columns(CsvImport::Kind::Customers).join(',');
        QTest::addRow("only code and name columns") << QStringList{"取引先CD,取引先名", "5,新名商店"};
        // The row fills only the first three columns, the first one empty; the cells under the
        // rest of the header are missing.
        QTest::addRow("a short row under the whole header") << QStringList{header, ",5,新名商店"};
        // 敬称, 締日 and both amounts are present but empty.
        QTest::addRow("empty number and honorific cells")
            << QStringList{"取引先CD,取引先名,敬称,締日,期首売掛残,前回請求額", "5,新名商店,,,,"};
    }
    void whatTheFileLacksStaysAsStored()
    {
        QFETCH(QStringList, csv);
        const CustomerRecord before = stored();
        const CsvImport::Preview p = CsvImport::preview(db(), CsvImport::Kind::Customers, utf8Csv(csv));
        QVERIFY2(p.problemTexts().isEmpty(), qPrintable(p.problemTexts().join('\n')));
        // In every case the name is the only change. Missing columns, missing cells and empty
        // cells produce no change entries.
        QCOMPARE(changeTexts(p, p.rows.first()),
                 QStringList{QStringLiteral("取引先名: 旧名商店 → 新名商店")});
        QCOMPARE(CsvImport::apply(db(), p, CsvImport::Existing::Update, false, Clock::now()).updated, 1);
        CustomerRecord expected = before;
        expected.TorihikisakiNM = QStringLiteral("新名商店");
        const CustomerRecord now = stored();
        // Compares each text field through a pointer to member, so a failure names the field that
        // was blanked. The numbers and TorokuYMD are checked separately below.
        for (auto field :
             {&CustomerRecord::Keisyo, &CustomerRecord::Yubin, &CustomerRecord::Jyusyo1,
              &CustomerRecord::Jyusyo2, &CustomerRecord::Tel, &CustomerRecord::Fax, &CustomerRecord::Busyo,
              &CustomerRecord::Tantosya, &CustomerRecord::Mail, &CustomerRecord::TorihikisakiNM})
            QCOMPARE(now.*field, expected.*field);
        // 777 and 20 are storedCustomer()'s values, untouched by the empty or missing cells.
        QCOMPARE(now.Kisyuzan, 777);
        QCOMPARE(now.SeikyuSimebi, 20);
        QCOMPARE(now.TorokuYMD, before.TorokuYMD);
    }

    // Which record a row is, when codes do not tell it alone.
    void rowsThatNameOneRecord_data()
    {
        QTest::addColumn<QStringList>("csv");
        // When refusal is not empty, it must equal all problem texts joined.
        QTest::addColumn<QString>("refusal"); // empty: every row is written
        QTest::addColumn<int>("customers");   // stored afterwards
        // Rows without a key and with code 0 are not matched to each other, so both are added: 1
        // stored + 2 = 3.
        QTest::addRow("code 0 twice: two customers without a code")
            << QStringList{"取引先CD,取引先名", "0,見積先", "0,見積先"} << "" << 3;
        QTest::addRow("one exported customer twice")
            << QStringList{"key,取引先CD,取引先名,登録日", "9,0,見積先,2020/01/02 03:04:05",
                           "9,0,見積先,2020/01/02 03:04:05"}
            << "3 行目 取引先CD: 2 行目と同じ取引先です（key と登録日が同じ）" << 2;
        // Different keys (9, 10) keep two customers apart even when they share code 7, so both are
        // added.
        QTest::addRow("two exported customers sharing a new code")
            << QStringList{"key,取引先CD,取引先名,登録日", "9,7,甲,2020/01/02 03:04:05",
                           "10,7,乙,2020/01/02 03:04:05"}
            << "" << 3;
        // The test stores a second code-5 customer first. The row cannot pick one of the two, is
        // refused, and the count stays 2.
        QTest::addRow("a code two stored customers share")
            << QStringList{"取引先CD,取引先名", "5,旧名商店"}
            << "2 行目 取引先CD: 取引先CD 5 の取引先が 2 件登録されているため、どれを更新するか決められません"
            << 2;
    }
    void rowsThatNameOneRecord()
    {
        QFETCH(QStringList, csv);
        QFETCH(QString, refusal);
        QFETCH(int, customers);
        // Only this case inserts a second customer with the same code 5.
        if (QTest::currentDataTag() == QLatin1String("a code two stored customers share"))
            CustomerStore::insert(db(), storedCustomer(), Clock::now());
        const CsvImport::Preview p = CsvImport::preview(db(), CsvImport::Kind::Customers, utf8Csv(csv));
        QCOMPARE(p.problemTexts().join('\n'), refusal);
        // With true here, the counts show that rows without a problem are still written when
        // another row is refused.
        CsvImport::apply(db(), p, CsvImport::Existing::Update, true, Clock::now());
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Torihikisaki")).toInt(), customers);
    }

    // What another computer does between the preview and the write is seen by the write, which
    // takes the customers' lock first: the other's transaction is still open when the import starts
    // to write.
    void theWriteChecksAgainUnderTheLock_data()
    {
        // What the other computer does while the import waits: "run", "phone", "register" or
        // "delete".
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("csv");
        QTest::addColumn<QString>("refusal"); // empty: written
        // The file's 前回請求額 0 equals the stored 0 at preview time. After the run, the write still
        // takes only Tel and leaves the run's 50000.
        QTest::addRow("invoice run, the row changes the phone")
            << "run" << QStringList{"取引先CD,取引先名,Tel,前回請求額", "5,旧名商店,03-9999-0000,0"} << "";
        // The preview saw no invoice and accepted 1200. The recheck under the lock finds the
        // invoice and refuses the row.
        QTest::addRow("invoice run, the row changes 前回請求額")
            << "run" << QStringList{"取引先CD,取引先名,前回請求額", "5,旧名商店,1200"}
            << "2 行目: 請求書が作成されたため 前回請求額 は変更できません";
        QTest::addRow("invoice run, the row changes 期首売掛残")
            << "run" << QStringList{"取引先CD,取引先名,期首売掛残", "5,旧名商店,1"}
            << "2 行目: 請求書が作成されたため 期首売掛残 は変更できません";
        // The preview's old Tel was 03-1111-2222. The stored value is now 06-0000-0000, so the
        // write sees the difference and refuses.
        QTest::addRow("the phone changed")
            << "phone" << QStringList{"取引先CD,取引先名,Tel", "5,旧名商店,03-9999-0000"}
            << "2 行目: Tel がほかのコンピュータで変更されました";
        // The other computer renumbers customer 5 to code 6. The row the preview took as a new
        // code 6 now meets a stored one.
        QTest::addRow("the same code registered")
            << "register" << QStringList{"取引先CD,取引先名", "6,新規商店"}
            << "2 行目: 同じコードの取引先がほかのコンピュータで登録されました";
        // Code 5 no longer names a stored customer, so the update has nothing to write to.
        QTest::addRow("the customer deleted")
            << "delete" << QStringList{"取引先CD,取引先名", "5,新名商店"}
            << "2 行目: 取引先がほかのコンピュータで削除されたか、コードが変更されました";
    }
    void theWriteChecksAgainUnderTheLock()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, csv);
        QFETCH(QString, refusal);
        const CsvImport::Preview p = CsvImport::preview(db(), CsvImport::Kind::Customers, utf8Csv(csv));
        // Nothing is refused at preview time, so any refusal can only come from apply()'s own
        // recheck.
        QCOMPARE(p.refused(), 0);
        OtherComputer other(*t);
        // The lambda works on the other computer's database handle. Per the comment above, its
        // transaction is still open when apply() starts writing.
        other.writeAndHold([&](TEngineDatabase &odb) {
            if (meanwhile == QLatin1String("run")) {
                // bill() runs on odb, so the invoice is the other computer's work.
                bill(odb, key);
                return;
            }
            // The customer master's window at the other computer.
            if (meanwhile == QLatin1String("delete")) {
                CustomerStore::remove(odb, key);
                return;
            }
            // For "phone" and "register": load, change one field and save, as an edit in that
            // window would.
            CustomerRecord c = *CustomerStore::load(odb, key);
            if (meanwhile == QLatin1String("phone"))
                c.Tel = QStringLiteral("06-0000-0000");
            else
                c.TorihikisakiCD = 6;
            CustomerStore::update(odb, c);
        });
        QString message;
        // A refusal arrives as an AppError. Catching it lets the test still reach other.finish()
        // and compare the message.
        try {
            CsvImport::apply(db(), p, CsvImport::Existing::Update, false, Clock::now());
        } catch (const AppError &e) {
            message = e.message();
        }
        // The other computer's work must end with an empty message, whatever the import did.
        QCOMPARE(other.finish(), QString());
        if (refusal.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(stored().Tel, QStringLiteral("03-9999-0000"));
            QCOMPARE(stored().ZenkaiSeikyuGaku, 50000); // the run's amount, not the file's 0
            return;
        }
        QVERIFY2(message.contains(refusal), qPrintable(message));
        // A refused row refuses the whole write. The checks below show that only the other
        // computer's changes are stored.
        QVERIFY(message.contains(QStringLiteral("何も登録していません")));
        // Only what the other computer did is stored.
        if (meanwhile == QLatin1String("run"))
            QCOMPARE(stored().ZenkaiSeikyuGaku, 50000);
        if (meanwhile == QLatin1String("phone"))
            QCOMPARE(stored().Tel, QStringLiteral("06-0000-0000"));
        // Only the delete leaves no customer. In every other case the init() customer is the only
        // one: the "register" row was not added.
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Torihikisaki")).toInt(),
                 meanwhile == QLatin1String("delete") ? 0 : 1);
    }

    // Values the file would alter on their way in: each refuses its row, naming line and column, and
    // nothing is stored.
    void alteredValuesAreRefused_data()
    {
        // bytes is the whole file; named is the single problem text it must produce.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        const QByteArray header = "取引先CD,取引先名,期首売掛残\r\n1,良い商店,0\r\n";
        // After the byte-order mark, bytes in the name that are not valid UTF-8 refuse the row
        // instead of being replaced.
        QTest::addRow("invalid bytes after the byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + header + "2,\xFF\xFE\xE5\xB1\x8B,0\r\n"
            << "3 行目 取引先名: UTF-8 として読めないバイトがあります";
        // The size excludes only the literal's terminator, so the embedded NUL stays in the bytes;
        // a plain const char* would end at it.
        QTest::addRow("a NUL in the name")
            << header + QByteArray("2,山田\0商店,0\r\n", sizeof("2,山田\0商店,0\r\n") - 1)
            << "3 行目 取引先名: NUL 文字が含まれています";
        // "1,2,3" is not read as grouping the way "1,000" is, so it is not an integer.
        QTest::addRow("commas that are no grouping") << header + "2,山田商店,\"1,2,3\"\r\n"
                                                     << "3 行目 期首売掛残: 整数ではありません（1,2,3）";
        // The header and good row are encoded as CP932, then raw bytes follow the name, which the
        // message says cannot be read as CP932.
        QTest::addRow("CP932 with one bad byte")
            << cp932(QString::fromUtf8(header)) + cp932(QStringLiteral("2,山田")) + "\x81\x20" + ",0\r\n"
            << "3 行目 取引先名: Shift-JIS（CP932） として読めないバイトがあります";
        // 備考 is not an import column, yet its unreadable byte still refuses the row.
        QTest::addRow("a bad byte in a column the import does not read")
            << QByteArray("取引先CD,取引先名,備考\r\n1,良い商店,\r\n2,山田,\xFF\r\n")
            << "3 行目 備考: UTF-8 として読めないバイトがあります";
    }
    void alteredValuesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        // The same fingerprint after apply() shows nothing was stored.
        const QStringList before = t->fingerprint();
        const CsvImport::Preview p = CsvImport::preview(db(), CsvImport::Kind::Customers, bytes);
        // The preview stays usable with one refused row, so the other rows can still be shown.
        QVERIFY2(p.usable(), qPrintable(p.problemTexts().join('\n')));
        QCOMPARE(p.rows.size(), 2);
        QCOMPARE(p.refused(), 1);
        // The good row keeps its text despite the bad row after it.
        QCOMPARE(p.rows.first().fields.at(2), QStringLiteral("良い商店")); // the other rows read as they are
        QCOMPARE(p.problemTexts().join(QLatin1Char('\n')), named);
        // apply() refuses to write at all while any row is refused.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 CsvImport::apply(db(), p, CsvImport::Existing::Update, false, Clock::now()));
        QCOMPARE(t->fingerprint(), before);
    }

    // A huge cell is quoted shortly in the message that refuses it.
    void aHugeCellIsNotRepeated()
    {
        // Ten MiB of digits followed by "x" make a non-integer cell. The message quotes only the
        // cell's start followed by "…".
        const QByteArray huge(10 * 1024 * 1024, '9');
        const CsvImport::Preview p = CsvImport::preview(
            db(), CsvImport::Kind::Customers, "取引先CD,取引先名,期首売掛残\r\n2,山田," + huge + "x\r\n");
        QCOMPARE(p.problemTexts(), QStringList{QStringLiteral(
                                       "2 行目 期首売掛残: 整数ではありません（99999999999999999999…）")});
    }
};

QTEST_GUILESS_MAIN(TestCustomerImport)
#include "tst_customerimport.moc"
