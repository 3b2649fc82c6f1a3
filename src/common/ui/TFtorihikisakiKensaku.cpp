/*
 * A search dialog over one query: the constructor sets Query1 up with CustomerSearch::setUpAll and
 * the grid shows it, first show opens it, and the 抽出 button sets it up again with
 * CustomerSearch::setUpByName from Edit1's text and reopens it. OK or a double-click in the grid
 * stores the key field of the query's current record in m_key and accepts; キャンセル sets m_key to 0
 * and rejects. A caller reads m_key after the dialog returns, where 0 means nothing was taken.
 */
#include "common/ui/TFtorihikisakiKensaku.h"

#include "controls/EntryFields.h"
#include "controls/Messages.h"
#include "controls/TDBGridEx.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "masters/CustomerSearch.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TFtorihikisakiKensaku::TFtorihikisakiKensaku(QWidget *parent)
    : TForm1(QStringLiteral("FtorihikisakiKensaku"), parent)
{
    setWindowTitle(QStringLiteral("取引先検索"));
    // Made before buildControls because DBGrid1->setQuery needs it; parented to the dialog, so it
    // goes with it.
    Query1 = new TEngineQuery(&context().db(), this);
    CustomerSearch::setUpAll(*Query1);
    buildControls();
    // Only the default size: TForm1 restores a stored size over it before the first show when the
    // window is sizeable.
    resize(560, 420);
}

void TFtorihikisakiKensaku::buildControls()
{
    bodyLayout()->addLayout(buildSearchRow());
    DBGrid1 = new TDBGridEx(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(Query1);
    // A double-click takes the record just like OK.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFtorihikisakiKensaku::OkBTNClick);
    bodyLayout()->addWidget(DBGrid1, 1);
    bodyLayout()->addLayout(buildButtonRow());
}

QLayout *TFtorihikisakiKensaku::buildSearchRow()
{
    auto *row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    EntryFields::setUp(Edit1, EntryFields::Kind::Text, QStringLiteral("Torihikisaki"),
                       QStringLiteral("TorihikisakiNM"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("抽出"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TFtorihikisakiKensaku::SpeedButton1Click);
    row->addWidget(new QLabel(QStringLiteral("取引先名の一部"), this));
    row->addWidget(Edit1, 1);
    row->addWidget(SpeedButton1);
    return row;
}

QLayout *TFtorihikisakiKensaku::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    OkBTN = new TFlatButton(QStringLiteral("O　K"), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    connect(OkBTN, &QPushButton::clicked, this, &TFtorihikisakiKensaku::OkBTNClick);
    CanBTN = new TFlatButton(QStringLiteral("キャンセル"), this);
    CanBTN->setObjectName(QStringLiteral("CanBTN"));
    connect(CanBTN, &QPushButton::clicked, this, &TFtorihikisakiKensaku::CanBTNClick);
    row->addStretch(1);
    row->addWidget(OkBTN);
    row->addWidget(CanBTN);
    return row;
}

void TFtorihikisakiKensaku::FormShow()
{
    // The base places the window and sets the status text first.
    TForm1::FormShow();
    // FormShow runs on the first show only, so this opens the full list set up in the constructor
    // unless something opened it already.
    if (!Query1->Active())
        Query1->Open();
}

void TFtorihikisakiKensaku::SpeedButton1Click()
{
    Messages::guarded(this, [this] {
        CustomerSearch::setUpByName(*Query1, Edit1->text());
        Query1->Open();
    });
}

void TFtorihikisakiKensaku::OkBTNClick()
{
    // A closed or empty result gives 0, the same as キャンセル, so the caller cannot tell the two apart
    // by m_key alone.
    m_key =
        Query1->Active() && !Query1->IsEmpty() ? Query1->FieldByName(QStringLiteral("key")).AsInteger() : 0;
    accept();
}

void TFtorihikisakiKensaku::CanBTNClick()
{
    m_key = 0;
    reject();
}
