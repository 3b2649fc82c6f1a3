/*
 * Reads and writes the single own-company row of JisyaJyoho, the one with key 0. The plain columns
 * go through a column map, while the three bank accounts and the tax options are read and bound by
 * name. loadOrCreate inserts the row under the table's lock when it is missing. save checks the
 * record first, then updates the row in one transaction and writes the tax columns only when tax
 * is enabled or was already stored. sealFromFile turns a picture file into the JPEG bytes kept as
 * the seal.
 */
#include "masters/OwnCompanyStore.h"

#include "masters/PostalLookup.h"

#include "common/PictureBytes.h"
#include "data/Engine.h"
#include "data/RecordColumns.h"
#include "data/Records.h"
#include "data/RowStatements.h"

#include <optional>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

const QString kTable = QStringLiteral("JisyaJyoho");
// Serves both as the column name and as the parameter name in the statements below.
const QString kKey = QStringLiteral("key"); // the one row has key 0

// The row's plain columns; the bank accounts and the tax option are read and written by their own.
const RecordColumns<OwnCompanyRecord> &plainColumns()
{
    using O = OwnCompanyRecord;
    // Built once on first use and shared by readRow, loadOrCreate and save.
    static const RecordColumns<O> c(Records::ownCompany(), {{"JisyaNM", &O::JisyaNM},
                                                            {"Yubin", &O::Yubin},
                                                            {"Jyusyo1", &O::Jyusyo1},
                                                            {"Jyusyo2", &O::Jyusyo2},
                                                            {"Tel", &O::Tel},
                                                            {"Fax", &O::Fax},
                                                            {"Busyo", &O::Busyo},
                                                            {"Daihyosya", &O::Daihyosya},
                                                            {"SeikyuSimebi", &O::SeikyuSimebi},
                                                            {"NendoKaisiMM", &O::NendoKaisiMM},
                                                            {"inei", &O::Inei},
                                                            {"Height", &O::Height},
                                                            {"Width", &O::Width}});
    return c;
}

OwnCompanyRecord readRow(const TEngineQuery &q)
{
    OwnCompanyRecord c = plainColumns().read(q);
    // Builds the suffixes "1" to "3" for the three accounts.
    for (int i = 0; i < 3; ++i) {
        // The third bank's columns are spelled "Kinyukikan3" and "tenpo3"; names ignore case.
        const QString n = QString::number(i + 1);
        c.accounts[i] = {q.text(QStringLiteral("KinyuKikan") + n), q.text(QStringLiteral("Tenpo") + n),
                         q.text(QStringLiteral("Syumoku") + n), q.text(QStringLiteral("Kouza") + n)};
    }
    // A NULL TekikakuKBN leaves taxStored false, and save then writes no tax columns unless tax is
    // enabled.
    const std::optional<int> tekikaku = q.optionalInteger(QStringLiteral("TekikakuKBN"));
    c.taxStored = tekikaku.has_value();
    // Comparing an empty optional with 1 gives false, so a NULL column reads as disabled; the same
    // holds for ZeiKomiKBN below.
    c.tax.enabled = tekikaku == 1;
    c.tax.registrationNumber = q.text("TourokuNo");
    c.tax.pricesIncludeTax = q.optionalInteger(QStringLiteral("ZeiKomiKBN")) == 1;
    c.tax.rounding = ConsumptionTax::roundingOf(q.optionalInteger(QStringLiteral("ZeiHasuuKBN")));
    return c;
}

// On success the query stays open on the row, ready for readRow.
bool openRow(TEngineQuery &q)
{
    OwnCompanyStore::selectRows(q, OwnCompanyStore::Rows::KeyZero);
    q.Open();
    return !q.IsEmpty();
}

