/*
 * Shows one document's prepared mail for editing and sends it. The constructor loads the mail
 * settings and the prepared mail once, and buildFields fills the fields from them. SendBTNClick
 * reads the fields back through editedMessage, checks the addresses, asks for a reason when
 * DocumentMail requires one, gets the password, sends, and keeps the outcome for lastOutcome. Both
 * buttons' handlers run inside Messages::guarded.
 */
#include "sending/ui/MailSendDialog.h"

#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "controls/WaitCursor.h"
#include "data/AppContext.h"
#include "sending/ui/AttachmentViewer.h"
#include "sending/ui/SendCommand.h"
#include "sending/ui/SendingServer.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

// Addresses as typed: separated by commas, semicolons or spaces.
QStringList addressList(const QString &text)
{
    // The ideographic comma also counts as a separator, and empty pieces are dropped, so "one,
    // ;two" gives two entries.
    static const QRegularExpression separators(QStringLiteral("[,;、\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

MailSendDialog::MailSendDialog(const DocumentRef &document, QWidget *parent)
    : TForm1(QStringLiteral("MailSendDialog"), parent)
{
    setWindowTitle(QStringLiteral("メール送信"));
    m_settings = MailSettingsStore::load(context().db());
    // Needs m_settings loaded first, because the prepared mail is built from them.
    m_mail = DocumentMail::prepare(context().db(), m_settings, document);
    buildFields();
    resize(560, 460);
}

void MailSendDialog::buildFields()
{
    auto *form = new QFormLayout;
    auto line = [this](const char *name, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    ToEdit = line("ToEdit", m_mail.message.to.join(QStringLiteral(", ")));
    form->addRow(QStringLiteral("宛先"), ToEdit);
    // The copy line edits cc or bcc depending on the settings. With no copy it is hidden but still
    // built, so its pointer is never null.
    const bool bcc = m_settings.ownCopy == OwnCopy::Bcc;
    CopyEdit = line("CopyEdit", (bcc ? m_mail.message.bcc : m_mail.message.cc).join(QStringLiteral(", ")));
    CopyLabel = new QLabel(bcc ? QStringLiteral("BCC") : QStringLiteral("CC"), this);
    form->addRow(CopyLabel, CopyEdit);
    const bool copy = m_settings.ownCopy != OwnCopy::None;
    CopyLabel->setVisible(copy);
    CopyEdit->setVisible(copy);
    SubjectEdit = line("SubjectEdit", m_mail.message.subject);
    form->addRow(QStringLiteral("件名"), SubjectEdit);
    BodyEdit = new QPlainTextEdit(m_mail.message.body, this);
    BodyEdit->setObjectName(QStringLiteral("BodyEdit"));
    form->addRow(QStringLiteral("本文"), BodyEdit);

    auto *attachment = new QHBoxLayout;
    // Only the first attachment is shown and opened; its file name also names the document in the
    // success message.
    const QString fileName =
        m_mail.message.attachments.isEmpty() ? QString() : m_mail.message.attachments.first().fileName;
    AttachmentLabel = new QLabel(fileName, this);
    AttachmentLabel->setObjectName(QStringLiteral("AttachmentLabel"));
    OpenPdfBTN = new TFlatButton(QStringLiteral("PDFを開く"), this);
    OpenPdfBTN->setObjectName(QStringLiteral("OpenPdfBTN"));
    attachment->addWidget(AttachmentLabel, 1);
    attachment->addWidget(OpenPdfBTN);
    form->addRow(QStringLiteral("添付"), attachment);
    bodyLayout()->addLayout(form, 1);

    auto *buttons = new QHBoxLayout;
    SendBTN = new TFlatButton(QStringLiteral("送　信"), this);
    SendBTN->setObjectName(QStringLiteral("SendBTN"));
    CancelBTN = new TFlatButton(QStringLiteral("キャンセル"), this);
    CancelBTN->setObjectName(QStringLiteral("CancelBTN"));
    buttons->addStretch(1);
    buttons->addWidget(SendBTN);
    buttons->addWidget(CancelBTN);
    bodyLayout()->addLayout(buttons);

    connect(OpenPdfBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { OpenPdfBTNClick(); }); });
    connect(SendBTN, &QPushButton::clicked, this,
            [this] { Messages::guarded(this, [this] { SendBTNClick(); }); });
    connect(CancelBTN, &QPushButton::clicked, this, &QDialog::reject);
}

MailMessage MailSendDialog::editedMessage() const
{
    // Starts from the prepared message, so attachments and other fields not on screen carry over.
    // With no copy set, cc and bcc stay as prepared.
    MailMessage message = m_mail.message;
    message.to = addressList(ToEdit->text());
    if (m_settings.ownCopy == OwnCopy::Bcc)
        message.bcc = addressList(CopyEdit->text());
    else if (m_settings.ownCopy == OwnCopy::Cc)
        message.cc = addressList(CopyEdit->text());
    message.subject = SubjectEdit->text();
    message.body = BodyEdit->toPlainText();
    return message;
}

bool MailSendDialog::SendBTNClick()
{
    // Works on a copy, so a failed check or a cancelled question leaves m_mail as prepared for the
    // next try.
    PreparedMail mail = m_mail;
    mail.message = editedMessage();
    mail.problem = DocumentMail::problemOf(mail.message);
    if (!mail.problem.isEmpty()) {
        Messages::warning(this, mail.problem);
        ToEdit->setFocus();
        return false;
    }
    QString reason;
    if (DocumentMail::needsReason(context().db(), mail.entry)) {
        const std::optional<QString> given = SendCommand::askReason(this, mail.entry.number);
        if (!given)
            return false;
        reason = *given;
    }
    // Uses the settings loaded at construction; a cancelled password question ends without
    // sending.
    const std::optional<SmtpServer> server = SendingServer::withPassword(this, m_settings.server);
    if (!server)
        return false;
    {
        // The wait cursor is scoped to the send alone, so it is restored before any message box
        // appears.
        WaitCursor wait;
        m_outcome = DocumentSender::send(context().db(), *server, mail, reason);
    }
    // A denied login is reported against the stored server, not the copy carrying the password.
    if (m_outcome->result.kind == MailSendResult::Kind::LoginDenied)
        SendingServer::loginDenied(m_settings.server);
    if (!m_outcome->result.sent()) {
        Messages::error(this, m_outcome->result.message);
        // A message that went out although it could not be recorded is not to be sent again.
        if (m_outcome->delivered)
            accept();
        // Returns true for a message that was delivered but not recorded, so the caller treats it
        // as sent, matching the closed dialog.
        return m_outcome->delivered;
    }
    Messages::information(
        this,
        QStringLiteral("%1 を %2 に送信しました。").arg(AttachmentLabel->text(), m_outcome->recipients));
    accept();
    return true;
}

void MailSendDialog::OpenPdfBTNClick()
{
    if (m_mail.message.attachments.isEmpty())
        return;
    const MailAttachment &pdf = m_mail.message.attachments.first();
    AttachmentViewer::open(pdf.fileName, pdf.bytes);
}
