/*
 * Runs a SendBatch from the dialog's buttons. The constructor loads the mail settings once and
 * lays out the label, progress bar, memo and four buttons. Both send buttons go through run, which
 * asks for the password, sends with progress as the callback and keeps the unsent documents for a
 * retry. m_running and m_stopAsked are shared by run, progress, done and updateButtons;
 * updateButtons derives from them which buttons are enabled.
 */
#include "sending/ui/MailBatchDialog.h"

#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "sending/ui/SendingServer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopedValueRollback>

namespace {

QString countText(int count)
{
    return QStringLiteral("%1 件の書類をメールで送信します。").arg(count);
}

} // namespace

MailBatchDialog::MailBatchDialog(const QList<DocumentRef> &documents, QWidget *parent)
    : TForm1(QStringLiteral("MailBatchDialog"), parent), m_documents(documents)
{
    setWindowTitle(QStringLiteral("メール一括送信"));
    m_settings = MailSettingsStore::load(context().db());
    CurrentLabel = new QLabel(countText(int(documents.size())), this);
    CurrentLabel->setObjectName(QStringLiteral("CurrentLabel"));
    bodyLayout()->addWidget(CurrentLabel);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, int(documents.size()));
    ProgressBar->setValue(0);
    bodyLayout()->addWidget(ProgressBar);
    SummaryMemo = new QPlainTextEdit(this);
    SummaryMemo->setObjectName(QStringLiteral("SummaryMemo"));
    SummaryMemo->setReadOnly(true);
    bodyLayout()->addWidget(SummaryMemo, 1);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new TFlatButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    SendBTN = button("SendBTN", QStringLiteral("送　信"));
    RetryBTN = button("RetryBTN", QStringLiteral("失敗分を再送信"));
    StopBTN = button("StopBTN", QStringLiteral("中　止"));
    CloseBTN = button("CloseBTN", QStringLiteral("閉じる"));
    bodyLayout()->addLayout(buttons);
    // run may rethrow a failure of the batch; the click passes it to Messages::guarded.
    connect(SendBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { SendBTNClick(); }); });
    connect(RetryBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { RetryBTNClick(); }); });
    connect(StopBTN, &QPushButton::clicked, this, &MailBatchDialog::StopBTNClick);
    connect(CloseBTN, &QPushButton::clicked, this, &QDialog::accept);
    updateButtons();
    resize(520, 360);
}

MailBatchDialog::~MailBatchDialog() = default;

void MailBatchDialog::SendBTNClick()
{
    run(m_documents);
}

void MailBatchDialog::RetryBTNClick()
{
    run(m_unsent);
}

// The password is asked once for the run. A refused login ends the run at once: every further
// message would be refused alike.
void MailBatchDialog::run(const QList<DocumentRef> &documents)
{
    // processEvents during a run lets buttons be clicked again. A click while running, or a retry
    // with nothing unsent, does nothing and asks for no password.
    if (m_running || documents.isEmpty())
        return;
    const std::optional<SmtpServer> server = SendingServer::withPassword(this, m_settings.server);
    // Without a server (no password given), it returns before any state or display changes.
    if (!server)
        return;
    // The rollback restores m_running on every exit. The explicit resets below set it to false
    // earlier, so updateButtons sees the run as over.
    const QScopedValueRollback running(m_running, true);
    m_stopAsked = false;
    SummaryMemo->clear();
    ProgressBar->setRange(0, int(documents.size()));
    ProgressBar->setValue(0);
    CurrentLabel->setText(countText(int(documents.size())));
    updateButtons();
    // A new batch is made for each run. Its pointer stays set afterwards, which keeps 送信 disabled
    // from then on.
    m_batch = std::make_unique<SendBatch>(context().db(), m_settings, *server);
    try {
        m_outcomes = m_batch->run(documents, [this](int done, int total, const SendOutcome &outcome) {
            return progress(done, total, outcome);
        });
    } catch (...) {
        m_running = false;
        updateButtons();
        throw;
    }
    // With 10 documents, stopped after 6 of which 2 failed, m_unsent holds those 2 and the 4 not
    // reached, and the label reads 10 件中 6 件目まで.
    m_unsent = m_batch->failed() + documents.mid(m_outcomes.size());
    if (m_outcomes.size() < documents.size())
        CurrentLabel->setText(QStringLiteral("中止しました（%1 件中 %2 件目まで）")
                                  .arg(documents.size())
                                  .arg(m_outcomes.size()));
    else
        CurrentLabel->setText(QStringLiteral("終了しました"));
    QString summary = SendBatch::summary(m_outcomes);
    if (m_outcomes.size() < documents.size())
        summary += QStringLiteral("\n%1 件は送信していません。").arg(documents.size() - m_outcomes.size());
    SummaryMemo->setPlainText(summary);
    m_running = false;
    updateButtons();
}

// Returns false after a refused login or once a stop was asked, true otherwise.
bool MailBatchDialog::progress(int done, int total, const SendOutcome &outcome)
{
    ProgressBar->setValue(done);
    CurrentLabel->setText(QStringLiteral("%1/%2 件　%3 %4")
                              .arg(done)
                              .arg(total)
                              .arg(outcome.number, outcome.result.sent()
                                                       ? QStringLiteral("送信しました")
                                                       : QStringLiteral("送信できませんでした")));
    if (!outcome.result.sent())
        SummaryMemo->appendPlainText(outcome.number + QStringLiteral("：") + outcome.result.message);
    // A refused login is reported to SendingServer and returns before processEvents; a pending
    // stop no longer matters.
    if (outcome.result.kind == MailSendResult::Kind::LoginDenied) {
        SendingServer::loginDenied(m_settings.server);
        return false;
    }
    // The window takes what happened meanwhile (中止 included) before the next message.
    QApplication::processEvents();
    return !m_stopAsked;
}

void MailBatchDialog::updateButtons()
{
    // 送信 can be used only once per dialog; later sends go through 失敗分を再送信.
    SendBTN->setEnabled(!m_running && !m_batch);
    RetryBTN->setEnabled(!m_running && !m_unsent.isEmpty());
    StopBTN->setEnabled(m_running);
    CloseBTN->setEnabled(!m_running);
}

// While it sends, closing the window (the close box, Escape) stops the run after the message at hand.
void MailBatchDialog::done(int result)
{
    // Closing during a run is turned into a stop request, and the dialog stays open until the run
    // ends.
    if (m_running) {
        m_stopAsked = true;
        return;
    }
    TForm1::done(result);
}
