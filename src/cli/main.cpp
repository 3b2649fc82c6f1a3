// kadomel-cli: the printed documents, the postal-code load, the invoice run, the list of
// receivables and sending documents by mail without a window. Failures print a message on stderr
// and end with a non-zero status; nothing is written then.
#include "app/CsvExport.h"
#include "archive/ArchiveExport.h"
#include "archive/ArchiveVerify.h"
#include "archive/DocumentArchive.h"
#include "billing/InvoiceBatch.h"
#include "billing/ReceivablesReport.h"
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliSend.h"
#include "common/AppInfo.h"
#include "data/AppContext.h"
#include "data/Backup.h"
#include "data/Engine.h"
#include "data/ListCsv.h"
#include "masters/CsvImport.h"
#include "report/engine/ReportFonts.h"
#include "report/engine/TLightRep.h"
#include "report/layouts/DocumentOutput.h"

#include <cstdio>
#include <iostream>
#include <QGuiApplication>
#include <string>
#include <unistd.h>

namespace {

void print(FILE *stream, const QString &text)
{
    // Encoded in the local 8-bit encoding, so the Japanese texts match the terminal's code page.
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Flushed at once, so prompts and progress on stderr show before stdin is read and stay in
    // order with stdout.
    std::fflush(stream);
}

// A bar on a terminal; nothing when stderr goes to a file or a pipe.
void showProgress(const QString &what, int percent)
{
    // Kept across calls, so a callback that repeats the same percent draws nothing new.
    static int shown = -1;
    if (!isatty(fileno(stderr)) || percent == shown)
        return;
    shown = percent;
    // The bar is 30 marks wide: at 50 percent, filled is 15, giving 15 '#' and 15 '.'. The leading
    // \r redraws the line in place.
    const int filled = percent * 30 / 100;
    // arg(percent, 3) right-aligns the number in three columns, so the line keeps its width from 0
    // to 100.
    print(stderr, QStringLiteral("\r%1 [%2%3] %4%")
                      .arg(what, QString(filled, QLatin1Char('#')), QString(30 - filled, QLatin1Char('.')))
                      .arg(percent, 3));
    // The newline comes only after 100, leaving the finished bar on its own line for whatever is
    // printed next.
    if (percent == 100)
        print(stderr, QStringLiteral("\n"));
}

// Restoring replaces everything stored: the user sees what the backup holds and says yes, unless
// --yes already said it.
int restore(const AppContext &context, const CliOptions &options)
{
    // Refused before the question when it cannot be done.
    const Backup::Summary summary = Backup::checkRestorable(context.db(), options.file);
    // The question goes to stderr, so stdout carries only the result a script may read.
    print(stderr, Backup::restoreQuestion(summary) + QStringLiteral(" [y/N] "));
    if (!options.yes) {
        std::string answer;
        std::getline(std::cin, answer);
        // Any other answer, including an empty line or the end of input, cancels with status 1
        // before anything is restored.
        if (answer != "y" && answer != "Y" && answer != "yes") {
            print(stderr, QStringLiteral("復元を取りやめました\n"));
            return 1;
        }
    } else {
        // Echoes the implied answer, so a log shows what was agreed.
        print(stderr, QStringLiteral("y\n"));
    }
    // An empty returned text means nothing was kept aside; otherwise the message names where the
    // former data was left.
    const QString kept = Backup::restore(
        context.data(), options.file, [](int percent) { showProgress(QStringLiteral("復元中"), percent); });
    print(stdout, kept.isEmpty()
                      ? QStringLiteral("復元しました\n")
                      : QStringLiteral("復元しました（それまでのデータは %1 に残しました）\n").arg(kept));
    return 0;
}

// Asks on the terminal unless --yes has answered already; true for yes.
bool answeredYes(const QString &question, bool yes)
{
    print(stderr, question + QStringLiteral(" [y/N] "));
    if (yes) {
        print(stderr, QStringLiteral("y\n"));
        return true;
    }
    std::string answer;
    std::getline(std::cin, answer);
    // As in restore, an empty line or the end of input counts as no.
    return answer == "y" || answer == "Y" || answer == "yes";
}

// Each problem of the file is said once. Nothing is written while a row is refused (unless
// --good-rows-only), and stored records are changed only after the changes were shown and confirmed.
int importCsv(const AppContext &context, const CliOptions &options)
{
    const CsvImport::Kind kind = *CsvImport::kindFromName(options.table);
    // With --skip-existing, rows whose codes are already stored are left alone. Otherwise they
    // become updates, which need a yes below.
    const CsvImport::Existing existing =
        options.skipExisting ? CsvImport::Existing::Skip : CsvImport::Existing::Update;
    // The whole file is read and judged before anything is written, so every refusal below leaves
    // the database untouched.
    const CsvImport::Preview preview = CsvImport::previewFile(context.db(), kind, options.file);
    for (const QString &problem : preview.problemTexts())
        print(stderr, problem + QStringLiteral("\n"));
    if (!preview.usable()) {
        print(stderr, QStringLiteral("読み込めないファイルのため、何も登録していません\n"));
        return 1;
    }
    // With --good-rows-only the refused rows are passed over and the others go ahead.
    if (preview.refused() > 0 && !options.goodRowsOnly) {
        print(stderr, QStringLiteral("エラーのある行が %1 行あるため、何も登録していません"
                                     "（--good-rows-only でエラーのない行だけ登録します）\n")
                          .arg(preview.refused()));
        return 1;
    }
    for (const QString &change : preview.changeTexts(existing))
        print(stdout, change + QStringLiteral("\n"));
    const int updates = preview.updates(existing);
    // Only updates of stored records ask for confirmation; additions alone go through without a
    // question. For example, 2 updates ask about 2 records, and 0 updates ask nothing.
    if (updates > 0 &&
        !answeredYes(
            QStringLiteral("登録済みの%1 %2 件を上のとおり変更します。よろしいですか？")
                .arg(kind == CsvImport::Kind::Customers ? QStringLiteral("取引先") : QStringLiteral("商品"))
                .arg(updates),
            options.yes)) {
        print(stderr,
              QStringLiteral("取込を取りやめました。何も登録していません（--yes で確認せずに登録します）\n"));
        return 1;
    }
    const CsvImport::Outcome outcome =
        CsvImport::apply(context.db(), preview, existing, options.goodRowsOnly, context.now());
    print(stdout, QStringLiteral("追加 %1 件、更新 %2 件、変更なし %3 件、読み飛ばし %4 件\n")
                      .arg(outcome.added)
                      .arg(outcome.updated)
                      .arg(outcome.unchanged)
                      .arg(outcome.skipped));
    return 0;
}

// The balances of the as-of day (today without --as-of) as CSV, one row per customer, or as the
// printed list in a PDF file.
int receivables(const AppContext &context, const CliOptions &options)
{
    // A null --as-of, meaning the option was not given, falls back to the context's today.
    const QDate asOf = options.asOf.isValid() ? options.asOf : context.today();
    // --csv comes first: when both --csv and --pdf are given, only the CSV is written.
    if (!options.csv.isEmpty()) {
        const QList<Receivables::CustomerBalance> rows = Receivables::balances(context.db(), asOf);
        ListCsv::write(options.csv, Receivables::csvRows(rows), *Csv::encodingFromName(options.encoding));
        print(stdout, QStringLiteral("%1 件の取引先を書き出しました\n").arg(rows.size()));
        return 0;
    }
    TLightRep root;
    ReceivablesLayout layout(root);
    layout.setSheet(ReceivablesReport::read(context.db(), asOf));
    layout.printPdf(options.pdf);
    // The page count is read after printing, from the same layout.
    print(stdout, QStringLiteral("%1 ページを出力しました\n").arg(layout.pageCount()));
    return 0;
}

// The archive of sent documents: a search (one line per document), the check of the whole chain
// (status 1 and the first bad row when it is not whole), or an export for an auditor.
int archive(const AppContext &context, const CliOptions &options)
{
    // Any action other than verify and export, including an empty one, falls through to the search
    // below.
    if (options.archiveAction == QLatin1String("verify")) {
        const ArchiveVerify::Result result = ArchiveVerify::verify(context.db());
        // A whole chain's report goes to stdout; a broken one goes to stderr and ends with status
        // 1.
        print(result.whole() ? stdout : stderr, result.text() + QStringLiteral("\n"));
        return result.whole() ? 0 : 1;
    }
    if (options.archiveAction == QLatin1String("export")) {
        const int written = ArchiveExport::exportTo(context.db(), options.from, options.to, options.file);
        print(stdout, QStringLiteral("%1 件の帳票と index.csv を %2 に書き出しました\n")
                          .arg(written)
                          .arg(options.file));
        return 0;
    }
    DocumentArchive::Criteria criteria;
    criteria.from = options.from;
    criteria.to = options.to;
    criteria.minAmount = options.minAmount;
    criteria.maxAmount = options.maxAmount;
    criteria.customer = options.customerText;
    // The kind is narrowed only when --kind was given.
    if (!options.kind.isEmpty())
        criteria.kind = ArchiveKind::fromName(options.kind);
    for (const ArchivedDocument &row : DocumentArchive::search(context.db(), criteria)) {
        const ArchiveEntry &e = row.entry;
        // One tab-separated line per document: kind, number, date, amount, customer code and name,
        // and the time it was archived.
        print(stdout, QStringList{ArchiveKind::caption(e.kind), e.number,
                                  e.date.toString(QStringLiteral("yyyy/MM/dd")), QString::number(e.amount),
                                  QStringLiteral("%1 %2").arg(e.customerCode).arg(e.customerName),
                                  row.archivedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))}
                              .join(QLatin1Char('\t')) +
                          QStringLiteral("\n"));
    }
    return 0;
}

