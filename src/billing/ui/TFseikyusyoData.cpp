/*
 * Dialog that starts the invoice run for a closing date, over one of two sets of customers: every
 * customer of a closing day chosen from a list, or one customer found through the customer search.
 * The constructor reads the company closing day once into m_companyDay. The day list, a picked
 * customer's default date and the customer selection all use that value. Choosing a day in the
 * list or picking a customer refills the closing date field through showDefaultDate. The create
 * button checks that the field is not blank, runs InvoiceRunCommand over chosenCustomers with
 * progress in the status area, and accepts.
 */
#include "billing/ui/TFseikyusyoData.h"

#include "billing/ClosingDays.h"
#include "billing/ui/InvoiceRunCommand.h"
#include "common/ui/TFtorihikisakiKensaku.h"
#include "controls/Messages.h"
#include "controls/TDateEdit.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "masters/CustomerStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFseikyusyoData::TFseikyusyoData(QWidget *parent) : TForm1(QStringLiteral("FseikyusyoData"), parent)
{
    setWindowTitle(QStringLiteral("請求書データ作成"));
    setSizeable(false);
    bodyLayout()->addWidget(buildTargets());
    bodyLayout()->addLayout(buildDateLine());
    bodyLayout()->addStretch(1);
    bodyLayout()->addLayout(buildButtonRow());
    // Read before fillClosingDays, which needs it both to list the offered days and to set the
    // initial date.
    m_companyDay = ClosingDays::readCompany(context().db()).companyDay;
    fillClosingDays();
    // Starts in closing-day mode; modeChanged is also called directly, so the enabled states are
    // set whether or not toggled fired.
    SimebiRB->setChecked(true);
    modeChanged();
    resize(420, 260);
}

QWidget *TFseikyusyoData::buildTargets()
{
    GroupBox1 = new QGroupBox(QStringLiteral("対象取引先"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    SimebiRB = new QRadioButton(QStringLiteral("請求締日で抽出"), GroupBox1);
    SimebiRB->setObjectName(QStringLiteral("SimebiRB"));
    SimebiCB = new QComboBox(GroupBox1);
    SimebiCB->setObjectName(QStringLiteral("SimebiCB"));
    KobetuRB = new QRadioButton(QStringLiteral("個別指定"), GroupBox1);
    KobetuRB->setObjectName(QStringLiteral("KobetuRB"));
    TorihikisakiKensakuBTN = new TFlatButton(QStringLiteral("取引先検索"), GroupBox1);
    TorihikisakiKensakuBTN->setObjectName(QStringLiteral("TorihikisakiKensakuBTN"));
    Kaisyamei = new QLineEdit(GroupBox1);
    Kaisyamei->setObjectName(QStringLiteral("Kaisyamei"));
    Kaisyamei->setReadOnly(true);
    auto *nameLabel = new QLabel(QStringLiteral("会社名"), GroupBox1);
    grid->addWidget(SimebiRB, 0, 0);
    grid->addWidget(SimebiCB, 0, 1);
    grid->addWidget(KobetuRB, 1, 0);
    grid->addWidget(TorihikisakiKensakuBTN, 1, 1);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(Kaisyamei, 2, 1, 1, 2);
    // Both radios call modeChanged, so one switch runs it twice (one button going off, the other
    // on); it reads SimebiRB's current state, so both runs end alike.
    connect(SimebiRB, &QRadioButton::toggled, this, &TFseikyusyoData::modeChanged);
    connect(KobetuRB, &QRadioButton::toggled, this, &TFseikyusyoData::modeChanged);
    connect(SimebiCB, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, which an emptied combo reports, leaves the date as it is.
        if (index >= 0)
            showDefaultDate(SimebiCB->itemData(index).toInt());
    });
    connect(TorihikisakiKensakuBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { TorihikisakiKensakuBTNClick(); }); });
    return GroupBox1;
}

QLayout *TFseikyusyoData::buildDateLine()
{
    auto *line = new QHBoxLayout;
    SeikyuSimebi = new TDateEdit(QStringLiteral("SeikyuSimebi"), this);
    SeikyuSimebi->setCalendarOnDoubleClick(true);
    line->addWidget(new QLabel(QStringLiteral("請求締日"), this));
    line->addWidget(SeikyuSimebi);
    line->addStretch(1);
    return line;
}

