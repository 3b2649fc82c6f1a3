/*
 * A fixed-size dialog that edits the settings of one document kind. It covers how numbers are made
 * (one of five methods plus up to three prefix elements), where the seal impression sits, the form
 * kind and, for kinds that have them, remarks. The constructor lays out the widgets once through
 * the build helpers; FormShow then loads the stored record, creating it when needed, and copies it
 * into them. Any change to a method button or prefix box calls refreshPreview, which renders an
 * example number. OK reads every widget back into a new record and saves it, closing only when the
 * save finishes.
 */
#include "documents/ui/TFdocumentSettei.h"

#include "common/Ukansu.h"
#include "controls/EntryFields.h"
#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "data/SjisLengthValidator.h"
#include "documents/DocumentSettings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using Numbering::Kind;

// The kind selects a DocumentSettings member whose window name, captions, height and remarks flag
// shape the layout; m_kind is kept so every later call looks up the same member.
TFdocumentSettei::TFdocumentSettei(Kind kind, QWidget *parent)
    : TForm1(DocumentSettings::member(kind).windowName, parent), m_kind(kind)
{
    const DocumentSettings::Member &m = DocumentSettings::member(kind);
    setWindowTitle(m.caption);
    setSizeable(false);
    bodyLayout()->addWidget(buildNumbering());
    bodyLayout()->addLayout(buildSealLine());
    bodyLayout()->addWidget(buildFormKind());
    // Only kinds with the remarks flag create Bikou; FormShow and OkBTNClick test it before use.
    // The stretch in the other branch takes up the space the remarks box would fill.
    if (m.remarks) {
        auto *label = new QLabel(QStringLiteral("備考欄"), this);
        label->setObjectName(QStringLiteral("Label3"));
        Bikou = new QPlainTextEdit(this);
        Bikou->setObjectName(QStringLiteral("Bikou"));
        // Seeded with the kind's default remarks, one list entry per line, so that FormShow has
        // them to pass on before the stored record is read.
        Bikou->setPlainText(DocumentSettings::defaultRemarks(kind).join(QLatin1Char('\n')));
        bodyLayout()->addWidget(label);
        bodyLayout()->addWidget(Bikou, 1);
    } else {
        bodyLayout()->addStretch(1);
    }
    bodyLayout()->addLayout(buildButtonRow());
    // The width is the same for every kind; only the height comes from the member.
    resize(492, m.clientHeight);
}

