#pragma once
// The batch window: sends many documents one after another (SendBatch), with a progress bar naming
// the document at hand, 中止 between two messages, and at the end the summary with
// 失敗分を再送信, which sends only what was not sent. The window stays usable while it sends: it
// takes its events between two messages, on the one connection of the data module.
#include "controls/TForm1.h"
#include "sending/DocumentSender.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TFlatButton;

class MailBatchDialog : public TForm1
{
    Q_OBJECT
public:
    explicit MailBatchDialog(const QList<DocumentRef> &documents, QWidget *parent = nullptr);
    ~MailBatchDialog() override;

    QLabel *CurrentLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPlainTextEdit *SummaryMemo = nullptr;
    TFlatButton *SendBTN = nullptr;
    TFlatButton *RetryBTN = nullptr; // 失敗分を再送信
    TFlatButton *StopBTN = nullptr;  // 中止
    TFlatButton *CloseBTN = nullptr;

    // 送信: every document; 失敗分を再送信: only those the last run did not send.
    void SendBTNClick();
    void RetryBTNClick();
    void StopBTNClick() { m_stopAsked = true; }

    bool running() const { return m_running; }
    // The documents the last run did not send (failed, or not reached after 中止).
    const QList<DocumentRef> &unsent() const { return m_unsent; }
    const QList<SendOutcome> &lastOutcomes() const { return m_outcomes; }

protected:
    void done(int result) override;

private:
    void run(const QList<DocumentRef> &documents);
    bool progress(int done, int total, const SendOutcome &outcome);
    void updateButtons();

    QList<DocumentRef> m_documents;
    MailSettings m_settings;
    std::unique_ptr<SendBatch> m_batch;
    QList<SendOutcome> m_outcomes;
    QList<DocumentRef> m_unsent;
    bool m_running = false;
    bool m_stopAsked = false;
};
