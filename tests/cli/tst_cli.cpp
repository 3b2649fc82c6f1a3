// kadomel-cli run as a script runs it: its commands, its messages and exit codes, and that a
// failure writes nothing. On SQLite and on PostgreSQL.
#include "archive/DocumentArchive.h"
#include "data/AppPaths.h"
#include "data/IniFile.h"
#include "DocumentFixture.h"
#include "LocalSmtpServer.h"
#include "PdfWords.h"
#include "ReceivablesFixture.h"
#include "sending/MailSettings.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds the result of one kadomel-cli process. The exit code stays -1 unless the process ended
// normally, so a crash or a kill after the timeout can never match an expected status of 0, 1, 2
// or 3.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs kadomel-cli once, as a fresh process, with the given arguments, and blocks until it ends.
// Nothing carries over from one call to the next except the database and the files in the home
// folder, which is why later calls can check what an earlier one wrote.
Run cli(const QStringList &arguments)
{
    QProcess p;
    // Under the sanitizers, LeakSanitizer's stop of every thread at the end of a kadomel-cli that has
    // rendered pages now and then crashes in its own tracer ("Tracer caught signal 11"), failing a
    // command that did nothing wrong; the commands' code is checked for leaks inside the other tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment is changed only when ASAN_OPTIONS is already set. The new option is appended
    // after a colon, so options already there are kept; for example "halt_on_error=1" becomes
    // "halt_on_error=1:detect_leaks=0".
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    // Must come before start(): QProcess uses the environment only when it starts a process.
    p.setProcessEnvironment(env);
    // KADOMEL_CLI is the program's path, given when the tests are built. The arguments go straight
    // to the program without a shell, so Japanese text, spaces and quotes arrive unchanged.
    p.start(QStringLiteral(KADOMEL_CLI), arguments);
    // The restore and import tests rely on this. Without --yes, their [y/N] question reads end of
    // input, and the command takes its refusal path with status 1.
    p.closeWriteChannel(); // a question on the terminal hears no answer
    // A command gets two minutes. One that takes longer is killed, so a command that hangs fails
    // its test instead of stopping the whole run.
    if (!p.waitForFinished(120000))
        p.kill();
    // Output is read only after the process has ended and is decoded as UTF-8, because the
    // messages are compared with Japanese literals.
    const Run run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                  QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    // Names the command line and QProcess's error text and gives stderr, so a failure in a later
    // comparison has the crash report next to it in the log.
    if (p.exitStatus() != QProcess::NormalExit) // what it wrote before it ended (a sanitizer's report)
        qWarning("kadomel-cli %s did not end normally (%s):\n%s",
                 qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(p.errorString()),
                 qPrintable(run.err));
    return run;
}

// A sample of the postal code CSV. It is used by the import-postal checks, and also by tests that
// only need some command to run on a folder that has not been set up yet.
const QString kSample = QStringLiteral(KADOMEL_TEST_DATA "/postal/ken_all_sample.csv");

} // namespace

// Each test slot gets a new TestDatabase. Tests that need a local database file skip themselves
// when TestDatabase is on PostgreSQL.
class TestCli : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Counts the rows of Address. It shows both that import-postal loaded rows and that a failed
    // import left the count as it was.
    int addresses() { return t->scalar(QStringLiteral("select count(*) from Address")).toInt(); }

