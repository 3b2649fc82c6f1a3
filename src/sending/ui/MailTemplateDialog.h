#pragma once
// The subject and text of the message that carries each kind of document: the fields offered in a
// list and put in at the cursor, a preview filled with sample values, a warning naming the braced
// names that are no field before saving, and 既定に戻す. Edits of every kind are kept while the
// window is open; 保存 stores the kinds changed.
#include "controls/TForm1.h"
#include "sending/MailTemplates.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TFlatButton;

class MailTemplateDialog : public TForm1
{
    Q_OBJECT
public:
    explicit MailTemplateDialog(QWidget *parent = nullptr);

    QComboBox *Syurui = nullptr; // 見積書, 納品書, 請求書, 領収証 (Numbering::Kind)
    QLineEdit *Kenmei = nullptr;
    QPlainTextEdit *Honbun = nullptr;
    QListWidget *Koumoku = nullptr; // the fields; double-click or 挿入 puts one in
    TFlatButton *InsertBTN = nullptr;
    QPlainTextEdit *Preview = nullptr;
    QLabel *Warning = nullptr; // the unknown fields of the template shown
    TFlatButton *DefaultBTN = nullptr;
    TFlatButton *OkBTN = nullptr;
    TFlatButton *CanBTN = nullptr;

    // Puts the field chosen in the list at the cursor of the subject or text, whichever had the
    // focus last.
    void insertField();
    void DefaultBTNClick();
    void OkBTNClick();

    // The sample values of the preview for a kind.
    MailFields sampleFields(Numbering::Kind kind) const;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildEditor();
    QWidget *buildFieldList();
    QLayout *buildButtonRow();
    Numbering::Kind kind() const;
    MailTemplate typed() const;
    void showKind(int index);
    void refresh();

    static constexpr int kKinds = 4;
    std::array<MailTemplate, kKinds> m_stored;
    std::array<MailTemplate, kKinds> m_edited;
    int m_shown = -1;
    QString m_ownCompany;
    QWidget *m_lastEditor = nullptr;
};
