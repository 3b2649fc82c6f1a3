/*
 * Builds two report layouts around the company seal: a test print that places the seal image in a
 * header panel above the estimate's remarks frame, and a one-page instruction sheet whose four
 * named lines are filled with the seal-service address. Both constructors lay out panels and items
 * from the constexpr tables below. Each hooks its first panel's AfterPrint to move the master
 * query to its next row, so successive prints of that panel walk through the master rows. FormShow
 * reopens the own-company master on the rows each layout needs. The test layout's seal picture and
 * size are set separately through setSeal.
 */
#include "report/layouts/IneiLayouts.h"

#include "common/PictureBytes.h"
#include "data/Configuration.h"
#include "data/Engine.h"
#include "masters/OwnCompanyStore.h"
#include "report/engine/TLightRep.h"
#include "report/engine/TLRImage.h"
#include "report/engine/TLRPanels.h"
#include "report/layouts/DocumentLayout.h"

namespace {

using enum LRKind;

// Shared by the seal header and the remarks rows of the test layout; its family is also that
// page's base font, at size 12.
const LRTableStyle kEstimateStyle{{QColor(91, 255, 36), QColor(220, 255, 208), QColor()},
                                  QStringLiteral("ＭＳ ゴシック")};

// The seal alone at the header's corner, under the page's top margin of 74; the estimate's empty
// remarks frame at the foot.
constexpr LRPanelRow kTestPanels[] = {
    {"Header", LRPanelKind::Layout, TLRAlign::laTop, {75, 75, 682, 332}},
    {"Remarks", LRPanelKind::Layout, TLRAlign::laBottom, {75, 957, 682, 129}},
};

// The seal sits at the header panel's origin; setSeal later replaces its height and width.
constexpr LRItemRow kTestHeader[] = {
    {.name = "Inei", .kind = Image, .rect = {0, 0, 73, 73}},
};

// A single top-aligned panel carries every item of the instruction sheet, so one print of it is
// one sheet per master row.
constexpr LRPanelRow kDataPanels[] = {
    {"Sheet", LRPanelKind::Layout, TLRAlign::laTop, {37, 37, 720, 1065}},
};

// Every text row has height 17. Unnamed rows carry fixed text; named rows start empty and FormShow
// fills them by name.
constexpr LRItemRow line(const char *name, int x, int y, int width, const char16_t *text = nullptr)
{
    return {.name = name, .rect = {x, y, width, 17}, .text = text};
}

// Every text in the sheet's base font, "ＭＳ 明朝" 12.
constexpr LRItemRow kDataSheet[] = {
    line("Yubin", 48, 32, 177),
    line("Jyusyo", 48, 64, 257),
    line("Kaisya", 48, 96, 249),
    line("Atena", 144, 120, 145),
    line(nullptr, 40, 224, 665, u"印影データはスキャナー等で取り込みJPEGデータで保存してください。"),
    line(nullptr, 40, 248, 665,
         u"印影の周りになるべく隙間が出来ないように加工してから当ソフトウェアに登録してください。"),
    line(nullptr, 40, 272, 665,
         u"「スキャナーがない」「方法がよくわからない」場合は弊社にてJPEGデータ化を承ります。"),
    line(nullptr, 40, 296, 665,
         u"この用紙を印刷して御社印を捺印し必要事項を記入の上、上記宛先まで郵送してください。"),
    line(nullptr, 40, 320, 665, u"作成した印影データをメールに添付して送信いたします。"),
    line(nullptr, 40, 344, 665, u"費用は¥2,100（税込み）になります。"),
    line(nullptr, 40, 366, 665, u"メール送信後に振込先を記載した請求書を送付させていただきます。"),
    {.name = "InsatuWaku",
     .rect = {224, 417, 265, 265},
     .lines = LRLine::All,
     .text = u"印影（折り目が付かないようご注意ください）"},
    line(nullptr, 40, 685, 65, u"御社御住所"),
    line(nullptr, 48, 709, 25, u"〒"),
    line(nullptr, 40, 797, 65, u"御社名"),
    line(nullptr, 40, 877, 113, u"御担当者部署："),
    line(nullptr, 384, 877, 113, u"御担当者名："),
    line(nullptr, 40, 917, 65, u"御電話番号："),
    line(nullptr, 40, 957, 105, u"メールアドレス："),
};

// Closing first lets the new row selection take effect when Open runs the query again, even on a
// second show.
void openOwnCompany(TEngineQuery &master, OwnCompanyStore::Rows rows)
{
    master.Close();
    OwnCompanyStore::selectRows(master, rows);
    master.Open();
}

} // namespace

// Margins of 74 on the left and top put the header rect at 75, just inside them. AfterPrint on the
// header advances the master after each seal print.
IneiTestLayout::IneiTestLayout(TLightRep &root, TEngineDatabase &db, QObject *parent)
    : ReportLayout(root, db, QStringLiteral("印影テスト印刷"), parent)
{
    m_root.setMarginLeft(74);
    m_root.setMarginTop(74);
    m_root.setFont(TLRFont(kEstimateStyle.family, 12));
    const QList<TCustomLRPanel *> panels = buildPanels(m_root, kTestPanels);
    buildItems(panels[0], kTestHeader, kEstimateStyle, m_items);
    // The remarks rows are the shared document rows, styled like the seal header.
    buildItems(panels[1], DocumentRows::kRemarks, kEstimateStyle, m_items);
    static_cast<TLRLayoutPanel *>(panels[0])->AfterPrint = [this](TLRControl *) { m_master->Next(); };
}

// The decoded picture is set even when it is unreadable; a notice is queued in m_notices first.
// Height and width are applied as given.
void IneiTestLayout::setSeal(const QByteArray &picture, int height, int width)
{
    const PictureBytes::Decoded decoded = PictureBytes::decode(picture);
    if (decoded.unreadable)
        m_notices.append(PictureBytes::unreadableSealPrintMessage());
    TLRImage *seal = m_items.image("Inei");
    seal->setPicture(decoded.picture);
    seal->setHeight(height);
    seal->setWidth(width);
}

void IneiTestLayout::FormShow()
{
    // Every own-company row is opened, one seal print per row through the header's AfterPrint.
    openOwnCompany(*m_master, OwnCompanyStore::Rows::All);
}

IneiDataLayout::IneiDataLayout(TLightRep &root, TEngineDatabase &db, QObject *parent)
    : ReportLayout(root, db, QStringLiteral("印影データ作成方法"), parent)
{
    // The style carries no colours, only the family that also becomes the root font at size 12.
    const LRTableStyle style{{}, QStringLiteral("ＭＳ 明朝")};
    m_root.setFont(TLRFont(style.family, 12));
    TCustomLRPanel *sheet = buildPanels(m_root, kDataPanels).front();
    buildItems(sheet, kDataSheet, style, m_items);
    static_cast<TLRLayoutPanel *>(sheet)->AfterPrint = [this](TLRControl *) { m_master->Next(); };
}

void IneiDataLayout::FormShow()
{
    // Only the KeyZero row is opened.
    openOwnCompany(*m_master, OwnCompanyStore::Rows::KeyZero);
    const QStringList address = ineiServiceAddress();
    // The four names take the first four address entries in this order: Yubin, Jyusyo, Kaisya,
    // Atena.
    const char *items[] = {"Yubin", "Jyusyo", "Kaisya", "Atena"};
    for (int i = 0; i < 4; ++i)
        m_items.setText(items[i], address[i]);
}

// Read afresh from Configuration on each call.
QStringList ineiServiceAddress()
{
    return Configuration().sealServiceAddress();
}
