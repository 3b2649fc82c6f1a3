/*
 * Dialog that enters a new payment or edits the one NyukinKey names (0 for new). FormShow reads
 * the fiscal year start, the payment methods and the receipt numbering settings, then loads the
 * record. The customer comes only from the search or the record and is held in m_customerKey; the
 * customer's previous invoice amount is held in m_copyValue for the copy button. save reads the
 * fields into a PaymentRecord, asks before changing a payment already on an invoice, and stores
 * it. Both save buttons close the window only after a successful save, and the print button then
 * opens the receipt for m_savedKey.
 */
#include "billing/ui/TFnyukin.h"

#include "billing/PaymentStore.h"
#include "common/ui/TFtorihikisakiKensaku.h"
#include "common/Ukansu.h"
#include "controls/EntryFields.h"
#include "controls/Messages.h"
#include "controls/RecordFields.h"
#include "controls/TDateEdit.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "data/SjisLengthValidator.h"
#include "documents/BilledDocuments.h"
#include "report/ui/DocumentReports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kTable = QStringLiteral("Nyukin");

// The window's own: the customer is shown in a label and chosen by the search, and an amount that does
// not fit is told apart from one that is no number.
const QStringList kOwnFields{QStringLiteral("TorihikisakiKey"), QStringLiteral("Nyukingaku")};

TFlatButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new TFlatButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *makeField(const char *name, EntryFields::Kind kind, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Each field is set up against the Nyukin column of the same name, so a field's object name
    // must match its column.
    EntryFields::setUp(edit, kind, kTable, QLatin1String(name));
    return edit;
}

} // namespace

