/*
 * Imports customers or products from a CSV file in two steps. preview reads the bytes and matches
 * header titles to the table's columns. It checks every cell against its column's type and rules,
 * finds which stored record each row updates, and refuses rows that would write one record twice.
 * It then works out each good row's values and changes, writing nothing. apply takes a transaction
 * and the table's numbering lock, checks each row again against what is stored now, and inserts or
 * updates; any conflict throws before commit. Rows keep the schema's column order throughout,
 * whatever the file's order, so a column index means the same in Row, Preview and the stores.
 */
#include "masters/CsvImport.h"

#include "common/AppError.h"
#include "common/Ukansu.h"
#include "data/Engine.h"
#include "data/RecordColumns.h"
#include "data/Records.h"
#include "data/SjisLengthValidator.h"
#include "masters/CustomerStore.h"
#include "masters/PostalLookup.h"
#include "masters/ProductStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace CsvImport {
namespace {

// Key is a program-kept integer and Registered a timestamp; Code, Amount and ClosingDay are whole
// numbers with different limits; Text, Honorific and Price cover the rest.
enum class Type { Key, Code, Text, Honorific, Amount, ClosingDay, Price, Registered };

struct Column
{
    QString title;
    QString field; // the table's column
    Type type;
    bool required = false;
    // Least value a Code column accepts: product codes start at 1, while a customer code may be 0,
    // which identify and SameRecordCheck treat as no code.
    int leastCode = 0; // of a code
    // Program columns keep their stored value on update; InvoiceRun columns are the carried
    // amounts frozen once a customer has an invoice.
    Schema::Keeper keeper = Schema::Keeper::User;
};

// What the import checks of a column beyond what its type says.
struct Rule
{
    const char *field;
    Type type;
    bool required;
    int leastCode;
};
// Rules matched by field name override the type typeOf derives from the schema, and add the
// required and least-code checks.
const Rule kRules[] = {{"TorihikisakiCD", Type::Code, true, 0}, {"TorihikisakiNM", Type::Text, true, 0},
                       {"Keisyo", Type::Honorific, false, 0},   {"SeikyuSimebi", Type::ClosingDay, false, 0},
                       {"SyohinCD", Type::Code, true, 1},       {"SyohinNM", Type::Text, true, 0}};

Type typeOf(const Schema::Column &c)
{
    switch (c.type) {
    case Schema::ColumnType::Integer:
        // An integer the program keeps is the record's key; any other integer is an amount.
        return c.keeper == Schema::Keeper::Program ? Type::Key : Type::Amount;
    case Schema::ColumnType::Float:
        return Type::Price;
    case Schema::ColumnType::Timestamp:
        return Type::Registered;
    default:
        return Type::Text;
    }
}

// The table's columns in its order, which is the order of the export's columns.
QList<Column> columnsFrom(const Schema::Table &table)
{
    QList<Column> columns;
    for (const Schema::Column &s : table.columns) {
        // Every column starts optional with its schema-derived type; a rule for the same field
        // then replaces type, required and leastCode.
        Column c{s.title(), QLatin1String(s.name), typeOf(s), false, 0, s.keeper};
        for (const Rule &r : kRules)
            if (c.field == QLatin1String(r.field)) {
                c.type = r.type;
                c.required = r.required;
                c.leastCode = r.leastCode;
            }
        columns.append(c);
    }
    return columns;
}

const QList<Column> &customerColumns()
{
    // Built on the first call and kept afterwards, so the schema is read once.
    static const QList<Column> c = columnsFrom(Records::customer());
    return c;
}

const QList<Column> &productColumns()
{
    static const QList<Column> c = columnsFrom(Records::product());
    return c;
}

const QList<Column> &columnsOf(Kind kind)
{
    return kind == Kind::Customers ? customerColumns() : productColumns();
}

// The place of the first column of the kind that `is` picks; -1 when none does.
template<class Pick> int columnWhere(Kind kind, Pick is)
{
    const QList<Column> &columns = columnsOf(kind);
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (is(columns.at(i)))
            return int(i);
    return -1;
}

int codeColumn(Kind kind)
{
    return columnWhere(kind, [](const Column &c) { return c.type == Type::Code; });
}

// A customer's key and registration time, which tell this database's own export.
int keyColumn()
{
    return columnWhere(Kind::Customers, [](const Column &c) { return c.type == Type::Key; });
}

int registeredColumn()
{
    return columnWhere(Kind::Customers, [](const Column &c) { return c.type == Type::Registered; });
}

QStringList fieldsOf(Kind kind)
{
    QStringList fields;
    for (const Column &c : columnsOf(kind))
        fields.append(c.field);
    return fields;
}

QString tableOf(Kind kind)
{
    return kind == Kind::Customers ? QStringLiteral("Torihikisaki") : QStringLiteral("Syohin");
}

// 取引先 or 商品, for messages.
QString recordWord(Kind kind)
{
    return kind == Kind::Customers ? QStringLiteral("取引先") : QStringLiteral("商品");
}

// A value as a message quotes it: a long one cut short, so that a huge cell is not repeated.
QString quoted(const QString &value)
{
    constexpr int kShown = 20;
    return value.size() <= kShown ? value : value.left(kShown) + QStringLiteral("…");
}

// A whole number as a spreadsheet may write it: surrounding blanks and, between groups of three
// digits, commas ("1,234,567"); "1,2,3" is no number.
std::optional<qint64> wholeNumber(const QString &text)
{
    // Commas are removed only when they group digits in threes: "1,234,567" becomes 1234567, while
    // "12,34" keeps its comma and then fails to convert.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+$"));
    QString t = text.trimmed();
    if (grouped.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Text outside qint64 also fails here; the int range is checked by the caller.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QDateTime> registeredTime(const QString &text)
{
    return TextToDateTime(text.trimmed());
}

// Why the value cannot go into the column; empty when it can.
QString checkValue(const Column &c, const QString &value, const QString &table)
{
    // NUL is tested on the untrimmed cell; trimming only decides emptiness and numbers.
    const QString trimmed = value.trimmed();
    if (value.contains(QChar(u'\0')))
        return QStringLiteral("NUL 文字が含まれています");
    // An empty required cell stops here; for the number, 敬称 and timestamp types an empty optional
    // cell is then accepted.
    if (c.required && trimmed.isEmpty())
        return QStringLiteral("入力してください");
    switch (c.type) {
    case Type::Key:
        return {};
    case Type::Text: {
        // The limit applies to the value as stored, after unguardFormula, counted in Shift-JIS
        // bytes; a limit of 0 or less means none.
        const QString stored = Csv::unguardFormula(value);
        const int limit = columnByteLength(table, c.field);
        if (limit > 0 && sjisByteLength(stored) > limit)
            return QStringLiteral("長すぎます（%1 バイトまで、%2 バイトあります）")
                .arg(limit)
                .arg(sjisByteLength(stored));
        return {};
    }
    case Type::Honorific:
        if (!trimmed.isEmpty() && !CustomerStore::honorifics().contains(trimmed))
            return QStringLiteral("%1 のいずれかを入力してください")
                .arg(CustomerStore::honorifics().join(QStringLiteral("、")));
        return {};
    case Type::Code:
    case Type::Amount:
    case Type::ClosingDay: {
        if (trimmed.isEmpty())
            return {};
        const std::optional<qint64> n = wholeNumber(trimmed);
        if (!n)
            return QStringLiteral("整数ではありません（%1）").arg(quoted(trimmed));
        // A value that fits qint64 but not int is refused: 3000000000 gives 数値が大きすぎます.
        if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return QStringLiteral("数値が大きすぎます（%1）").arg(quoted(trimmed));
        if (c.type == Type::Code && *n < c.leastCode)
            return QStringLiteral("%1 以上の整数を入力してください").arg(c.leastCode);
        // Closing days are 0 to 31 or 99: 15 and 99 pass, 32 and 50 do not.
        if (c.type == Type::ClosingDay && !((*n >= 0 && *n <= 31) || *n == 99))
            return QStringLiteral("0～31 または 99（月末）を入力してください");
        return {};
    }
    case Type::Price:
        // Parsing is only tried here; givenValue parses again and relies on it not throwing once
        // this check passed.
        try {
            ProductStore::priceFromText(trimmed);
        } catch (const AppError &) {
            return QStringLiteral("数値ではありません（%1）").arg(quoted(trimmed));
        }
        return {};
    case Type::Registered:
        if (!trimmed.isEmpty() && !registeredTime(trimmed))
            return QStringLiteral("日時ではありません（%1）").arg(quoted(trimmed));
        return {};
    }
    return {};
}

// The value a checked cell gives its column, as stored records' values are written (see valuesOf);
// nothing when the cell leaves the stored value as it is. A new customer's empty 敬称 stays empty, as
// a document editor may register one.
std::optional<QString> givenValue(const Column &c, const QString &cell, bool fresh)
{
    const QString trimmed = cell.trimmed();
    switch (c.type) {
    case Type::Key:
        return std::nullopt; // keys are the program's own
    case Type::Text:
        // The postal code column is stored in PostalLookup's form rather than as written.
        if (c.field == QLatin1String("Yubin"))
            return PostalLookup::storedCode(Csv::unguardFormula(cell));
        // Text is not trimmed, and an empty cell replaces the stored text, unlike the number
        // types, where an empty cell keeps it.
        return Csv::unguardFormula(cell);
    case Type::Honorific:
        // For a new customer an empty cell gives an empty 敬称, replacing the default from
        // freshValues; for a stored one it keeps the stored 敬称.
        return trimmed.isEmpty() && !fresh ? std::nullopt : std::optional<QString>(trimmed);
    case Type::Code:
    case Type::Amount:
    case Type::ClosingDay:
        if (trimmed.isEmpty())
            return std::nullopt;
        // Normalised so that "1,234" is stored as "1234"; the dereference relies on checkValue
        // having accepted the cell.
        return QString::number(*wholeNumber(trimmed));
    case Type::Price:
        return ProductStore::priceText(ProductStore::priceFromText(trimmed));
    case Type::Registered:
        if (trimmed.isEmpty())
            return std::nullopt;
        // Reformatted to the stored timestamp format; the dereference relies on checkValue having
        // parsed the cell.
        return registeredTime(trimmed)->toString(RecordText::kTimestampFormat);
    }
    return std::nullopt;
}

// A stored record as text by the kind's columns, and back.
QStringList valuesOf(const CustomerRecord &c)
{
    return CustomerStore::columns().texts(c, fieldsOf(Kind::Customers));
}

CustomerRecord customerOf(const QStringList &v)
{
    return CustomerStore::columns().fromTexts(fieldsOf(Kind::Customers), v);
}

QStringList valuesOf(const ProductRecord &p)
{
    return ProductStore::columns().texts(p, fieldsOf(Kind::Products));
}

ProductRecord productOf(const QStringList &v)
{
    return ProductStore::columns().fromTexts(fieldsOf(Kind::Products), v);
}

// The values a new record starts from.
QStringList freshValues(Kind kind)
{
    if (kind == Kind::Products)
        return valuesOf(ProductRecord{});
    CustomerRecord c;
    // A new customer defaults to the first honorific. A file without a 敬称 column keeps it, while
    // an empty 敬称 cell clears it (see givenValue).
    c.Keisyo = CustomerStore::honorifics().first();
    return valuesOf(c);
}

QStringList storedValues(TEngineDatabase &db, Kind kind, int key)
{
    // The record is dereferenced unchecked; the callers pass only keys that identify found.
    return kind == Kind::Customers ? valuesOf(*CustomerStore::load(db, key))
                                   : valuesOf(*ProductStore::load(db, key));
}

// A customer as this database's export names it: its key and registration time.
QString sourceIdentity(int key, const QDateTime &registered)
{
    // Key 12 registered at time T gives "12@" followed by T in kTimestampFormat; equal strings
    // mean the same exported record.
    return QString::number(key) + QLatin1Char('@') + registered.toString(RecordText::kTimestampFormat);
}

// The stored record a row is (see the header); `leftOut` are keys this import has just added.
struct Identity
{
    bool existing = false;
    int key = 0;
    QString problem; // why it cannot be told
};

Identity identify(TEngineDatabase &db, Kind kind, const Row &row, const QSet<int> &leftOut = {})
{
    // Products are matched by code alone; a code with no stored product means a new product.
    if (kind == Kind::Products)
        return {ProductStore::load(db, row.code).has_value(), row.code, {}};
    // A row carrying its export key and 登録日 matches that stored customer only while both still
    // agree; the same key with another registration time does not match.
    if (!row.sourceIdentity.isEmpty()) {
        const int key = row.fields.at(keyColumn()).trimmed().toInt();
        const std::optional<CustomerRecord> c = CustomerStore::load(db, key);
        if (c && !leftOut.contains(key) && sourceIdentity(key, c->TorokuYMD) == row.sourceIdentity)
            return {true, key, {}};
    }
    // Without a match by source identity, code 0 means a new customer.
    if (row.code == 0)
        return {};
    QList<int> keys = CustomerStore::keysByCode(db, row.code);
    // Keys added earlier in the same apply are ignored, so a new row sharing a code with a
    // customer just inserted is still seen as new, as preview saw it.
    keys.removeIf([&](int key) { return leftOut.contains(key); });
    // Several customers with one code cannot be told apart, so the row is refused rather than
    // guessed.
    if (keys.size() > 1)
        return {
            false, 0,
            QStringLiteral("取引先CD %1 の取引先が %2 件登録されているため、どれを更新するか決められません")
                .arg(row.code)
                .arg(keys.size())};
    return keys.isEmpty() ? Identity{} : Identity{true, keys.first(), {}};
}

// A customer's carried amounts, which the invoice run keeps once the customer has an invoice.
bool isAmount(Kind kind, int column)
{
    return columnsOf(kind).at(column).keeper == Schema::Keeper::InvoiceRun;
}

// A customer with an invoice keeps its carried amounts; the file's other values are noted.
void keepCarriedAmounts(TEngineDatabase &db, const Preview &p, Row &row, const QStringList &stored)
{
    if (p.kind != Kind::Customers || !row.existing || !CustomerStore::hasInvoice(db, row.key))
        return;
    for (int c = 0; c < row.values.size(); ++c) {
        if (!isAmount(p.kind, c))
            continue;
        // A differing file value is noted before it is overwritten, so the preview shows what was
        // ignored.
        if (row.values.at(c) != stored.at(c))
            row.notes.append(
                QStringLiteral("%1 は請求書のある取引先では取り込みません（ファイル %2、登録済み %3）")
                    .arg(p.columns.at(c), row.values.at(c), stored.at(c)));
        row.values[c] = stored.at(c);
    }
}

// The values, changes and notes of a checked row.
void settle(TEngineDatabase &db, const Preview &p, Row &row)
{
    const QList<Column> &defs = columnsOf(p.kind);
    // Values start from the stored record, or from freshValues for a new one, so columns the file
    // lacks, or cells givenValue leaves alone, come out as they were.
    const QStringList stored = row.existing ? storedValues(db, p.kind, row.key) : freshValues(p.kind);
    row.values = stored;
    for (qsizetype c = 0; c < defs.size(); ++c)
        if (const std::optional<QString> v =
                row.cells.at(c) ? givenValue(defs.at(c), row.fields.at(c), !row.existing) : std::nullopt)
            row.values[c] = *v;
    // New rows get no changes list; only existing rows are compared.
    if (!row.existing)
        return;
    for (qsizetype c = 0; c < defs.size(); ++c)
        if (defs.at(c).keeper == Schema::Keeper::Program)
            row.values[c] = stored.at(c); // the key and the registration time stay as stored
    // Carried amounts are restored after the file's values and before the diff, so they never
    // appear as changes.
    keepCarriedAmounts(db, p, row, stored);
    // Each change keeps its column, the stored value and the new one; apply later checks `before`
    // against the record as it is then.
    for (qsizetype c = 0; c < defs.size(); ++c)
        if (row.values.at(c) != stored.at(c))
            row.changes.append({int(c), stored.at(c), row.values.at(c)});
}

QString shownValue(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("（空）") : quoted(value);
}

QString changeText(const Preview &p, const Change &change)
{
    return QStringLiteral("%1: %2 → %3")
        .arg(p.columns.at(change.column), shownValue(change.before), shownValue(change.after));
}

// The problems of the bytes of a record that are no text.
QList<Problem> undecodable(const Csv::Record &record, const QStringList &header, Csv::Encoding encoding)
{
    QList<Problem> problems;
    // Each undecodable cell is named by its header title, or by its 1-based place when the header
    // has none there: index 2 gives "3 列目".
    for (const qsizetype i : record.undecodable)
        problems.append({record.line,
                         i < header.size() && !header.at(i).trimmed().isEmpty()
                             ? header.at(i).trimmed()
                             : QStringLiteral("%1 列目").arg(i + 1),
                         QStringLiteral("%1 として読めないバイトがあります")
                             .arg(encoding == Csv::Encoding::Utf8 ? QStringLiteral("UTF-8")
                                                                  : QStringLiteral("Shift-JIS（CP932）"))});
    return problems;
}

// The columns' places in the file; the file's problems when a required column is missing.
QList<int> findColumns(Preview &p, const Csv::Record &header)
{
    QList<int> at;
    for (const Column &c : columnsOf(p.kind)) {
        qsizetype i = -1;
        // Titles are compared with the file's header trimmed; when a title repeats, the first
        // matching header wins.
        for (qsizetype h = 0; h < header.fields.size() && i < 0; ++h)
            if (header.fields.at(h).trimmed() == c.title)
                i = h;
        at.append(int(i));
        // present says, per table column, whether the file has it.
        p.present.append(i >= 0);
        if (i < 0 && c.required)
            p.problems.append({header.line, c.title, QStringLiteral("この見出しの列がありません")});
    }
    return at;
}

// A row as read and checked, before it is compared with what is stored.
Row checkedRow(const Preview &p, const Csv::Record &record, const QList<int> &at, const QStringList &header)
{
    const QList<Column> &defs = columnsOf(p.kind);
    const QString table = tableOf(p.kind);
    Row row;
    row.line = record.line;
    row.problems = undecodable(record, header, p.encoding);
    // A record longer than the header is refused; a shorter one simply lacks the trailing cells.
    if (record.fields.size() > header.size())
        row.problems.append(
            {row.line, {}, QStringLiteral("見出しより列が多くあります（%1 列）").arg(record.fields.size())});
    for (qsizetype c = 0; c < defs.size(); ++c) {
        // has is false both when the file lacks the column and when this record is too short to
        // reach it; settle then leaves the stored value alone.
        const bool has = at.at(c) >= 0 && at.at(c) < record.fields.size();
        const QString value = has ? record.fields.at(at.at(c)) : QString();
        row.fields.append(value);
        row.cells.append(has);
        // A cell with undecodable bytes is already reported by undecodable and is not checked
        // again.
        const bool spoilt = has && record.undecodable.contains(at.at(c));
        const QString why = has && !spoilt ? checkValue(defs.at(c), value, table) : QString();
        if (!why.isEmpty())
            row.problems.append({row.line, defs.at(c).title, why});
        else if (!has && defs.at(c).required)
            row.problems.append({row.line, defs.at(c).title, QStringLiteral("入力してください")});
    }
    // Code and source identity are worked out only for rows without problems, since they rely on
    // the checked values.
    if (!row.ok())
        return row;
    // An empty code cell becomes 0.
    row.code = int(wholeNumber(row.fields.at(codeColumn(p.kind))).value_or(0));
    if (p.kind == Kind::Customers) {
        bool keyOk = false;
        const int key = row.fields.at(keyColumn()).trimmed().toInt(&keyOk);
        const QString registered = row.fields.at(registeredColumn()).trimmed();
        // The identity needs a key that parses as an integer and a registration time; the time has
        // already been checked, so the dereference holds.
        if (keyOk && !registered.isEmpty())
            row.sourceIdentity = sourceIdentity(key, *registeredTime(registered));
    }
    return row;
}

// Two rows that would write the same record: the second is refused.
class SameRecordCheck
{
public:
    explicit SameRecordCheck(const Preview &p) : m_p(p) {}

    void check(Row &row)
    {
        if (row.existing) {
            if (m_storedKeys.contains(row.key))
                refuse(row, QStringLiteral("%1 行目と同じ%2です")
                                .arg(m_storedKeys.value(row.key))
                                .arg(recordWord(m_p.kind)));
            else
                m_storedKeys.insert(row.key, row.line);
            return;
        }
        // Two new rows from the same exported record would be one customer, so the second is
        // refused.
        if (!row.sourceIdentity.isEmpty() && m_sources.contains(row.sourceIdentity)) {
            refuse(row, QStringLiteral("%1 行目と同じ取引先です（key と登録日が同じ）")
                            .arg(m_sources.value(row.sourceIdentity)));
            return;
        }
        if (!row.sourceIdentity.isEmpty())
            m_sources.insert(row.sourceIdentity, row.line);
        if (row.code == 0)
            return; // no code: every other such row is a customer of its own
        // New records with one code: customers exported from one database may share a code (each
        // then carries its own key and 登録日); otherwise the second is a mistake of the file.
        const auto seen = m_newCodes.constFind(row.code);
        if (seen != m_newCodes.constEnd() &&
            (row.sourceIdentity.isEmpty() || seen->second.isEmpty() || row.sourceIdentity == seen->second)) {
            refuse(row, QStringLiteral("%1 行目と同じコードです").arg(seen->first));
            return;
        }
        // Only the first row of a code is kept, so later rows are compared with it alone.
        if (seen == m_newCodes.constEnd())
            m_newCodes.insert(row.code, {row.line, row.sourceIdentity});
    }

private:
    void refuse(Row &row, const QString &why)
    {
        // Refusals are reported under the code column's title.
        row.problems.append({row.line, m_p.columns.at(codeColumn(m_p.kind)), why});
    }

    const Preview &m_p;
    QHash<int, int> m_storedKeys;                   // key → the first line
    QHash<QString, int> m_sources;                  // the key and 登録日 of a new row → its line
    QHash<int, std::pair<int, QString>> m_newCodes; // code → the first line and its source identity
};

} // namespace

std::optional<Kind> kindFromName(const QString &name)
{
    if (name == QLatin1String("customers"))
        return Kind::Customers;
    if (name == QLatin1String("products"))
        return Kind::Products;
    return std::nullopt;
}

QString Problem::text() const
{
    // Without a column the text reads "3 行目: reason"; with one, "3 行目 title: reason".
    return column.isEmpty() ? QStringLiteral("%1 行目: %2").arg(line).arg(reason)
                            : QStringLiteral("%1 行目 %2: %3").arg(line).arg(column, reason);
}

int Preview::refused() const
{
    int n = 0;
    for (const Row &r : rows)
        n += r.ok() ? 0 : 1;
    return n;
}

QStringList Preview::problemTexts() const
{
    QStringList texts;
    for (const Problem &p : problems)
        texts.append(p.text());
    for (const Row &r : rows)
        for (const Problem &p : r.problems)
            texts.append(p.text());
    return texts;
}

// New rows never have changes, so this counts existing records that would be updated; under Skip
// there are none.
int Preview::updates(Existing existing) const
{
    if (existing == Existing::Skip)
        return 0;
    int n = 0;
    for (const Row &r : rows)
        n += r.ok() && !r.changes.isEmpty() ? 1 : 0;
    return n;
}

// Gives a refused row its problems joined; otherwise a skip, 新規, 変更なし or each change, followed by
// any notes.
QString Preview::result(const Row &row, Existing existing) const
{
    if (!row.ok()) {
        QStringList why;
        for (const Problem &p : row.problems)
            why.append(p.column.isEmpty() ? p.reason : p.column + QStringLiteral(": ") + p.reason);
        return why.join(QStringLiteral(" / "));
    }
    if (row.existing && existing == Existing::Skip)
        return QStringLiteral("登録済み（読み飛ばし）");
    QStringList parts;
    for (const Change &c : row.changes)
        parts.append(changeText(*this, c));
    const QString what = !row.existing     ? QStringLiteral("新規")
                         : parts.isEmpty() ? QStringLiteral("変更なし")
                                           : QStringLiteral("更新 ") + parts.join(QStringLiteral("、"));
    return (QStringList{what} + row.notes).join(QStringLiteral(" / "));
}

QStringList Preview::changeTexts(Existing existing) const
{
    QStringList texts;
    for (const Row &r : rows) {
        // Only updates are listed; new, refused and skipped rows, and unchanged rows without
        // notes, are left out.
        if (!r.ok() || !r.existing || existing == Existing::Skip ||
            (r.changes.isEmpty() && r.notes.isEmpty()))
            continue;
        texts.append(QStringLiteral("%1 行目（%2 %3）: %4")
                         .arg(r.line)
                         .arg(columns.at(codeColumn(kind)))
                         .arg(r.code)
                         .arg(result(r, existing)));
    }
    return texts;
}

QStringList columns(Kind kind)
{
    QStringList titles;
    for (const Column &c : columnsOf(kind))
        titles.append(c.title);
    return titles;
}

Preview preview(TEngineDatabase &db, Kind kind, const QByteArray &bytes)
{
    Preview p;
    p.kind = kind;
    p.columns = columns(kind);
    QList<Csv::Record> records;
    try {
        // Csv::read reports the encoding it used through p.encoding, which later messages name.
        records = Csv::read(bytes, &p.encoding);
    } catch (const AppError &e) {
        p.problems.append({0, {}, e.message()});
        return p;
    }
    if (records.isEmpty()) {
        p.problems.append({1, {}, QStringLiteral("見出しの行がありません")});
        return p;
    }
    const Csv::Record &header = records.first();
    // Assignment replaces problems; with an empty header list every undecodable header cell is
    // named by its place.
    p.problems = undecodable(header, {}, p.encoding);
    const QList<int> at = findColumns(p, header);
    // An undecodable header or a missing required column stops before any row is read.
    if (!p.problems.isEmpty())
        return p;
    SameRecordCheck same(p);
    for (const Csv::Record &record : records.mid(1)) {
        Row row = checkedRow(p, record, at, header.fields);
        // identify and the duplicate check may add a problem, and each later step runs only while
        // there is none; a refused row is still kept so that refused counts it.
        if (row.ok()) {
            const Identity identity = identify(db, kind, row);
            if (!identity.problem.isEmpty())
                row.problems.append({row.line, p.columns.at(codeColumn(kind)), identity.problem});
            row.existing = identity.existing;
            row.key = identity.key;
        }
        if (row.ok())
            same.check(row);
        if (row.ok())
            settle(db, p, row);
        p.rows.append(row);
    }
    return p;
}

// The file is read whole into memory before previewing.
Preview previewFile(TEngineDatabase &db, Kind kind, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("%1 を開けません\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return preview(db, kind, file.readAll());
}

namespace {

// Why the stored record can no longer take the row's changes; empty when it can.
QString conflictOf(TEngineDatabase &db, const Preview &p, const Row &row, const QStringList &stored)
{
    // An invoice made since the preview freezes the carried amounts, so a row changing one is now
    // a conflict.
    for (const Change &c : row.changes)
        if (isAmount(p.kind, c.column) && CustomerStore::hasInvoice(db, row.key))
            return QStringLiteral("請求書が作成されたため %1 は変更できません").arg(p.columns.at(c.column));
    QStringList changed;
    // A change whose `before` no longer matches the stored value means the column was changed
    // elsewhere after the preview.
    for (const Change &c : row.changes)
        if (stored.at(c.column) != c.before)
            changed.append(p.columns.at(c.column));
    if (changed.isEmpty())
        return {};
    return QStringLiteral("%1 がほかのコンピュータで変更されました").arg(changed.join(QStringLiteral("、")));
}

// Returns the new record's key: for products the first value as an integer, for customers what
// CustomerStore::insert returns; apply collects these to pass identify as leftOut.
int insertValues(TEngineDatabase &db, Kind kind, const QStringList &values, const QDateTime &now)
{
    if (kind == Kind::Products) {
        ProductStore::insert(db, productOf(values));
        return values.at(0).toInt();
    }
    return CustomerStore::insert(db, customerOf(values), now);
}

void updateValues(TEngineDatabase &db, Kind kind, const QStringList &values)
{
    if (kind == Kind::Products)
        ProductStore::update(db, productOf(values));
    else
        CustomerStore::update(db, customerOf(values));
}

} // namespace

Outcome apply(TEngineDatabase &db, const Preview &preview, Existing existing, bool goodRowsOnly,
              const QDateTime &importedAt)
{
    if (!preview.usable())
        throw AppError(QStringLiteral("読み込めないファイルです\n") +
                       preview.problemTexts().join(QLatin1Char('\n')));
    // Refused rows stop the whole import unless goodRowsOnly is set, in which case they are
    // counted as skipped.
    if (preview.refused() > 0 && !goodRowsOnly)
        throw AppError(
            QStringLiteral("エラーのある行が %1 行あるため、何も登録していません\n").arg(preview.refused()) +
            preview.problemTexts().mid(0, 10).join(QLatin1Char('\n')));
    Outcome outcome;
    TEngineTransaction transaction(db);
    // What the preview read is compared again under the table's lock, which the invoice run, document
    // saves and other imports take too: nothing changes it until this import commits.
    db.LockForNumbering(tableOf(preview.kind));
    QStringList conflicts;
    QSet<int> added;
    for (const Row &row : preview.rows) {
        if (!row.ok()) {
            ++outcome.skipped;
            continue;
        }
        // Each row is identified again against the data as it is now, ignoring records this run
        // added; any result other than the preview's is a conflict.
        const Identity now = identify(db, preview.kind, row, added);
        if (now.existing != row.existing || now.key != row.key) {
            conflicts.append(
                QStringLiteral("%1 行目: %2")
                    .arg(row.line)
                    .arg(row.existing
                             ? QStringLiteral("%1がほかのコンピュータで削除されたか、コードが変更されました")
                                   .arg(recordWord(preview.kind))
                             : QStringLiteral("同じコードの%1がほかのコンピュータで登録されました")
                                   .arg(recordWord(preview.kind))));
            continue;
        }
        // Under Skip, rows matching stored records are counted as skipped and not written.
        if (row.existing && existing == Existing::Skip) {
            ++outcome.skipped;
            continue;
        }
        if (!row.existing) {
            // importedAt reaches only CustomerStore::insert; products are inserted without it.
            added.insert(insertValues(db, preview.kind, row.values, importedAt));
            ++outcome.added;
            continue;
        }
        const QStringList stored = storedValues(db, preview.kind, row.key);
        if (const QString why = conflictOf(db, preview, row, stored); !why.isEmpty()) {
            conflicts.append(QStringLiteral("%1 行目: %2").arg(row.line).arg(why));
        } else if (row.changes.isEmpty()) {
            ++outcome.unchanged;
        } else {
            // Only the changed columns are written onto the current stored values, so columns
            // changed elsewhere but untouched by this row keep their new values.
            QStringList values = stored;
            for (const Change &c : row.changes)
                values[c.column] = c.after;
            updateValues(db, preview.kind, values);
            ++outcome.updated;
        }
    }
    // All conflicts are gathered first and at most ten are shown; throwing here skips commit, so
    // the inserts and updates above are not committed.
    if (!conflicts.isEmpty())
        throw AppError(QStringLiteral("読み込んだ後にほかのコンピュータでデータが変更されたため、何も登録して"
                                      "いません。もう一度ファイルを読み込んでください\n") +
                       conflicts.mid(0, 10).join(QLatin1Char('\n')));
    // The counts are returned only after a successful commit.
    transaction.commit();
    return outcome;
}

} // namespace CsvImport
