/*
 * Turns the command-line words of kadomel-cli into a CliOptions value and rejects combinations
 * that cannot run. parse walks the arguments once, filling option fields and collecting every word
 * that does not start with "--" as positional. The first positional word is the command. That
 * command's own check then validates option combinations and takes any further positional words it
 * needs. Options may appear anywhere, before or after the command. Errors are thrown as CliError
 * with a message naming the option, and any positional word left over at the end is refused.
 */
#include "cli/CliOptions.h"

#include "app/CsvExport.h"
#include "archive/ArchiveEntry.h"
#include "common/Csv.h"
#include "masters/CsvImport.h"
#include "report/layouts/DocumentOutput.h"

namespace {

// Takes the value that follows an option.
QString valueOf(const QStringList &args, qsizetype &i)
{
    // A following word that starts with "--" counts as the next option rather than a value, so
    // "--pdf --png" fails here; a single-dash word such as "-5" is taken as a value. i is advanced
    // past the value.
    if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
        throw CliError(QStringLiteral("%1 の後に値を指定してください").arg(args.at(i)));
    return args.at(++i);
}

int keyOf(const QString &text)
{
    bool ok = false;
    // Zero and negative keys are refused along with non-numbers.
    const int key = text.toInt(&ok);
    if (!ok || key <= 0)
        throw CliError(QStringLiteral("--key には正の整数を指定してください（'%1'）").arg(text));
    return key;
}

int customerOf(const QString &text)
{
    bool ok = false;
    const int key = text.toInt(&ok);
    if (!ok || key <= 0)
        throw CliError(
            QStringLiteral("--customer には取引先の key（正の整数）を指定してください（'%1'）").arg(text));
    return key;
}

int dayOf(const QString &text)
{
    bool ok = false;
    // Accepts 1 to 31 and 99, which the usage text gives as month end; 0 and 32 to 98 are refused.
    const int day = text.toInt(&ok);
    if (!ok || !((day >= 1 && day <= 31) || day == 99))
        throw CliError(
            QStringLiteral("--day には締日 1～31 か 99（月末）を指定してください（'%1'）").arg(text));
    return day;
}

int amountOf(const QString &option, const QString &text)
{
    bool ok = false;
    // Any integer is accepted, including zero and negatives; whether --min is above --max is
    // checked in takeArchiveAction.
    const int amount = text.toInt(&ok);
    if (!ok)
        throw CliError(QStringLiteral("%1 には金額を整数で指定してください（'%2'）").arg(option, text));
    return amount;
}

QDate dateOf(const QString &option, const QString &text)
{
    // Text that does not match the slash-separated format, such as a hyphen-separated date, gives
    // an invalid date and is refused.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        throw CliError(
            QStringLiteral("%1 には日付を yyyy/mm/dd で指定してください（'%2'）").arg(option, text));
    return date;
}

// The table of export or import and the file, from the words after the command.
void takeTableAndFile(CliOptions &o, QStringList &positional, const QStringList &tables)
{
    // The table must be the first word after the command and must be one of tables; the file is
    // the next word, and a third word is refused later by parse's leftover check.
    if (positional.isEmpty() || !tables.contains(positional.first()))
        throw CliError(
            QStringLiteral("%1 のいずれかを指定してください").arg(tables.join(QStringLiteral("|"))));
    o.table = positional.takeFirst();
    if (positional.isEmpty())
        throw CliError(QStringLiteral("CSV ファイルを指定してください"));
    o.file = positional.takeFirst();
}

QDate closingOf(const QString &text)
{
    // Same format as dateOf, with a message aimed at --closing.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        throw CliError(
            QStringLiteral("--closing には請求締日を yyyy/mm/dd で指定してください（'%1'）").arg(text));
    return date;
}

void checkInvoiceRun(const CliOptions &o)
{
    if (!o.closing.isValid())
        throw CliError(QStringLiteral("請求締日を --closing yyyy/mm/dd で指定してください"));
    // Comparing the two has_value results catches both given and neither given.
    if (o.day.has_value() == o.customer.has_value())
        throw CliError(QStringLiteral("--day D か --customer K のどちらか一つを指定してください"));
}

