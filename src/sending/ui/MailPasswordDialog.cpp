/*
 * Builds the modal password question for one server and turns its result into a
 * MailPassword::Answer. ask() is the entry point, and MailPassword uses it as its prompt by
 * default. The keep checkbox exists only when a keyring is offered; otherwise a note says the
 * password is remembered until the program ends.
 */
#include "sending/ui/MailPasswordDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MailPasswordDialog::MailPasswordDialog(const SmtpServer &server, bool offerKeyring, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MailPasswordDialog"));
    setWindowTitle(QStringLiteral("メールサーバーのパスワード"));
    auto *form = new QFormLayout(this);
    form->addRow(
        new QLabel(QStringLiteral("%1 にログインするパスワードを入力してください。").arg(server.host), this));
    form->addRow(QStringLiteral("ユーザー:"), new QLabel(server.user, this));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("PasswordEDT"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("パスワード(&P):"), m_password);
    if (offerKeyring) {
        m_keep = new QCheckBox(QStringLiteral("キーリングに保存する"), this);
        m_keep->setObjectName(QStringLiteral("KeepCHK"));
        form->addRow(m_keep);
    } else {
        form->addRow(new QLabel(QStringLiteral("このコンピュータにはキーリングがないため、"
                                               "プログラムを終了するまで覚えておきます。"),
                                this));
    }
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK(&O)"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

MailPassword::Answer MailPasswordDialog::answer() const
{
    // m_keep stays null when no keyring was offered, so such an answer never asks for the keyring.
    return {m_password->text(), m_keep && m_keep->isChecked()};
}

std::optional<MailPassword::Answer> MailPasswordDialog::ask(QWidget *parent, const SmtpServer &server,
                                                            bool offerKeyring)
{
    MailPasswordDialog dialog(server, offerKeyring, parent);
    // The dialog lives on the stack, so answer() must be read before it goes out of scope.
    // Anything but Accepted, including closing the window, counts as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}
