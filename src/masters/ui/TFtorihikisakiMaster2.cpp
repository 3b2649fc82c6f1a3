/*
 * Builds and runs the customer edit dialog. Key holds the system-assigned key and is never
 * editable. The caller writes "0" for a new customer, or the stored key, before exec, and isNew
 * tests for "0". FormShow either fills in defaults or loads the stored customer. OK reads the
 * fields back, inserts when the key is 0 and updates otherwise, and closes the dialog only when
 * the store call succeeds.
 */
#include "masters/ui/TFtorihikisakiMaster2.h"

#include "common/ui/AddressLookup.h"
#include "common/Ukansu.h"
#include "controls/EntryFields.h"
#include "controls/Messages.h"
#include "controls/RecordFields.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "masters/CustomerStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

using Kind = EntryFields::Kind;

// This table name is passed to EntryFields::setUp together with each field name.
const QString kTable = QStringLiteral("Torihikisaki");

// The key and the honorific are the window's own: the key is read only for a stored customer, and a
// stored honorific that is none shows as "御中".
const QStringList kOwnFields{QStringLiteral("key"), QStringLiteral("Keisyo")};

QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The grey colour sets hints apart from the field labels.
    label->setStyleSheet(QStringLiteral("color: gray"));
    return label;
}

// The number typed into a field; a text that is none raises a message that names the field.
int integerIn(const QLineEdit *field)
{
    // This relies on addField setting each edit's accessible name to its label, so the conversion
    // message names the field, for example "Key".
    return FieldTextToInteger(field->accessibleName(), field->text());
}

} // namespace

TFtorihikisakiMaster2::TFtorihikisakiMaster2(QWidget *parent)
    : TForm1(QStringLiteral("FtorihikisakiMaster2"), parent)
{
    setWindowTitle(QStringLiteral("取引先マスター"));
    setAsksBeforeDiscarding(true);
    setSizeable(false);
    buildControls();
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
    // This default marks a new customer; the list window overwrites it before exec.
    Key->setText(QStringLiteral("0"));
}

void TFtorihikisakiMaster2::buildControls()
{
    auto *grid = new QGridLayout;
    buildFields(grid);
    bodyLayout()->addLayout(grid);
    bodyLayout()->addLayout(buildButtonRow());
}

QLineEdit *TFtorihikisakiMaster2::addField(QGridLayout *grid, const char *name, const QString &label,
                                           EntryFields::Kind kind, const QString &hint)
{
    // Rows are appended, with the label in column 0, the edit in column 1 and an optional grey
    // hint in column 2.
    const int row = grid->rowCount();
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(label); // also names the field in the message of a number it refuses
    EntryFields::setUp(edit, kind, kTable, QLatin1String(name));
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1);
    if (!hint.isEmpty())
        grid->addWidget(hintLabel(hint, this), row, 2);
    return edit;
}

void TFtorihikisakiMaster2::buildFields(QGridLayout *grid)
{
    Key = addField(grid, "Key", QStringLiteral("Key"), Kind::Digits,
                   QStringLiteral("（システムで自動付番します。編集不可）"));
    // The key is assigned by the system, so it can be neither typed nor focused.
    Key->setReadOnly(true);
    Key->setFocusPolicy(Qt::NoFocus);
    TorihikisakiCD = addField(grid, "TorihikisakiCD", QStringLiteral("取引先CD"), Kind::Digits,
                              QStringLiteral("（見積書などで呼び出す時に使用します）"));
    TorihikisakiNM = addField(grid, "TorihikisakiNM", QStringLiteral("取引先名"), Kind::Text);
    TorihikisakiNM->setMinimumWidth(360);
    Keisyo = new QComboBox(this);
    Keisyo->setObjectName(QStringLiteral("Keisyo"));
    Keisyo->addItems(CustomerStore::honorifics());
    // rowCount() - 1 is the row addField has just made, so the honorific box sits in the hint
    // column beside the customer name.
    grid->addWidget(Keisyo, grid->rowCount() - 1, 2, Qt::AlignLeft);

    Yubin = addField(grid, "Yubin", QStringLiteral("〒"), Kind::DigitsOrHyphen);
    YubinBTN = new QToolButton(this);
    YubinBTN->setObjectName(QStringLiteral("YubinBTN"));
    YubinBTN->setText(QStringLiteral("〒"));
    YubinBTN->setToolTip(QStringLiteral("郵便番号から住所を検索"));
    connect(YubinBTN, &QToolButton::clicked, this, &TFtorihikisakiMaster2::YubinBTNClick);
    // The lookup button uses the same placement as the honorific box: column 2 of the postal-code
    // row.
    grid->addWidget(YubinBTN, grid->rowCount() - 1, 2, Qt::AlignLeft);

    Jyusyo1 = addField(grid, "Jyusyo1", QStringLiteral("住所１"), Kind::Text);
    Jyusyo2 = addField(grid, "Jyusyo2", QStringLiteral("住所２"), Kind::Text, QStringLiteral("（ビル名等）"));
    Tel = addField(grid, "Tel", QStringLiteral("Tel"), Kind::DigitsOrHyphen);
    Fax = addField(grid, "Fax", QStringLiteral("Fax"), Kind::DigitsOrHyphen);
    Busyo = addField(grid, "Busyo", QStringLiteral("部署"), Kind::Text);
    Tantosya = addField(grid, "Tantosya", QStringLiteral("担当者"), Kind::Text,
                        QStringLiteral("（取引先の担当者）"));
    Mail = addField(grid, "Mail", QStringLiteral("メール"), Kind::Text);
    Kisyuzan = addField(grid, "Kisyuzan", QStringLiteral("期首売掛残"), Kind::Digits);
    ZenkaiSeikyuGaku = addField(grid, "ZenkaiSeikyuGaku", QStringLiteral("前回請求額"), Kind::Digits);
    SeikyuSimebi = addField(grid, "SeikyuSimebi", QStringLiteral("請求締日"), Kind::Digits,
                            QStringLiteral("（0なら自社情報で設定した締日。月末は99）"));
}