// archive search|verify|export and, for export, the folder.
void takeArchiveAction(CliOptions &o, QStringList &positional)
{
    const QStringList actions{QStringLiteral("search"), QStringLiteral("verify"), QStringLiteral("export")};
    // The action must be the word directly after archive.
    if (positional.isEmpty() || !actions.contains(positional.first()))
        throw CliError(QStringLiteral("archive の後に search、verify または export を指定してください"));
    o.archiveAction = positional.takeFirst();
    // An empty --kind means no kind filter; a given one must be a known ArchiveKind name.
    if (!o.kind.isEmpty() && !ArchiveKind::fromName(o.kind))
        throw CliError(QStringLiteral("--kind には %1 のいずれかを指定してください（'%2'）")
                           .arg(ArchiveKind::names().join(QStringLiteral(", ")), o.kind));
    // Each bound is optional, and the order is checked only when both are given; the same holds
    // for --min and --max.
    if (o.from.isValid() && o.to.isValid() && o.from > o.to)
        throw CliError(QStringLiteral("--from の日付が --to の日付より後です"));
    if (o.minAmount && o.maxAmount && *o.minAmount > *o.maxAmount)
        throw CliError(QStringLiteral("--min の金額が --max の金額より大きいです"));
    if (o.archiveAction == QLatin1String("export")) {
        // export needs both dates, although search accepts either one alone, and takes the folder
        // as the next positional word.
        if (!o.from.isValid() || !o.to.isValid())
            throw CliError(
                QStringLiteral("書き出す期間を --from yyyy/mm/dd --to yyyy/mm/dd で指定してください"));
        if (positional.isEmpty())
            throw CliError(QStringLiteral("書き出すフォルダを指定してください"));
        o.file = positional.takeFirst();
    }
}

// send: the documents by kind and keys, or the invoices of a closing date.
void checkSend(const CliOptions &o)
{
    const bool byClosing = o.closing.isValid();
    // Closing mode accepts an empty --kind as well as seikyu.
    if (byClosing && !o.kind.isEmpty() && o.kind != QLatin1String("seikyu"))
        throw CliError(QStringLiteral("--closing は --kind seikyu にだけ指定できます"));
    if (byClosing && !o.keys.isEmpty())
        throw CliError(QStringLiteral("--closing と --key は同時に指定できません"));
    // Closing mode needs nothing more; otherwise --kind must name an archive kind and at least one
    // --key must be given.
    if (byClosing)
        return;
    if (!ArchiveKind::fromName(o.kind))
        throw CliError(QStringLiteral("--kind には %1 のいずれかを指定してください（'%2'）")
                           .arg(ArchiveKind::names().join(QStringLiteral(", ")), o.kind));
    if (o.keys.isEmpty())
        throw CliError(
            QStringLiteral("送信する帳票を --key で、または請求書を --closing で指定してください"));
}

void checkEncoding(const CliOptions &o)
{
    // Called for every receivables run, including one with --pdf, so a bad --encoding fails there
    // too.
    if (!Csv::encodingFromName(o.encoding))
        throw CliError(
            QStringLiteral("--encoding には utf-8 か cp932 を指定してください（'%1'）").arg(o.encoding));
}

void checkReceivables(const CliOptions &o)
{
    // Exactly one of --csv and --pdf is allowed; comparing the two isEmpty results catches both
    // given and neither given.
    if (o.csv.isEmpty() == o.pdf.isEmpty())
        throw CliError(QStringLiteral("--csv FILE か --pdf FILE のどちらか一つを指定してください"));
    checkEncoding(o);
}

