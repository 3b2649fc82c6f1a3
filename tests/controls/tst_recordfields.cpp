// An edit window's fields filled from a record and read back by the record's column table.
#include "controls/RecordFields.h"
#include "data/Records.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A payment-like record: one column of each kind of field, one shown nowhere, one not held by a field.
struct Row
{
    QDate NyukinYMD;
    int Nyukingaku = 0;
    QString NyukinHouhou;
    QString Tadasigaki;
    // No widget in Window carries this column's name, so fill and read must pass over it.
    QString RyosyuNo;
    // Also without a field. A default QDateTime is invalid, and read must leave it that way.
    QDateTime TorokuYMD;
};

const RecordColumns<Row> &rowColumns()
{
    // The column names given here are the same strings the Window's widgets use as object names.
    // They pair each column with the member pointer that fill reads from and read writes to.
    static const RecordColumns<Row> c(Records::payment(), {{"NyukinYMD", &Row::NyukinYMD},
                                                           {"Nyukingaku", &Row::Nyukingaku},
                                                           {"NyukinHouhou", &Row::NyukinHouhou},
                                                           {"Tadasigaki", &Row::Tadasigaki},
                                                           {"RyosyuNo", &Row::RyosyuNo},
                                                           {"TorokuYMD", &Row::TorokuYMD}});
    return c;
}

// No field for RyosyuNo or TorokuYMD.
class Window : public QWidget
{
public:
    // Only the date field is named in its constructor. The other fields get their column names in
    // Window's constructor.
    TDateEdit *date = new TDateEdit(QStringLiteral("NyukinYMD"), this);
    QLineEdit *amount = new QLineEdit(this);
    QComboBox *method = new QComboBox(this);
    QLineEdit *purpose = new QLineEdit(this);

    Window()
    {
        amount->setObjectName(QStringLiteral("Nyukingaku"));
        // refusedText expects this name in the error message in place of the column's caption.
        amount->setAccessibleName(QStringLiteral("金額欄"));
        method->setObjectName(QStringLiteral("NyukinHouhou"));
        // The order of the items matters: 小切手 sits at index 1, which is why filling the sample
        // selects index 1.
        method->addItems({QStringLiteral("現金"), QStringLiteral("小切手")});
        purpose->setObjectName(QStringLiteral("Tadasigaki"));
    }
};

Row sample()
{
    // A negative amount checks that the sign survives the trip to text and back.
    return Row{QDate(2024, 3, 5),        -1200,
               QStringLiteral("小切手"), QStringLiteral("品代として"),
               QStringLiteral("R-1"),    QDateTime(QDate(2024, 3, 5), QTime(9, 0))};
}

} // namespace

class TestRecordFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillShowsAndReadGivesBack()
    {
        Window w;
        RecordFields::fill(&w, rowColumns(), sample());
        // The date is shown as year/month/day with zero-padded month and day.
        QCOMPARE(w.date->text(), QStringLiteral("2024/03/05"));
        QCOMPARE(w.amount->text(), QStringLiteral("-1200"));
        QCOMPARE(w.method->currentIndex(), 1);
        QCOMPARE(w.purpose->text(), QStringLiteral("品代として"));

        Row read;
        read.RyosyuNo = QStringLiteral("kept"); // no field: the member stays as it is
        RecordFields::read(&w, rowColumns(), read);
        QCOMPARE(read.NyukinYMD, QDate(2024, 3, 5));
        QCOMPARE(read.Nyukingaku, -1200);
        QCOMPARE(read.NyukinHouhou, QStringLiteral("小切手"));
        QCOMPARE(read.Tadasigaki, QStringLiteral("品代として"));
        QCOMPARE(read.RyosyuNo, QStringLiteral("kept"));
        // Nothing in the window is named TorokuYMD, so the default-constructed member stays
        // invalid.
        QVERIFY(!read.TorokuYMD.isValid());
    }

    void columnsExceptedAreLeftToTheWindow()
    {
        Window w;
        w.purpose->setText(QStringLiteral("typed"));
        w.amount->setText(QStringLiteral("not a number"));
        const QStringList own{QStringLiteral("tadasigaki"), QStringLiteral("Nyukingaku")}; // any case
        // The excepted columns are not written, so the purpose field keeps its typed text.
        RecordFields::fill(&w, rowColumns(), sample(), own);
        QCOMPARE(w.purpose->text(), QStringLiteral("typed"));

        Row read;
        RecordFields::read(&w, rowColumns(), read, own); // the amount's text is not read
        // Tadasigaki is excepted and stays empty. The amount's text "not a number" raises no
        // error, which shows that the excepted amount is skipped.
        QCOMPARE(read.Tadasigaki, QString());
        // The date is not excepted, so read still returns what fill put there.
        QCOMPARE(read.NyukinYMD, QDate(2024, 3, 5));
    }

    // A text the combo box does not offer selects nothing; an editable one shows no text then.
    void comboWithoutTheText_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addRow("fixed") << false;
        QTest::addRow("editable") << true;
    }
    void comboWithoutTheText()
    {
        QFETCH(bool, editable);
        Window w;
        w.method->setEditable(editable);
        Row r = sample();
        // 振込 is not among the combo box's items.
        r.NyukinHouhou = QStringLiteral("振込");
        RecordFields::fill(&w, rowColumns(), r);
        QCOMPARE(w.method->currentIndex(), -1);
        // An editable combo box would otherwise keep showing edit text. The test requires that it
        // is cleared as well.
        QCOMPARE(w.method->currentText(), QString());
    }

    // The first field in the table's order that holds no value stops the reading with its message.
    void refusedText_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("named");
        QTest::addRow("amount, by the window's name") << "2024/03/05"
                                                      << "12a"
                                                      << "金額欄"
                                                      << "金額欄に整数を入力してください";
        // With an empty accessible name, the message falls back to the caption 入金額. The window
        // itself sets no caption.
        QTest::addRow("amount, by the caption") << "2024/03/05"
                                                << "1.5"
                                                << ""
                                                << "入金額に整数を入力してください";
        // Both fields hold bad text here. The date column comes before the amount in the column
        // table, so only the date's message is raised, quoting its bad part.
        QTest::addRow("the date comes first") << "2024/3.5/01"
                                              << "12a"
                                              << "金額欄"
                                              << "'3.5'";
    }
    void refusedText()
    {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(QString, accessibleName);
        QFETCH(QString, named);
        Window w;
        w.date->setText(date);
        w.amount->setText(amount);
        w.amount->setAccessibleName(accessibleName);
        Row read;
        try {
            RecordFields::read(&w, rowColumns(), read);
            QFAIL("read without a message");
        } catch (const ConvertError &e) {
            // The actual message is printed when it lacks the expected name.
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
    }

    // A widget with a column's name that cannot hold its value is the window's mistake, not the user's.
    void fieldThatCannotHoldTheColumn_data()
    {
        QTest::addColumn<bool>("label");
        QTest::addRow("a label named like a column") << true;
        QTest::addRow("a text field for a time stamp") << false;
    }
    void fieldThatCannotHoldTheColumn()
    {
        QFETCH(bool, label);
        Window w;
        // A QLabel cannot take input, and a line edit is paired with a date-time column. In both
        // cases the widget's type does not fit the column bearing its name.
        QWidget *odd = label ? static_cast<QWidget *>(new QLabel(&w)) : new QLineEdit(&w);
        odd->setObjectName(label ? QStringLiteral("RyosyuNo") : QStringLiteral("TorokuYMD"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RecordFields::fill(&w, rowColumns(), sample()));
        Row read;
        // Both directions throw std::logic_error rather than the ConvertError that refusedText
        // catches for bad user input.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RecordFields::read(&w, rowColumns(), read));
    }
};

// Widgets are created here, so a full application object is required, unlike the holiday tests.
QTEST_MAIN(TestRecordFields)
#include "tst_recordfields.moc"
