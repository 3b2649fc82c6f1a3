/*
 * Test rows for the document tables are written straight into the fixture's database: the company
 * row, numbering and print settings, customers, estimates, delivery notes, invoices, payments and
 * their lines, plus solid or striped red seal images. Each add method takes its key with nextKey,
 * which reads max(key) + 1 from the table, then inserts the header and, through addLines, its
 * lines numbered from 1. Documents take a customer key that the caller got from addCustomer.
 * Totals and amounts are stored as given, with nothing checked against the lines.
 */
#include "DocumentFixture.h"
#include "ReportTestSupport.h"

#include "data/Engine.h"
#include "data/Schema.h"
#include "TestRows.h"

#include <QPainter>

QByteArray DocumentFixture::sealJpeg(int size)
{
    // The seal is size × size pixels of pure red, encoded as JPEG at quality 95.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    return encodedImage(image, "JPEG", 95);
}

QByteArray DocumentFixture::stripedSealJpeg()
{
    // This is a red 64 × 64 square crossed by 16 white slanted lines, drawn every 4 pixels from y
    // to y + 21.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int y = 0; y < 64; y += 4)
        painter.drawLine(0, y, 64, y + 21);
    // The painter is ended before encoding, so every line is in the image.
    painter.end();
    return encodedImage(image, "JPEG", 95);
}