void checkRender(const CliOptions &o)
{
    // render checks against the DocumentOutput kinds, while send and archive check against the
    // ArchiveKind names; the two lists are kept separately.
    const std::optional<DocumentOutput::Kind> kind = DocumentOutput::kindFromName(o.kind);
    if (!kind)
        throw CliError(QStringLiteral("--kind には %1 のいずれかを指定してください（'%2'）")
                           .arg(DocumentOutput::kindNames().join(QStringLiteral(", ")), o.kind));
    const bool byClosing = o.closing.isValid();
    if (byClosing && *kind != DocumentOutput::Kind::Seikyu)
        throw CliError(QStringLiteral("--closing は --kind seikyu にだけ指定できます"));
    if (byClosing && !o.keys.isEmpty())
        throw CliError(QStringLiteral("--closing と --key は同時に指定できません"));
    if (o.withSettled && !byClosing)
        throw CliError(QStringLiteral("--with-settled は --closing と一緒に指定してください"));
    // Outside closing mode the keys must match the kind: a kind that takes keys needs at least one
    // --key, and a kind that takes none refuses any.
    if (!byClosing && DocumentOutput::takesKeys(*kind) == o.keys.isEmpty())
        throw CliError(DocumentOutput::takesKeys(*kind)
                           ? QStringLiteral("印刷する帳票を --key で指定してください")
                           : QStringLiteral("%1 には --key を指定できません").arg(o.kind));
    // Exactly one output is allowed: a PDF file or a PNG folder.
    if (o.pdf.isEmpty() == o.pngFolder.isEmpty())
        throw CliError(QStringLiteral("--pdf FILE か --png DIR のどちらか一つを指定してください"));
}

} // namespace

QString CliOptions::usage()
{
    // Help text only; parse does not read it, so any option or command added to parse needs a
    // matching entry here.
    return QStringLiteral(
        "使い方: kadomel-cli [--home DIR] COMMAND ...\n"
        "\n"
        "  render --kind KIND [--key N]... (--pdf FILE | --png DIR)\n"
        "      帳票を PDF（プリンタの解像度、フォント埋め込み）または PNG（プレビューと同じ 1 ページ 794 × "
        "1123）に\n"
        "      出力します。KIND は mitumori, nohin, seikyu, ryosyusyou, ineitest, ineidata。\n"
        "      --key を複数指定すると、指定した順に一つの出力にまとめます。\n"
        "  render --kind seikyu --closing yyyy/mm/dd [--with-settled] (--pdf FILE | --png DIR)\n"
        "      その請求締日の請求書を Seq 順に一括で出力します（請求書一括印刷と同じ選び方）。\n"
        "      入金があって残高０になった請求は、--with-settled を付けたときだけ出力します。\n"
        "  invoice-run --closing yyyy/mm/dd (--day D | --customer K)\n"
        "      請求書データを作成します。D は締日 1～31 または 99（月末）で、会社の締日のときは締日 0 の\n"
        "      取引先も対象です。K は取引先の key。作成した請求書の件数を表示します。\n"
        "      最新の請求書の締日がこれより後の取引先は作成せずに表示し、終了コード 3 で終わります。\n"
        "  import-postal FILE\n"
        "      日本郵便の郵便番号データ（KEN_ALL.CSV）を読み込みます。\n"
        "  backup FILE\n"
        "      データベースのバックアップを作成します（ローカルは検査済みの SQLite ファイル、サーバーは\n"
        "      pg_dump のカスタム形式）。\n"
        "  restore [--yes] FILE\n"
        "      バックアップの日付と件数を表示し、確認してから復元します（--yes で確認しません）。\n"
        "      ほかのプログラムが接続している間は復元しません。現在のデータはバックアップとして残します。\n"
        "  export customers|products|estimates|deliveries|invoices|payments\n"
        "         [--from yyyy/mm/dd] [--to yyyy/mm/dd] [--encoding utf-8|cp932] FILE\n"
        "      CSV に書き出します（既定は BOM 付き UTF-8、改行 CR LF）。見積・納品は明細 1 行ごとに 1 "
        "行です。\n"
        "  import customers|products [--skip-existing] [--good-rows-only] [--yes] FILE\n"
        "      CSV（UTF-8 または "
        "CP932）から取引先・商品を登録します。登録済みの取引先・商品は、変わる項目を\n"
        "      「旧 → 新」で表示し、確認してから更新します（--yes で確認しません。--skip-existing で\n"
        "      読み飛ばします）。ファイルにない列・空欄の数値は登録済みの値のままです。請求書のある取引先の\n"
        "      期首売掛残・前回請求額は変更しません。エラーのある行があれば何も登録しません\n"
        "      （--good-rows-only でエラーのない行だけ登録します）。\n"
        "  receivables [--as-of yyyy/mm/dd] (--csv FILE [--encoding utf-8|cp932] | --pdf FILE)\n"
        "      売掛金残高一覧を CSV（取引先ごとに 1 行）または A4 の PDF（合計行とページ番号付き）に\n"
        "      出力します。--as-of を省略すると今日の残高です。\n"
        "  archive search [--from yyyy/mm/dd] [--to yyyy/mm/dd] [--min N] [--max N] [--customer TEXT]\n"
        "                 [--kind mitumori|nohin|seikyu|ryosyusyou]\n"
        "      電子保存した帳票を取引年月日・取引金額・取引先（コードか名前の一部）・種類で検索し、\n"
        "      1 件 1 行（種類、番号、取引年月日、取引金額、取引先、保存日時）で表示します。\n"
        "  archive verify\n"
        "      電子保存の全件を検証します。異常があれば最初の行を表示し、終了コード 1 で終わります。\n"
        "  archive export --from yyyy/mm/dd --to yyyy/mm/dd DIR\n"
        "      期間の PDF（yyyymmdd_取引先_金額_種類_番号.pdf）と索引 index.csv をフォルダに書き出します。\n"
        "  send (--kind mitumori|nohin|seikyu|ryosyusyou --key N... | --closing yyyy/mm/dd)\n"
        "       [--to ADDRESS] [--smtp URL] [--dry-run]\n"
        "      帳票を PDF にしてメールで取引先に送信し、電子保存と送信履歴に記録します。--closing はその\n"
        "      請求締日の請求書を請求書一括印刷と同じ順に送信します。サーバーはメール設定のもの、または\n"
        "      --smtp smtp://host:port（STARTTLS）/ smtps://host:port。パスワードは環境変数\n"
        "      KADOMEL_SMTP_PASSWORD で渡します。--to は取引先のアドレスの代わりに送る宛先です。\n"
        "      --dry-run は宛先・件名・添付ファイル名と大きさを表示するだけで送信しません。\n"
        "      1 件 1 行で結果を表示し、送信できなかったものがあれば終了コード 1 で終わります。\n"
        "  --help\n"
        "      この説明を表示します。\n"
        "  --version\n"
        "      バージョンを表示します。\n"
        "\n"
        "  --home DIR  設定ファイル kadomel.ini とデータフォルダ DB のあるフォルダ（KADOMEL_HOME と同じ）。\n"
        "              省略時はプログラムと同じ設定を使います。空のフォルダではテーブルを作成します。\n");
}

