// The templates window on both engines: fields put in at the cursor, the preview filled with the
// sample values, braced names that are no field named before saving, the edits of several kinds
// stored together and 既定に戻す.
#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "sending/MailTemplates.h"
#include "sending/ui/MailTemplateDialog.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

class TestMailTemplateDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Selects the item whose text is exactly field; with no match value(0) yields a null item, the
    // current item is cleared and the QVERIFY fails.
    static void choose(QListWidget *list, const QString &field)
    {
        list->setCurrentItem(list->findItems(field, Qt::MatchExactly).value(0));
        QVERIFY(list->currentItem());
    }

private Q_SLOTS:
    // Each test gets a database of its own, and the Messages history is emptied so that later
    // counts see only the prompts that test caused.
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        Messages::takeHistory();
    }
    // Dropping the database here means nothing a test saved can reach the next one.
    void cleanup() { t.reset(); }

    void fieldGoesInAtTheCursor()
    {
        MailTemplateDialog w;
        w.show();
        // The insert button puts the field into whichever editor last held focus, so the window
        // must be active for setFocus to count.
        w.activateWindow(); // the field goes where the focus was last
        // Without waiting until the window is active, the focus set below could be lost and the
        // field would land in the wrong editor.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Kenmei->setText(QStringLiteral("ご案内（）"));
        w.Kenmei->setFocus();
        // "ご案内" takes positions 0 to 2 and "（" position 3, so position 4 lies between the two
        // brackets.
        w.Kenmei->setCursorPosition(4); // inside the brackets
        choose(w.Koumoku, QStringLiteral("{書類番号}"));
        w.InsertBTN->click();
        QCOMPARE(w.Kenmei->text(), QStringLiteral("ご案内（{書類番号}）"));

        w.Honbun->setPlainText(QStringLiteral("様\n"));
        w.Honbun->setFocus();
        // Moving the cursor to position 0 puts the field before "様" rather than after the line
        // break.
        QTextCursor start = w.Honbun->textCursor();
        start.setPosition(0);
        w.Honbun->setTextCursor(start);
        choose(w.Koumoku, QStringLiteral("{取引先名}"));
        w.InsertBTN->click();
        QCOMPARE(w.Honbun->toPlainText(), QStringLiteral("{取引先名}様\n"));
        // The preview fills the body with the sample values, so the sample customer name sits
        // directly before the "様" already typed.
        QVERIFY(w.Preview->toPlainText().contains(QStringLiteral("株式会社見本商事 御中様")));
        // The {書類番号} placed in Kenmei shows in the preview as the sample number.
        QVERIFY(w.Preview->toPlainText().contains(QLatin1String("000123")));
    }

    void unknownFieldNamedBeforeSaving()
    {
        MailTemplateDialog w;
        w.show();
        // Choosing Seikyu makes the question below name the kind as 請求書.
        w.Syurui->setCurrentIndex(int(Numbering::Kind::Seikyu));
        w.Kenmei->setText(QStringLiteral("{宛名} 様 {書類名}"));
        // The warning updates as the text changes: {宛名} is no field and is named, while {書類名} is a
        // field and is left out.
        QVERIFY(w.Warning->text().contains(QStringLiteral("{宛名}")));
        QVERIFY(!w.Warning->text().contains(QStringLiteral("{書類名}")));

        // Answering no to the question about saving as written keeps the window open and stores
        // nothing.
        Messages::queueAnswer(false); // not as written: the window stays for correcting
        w.OkBTN->click();
        const QList<Messages::Record> asked = Messages::takeHistory();
        QCOMPARE(asked.size(), 1);
        // The one question pairs the kind's caption with each unknown field, as in "請求書：{宛名}".
        QVERIFY(asked.first().text.contains(QStringLiteral("請求書：{宛名}")));
        QVERIFY(w.isVisible());
        // The subject stored for Seikyu is still the program's default, so the refused save wrote
        // nothing.
        QCOMPARE(MailTemplates::load(t->db(), Numbering::Kind::Seikyu).subject,
                 MailTemplates::defaultFor(Numbering::Kind::Seikyu).subject);

        Messages::queueAnswer(true);
        w.OkBTN->click();
        // Answering yes saves the text with the unknown field as written and accepts the dialog.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(MailTemplates::load(t->db(), Numbering::Kind::Seikyu).subject,
                 QStringLiteral("{宛名} 様 {書類名}"));
    }

    // Edits of two kinds are kept while switching between them and stored together; 既定に戻す
    // brings back the program's text of the kind shown.
    void editsOfSeveralKindsStoredAndDefaultRestored()
    {
        MailTemplateDialog w;
        w.show();
        w.Syurui->setCurrentIndex(int(Numbering::Kind::Mitumori));
        w.Honbun->setPlainText(QStringLiteral("見積の本文"));
        w.Syurui->setCurrentIndex(int(Numbering::Kind::Ryosyusyou));
        w.Honbun->setPlainText(QStringLiteral("領収の本文"));
        // Switching kinds keeps each kind's unsaved edit, so coming back shows the Mitumori text
        // again.
        w.Syurui->setCurrentIndex(int(Numbering::Kind::Mitumori));
        QCOMPARE(w.Honbun->toPlainText(), QStringLiteral("見積の本文"));
        w.OkBTN->click();
        // Neither body holds a braced name, so OK asks nothing and both kinds are stored at once.
        QCOMPARE(Messages::takeHistory().size(), 0);
        QCOMPARE(MailTemplates::load(t->db(), Numbering::Kind::Mitumori).body, QStringLiteral("見積の本文"));
        QCOMPARE(MailTemplates::load(t->db(), Numbering::Kind::Ryosyusyou).body,
                 QStringLiteral("領収の本文"));

        // A new dialog reads what was stored, which proves the edits reached the database.
        MailTemplateDialog again;
        again.show();
        again.Syurui->setCurrentIndex(int(Numbering::Kind::Ryosyusyou));
        QCOMPARE(again.Honbun->toPlainText(), QStringLiteral("領収の本文"));
        // DefaultBTN replaces only the kind shown; the stored Mitumori text must survive the next
        // save.
        again.DefaultBTN->click();
        const MailTemplate standard = MailTemplates::defaultFor(Numbering::Kind::Ryosyusyou);
        QCOMPARE(again.Honbun->toPlainText(), standard.body);
        again.OkBTN->click();
        QCOMPARE(MailTemplates::load(t->db(), Numbering::Kind::Ryosyusyou).body, standard.body);
        QCOMPARE(MailTemplates::load(t->db(), Numbering::Kind::Mitumori).body, QStringLiteral("見積の本文"));
    }
};

QTEST_MAIN(TestMailTemplateDialog)
#include "tst_mailtemplatedialog.moc"
