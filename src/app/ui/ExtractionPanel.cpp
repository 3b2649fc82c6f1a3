/*
 * Builds the filter box above one document list and runs Extraction::run on that list with the
 * box's values. The constructor takes object names from a per-page table, which also decides which
 * optional controls exist: the staff edit, the two move buttons and the payment-method combo. It
 * lays them out as a filter row, an action row and an order group. filter() gathers the current
 * values, including a customer key that extractCustomer sets and any typing in the customer edit
 * clears. Extraction and the move buttons run under Messages::guarded, and filter and
 * extractCustomer test m_staff before using it.
 */
#include "app/ui/ExtractionPanel.h"

#include "controls/EntryFields.h"
#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "controls/WindowContext.h"
#include "data/AppContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>

namespace {

// Object names that differ per page, and whether the page has a staff filter.
struct PanelNames
{
    const char *prefix; // of the edits, radios and extraction button
    const char *ascending;
    const char *first; // none on the payment page
    const char *last;
    bool staff;
};

// The Invoices case breaks out of the switch, so it shares the final return with any page value
// not listed. For example, Payments yields the prefix "Nyukin", no move-button names and no staff
// edit.
PanelNames namesOf(Extraction::Page page)
{
    switch (page) {
    case Extraction::Page::Estimates:
        return {"Mitu", "MituHidukeAsc", "MituFirst", "MituLast", true};
    case Extraction::Page::DeliveryNotes:
        return {"Nohin", "NohinHidukeASC", "NohinFirstBTN", "NohinLastBTN", true};
    case Extraction::Page::Payments:
        return {"Nyukin", "NyukinHidukeAsc", nullptr, nullptr, false};
    case Extraction::Page::Invoices:
        break;
    }
    return {"Seikyu", "SeikyuHidukeAsc", "SeikyuFirstBTN", "SeikyuLastBTN", true};
}

// A sign and the ten digits of the largest whole number the days filter reads.
constexpr int maxDaysLength = 11;

} // namespace

// Two rows of filters and buttons beside the order group, so that the panel fits the page at the
// window's designed size.
ExtractionPanel::ExtractionPanel(Extraction::Page page, TEngineQuery *list, QWidget *parent)
    : QGroupBox(QStringLiteral("抽出条件"), parent), m_page(page), m_list(list)
{
    const PanelNames names = namesOf(page);
    // The table holds plain ASCII, so QLatin1String converts it as is; on the estimates page the
    // prefix "Mitu" gives the box the name "MituPanel".
    const QString prefix = QLatin1String(names.prefix);
    setObjectName(prefix + QStringLiteral("Panel"));
    setStyleSheet(QStringLiteral("ExtractionPanel { font-weight: bold; }"));
    auto *panel = new QHBoxLayout(this);
    auto *rows = new QVBoxLayout;
    auto *filters = new QHBoxLayout;
    auto *actions = new QHBoxLayout;
    rows->addLayout(filters);
    rows->addLayout(actions);
    panel->addLayout(rows);

    filters->addWidget(new QLabel(QStringLiteral("取引先"), this));
    // Named from the prefix, so the estimates page's edit is "MituTorihikisaki"; each edit gets a
    // fixed width in pixels.
    m_customer = addEdit(filters, prefix + QStringLiteral("Torihikisaki"), 121);
    EntryFields::setUp(m_customer, EntryFields::Kind::Text, QStringLiteral("Torihikisaki"),
                       QStringLiteral("TorihikisakiNM"));
    // textEdited fires only on typing, not on setText, so extractCustomer's own setText keeps the
    // key it has just stored. Typing drops the key, so the next extraction goes by the typed name.
    connect(m_customer, &QLineEdit::textEdited, this, [this] {
        m_customerKey = 0;
        m_customer->setToolTip(QString());
    });
    // Pages without a staff filter leave m_staff unset, and filter() then passes an empty staff
    // text.
    if (names.staff) {
        filters->addWidget(new QLabel(QStringLiteral("自社担当者"), this));
        m_staff = addEdit(filters, prefix + QStringLiteral("Tanto"), 89);
        EntryFields::setUp(m_staff, EntryFields::Kind::Text, QStringLiteral("Mitumori"),
                           QStringLiteral("JisyaTanto"));
    }
    filters->addStretch();

    m_days = addEdit(actions, prefix + QStringLiteral("Nissu"), 41);
    // The days edit turns input methods off and asks for Latin digits; its length is capped by
    // maxDaysLength. Its text still reaches the filter as typed.
    m_days->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_days->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
    m_days->setMaxLength(maxDaysLength);
    actions->addWidget(new QLabel(QStringLiteral("日以内"), this));
    auto *extractButton = new TFlatButton(QStringLiteral("抽出"), this);
    extractButton->setObjectName(prefix + QStringLiteral("TyusyutuBTN"));
    extractButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    actions->addWidget(extractButton);
    // A failing extraction is shown by Messages::guarded instead of leaving the click handler.
    connect(extractButton, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { extract(); }); });
    // names.first is null only on the payment page, which therefore gets no move buttons.
    if (names.first)
        addMoves(actions, QLatin1String(names.first), QLatin1String(names.last));
    if (page == Extraction::Page::Payments)
        addPaymentMethods(actions);
    actions->addStretch();

    // The order group sits right of both rows; only the invoice page uses the other caption for
    // its radios.
    panel->addWidget(
        orderGroup(prefix, QLatin1String(names.ascending),
                   page == Extraction::Page::Invoices ? QStringLiteral("締日順") : QStringLiteral("日付順")));
    panel->addStretch();
}

