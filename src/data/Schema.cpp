/*
 * Declares every table the program keeps: columns with type, length, NOT NULL, caption and keeper,
 * plus the primary key and two index lists. It also turns these declarations into SQL for SQLite
 * or PostgreSQL. buildTables lists the main tables, and addTaxColumns then attaches tax columns by
 * table name. The archive and mail tables are separate lists, which keptByRestore joins. Each list
 * is built once, on first use, and returned by reference. The generated DDL uses IF NOT EXISTS
 * where the dialect allows it, so running a script again is harmless.
 */
#include "data/Schema.h"

namespace Schema {
namespace {

using T = ColumnType;

Column I(const char *n, bool notNull = false)
{
    return {n, T::Integer, 0, notNull};
}
Column C(const char *n, int len)
{
    return {n, T::Character, len, false};
}
Column F(const char *n)
{
    return {n, T::Float};
}
Column D(const char *n)
{
    return {n, T::Date};
}
Column S(const char *n)
{
    return {n, T::Timestamp};
}
// A column of the program's own bookkeeping.
Column own(Column c)
{
    // Marks the column as kept by Keeper::Program. Records::keptBy lists columns by this mark.
    return c.keptBy(Keeper::Program);
}

QList<Column> settingsColumns(bool withRemarks)
{
    // Every settings table has these columns. The column "left" among them is why columnSql quotes
    // that name.
    QList<Column> c{I("key", true), C("SaibanHouhou", 20), C("Fuka1", 20), C("Fuka2", 20),
                    C("Fuka3", 20), I("Height"),           I("width"),     I("top"),
                    I("left"),      C("Syurui", 40)};
    // Only RyosyusyouSettei passes false, so it alone has no Bikou.
    if (withRemarks)
        c.append({"Bikou", T::Memo});
    return c;
}

// The lines of estimates and delivery notes, captioned as the save's messages name them; an
// invoice's lines have the delivery note's date and number (`fromNote`) after the line number.
QList<Column> lineColumns(const QList<Column> &fromNote = {})
{
    // Key and Gyo always come first, and fromNote is inserted between Gyo and SyohinNM. An invoice
    // line therefore reads Key, Gyo, NohinYMD, NohinNo, SyohinNM and so on.
    return QList<Column>{own(I("Key", true)), I("Gyo", true)} + fromNote +
           QList<Column>{C("SyohinNM", 40).titled("品名"), C("Kikaku", 40).titled("規格"),
                         F("Suryo").titled("数量"),        C("Tani", 10).titled("単位"),
                         F("Tanka").titled("単価"),        I("Kingaku").titled("金額")};
}

// What the invoice run writes from the sums it takes, and an invoice's lines as it copies them from
// the delivery notes.
Column run(Column c)
{
    return c.keptBy(Keeper::InvoiceRun);
}

QList<Column> invoiceLineColumns()
{
    QList<Column> columns = lineColumns({D("NohinYMD").titled("納品日"), C("NohinNo", 20).titled("納品№")});
    for (Column &c : columns)
        c = c.keeper == Keeper::User ? run(c) : c;
    return columns;
}

// The tax rate of a product or line: 10, 8, or 0 for goods without tax; NULL reads as 10.
QList<Column> rateColumn()
{
    // A nullable integer, so a product or line saved without a rate stores NULL.
    return {I("ZeiRitu")};
}

// A document's sums per rate: the amounts at 10% and 8% with their tax, and the untaxed amount.
QList<Column> rateSumColumns()
{
    return {I("Taisyo10"), I("Zei10"), I("Taisyo8"), I("Zei8"), I("Hikazei")};
}

void addTaxColumns(QList<Table> &tables)
{
    // The match is by name, after all tables exist. Address and the settings tables match none of
    // the branches and get no tax columns. The suffix "Mesai" covers all three line tables.
    for (Table &t : tables) {
        const QString name = QLatin1String(t.name);
        if (name == QLatin1String("JisyaJyoho"))
            t.taxColumns = {I("TekikakuKBN"), C("TourokuNo", 14), I("ZeiKomiKBN"), I("ZeiHasuuKBN")};
        else if (name == QLatin1String("Syohin") || name.endsWith(QLatin1String("Mesai")))
            t.taxColumns = rateColumn();
        else if (name == QLatin1String("Mitumori") || name == QLatin1String("Nohin") ||
                 name == QLatin1String("Seikyu"))
            t.taxColumns = rateSumColumns();
    }
}

QList<Table> buildTables()
{
    QList<Table> t;
    // One row keyed by the program's own key, with no indexes. "inei" is the only blob here.
    t.append({"JisyaJyoho",
              "自社情報テーブルのチェック",
              {own(I("key", true)),
               C("JisyaNM", 60).titled("会社名"),
               C("Yubin", 8).titled("〒"),
               C("Jyusyo1", 60).titled("住所１"),
               C("Jyusyo2", 60).titled("住所２"),
               C("Tel", 12),
               C("Fax", 12),
               C("Busyo", 100).titled("部　署"),
               C("Daihyosya", 40).titled("代表者"),
               I("SeikyuSimebi").titled("請求締日"),
               I("NendoKaisiMM").titled("年度開始月"),
               {"inei", T::Blob},
               C("KinyuKikan1", 20),
               C("Tenpo1", 20),
               C("Syumoku1", 4),
               C("Kouza1", 7),
               C("KinyuKikan2", 20),
               C("Tenpo2", 20),
               C("Syumoku2", 4),
               C("Kouza2", 7),
               C("Kinyukikan3", 20),
               C("tenpo3", 20),
               C("Syumoku3", 4),
               C("Kouza3", 7),
               I("Height").titled("高さ"),
               I("Width").titled("幅")},
              {"key"},
              {}});
    // Kisyuzan and ZenkaiSeikyuGaku are kept by the invoice run, not the user, even though they
    // are customer columns.
    t.append(
        {"Torihikisaki",
         "取引先テーブルのチェック",
         {own(I("key", true)), I("TorihikisakiCD").titled("取引先CD"),
          C("TorihikisakiNM", 60).titled("取引先名"), C("Keisyo", 4).titled("敬称"),
          C("Yubin", 8).titled("〒"), C("Jyusyo1", 60).titled("住所１"), C("Jyusyo2", 60).titled("住所２"),
          C("Tel", 12), C("Fax", 12), C("Busyo", 100).titled("部署"), C("Tantosya", 20).titled("担当者"),
          C("Mail", 50), I("Kisyuzan").titled("期首売掛残").keptBy(Keeper::InvoiceRun),
          I("ZenkaiSeikyuGaku").titled("前回請求額").keptBy(Keeper::InvoiceRun),
          I("SeikyuSimebi").titled("締日"), own(S("TorokuYMD")).titled("登録日")},
         {"key"},
         {{"nmIDX", {"TorihikisakiNM"}}, {"cdIDX", {"TorihikisakiCD"}}}});
    // The primary key is the user-entered SyohinCD, which is NOT NULL, rather than a program key.
    t.append({"Syohin",
              "商品テーブルのチェック",
              {I("SyohinCD", true).titled("商品CD"), C("SyohinNM", 40).titled("商品名"),
               C("Kikaku", 40).titled("規格"), C("Tani", 10).titled("単位"), F("Tanka").titled("単価")},
              {"SyohinCD"},
              {{"NMIDX", {"SyohinNM"}}}});
    // The primary key list is empty, so creationScript writes no PRIMARY KEY clause. IxYubin is a
    // plain index, so one postal code may have several rows.
    t.append({"Address",
              "住所テーブルのチェック",
              {I("Yubin", true), {"Jyusyo", T::Character, 60, true}},
              {},
              {{"IxYubin", {"Yubin"}}}});
    // The fourth list becomes the table's indexes and the fifth its ownIndexes. creationScript
    // writes both, and ownIndexScript can write the fifth alone. The index name MitumoriNoIDX
    // recurs in Nohin and Seikyu, but indexName prefixes the table, so they become
    // Nohin_MitumoriNoIDX and Seikyu_MitumoriNoIDX.
    t.append({"Mitumori",
              "見積テーブルのチェック",
              {own(I("key", true)), own(C("MitumoriNo", 20)).titled("見積№"), D("Hiduke").titled("日付"),
               own(I("HidukeY")), own(I("HidukeM")), own(I("Seq")), I("TorihikisakiKey"),
               C("Title", 60).titled("件　名"), C("YukoKigen", 20), C("Nouki", 20), C("UkewatasiBasyo", 20),
               C("SiharaiJyoken", 20), I("Kingaku").titled("金額"), C("JisyaTanto", 20).titled("自社担当"),
               own(S("KosinYMD")).titled("更新日")},
              {"key"},
              {{"MitumoriNoIDX", {"MitumoriNo"}},
               {"HizukeYIDX", {"HidukeY"}},
               {"HizukeYMIDX", {"HidukeY", "HidukeM"}}},
              {{"ListIDX", {"Hiduke", "key"}}, {"TorihikisakiIDX", {"TorihikisakiKey"}}}});
    t.append({"MitumoriMesai",
              "見積明細テーブルのチェック",
              lineColumns(),
              {"Key", "Gyo"},
              {{"NMIDX", {"SyohinNM"}}}});
    t.append({"MitumoriSettei", "見積設定テーブルのチェック", settingsColumns(true), {"key"}, {}});
    // UriageIDX names Zei10 and Zei8, which exist only after addTaxColumns. creationScript writes
    // tax columns before any index, so the index finds them.
    t.append({"Nohin",
              "納品テーブルのチェック",
              {own(I("key", true)), own(C("NohinNo", 20)).titled("納品№"), D("Hiduke").titled("日付"),
               own(I("HidukeY")), own(I("HidukeM")), own(I("Seq")), I("TorihikisakiKey"),
               C("UkewatasiBasyo", 20), I("Kingaku").titled("金額"), C("JisyaTanto", 20).titled("自社担当"),
               own(I("SeikyuKey")), own(S("KosinYMD")).titled("更新日")},
              {"key"},
              {{"MitumoriNoIDX", {"NohinNo"}},
               {"HizukeYIDX", {"HidukeY"}},
               {"HizukeYMIDX", {"HidukeY", "HidukeM"}}},
              {{"ListIDX", {"Hiduke", "key"}},
               {"TorihikisakiIDX", {"TorihikisakiKey"}},
               {"SeikyuIDX", {"SeikyuKey"}},
               {"MiseikyuIDX", {"TorihikisakiKey", "SeikyuKey", "Hiduke"}},
               {"UriageIDX", {"Hiduke", "Kingaku", "Zei10", "Zei8"}}}});
    t.append({"NohinMesai",
              "納品明細テーブルのチェック",
              lineColumns(),
              {"Key", "Gyo"},
              {{"NMIDX", {"SyohinNM"}}}});
    t.append({"NohinSettei", "納品設定テーブルのチェック", settingsColumns(true), {"key"}, {}});
    // Payments get no tax columns from addTaxColumns, and their number is RyosyuNo, kept by the
    // program.
    t.append({"Nyukin",
              "入金テーブルのチェック",
              {own(I("key", true)), own(C("RyosyuNo", 20)).titled("領収書№"), D("NyukinYMD").titled("入金日"),
               own(I("NyukinY")), own(I("NyukinM")), own(I("Seq")), I("TorihikisakiKey"),
               I("Nyukingaku").titled("入金額"), C("NyukinHouhou", 20).titled("支払方法"),
               C("Tadasigaki", 30).titled("領収書但書"), own(I("SeikyuKey")), own(S("TorokuYMD")),
               own(S("KosinYMD"))},
              {"key"},
              {{"NyukinYMDIDX", {"NyukinYMD"}},
               {"NyukinYIDX", {"NyukinY"}},
               {"NyukinYMIDX", {"NyukinY", "NyukinM"}}},
              {{"ListIDX", {"NyukinYMD", "key"}},
               {"TorihikisakiIDX", {"TorihikisakiKey"}},
               {"SeikyuIDX", {"SeikyuKey"}},
               {"MiseikyuIDX", {"TorihikisakiKey", "SeikyuKey", "NyukinYMD"}},
               {"NyukingakuIDX", {"NyukinYMD", "Nyukingaku"}}}});
    // This table has no primary key and no Bikou, so its script has neither a PRIMARY KEY clause
    // nor a TEXT column.
    t.append({"RyosyusyouSettei", "領収証設定テーブルのチェック", settingsColumns(false), {}, {}});
    // HakkoY is a character column of length 10, while HakkoM is an integer. The sums and the
    // issue date are marked as kept by the invoice run.
    t.append(
        {"Seikyu",
         "請求テーブルのチェック",
         {own(I("key", true)), own(C("SeikyuNo", 20)).titled("請求№"), run(D("HakkoYMD")).titled("発行日"),
          own(C("HakkoY", 10)), own(I("HakkoM")), own(I("Seq")), D("Simebi").titled("請求締日"),
          I("TorihikisakiKey"), run(I("ZenkaiSeikyu")).titled("前回請求額"),
          run(I("Nyukingaku")).titled("入金額"), run(I("Tyoseigaku")).titled("調整額"),
          run(I("Hanbaigaku")).titled("売上額"), run(I("Seikyugaku")).titled("請求額"),
          run(C("JisyaTanto", 20)).titled("自社担当"), own(S("TorokuYMD")).titled("登録日"),
          own(S("KosinYMD")).titled("更新日")},
         {"key"},
         {{"MitumoriNoIDX", {"SeikyuNo"}}, {"HakkoYIDX", {"HakkoY"}}, {"HakkoYMIDX", {"HakkoY", "HakkoM"}}},
         {{"ListIDX", {"Simebi", "key"}},
          {"TorihikisakiIDX", {"TorihikisakiKey"}},
          {"SeqIDX", {"Seq"}},
          {"SimebiSeqIDX", {"Simebi", "Seq"}},
          {"ZandakaIDX", {"TorihikisakiKey", "Simebi", "key"}}}});
    // Invoice lines get no indexes, unlike the other two line tables.
    t.append({"SeikyuMesai", "請求明細テーブルのチェック", invoiceLineColumns(), {"Key", "Gyo"}, {}});
    t.append({"SeikyuSettei", "請求設定テーブルのチェック", settingsColumns(true), {"key"}, {}});
    // This must run after every append, because it looks the tables up by their names in the
    // finished list.
    addTaxColumns(t);
    return t;
}

// The archive: one row per document sent or saved, in a running, gap-free order (key) that the
// chain hash links; see archive/DocumentArchive.h.
QList<Table> buildArchiveTables()
{
    // These two tables are not in tables(), so Schema::table and the Records functions do not find
    // them.
    return {{kArchiveTable,
             "電子保存テーブルのチェック",
             {I("key", true),
              C("Syurui", 12).titled("種類"),
              I("DenpyoKey"),
              C("DenpyoNo", 20).titled("番号"),
              D("TorihikiYMD").titled("取引年月日"),
              I("TorihikiGaku").titled("取引金額"),
              I("TorihikisakiCD").titled("取引先CD"),
              C("TorihikisakiNM", 60).titled("取引先名"),
              S("HozonYMD").titled("保存日時"),
              Column{"Atesaki", T::Memo}.titled("送付先"),
              {"PdfData", T::Blob},
              C("PdfHash", 64),
              I("MaeKey"),
              Column{"Riyu", T::Memo}.titled("訂正理由"),
              C("ChainHash", 64)},
             {"key"},
             {{"HidukeIDX", {"TorihikiYMD", "key"}},
              {"KingakuIDX", {"TorihikiGaku"}},
              {"TorihikisakiIDX", {"TorihikisakiCD", "TorihikiYMD"}},
              {"SyuruiIDX", {"Syurui", "TorihikiYMD"}},
              {"DenpyoIDX", {"Syurui", "DenpyoKey", "key"}}}},
            {kArchiveSettingsTable,
             "電子保存設定テーブルのチェック",
             {I("key", true), I("HozonNensu"), I("HeadKey"), C("HeadHash", 64)},
             {"key"},
             {}}};
}

// Sending documents by mail: the office's settings (one row, key 1), a template per document kind
// (key: the kind) and the send log, one row per attempt in a running order (key); see sending/.
QList<Table> buildMailTables()
{
    // These tables are likewise outside tables(); keptByRestore lists them after the archive
    // tables.
    return {
        {kMailSettingsTable,
         "メール設定テーブルのチェック",
         {I("key", true), C("Host", 253), I("Port"), I("Angouka"), C("UserID", 254), C("Sousinmoto", 254),
          C("SousinmotoNM", 60), I("Hikae"), I("InsatuHozon")},
         {"key"},
         {}},
        {kMailTemplateTable,
         "メールテンプレートテーブルのチェック",
         {I("key", true), Column{"Kenmei", T::Memo}, Column{"Honbun", T::Memo}},
         {"key"},
         {}},
        {kSendLogTable,
         "送信履歴テーブルのチェック",
         {I("key", true), C("Syurui", 12).titled("種類"), I("DenpyoKey"), S("SousinYMD").titled("送信日時"),
          Column{"Atesaki", T::Memo}.titled("送付先"), I("Kekka"), Column{"Messeji", T::Memo}, I("HozonKey")},
         {"key"},
         {{"DenpyoIDX", {"Syurui", "DenpyoKey", "key"}}}}};
}

// Only Float and Blob differ by dialect: DOUBLE PRECISION and BYTEA on PostgreSQL, FLOAT and BLOB
// otherwise. Example: C("Tel", 12) gives VARCHAR(12) in both. A value outside the enum yields an
// empty type.
QString typeSql(const Column &c, TEngineDialect dialect)
{
    const bool pg = dialect == TEngineDialect::PostgreSQL;
    switch (c.type) {
    case T::Integer:
        return QStringLiteral("INTEGER");
    case T::Character:
        return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case T::Float:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("FLOAT");
    case T::Date:
        return QStringLiteral("DATE");
    case T::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case T::Blob:
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    case T::Memo:
        return QStringLiteral("TEXT");
    }
    return {};
}

// Example: {"Hiduke", "key"} gives "Hiduke, key". Each name passes through columnSql, so "left"
// comes out quoted.
QString columnList(const QList<const char *> &names)
{
    QStringList list;
    for (const char *n : names)
        list.append(columnSql(n));
    return list.join(QLatin1String(", "));
}

QString indexScript(const Table &table, const QList<Index> &indexes)
{
    QString script;
    for (const Index &index : indexes)
        script += indexSql(table, index) + QStringLiteral(";\n");
    return script;
}

} // namespace

const QList<Table> &tables()
{
    // Built once on first call. table() returns pointers into this list, and they stay valid for
    // the life of the program.
    static const QList<Table> all = buildTables();
    return all;
}

const QList<Table> &archiveTables()
{
    static const QList<Table> all = buildArchiveTables();
    return all;
}

const QList<Table> &mailTables()
{
    static const QList<Table> all = buildMailTables();
    return all;
}

const QList<Table> &keptByRestore()
{
    // The archive list, then the mail list: five tables in that order.
    static const QList<Table> all = archiveTables() + mailTables();
    return all;
}

// Case is ignored, so "seikyu" finds Seikyu. Only the main tables are searched, so an archive or
// mail table name gives null.
const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString columnSql(const char *name)
{
    const QString n = QLatin1String(name);
    // "left" in any case becomes the quoted lower-case "\"left\"". Every other name is returned as
    // declared and unquoted.
    return n.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0 ? QStringLiteral("\"left\"") : n;
}

QString indexName(const Table &table, const Index &index)
{
    // Example: Nohin and MitumoriNoIDX give Nohin_MitumoriNoIDX.
    return QLatin1String(table.name) + QLatin1Char('_') + QLatin1String(index.name);
}

QString creationScript(const Table &table, TEngineDialect dialect)
{
    QStringList columns;
    // Plain columns come before tax columns. Example line: "  key INTEGER NOT NULL".
    for (const Column &c : table.columns + table.taxColumns)
        columns.append(QStringLiteral("  %1 %2%3")
                           .arg(columnSql(c.name), typeSql(c, dialect),
                                c.notNull ? QStringLiteral(" NOT NULL") : QString()));
    if (!table.primaryKey.isEmpty())
        columns.append(QStringLiteral("  PRIMARY KEY (%1)").arg(columnList(table.primaryKey)));
    QString script = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n%2\n);\n")
                         .arg(QLatin1String(table.name), columns.join(QLatin1String(",\n")));
    // The table is created first, then the index list, then ownIndexes, each statement ending in
    // ";\n".
    return script + indexScript(table, table.indexes) + ownIndexScript(table);
}

