#pragma once
// The send dialog of one document: the recipient (the customer's address, editable), the own
// company's copy as the settings say, subject and text from the kind's template (editable), the PDF
// attached with a button that opens it, and 送信. A problem with an address is named before anything
// is sent; a document sent before with other contents asks for the reason first; the server's
// answer is shown, and a failure marks nothing as sent.
#include "controls/TForm1.h"
#include "sending/DocumentSender.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TFlatButton;

class MailSendDialog : public TForm1
{
    Q_OBJECT
public:
    // Makes the document ready to send; throws AppError when it is gone.
    explicit MailSendDialog(const DocumentRef &document, QWidget *parent = nullptr);

    QLineEdit *ToEdit = nullptr;
    QLabel *CopyLabel = nullptr;
    QLineEdit *CopyEdit = nullptr; // the CC or BCC line; hidden when the settings send no copy
    QLineEdit *SubjectEdit = nullptr;
    QPlainTextEdit *BodyEdit = nullptr;
    QLabel *AttachmentLabel = nullptr;
    TFlatButton *OpenPdfBTN = nullptr;
    TFlatButton *SendBTN = nullptr;
    TFlatButton *CancelBTN = nullptr;

    // 送信: true when the server took the message; the dialog then closes.
    bool SendBTNClick();
    // PDFを開く: the attachment written to a temporary file and opened by the desktop's viewer.
    void OpenPdfBTNClick();

    // The message as the fields now say.
    MailMessage editedMessage() const;
    // The outcome of the last sending tried, for the caller.
    const std::optional<SendOutcome> &lastOutcome() const { return m_outcome; }

private:
    void buildFields();

    MailSettings m_settings;
    PreparedMail m_mail;
    std::optional<SendOutcome> m_outcome;
};
