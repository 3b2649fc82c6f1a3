// An invoice run (kadomel-cli) while another copy of the program saves new delivery notes and changes
// the lines of unbilled ones for the same customers: no note is billed twice, none is marked billed
// without being on its invoice, every invoice's sales amount is the sum of its lines and of the notes
// it marks, and every billed note says what its invoice's lines say. On both engines.
#include "common/Clock.h"
#include "data/Engine.h"
#include "documents/DocumentSettings.h"
#include "documents/DocumentStore.h"
#include "Programs.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Each of these 200 customers gets kNotesEach notes, and the same count goes to the editor driver
// so that it works on the same customers.
constexpr int kCustomers = 200;
// Note n has n lines of 2 × 150 = 300. With 4 notes a customer has 1+2+3+4 = 10 lines, and those
// lines sum to 3000.
constexpr int kNotesEach = 4;
// Every note is dated before this day. It goes to the driver as yyyy-MM-dd and to the invoice run
// as yyyy/MM/dd.
const QDate kClosing{2024, 3, 31};

} // namespace

class TestRacingEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Customers with closing day 99 and unbilled delivery notes, saved as the editor saves them;
    // delivery notes numbered by their key, so that an invoice line names its note.
    void fill()
    {
        // The company row has closing day 99, the same as every customer. The invoice run is
        // started with --day 99.
        t->exec(QStringLiteral("insert into JisyaJyoho (key, JisyaNM, SeikyuSimebi, NendoKaisiMM) "
                               "values (0, 'カドメル商店', 99, 4)"));
        // Delivery-note numbering is set to kRenban and saved before the options read it back, so
        // every note saved below is numbered that way.
        DocumentSettings::Record r = DocumentSettings::loadOrCreate(t->db(), Numbering::Kind::Nohin, {});
        r.SaibanHouhou = Numbering::kRenban;
        DocumentSettings::save(t->db(), Numbering::Kind::Nohin, r);
        DocumentStore::SaveOptions options;
        // This is read after the save above. Reading it earlier would carry the old numbering into
        // every save.
        options.settings = Numbering::readSettings(t->db(), Numbering::Kind::Nohin);
        for (int c = 1; c <= kCustomers; ++c) {
            // ZenkaiSeikyuGaku 0 means the previous amount is zero, so for these customers the
            // invoice check reduces to Seikyugaku = Hanbaigaku - Nyukingaku.
            t->exec(QStringLiteral("insert into Torihikisaki (key, TorihikisakiNM, Keisyo, SeikyuSimebi, "
                                   "ZenkaiSeikyuGaku) values (%1, '取引先%1', '御中', 99, 0)")
                        .arg(c));
            for (int n = 1; n <= kNotesEach; ++n) {
                DocumentRecord d;
                d.TorihikisakiKey = c;
                // For n = 1 the date is 2024-03-30 and for n = 4 it is 2024-03-27, so all notes
                // fall inside the closing period.
                d.Hiduke = kClosing.addDays(-n);
                for (int gyo = 1; gyo <= n; ++gyo)
                    d.lines.append(
                        {gyo, QStringLiteral("品%1").arg(gyo), 2.0, QStringLiteral("個"), 150.0, 300});
                // Notes go through DocumentStore::save, the same path the editor uses, rather than
                // being inserted directly. The invoice run then meets rows written the way edited
                // ones are.
                DocumentStore::save(t->db(), DocumentStore::Kind::Nohin, d, options, Clock::now());
            }
        }
    }

    // Rows of a statement whose every row names a fault.
    QStringList faults(const QString &what, const QString &sql)
    {
        // Each row the statement returns becomes one entry, labelled and carrying its first
        // column. A statement that returns no rows adds nothing.
        QStringList found;
        TEngineQuery q(&t->db());
        q.setSql({sql});
        for (q.Open(); !q.Eof(); q.Next())
            found << what + QStringLiteral(": ") + q.Field(0).AsString();
        return found;
    }

    // Five checks are concatenated, and each row found is one broken rule. An empty list means the
    // run left billing consistent.
    QStringList billingFaults()
    {
        // A billed note's lines, and the lines its invoice took from it, as comparable rows.
        const QString noteLines = QStringLiteral(
            "select n.key note, n.SeikyuKey invoice, row_number() over (partition by n.key order by m.Gyo), "
            "m.SyohinNM, "
            "m.Suryo, "
            "m.Tanka, m.Kingaku from Nohin n join NohinMesai m on m.Key = n.key where n.SeikyuKey <> 0");
        // Rows are numbered per invoice and per note number. Joining on NohinNo yields the note's
        // key, so these rows line up with noteLines row for row.
        const QString invoiceLines = QStringLiteral(
            "select n.key note, s.Key invoice, row_number() over (partition by s.Key, s.NohinNo order by "
            "s.Gyo), "
            "s.SyohinNM, "
            "s.Suryo, s.Tanka, s.Kingaku from SeikyuMesai s join Nohin n on n.NohinNo = s.NohinNo");
        // A NohinNo that appears under more than one invoice key means the note was billed twice.
        return faults(QStringLiteral("note on two invoices"),
                      QStringLiteral("select NohinNo from SeikyuMesai group by NohinNo "
                                     "having count(distinct Key) > 1")) +
               faults(
                   QStringLiteral("note marked billed but not on its invoice"),
                   QStringLiteral(
                       "select n.key from Nohin n where n.SeikyuKey <> 0 and not exists "
                       "(select 1 from SeikyuMesai s where s.Key = n.SeikyuKey and s.NohinNo = n.NohinNo)")) +
               faults(
                   QStringLiteral("note on an invoice but not marked with it"),
                   QStringLiteral(
                       "select distinct s.NohinNo from SeikyuMesai s join Nohin n on n.NohinNo = s.NohinNo "
                       "where n.SeikyuKey <> s.Key")) +
               faults(QStringLiteral("invoice not the sum of its lines"),
                      QStringLiteral(
                          "select s.key from Seikyu s where s.Hanbaigaku <> "
                          "(select coalesce(sum(Kingaku), 0) from SeikyuMesai m where m.Key = s.key) "
                          "or s.Hanbaigaku <> (select coalesce(sum(Kingaku), 0) from Nohin n "
                          "where n.SeikyuKey = s.key) or s.Seikyugaku <> s.ZenkaiSeikyu - s.Nyukingaku "
                          "+ s.Hanbaigaku")) +
               faults(
                   QStringLiteral("billed note differs from its invoice's lines (note key)"),
                   QStringLiteral("select note from (%1 except %2) d union select note from (%2 except %1) e")
                       .arg(noteLines, invoiceLines));
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh database that the CLI and the driver can reach. It is dropped in
        // cleanup.
        t = databaseForCli();
        KADOMEL_REQUIRE_DB(*t);
    }
    void cleanup() { t.reset(); }

    void runWhileNotesChange()
    {
        // The notes must exist before the editor starts, since the driver changes lines of
        // unbilled notes for these customers.
        fill();
        QTemporaryDir work;
        // The path is handed to the driver. The file is created only after the invoice run has
        // returned.
        const QString stop = work.filePath(QStringLiteral("stop"));
        QProcess editor;
        startDriver(editor, {QStringLiteral("edit"), driverWhere(*t), stop, QStringLiteral("18"),
                             QString::number(kCustomers), kClosing.toString(QStringLiteral("yyyy-MM-dd"))});
        QString said;
        // The run starts only once the driver reports it is ready, so its edits overlap the run.
        // If it never becomes ready, its output and stderr are shown.
        QVERIFY2(waitUntilReady(editor, said), qPrintable(said + editor.readAllStandardError()));
        // The CLI is given the closing date and closing day 99, so it covers every customer that
        // fill created.
        const Finished run = runCli(*t, {QStringLiteral("invoice-run"), QStringLiteral("--closing"),
                                         kClosing.toString(QStringLiteral("yyyy/MM/dd")),
                                         QStringLiteral("--day"), QStringLiteral("99")});
        // Opening the file creates it. The temporary QFile is closed at the end of the statement,
        // and the driver is then waited for.
        QFile(stop).open(QIODevice::WriteOnly);
        const Finished edits = finish(editor);
        said += edits.out;
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(edits.exitCode, 0);

        // The driver's output is read line by line. Any "error " line fails the test, "saved"
        // lines count edits that went through, and "refused " lines are only reported.
        const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
        const QStringList errors = lines.filter(QRegularExpression(QStringLiteral("^error ")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const qsizetype saved = lines.filter(QRegularExpression(QStringLiteral("^saved$"))).size();
        const qsizetype refused = lines.filter(QRegularExpression(QStringLiteral("^refused "))).size();
        // At least one save must have happened, or the run was never raced.
        QVERIFY(saved > 0);
        const QStringList wrong = billingFaults();
        // Only the first 20 faults are printed, so the failure message stays readable.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u'\n')));
        // The run must have produced invoices, or the consistency checks above would pass
        // trivially.
        QVERIFY(t->scalar(QStringLiteral("select count(*) from Seikyu")).toInt() > 0);
        qInfo("%lld notes saved during the run, %lld refused as billed meanwhile", qlonglong(saved),
              qlonglong(refused));
    }
};

QTEST_GUILESS_MAIN(TestRacingEditor)
#include "tst_racingeditor.moc"
