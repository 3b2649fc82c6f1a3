#pragma once
// The office's mail settings: the server, its security and login (the password goes to this
// computer's keyring or memory only), the sender, the own company in copy, whether printed documents
// are archived too, and how many years the archive is kept. 送信テスト sends a short message to the
// sender's address with the settings as typed, before they are stored.
#include "controls/TForm1.h"
#include "mail/MailSender.h"
#include "sending/MailSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TFlatButton;

class MailSettingsDialog : public TForm1
{
    Q_OBJECT
public:
    explicit MailSettingsDialog(QWidget *parent = nullptr);

    QLineEdit *Host = nullptr;
    QSpinBox *Port = nullptr;
    QComboBox *Angouka = nullptr; // STARTTLS, SSL/TLS, なし
    QLineEdit *UserID = nullptr;
    QLineEdit *Password = nullptr; // empty: the kept one stays
    QLineEdit *Sousinmoto = nullptr;
    QLineEdit *SousinmotoNM = nullptr;
    QComboBox *Hikae = nullptr; // なし, CC, BCC
    QCheckBox *InsatuHozon = nullptr;
    QSpinBox *HozonNensu = nullptr;
    TFlatButton *TestBTN = nullptr;
    TFlatButton *OkBTN = nullptr;
    TFlatButton *CanBTN = nullptr;

    // The settings as typed (without the password).
    MailSettings typedSettings() const;
    void OkBTNClick();
    void TestBTNClick();

protected:
    void FormShow() override;

private:
    QWidget *buildServerBox();
    QWidget *buildSenderBox();
    QWidget *buildArchiveBox();
    QLayout *buildButtonRow();
    void showSettings(const MailSettings &settings);
    void securityChanged(int index);
    MailSendResult sendTestMessage(const SmtpServer &server);

    int m_keptYears = 0;
};