int run(const CliOptions &options)
{
    // Help and version are answered before any start-up, so they need neither data nor a database.
    if (options.command == CliOptions::Command::Help) {
        print(stdout, CliOptions::usage());
        return 0;
    }
    if (options.command == CliOptions::Command::Version) {
        print(stdout, AppInfo::versionLine("kadomel-cli") + QStringLiteral("\n"));
        return 0;
    }
    // --home is handed on through the environment, set before either start-up call below.
    if (!options.home.isEmpty())
        qputenv("KADOMEL_HOME", options.home.toUtf8());
    const auto notify = [](const QString &notice) { print(stderr, notice + QStringLiteral("\n")); };
    // Restore starts with StartUp::Connect::ServerOnly and returns before the
    // StartUp::Connect::Always start-up that every other command uses.
    if (options.command == CliOptions::Command::Restore)
        return restore(*CliCommands::start(StartUp::Connect::ServerOnly, notify), options);
    // One context is owned here for all the remaining commands and is released when run returns.
    const std::unique_ptr<AppContext> context = CliCommands::start(StartUp::Connect::Always, notify);
    if (options.command == CliOptions::Command::ImportPostal) {
        const qint64 rows = CliCommands::importPostal(*context, options.postalFile, [](int percent) {
            showProgress(QStringLiteral("郵便番号データ読み込み中"), percent);
        });
        print(stdout, QStringLiteral("%1 件の郵便番号データを読み込みました\n").arg(rows));
        return 0;
    }
    if (options.command == CliOptions::Command::Backup) {
        Backup::take(context->db(), options.file,
                     [](int percent) { showProgress(QStringLiteral("バックアップ作成中"), percent); });
        print(stdout, QStringLiteral("バックアップを作成しました: %1\n").arg(options.file));
        return 0;
    }
    if (options.command == CliOptions::Command::Export) {
        const QList<QStringList> rows =
            CsvExport::rows(context->db(), *CsvExport::kindFromName(options.table), options.from, options.to);
        ListCsv::write(options.file, rows, *Csv::encodingFromName(options.encoding));
        // The count leaves out the first row of the list, so 11 rows report 10.
        print(stdout, QStringLiteral("%1 行を書き出しました\n").arg(rows.size() - 1));
        return 0;
    }
    if (options.command == CliOptions::Command::Import)
        return importCsv(*context, options);
    if (options.command == CliOptions::Command::Receivables)
        return receivables(*context, options);
    if (options.command == CliOptions::Command::Archive)
        return archive(*context, options);
    if (options.command == CliOptions::Command::Send)
        return CliSend::run(context->db(), options,
                            [](const QString &line) { print(stdout, line + QStringLiteral("\n")); });
    if (options.command == CliOptions::Command::InvoiceRun) {
        const CliCommands::InvoiceRunOutcome outcome = CliCommands::runInvoices(
            *context, options.closing, options.day, options.customer,
            [](int percent) { showProgress(QStringLiteral("請求書データ作成中"), percent); });
        print(stdout, QStringLiteral("%1 件の請求書を作成しました\n").arg(outcome.made));
        if (outcome.refusals.isEmpty())
            return 0;
        // The other customers are billed; the status tells a script that some were not.
        print(stderr, outcome.refusals + QStringLiteral("\n"));
        return 3;
    }
    // Render is the only command left by now, so the kind name is read as a document kind.
    const DocumentOutput::Kind kind = *DocumentOutput::kindFromName(options.kind);
    // With --closing, the job's master query selects the invoices of that closing date, leaving
    // out those settled to 0 unless --with-settled is given. Otherwise the --key list drives the
    // job.
    const std::unique_ptr<DocumentOutput::Job> job =
        options.closing.isValid()
            ? std::make_unique<DocumentOutput::Job>(kind, context->db(),
                                                    [&](TEngineQuery &master) {
                                                        InvoiceBatch::select(master, options.closing,
                                                                             !options.withSettled);
                                                    })
            : std::make_unique<DocumentOutput::Job>(kind, context->db(), options.keys);
    // Notices gathered while the job was set up go to stderr before any output is made.
    for (const QString &notice : job->takeNotices())
        print(stderr, notice + QStringLiteral("\n"));
    // --pdf takes precedence over --png, and a PDF run prints no page count.
    if (!options.pdf.isEmpty()) {
        job->printPdf(options.pdf);
        return 0;
    }
    const QList<QImage> pages = job->renderPages();
    DocumentOutput::savePages(pages, options.pngFolder);
    print(stdout, QStringLiteral("%1 ページを出力しました\n").arg(pages.size()));
    return 0;
}

// Qt's own notes (a missing runtime folder and the like) would mix into what scripts read.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped; only critical and fatal ones reach stderr.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        print(stderr, message + QStringLiteral("\n"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Installed before QGuiApplication is built, so notes printed during its start-up are already
    // filtered.
    qInstallMessageHandler(quietQt);
    // Documents are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kadomel"));
    installFontSubstitutions();
    try {
        // mid(1) drops the program name, so parse sees only the arguments.
        return run(CliOptions::parse(app.arguments().mid(1)));
    } catch (const CliError &e) {
        print(stderr, e.message() + QStringLiteral("\n\n") + CliOptions::usage());
        return 2;
    } catch (const std::exception &e) {
        // The exception's what() text is read as UTF-8.
        print(stderr, QString::fromUtf8(e.what()) + QStringLiteral("\n"));
        return 1;
    }
}
