/*
 * Builds and runs the product edit dialog. Before exec the caller sets the code field: "0" in an
 * editable field means a new product, and a read-only code names the stored product to modify.
 * FormShow shows the tax rate only when the company's tax option is on, then loads the stored
 * product. OK reads the fields into a ProductRecord and inserts or updates it, and the dialog
 * closes only on success.
 */
#include "masters/ui/TFsyohinMaster2.h"

#include "common/Ukansu.h"
#include "controls/EntryFields.h"
#include "controls/Messages.h"
#include "controls/RecordFields.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "masters/OwnCompanyStore.h"
#include "masters/ProductStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>

namespace {

using Kind = EntryFields::Kind;

// The price and the tax rate are the window's own: an empty price is none, and the rate is offered
// only with the qualified-invoice option.
const QStringList kOwnFields{QStringLiteral("Tanka"), QStringLiteral("ZeiRitu")};

} // namespace

TFsyohinMaster2::TFsyohinMaster2(QWidget *parent) : TForm1(QStringLiteral("FsyohinMaster2"), parent)
{
    setWindowTitle(QStringLiteral("商品マスター"));
    setAsksBeforeDiscarding(true);
    setSizeable(false);
    auto *grid = new QGridLayout;
    buildFields(grid);
    bodyLayout()->addLayout(grid);
    bodyLayout()->addLayout(buildButtonRow());
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
    // This default makes FormShow load nothing; the list window overwrites it before exec.
    SyohinCD->setText(QStringLiteral("0"));
}

QLineEdit *TFsyohinMaster2::addField(QGridLayout *grid, const char *name, const QString &label,
                                     EntryFields::Kind kind, const QString &hint)
{
    // Each field goes on the next free row, with the label in column 0, the edit in column 1 and
    // an optional hint in column 2.
    const int row = grid->rowCount();
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(label); // also names the field in the message of a number it refuses
    EntryFields::setUp(edit, kind, QStringLiteral("Syohin"), QLatin1String(name));
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1);
    if (!hint.isEmpty())
        grid->addWidget(new QLabel(hint, this), row, 2);
    return edit;
}

void TFsyohinMaster2::buildFields(QGridLayout *grid)
{
    SyohinCD = addField(grid, "SyohinCD", QStringLiteral("商品CD"), Kind::Digits,
                        QStringLiteral("（見積書等の商品名に左のコードを入力します）"));
    SyohinNM = addField(grid, "SyohinNM", QStringLiteral("商品名"), Kind::Text);
    SyohinNM->setMinimumWidth(300);
    Kikaku = addField(grid, "Kikaku", QStringLiteral("規格"), Kind::Text);
    Tani = addField(grid, "Tani", QStringLiteral("単位"), Kind::Text);
    Tanka = addField(grid, "Tanka", QStringLiteral("単価"), Kind::DigitsOrPoint);
    ZeiRitu = new QComboBox(this);
    ZeiRitu->setObjectName(QStringLiteral("ZeiRitu"));
    // Each item shows a caption and carries the rate itself as its data, which readFields stores.
    for (int rate : ProductStore::taxRates())
        ZeiRitu->addItem(ProductStore::taxRateCaption(rate), rate);
    m_rateLabel = new QLabel(QStringLiteral("税率"), this);
    const int row = grid->rowCount();
    grid->addWidget(m_rateLabel, row, 0);
    grid->addWidget(ZeiRitu, row, 1, Qt::AlignLeft);
    // The box stays hidden until FormShow checks the tax option. While it is hidden, readFields
    // leaves the record's rate untouched.
    m_rateLabel->hide();
    ZeiRitu->hide();
}

QLayout *TFsyohinMaster2::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    MakatiButton1 = new TFlatButton(QStringLiteral("Ｏ　Ｋ"), this);
    MakatiButton1->setObjectName(QStringLiteral("MakatiButton1"));
    connect(MakatiButton1, &QPushButton::clicked, this, &TFsyohinMaster2::MakatiButton1Click);
    MakatiButton2 = new TFlatButton(QStringLiteral("キャンセル"), this);
    MakatiButton2->setObjectName(QStringLiteral("MakatiButton2"));
    connect(MakatiButton2, &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(MakatiButton1);
    row->addWidget(MakatiButton2);
    return row;
}

void TFsyohinMaster2::FormShow()
{
    TForm1::FormShow();
    // The setting is read each time the editor is shown, so a change to the company's tax option
    // applies to the next editor opened.
    const bool withTax = OwnCompanyStore::taxSettings(context().db()).enabled;
    m_rateLabel->setVisible(withTax);
    ZeiRitu->setVisible(withTax);
    (SyohinCD->isReadOnly() ? SyohinNM : SyohinCD)->setFocus();
    // A code of "0" is a new product and has nothing to load. A code with no stored product also
    // leaves the fields as they were built.
    if (SyohinCD->text() == QLatin1String("0"))
        return;
    if (const auto product = ProductStore::load(context().db(), TextToInteger(SyohinCD->text())))
        showProduct(*product);
}

void TFsyohinMaster2::showProduct(const ProductRecord &p)
{
    // The generic fill skips Tanka and ZeiRitu, which are set by hand below.
    RecordFields::fill(this, ProductStore::columns(), p, kOwnFields);
    Tanka->setText(ProductStore::priceText(p.Tanka));
    // The stored rate is normalised by rateOf and then looked up in the offered list. A rate that
    // is not offered gives index -1, which leaves the box with no item selected.
    ZeiRitu->setCurrentIndex(int(ProductStore::taxRates().indexOf(ConsumptionTax::rateOf(p.ZeiRitu))));
}

// Throws ConvertError for a code that is no whole number or a price that is no number.
ProductRecord TFsyohinMaster2::readFields() const
{
    ProductRecord p;
    RecordFields::read(this, ProductStore::columns(), p, kOwnFields);
    // The price is converted here rather than by RecordFields::read, because kOwnFields excludes
    // it.
    p.Tanka = ProductStore::priceFromText(Tanka->text());
    if (!ZeiRitu->isHidden())
        p.ZeiRitu = ZeiRitu->currentData().toInt();
    return p;
}

// The read-only code tells a modification from a new product. When the database refuses the
// statement (a code that is taken), the window stays open with everything typed.
void TFsyohinMaster2::MakatiButton1Click()
{
    ProductRecord product;
    // guarded reports a conversion error, and the dialog stays open with the typed values.
    if (!Messages::guarded(this, [&] { product = readFields(); }))
        return;
    try {
        // Example: when opened from Modify with code 12, the field is read-only, so product 12 is
        // updated. When opened from Add, the field is editable and a new row is inserted.
        if (SyohinCD->isReadOnly())
            ProductStore::update(context().db(), product);
        else
            ProductStore::insert(context().db(), product);
    } catch (const AppError &) {
        Messages::error(this, QStringLiteral("更新に失敗しました"));
        return;
    }
    accept();
}
