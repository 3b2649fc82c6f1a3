// The archive of sent documents on SQLite and on PostgreSQL: verify finds what plain SQL changed,
// two computers appending at once make one whole chain, the searches, new versions and their
// reasons, the retention that only grows, the export for an auditor, and a restore that keeps it.
#include "archive/ArchiveExport.h"
#include "archive/ArchiveVerify.h"
#include "archive/DocumentArchive.h"
#include "common/Csv.h"
#include "data/Backup.h"
#include "TestDatabase.h"

#include <functional>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Kind = Numbering::Kind;

// Builds one entry with a fixed recipient and a PDF of a header, the document number and 2000 fill
// bytes equal to the key as a char. Entries that differ in number or key get different bytes,
// while a copy of an entry gets identical bytes, which is what the resend and new-version tests
// rely on.
ArchiveEntry entry(Kind kind, int key, const QString &number, const QDate &date, int amount, int code,
                   const QString &name)
{
    ArchiveEntry e;
    e.kind = kind;
    e.documentKey = key;
    e.number = number;
    e.date = date;
    e.amount = amount;
    e.customerCode = code;
    e.customerName = name;
    e.recipient = QStringLiteral("keiri@example.jp");
    e.pdf = QByteArray("%PDF-1.4\n") + number.toUtf8() + QByteArray(2000, char(key));
    return e;
}

// Five documents of four kinds, three customers, over three months.
QList<ArchiveEntry> sampleEntries()
{
    // Appended in this order they become rows 1 to 5, as the tamper cases assume: key 3 is S-1 and
    // key 5 is S-2. The fourth name holds a percent sign and its code is 12, so searches can test
    // a literal "%" and tell code 12 from code 1 or 2.
    return {
        entry(Kind::Mitumori, 1, QStringLiteral("E-1"), QDate(2024, 1, 10), 1000, 1,
              QStringLiteral("山田商事")),
        entry(Kind::Nohin, 1, QStringLiteral("N-1"), QDate(2024, 2, 5), 5500, 2, QStringLiteral("佐藤工業")),
        entry(Kind::Seikyu, 1, QStringLiteral("S-1"), QDate(2024, 2, 20), 12000, 1,
              QStringLiteral("山田商事")),
        entry(Kind::Ryosyusyou, 1, QStringLiteral("R-1"), QDate(2024, 3, 1), 12000, 12,
              QStringLiteral("田中100%屋")),
        entry(Kind::Seikyu, 2, QStringLiteral("S-2"), QDate(2024, 1, 31), 800, 2,
              QStringLiteral("佐藤工業"))};
}

// Keeps only the document numbers, in the order search returned them, so one comparison checks
// both which rows matched and their order.
QStringList numbersOf(const QList<ArchivedDocument> &rows)
{
    QStringList numbers;
    for (const ArchivedDocument &row : rows)
        numbers.append(row.entry.number);
    return numbers;
}

using Tamper = std::function<void(TestDatabase &)>;

// Overwrites a stored PDF through a bound blob parameter, past DocumentArchive, so only verify can
// notice the change.
void setPdf(TestDatabase &t, int id, const QByteArray &bytes)
{
    TEngineQuery q(&t.db());
    q.addSql(QStringLiteral("update DensiHozon set PdfData = :p where key = :k"));
    q.ParamByName(QStringLiteral("p")).setAsBlob(bytes);
    q.ParamByName(QStringLiteral("k")).setAsInteger(id);
    q.ExecSQL();
}

// The statement is captured by value because the returned Tamper runs long after this call, from
// the data row that named it.
Tamper sql(const QString &statement)
{
    return [statement](TestDatabase &t) { t.exec(statement); };
}

// Copies row 3 whole under key %1, its hashes and link included. With 6 it lands after the last
// row and with 0 before the first, so verify must tell an unrecorded row even though every stored
// value is a real one.
const QString kCopyOfRow3 = QStringLiteral(
    "insert into DensiHozon (key, Syurui, DenpyoKey, DenpyoNo, TorihikiYMD, TorihikiGaku, "
    "TorihikisakiCD, TorihikisakiNM, HozonYMD, Atesaki, PdfData, PdfHash, MaeKey, Riyu, ChainHash) "
    "select %1, Syurui, DenpyoKey, DenpyoNo, TorihikiYMD, TorihikiGaku, TorihikisakiCD, "
    "TorihikisakiNM, HozonYMD, Atesaki, PdfData, PdfHash, MaeKey, Riyu, ChainHash "
    "from DensiHozon where key = 3");

} // namespace