QLayout *TFseikyusyoData::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    DataSakuseiBTN = new TFlatButton(QStringLiteral("請求データ作成"), this);
    DataSakuseiBTN->setObjectName(QStringLiteral("DataSakuseiBTN"));
    MakatiButton1 = new TFlatButton(QStringLiteral("閉じる"), this);
    MakatiButton1->setObjectName(QStringLiteral("MakatiButton1"));
    connect(DataSakuseiBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { DataSakuseiBTNClick(); }); });
    connect(MakatiButton1, &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(DataSakuseiBTN);
    row->addWidget(MakatiButton1);
    return row;
}

void TFseikyusyoData::fillClosingDays()
{
    for (int day : ClosingDays::offered(context().db(), m_companyDay))
        SimebiCB->addItem(ClosingDays::caption(day), day);
    // Adding the first item to the empty combo makes that item current and emits
    // currentIndexChanged, so showDefaultDate has already run for it; the explicit call below then
    // sets the date from the company day.
    SimebiCB->setCurrentIndex(0);
    showDefaultDate(m_companyDay);
}

void TFseikyusyoData::modeChanged()
{
    const bool byDay = SimebiRB->isChecked();
    SimebiCB->setEnabled(byDay);
    TorihikisakiKensakuBTN->setEnabled(!byDay);
    Kaisyamei->setEnabled(!byDay);
}

// A day without a closing date by the rule (32 to 98, or a company day of 0) leaves the field empty:
// the run then asks for a date instead of guessing one.
void TFseikyusyoData::showDefaultDate(int day)
{
    const std::optional<QDate> date = ClosingDays::defaultClosingDate(day, context().today());
    if (date)
        SeikyuSimebi->setDate(*date);
    else
        SeikyuSimebi->setText(QString());
}

void TFseikyusyoData::TorihikisakiKensakuBTNClick()
{
    TFtorihikisakiKensaku search(this);
    search.exec();
    // A key of 0 leaves the earlier choice and the date untouched.
    if (search.torihikisakiKey() != 0)
        loadCustomer(search.torihikisakiKey());
}

void TFseikyusyoData::loadCustomer(int key)
{
    // The key is kept even when no record loads, so chosenCustomers still returns it; the name
    // then shows blank, and the date is derived from effectiveDay(0, m_companyDay).
    m_customerKey = key;
    const std::optional<CustomerRecord> customer = CustomerStore::load(context().db(), key);
    Kaisyamei->setText(customer ? customer->TorihikisakiNM : QString());
    const int day = customer ? customer->SeikyuSimebi : 0;
    showDefaultDate(ClosingDays::effectiveDay(day, m_companyDay));
}

QList<int> TFseikyusyoData::chosenCustomers()
{
    // Individual mode with nothing picked yields an empty list, which is still passed to the run.
    if (KobetuRB->isChecked())
        return m_customerKey != 0 ? QList<int>{m_customerKey} : QList<int>{};
    // Closing-day mode uses the day stored as item data, not the caption.
    const int day = SimebiCB->currentData().toInt();
    return ClosingDays::customersForDay(context().db(), day, m_companyDay);
}

void TFseikyusyoData::DataSakuseiBTNClick()
{
    // Only a blank field is refused here; a blank can come from showDefaultDate when the day has
    // no closing date by the rule.
    if (SeikyuSimebi->text().trimmed().isEmpty()) {
        Messages::warning(this, InvoiceRunCommand::kNoClosingDate);
        SeikyuSimebi->edit()->setFocus();
        return;
    }
    const QDate closing = SeikyuSimebi->date();
    // Progress shows in status panel 1 as done / total; for example, 3 of 8 customers shows "3 /
    // 8". The dialog accepts once the run returns, and the run's result is kept in m_created.
    m_created = InvoiceRunCommand::run(this, chosenCustomers(), closing, [this](int done, int total) {
        setStatusText(1, QStringLiteral("%1 / %2").arg(done).arg(total));
    });
    accept();
}