bool DocumentFixture::isSealRed(QRgb pixel)
{
    // The thresholds leave room for JPEG's changes to pure red. White stripe pixels and dark text
    // fail on the green and blue limits.
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

int DocumentFixture::nextKey(const QString &table)
{
    TEngineQuery q(&m_db);
    // With keys 1, 2 and 5 this returns 6; gaps are not reused. The key is read immediately before
    // the caller's insert.
    q.addSql(QStringLiteral("select max(key) from ") + table);
    q.Open();
    return q.Field(0).AsInteger() + 1;
}

void DocumentFixture::addCompany(const QByteArray &seal, int height, int width)
{
    // The company is the single row with key 0. An empty seal stores NULL in inei; otherwise the
    // bytes are stored with the Height and Width given.
    TestRows::insert(m_db, QStringLiteral("JisyaJyoho"),
                     {{"key", 0},
                      {"JisyaNM", QStringLiteral("カドメル商店")},
                      {"Yubin", QStringLiteral("530-0001")},
                      {"Jyusyo1", QStringLiteral("大阪市北区梅田1")},
                      {"Jyusyo2", QStringLiteral("梅田ビル")},
                      {"Tel", QStringLiteral("06-1234-5678")},
                      {"Fax", QStringLiteral("06-1234-5679")},
                      {"Busyo", QStringLiteral("営業部")},
                      {"SeikyuSimebi", 99},
                      {"NendoKaisiMM", 4},
                      {"inei", seal.isEmpty() ? TestRows::kNull : QVariant(seal)},
                      {"Height", height},
                      {"Width", width},
                      {"KinyuKikan1", QStringLiteral("みどり銀行")},
                      {"Tenpo1", QStringLiteral("本店")},
                      {"Syumoku1", QStringLiteral("普通")},
                      {"Kouza1", QStringLiteral("1234567")},
                      {"KinyuKikan2", QStringLiteral("あおば銀行")},
                      {"Tenpo2", QStringLiteral("駅前支店")},
                      {"Syumoku2", QStringLiteral("当座")},
                      {"Kouza2", QStringLiteral("7654321")},
                      {"Kinyukikan3", QStringLiteral("しろ信金")},
                      {"tenpo3", QStringLiteral("北支店")},
                      {"Syumoku3", QStringLiteral("普通")},
                      {"Kouza3", QStringLiteral("1111111")}});
}

void DocumentFixture::addSettings(const QString &table, int top, int left, int height, int width,
                                  const QStringList &remarks)
{
    // Receipt settings have no Bikou column, so both the column and its parameter are left out for
    // that table, matched without regard to case.
    const bool withRemarks = table.compare(QLatin1String("RyosyusyouSettei"), Qt::CaseInsensitive) != 0;
    TEngineQuery q(&m_db);
    // The column named left goes through Schema::columnSql while its parameter stays :left. The
    // table name and the optional Bikou are spliced into the text.
    q.addSql(QStringLiteral("insert into %1 (key, SaibanHouhou, Height, Width, top, %2, Syurui%3)")
                 .arg(table, Schema::columnSql("left"), withRemarks ? QStringLiteral(", Bikou") : QString()));
    q.addSql(QStringLiteral("values (0, '手入力', :height, :width, :top, :left, '窓付き封筒20行'%1)")
                 .arg(withRemarks ? QStringLiteral(", :bikou") : QString()));
    // Parameters are bound by name only after both parts of the statement are added, so every name
    // exists when ParamByName looks it up.
    q.ParamByName(QStringLiteral("height")).setAsInteger(height);
    q.ParamByName(QStringLiteral("width")).setAsInteger(width);
    q.ParamByName(QStringLiteral("top")).setAsInteger(top);
    q.ParamByName(QStringLiteral("left")).setAsInteger(left);
    if (withRemarks)
        q.ParamByName(QStringLiteral("bikou")).setAsMemo(remarks);
    q.ExecSQL();
}

int DocumentFixture::addCustomer(const FixtureCustomer &c)
{
    // The new key also serves as TorihikisakiCD. The customer gets closing day 0.
    const int key = nextKey(QStringLiteral("Torihikisaki"));
    TestRows::insert(m_db, QStringLiteral("Torihikisaki"),
                     {{"key", key},
                      {"TorihikisakiCD", key},
                      {"TorihikisakiNM", c.name},
                      {"Keisyo", c.keisyo},
                      {"Yubin", c.yubin},
                      {"Jyusyo1", c.jyusyo1},
                      {"Jyusyo2", c.jyusyo2},
                      {"Busyo", c.busyo},
                      {"Tantosya", c.tantosya},
                      {"SeikyuSimebi", 0}});
    return key;
}

QList<FixtureLine> DocumentFixture::lines(int count)
{
    QList<FixtureLine> list;
    // Line i has quantity i, price 100 and amount i × 100, with no delivery date or note number.
    // lines(2) gives amounts 100 and 200, which total 300.
    for (int i = 1; i <= count; ++i)
        list.append({QStringLiteral("商品%1").arg(i), double(i), QStringLiteral("個"), 100.0, i * 100,
                     QDate(), QString()});
    return list;
}

void DocumentFixture::addLines(const QString &table, int key, const QList<FixtureLine> &lines, bool invoice)
{
    // Gyo is the 1-based position in the list. Only invoice lines carry NohinYMD and NohinNo, so
    // the other line tables get inserts without those columns.
    for (int i = 0; i < lines.size(); ++i) {
        const FixtureLine &line = lines[i];
        if (invoice)
            TestRows::insert(m_db, table,
                             {{"Key", key},
                              {"Gyo", i + 1},
                              {"SyohinNM", line.name},
                              {"Suryo", line.suryo},
                              {"Tani", line.tani},
                              {"Tanka", line.tanka},
                              {"Kingaku", line.kingaku},
                              {"NohinYMD", line.nohinYmd},
                              {"NohinNo", line.nohinNo}});
        else
            TestRows::insert(m_db, table,
                             {{"Key", key},
                              {"Gyo", i + 1},
                              {"SyohinNM", line.name},
                              {"Suryo", line.suryo},
                              {"Tani", line.tani},
                              {"Tanka", line.tanka},
                              {"Kingaku", line.kingaku}});
    }
}

int DocumentFixture::addEstimate(int customer, const QList<FixtureLine> &lines, int total, const QDate &date)
{
    // The number is the key padded to four digits, so key 7 gives M-0007. Seq is the key as well,
    // and the total is stored as passed.
    const int key = nextKey(QStringLiteral("Mitumori"));
    TestRows::insert(m_db, QStringLiteral("Mitumori"),
                     {{"key", key},
                      {"MitumoriNo", QStringLiteral("M-%1").arg(key, 4, 10, QLatin1Char('0'))},
                      {"Hiduke", date},
                      {"HidukeY", date.year()},
                      {"HidukeM", date.month()},
                      {"Seq", key},
                      {"TorihikisakiKey", customer},
                      {"Title", QStringLiteral("事務用品一式")},
                      {"YukoKigen", QStringLiteral("お見積後30日")},
                      {"Nouki", QStringLiteral("受注後1週間")},
                      {"UkewatasiBasyo", QStringLiteral("御社指定場所")},
                      {"SiharaiJyoken", QStringLiteral("月末締め翌月末払い")},
                      {"Kingaku", total},
                      {"JisyaTanto", QStringLiteral("山田")}});
    addLines(QStringLiteral("MitumoriMesai"), key, lines, false);
    return key;
}

int DocumentFixture::addDeliveryNote(int customer, const QList<FixtureLine> &lines, int total,
                                     const QDate &date)
{
    // Numbered N-0001 and so on from the key. SeikyuKey 0 leaves the note unbilled.
    const int key = nextKey(QStringLiteral("Nohin"));
    TestRows::insert(m_db, QStringLiteral("Nohin"),
                     {{"key", key},
                      {"NohinNo", QStringLiteral("N-%1").arg(key, 4, 10, QLatin1Char('0'))},
                      {"Hiduke", date},
                      {"HidukeY", date.year()},
                      {"HidukeM", date.month()},
                      {"Seq", key},
                      {"TorihikisakiKey", customer},
                      {"UkewatasiBasyo", QStringLiteral("御社倉庫")},
                      {"Kingaku", total},
                      {"JisyaTanto", QStringLiteral("山田")},
                      {"SeikyuKey", 0}});
    addLines(QStringLiteral("NohinMesai"), key, lines, false);
    return key;
}

int DocumentFixture::addInvoice(int customer, const FixtureInvoice &inv, const QList<FixtureLine> &lines)
{
    // HakkoY is stored as text while HakkoM is a number. The amounts come from inv unchanged and
    // Tyoseigaku is 0, so a caller wanting a consistent invoice must set them so.
    const int key = nextKey(QStringLiteral("Seikyu"));
    TestRows::insert(m_db, QStringLiteral("Seikyu"),
                     {{"key", key},
                      {"SeikyuNo", inv.no},
                      {"HakkoYMD", inv.hakko},
                      {"HakkoY", QString::number(inv.hakko.year())},
                      {"HakkoM", inv.hakko.month()},
                      {"Seq", key},
                      {"Simebi", inv.simebi},
                      {"TorihikisakiKey", customer},
                      {"ZenkaiSeikyu", inv.zenkai},
                      {"Nyukingaku", inv.nyukin},
                      {"Tyoseigaku", 0},
                      {"Hanbaigaku", inv.hanbai},
                      {"Seikyugaku", inv.seikyu},
                      {"JisyaTanto", QStringLiteral("山田")}});
    addLines(QStringLiteral("SeikyuMesai"), key, lines, true);
    return key;
}

int DocumentFixture::addPayment(int customer, int amount, const QString &tadasigaki, const QDate &date)
{
    // Numbered R-0001 and so on from the key. SeikyuKey 0 leaves the payment tied to no invoice.
    const int key = nextKey(QStringLiteral("Nyukin"));
    TestRows::insert(m_db, QStringLiteral("Nyukin"),
                     {{"key", key},
                      {"RyosyuNo", QStringLiteral("R-%1").arg(key, 4, 10, QLatin1Char('0'))},
                      {"NyukinYMD", date},
                      {"NyukinY", date.year()},
                      {"NyukinM", date.month()},
                      {"Seq", key},
                      {"TorihikisakiKey", customer},
                      {"Nyukingaku", amount},
                      {"NyukinHouhou", QStringLiteral("振込")},
                      {"Tadasigaki", tadasigaki},
                      {"SeikyuKey", 0}});
    return key;
}