TFnyukin::TFnyukin(QWidget *parent) : TForm1(QStringLiteral("Fnyukin"), parent)
{
    setWindowTitle(QStringLiteral("入金登録"));
    setAsksBeforeDiscarding(true);
    setSizeable(false);
    buildControls();
    // The window takes its layout's size hint and cannot be resized beyond it.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFnyukin::buildControls()
{
    auto *grid = new QGridLayout;
    // Column 1 holds the fields; column 0 holds the captions and column 2 any extra widget.
    grid->setColumnMinimumWidth(1, 300);
    buildCustomerRows(grid);
    buildPaymentRows(grid);
    bodyLayout()->addLayout(grid);
    bodyLayout()->addLayout(buildButtonRow());
}

void TFnyukin::addRow(QGridLayout *grid, const QString &label, QWidget *field, QWidget *extra)
{
    // Each call appends below the rows already used, so the order of calls is the order on screen.
    const int row = grid->rowCount();
    auto *caption = new QLabel(label, this);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    if (extra)
        grid->addWidget(extra, row, 2, Qt::AlignLeft);
}

void TFnyukin::buildCustomerRows(QGridLayout *grid)
{
    TorihikisakiKensakuBTN = makeButton("TorihikisakiKensakuBTN", QStringLiteral("取引先検索"), this);
    connect(TorihikisakiKensakuBTN, &QPushButton::clicked, this, &TFnyukin::TorihikisakiKensakuBTNClick);
    // Only shows the key; saving uses m_customerKey, which loadCustomer sets along with this
    // label.
    TorihikisakiKey = new QLabel(QStringLiteral("0"), this);
    TorihikisakiKey->setObjectName(QStringLiteral("TorihikisakiKey"));
    TorihikisakiKey->setStyleSheet(QStringLiteral("color: silver"));
    grid->addWidget(TorihikisakiKensakuBTN, 0, 0);
    grid->addWidget(TorihikisakiKey, 0, 1);

    Kaisyamei = new QLineEdit(this);
    Kaisyamei->setObjectName(QStringLiteral("Kaisyamei"));
    Kaisyamei->setReadOnly(true);
    // Filled only by loadCustomer; Tab skips it.
    Kaisyamei->setFocusPolicy(Qt::NoFocus);
    addRow(grid, QStringLiteral("会社名"), Kaisyamei);

    NyukinYMD = new TDateEdit(QStringLiteral("NyukinYMD"), this, QStringLiteral("NohinYMDBTN"));
    NyukinYMD->setFixedWidth(150);
    addRow(grid, QStringLiteral("入金日"), NyukinYMD);

    ZenkaiSeikyuGaku = new QLabel(this);
    ZenkaiSeikyuGaku->setObjectName(QStringLiteral("ZenkaiSeikyuGaku"));
    ZenkaiSeikyuGaku->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZenkaiSeikyuGaku->setMinimumWidth(120);
    auto *previous = new QHBoxLayout;
    previous->addWidget(new QLabel(QStringLiteral("前回請求額："), this));
    previous->addWidget(ZenkaiSeikyuGaku);
    previous->addStretch(1);
    // The previous invoice amount takes a row of its own in the field column, with no caption.
    grid->addLayout(previous, grid->rowCount(), 1);

    KingakuCopyBTN = makeButton("KingakuCopyBTN", QStringLiteral("↓前回請求額を入金↓"), this);
    connect(KingakuCopyBTN, &QPushButton::clicked, this, &TFnyukin::KingakuCopyBTNClick);
    grid->addWidget(KingakuCopyBTN, grid->rowCount(), 1, Qt::AlignLeft);
}

void TFnyukin::buildPaymentRows(QGridLayout *grid)
{
    Nyukingaku = makeField("Nyukingaku", EntryFields::Kind::Digits, this);
    Nyukingaku->setAlignment(Qt::AlignRight);
    Nyukingaku->setFixedWidth(130);
    addRow(grid, QStringLiteral("入金額"), Nyukingaku);

    SiharaiHouHouCB = new QComboBox(this);
    SiharaiHouHouCB->setObjectName(QStringLiteral("SiharaiHouHouCB"));
    SiharaiHouHouCB->setEditable(true);
    // Typed methods are not added to the list; the text itself is saved as the method.
    SiharaiHouHouCB->setInsertPolicy(QComboBox::NoInsert);
    // Typed text is checked by a validator built from the NyukinHouhou column's byte length.
    SiharaiHouHouCB->setValidator(
        new SjisLengthValidator(columnByteLength(kTable, QStringLiteral("NyukinHouhou")), SiharaiHouHouCB));
    SiharaiHouHouCB->setFixedWidth(200);
    addRow(grid, QStringLiteral("支払方法"), SiharaiHouHouCB);

    Tadasigaki = makeField("Tadasigaki", EntryFields::Kind::Text, this);
    addRow(grid, QStringLiteral("領収書但書"), Tadasigaki);

    RyosyuNo = makeField("RyosyuNo", EntryFields::Kind::Text, this);
    RyosyuNo->setFixedWidth(200);
    addRow(grid, QStringLiteral("領収書№"), RyosyuNo);
}

QLayout *TFnyukin::buildButtonRow()
{
    TorokuBTN = makeButton("TorokuBTN", QStringLiteral("登録"), this);
    connect(TorokuBTN, &QPushButton::clicked, this, &TFnyukin::TorokuBTNClick);
    TorokuInsatuBTN = makeButton("TorokuInsatuBTN", QStringLiteral("登録→領収書印刷"), this);
    connect(TorokuInsatuBTN, &QPushButton::clicked, this, &TFnyukin::TorokuInsatuBTNClick);
    MakatiButton4 = makeButton("MakatiButton4", QStringLiteral("キャンセル"), this);
    connect(MakatiButton4, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (TFlatButton *b : {TorokuBTN, TorokuInsatuBTN, MakatiButton4}) {
        b->setMinimumSize(110, 33);
        row->addWidget(b);
    }
    return row;
}

void TFnyukin::FormShow()
{
    TForm1::FormShow();
    TEngineDatabase &db = context().db();
    // Read on every show and passed to PaymentStore::save together with the numbering settings.
    m_fiscalYearStart = Numbering::readFiscalYearStart(db);
    NyukinYMD->setDate(context().today());
    // Until a customer is loaded, the copy button writes 0.
    m_copyValue = 0;
    SiharaiHouHouCB->clear();
    SiharaiHouHouCB->addItems(PaymentStore::paymentMethods(db));
    SiharaiHouHouCB->setCurrentIndex(0);
    // A key that finds no record yields nullopt; the error is shown and the window stays open
    // under the edit title with nothing loaded.
    const std::optional<PaymentRecord> payment =
        NyukinKey != 0 ? PaymentStore::load(db, NyukinKey) : std::nullopt;
    if (NyukinKey != 0) {
        setWindowTitle(QStringLiteral("入金修正"));
        if (!payment)
            Messages::error(this, QStringLiteral("入金（Key %1）が見つかりません。ほかのコンピュータで"
                                                 "削除された可能性があります")
                                      .arg(NyukinKey));
    } else {
        setWindowTitle(QStringLiteral("入金登録"));
    }
    // Must follow the choice of title, because the placeholder depends on NyukinKey.
    readNumberingSettings();
    if (payment)
        showPayment(*payment);
    else
        NyukinYMD->setFocus();
    // The notice comes after the record is in the fields, so the user sees the billed payment
    // behind it.
    if (payment && payment->SeikyuKey != 0)
        Messages::information(this, BilledDocuments::openedNotice(BilledDocuments::Kind::Payment));
}

// Under "手入力" the user types the receipt number; otherwise it is taken when a new payment is saved
// and stays as it is afterwards.
void TFnyukin::readNumberingSettings()
{
    m_numbering = Numbering::readSettings(context().db(), Numbering::Kind::Ryosyusyou);
    const bool typed = m_numbering.SaibanHouhou == Numbering::kTenyuryoku;
    RyosyuNo->setReadOnly(!typed);
    RyosyuNo->setFocusPolicy(typed ? Qt::StrongFocus : Qt::NoFocus);
    // The placeholder appears only for a new payment with automatic numbering; an existing payment
    // keeps its number.
    RyosyuNo->setPlaceholderText(typed || NyukinKey != 0 ? QString()
                                                         : QStringLiteral("登録時に自動で付番します"));
}

void TFnyukin::showPayment(const PaymentRecord &p)
{
    m_opened = p;
    RecordFields::fill(this, PaymentStore::columns(), p, kOwnFields);
    loadCustomer(p.TorihikisakiKey);
    Nyukingaku->setText(QString::number(p.Nyukingaku));
    selectMethod(p.NyukinHouhou);
}

// A stored method that is no longer offered leaves the field empty.
void TFnyukin::selectMethod(const QString &method)
{
    // findText gives -1 when the method is missing, which deselects; the editable text is cleared
    // separately.
    SiharaiHouHouCB->setCurrentIndex(SiharaiHouHouCB->findText(method, Qt::MatchExactly));
    if (SiharaiHouHouCB->currentIndex() < 0)
        SiharaiHouHouCB->setEditText(QString());
}

// A key that finds no customer changes nothing.
void TFnyukin::loadCustomer(int key)
{
    const std::optional<PaymentCustomer> customer = PaymentStore::customer(context().db(), key);
    if (!customer)
        return;
    m_customerKey = customer->key;
    TorihikisakiKey->setText(QString::number(customer->key));
    Kaisyamei->setText(customer->TorihikisakiNM);
    ZenkaiSeikyuGaku->setText(customer->shownAmount());
    // The copy button writes this raw amount, while the label shows shownAmount's text.
    m_copyValue = customer->ZenkaiSeikyuGaku;
    Nyukingaku->setFocus();
}

void TFnyukin::TorihikisakiKensakuBTNClick()
{
    TFtorihikisakiKensaku search(this);
    search.exec();
    // A search closed without a choice leaves key 0 and changes nothing, including the modified
    // flag.
    if (search.torihikisakiKey() == 0)
        return;
    loadCustomer(search.torihikisakiKey());
    setModified(true); // the customer the user chose
}

void TFnyukin::KingakuCopyBTNClick()
{
    Nyukingaku->setText(QString::number(m_copyValue));
    Nyukingaku->setFocus();
}

// Throws ConvertError for an amount that is no whole number or too large.
PaymentRecord TFnyukin::readFields() const
{
    PaymentRecord p;
    // NyukinKey of 0 saves a new payment. The customer, amount and method are set by hand because
    // kOwnFields keeps RecordFields from them.
    p.key = NyukinKey;
    p.TorihikisakiKey = m_customerKey;
    RecordFields::read(this, PaymentStore::columns(), p, kOwnFields);
    // Throws ConvertError for an amount that is not a whole number or is too large.
    p.Nyukingaku = PaymentStore::amountFromText(Nyukingaku->text());
    p.NyukinHouhou = SiharaiHouHouCB->currentText();
    // The invoice key comes from the opened record, so an edit keeps its invoice link; a new
    // payment gets 0.
    p.SeikyuKey = m_opened ? m_opened->SeikyuKey : 0;
    return p;
}

// A change of the amount, customer or date of a billed payment does not reach its invoice: the user
// is asked first.
bool TFnyukin::confirmBilledChange(const PaymentRecord &edited)
{
    // Goes ahead for a new payment, for an edit that changesBilled finds harmless, or when the
    // user answers yes.
    return !m_opened || !PaymentStore::changesBilled(*m_opened, edited) ||
           Messages::confirmYesNo(this, BilledDocuments::changeQuestion(BilledDocuments::Kind::Payment));
}

// A refused save says why and leaves the window open with everything typed.
bool TFnyukin::save()
{
    // A date that does not check out stops the save before anything is read.
    if (!NyukinYMD->normalize())
        return false;
    bool declined = false;
    // guarded's result tells only whether the lambda finished; a decline finishes it too, so
    // declined is checked separately.
    const bool stored = Messages::guarded(this, [this, &declined] {
        const PaymentRecord payment = readFields();
        declined = !confirmBilledChange(payment);
        if (declined)
            return;
        try {
            m_savedKey =
                PaymentStore::save(context().db(), payment, m_numbering, m_fiscalYearStart, context().now());
        } catch (const BilledDocuments::ChangedMeanwhile &e) {
            // The opened record takes the invoice key now stored, so a second press compares
            // against it and carries it in readFields; the error is then rethrown for guarded to
            // report.
            if (m_opened)
                m_opened->SeikyuKey = e.storedSeikyuKey();
            throw;
        }
    });
    return stored && !declined;
}

void TFnyukin::TorokuBTNClick()
{
    if (save())
        accept();
}

void TFnyukin::TorokuInsatuBTNClick()
{
    if (!save())
        return;
    // The dialog closes first, so the receipt opens on the parent window, with the saved key
    // captured by value.
    accept();
    QWidget *opener = parentWidget();
    Messages::guarded(opener, [opener, key = m_savedKey] { showReceipt(opener, key); });
}

void TFnyukin::showReceipt(QWidget *parent, int paymentKey)
{
    DocumentReports::show(parent, DocumentOutput::Kind::Ryosyusyou, {paymentKey});
}
