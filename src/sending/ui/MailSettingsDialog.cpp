/*
 * Edits the stored mail settings and the archive retention years in one form. FormShow loads both
 * from the database into the widgets, typedSettings reads them back, and OkBTNClick checks them,
 * writes them and hands a typed password to MailPassword. TestBTNClick builds a server from the
 * same fields and sends a test message on a worker thread while the window waits. The security
 * combo's item order is relied on to match SmtpSecurity, since its index is cast to and from that
 * enum.
 */
#include "sending/ui/MailSettingsDialog.h"

#include "archive/DocumentArchive.h"
#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "sending/ui/MailPassword.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>

namespace {

constexpr int kStartTlsPort = 587;
constexpr int kImplicitTlsPort = 465;
constexpr int kPlainPort = 25;
constexpr int kMostRetentionYears = 99;

// Gives the port for each security; the fallback after the switch covers a value outside the three
// cases.
int defaultPort(SmtpSecurity security)
{
    switch (security) {
    case SmtpSecurity::StartTls:
        return kStartTlsPort;
    case SmtpSecurity::ImplicitTls:
        return kImplicitTlsPort;
    case SmtpSecurity::None:
        return kPlainPort;
    }
    return kStartTlsPort;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// The test goes to the sender's own address, so the person typing the settings can see it arrive.
MailMessage testMessage(const MailSettings &settings)
{
    MailMessage message;
    message.fromName = settings.fromName;
    message.to = {settings.server.from};
    message.subject = QStringLiteral("Kadomel 送信テスト");
    message.body = QStringLiteral("Kadomel のメール送信設定のテストです。\n"
                                  "このメールが届いていれば、書類をメールで送信できます。\n");
    return message;
}

} // namespace

MailSettingsDialog::MailSettingsDialog(QWidget *parent) : TForm1(QStringLiteral("FmailSettei"), parent)
{
    setWindowTitle(QStringLiteral("メール送信設定"));
    setAsksBeforeDiscarding(true);
    setSizeable(false);
    bodyLayout()->addWidget(buildServerBox());
    bodyLayout()->addWidget(buildSenderBox());
    bodyLayout()->addWidget(buildArchiveBox());
    bodyLayout()->addLayout(buildButtonRow());
    // SetFixedSize makes the window take its layout's size hint, and the window then cannot be
    // resized.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget *MailSettingsDialog::buildServerBox()
{
    auto *box = new QGroupBox(QStringLiteral("送信サーバー"), this);
    auto *form = new QFormLayout(box);
    Host = lineEdit(box, "Host", 253);
    Host->setMinimumWidth(300);
    form->addRow(QStringLiteral("サーバー名"), Host);
    Angouka = new QComboBox(box);
    Angouka->setObjectName(QStringLiteral("Angouka"));
    Angouka->addItems({QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS"),
                       QStringLiteral("なし（このコンピュータのサーバーのみ）")});
    form->addRow(QStringLiteral("暗号化"), Angouka);
    Port = new QSpinBox(box);
    Port->setObjectName(QStringLiteral("Port"));
    Port->setRange(1, 65535);
    // Starts on STARTTLS's port, matching the combo's first item.
    Port->setValue(kStartTlsPort);
    form->addRow(QStringLiteral("ポート"), Port);
    // Connected only after the items are added, so the first item becoming current does not run
    // securityChanged.
    connect(Angouka, &QComboBox::currentIndexChanged, this, &MailSettingsDialog::securityChanged);
    UserID = lineEdit(box, "UserID", 254);
    form->addRow(QStringLiteral("ユーザー名"), UserID);
    Password = lineEdit(box, "Password", 254);
    Password->setEchoMode(QLineEdit::Password);
    Password->setPlaceholderText(QStringLiteral("変更するときだけ入力"));
    form->addRow(QStringLiteral("パスワード"), Password);
    form->addRow(new QLabel(QStringLiteral("パスワードはこのコンピュータのキーリングに保存され、"
                                           "データベースには保存されません。"),
                            box));
    return box;
}

QWidget *MailSettingsDialog::buildSenderBox()
{
    auto *box = new QGroupBox(QStringLiteral("送信者"), this);
    auto *form = new QFormLayout(box);
    Sousinmoto = lineEdit(box, "Sousinmoto", 254);
    form->addRow(QStringLiteral("送信元アドレス"), Sousinmoto);
    SousinmotoNM = lineEdit(box, "SousinmotoNM", 60);
    SousinmotoNM->setPlaceholderText(QStringLiteral("空欄なら自社の会社名"));
    form->addRow(QStringLiteral("送信者名"), SousinmotoNM);
    Hikae = new QComboBox(box);
    Hikae->setObjectName(QStringLiteral("Hikae"));
    Hikae->addItems({QStringLiteral("なし"), QStringLiteral("CC"), QStringLiteral("BCC")});
    form->addRow(QStringLiteral("自社への控え"), Hikae);
    return box;
}

QWidget *MailSettingsDialog::buildArchiveBox()
{
    auto *box = new QGroupBox(QStringLiteral("電子保存"), this);
    auto *form = new QFormLayout(box);
    InsatuHozon = new QCheckBox(QStringLiteral("印刷・PDF保存した書類も電子保存する"), box);
    InsatuHozon->setObjectName(QStringLiteral("InsatuHozon"));
    form->addRow(InsatuHozon);
    HozonNensu = new QSpinBox(box);
    HozonNensu->setObjectName(QStringLiteral("HozonNensu"));
    HozonNensu->setSuffix(QStringLiteral(" 年"));
    // FormShow replaces this lower bound with the years already stored.
    HozonNensu->setRange(DocumentArchive::kDefaultRetentionYears, kMostRetentionYears);
    auto *years = new QHBoxLayout;
    years->addWidget(HozonNensu);
    years->addWidget(new QLabel(QStringLiteral("（延ばすことはできますが、短くはできません）"), box));
    years->addStretch(1);
    form->addRow(QStringLiteral("保存期間"), years);
    return box;
}

QLayout *MailSettingsDialog::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    TestBTN = new TFlatButton(QStringLiteral("送信テスト"), this);
    TestBTN->setObjectName(QStringLiteral("TestBTN"));
    OkBTN = new TFlatButton(QStringLiteral("保　存"), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    CanBTN = new TFlatButton(QStringLiteral("キャンセル"), this);
    CanBTN->setObjectName(QStringLiteral("CanBTN"));
    for (TFlatButton *b : {TestBTN, OkBTN, CanBTN})
        b->setMinimumSize(100, 32);
    connect(TestBTN, &QPushButton::clicked, this, &MailSettingsDialog::TestBTNClick);
    connect(OkBTN, &QPushButton::clicked, this, &MailSettingsDialog::OkBTNClick);
    connect(CanBTN, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(TestBTN);
    row->addStretch(1);
    row->addWidget(OkBTN);
    row->addWidget(CanBTN);
    return row;
}

void MailSettingsDialog::FormShow()
{
    TForm1::FormShow();
    Messages::guarded(this, [this] {
        m_keptYears = DocumentArchive::retentionYears(context().db());
        // The stored years become the minimum, so the spin box can only extend retention. Stored
        // 10 gives a range of 10 to 99; stored 120 gives 120 only, since the top is never below
        // the bottom.
        HozonNensu->setRange(m_keptYears, qMax(m_keptYears, kMostRetentionYears));
        HozonNensu->setValue(m_keptYears);
        showSettings(MailSettingsStore::load(context().db()));
    });
    // Cleared after the fields are filled, so the loaded values do not count as changes when the
    // window asks before discarding.
    setModified(false);
}

void MailSettingsDialog::showSettings(const MailSettings &settings)
{
    const SmtpServer &server = settings.server;
    Host->setText(server.host);
    {
        const QSignalBlocker keepPort(Angouka); // the stored port, not the security's default
        Angouka->setCurrentIndex(int(server.security));
    }
    Port->setValue(server.port);
    UserID->setText(server.user);
    Password->clear();
    Sousinmoto->setText(server.from);
    SousinmotoNM->setText(settings.fromName);
    Hikae->setCurrentIndex(int(settings.ownCopy));
    InsatuHozon->setChecked(settings.archivePrinted);
}

// A port left at the other security's usual number follows the security chosen; a port typed by
// hand stays.
void MailSettingsDialog::securityChanged(int index)
{
    // Only the three usual ports follow the security. For example, 587 with SSL/TLS chosen becomes
    // 465, while 2525 stays. The signal is blocked in showSettings, so a loaded port is not
    // replaced.
    const int port = Port->value();
    if (port == kStartTlsPort || port == kImplicitTlsPort || port == kPlainPort)
        Port->setValue(defaultPort(SmtpSecurity(index)));
}

MailSettings MailSettingsDialog::typedSettings() const
{
    MailSettings settings;
    // Host, user and addresses are trimmed; the password is not read here.
    settings.server.host = Host->text().trimmed();
    settings.server.port = Port->value();
    settings.server.security = SmtpSecurity(Angouka->currentIndex());
    settings.server.user = UserID->text().trimmed();
    settings.server.from = Sousinmoto->text().trimmed();
    settings.fromName = SousinmotoNM->text().trimmed();
    settings.ownCopy = OwnCopy(Hikae->currentIndex());
    settings.archivePrinted = InsatuHozon->isChecked();
    return settings;
}

// The settings are checked before anything is written, so that a refusal leaves the stored ones
// and the window as they were. The password goes only to MailPassword.
void MailSettingsDialog::OkBTNClick()
{
    bool keptInMemory = false;
    const bool saved = Messages::guarded(this, [&] {
        const MailSettings settings = typedSettings();
        checkSmtpServer(settings.server);
        // Written only when changed. m_keptYears then follows, so a later save from the same
        // window does not write it again.
        if (HozonNensu->value() != m_keptYears)
            DocumentArchive::setRetentionYears(context().db(), HozonNensu->value());
        m_keptYears = HozonNensu->value();
        MailSettingsStore::save(context().db(), settings);
        // A password without a user is dropped, since withPassword never asks for one when there
        // is no user.
        if (!Password->text().isEmpty() && !settings.server.user.isEmpty())
            keptInMemory = !MailPassword::keep(settings.server, Password->text());
    });
    // When guarded reports failure, the window stays open with the fields as typed.
    if (!saved)
        return;
    if (keptInMemory)
        Messages::information(this,
                              QStringLiteral("このコンピュータではキーリングが使えないため、パスワードは"
                                             "プログラムを終了するまで覚えておきます。"
                                             "次に起動したときは送信の前にたずねます。"));
    setModified(false);
    accept();
}

// Sends with the settings as typed: the password typed, else the one kept (or asked for). A login
// the server refuses forgets the kept password.
void MailSettingsDialog::TestBTNClick()
{
    const MailSettings settings = typedSettings();
    SmtpServer server = settings.server;
    // A typed password is used for this test only and is not kept; keeping happens only in
    // OkBTNClick.
    const bool typed = !Password->text().isEmpty();
    if (typed) {
        server.password = Password->text();
    } else {
        // This may open the password dialog, and MailPassword keeps a password answered there even
        // though the settings are not yet saved.
        const std::optional<SmtpServer> withPassword = MailPassword::withPassword(this, server);
        if (!withPassword)
            return;
        server = *withPassword;
    }
    const MailSendResult result = sendTestMessage(server);
    if (result.sent()) {
        Messages::information(
            this, QStringLiteral("%1 にテストメールを送信しました。届いたことを確かめてください。")
                      .arg(server.from));
        return;
    }
    // Only a kept password is forgotten; a typed one that failed was never stored.
    if (result.kind == MailSendResult::Kind::LoginDenied && !typed)
        MailPassword::forget(server);
    Messages::error(this, result.message);
}

// The sending runs on a thread of its own while this window waits with a busy cursor and takes no
// input; libcurl ends it within the settings' timeout.
MailSendResult MailSettingsDialog::sendTestMessage(const SmtpServer &server)
{
    // The message is built from the fields, while the server passed in carries the password.
    const MailMessage message = testMessage(typedSettings());
    MailSendResult result;
    // The lambda writes result and reads server and message by reference, so this function must
    // not return before the thread ends; thread->wait() after the loop makes sure of that.
    QThread *thread = QThread::create([&] { result = MailSender::send(server, message); });
    QEventLoop loop;
    // The finished connection is made before start, so even a very quick send cannot finish
    // unnoticed.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    // Disabling the window and excluding user input keep the fields as they are, while the loop
    // still handles repaints.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    // QThread::create gives a thread with no parent, so it is deleted here after wait.
    delete thread;
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    return result;
}
