/*
 * Builds the main window: four document lists with their grids, extraction panels and command
 * buttons on tabbed pages, a settings page, a receivables page and the menus. Once shown, it runs
 * the start-up once. Command buttons are created disabled by the page builders and found later by
 * object name. enableCommand marks a button ready and enables it, so each name must match between
 * page building and connecting. The delivery-note list's scroll and close signals decide whether
 * Nohin2SeikyuBTN is enabled. The settings read at start-up are kept in Settings and written back
 * to the configuration when the window closes.
 */
#include "app/ui/TFmain.h"

#include "app/MainLists.h"
#include "app/ui/BackupCommands.h"
#include "app/ui/DeletionCommands.h"
#include "app/ui/EstimateCommands.h"
#include "app/ui/ExtractionPanel.h"
#include "app/ui/InvoiceCommands.h"
#include "app/ui/MailCommands.h"
#include "app/ui/PaymentCommands.h"
#include "app/ui/TFreadMe.h"
#include "app/ui/TFversion.h"
#include "archive/ui/TFdensiHozon.h"
#include "billing/PaymentStore.h"
#include "billing/ui/ReceivablesPage.h"
#include "controls/HelpCommand.h"
#include "controls/Messages.h"
#include "controls/TDBGridEx.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "data/SchemaVersion.h"
#include "data/StartUp.h"
#include "data/TDMdata.h"
#include "data/ui/TFDBSetting.h"
#include "data/ui/TFsql.h"
#include "documents/ui/TFmitumoriSettei.h"
#include "documents/ui/TFnohinSettei.h"
#include "documents/ui/TFryosyusyouSettei.h"
#include "documents/ui/TFseikyuSettei.h"
#include "masters/OwnCompanyStore.h"
#include "masters/ui/TFjisyaJyoho.h"
#include "masters/ui/TFsyohinMaster.h"
#include "masters/ui/TFtorihikisakiMaster.h"
#include "masters/ui/TFyubinLoad.h"
#include "report/ui/TLRurikakekin.h"
#include "sending/ui/MailSettingsDialog.h"
#include "sending/ui/MailTemplateDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Heights of the command buttons on the document pages and on the settings page.
constexpr int kDocumentButtonTops[] = {24, 88, 152, 216, 280, 344};

} // namespace

TFmain::TFmain(QWidget *parent) : TFmain(nullptr, parent) {}

TFmain::TFmain(AppContext &given, QWidget *parent) : TFmain(&given, parent) {}