// QFETCH and QTest::addColumn need these types registered as metatypes.
Q_DECLARE_METATYPE(Tamper)
Q_DECLARE_METATYPE(ArchiveEntry)
Q_DECLARE_METATYPE(DocumentArchive::Criteria)

class TestArchive : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Appends the five samples in order, giving rows 1 to 5.
    void appendSamples()
    {
        for (const ArchiveEntry &e : sampleEntries())
            DocumentArchive::append(t->db(), e);
    }
    // Counts every archived row, new versions and resendings included.
    int rows() { return t->scalar(QStringLiteral("select count(*) from DensiHozon")).toInt(); }

private Q_SLOTS:
    // A new TestDatabase for each test, so the keys named by the data rows always refer to this
    // test's own appends.
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
    }
    void cleanup() { t.reset(); }

    void verifyNamesTheFirstChangedRow_data()
    {
        QTest::addColumn<Tamper>("tamper");
        // The "a row inserted before the first" case also uses 0, there as the inserted key; the
        // test function tells the two apart by whether tamper is set.
        QTest::addColumn<int>("badRow"); // 0: the chain is whole
        QTest::addColumn<QString>("problem");
        QTest::addRow("a fresh chain") << Tamper() << 0 << QString();
        // Row 2 is N-1 with key 1. Its header is 9 bytes and "N-1" adds 3, so byte 100 is a fill
        // byte of value 1; flipping its low bit makes it 0, a single-bit change verify must still
        // find.
        QTest::addRow("a byte of a PDF") << Tamper([](TestDatabase &t) {
            QByteArray bytes = DocumentArchive::pdf(t.db(), 2);
            bytes[100] = char(bytes[100] ^ 1);
            setPdf(t, 2, bytes);
        }) << 2 << "PDF の内容";
        QTest::addRow("an amount") << sql(QStringLiteral(
                                          "update DensiHozon set TorihikiGaku = 5000 where key = 3"))
                                   << 3 << "取引年月日・取引金額";
        QTest::addRow("a date") << sql(QStringLiteral(
                                       "update DensiHozon set TorihikiYMD = '2024-02-21' where key = 3"))
                                << 3 << "取引年月日・取引金額";
        QTest::addRow("a customer") << sql(QStringLiteral(
                                           "update DensiHozon set TorihikisakiNM = '山田物産' where key = 1"))
                                    << 1 << "取引年月日・取引金額";
        // A deleted middle row is reported at its own key 2, while a deleted last row (key 5) gets
        // another problem text.
        QTest::addRow("a row deleted")
            << sql(QStringLiteral("delete from DensiHozon where key = 2")) << 2 << "削除されています";
        QTest::addRow("the last row deleted")
            << sql(QStringLiteral("delete from DensiHozon where key = 5")) << 5 << "最後の行が削除";
        QTest::addRow("a row added after the last") << sql(kCopyOfRow3.arg(6)) << 6 << "記録にない行が追加";
        QTest::addRow("a row inserted before the first")
            << sql(kCopyOfRow3.arg(0)) << 0 << "記録にない行が挿入";
        // Row 4 is a receipt with no earlier version; pointing its link to row 1 is reported under
        // the same problem as changed index fields.
        QTest::addRow("a link to an earlier version")
            << sql(QStringLiteral("update DensiHozon set MaeKey = 1 where key = 4")) << 4
            << "取引年月日・取引金額";
    }
    // An empty Tamper marks the whole-chain case, which must count five rows; otherwise the first
    // bad row and a fragment of the problem must match, and the text must name the row.
    void verifyNamesTheFirstChangedRow()
    {
        QFETCH(Tamper, tamper);
        QFETCH(int, badRow);
        QFETCH(QString, problem);
        appendSamples();
        if (tamper)
            tamper(*t);
        const ArchiveVerify::Result result = ArchiveVerify::verify(t->db());
        if (!tamper) {
            QVERIFY2(result.whole(), qPrintable(result.text()));
            QCOMPARE(result.rows, 5);
            return;
        }
        QVERIFY(!result.whole());
        // A chain that is not whole is taken to carry a bad row, so the optional is read directly.
        QCOMPARE(*result.badRow, badRow);
        QVERIFY2(result.problem.contains(problem), qPrintable(result.problem));
        QVERIFY2(result.text().contains(QStringLiteral("%1 番の行").arg(badRow)), qPrintable(result.text()));
    }

    // Two computers archiving at the same moment: one linear chain without a gap or a fork.
    void twoComputersAppendingAtOnceMakeOneChain()
    {
        // Keys c*1000+i keep the two copies' documents apart, so each append is a first version
        // needing no reason; an empty error text is expected back and the chain must hold 2 × 25 =
        // 50 rows.
        constexpr int perCopy = 25;
        const QString errors = t->runInTwoCopies([](TEngineDatabase &db, int c) {
            for (int i = 0; i < perCopy; ++i)
                DocumentArchive::append(db, entry(Kind::Seikyu, c * 1000 + i,
                                                  QStringLiteral("S-%1-%2").arg(c).arg(i), QDate(2024, 4, 1),
                                                  100 + i, c, QStringLiteral("取引先")));
        });
        QCOMPARE(errors, QString());
        const ArchiveVerify::Result result = ArchiveVerify::verify(t->db());
        QVERIFY2(result.whole(), qPrintable(result.text()));
        QCOMPARE(result.rows, 2 * perCopy);
    }

    void searchMeetsEveryCriterion_data()
    {
        QTest::addColumn<DocumentArchive::Criteria>("criteria");
        QTest::addColumn<QStringList>("numbers"); // in order of date
        using C = DocumentArchive::Criteria;
        using S = QStringList;
        // Starts from a default Criteria and lets the lambda set only the fields its row tests,
        // leaving every other criterion unset.
        auto with = [](auto set) {
            C c;
            set(c);
            return c;
        };
        // Sorted by date: E-1 Jan 10, S-2 Jan 31, N-1 Feb 5, S-1 Feb 20, R-1 Mar 1.
        QTest::addRow("everything") << C() << S{"E-1", "S-2", "N-1", "S-1", "R-1"};
        QTest::addRow("from a date") << with([](C &c) { c.from = QDate(2024, 2, 5); })
                                     << S{"N-1", "S-1", "R-1"};
        QTest::addRow("to a date") << with([](C &c) { c.to = QDate(2024, 1, 31); }) << S{"E-1", "S-2"};
        // Both bounds are included: S-2 on Jan 31 and S-1 on Feb 20 are found.
        QTest::addRow("a period") << with([](C &c) {
            c.from = QDate(2024, 1, 31);
            c.to = QDate(2024, 2, 20);
        }) << S{"S-2", "N-1", "S-1"};
        QTest::addRow("from an amount") << with([](C &c) { c.minAmount = 5500; }) << S{"N-1", "S-1", "R-1"};
        QTest::addRow("to an amount") << with([](C &c) { c.maxAmount = 1000; }) << S{"E-1", "S-2"};
        // 1000 to 5500 keeps E-1 (1000) and N-1 (5500), dropping S-2 (800) and the two at 12000.
        QTest::addRow("an amount range") << with([](C &c) {
            c.minAmount = 1000;
            c.maxAmount = 5500;
        }) << S{"E-1", "N-1"};
        // "2" matches code 2 (S-2, N-1) but not R-1, whose code 12 contains a 2, so a number is
        // compared with the whole code.
        QTest::addRow("a customer code")
            << with([](C &c) { c.customer = QStringLiteral("2"); }) << S{"S-2", "N-1"};
        QTest::addRow("a part of a name")
            << with([](C &c) { c.customer = QStringLiteral("山田"); }) << S{"E-1", "S-1"};
        QTest::addRow("a percent sign in a name")
            << with([](C &c) { c.customer = QStringLiteral("0%"); }) << S{"R-1"};
        QTest::addRow("a kind") << with([](C &c) { c.kind = Kind::Seikyu; }) << S{"S-2", "S-1"};
        QTest::addRow("a period and an amount") << with([](C &c) {
            c.from = QDate(2024, 2, 1);
            c.minAmount = 12000;
        }) << S{"S-1", "R-1"};
        QTest::addRow("a customer and a kind") << with([](C &c) {
            c.customer = QStringLiteral("佐藤");
            c.kind = Kind::Nohin;
        }) << S{"N-1"};
        // The maximum 12000 keeps all five; "12" then keeps R-1 (code 12) and not S-1 (code 1,
        // amount 12000), so the amount is not searched as customer text.
        QTest::addRow("an amount and a customer") << with([](C &c) {
            c.maxAmount = 12000;
            c.customer = QStringLiteral("12");
        }) << S{"R-1"};
        // Up to Jan 31 leaves E-1 (1000) and S-2 (800), both below 2000, so the criteria must hold
        // together, not each on some row.
        QTest::addRow("nothing meets them") << with([](C &c) {
            c.to = QDate(2024, 1, 31);
            c.minAmount = 2000;
        }) << S{};
    }
    void searchMeetsEveryCriterion()
    {
        QFETCH(DocumentArchive::Criteria, criteria);
        QFETCH(QStringList, numbers);
        appendSamples();
        const QList<ArchivedDocument> found = DocumentArchive::search(t->db(), criteria);
        QCOMPARE(numbersOf(found), numbers);
        // Search returns the index only: an empty PDF and a 64-character hash for each row.
        for (const ArchivedDocument &row : found) // the index alone, the PDF apart
            QVERIFY(row.entry.pdf.isEmpty() && row.pdfHash.size() == 64);
    }

    // A document sent again with other bytes is a new version and needs a reason; the same bytes
    // again record a second sending. Each links to the latest earlier row of the document.
    void aNewVersionNeedsAReason()
    {
        // Sample 2 is S-1, key 1; its changed copy has the same key with other bytes.
        ArchiveEntry first = sampleEntries().at(2);
        DocumentArchive::append(t->db(), first);
        ArchiveEntry changed = first;
        changed.pdf += "corrected";
        try {
            DocumentArchive::append(t->db(), changed);
            QFAIL("a new version was archived without a reason");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("訂正の理由")), qPrintable(e.message()));
        }
        // The refused append left only the first row.
        QCOMPARE(rows(), 1);
        // A reason of two spaces counts as none.
        changed.reason = QStringLiteral("  ");
        QVERIFY_THROWS_EXCEPTION(AppError, DocumentArchive::append(t->db(), changed));
        changed.reason = QStringLiteral("単価の誤り");
        const ArchivedDocument second = DocumentArchive::append(t->db(), changed);
        // The new version links to row 1, the only earlier row of the document.
        QCOMPARE(second.previousVersion, std::optional<int>(1));
        ArchiveEntry again = changed;
        again.reason.clear();
        // The same bytes as row 2 with no reason are accepted as a second sending and link to row
        // 2, the latest earlier row.
        const ArchivedDocument resent = DocumentArchive::append(t->db(), again);
        QCOMPARE(resent.previousVersion, std::optional<int>(2));
        ArchiveEntry other = sampleEntries().at(4); // another invoice: no earlier version
        QCOMPARE(DocumentArchive::append(t->db(), other).previousVersion, std::nullopt);
        // Row 2 holds the corrected bytes, and the three versions keep the chain whole.
        QCOMPARE(DocumentArchive::pdf(t->db(), 2), changed.pdf);
        QVERIFY(ArchiveVerify::verify(t->db()).whole());
    }

    void anEntryThatCannotBeKeptIsRefused_data()
    {
        QTest::addColumn<ArchiveEntry>("entry");
        QTest::addColumn<QString>("message");
        // Each case changes one field of E-1.
        ArchiveEntry e = sampleEntries().first();
        ArchiveEntry noPdf = e;
        noPdf.pdf.clear();
        ArchiveEntry noDate = e;
        noDate.date = QDate();
        ArchiveEntry longName = e;
        // 61 copies of one character, one over the 60 the message names.
        longName.customerName = QString(61, QChar(0x5c71));
        QTest::addRow("no PDF") << noPdf << "PDF がありません";
        QTest::addRow("no date") << noDate << "取引年月日がない";
        QTest::addRow("a name too long") << longName << "60 文字まで";
    }
    void anEntryThatCannotBeKeptIsRefused()
    {
        QFETCH(ArchiveEntry, entry);
        QFETCH(QString, message);
        try {
            DocumentArchive::append(t->db(), entry);
            QFAIL("archived");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // A refused entry leaves the archive empty.
        QCOMPARE(rows(), 0);
    }

    // The default is 7; 5 is refused, 10 accepted, and then 9 refused with a message naming the
    // current 10.
    void retentionOnlyGrows()
    {
        QCOMPARE(DocumentArchive::retentionYears(t->db()), 7);
        QVERIFY_THROWS_EXCEPTION(AppError, DocumentArchive::setRetentionYears(t->db(), 5));
        DocumentArchive::setRetentionYears(t->db(), 10);
        QCOMPARE(DocumentArchive::retentionYears(t->db()), 10);
        try {
            DocumentArchive::setRetentionYears(t->db(), 9);
            QFAIL("the retention shrank");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("現在 10 年")), qPrintable(e.message()));
        }
        appendSamples(); // appending keeps the setting
        QCOMPARE(DocumentArchive::retentionYears(t->db()), 10);
        QVERIFY(ArchiveVerify::verify(t->db()).whole());
    }

    void exportWritesTheFilesAndTheIndex()
    {
        // The characters / : * ? become underscores, "A/B:C*社" giving "A_B_C_社" and "S?1" giving
        // "S_1"; the parts are joined as yyyyMMdd, name, amount, kind, number.
        QCOMPARE(ArchiveExport::fileName(QDate(2024, 2, 20), QStringLiteral("A/B:C*社"), 12000,
                                         QStringLiteral("請求書"), QStringLiteral("S?1")),
                 QStringLiteral("20240220_A_B_C_社_12000_請求書_S_1.pdf"));
        appendSamples();
        // Resent, S-1 becomes row 6 with the same date and bytes as row 3.
        ArchiveEntry resent = sampleEntries().at(2); // the same invoice sent twice: one name each
        DocumentArchive::append(t->db(), resent);
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("監査"));
        // Feb 1 to Feb 29 takes N-1, S-1 and its resending, so three files; the second S-1 gets
        // the suffix _2 instead of overwriting the first.
        QCOMPARE(ArchiveExport::exportTo(t->db(), QDate(2024, 2, 1), QDate(2024, 2, 29), folder), 3);
        const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
        QCOMPARE(pdfs, (QStringList{"20240205_佐藤工業_5500_納品書_N-1.pdf",
                                    "20240220_山田商事_12000_請求書_S-1.pdf",
                                    "20240220_山田商事_12000_請求書_S-1_2.pdf"}));
        QFile pdf(QDir(folder).filePath(pdfs.at(1)));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), sampleEntries().at(2).pdf);
        QFile index(QDir(folder).filePath(QStringLiteral("index.csv")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QByteArray bytes = index.readAll();
        // The index starts with the UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<Csv::Record> records = Csv::read(bytes);
        // One header record plus one per exported PDF.
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.at(0).fields.mid(0, 6),
                 (QStringList{"ファイル名", "保存番号", "種類", "番号", "取引年月日", "取引金額"}));
        // The resent row: key 6, code 1, the date written with slashes.
        QCOMPARE(records.at(3).fields.mid(0, 8),
                 (QStringList{pdfs.at(2), "6", "請求書", "S-1", "2024/02/20", "12000", "1", "山田商事"}));
        QCOMPARE(records.at(3).fields.at(10), QStringLiteral("3")); // the earlier sending
    }

    // A restore brings back the documents of the backup, never an older archive: the rows archived
    // after the backup stay, and the chain stays whole.
    void aRestoreKeepsTheArchive()
    {
        // At the backup there are one archived row, retention 9 and one customer; afterwards a
        // second row, retention 11 and no customers.
        DocumentArchive::append(t->db(), sampleEntries().at(0));
        DocumentArchive::setRetentionYears(t->db(), 9);
        t->exec(QStringLiteral("insert into Torihikisaki (key, TorihikisakiNM) values (1, 'A社')"));
        // PostgreSQL backs up to a dump file, SQLite to a copy of its database file.
        const QString file =
            QDir(t->folder())
                .filePath(t->isPostgres() ? QStringLiteral("b.dump") : QStringLiteral("b.sqlite3"));
        Backup::take(t->db(), file);
        DocumentArchive::append(t->db(), sampleEntries().at(1));
        DocumentArchive::setRetentionYears(t->db(), 11);
        t->exec(QStringLiteral("delete from Torihikisaki"));
        Backup::restore(t->module(), file);
        // Customers come back from the backup, while the archive keeps both rows and the retention
        // stays 11 instead of returning to 9.
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Torihikisaki")).toInt(), 1); // restored
        QCOMPARE(rows(), 2);                                                                 // kept
        QCOMPARE(DocumentArchive::retentionYears(t->db()), 11);
        const ArchiveVerify::Result result = ArchiveVerify::verify(t->db());
        QVERIFY2(result.whole(), qPrintable(result.text()));
        QCOMPARE(result.rows, 2);
    }
};

// No widgets are used, so the tests run under a core application only.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