QLayout *TFtorihikisakiMaster2::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    OkBTN = new TFlatButton(QStringLiteral("Ｏ　Ｋ"), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    connect(OkBTN, &QPushButton::clicked, this, &TFtorihikisakiMaster2::OkBTNClick);
    MakatiButton2 = new TFlatButton(QStringLiteral("キャンセル"), this);
    MakatiButton2->setObjectName(QStringLiteral("MakatiButton2"));
    connect(MakatiButton2, &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(OkBTN);
    row->addWidget(MakatiButton2);
    return row;
}

bool TFtorihikisakiMaster2::isNew() const
{
    return Key->text() == QLatin1String("0");
}

void TFtorihikisakiMaster2::FormShow()
{
    TForm1::FormShow();
    // A new customer gets defaults. A key with no stored record leaves the fields as they were
    // built.
    if (isNew()) {
        showNewCustomer();
    } else if (const auto customer = CustomerStore::load(context().db(), TextToInteger(Key->text()))) {
        showCustomer(*customer);
    }
    // Focus goes to the customer code in both cases, because Key takes no focus.
    TorihikisakiCD->setFocus();
}

void TFtorihikisakiMaster2::showNewCustomer()
{
    // Index 0 is the first honorific that CustomerStore offers.
    Keisyo->setCurrentIndex(0);
    // The number fields start at 0 so that they hold whole numbers, which readFields needs for
    // them to convert.
    for (QLineEdit *number : {Kisyuzan, ZenkaiSeikyuGaku, SeikyuSimebi})
        number->setText(QStringLiteral("0"));
}

void TFtorihikisakiMaster2::showCustomer(const CustomerRecord &c)
{
    Key->setText(QString::number(c.key));
    // The generic fill excludes Key and Keisyo, which are set by hand here.
    RecordFields::fill(this, CustomerStore::columns(), c, kOwnFields);
    Keisyo->setCurrentText(CustomerStore::shownHonorific(c.Keisyo));
    EntryFields::showFromBeginning(this);
}

// Throws ConvertError for a number field that holds no whole number.
CustomerRecord TFtorihikisakiMaster2::readFields() const
{
    CustomerRecord c;
    // A new customer is read with key 0, which OkBTNClick takes as the sign to insert. Otherwise
    // the shown key must convert, or the read throws.
    c.key = isNew() ? 0 : integerIn(Key);
    RecordFields::read(this, CustomerStore::columns(), c, kOwnFields);
    // The honorific is stored exactly as shown. A stored honorific that is none is shown as "御中",
    // so saving it stores "御中".
    c.Keisyo = Keisyo->currentText();
    return c;
}

// A number field that holds no number stops the save with its message. When the database refuses
// the statement, the window stays open with everything typed, so that nothing is lost.
void TFtorihikisakiMaster2::OkBTNClick()
{
    CustomerRecord customer;
    if (!Messages::guarded(this, [&] { customer = readFields(); }))
        return;
    TEngineDatabase &db = context().db();
    try {
        // Example: opened from Add, the key is 0, so insert runs with the current time and the key
        // it returns is kept. An update keeps the key the dialog was opened with.
        if (customer.key == 0) {
            m_savedKey = CustomerStore::insert(db, customer, context().now());
        } else {
            CustomerStore::update(db, customer);
            m_savedKey = customer.key;
        }
    } catch (const AppError &) {
        Messages::error(this, QStringLiteral("更新に失敗しました"));
        return;
    }
    accept();
}

void TFtorihikisakiMaster2::YubinBTNClick()
{
    // Passes the postal-code field and the first address line to lookUpAddress.
    lookUpAddress(this, Yubin, Jyusyo1);
}