// Never adds NOT NULL. On SQLite the statement has no IF NOT EXISTS, so it may only be asked for a
// column the table lacks. Example: "ALTER TABLE Syohin ADD COLUMN IF NOT EXISTS ZeiRitu INTEGER"
// on PostgreSQL, and "ALTER TABLE Syohin ADD ZeiRitu INTEGER" otherwise.
QString addColumnSql(const Table &table, const Column &column, TEngineDialect dialect)
{
    // On a server a second computer starting at the same moment may have added it meanwhile.
    return QStringLiteral("ALTER TABLE %1 ADD %2%3 %4")
        .arg(QLatin1String(table.name),
             dialect == TEngineDialect::PostgreSQL ? QStringLiteral("COLUMN IF NOT EXISTS ") : QString(),
             columnSql(column.name), typeSql(column, dialect));
}

QString indexSql(const Table &table, const Index &index)
{
    // Example: "CREATE INDEX IF NOT EXISTS Syohin_NMIDX ON Syohin (SyohinNM)". Without a
    // terminating semicolon, unlike indexScript's lines.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(indexName(table, index), QLatin1String(table.name), columnList(index.columns));
}

QString ownIndexScript(const Table &table)
{
    // The same statements that end creationScript, available on their own for a table that already
    // exists.
    return indexScript(table, table.ownIndexes);
}

} // namespace Schema