// Runs inside save's transaction and, unlike save, does not check how many rows it changed.
void saveTax(TEngineDatabase &db, const ConsumptionTax::Settings &tax)
{
    TEngineQuery q(&db);
    q.setSql({RowStatements::updateSql(kTable,
                                       {QStringLiteral("TekikakuKBN"), QStringLiteral("TourokuNo"),
                                        QStringLiteral("ZeiKomiKBN"), QStringLiteral("ZeiHasuuKBN")},
                                       {kKey})});
    q.ParamByName(kKey).setAsInteger(0);
    q.ParamByName(QStringLiteral("TekikakuKBN")).setAsInteger(tax.enabled ? 1 : 0);
    q.ParamByName(QStringLiteral("TourokuNo")).setAsString(tax.registrationNumber.trimmed());
    q.ParamByName(QStringLiteral("ZeiKomiKBN")).setAsInteger(tax.pricesIncludeTax ? 1 : 0);
    // Stores the enum's number, which roundingOf turns back into a rounding when the row is read.
    q.ParamByName(QStringLiteral("ZeiHasuuKBN")).setAsInteger(int(tax.rounding));
    q.ExecSQL();
}

} // namespace

namespace OwnCompanyStore {

QByteArray blankSeal()
{
    // Read from the program's Qt resources; a file that fails to open yields empty bytes.
    QFile file(QStringLiteral(":/masters/NullImage.jpg"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList accountTypes()
{
    // The empty first entry stands for an account with no type.
    return {QString(), QStringLiteral("普通"), QStringLiteral("当座")};
}

bool lacksName(TEngineDatabase &db)
{
    const std::optional<OwnCompanyRecord> company = load(db);
    // Either a missing row or a name of only blanks counts as lacking.
    return !company || company->JisyaNM.trimmed().isEmpty();
}

void selectRows(TEngineQuery &q, Rows rows)
{
    // With Rows other than KeyZero, no filter is added and every row is selected.
    q.setSql({QStringLiteral("select * from jisyaJyoho")});
    if (rows == Rows::KeyZero)
        q.addSql(QStringLiteral("where key = 0"));
}

std::optional<OwnCompanyRecord> load(TEngineDatabase &db)
{
    TEngineQuery q(&db);
    if (!openRow(q))
        return std::nullopt;
    return readRow(q);
}

OwnCompanyRecord loadOrCreate(TEngineDatabase &db)
{
    TEngineQuery q(&db);
    // The common case, an existing row, is answered without a transaction or the lock.
    if (openRow(q))
        return readRow(q);
    TEngineTransaction transaction(db);
    db.LockForNumbering(QStringLiteral("JisyaJyoho"));
    if (!openRow(q)) { // another computer may have created it while this one waited
        // The record's defaults with the blank seal; every other column stays NULL.
        OwnCompanyRecord fresh;
        fresh.Inei = blankSeal();
        // Only the key, the seal and the four number columns are inserted, taking the record's
        // default values.
        q.setSql({RowStatements::insertSql(
            kTable, {kKey, QStringLiteral("inei"), QStringLiteral("SeikyuSimebi"),
                     QStringLiteral("NendoKaisiMM"), QStringLiteral("Height"), QStringLiteral("Width")})});
        plainColumns().bind(q, fresh);
        q.ParamByName(kKey).setAsInteger(0);
        q.ExecSQL();
        // Reopens the query so that readRow sees the row as it was stored.
        openRow(q);
    }
    const OwnCompanyRecord company = readRow(q);
    // The query is closed before the commit.
    q.Close();
    transaction.commit();
    return company;
}

void validate(const OwnCompanyRecord &c)
{
    // 99 means the month's end, so 0, 32 and 98 are all refused.
    if (!(c.SeikyuSimebi >= 1 && c.SeikyuSimebi <= 31) && c.SeikyuSimebi != 99)
        throw ConvertError(QStringLiteral("請求締日は 1～31 の日、または月末の 99 を入力してください"));
    if (c.NendoKaisiMM < 1 || c.NendoKaisiMM > 12)
        throw ConvertError(QStringLiteral("年度開始月は 1～12 の月を入力してください"));
    if (const QString refusal = registrationRefusal(c.tax); !refusal.isEmpty())
        throw ConvertError(refusal);
}

void save(TEngineDatabase &db, const OwnCompanyRecord &c)
{
    validate(c);
    TEngineQuery q(&db);
    // Leaves out the columns the program keeps for itself; the key only selects the row.
    q.setSql({RowStatements::updateSql(
        kTable,
        RowStatements::schemaColumns(kTable, Records::keptBy(Records::ownCompany(), Schema::Keeper::Program)),
        {kKey})});
    q.ParamByName(kKey).setAsInteger(0);
    plainColumns().bind(q, c);
    q.ParamByName(QStringLiteral("Yubin")).setAsString(PostalLookup::storedCode(c.Yubin));
    // Otherwise the seal's bytes are bound by plainColumns above.
    if (c.Inei.isEmpty()) // no seal: NULL rather than an empty picture
        q.ParamByName(QStringLiteral("inei")).setNullBlob();
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        q.ParamByName(QStringLiteral("KinyuKikan") + n).setAsString(c.accounts[i].KinyuKikan);
        q.ParamByName(QStringLiteral("Tenpo") + n).setAsString(c.accounts[i].Tenpo);
        q.ParamByName(QStringLiteral("Syumoku") + n).setAsString(c.accounts[i].Syumoku);
        q.ParamByName(QStringLiteral("Kouza") + n).setAsString(c.accounts[i].Kouza);
    }
    // Started after binding, so the update and the tax columns commit or fail together.
    TEngineTransaction transaction(db);
    q.ExecSQL();
    // No row with key 0 is left, because it was deleted elsewhere; the transaction is not
    // committed.
    if (q.RowsAffected() == 0)
        throw EngineError(QStringLiteral("自社情報が見つかりません（ほかのコンピュータで削除されました）"));
    // A row whose tax columns were never set keeps them NULL while tax stays disabled.
    if (c.tax.enabled || c.taxStored)
        saveTax(db, c.tax);
    transaction.commit();
}

ConsumptionTax::Settings taxSettings(TEngineDatabase &db)
{
    const std::optional<OwnCompanyRecord> company = load(db);
    return company ? company->tax : ConsumptionTax::Settings{};
}

QString registrationNumberFromText(const QString &text)
{
    // NFKC turns full-width characters into ASCII; for example "ｔ１２３" becomes "t123", and then
    // "T123" below.
    QString number = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (number.startsWith(QLatin1Char('t')))
        number[0] = QLatin1Char('T');
    return number;
}

QString registrationRefusal(const ConsumptionTax::Settings &tax)
{
    // With tax disabled, any number, even a malformed one, is accepted.
    if (!tax.enabled)
        return {};
    const QString number = tax.registrationNumber.trimmed();
    if (number.isEmpty())
        return QStringLiteral("適格請求書を発行するには登録番号（T＋13桁）を入力してください");
    if (!ConsumptionTax::isWellFormedRegistrationNumber(number))
        return QStringLiteral("登録番号「%1」は「T」と13桁の数字の形ではありません。"
                              "通知書の番号を入力してください")
            .arg(number);
    if (!ConsumptionTax::hasValidCheckDigit(number))
        return QStringLiteral("登録番号「%1」のチェックデジット（Tの次の数字）が合いません。"
                              "通知書の番号を確かめて入力してください")
            .arg(number);
    return {};
}

QByteArray sealFromFile(const QString &path)
{
    QImageReader reader(path);
    // The format is judged from the bytes, not from the file's extension.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const QImage picture = reader.read();
    const auto refuse = [&path](const QString &reason) {
        return AppError(QStringLiteral("「%1」は読み込める画像ではありません。\r\n（%2）").arg(path, reason));
    };
    if (picture.isNull())
        throw refuse(reader.errorString());
    // Qt draws a JPEG or bitmap cut short without complaint, its missing part grey or black.
    if (PictureBytes::isTakenFormat(format)) {
        QFile file(path);
        // A file that cannot be opened here gives empty bytes to the cut-short check.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (PictureBytes::isCutShort(bytes, format))
            throw refuse(QStringLiteral("画像が途中で切れています"));
        // A whole JPEG is kept exactly as its file's bytes.
        if (format == "jpeg")
            return bytes;
    }
    // Any other picture is drawn over white, so that transparent parts turn white, and is saved as
    // a JPEG at quality 95.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    opaque.save(&buffer, "JPEG", 95);
    return bytes;
}

} // namespace OwnCompanyStore