QWidget *TFdocumentSettei::buildNumbering()
{
    const DocumentSettings::Member &m = DocumentSettings::member(m_kind);
    GroupBox1 = new QGroupBox(m.numberCaption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QVBoxLayout(GroupBox1);

    // The two arrays run in parallel: index i gives the object name of the button stored through
    // buttons[i] into the matching member.
    const char *names[] = {"TenyuryokuRB", "RenbanRB", "NenRenbanRB", "TukiRenbanRB", "NitiRenbanRB"};
    QRadioButton **buttons[] = {&TenyuryokuRB, &RenbanRB, &NenRenbanRB, &TukiRenbanRB, &NitiRenbanRB};
    auto *group = new QButtonGroup(GroupBox1);
    auto *secondLine = new QHBoxLayout;
    const QStringList captions = Numbering::methods();
    // Needs Numbering::methods() to hold at least five captions. Each button's text is its
    // caption, and method() and FormShow identify buttons by that text.
    for (int i = 0; i < 5; ++i) {
        auto *b = new QRadioButton(captions.at(i), GroupBox1);
        b->setObjectName(QLatin1String(names[i]));
        group->addButton(b);
        connect(b, &QRadioButton::toggled, this, &TFdocumentSettei::refreshPreview);
        *buttons[i] = b;
        // The first method gets a row of its own; the other four share secondLine.
        if (i > 0)
            secondLine->addWidget(b);
    }
    secondLine->addStretch(1);
    grid->addWidget(TenyuryokuRB);
    grid->addLayout(secondLine);

    auto *label = new QLabel(QStringLiteral("連番の前に付加する文字（任意の文字も可）"), GroupBox1);
    label->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label);
    auto *boxes = new QHBoxLayout;
    const char *boxNames[] = {"Fuka1CB", "Fuka2CB", "Fuka3CB"};
    QComboBox **boxFields[] = {&Fuka1CB, &Fuka2CB, &Fuka3CB};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QComboBox(GroupBox1);
        box->setObjectName(QLatin1String(boxNames[i]));
        box->setEditable(true);
        // Typed text stays in the edit field without being added to the list; currentText returns
        // it either way.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(Numbering::elementChoices());
        box->setValidator(new SjisLengthValidator(20, box)); // Fuka1 to Fuka3 hold 20 bytes
        connect(box, &QComboBox::currentTextChanged, this, &TFdocumentSettei::refreshPreview);
        boxes->addWidget(box);
        *boxFields[i] = box;
    }
    grid->addLayout(boxes);
    HyojiRei = new QLabel(QStringLiteral("表示例："), GroupBox1);
    HyojiRei->setObjectName(QStringLiteral("HyojiRei"));
    grid->addWidget(HyojiRei);
    // Hidden until refreshPreview finds the number may exceed the byte limit.
    HyojiReiChui = new QLabel(
        QStringLiteral("※ 番号が%1バイトを超えると保存できません").arg(Numbering::kNumberBytes), GroupBox1);
    HyojiReiChui->setObjectName(QStringLiteral("HyojiReiChui"));
    HyojiReiChui->setStyleSheet(QStringLiteral("color: red"));
    HyojiReiChui->hide();
    grid->addWidget(HyojiReiChui);
    return GroupBox1;
}

QLayout *TFdocumentSettei::buildSealLine()
{
    auto *line = new QHBoxLayout;
    auto field = [this](const char *name, const QString &label) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        // The accessible name is passed to FieldTextToInteger in OkBTNClick together with the
        // field's text.
        edit->setAccessibleName(label);
        edit->setMaximumWidth(60);
        EntryFields::setUp(edit, EntryFields::Kind::Digits); // the key filter of both fields
        return edit;
    };
    ue = field("ue", QStringLiteral("印影の上から"));
    hidari = field("hidari", QStringLiteral("印影の左から"));
    line->addWidget(new QLabel(QStringLiteral("印影"), this));
    line->addSpacing(12);
    line->addWidget(new QLabel(QStringLiteral("上から"), this));
    line->addWidget(ue);
    line->addWidget(new QLabel(QStringLiteral("ピクセル　　　左から"), this));
    line->addWidget(hidari);
    line->addWidget(new QLabel(QStringLiteral("ピクセル"), this));
    line->addStretch(1);
    return line;
}