// The context is the given one, otherwise the standing one, otherwise one the window owns.
TFmain::TFmain(AppContext *given, QWidget *parent) : TForm1(QStringLiteral("Fmain"), parent)
{
    if (!given)
        given = AppContext::standing();
    if (!given) {
        m_ownContext = std::make_unique<AppContext>(); // connected by the start-up
        given = m_ownContext.get();
    }
    setContext(*given);
    m_standing = std::make_unique<StandingContext>(*given);
    setWindowTitle(QStringLiteral("Kadomel"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Only "終　了", "終了(&X)" and the close box end the program.
    setClosesOnEscape(false);
    // The lists must exist before buildPages, which binds grids and panels to them.
    Qmitumori = new TEngineQuery(&context().db(), this);
    Qnohin = new TEngineQuery(&context().db(), this);
    Qnyukin = new TEngineQuery(&context().db(), this);
    Qseikyu = new TEngineQuery(&context().db(), this);
    setUpLists();

    auto *menu = new QMenuBar(this);
    buildMenu(menu);
    // buildMenu must run before connectCommands, which appends to the data menu it stores.
    layout()->setMenuBar(menu);
    buildPages();
    // Comes after buildPages because every button() lookup needs the buttons to exist.
    connectCommands();
    resize(876, 566);
}

// Each command opens its window modally; the window lives only while it is shown.
template<typename Window> static void openModal(QWidget *parent)
{
    // The window lives on the stack and is destroyed as soon as exec returns.
    Window window(parent);
    window.exec();
}

void TFmain::connectCommands()
{
    // Each name must match a button built by buildPages or settingsPage: button() returns null for
    // an unknown name, and enableCommand uses the result directly.
    const QList<std::pair<const char *, void (*)(QWidget *)>> commands{
        {"SyohinMasterBTN", &openModal<TFsyohinMaster>},
        {"TorihikisakiMasterBTN", &openModal<TFtorihikisakiMaster>},
        {"YubinBTN", &openModal<TFyubinLoad>},
        {"MitumoriSetteiBTN", &openModal<TFmitumoriSettei>},
        {"NohinSetteiBTN", &openModal<TFnohinSettei>},
        {"SeikyuSetteiBTN", &openModal<TFseikyuSettei>},
        {"RyosyusyouSetteiBTN", &openModal<TFryosyusyouSettei>},
    };
    for (const auto &[name, open] : commands) {
        enableCommand(QLatin1String(name));
        connect(button(QLatin1String(name)), &QPushButton::clicked, this,
                [this, open] { Messages::guarded(this, [this, open] { open(this); }); });
    }
    // Connected apart from the table because its handler also re-captions and reopens lists after
    // the dialog.
    enableCommand(QStringLiteral("JisyaJyohoBTN"));
    connect(button(QStringLiteral("JisyaJyohoBTN")), &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { JisyaJyohoBTNClick(); }); });
    connectPaymentCommands(*this);
    connectDeletionCommands(*this);
    connectEstimateCommands(*this);
    connectInvoiceCommands(*this);
    connectMailCommands(*this);
    // The CSV commands go below a separator after the SQL entry that buildMenu put there.
    m_dataMenu->addSeparator();
    addCsvCommands(*this, m_dataMenu);
}

// The lists close while the window is whole: closing the delivery-note list runs this window's
// rule, and the database, which would close them otherwise, may outlive the window.
TFmain::~TFmain()
{
    // Disconnecting first stops afterClose from calling QnohinAfterScroll while the window is
    // being torn down.
    disconnect(Qnohin, nullptr, this, nullptr);
    for (TEngineQuery *query : {Qmitumori, Qnohin, Qnyukin, Qseikyu})
        query->Close();
}

