// The 電子保存 window driven as a user would, on SQLite and on PostgreSQL: the search fields fill the
// table, the chosen row's PDF is opened, printed and saved with its stored bytes unchanged, the
// searched period is written out, verify names the row changed behind the program's back and
// selects it, contradicting criteria are refused; the main window's menu opens it.
#include "app/ui/TFmain.h"
#include "archive/ArchiveCriteria.h"
#include "archive/DocumentArchive.h"
#include "archive/ui/StoredPdfPrinter.h"
#include "archive/ui/TFdensiHozon.h"
#include "controls/FileChoice.h"
#include "controls/Messages.h"
#include "controls/TDateEdit.h"
#include "controls/TFlatButton.h"
#include "ModalHelper.h"
#include "TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

using Kind = Numbering::Kind;

// Every byte value, so that a conversion on the way (text mode, an encoding) would show.
QByteArray pdfOf(const QString &number)
{
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 512; ++i)
        bytes.append(char(i % 256));
    return bytes + number.toUtf8() + "\n%%EOF\r\n";
}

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
    e.pdf = pdfOf(number);
    return e;
}

// Ids 1 to 5 in this order.
QList<ArchiveEntry> sampleEntries()
{
    return {
        entry(Kind::Mitumori, 1, QStringLiteral("E-1"), QDate(2024, 1, 10), 1000, 1,
              QStringLiteral("山田商事")),
        entry(Kind::Nohin, 1, QStringLiteral("N-1"), QDate(2024, 2, 5), 5500, 2, QStringLiteral("佐藤工業")),
        entry(Kind::Seikyu, 1, QStringLiteral("S-1"), QDate(2024, 2, 20), 12000, 1,
              QStringLiteral("山田商事")),
        entry(Kind::Ryosyusyou, 1, QStringLiteral("R-1"), QDate(2024, 3, 1), 12000, 12,
              QStringLiteral("田中屋")),
        entry(Kind::Seikyu, 2, QStringLiteral("S-2"), QDate(2024, 1, 31), 800, 2,
              QStringLiteral("佐藤工業"))};
}

QStringList shownNumbers(const TFdensiHozon &w)
{
    QStringList numbers;
    for (int r = 0; r < w.Grid->rowCount(); ++r)
        numbers.append(w.Grid->item(r, TFdensiHozon::Number)->text());
    return numbers;
}

struct Typed
{
    QString from, to, min, max, customer;
    int kind = 0; // the index in the kind list: 0 すべて, 1 見積書 ... 4 領収証
};

Typed typed(const QString &from, const QString &to = {}, const QString &min = {}, const QString &max = {},
            const QString &customer = {}, int kind = 0)
{
    return Typed{from, to, min, max, customer, kind};
}

// Receives what QDesktopServices hands to the viewer.
class ViewerStub : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

Q_DECLARE_METATYPE(Typed)

class TestDensiHozonWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TFdensiHozon> w;

    void type(const Typed &typed)
    {
        w->FromYMD->setText(typed.from);
        w->ToYMD->setText(typed.to);
        w->MinGakuEdit->setText(typed.min);
        w->MaxGakuEdit->setText(typed.max);
        w->TorihikisakiEdit->setText(typed.customer);
        w->SyuruiCombo->setCurrentIndex(typed.kind);
    }
    void click(TFlatButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void choose(const QString &number)
    {
        const int row = int(shownNumbers(*w).indexOf(number));
        QVERIFY(row >= 0);
        w->Grid->selectRow(row);
    }
    QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        for (const ArchiveEntry &e : sampleEntries())
            DocumentArchive::append(t->db(), e);
        w = std::make_unique<TFdensiHozon>();
        w->show();
        Messages::takeHistory();
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        StoredPdfPrinter::setTestSink({});
    }

    // Shown, the window lists every row in order of date and tells how long the archive is kept.
    void showsAllRowsAndTheRetention()
    {
        QCOMPARE(shownNumbers(*w), QStringList({"E-1", "S-2", "N-1", "S-1", "R-1"}));
        QCOMPARE(w->Grid->item(3, TFdensiHozon::Amount)->text(), QStringLiteral("12,000"));
        QCOMPARE(w->Grid->item(3, TFdensiHozon::Customer)->text(), QStringLiteral("1 山田商事"));
        QCOMPARE(w->Grid->item(3, TFdensiHozon::Date)->text(), QStringLiteral("2024/02/20"));
        QCOMPARE(w->RetentionLabel->text(), QStringLiteral("保存年限 7 年"));
        DocumentArchive::setRetentionYears(t->db(), 10);
        TFdensiHozon again;
        again.show();
        QCOMPARE(again.RetentionLabel->text(), QStringLiteral("保存年限 10 年"));
    }

    void searchesByTheTypedCriteria_data()
    {
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QStringList>("numbers");
        QTest::addRow("nothing typed") << Typed{} << QStringList{"E-1", "S-2", "N-1", "S-1", "R-1"};
        QTest::addRow("a period, bounds included")
            << typed("2024/01/31", "2024/02/20") << QStringList{"S-2", "N-1", "S-1"};
        QTest::addRow("from only") << typed("2024/02/20") << QStringList{"S-1", "R-1"};
        QTest::addRow("amounts, bounds included")
            << typed({}, {}, "1000", "12000") << QStringList{"E-1", "N-1", "S-1", "R-1"};
        // "1" is customer code 1, not every name or code holding a 1
        QTest::addRow("a customer code") << typed({}, {}, {}, {}, "1") << QStringList{"E-1", "S-1"};
        QTest::addRow("a part of a name") << typed({}, {}, {}, {}, "佐藤") << QStringList{"S-2", "N-1"};
        QTest::addRow("a kind") << typed({}, {}, {}, {}, {}, 3) << QStringList{"S-2", "S-1"};
        QTest::addRow("all at once") << typed("2024/02/01", "2024/12/31", "5000", {}, "山田", 3)
                                     << QStringList{"S-1"};
        QTest::addRow("nothing found") << typed({}, {}, {}, {}, "鈴木") << QStringList{};
    }
    void searchesByTheTypedCriteria()
    {
        QFETCH(Typed, typed);
        QFETCH(QStringList, numbers);
        type(typed);
        click(w->KensakuBTN);
        QCOMPARE(Messages::takeHistory().size(), 0);
        QCOMPARE(shownNumbers(*w), numbers);
        QCOMPARE(w->rows().size(), numbers.size());
    }

    // Criteria that cannot find anything are refused with a message; the table stays as it was.
    void refusesContradictingCriteria_data()
    {
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("message");
        QTest::addRow("from after to")
            << typed("2024/03/01", "2024/02/01") << "取引年月日の開始（2024/03/01）";
        QTest::addRow("min above max")
            << typed({}, {}, "12001", "12000") << "取引金額の下限（12,001 円）が上限（12,000 円）";
        // ten digits, the most the field takes, and more than a whole number holds
        QTest::addRow("an amount too large") << typed({}, {}, "9999999999") << "取引金額の下限「9999999999」";
        QTest::addRow("a date that is none") << typed("2024/02/30") << "";
    }
    void refusesContradictingCriteria()
    {
        QFETCH(Typed, typed);
        QFETCH(QString, message);
        type(typed);
        click(w->KensakuBTN);
        const QList<Messages::Record> said = Messages::takeHistory();
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().kind, Messages::Kind::Error);
        QVERIFY2(said.first().text.contains(message), qPrintable(said.first().text));
        QCOMPARE(w->Grid->rowCount(), 5);
        // the export takes the same fields and refuses them alike, before asking for a folder
        FileChoice::setNext(QStringLiteral("/nonexistent/never"));
        click(w->ExportBTN);
        QCOMPARE(Messages::takeHistory().size(), 1);
        QCOMPARE(FileChoice::folder(nullptr, {}), QStringLiteral("/nonexistent/never"));
    }

    // PDFを開く, 印刷 and PDF保存 hand on the stored bytes unchanged.
    void handsOnTheStoredBytes()
    {
        choose(QStringLiteral("N-1"));
        const QByteArray stored = pdfOf(QStringLiteral("N-1"));

        ViewerStub viewer;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
        click(w->OpenBTN);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(viewer.opened.size(), 1);
        QCOMPARE(readFile(viewer.opened.first().toLocalFile()), stored);

        QByteArray printed;
        StoredPdfPrinter::setTestSink([&](const QString &, const QByteArray &pdf) {
            printed = pdf;
            return std::optional<QString>();
        });
        click(w->PrintBTN);
        QCOMPARE(printed, stored);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("納品書"));
        FileChoice::setNext(path);
        click(w->SaveBTN);
        QCOMPARE(readFile(path + QStringLiteral(".pdf")), stored); // the extension added
        QCOMPARE(Messages::takeHistory().size(), 0);
    }

    // Without a printer, printing says so; a refusing printer's reason is shown.
    void printingWithoutAPrinterSaysSo()
    {
        const std::optional<QString> none =
            StoredPdfPrinter::print(QString(), QStringLiteral("x"), pdfOf(QStringLiteral("x")));
        QVERIFY(none && none->contains(QStringLiteral("プリンタが設定されていません")));
        StoredPdfPrinter::setTestSink([](const QString &, const QByteArray &) {
            return std::optional<QString>(QStringLiteral("紙切れ"));
        });
        click(w->PrintBTN);
        const QList<Messages::Record> said = Messages::takeHistory();
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().text, QStringLiteral("紙切れ"));
    }

    // A command on a row with no row chosen asks for one.
    void asksForARow()
    {
        type(typed({}, {}, {}, {}, "鈴木"));
        click(w->KensakuBTN);
        QVERIFY(!w->selectedRow());
        click(w->SaveBTN);
        const QList<Messages::Record> said = Messages::takeHistory();
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().text.contains(QStringLiteral("選んでください")));
    }

    void exportsTheSearchedPeriod()
    {
        type(typed("2024/02/01", "2024/02/29"));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("監査"));
        FileChoice::setNext(folder);
        click(w->ExportBTN);
        const QList<Messages::Record> said = Messages::takeHistory();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().text.startsWith(QStringLiteral("2 件の PDF")), qPrintable(said.first().text));
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 3); // two PDFs and index.csv
        QVERIFY(files.contains(QStringLiteral("index.csv")));
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("20240205_佐藤工業_5500_納品書_N-1.pdf"))),
                 pdfOf(QStringLiteral("N-1")));
    }

    // Verify on a whole chain says so; after an amount changed through SQL it names that row and
    // selects it, or says that the row is not among those shown.
    void verifyNamesTheChangedRow()
    {
        click(w->VerifyBTN);
        QList<Messages::Record> said = Messages::takeHistory();
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().kind, Messages::Kind::Information);
        QVERIFY(said.first().text.contains(QStringLiteral("5 件はすべて")));

        t->exec(QStringLiteral("update DensiHozon set TorihikiGaku = 1200 where key = 3"));
        choose(QStringLiteral("E-1"));
        click(w->VerifyBTN);
        said = Messages::takeHistory();
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().kind, Messages::Kind::Warning);
        QVERIFY2(said.first().text.contains(QStringLiteral("3 番の行")), qPrintable(said.first().text));
        QVERIFY(w->selectedRow());
        QCOMPARE(w->selectedRow()->id, 3);

        type(typed({}, {}, {}, {}, {}, 1));
        click(w->KensakuBTN);
        click(w->VerifyBTN);
        said = Messages::takeHistory();
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().text.contains(QStringLiteral("表示されていません")));
    }

    void theMainWindowsMenuOpensIt()
    {
        TFmain main;
        auto *entry = main.findChild<QAction *>(QStringLiteral("DensiHozon1"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("電子保存..."));
        bool opened = false;
        onModal<TFdensiHozon>([&](TFdensiHozon *window) {
            opened = window->Grid->rowCount() == 5;
            window->close();
        });
        entry->trigger();
        QVERIFY(opened);
    }
};

QTEST_MAIN(TestDensiHozonWindow)
#include "tst_densihozonwindow.moc"