QWidget *TFdocumentSettei::buildFormKind()
{
    const DocumentSettings::Member &m = DocumentSettings::member(m_kind);
    GroupBox2 = new QGroupBox(m.formKindCaption, this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *layout = new QHBoxLayout(GroupBox2);
    Madotuki20RB = new QRadioButton(m.syurui, GroupBox2);
    Madotuki20RB->setObjectName(QStringLiteral("Madotuki20RB"));
    // The only form-kind button, checked from the start; its caption is stored as the record's
    // Syurui.
    Madotuki20RB->setChecked(true);
    layout->addWidget(Madotuki20RB);
    layout->addStretch(1);
    return GroupBox2;
}

QLayout *TFdocumentSettei::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    OkBTN = new TFlatButton(QStringLiteral("O　K"), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    MakatiButton1 = new TFlatButton(QStringLiteral("キャンセル"), this);
    MakatiButton1->setObjectName(QStringLiteral("MakatiButton1"));
    connect(OkBTN, &QPushButton::clicked, this, &TFdocumentSettei::OkBTNClick);
    connect(MakatiButton1, &QPushButton::clicked, this, &TFdocumentSettei::MakatiButton1Click);
    row->addStretch(1);
    row->addWidget(OkBTN);
    row->addWidget(MakatiButton1);
    return row;
}

QList<QRadioButton *> TFdocumentSettei::methodButtons() const
{
    return {TenyuryokuRB, RenbanRB, NenRenbanRB, TukiRenbanRB, NitiRenbanRB};
}

// The checked button's caption is the stored method. With none checked, as before FormShow runs,
// the kind's default method is returned.
QString TFdocumentSettei::method() const
{
    for (QRadioButton *b : methodButtons())
        if (b->isChecked())
            return b->text();
    return DocumentSettings::member(m_kind).defaultMethod;
}

void TFdocumentSettei::FormShow()
{
    TForm1::FormShow();
    const DocumentSettings::Member &m = DocumentSettings::member(m_kind);
    QStringList remarks;
    // Here Bikou still holds the constructor's default remarks, which go to loadOrCreate; a kind
    // without remarks passes an empty list.
    if (Bikou)
        remarks = Bikou->toPlainText().split(QLatin1Char('\n'));
    const DocumentSettings::Record r = DocumentSettings::loadOrCreate(context().db(), m_kind, remarks);
    // A stored method that is not one of the captions is replaced by the kind's default before the
    // buttons are set.
    const QString stored = Numbering::methods().contains(r.SaibanHouhou) ? r.SaibanHouhou : m.defaultMethod;
    // Checks the button whose caption equals the method and clears the others. If the default is
    // not a caption either, none stays checked and method() still yields the default.
    for (QRadioButton *b : methodButtons())
        b->setChecked(b->text() == stored);
    Fuka1CB->setEditText(r.Fuka1);
    Fuka2CB->setEditText(r.Fuka2);
    Fuka3CB->setEditText(r.Fuka3);
    // top and left are optional; an absent value shows as an empty field.
    ue->setText(r.top ? QString::number(*r.top) : QString());
    hidari->setText(r.left ? QString::number(*r.left) : QString());
    if (Bikou)
        Bikou->setPlainText(r.Bikou.join(QLatin1Char('\n')));
    // The setters above may each fire refreshPreview with the fields half filled; this last call
    // renders the preview for the complete set.
    refreshPreview();
}

void TFdocumentSettei::refreshPreview()
{
    // HyojiReiChui is created last in buildNumbering, after the prefix boxes and HyojiRei, so once
    // it exists every widget read below does too.
    if (!HyojiReiChui)
        return; // still being built
    const QStringList elements{Fuka1CB->currentText(), Fuka2CB->currentText(), Fuka3CB->currentText()};
    const QDate today = context().today();
    HyojiRei->setText(Numbering::preview(method(), elements, today));
    // The warning is a separate check of the same inputs against the kind. It only shows or hides
    // the label, and OkBTNClick does not consult it.
    HyojiReiChui->setVisible(Numbering::previewMayBeTooLong(m_kind, method(), elements, today));
}

// A number that does not convert, or a failed update, keeps the dialog open with what was typed.
void TFdocumentSettei::OkBTNClick()
{
    // Messages::guarded runs the lambda and reports whether it finished. The record is built from
    // scratch, so every stored field comes from the widgets.
    const bool saved = Messages::guarded(this, [this] {
        DocumentSettings::Record r;
        r.SaibanHouhou = method();
        r.Fuka1 = Fuka1CB->currentText();
        r.Fuka2 = Fuka2CB->currentText();
        r.Fuka3 = Fuka3CB->currentText();
        // Each offset is converted along with the accessible name set in buildSealLine.
        r.top = FieldTextToInteger(ue->accessibleName(), ue->text());
        r.left = FieldTextToInteger(hidari->accessibleName(), hidari->text());
        r.Syurui = Madotuki20RB->text();
        if (Bikou)
            r.Bikou = Bikou->toPlainText().split(QLatin1Char('\n'));
        // Saving comes after every field has been read and converted, so a conversion that fails
        // ends the lambda before anything is written.
        DocumentSettings::save(context().db(), m_kind, r);
    });
    if (saved)
        accept();
}

void TFdocumentSettei::MakatiButton1Click()
{
    // Closes without saving anything read from the widgets.
    reject();
}