void TFmain::buildMenu(QMenuBar *menu)
{
    QMenu *file = menu->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    QAction *db = file->addAction(QStringLiteral("DB接続..."), this, &TFmain::DB1Click);
    db->setObjectName(QStringLiteral("DB1"));
    // Backup commands land between the database entry and the exit entry.
    addBackupCommands(*this, file);
    file->addSeparator();
    file->addAction(QStringLiteral("終了(&X)"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("Exit1"));

    QMenu *data = menu->addMenu(QStringLiteral("ﾃﾞｰﾀ(&D)"));
    // Kept so connectCommands can append to this menu later.
    m_dataMenu = data;
    data->addSeparator();
    QAction *sql = data->addAction(QStringLiteral("SQLｳｨﾝﾄﾞｳ...(&Q)"));
    sql->setObjectName(QStringLiteral("SQLQ1"));
    connect(sql, &QAction::triggered, this,
            [this] { Messages::guarded(this, [this] { openModal<TFsql>(this); }); });

    QMenu *mail = menu->addMenu(QStringLiteral("ﾒｰﾙ(&M)"));
    mail->setObjectName(QStringLiteral("MailMenu"));
    const std::pair<const char *, std::pair<QString, void (*)(QWidget *)>> mailCommands[] = {
        {"MailSettei1", {QStringLiteral("送信設定..."), &openModal<MailSettingsDialog>}},
        {"MailTemplate1", {QStringLiteral("文面設定..."), &openModal<MailTemplateDialog>}},
    };
    for (const auto &[name, command] : mailCommands) {
        QAction *action = mail->addAction(command.first);
        action->setObjectName(QLatin1String(name));
        // The function pointer is copied into an init-capture, because a structured binding cannot
        // be captured directly before C++20.
        connect(action, &QAction::triggered, this,
                [this, open = command.second] { Messages::guarded(this, [this, open] { open(this); }); });
    }
    mail->addSeparator();
    QAction *archive = mail->addAction(QStringLiteral("電子保存..."));
    archive->setObjectName(QStringLiteral("DensiHozon1"));
    connect(archive, &QAction::triggered, this,
            [this] { Messages::guarded(this, [this] { openModal<TFdensiHozon>(this); }); });

    QMenu *help = menu->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->addAction(QStringLiteral("ﾍﾙﾌﾟ(&H)"), this, [this] { HelpCommand::showHelp(this); })
        ->setObjectName(QStringLiteral("Help2"));
    help->addAction(QStringLiteral("お読みください"), this, [this] { openModal<TFreadMe>(this); })
        ->setObjectName(QStringLiteral("N5"));
    help->addSeparator();
    help->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報..."), this, [this] { openModal<TFversion>(this); })
        ->setObjectName(QStringLiteral("About1"));
}

TFlatButton *TFmain::makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new TFlatButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// findChild searches all descendants, including buttons on the tab pages, and returns null when no
// button has the name.
TFlatButton *TFmain::button(const QString &objectName) const
{
    return findChild<TFlatButton *>(objectName);
}

void TFmain::enableCommand(const QString &objectName)
{
    TFlatButton *b = button(objectName);
    // commandReady records that a handler is connected, apart from the enabled state, which
    // QnohinAfterScroll may turn off again.
    b->setProperty("commandReady", true);
    b->setEnabled(true);
    // This button also depends on the current delivery-note row, so its rule is re-run immediately
    // after enabling it.
    if (objectName == QLatin1String("Nohin2SeikyuBTN"))
        QnohinAfterScroll();
}

// Left is a fixed-width coloured strip with buttons at absolute positions, right is the optional
// panel above the grid. The page has no parent until addTab takes it.
QWidget *TFmain::documentPage(const QList<QPair<const char *, QString>> &buttons, TDBGridEx *grid,
                              QWidget *extraction)
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QFrame(page);
    picture->setFixedWidth(201);
    picture->setMinimumHeight(400);
    picture->setAutoFillBackground(true);
    QPalette p = picture->palette();
    p.setColor(QPalette::Window, QColor(0xd8, 0xe4, 0xf0));
    picture->setPalette(p);
    for (int i = 0; i < buttons.size(); ++i) {
        TFlatButton *b = makeButton(buttons[i].first, buttons[i].second, picture);
        // Button i takes the i-th top from kDocumentButtonTops, so a page can hold at most six
        // buttons; for example, the third button sits at y = 152.
        b->setGeometry(16, kDocumentButtonTops[i], 169, 41);
        b->setEnabled(false); // each command comes with its window
    }
    row->addWidget(picture);
    auto *right = new QVBoxLayout;
    if (extraction)
        right->addWidget(extraction);
    // Stretch 1 gives the grid all height left below the panel.
    right->addWidget(grid, 1);
    row->addLayout(right, 1);
    return page;
}

QWidget *TFmain::settingsPage()
{
    auto *page = new QWidget;
    page->setMinimumHeight(320);
    const QList<std::tuple<const char *, QString, int>> buttons{
        {"JisyaJyohoBTN", QStringLiteral("自社情報設定"), 24},
        {"SyohinMasterBTN", QStringLiteral("商品マスター"), 96},
        {"TorihikisakiMasterBTN", QStringLiteral("取引先マスター"), 176},
        {"YubinBTN", QStringLiteral("郵便番号データ読み込み"), 256}};
    for (const auto &[name, caption, top] : buttons) {
        TFlatButton *b = makeButton(name, caption, page);
        b->setGeometry(24, top, 169, 41);
        b->setEnabled(false);
    }
    return page;
}