private Q_SLOTS:
    // The database must exist before the connection settings are written, because the child
    // process opens its own connection from those settings.
    void init()
    {
        // A new database per test, so counts such as those of Seikyu or Torihikisaki start from
        // this test's own rows.
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        t->writeConnectionSettings(); // the command works on the database the configuration names
    }
    // Releases the database before the next init makes a new one.
    void cleanup() { t.reset(); }

    // Each row is a command line that must be refused before any work is done. The columns are the
    // arguments, the exit code 2 and a part of the expected stderr text.
    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // With no command at all, only --home and the folder reach the program.
        QTest::addRow("nothing") << QStringList{} << 2 << "コマンドを指定してください";
        QTest::addRow("unknown command") << QStringList{"print"} << 2 << "不明なコマンドです: print";
        QTest::addRow("unknown kind")
            << QStringList{"render", "--kind", "nouhin", "--pdf", "a.pdf"} << 2 << "--kind には";
        // Having no output and having two outputs give the same message, because render needs
        // exactly one of --pdf and --png.
        QTest::addRow("no output") << QStringList{"render", "--kind", "nohin", "--key", "1"} << 2
                                   << "--pdf FILE か --png DIR";
        QTest::addRow("two outputs") << QStringList{"render", "--kind", "nohin", "--key", "1",
                                                    "--pdf",  "a",      "--png", "b"}
                                     << 2 << "--pdf FILE か --png DIR";
        // "x" is not a positive integer. The message is checked only in part.
        QTest::addRow("bad key") << QStringList{"render", "--kind", "nohin", "--key", "x", "--pdf", "a"} << 2
                                 << "--key には正の整数";
        QTest::addRow("no key") << QStringList{"render", "--kind", "seikyu", "--pdf", "a"} << 2
                                << "--key で指定";
        // A seal sheet is refused when given a --key, even though the other arguments are
        // complete.
        QTest::addRow("key for a seal sheet")
            << QStringList{"render", "--kind", "ineidata", "--key", "1", "--pdf", "a"} << 2
            << "ineidata には --key を指定できません";
        QTest::addRow("unknown option")
            << QStringList{"import-postal", "--fast", "f.csv"} << 2 << "不明なオプション";
        QTest::addRow("no postal file") << QStringList{"import-postal"} << 2 << "郵便番号データのファイル";
        QTest::addRow("run without closing date")
            << QStringList{"invoice-run", "--day", "20"} << 2 << "--closing";
        // --day and --customer each choose the customers, so both together are refused.
        QTest::addRow("run with day and customer")
            << QStringList{"invoice-run", "--closing", "2010/01/31", "--day", "20", "--customer", "1"} << 2
            << "どちらか一つ";
        // 40 is neither a day of a month, 1 to 31, nor 99, the two forms the message allows.
        QTest::addRow("run on day 40") << QStringList{"invoice-run", "--closing", "2010/01/31", "--day", "40"}
                                       << 2 << "締日 1～31 か 99";
        // 2010/02/30 has the right shape but is not a real date, and it is still answered with the
        // expected format.
        QTest::addRow("bad closing date")
            << QStringList{"invoice-run", "--closing", "2010/02/30", "--day", "20"} << 2 << "yyyy/mm/dd";
        QTest::addRow("unknown export")
            << QStringList{"export", "orders", "a.csv"} << 2 << "customers|products";
        QTest::addRow("bad encoding")
            << QStringList{"export", "invoices", "--encoding", "euc", "a.csv"} << 2 << "utf-8 か cp932";
        QTest::addRow("import of documents")
            << QStringList{"import", "invoices", "a.csv"} << 2 << "customers|products";
        QTest::addRow("backup without file") << QStringList{"backup"} << 2 << "バックアップのファイル";
        QTest::addRow("receivables without output")
            << QStringList{"receivables", "--as-of", "2024/04/30"} << 2 << "--csv FILE か --pdf FILE";
        QTest::addRow("receivables to both") << QStringList{"receivables", "--csv", "a.csv", "--pdf", "a.pdf"}
                                             << 2 << "--csv FILE か --pdf FILE";
        // Here the whole message is compared, including the quoted input, for a date that does not
        // exist (April has 30 days).
        QTest::addRow("receivables on no day")
            << QStringList{"receivables", "--as-of", "2024/04/31", "--csv", "a.csv"} << 2
            << "--as-of には日付を yyyy/mm/dd で指定してください（'2024/04/31'）";
        QTest::addRow("receivables on a day in words")
            << QStringList{"receivables", "--as-of", "today", "--csv", "a.csv"} << 2 << "yyyy/mm/dd";
        QTest::addRow("receivables in euc")
            << QStringList{"receivables", "--encoding", "euc", "--csv", "a.csv"} << 2 << "utf-8 か cp932";
        // --closing is accepted only with --kind seikyu. The send row below checks the same rule.
        QTest::addRow("closing for notes")
            << QStringList{"render", "--kind", "nohin", "--closing", "2010/01/31", "--pdf", "a"} << 2
            << "--kind seikyu にだけ";
        QTest::addRow("archive without what to do")
            << QStringList{"archive"} << 2 << "search、verify または export";
        QTest::addRow("archive export without a period")
            << QStringList{"archive", "export", "--from", "2024/01/01", "out"} << 2 << "書き出す期間";
        QTest::addRow("archive search of another kind")
            << QStringList{"archive", "search", "--kind", "ineitest"} << 2 << "--kind には mitumori";
        QTest::addRow("archive search by an amount in words")
            << QStringList{"archive", "search", "--min", "many"} << 2 << "--min には金額を整数で";
        // send with a kind but with neither keys nor a closing date asks for --key.
        QTest::addRow("send without documents") << QStringList{"send", "--kind", "seikyu"} << 2 << "--key で";
        QTest::addRow("send a seal sheet")
            << QStringList{"send", "--kind", "ineitest", "--key", "1"} << 2 << "--kind には mitumori";
        QTest::addRow("send notes of a closing date")
            << QStringList{"send", "--kind", "nohin", "--closing", "2026/01/31"} << 2
            << "--kind seikyu にだけ";
    }
    // Every row runs with this test's folder as --home, put in front of the row's arguments. The
    // check that stdout is empty makes sure an error never ends up in output a script reads as a
    // result.
    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = cli(QStringList{QStringLiteral("--home"), t->folder()} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("使い方:"))); // the usage follows the message
        QVERIFY(run.out.isEmpty());
    }

    // Run without --home. Unlike an error, help goes to stdout with status 0.
    void helpListsTheCommands()
    {
        const Run run = cli({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("render --kind KIND")));
        QVERIFY(run.out.contains(QStringLiteral("import-postal FILE")));
        QVERIFY(run.out.contains(QStringLiteral("invoice-run --closing")));
        QVERIFY(run.out.contains(QStringLiteral("receivables [--as-of yyyy/mm/dd]")));
    }

    // A home folder that does not exist yet is made, with its database, as a program makes its data
    // folder.
    void homeFolderIsMadeWhenMissing()
    {
        // The home folder lies two levels below a new temporary folder, so neither level exists
        // when the command starts.
        QTemporaryDir out;
        const QString home = out.filePath(QStringLiteral("new/home"));
        const QString csv = out.filePath(QStringLiteral("customers.csv"));
        if (t->isPostgres())
            QSKIP("a new home folder holds a local database");
        // export customers is used because it needs the database, which makes the program create
        // the data folder and the SQLite file first.
        const Run run =
            cli({QStringLiteral("--home"), home, QStringLiteral("export"), QStringLiteral("customers"), csv});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(QFileInfo::exists(QDir(home).filePath(QStringLiteral("DB/kadomel.sqlite3"))));
        QVERIFY(QFileInfo::exists(csv));
    }

    // The balances of the hand-worked fixture as CSV (a spreadsheet's UTF-8 with BOM and CR LF, one
    // row per customer) and as the printed list: the heads, every customer's row in the order of the
    // columns, the total row and the page number.
    void receivablesAsCsvAndPdf()
    {
        // The balances follow 前回請求額 − 入金額 + 未請求売上 = 残高. For example 101 gives 32000 − 10000 + 8000
        // = 30000, and 102 gives 10000 − 15000 + 0 = −5000.
        ReceivablesFixture::build(*t);
        QTemporaryDir out;
        const QString csv = out.filePath(QStringLiteral("receivables.csv"));
        const QStringList asOf{QStringLiteral("--home"), t->folder(), QStringLiteral("receivables"),
                               QStringLiteral("--as-of"), QStringLiteral("2024/04/30")};
        // Writes the CSV as of 2024/04/30. 105 is missing from the rows, because it owed nothing
        // on that day.
        const Run written = cli(asOf + QStringList{QStringLiteral("--csv"), csv});
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        QVERIFY2(written.out.contains(QStringLiteral("6 件の取引先を書き出しました")),
                 qPrintable(written.out));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is compared byte for byte: the BOM EF BB BF, CR LF line ends, and an empty last
        // field when a customer has no closing date yet.
        QCOMPARE(file.readAll(),
                 QByteArray("\xEF\xBB\xBF"
                            "取引先コード,取引先名,前回請求額,入金額,未請求売上,残高,最終締日\r\n"
                            "101,青葉商事,32000,10000,8000,30000,2024/03/20\r\n"
                            "102,海山物産,10000,15000,0,-5000,2024/03/20\r\n"
                            "103,川辺工務店,0,0,17000,17000,\r\n"
                            "104,森田食品,7000,2000,0,5000,\r\n"
                            "106,日向精機,10000,5000,0,5000,2024/03/20\r\n"
                            "107,軽減商店,0,0,3473,3473,\r\n"));

        const QString pdf = out.filePath(QStringLiteral("receivables.pdf"));
        const Run printed = cli(asOf + QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        // Six customers fit on one page, which the "1 / 1" phrase below also requires.
        QCOMPARE(pdfPageCount(pdf), 1);
        const QList<PdfWord> words = pdfWords(pdf);
        // Each phrase must appear as consecutive words. The trailing 41 and 70 follow the last
        // closing date on rows 101 and 106. The totals add the rows: 32000 + 10000 + 0 + 7000 +
        // 10000 + 0 = 59000, 59000 − 32000 + 28473 = 55473.
        for (const char *phrase :
             {"売掛金残高一覧", "2024年4月30日現在", "テスト商会",
              "101 青葉商事 32,000 10,000 8,000 30,000 2024/03/20 41",
              "102 海山物産 10,000 15,000 0 -5,000 2024/03/20", "103 川辺工務店 0 0 17,000 17,000",
              "104 森田食品 7,000 2,000 0 5,000", "106 日向精機 10,000 5,000 0 5,000 2024/03/20 70",
              "107 軽減商店 0 0 3,473 3,473", "合計 59,000 32,000 28,473 55,473", "1 / 1"})
            QVERIFY2(findPhrase(words, QString::fromUtf8(phrase)), phrase);
        QVERIFY(!findPhrase(words, QStringLiteral("55,473 70"))); // the days unpaid are no sum
        QVERIFY(!findPhrase(words, QStringLiteral("空野電機")));  // owes nothing

        // Without --as-of: the balances of today, which take in the documents dated after 4/30.
        const Run today = cli({QStringLiteral("--home"), t->folder(), QStringLiteral("receivables"),
                               QStringLiteral("--pdf"), pdf});
        QVERIFY2(today.exitCode == 0, qPrintable(today.err));
        const QList<PdfWord> todays = pdfWords(pdf);
        // Uses the real current date, formatted without leading zeros, because kadomel-cli runs in
        // its own process and takes today's date from the system.
        QVERIFY(findPhrase(todays, QDate::currentDate().toString(QStringLiteral("yyyy年M月d日現在"))));
        // After 4/30, 105 has 9,000 of unbilled sales and so appears in the list.
        QVERIFY(findPhrase(todays, QStringLiteral("105 空野電機 0 0 9,000 9,000")));
    }

    // The very same layouts as the windows: PDF with its texts, PNG pages as the preview shows them;
    // several keys print one after another as one job, in the order given.
    void renderDocuments()
    {
        // MitumoriSettei is added so that estimates have the settings their layout reads.
        DocumentFixture fixture(t->db());
        fixture.addCompany();
        fixture.addSettings(QStringLiteral("MitumoriSettei"));
        const int customer = fixture.addCustomer();
        // 25 lines fill two pages and 3 lines fill one, so the job is expected to have three
        // pages.
        const int first = fixture.addEstimate(customer, DocumentFixture::lines(25)); // two pages
        const int second = fixture.addEstimate(customer, DocumentFixture::lines(3), 500);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("estimates.pdf"));
        // The keys are given with the second estimate first. The order of the pages must follow
        // this order and not the order of the keys' values.
        const QStringList keys{QStringLiteral("--key"), QString::number(second), QStringLiteral("--key"),
                               QString::number(first)};
        const Run run = cli(QStringList{QStringLiteral("--home"), t->folder(), QStringLiteral("render"),
                                        QStringLiteral("--kind"), QStringLiteral("mitumori"),
                                        QStringLiteral("--pdf"), pdf} +
                            keys);
        QCOMPARE(run.exitCode, 0);
        const QList<PdfWord> words = pdfWords(pdf);
        QCOMPARE(pdfPageCount(pdf), 3);
        QVERIFY(findPhrase(words, QStringLiteral("合計金額：¥500-"), 1)); // the second key first
        QVERIFY(findPhrase(words, QStringLiteral("合計金額：¥12,345-"), 2));

        const QString pngs = out.filePath(QStringLiteral("pages"));
        const Run png = cli(QStringList{QStringLiteral("--home"), t->folder(), QStringLiteral("render"),
                                        QStringLiteral("--kind"), QStringLiteral("mitumori"),
                                        QStringLiteral("--png"), pngs} +
                            keys);
        QCOMPARE(png.exitCode, 0);
        // There is one PNG per page, numbered with three digits from 001.
        QCOMPARE(QDir(pngs).entryList(QDir::Files),
                 QStringList({"page-001.png", "page-002.png", "page-003.png"}));
        // The size of the page image is fixed here, so a change in the resolution of the preview
        // images makes this fail.
        QCOMPARE(QImage(QDir(pngs).filePath(QStringLiteral("page-001.png"))).size(), QSize(794, 1123));

        // The seal sheets take no key.
        const Run seal =
            cli({QStringLiteral("--home"), t->folder(), QStringLiteral("render"), QStringLiteral("--kind"),
                 QStringLiteral("ineitest"), QStringLiteral("--png"), out.filePath(QStringLiteral("seal"))});
        // ineitest is rendered to PNG with no --key at all and must still succeed.
        QCOMPARE(seal.exitCode, 0);
    }

    // The pages of the qualified-invoice option, rendered as scripts render them: with the option on,
    // the registration number, the reduced-rate lines marked, the sums and tax per rate and on the
    // invoice its tax; with it off (or never turned on) the very same words as a document made
    // before the option, also when the rows hold rates and sums.
    void qualifiedInvoicePages_data()
    {
        // The kind column is passed to --kind as it stands.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("added"); // phrases only the option prints
        // These are the phrases the option adds. The rates are stored by the test below: 1005 at
        // 10% with tax 100, and 2468 at 8% with tax 197. So the total with tax is 1005 + 2468 +
        // 100 + 197 = 3770.
        const QStringList sums{QStringLiteral("登録番号：T8000012010038"), QStringLiteral("お茶 ※"),
                               QStringLiteral("10%対象（税抜）¥1,005 消費税 ¥100"),
                               QStringLiteral("8%対象（税抜）¥2,468 消費税 ¥197"),
                               QStringLiteral("※は軽減税率対象")};
        const QString total = QStringLiteral("合計金額（税込）：¥3,770-");
        QTest::newRow("estimate") << "mitumori" << sums + QStringList{total};
        QTest::newRow("delivery note") << "nohin" << sums + QStringList{total};
        // The invoice shows the tax in its own field as 297, which is 100 + 197.
        QTest::newRow("invoice") << "seikyu"
                                 << sums + QStringList{QStringLiteral("消 費 税 額"), QStringLiteral("297")};
        // A receipt has no rows, so only the registration number is expected.
        QTest::newRow("receipt") << "ryosyusyou" << QStringList{QStringLiteral("登録番号：T8000012010038")};
    }
    void qualifiedInvoicePages()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, added);
        DocumentFixture fixture(t->db());
        fixture.addCompany();
        const int customer = fixture.addCustomer();
        // Each row has quantity 1 in 個, and its price and its amount are the same value. With 1005
        // and 2468 the sales are 3473.
        const auto line = [](const QString &name, int amount) {
            return FixtureLine{
                name, 1, QStringLiteral("個"), amount, amount, QDate(2010, 5, 1), QStringLiteral("N-1")};
        };
        const QList<FixtureLine> lines{line(QStringLiteral("文具"), 1005),
                                       line(QStringLiteral("お茶"), 2468)};
        // The names of the header and row tables to update. They stay empty for a receipt, so the
        // rate update below is skipped for it.
        QString header, detail;
        int key = 0;
        if (kind == QLatin1String("mitumori")) {
            key = fixture.addEstimate(customer, lines, 3473);
            header = QStringLiteral("Mitumori"), detail = QStringLiteral("MitumoriMesai");
        } else if (kind == QLatin1String("nohin")) {
            key = fixture.addDeliveryNote(customer, lines, 3473);
            header = QStringLiteral("Nohin"), detail = QStringLiteral("NohinMesai");
        } else if (kind == QLatin1String("seikyu")) {
            FixtureInvoice invoice;
            invoice.hanbai = 3473;
            // 10000 − 3000 + 3473 + 297 = 10770, which is the sales 3473 and their tax 297 added
            // on top of 7000.
            invoice.seikyu = 10000 - 3000 + 3473 + 297;
            key = fixture.addInvoice(customer, invoice, lines);
            header = QStringLiteral("Seikyu"), detail = QStringLiteral("SeikyuMesai");
        } else {
            // The receipt's amount of 3770 matches the total with tax of the other documents.
            key = fixture.addPayment(customer, 3770, QStringLiteral("お品代として"));
        }
        QTemporaryDir out;
        // The word list comes back only when the command succeeded; the second element is read
        // from the file either way. A failed first render leaves an empty list, and the next check
        // catches that.
        const auto render = [&](const QString &name) {
            const QString pdf = out.filePath(name);
            const Run run = cli({QStringLiteral("--home"), t->folder(), QStringLiteral("render"),
                                 QStringLiteral("--kind"), kind, QStringLiteral("--key"),
                                 QString::number(key), QStringLiteral("--pdf"), pdf});
            QStringList texts;
            if (run.exitCode == 0)
                for (const PdfWord &w : pdfWords(pdf))
                    texts << w.text;
            return std::make_pair(texts, pdfWords(pdf));
        };
        // The reference is the document as rendered before any rate, sum or registration number
        // was stored.
        const QStringList before = render(QStringLiteral("before.pdf")).first;
        QVERIFY(!before.isEmpty());

        // Rates and sums in the rows, a number in the own company, the option off.
        t->exec(QStringLiteral("update JisyaJyoho set TekikakuKBN = 0, TourokuNo = 'T8000012010038'"));
        if (!header.isEmpty()) {
            // Every row gets 10%, then row 2 gets 8%. Together with the sums on the header, this
            // is the data the option would print.
            t->exec(QStringLiteral("update %1 set ZeiRitu = 10").arg(detail));
            t->exec(QStringLiteral("update %1 set ZeiRitu = 8 where Gyo = 2").arg(detail));
            t->exec(QStringLiteral("update %1 set Taisyo10 = 1005, Zei10 = 100, Taisyo8 = 2468, Zei8 = 197, "
                                   "Hikazei = 0")
                        .arg(header));
        }
        // The pages must match the reference word for word and in the same order.
        QCOMPARE(render(QStringLiteral("off.pdf")).first, before);

        t->exec(QStringLiteral("update JisyaJyoho set TekikakuKBN = 1"));
        const auto on = render(QStringLiteral("on.pdf"));
        for (const QString &phrase : added)
            QVERIFY2(findPhrase(on.second, phrase), qPrintable(phrase));
        // Nothing else changed: the words of the page before are all still there, but for the
        // headline total, which holds the tax now.
        for (const QString &word : before)
            if (!word.startsWith(QStringLiteral("合計金額：")))
                QVERIFY2(on.first.contains(word), qPrintable(word));
    }

    // A seal that cannot be read: the documents print without it and stderr says so once.
    void unreadableSealIsToldOnce()
    {
        DocumentFixture fixture(t->db());
        const QByteArray seal = DocumentFixture::stripedSealJpeg();
        // The seal is cut to two thirds of its bytes, so the JPEG cannot be decoded.
        fixture.addCompany(seal.left(seal.size() * 2 / 3));
        fixture.addSettings(QStringLiteral("MitumoriSettei"));
        const int customer = fixture.addCustomer();
        // The same 25 + 3 lines as in renderDocuments, so there are three pages whether the seal
        // prints or not.
        const int first = fixture.addEstimate(customer, DocumentFixture::lines(25));
        const int second = fixture.addEstimate(customer, DocumentFixture::lines(3));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("estimates.pdf"));
        const Run run =
            cli({QStringLiteral("--home"), t->folder(), QStringLiteral("render"), QStringLiteral("--kind"),
                 QStringLiteral("mitumori"), QStringLiteral("--pdf"), pdf, QStringLiteral("--key"),
                 QString::number(first), QStringLiteral("--key"), QString::number(second)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(pdfPageCount(pdf), 3);
        // stderr is compared as a whole. Two documents and three pages print, yet the two-line
        // message appears only once.
        QCOMPARE(run.err,
                 QStringLiteral(
                     "印影の画像を読み込めません（JPEGかビットマップの画像ではないか、壊れています）。\n"
                     "印影なしで印刷します。自社情報で印影の画像を読み込み直してください。\n"));
    }

    // An unknown key or a file that cannot be written: a message, a failure status, no file.
    void renderFailuresWriteNothing()
    {
        DocumentFixture fixture(t->db());
        fixture.addCompany();
        const int note = fixture.addDeliveryNote(fixture.addCustomer(), DocumentFixture::lines(2));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("note.pdf"));
        // One valid key and 999. The whole job fails with status 1 and no PDF is left, not even
        // the pages of the valid key.
        const Run unknown =
            cli({QStringLiteral("--home"), t->folder(), QStringLiteral("render"), QStringLiteral("--kind"),
                 QStringLiteral("nohin"), QStringLiteral("--key"), QString::number(note),
                 QStringLiteral("--key"), QStringLiteral("999"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("印刷対象データがありません．")),
                 qPrintable(unknown.err));
        QVERIFY(!QFileInfo::exists(pdf));
        // The folder of the target does not exist, so the PDF cannot be created and the command
        // fails with status 1.
        const Run unwritable =
            cli({QStringLiteral("--home"), t->folder(), QStringLiteral("render"), QStringLiteral("--kind"),
                 QStringLiteral("nohin"), QStringLiteral("--key"), QString::number(note),
                 QStringLiteral("--pdf"), out.filePath(QStringLiteral("no/such/folder/note.pdf"))});
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY2(unwritable.err.contains(QStringLiteral("書き込めません")), qPrintable(unwritable.err));
    }

    // A closing day selects its customers (day 0 with the company's day), a customer alone; a second
    // run makes nothing; the batch of the closing date prints in one go.
    void invoiceRunAndItsBatch()
    {
        DocumentFixture fixture(t->db());
        fixture.addCompany();
        // The company's closing day is 20. Only tenth gets its own day of 10; companyDay keeps the
        // fixture's day, and the check below shows that --day 20 picks it up.
        t->exec(QStringLiteral("update JisyaJyoho set SeikyuSimebi = 20"));
        const int companyDay = fixture.addCustomer();
        const int tenth = fixture.addCustomer();
        t->exec(QStringLiteral("update Torihikisaki set SeikyuSimebi = 10 where key = %1").arg(tenth));
        // Both notes are dated 2010/01/05, before either closing date.
        fixture.addDeliveryNote(companyDay, DocumentFixture::lines(2), 300, QDate(2010, 1, 5));
        fixture.addDeliveryNote(tenth, DocumentFixture::lines(1), 100, QDate(2010, 1, 5));
        const QStringList home{QStringLiteral("--home"), t->folder()};
        const QStringList closing{QStringLiteral("invoice-run"), QStringLiteral("--closing"),
                                  QStringLiteral("2010/01/20")};
        // --day 20 bills only companyDay, so exactly one Seikyu row is expected.
        const Run run = cli(home + closing + QStringList{QStringLiteral("--day"), QStringLiteral("20")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("1 件の請求書を作成しました")),
                 qPrintable(run.out + run.err));
        QCOMPARE(t->scalar(QStringLiteral("select TorihikisakiKey from Seikyu")).toInt(), companyDay);
        // The same closing date again finds nothing new to bill for companyDay and reports 0.
        const Run again = cli(home + closing + QStringList{QStringLiteral("--day"), QStringLiteral("20")});
        QVERIFY2(again.out.contains(QStringLiteral("0 件の請求書を作成しました")), qPrintable(again.out));
        // --customer bills tenth on 2010/01/20 even though its own day is 10.
        const Run one =
            cli(home + closing + QStringList{QStringLiteral("--customer"), QString::number(tenth)});
        QVERIFY2(one.out.contains(QStringLiteral("1 件の請求書を作成しました")), qPrintable(one.out));
        // Key 99 matches no customer, so the command fails with status 1.
        const Run unknown =
            cli(home + closing + QStringList{QStringLiteral("--customer"), QStringLiteral("99")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("見つかりません")), qPrintable(unknown.err));
        // A closing date before the customer's latest invoice: that customer is skipped and named
        // with the latest date, and the status says so.
        fixture.addDeliveryNote(companyDay, DocumentFixture::lines(1), 50, QDate(2010, 1, 8));
        // 2010/01/10 is earlier than both customers' latest invoice of 2010/01/20. Both are
        // skipped, nothing is made, the status is 3, and stderr names the later date. The Seikyu
        // count stays at 2.
        const Run older = cli(home + QStringList{QStringLiteral("invoice-run"), QStringLiteral("--closing"),
                                                 QStringLiteral("2010/01/10"), QStringLiteral("--day"),
                                                 QStringLiteral("20")});
        QCOMPARE(older.exitCode, 3);
        QVERIFY2(older.out.contains(QStringLiteral("0 件の請求書を作成しました")), qPrintable(older.out));
        QVERIFY2(older.err.contains(QStringLiteral("2010/01/20")), qPrintable(older.err));
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Seikyu")).toInt(), 2);

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("batch.pdf"));
        // The batch of 2010/01/20 holds the two invoices made above, one page each.
        const Run batch = cli(home + QStringList{QStringLiteral("render"), QStringLiteral("--kind"),
                                                 QStringLiteral("seikyu"), QStringLiteral("--closing"),
                                                 QStringLiteral("2010/01/20"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(batch.exitCode, 0);
        QCOMPARE(pdfPageCount(pdf), 2);
        // No invoice has the closing date 2010/01/21, so the command fails with status 1 and says
        // there is nothing to print.
        const Run none = cli(home + QStringList{QStringLiteral("render"), QStringLiteral("--kind"),
                                                QStringLiteral("seikyu"), QStringLiteral("--closing"),
                                                QStringLiteral("2010/01/21"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(none.exitCode, 1);
        QVERIFY2(none.err.contains(QStringLiteral("印刷対象データがありません．")), qPrintable(none.err));
    }

    void backupRestoreExportAndImport()
    {
        // The name has quotes and a comma, and the opening balance is negative. Both must come
        // back unchanged through the backup and through the CSV.
        t->exec(QStringLiteral("insert into Torihikisaki (key, TorihikisakiCD, TorihikisakiNM, Kisyuzan) "
                               "values (1, 5, '山田\"商店\", 本店', -100)"));
        // The backup file's ending follows the database type: a dump for PostgreSQL, a copy of the
        // SQLite file otherwise.
        const QString backup = QDir(t->folder()).filePath(t->isPostgres() ? "b.dump" : "b.sqlite3");
        Run run = cli({QStringLiteral("backup"), backup});
        QCOMPARE(run.exitCode, 0);
        // Deleting the customers makes the restore's effect visible in the count.
        t->exec(QStringLiteral("delete from Torihikisaki"));

        // This test is connected: refused before the question.
        run = cli({QStringLiteral("restore"), backup});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("接続しているため")) &&
                     !run.err.contains(QStringLiteral("[y/N]")),
                 qPrintable(run.err));
        if (t->isPostgres()) // the server says who
            QVERIFY2(run.err.contains(QStringLiteral("接続中:\n127.0.0.1（Kadomel、")), qPrintable(run.err));
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Torihikisaki")).toInt(), 0);
        // Closing this process's connection lets the next restore get past the connected check. It
        // then fails only because the question gets no answer.
        t->db().Close();
        run = cli({QStringLiteral("restore"), backup}); // no answer: nothing is restored
        QCOMPARE(run.exitCode, 1);
        // Before it asks, restore lists what the backup holds: one customer here.
        QVERIFY2(run.err.contains(QStringLiteral("取引先 1 件")), qPrintable(run.err));
        run = cli({QStringLiteral("restore"), QStringLiteral("--yes"), backup});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(t->scalar(QStringLiteral("select TorihikisakiNM from Torihikisaki")).toString(),
                 QStringLiteral("山田\"商店\", 本店"));

        const QString csv = QDir(t->folder()).filePath(QStringLiteral("customers.csv"));
        // Exported in cp932. The import below is given no encoding and still reads the file back,
        // as the checks on it show.
        run = cli({QStringLiteral("export"), QStringLiteral("customers"), QStringLiteral("--encoding"),
                   QStringLiteral("cp932"), csv});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        t->exec(QStringLiteral("delete from Torihikisaki"));
        run = cli({QStringLiteral("import"), QStringLiteral("customers"), csv});
        QVERIFY2(run.out.contains(QStringLiteral("追加 1 件")), qPrintable(run.out + run.err));
        // The negative opening balance survives the export and the import.
        QCOMPARE(
            t->scalar(QStringLiteral("select Kisyuzan from Torihikisaki where TorihikisakiCD = 5")).toInt(),
            -100);

        QFile bad(csv);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("\xEF\xBB\xBF取引先CD,取引先名\r\n6,良い\r\n7,\r\n");
        bad.close();
        run = cli({QStringLiteral("import"), QStringLiteral("customers"), csv});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("3 行目 取引先名: 入力してください")), qPrintable(run.err));
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Torihikisaki")).toInt(), 1);
    }

    // A change of a stored customer is printed old → new and written only with --yes (or a "y" on
    // the terminal); a refused row is said once, its huge cell quoted shortly, and nothing is written.
    void importShowsChangesAndNeedsYes()
    {
        t->exec(
            QStringLiteral("insert into Torihikisaki (key, TorihikisakiCD, TorihikisakiNM, Tel, Kisyuzan) "
                           "values (1, 5, '山田商店', '03-1111-2222', 100)"));
        const QString csv = QDir(t->folder()).filePath(QStringLiteral("customers.csv"));
        // Each call replaces the whole CSV.
        const auto write = [&csv](const QByteArray &bytes) {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write("取引先CD,取引先名,Tel\r\n5,山田商店,03-9999-0000\r\n6,新規商店,\r\n");
        const QString change = QStringLiteral("2 行目（取引先CD 5）: 更新 Tel: 03-1111-2222 → 03-9999-0000");
        // Without --yes the question gets no answer. The status is 1 and the count stays at 1, so
        // the new customer is not added either.
        Run run = cli({QStringLiteral("import"), QStringLiteral("customers"), csv});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(change), qPrintable(run.out));
        QVERIFY2(run.err.contains(
                     QStringLiteral("登録済みの取引先 1 件を上のとおり変更します。よろしいですか？ [y/N]")),
                 qPrintable(run.err));
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from Torihikisaki")).toInt(), 1);
        // With --yes the same file is written, and the summary counts one addition and one update.
        run = cli({QStringLiteral("import"), QStringLiteral("customers"), QStringLiteral("--yes"), csv});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(change), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("追加 1 件、更新 1 件、変更なし 0 件、読み飛ばし 0 件")),
                 qPrintable(run.out));
        QCOMPARE(t->scalar(QStringLiteral("select Tel from Torihikisaki where key = 1")).toString(),
                 QStringLiteral("03-9999-0000"));

        // The fingerprint is taken before the refused import, so any change to any table would
        // show.
        const QStringList before = t->fingerprint();
        // The 期首売掛残 cell holds 10 MiB of 9s followed by an x, so it is not an integer and is far
        // too long to quote whole.
        write("取引先CD,取引先名,期首売掛残\r\n5,山田商店," + QByteArray(10 * 1024 * 1024, '9') + "x\r\n");
        run = cli({QStringLiteral("import"), QStringLiteral("customers"), QStringLiteral("--yes"), csv});
        QCOMPARE(run.exitCode, 1);
        // Under 1000 characters shows the cell was quoted only briefly.
        QVERIFY2(run.err.size() < 1000, qPrintable(run.err.left(1000)));
        QCOMPARE(run.err.count(QStringLiteral("2 行目 期首売掛残: 整数ではありません")), 1);
        QVERIFY2(run.err.contains(QStringLiteral("何も登録していません")), qPrintable(run.err));
        QCOMPARE(t->fingerprint(), before);
    }

    // Each row is a command that writes a file, and the file name it writes into the full folder.
    void writingToAFullDiskSaysSo_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("file");
        QTest::addRow("CSV export") << QStringList{QStringLiteral("export"), QStringLiteral("customers")}
                                    << QStringLiteral("customers.csv");
        QTest::addRow("backup") << QStringList{QStringLiteral("backup")} << QStringLiteral("b");
    }
    // A write onto a full disk says that the disk is full and names the file it was writing (not
    // "Unknown error", not a part file). The full disk is a small tmpfs in a user namespace; skipped
    // where such namespaces are not allowed.
    void writingToAFullDiskSaysSo()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, file);
        // 3000 customers with long addresses, so the export or backup needs more than the 4 KiB
        // the tmpfs holds.
        t->exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO Torihikisaki (key, TorihikisakiCD, TorihikisakiNM, Jyusyo1) "
            "SELECT i, i, 'ディスクがいっぱいになる取引先', '東京都千代田区千代田一丁目一番一号' FROM n"));
        const QString full = QDir(t->folder()).filePath(QStringLiteral("full"));
        QDir().mkpath(full);
        // The backup's name gets the ending of the backend, as in backupRestoreExportAndImport.
        if (file == QLatin1String("b"))
            file += t->isPostgres() ? QStringLiteral(".dump") : QStringLiteral(".sqlite3");
        const QString target = QDir(full).filePath(file);
        QProcess p;
        // unshare -rm gives the command a user namespace where it counts as root, and its own
        // mounts. The script mounts a 4 KiB tmpfs over the folder in $1 and exits 99 if it cannot.
        // shift then drops the folder, and exec runs kadomel-cli --home, the command and the
        // target. The "sh" after the script text becomes $0.
        p.start(QStringLiteral("unshare"),
                QStringList{
                    QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=4k tmpfs \"$1\" || exit 99; shift; exec \"$@\""),
                    QStringLiteral("sh"), full, QStringLiteral(KADOMEL_CLI), QStringLiteral("--home"),
                    t->folder()} +
                    command + QStringList{target});
        // The command must end normally even on a full disk; otherwise the test fails.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            QFAIL("kadomel-cli did not end");
        // 99 comes from the failed mount. Like a missing unshare, it means the environment cannot
        // test this, so the test is skipped.
        if (p.exitCode() == 99 || p.error() == QProcess::FailedToStart)
            QSKIP("no user namespace with a tmpfs here");
        // Decoded as local 8-bit text, unlike cli(), which reads UTF-8.
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        // The message must name the target itself, and must not name the temporary file it was
        // writing, whose name contains ".part-".
        QVERIFY2(err.contains(QStringLiteral("ディスクの空きが足りない")) && err.contains(target) &&
                     !err.contains(QStringLiteral(".part-")),
                 qPrintable(err));
    }

    void importPostalLoadsTheFile()
    {
        // The sample loads into the test's home folder.
        const Run run =
            cli({QStringLiteral("--home"), t->folder(), QStringLiteral("import-postal"), kSample});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("件の郵便番号データを読み込みました")), qPrintable(run.out));
        QVERIFY(run.err.isEmpty()); // no bar when stderr is no terminal
        const int loaded = addresses();
        // More than 1000 rows shows the sample was really read; the exact count is not pinned.
        QVERIFY(loaded > 1000);

        // A file that cannot be read: a message, a failure status, Address as it was.
        const Run missing = cli({QStringLiteral("--home"), t->folder(), QStringLiteral("import-postal"),
                                 t->folder() + QStringLiteral("/missing.csv")});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("を開けません")), qPrintable(missing.err));
        QCOMPARE(addresses(), loaded);
    }

    // An empty folder: the data folder and the tables are made first, as the program's start does.
    void emptyFolderGetsItsTables()
    {
        // A PostgreSQL run has no local file to make, so this test is skipped there.
        if (t->isPostgres())
            QSKIP("an empty folder means a local database");
        QTemporaryDir empty;
        // The folder exists but is empty. The command must still make DB/kadomel.sqlite3 before it
        // loads the postal data.
        const Run run =
            cli({QStringLiteral("--home"), empty.path(), QStringLiteral("import-postal"), kSample});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFileInfo::exists(empty.filePath(QStringLiteral("DB/kadomel.sqlite3"))));
    }

    // A configuration file that is no text: kept as kadomel.ini.bad, told on stderr, and the command
    // goes on as in an empty folder.
    void unreadableConfigurationIsKept()
    {
        if (t->isPostgres())
            QSKIP("the default settings mean a local database");
        QTemporaryDir home;
        const QString iniPath = home.filePath(QStringLiteral("kadomel.ini"));
        QByteArray garbage;
        // Because 37 is odd, (i × 37 + 11) mod 256 goes through all 256 byte values, so 1024 bytes
        // hold each value four times, control bytes included.
        for (int i = 0; i < 1024; ++i)
            garbage += char((i * 37 + 11) % 256);
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();
        const Run run =
            cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-postal"), kSample});
        QCOMPARE(run.exitCode, 0);
        // stderr is compared whole. It names the path in both lines and nothing more.
        QCOMPARE(run.err, QStringLiteral("設定ファイルがテキストではないため読み込めません。\n%1\n"
                                         "元のファイルを %1.bad として残し、初期設定で起動します。\n")
                              .arg(iniPath));
        QFile kept(iniPath + QStringLiteral(".bad"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The kept copy must hold exactly the bytes written.
        QCOMPARE(kept.readAll(), garbage);
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("DB/kadomel.sqlite3"))));
    }

    void databaseThatCannotBeOpened()
    {
        QTemporaryDir home;
        IniFile ini(home.filePath(QStringLiteral("kadomel.ini")));
        ini.setString(QStringLiteral("DB"), QStringLiteral("type"), QStringLiteral("remote"));
        ini.setString(QStringLiteral("DB"), QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
        ini.setString(QStringLiteral("DB"), QStringLiteral("port"), QStringLiteral("1"));
        ini.setString(QStringLiteral("DB"), QStringLiteral("user"), QStringLiteral("nobody"));
        ini.flush();
        const Run run =
            cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-postal"), kSample});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("データベースへの接続に失敗しました")), qPrintable(run.err));
    }

    // The archive's three commands: a search by amount and a part of a name, verify on a whole and
    // on a changed archive, and the export.
    void archiveSearchVerifyAndExport()
    {
        // Two entries. Entry 1 is an invoice X-1 of 2024/02/10 for 500 to 山田商事; entry 2 is a
        // delivery note X-2 of 2024/02/20 for 1000 to 佐藤工業.
        for (int i = 1; i <= 2; ++i) {
            ArchiveEntry e;
            e.kind = i == 1 ? Numbering::Kind::Seikyu : Numbering::Kind::Nohin;
            e.documentKey = i;
            e.number = QStringLiteral("X-%1").arg(i);
            e.date = QDate(2024, 2, 10 * i);
            e.amount = 500 * i;
            e.customerCode = i;
            e.customerName = i == 1 ? QStringLiteral("山田商事") : QStringLiteral("佐藤工業");
            e.pdf = QByteArray("%PDF-1.4 ") + e.number.toUtf8();
            DocumentArchive::append(t->db(), e);
        }
        // Only X-1 passes both filters. 1000 is above 600, and 佐藤工業 does not contain 山田, so
        // exactly one line is printed.
        const Run found = cli({"archive", "search", "--max", "600", "--customer", "山田"});
        QCOMPARE(found.exitCode, 0);
        QVERIFY2(found.out.startsWith(QStringLiteral("請求書\tX-1\t2024/02/10\t500\t1 山田商事\t")),
                 qPrintable(found.out));
        QCOMPARE(found.out.count(QLatin1Char('\n')), 1);
        const Run whole = cli({"archive", "verify"});
        QCOMPARE(whole.exitCode, 0);
        QVERIFY2(whole.out.contains(QStringLiteral("2 件")), qPrintable(whole.out));
        QTemporaryDir out;
        // Both dates lie in February, so both PDFs are written, with an index.csv beside them.
        const Run exported =
            cli({"archive", "export", "--from", "2024/02/01", "--to", "2024/02/29", out.path()});
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.pdf")}).size(), 2);
        QVERIFY(QFile::exists(QDir(out.path()).filePath(QStringLiteral("index.csv"))));
        // Changing one stored amount behind the archive's back must make verify fail and name row
        // 2.
        t->exec(QStringLiteral("update DensiHozon set TorihikiGaku = 1 where key = 2"));
        const Run broken = cli({"archive", "verify"});
        QCOMPARE(broken.exitCode, 1);
        QVERIFY2(broken.err.contains(QStringLiteral("2 番の行")), qPrintable(broken.err));
    }

    // send: --dry-run shows what would go and sends nothing; a real send to a local mail server as
    // the stored settings name it, one line per invoice and status 1 for the one that failed.
    void sendShowsOrSendsTheInvoicesOfAClosingDate()
    {
        const QString missing = LocalSmtpServer::missingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no local mail server to send to: ") + missing));
        DocumentFixture fixture(t->db());
        fixture.addCompany();
        fixture.addSettings(QStringLiteral("SeikyuSettei"));
        // good gets an address below; the second customer, none, never has one.
        const int good = fixture.addCustomer();
        FixtureCustomer other;
        other.name = QStringLiteral("有限会社みどり");
        const int none = fixture.addCustomer(other);
        t->exec(
            QStringLiteral("update Torihikisaki set Mail = 'yamada@example.co.jp' where key = %1").arg(good));
        FixtureInvoice invoice;
        invoice.simebi = QDate(2026, 1, 31);
        fixture.addInvoice(good, invoice, DocumentFixture::lines(2));
        // The second invoice gets its own number. The first appears as S-0001 in the output below.
        invoice.no = QStringLiteral("S-0002");
        fixture.addInvoice(none, invoice, DocumentFixture::lines(1));

        // --to sends every invoice to one address, so both lines show it. Neither fails for a
        // missing address, and the status is 0.
        const Run redirected =
            cli({"send", "--closing", "2026/01/31", "--to", "test@example.jp", "--dry-run"});
        QCOMPARE(redirected.exitCode, 0);
        QCOMPARE(redirected.out.count(QStringLiteral("\ttest@example.jp\t")), 2);
        // The sender in the URL has its @ written as %40. The customer with no address makes the
        // status 1, even in a dry run.
        const Run shown = cli({"send", "--closing", "2026/01/31", "--smtp",
                               "smtp://office%40kadomel.example@127.0.0.1:2525", "--dry-run"});
        QCOMPARE(shown.exitCode, 1); // the second customer has no address
        const QStringList lines = shown.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(
                     QStringLiteral("S-0001\tyamada@example.co.jp\t【請求書】S-0001 カドメル商店\t"
                                    "請求書_S-0001.pdf\t")),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).contains(QStringLiteral("メールアドレスが登録されていません")),
                 qPrintable(lines.at(1)));
        // With no --smtp and no stored settings there is nothing to send through.
        const Run unset = cli({"send", "--closing", "2026/01/31"});
        QCOMPARE(unset.exitCode, 1);
        QVERIFY2(unset.err.contains(QStringLiteral("メールの送信が設定されていません")),
                 qPrintable(unset.err));
        // Neither the dry runs nor the refused run archived anything.
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from DensiHozon")).toInt(), 0);

        LocalSmtpServer mailServer;
        QVERIFY(mailServer.start({QStringLiteral("--no-tls"), QStringLiteral("--no-auth")}));
        MailSettings settings;
        settings.server.host = QStringLiteral("127.0.0.1");
        settings.server.port = mailServer.port();
        settings.server.security = SmtpSecurity::None;
        settings.server.from = QStringLiteral("office@kadomel.example");
        // The settings go into the database, so the next send needs no --smtp.
        MailSettingsStore::save(t->db(), settings);
        // A real send: the first invoice reaches the server, and the second line has an empty
        // address column. There is one archive entry for the sent mail and a history row for each
        // of the two invoices.
        const Run sent = cli({"send", "--closing", "2026/01/31"});
        QCOMPARE(sent.exitCode, 1);
        QVERIFY2(sent.out.startsWith(QStringLiteral("S-0001\tyamada@example.co.jp\t送信済\n")),
                 qPrintable(sent.out));
        QVERIFY2(sent.out.contains(QStringLiteral("S-0002\t\t")), qPrintable(sent.out));
        QCOMPARE(mailServer.receivedCount(), 1);
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from DensiHozon")).toInt(), 1);
        QCOMPARE(t->scalar(QStringLiteral("select count(*) from SousinRireki")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
