/*
 * Dialog for printing or mailing all invoices of one closing date. FormShow fills the date field
 * with a default worked out from the database and today. The print button normalizes the date and
 * passes it, with the skip-settled tick, to InvoiceBatch::select as the master query of the
 * invoice report window, then accepts. The mail button lists that closing date's invoices and
 * hands them to SendCommand, leaving the dialog open. Both action clicks run inside
 * Messages::guarded, while cancel rejects directly.
 */
#include "billing/ui/TFseikyuIkkatuInsatu.h"

#include "billing/InvoiceBatch.h"
#include "controls/Messages.h"
#include "controls/TDateEdit.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "report/ui/DocumentReports.h"
#include "sending/ui/SendCommand.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFseikyuIkkatuInsatu::TFseikyuIkkatuInsatu(QWidget *parent)
    : TForm1(QStringLiteral("FseikyuIkkatuInsatu"), parent)
{
    setWindowTitle(QStringLiteral("請求書一括印刷"));
    setSizeable(false);
    auto *dateLine = new QHBoxLayout;
    SeikyuSimebi = new TDateEdit(QStringLiteral("SeikyuSimebi"), this);
    SeikyuSimebi->setCalendarOnDoubleClick(true);
    dateLine->addWidget(new QLabel(QStringLiteral("請求締日"), this));
    dateLine->addWidget(SeikyuSimebi);
    dateLine->addStretch(1);
    bodyLayout()->addLayout(dateLine);
    CheckBox1 = new QCheckBox(QStringLiteral("入金があって残高０になった請求は印刷しない"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Ticked by default, so settled invoices are left out unless the user unticks the box.
    CheckBox1->setChecked(true);
    bodyLayout()->addWidget(CheckBox1);
    bodyLayout()->addStretch(1);

    auto *row = new QHBoxLayout;
    DataSakuseiBTN = new TFlatButton(QStringLiteral("印　　刷"), this);
    DataSakuseiBTN->setObjectName(QStringLiteral("DataSakuseiBTN"));
    MakatiButton1 = new TFlatButton(QStringLiteral("キャンセル"), this);
    MakatiButton1->setObjectName(QStringLiteral("MakatiButton1"));
    MailBTN = new TFlatButton(QStringLiteral("メール送信"), this);
    MailBTN->setObjectName(QStringLiteral("MailBTN"));
    connect(MailBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { MailBTNClick(); }); });
    connect(DataSakuseiBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { DataSakuseiBTNClick(); }); });
    connect(MakatiButton1, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(MailBTN);
    row->addStretch(1);
    row->addWidget(DataSakuseiBTN);
    row->addWidget(MakatiButton1);
    bodyLayout()->addLayout(row);
    resize(380, 180);
}

void TFseikyuIkkatuInsatu::FormShow()
{
    TForm1::FormShow();
    // The base step runs first, then the date is reset to the default on every FormShow, so a date
    // chosen in an earlier showing is not kept.
    SeikyuSimebi->setDate(InvoiceBatch::defaultClosingDate(context().db(), context().today()));
}

void TFseikyuIkkatuInsatu::DataSakuseiBTNClick()
{
    // On a false return the dialog stays open and nothing is printed.
    if (!SeikyuSimebi->normalize())
        return;
    const QDate closing = SeikyuSimebi->date();
    const bool skipSettled = CheckBox1->isChecked();
    // The selector lambda captures closing and skipSettled by reference; both locals stay alive
    // until this method returns, which is after show.
    DocumentReports::show(this, DocumentOutput::Kind::Seikyu,
                          [&](TEngineQuery &master) { InvoiceBatch::select(master, closing, skipSettled); });
    accept();
}

void TFseikyuIkkatuInsatu::MailBTNClick()
{
    if (!SendCommand::configured(this, context().db()) || !SeikyuSimebi->normalize())
        return;
    const QList<DocumentRef> invoices =
        DocumentMail::invoicesOfClosingDate(context().db(), SeikyuSimebi->date());
    // With no invoices the user is told and the dialog stays open; after a send it also stays
    // open, as nothing here calls accept.
    if (invoices.isEmpty()) {
        Messages::information(this, QStringLiteral("この締日の請求書はありません。"));
        return;
    }
    SendCommand::send(this, invoices);
}
