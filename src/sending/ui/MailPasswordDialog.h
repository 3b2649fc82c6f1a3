#pragma once
// Asks for the mail server's login password when this computer has none kept; offers to keep it in
// the desktop's keyring when there is one.
#include "sending/ui/MailPassword.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class MailPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    MailPasswordDialog(const SmtpServer &server, bool offerKeyring, QWidget *parent = nullptr);

    MailPassword::Answer answer() const;

    // Shows the dialog; nullopt when the user cancels.
    static std::optional<MailPassword::Answer> ask(QWidget *parent, const SmtpServer &server,
                                                   bool offerKeyring);

private:
    QLineEdit *m_password;
    QCheckBox *m_keep = nullptr;
};