void TFmain::buildPages()
{
    // The grids start as children of the window and are moved onto their pages by the page
    // layouts.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    MitumoriGrid = new TDBGridEx(this);
    MitumoriGrid->setObjectName(QStringLiteral("MitumoriGrid"));
    NohinGrid = new TDBGridEx(this);
    NohinGrid->setObjectName(QStringLiteral("NohinGrid"));
    NyukinGrid = new TDBGridEx(this);
    NyukinGrid->setObjectName(QStringLiteral("NyukinGrid"));
    SeikyuGrid = new TDBGridEx(this);
    SeikyuGrid->setObjectName(QStringLiteral("SeikyuGrid"));
    QFont title(QStringLiteral("ＭＳ Ｐゴシック"));
    title.setPixelSize(15);
    for (TDBGridEx *grid : {MitumoriGrid, NohinGrid, NyukinGrid, SeikyuGrid})
        grid->horizontalHeader()->setFont(title);
    // Each grid shows the list made in the constructor.
    MitumoriGrid->setQuery(Qmitumori);
    NohinGrid->setQuery(Qnohin);
    NyukinGrid->setQuery(Qnyukin);
    SeikyuGrid->setQuery(Qseikyu);

    // The order matters: index 2 is the payment panel, read just below, and openCustomerDocuments
    // visits all four.
    m_panels = {new ExtractionPanel(Extraction::Page::Estimates, Qmitumori, this),
                new ExtractionPanel(Extraction::Page::DeliveryNotes, Qnohin, this),
                new ExtractionPanel(Extraction::Page::Payments, Qnyukin, this),
                new ExtractionPanel(Extraction::Page::Invoices, Qseikyu, this)};
    // The combo belongs to the payment panel; the window keeps a pointer so fillPaymentMethods can
    // fill it.
    NyukinSiharaiHoho = m_panels[2]->paymentMethods();

    auto add = [this](QWidget *page, const char *name, const QString &caption) {
        page->setObjectName(QLatin1String(name));
        PageControl1->addTab(page, caption);
    };
    add(documentPage({{"MitumoriSakuseiBTN", QStringLiteral("見積書作成")},
                      {"MitumoriSyuseiBTN", QStringLiteral("見積書修正")},
                      {"MitumoriSakujyoBTN", QStringLiteral("見積書削除")},
                      {"MitumoriInsatuBTN", QStringLiteral("見積書印刷")},
                      {"MitumoriSetteiBTN", QStringLiteral("見積書設定")},
                      {"Mitumori2NohinBTN", QStringLiteral("見積書から納品書作成")}},
                     MitumoriGrid, m_panels[0]),
        "TabSheet1", QStringLiteral("見積書"));
    add(documentPage({{"NohinSakuseiBTN", QStringLiteral("納品書作成")},
                      {"NohinSyuseiBTN", QStringLiteral("納品書修正")},
                      {"NohinSakujyoBTN", QStringLiteral("納品書削除")},
                      {"NohinInsatuBTN", QStringLiteral("納品書印刷")},
                      {"NohinSetteiBTN", QStringLiteral("納品書設定")},
                      {"Nohin2SeikyuBTN", QStringLiteral("納品書から請求書作成")}},
                     NohinGrid, m_panels[1]),
        "TabSheet2", QStringLiteral("納品書"));
    add(documentPage({{"NyukinTorokuBTN", QStringLiteral("入金登録")},
                      {"NyukinSyuseiBTN", QStringLiteral("入金修正")},
                      {"NyukinSakujyoBTN", QStringLiteral("入金削除")},
                      {"RyosyuInsatuBTN", QStringLiteral("領収証印刷")},
                      {"RyosyusyouSetteiBTN", QStringLiteral("領収証設定")}},
                     NyukinGrid, m_panels[2]),
        "TabSheet4", QStringLiteral("入金処理"));
    // Object names do not follow tab order: the invoice page is TabSheet3, the fourth tab, which
    // openCustomerDocuments looks up.
    add(documentPage({{"SeikyusyoDataBTN", QStringLiteral("請求書データ作成")},
                      {"SeikyuIkkatuInsatuBTN", QStringLiteral("請求書一括印刷")},
                      {"SeikyuInsatuBTN", QStringLiteral("請求書印刷")},
                      {"SeikyuDelBTN", QStringLiteral("請求書削除")},
                      {"SeikyuSetteiBTN", QStringLiteral("請求書設定")}},
                     SeikyuGrid, m_panels[3]),
        "TabSheet3", QStringLiteral("請求書"));
    add(settingsPage(), "TabSheet5", QStringLiteral("各種設定"));
    UrikakePage = new ReceivablesPage(&context().db(), this);
    add(UrikakePage, "TabSheet6", QStringLiteral("売掛・売上"));
    // Opening a customer on the receivables page filters every document page by that customer.
    connect(UrikakePage, &ReceivablesPage::customerOpened, this, &TFmain::openCustomerDocuments);
    connect(UrikakePage, &ReceivablesPage::printRequested, this,
            [this](const QDate &asOf) { showReceivablesReport(this, context().db(), asOf); });
    // Stretch 1 lets the tab control take all height except the bottom row.
    bodyLayout()->addWidget(PageControl1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    TFlatButton *close = makeButton("CloseBTN", QStringLiteral("終　了"), this);
    close->setMinimumSize(100, 30);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    bodyLayout()->addLayout(bottom);
}

void TFmain::setUpLists()
{
    Qmitumori->setObjectName(QStringLiteral("Qmitumori"));
    Qnohin->setObjectName(QStringLiteral("Qnohin"));
    Qnyukin->setObjectName(QStringLiteral("Qnyukin"));
    Qseikyu->setObjectName(QStringLiteral("Qseikyu"));
    MainLists::setUpEstimates(*Qmitumori);
    MainLists::setUpDeliveryNotes(*Qnohin);
    MainLists::setUpPayments(*Qnyukin);
    MainLists::setUpInvoices(*Qseikyu);
    // Both scrolling and closing re-evaluate the Nohin2SeikyuBTN rule.
    connect(Qnohin, &TEngineQuery::afterScroll, this, &TFmain::QnohinAfterScroll);
    connect(Qnohin, &TEngineQuery::afterClose, this, &TFmain::QnohinAfterScroll);
}

void TFmain::QnohinAfterScroll()
{
    TFlatButton *b = button(QStringLiteral("Nohin2SeikyuBTN"));
    // A row whose SeikyuKey is 17 disables the button; key 0, an empty list or a closed list count
    // as unbilled, and the button is then enabled only once its command is ready.
    const bool unbilled = !Qnohin->Active() || Qnohin->IsEmpty() ||
                          Qnohin->FieldByName(QStringLiteral("SeikyuKey")).AsInteger() == 0;
    b->setEnabled(unbilled && b->property("commandReady").toBool());
}

void TFmain::openCustomerDocuments(int customerKey, const QString &name)
{
    // One guarded call covers the loop, so an exception stops at the failing panel and later
    // panels keep their earlier filter.
    Messages::guarded(this, [&] {
        for (ExtractionPanel *panel : m_panels)
            panel->extractCustomer(customerKey, name);
    });
    // The invoice page is shown even when an extraction failed.
    PageControl1->setCurrentWidget(findChild<QWidget *>(QStringLiteral("TabSheet3")));
}

void TFmain::FormShow()
{
    TForm1::FormShow();
    // Showing the window again after the first time does not repeat the start-up.
    if (m_startedUp)
        return;
    m_startedUp = true;
    // Runs once the window is on the screen, so that its questions stand in front of it.
    QTimer::singleShot(0, this, [this] {
        const bool succeeded = Messages::guarded(this, [this] { startUp(); });
        // The signal carries whether the start-up ran without an exception.
        Q_EMIT startUpFinished(succeeded);
    });
}

// The start-up sequence; a failure ends it at its step and is shown by the base window.
void TFmain::startUp()
{
    // A configuration file that is no text is kept beside under another name, and the start goes on
    // as the first one does, with the default settings.
    StartUp::Outcome outcome;
    // Progress goes to status section 1, and notices appear as warnings without stopping the run.
    const StartUp::Steps steps{.connect = StartUp::Connect::Always,
                               .recordVersion = true,
                               .status = [this](const QString &text) { setStatusText(1, text); },
                               .notice = [this](const QString &text) { Messages::warning(this, text); }};
    // The settings read stay for the end of the program (FormClose), also when a later step fails.
    try {
        StartUp::run(context(), steps, outcome);
    } catch (const SchemaVersion::NewerLayoutError &) {
        refuseNewerLayout();
        Settings = outcome.settings;
        throw;
    } catch (...) {
        Settings = outcome.settings;
        throw;
    }
    Settings = outcome.settings;
    // A failed connection is reported, but the start-up still goes on to the backup and the lists.
    if (!outcome.connected)
        Messages::error(this, QStringLiteral("データベースへの接続に失敗しました"));
    setStatusText(1, QStringLiteral("バックアップのチェック"));
    takeDailyBackup(*this);

    setStatusText(1, QString());
    PageControl1->setCurrentIndex(0);

    // This comes before openLists, so the reopen in JisyaJyohoBTNClick skips the still-closed
    // lists, and openLists then opens them afresh.
    if (OwnCompanyStore::lacksName(context().db())) {
        Messages::information(this, QStringLiteral("最初に自社情報を設定してください"));
        JisyaJyohoBTNClick();
    }
    openLists();
    fillPaymentMethods();
}

// A database of a newer layout than the program's is not used at all: after the message the
// connection is closed and the window closes, which ends the program.
void TFmain::refuseNewerLayout()
{
    context().db().Close();
    QTimer::singleShot(0, this, &QWidget::close);
}

// A list that is already open keeps its place; otherwise it opens on its last row.
void TFmain::openAtLast(TEngineQuery *query)
{
    if (query->Active())
        return;
    query->Open();
    query->Last();
}

void TFmain::openLists()
{
    // Column titles depend on the tax settings read from the database, so they are set only when
    // connected.
    if (context().db().Connected())
        captionAmounts();
    for (TEngineQuery *q : {Qmitumori, Qnohin, Qnyukin, Qseikyu})
        openAtLast(q);
}

void TFmain::fillPaymentMethods()
{
    // A blank first item is selected, followed by the methods in use.
    NyukinSiharaiHoho->clear();
    NyukinSiharaiHoho->addItem(QString());
    NyukinSiharaiHoho->addItems(PaymentStore::methodsInUse(context().db()));
    NyukinSiharaiHoho->setCurrentIndex(0);
}

// The own company may have turned the qualified-invoice option on or off: the amount columns say so.
void TFmain::JisyaJyohoBTNClick()
{
    openModal<TFjisyaJyoho>(this);
    // Only the three lists with amount columns are reopened, and only when a title actually
    // changed.
    if (context().db().Connected() && captionAmounts())
        for (TEngineQuery *q : {Qmitumori, Qnohin, Qseikyu})
            if (q->Active())
                MainLists::reopenKeepingPlace(*q);
}

// True when a title changed.
bool TFmain::captionAmounts()
{
    return MainLists::captionAmounts(*Qmitumori, *Qnohin, *Qseikyu,
                                     OwnCompanyStore::taxSettings(context().db()));
}

void TFmain::DB1Click()
{
    // The dialog gets the settings kept from start-up together with the data module.
    TFDBSetting dialog(Settings, context().data(), this);
    dialog.exec();
}

void TFmain::FormClose()
{
    TForm1::FormClose();
    // Settings is written to the configuration after the base window's close handling, even when
    // start-up failed partway.
    context().configuration().setConnection(Settings);
}
