/*
 * An address picker for one postal code: the caller sets m_code before the first show, FormShow
 * shows the code formatted and lists the addresses PostalLookup::addresses returns for it, and OK
 * or a double-click copies the selected address into m_jyusyo and accepts. With no address
 * selected OK rejects instead, leaving m_jyusyo as it was.
 */
#include "common/ui/TFyubinSel.h"

#include "common/DisplayFormat.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "masters/PostalLookup.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

TFyubinSel::TFyubinSel(QWidget *parent) : TForm1(QStringLiteral("FyubinSel"), parent)
{
    setWindowTitle(QStringLiteral("住所選択"));
    buildControls();
    resize(420, 300);
}

void TFyubinSel::buildControls()
{
    YubinBangoLBL = new QLabel(QStringLiteral("郵便番号"), this);
    YubinBangoLBL->setObjectName(QStringLiteral("YubinBangoLBL"));
    bodyLayout()->addWidget(YubinBangoLBL);

    jyusyoLB = new QListWidget(this);
    jyusyoLB->setObjectName(QStringLiteral("jyusyoLB"));
    connect(jyusyoLB, &QListWidget::itemDoubleClicked, this, &TFyubinSel::OkBTNClick);
    bodyLayout()->addWidget(jyusyoLB, 1);

    OkBTN = new TFlatButton(QStringLiteral("O　K"), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    connect(OkBTN, &QPushButton::clicked, this, &TFyubinSel::OkBTNClick);
    CanBTN = new TFlatButton(QStringLiteral("キャンセル"), this);
    CanBTN->setObjectName(QStringLiteral("CanBTN"));
    // Goes straight to reject, which passes through TForm1::done.
    connect(CanBTN, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBTN);
    buttons->addWidget(CanBTN);
    bodyLayout()->addLayout(buttons);
}

void TFyubinSel::FormShow()
{
    TForm1::FormShow();
    // Read once, because TForm1 calls FormShow only on the first show; setting m_code later
    // changes nothing shown.
    YubinBangoLBL->setText(DisplayFormat::formatPostalCode(m_code));
    jyusyoLB->clear();
    jyusyoLB->addItems(PostalLookup::addresses(context().db(), m_code));
    // Preselecting the first address lets Enter or OK take it without a click; an empty list
    // leaves nothing selected.
    if (jyusyoLB->count() > 0)
        jyusyoLB->setCurrentRow(0);
    jyusyoLB->setFocus();
}

void TFyubinSel::OkBTNClick()
{
    const QListWidgetItem *item = jyusyoLB->currentItem();
    // An empty list reaches here with no current item, so OK then cancels.
    if (!item) {
        reject();
        return;
    }
    m_jyusyo = item->text();
    accept();
}