CliOptions CliOptions::parse(const QStringList &args)
{
    CliOptions o;
    QStringList positional;
    QString toText; // a date, or for send an address
    // One pass over all words, handling options in the order given. A later repeat of a
    // single-valued option replaces the earlier one, while each --key is appended in order.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Help and version return at once and discard everything parsed so far, but an error in an
        // earlier word is thrown first: "--foo --help" fails, while "--help --foo" returns a
        // default CliOptions.
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return CliOptions{};
        if (a == QLatin1String("--version")) {
            CliOptions version;
            version.command = Command::Version;
            return version;
        }
        // Each value option takes the next word through valueOf. --to is kept as text because its
        // meaning depends on the command, which is not known until every word is read; --customer
        // is also kept as text for the same reason.
        if (a == QLatin1String("--home"))
            o.home = valueOf(args, i);
        else if (a == QLatin1String("--kind"))
            o.kind = valueOf(args, i);
        else if (a == QLatin1String("--key"))
            o.keys.append(keyOf(valueOf(args, i)));
        else if (a == QLatin1String("--pdf"))
            o.pdf = valueOf(args, i);
        else if (a == QLatin1String("--png"))
            o.pngFolder = valueOf(args, i);
        else if (a == QLatin1String("--closing"))
            o.closing = closingOf(valueOf(args, i));
        else if (a == QLatin1String("--day"))
            o.day = dayOf(valueOf(args, i));
        else if (a == QLatin1String("--customer"))
            o.customerText = valueOf(args, i);
        else if (a == QLatin1String("--min"))
            o.minAmount = amountOf(a, valueOf(args, i));
        else if (a == QLatin1String("--max"))
            o.maxAmount = amountOf(a, valueOf(args, i));
        else if (a == QLatin1String("--with-settled"))
            o.withSettled = true;
        else if (a == QLatin1String("--from"))
            o.from = dateOf(a, valueOf(args, i));
        else if (a == QLatin1String("--to"))
            toText = valueOf(args, i);
        else if (a == QLatin1String("--smtp"))
            o.smtp = valueOf(args, i);
        else if (a == QLatin1String("--dry-run"))
            o.dryRun = true;
        else if (a == QLatin1String("--encoding"))
            o.encoding = valueOf(args, i);
        else if (a == QLatin1String("--as-of"))
            o.asOf = dateOf(a, valueOf(args, i));
        else if (a == QLatin1String("--csv"))
            o.csv = valueOf(args, i);
        else if (a == QLatin1String("--yes"))
            o.yes = true;
        else if (a == QLatin1String("--skip-existing"))
            o.skipExisting = true;
        else if (a == QLatin1String("--good-rows-only"))
            o.goodRowsOnly = true;
        else if (a.startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("不明なオプションです: %1").arg(a));
        else
            positional.append(a);
    }
    // A run with only options and no command word is refused.
    if (positional.isEmpty())
        throw CliError(QStringLiteral(
            "コマンドを指定してください（render、import-postal、invoice-run、backup、restore、export、"
            "import、receivables、archive または send）"));
    // The command is the first positional word wherever it stands; for example, "--home D export
    // customers out.csv" gives export and leaves customers and out.csv for takeTableAndFile.
    const QString command = positional.takeFirst();
    // For send, --to is a recipient address; for any other command it must be a date.
    if (command == QLatin1String("send"))
        o.toAddress = toText;
    else if (!toText.isEmpty())
        o.to = dateOf(QStringLiteral("--to"), toText);
    // archive keeps --customer as search text (a code or part of a name), while every other
    // command needs a positive key.
    if (!o.customerText.isEmpty() && command != QLatin1String("archive"))
        o.customer = customerOf(o.customerText);
    if (command == QLatin1String("render")) {
        o.command = Command::Render;
        checkRender(o);
    } else if (command == QLatin1String("import-postal")) {
        o.command = Command::ImportPostal;
        // import-postal, backup and restore each take exactly one file word; a second one is
        // caught by the leftover check.
        if (positional.isEmpty())
            throw CliError(QStringLiteral("読み込む郵便番号データのファイルを指定してください"));
        o.postalFile = positional.takeFirst();
    } else if (command == QLatin1String("invoice-run")) {
        o.command = Command::InvoiceRun;
        checkInvoiceRun(o);
    } else if (command == QLatin1String("backup") || command == QLatin1String("restore")) {
        o.command = command == QLatin1String("backup") ? Command::Backup : Command::Restore;
        if (positional.isEmpty())
            throw CliError(QStringLiteral("バックアップのファイルを指定してください"));
        o.file = positional.takeFirst();
    } else if (command == QLatin1String("export")) {
        o.command = Command::Export;
        takeTableAndFile(o, positional, CsvExport::kindNames());
        checkEncoding(o);
        // export checks the date order itself, as takeArchiveAction does for archive.
        if (o.from.isValid() && o.to.isValid() && o.from > o.to)
            throw CliError(QStringLiteral("--from の日付が --to の日付より後です"));
    } else if (command == QLatin1String("import")) {
        o.command = Command::Import;
        // import does not call checkEncoding, so --encoding is not validated for it.
        takeTableAndFile(o, positional, {QStringLiteral("customers"), QStringLiteral("products")});
    } else if (command == QLatin1String("receivables")) {
        o.command = Command::Receivables;
        checkReceivables(o);
    } else if (command == QLatin1String("archive")) {
        o.command = Command::Archive;
        takeArchiveAction(o, positional);
    } else if (command == QLatin1String("send")) {
        o.command = Command::Send;
        checkSend(o);
    } else {
        throw CliError(QStringLiteral("不明なコマンドです: %1").arg(command));
    }
    // Words beyond those the command took are refused; for example, "backup a.db b.db" reports
    // b.db.
    if (!positional.isEmpty())
        throw CliError(QStringLiteral("余分な引数があります: %1").arg(positional.join(QLatin1Char(' '))));
    return o;
}