// Creates a line edit owned by the panel, names it for lookup by object name, fixes its width and
// appends it to the given row.
QLineEdit *ExtractionPanel::addEdit(QBoxLayout *row, const QString &name, int width)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    row->addWidget(edit);
    return edit;
}

// "並び替え": the descending radio stands left of the ascending one, which is checked at start.
QGroupBox *ExtractionPanel::orderGroup(const QString &prefix, const QString &ascName, const QString &caption)
{
    // Both radios share the group as parent, so Qt keeps them mutually exclusive. Only the
    // descending one is kept, and filter() reads "ascending" as that one being unchecked.
    auto *group = new QGroupBox(QStringLiteral("並び替え"), this);
    auto *column = new QVBoxLayout(group);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    m_descending = new QRadioButton(caption + QStringLiteral("（↑）"), group);
    m_descending->setObjectName(prefix + QStringLiteral("HidukeDesc"));
    auto *ascending = new QRadioButton(caption + QStringLiteral("（↓）"), group);
    ascending->setObjectName(ascName);
    ascending->setChecked(true);
    row->addWidget(m_descending);
    row->addWidget(ascending);
    return group;
}

void ExtractionPanel::addMoves(QBoxLayout *row, const QString &firstName, const QString &lastName)
{
    // Builds one icon-only button whose click applies the given Extraction function to the panel's
    // list, under the same guard as extraction.
    const auto add = [this, row](const QString &name, const QString &hint, QStyle::StandardPixmap picture,
                                 void (*move)(TEngineQuery &)) {
        auto *b = new TFlatButton(QString(), this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(picture));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, move] { Messages::guarded(this, [this, move] { move(*m_list); }); });
    };
    add(firstName, QStringLiteral("先頭へ"), QStyle::SP_ArrowUp, &Extraction::moveToFirst);
    add(lastName, QStringLiteral("末尾へ"), QStyle::SP_ArrowDown, &Extraction::moveToLast);
}

// The combo is created empty here; TFmain::fillPaymentMethods fills it after start-up.
void ExtractionPanel::addPaymentMethods(QBoxLayout *row)
{
    row->addWidget(new QLabel(QStringLiteral("支払方法"), this));
    m_methods = new QComboBox(this);
    m_methods->setObjectName(QStringLiteral("NyukinSiharaiHoho"));
    m_methods->setFixedWidth(145);
    row->addWidget(m_methods);
}

Extraction::Filter ExtractionPanel::filter() const
{
    // The days value goes over as raw text. A customer key of 0 means no key is set, so the
    // customer is matched by the name text.
    return {m_customer->text(), m_staff ? m_staff->text() : QString(), m_days->text(),
            m_descending->isChecked(), m_customerKey};
}

void ExtractionPanel::extract()
{
    // The date comes from the window context, not the system clock directly.
    Extraction::run(*m_list, m_page, filter(), windowContext(this).today());
}

// Stores the key and name, then clears the staff and days filters so that only the customer limits
// the list, and runs the extraction. This method has no guard of its own;
// TFmain::openCustomerDocuments wraps its calls.
void ExtractionPanel::extractCustomer(int key, const QString &name)
{
    m_customerKey = key;
    m_customer->setText(name);
    m_customer->setToolTip(QStringLiteral("この取引先だけを抽出しています（入力し直すと名前で抽出します）"));
    if (m_staff)
        m_staff->clear();
    m_days->clear();
    extract();
}
