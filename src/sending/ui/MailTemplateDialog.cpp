/*
 * Edits the mail subject and body template of each document kind, with one kind shown at a time.
 * FormShow loads every kind into m_stored and copies it to m_edited. The fields always show
 * m_edited[m_shown]: refresh writes each keystroke back there and redraws the preview and the
 * warning, and showKind swaps kinds. OkBTNClick warns about unknown braced names, then saves only
 * the kinds that differ from m_stored. The kind combo, kKindCaptions and Numbering::Kind share one
 * index order.
 */
#include "sending/ui/MailTemplateDialog.h"

#include "controls/Messages.h"
#include "controls/TFlatButton.h"
#include "data/AppContext.h"
#include "masters/OwnCompanyStore.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

const QStringList kKindCaptions{QStringLiteral("見積書"), QStringLiteral("納品書"), QStringLiteral("請求書"),
                                QStringLiteral("領収証")};

// Templates equal in subject and body count as unchanged, and only these are skipped on save.
bool sameText(const MailTemplate &a, const MailTemplate &b)
{
    return a.subject == b.subject && a.body == b.body;
}

QStringList unknownFieldsOf(const MailTemplate &text)
{
    QStringList names = MailTemplates::unknownFields(text);
    // A name used twice is named only once in the warning.
    names.removeDuplicates();
    return names;
}

} // namespace

MailTemplateDialog::MailTemplateDialog(QWidget *parent) : TForm1(QStringLiteral("FmailTemplate"), parent)
{
    setWindowTitle(QStringLiteral("メール文面設定"));
    setAsksBeforeDiscarding(true);
    auto *columns = new QHBoxLayout;
    columns->addWidget(buildEditor(), 1);
    columns->addWidget(buildFieldList());
    bodyLayout()->addLayout(columns, 1);
    bodyLayout()->addLayout(buildButtonRow());
    resize(820, 620);
}

QWidget *MailTemplateDialog::buildEditor()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    Syurui = new QComboBox(box);
    Syurui->setObjectName(QStringLiteral("Syurui"));
    Syurui->addItems(kKindCaptions);
    grid->addWidget(new QLabel(QStringLiteral("書類"), box), 0, 0);
    grid->addWidget(Syurui, 0, 1, Qt::AlignLeft);
    Kenmei = new QLineEdit(box);
    Kenmei->setObjectName(QStringLiteral("Kenmei"));
    grid->addWidget(new QLabel(QStringLiteral("件名"), box), 1, 0);
    grid->addWidget(Kenmei, 1, 1);
    Honbun = new QPlainTextEdit(box);
    Honbun->setObjectName(QStringLiteral("Honbun"));
    grid->addWidget(new QLabel(QStringLiteral("本文"), box), 2, 0, Qt::AlignTop);
    grid->addWidget(Honbun, 2, 1);
    Warning = new QLabel(box);
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setStyleSheet(QStringLiteral("color: #c00000;"));
    Warning->setWordWrap(true);
    grid->addWidget(Warning, 3, 1);
    Preview = new QPlainTextEdit(box);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setReadOnly(true);
    Preview->setBackgroundRole(QPalette::Window);
    grid->addWidget(new QLabel(QStringLiteral("見本"), box), 4, 0, Qt::AlignTop);
    grid->addWidget(Preview, 4, 1);
    grid->setRowStretch(2, 3);
    grid->setRowStretch(4, 2);
    // Insertion goes to the body until the subject has had focus.
    m_lastEditor = Honbun;
    // The filter records which editor had focus last, since clicking the list moves focus away
    // from both.
    for (QWidget *editor : {static_cast<QWidget *>(Kenmei), static_cast<QWidget *>(Honbun)})
        editor->installEventFilter(this);
    // Changing kind saves the current text to the old kind before loading the new one; typing
    // refreshes the preview.
    connect(Syurui, &QComboBox::currentIndexChanged, this, &MailTemplateDialog::showKind);
    connect(Kenmei, &QLineEdit::textChanged, this, &MailTemplateDialog::refresh);
    connect(Honbun, &QPlainTextEdit::textChanged, this, &MailTemplateDialog::refresh);
    return box;
}

QWidget *MailTemplateDialog::buildFieldList()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("差し込み項目"), box));
    Koumoku = new QListWidget(box);
    Koumoku->setObjectName(QStringLiteral("Koumoku"));
    Koumoku->addItems(MailTemplates::fieldNames());
    // A current row is set so the insert button works without a click on the list first.
    Koumoku->setCurrentRow(0);
    Koumoku->setMaximumWidth(160);
    column->addWidget(Koumoku, 1);
    InsertBTN = new TFlatButton(QStringLiteral("挿　入"), box);
    InsertBTN->setObjectName(QStringLiteral("InsertBTN"));
    InsertBTN->setFocusPolicy(Qt::NoFocus); // the cursor stays where the field goes
    column->addWidget(InsertBTN);
    connect(InsertBTN, &QPushButton::clicked, this, &MailTemplateDialog::insertField);
    connect(Koumoku, &QListWidget::itemDoubleClicked, this, &MailTemplateDialog::insertField);
    return box;
}

QLayout *MailTemplateDialog::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    DefaultBTN = new TFlatButton(QStringLiteral("既定に戻す"), this);
    DefaultBTN->setObjectName(QStringLiteral("DefaultBTN"));
    OkBTN = new TFlatButton(QStringLiteral("保　存"), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    CanBTN = new TFlatButton(QStringLiteral("キャンセル"), this);
    CanBTN->setObjectName(QStringLiteral("CanBTN"));
    for (TFlatButton *b : {DefaultBTN, OkBTN, CanBTN})
        b->setMinimumSize(100, 32);
    connect(DefaultBTN, &QPushButton::clicked, this, &MailTemplateDialog::DefaultBTNClick);
    connect(OkBTN, &QPushButton::clicked, this, &MailTemplateDialog::OkBTNClick);
    connect(CanBTN, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(DefaultBTN);
    row->addStretch(1);
    row->addWidget(OkBTN);
    row->addWidget(CanBTN);
    return row;
}

void MailTemplateDialog::FormShow()
{
    TForm1::FormShow();
    Messages::guarded(this, [this] {
        // Templates are loaded for every kind at once, so switching kinds never reads the
        // database.
        for (int i = 0; i < kKinds; ++i)
            m_stored[i] = MailTemplates::load(context().db(), Numbering::Kind(i));
        m_edited = m_stored;
        if (const std::optional<OwnCompanyRecord> company = OwnCompanyStore::load(context().db()))
            m_ownCompany = company->JisyaNM;
    });
    // -1 tells showKind there is no shown kind whose fields should be saved, since the fields do
    // not yet hold loaded text.
    m_shown = -1;
    showKind(Syurui->currentIndex());
    setModified(false);
}

bool MailTemplateDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == Kenmei || watched == Honbun))
        m_lastEditor = static_cast<QWidget *>(watched);
    return TForm1::eventFilter(watched, event);
}

Numbering::Kind MailTemplateDialog::kind() const
{
    return Numbering::Kind(Syurui->currentIndex());
}

MailTemplate MailTemplateDialog::typed() const
{
    return {Kenmei->text(), Honbun->toPlainText()};
}

// The edits of the kind left are kept; the kind chosen shows its own.
void MailTemplateDialog::showKind(int index)
{
    if (m_shown >= 0)
        m_edited[m_shown] = typed();
    m_shown = index;
    // Signals are blocked because setting the subject alone would run refresh with the new subject
    // and the old body, writing that mix into the new kind.
    const QSignalBlocker quietSubject(Kenmei);
    const QSignalBlocker quietBody(Honbun);
    Kenmei->setText(m_edited[index].subject);
    Honbun->setPlainText(m_edited[index].body);
    // Called directly once both fields hold the new kind, since the blocked signals ran nothing.
    refresh();
}

void MailTemplateDialog::refresh()
{
    const MailTemplate text = typed();
    // Each edit is copied to m_edited at once, so OkBTNClick and showKind see it without reading
    // the fields.
    if (m_shown >= 0)
        m_edited[m_shown] = text;
    // The preview fills the template with made-up fields, so it shows the layout but no real
    // document.
    const MailTemplate filled = MailTemplates::fill(text, sampleFields(kind()));
    Preview->setPlainText(QStringLiteral("件名：%1\n\n%2").arg(filled.subject, filled.body));
    const QStringList unknown = unknownFieldsOf(text);
    // An empty text hides the warning when every braced name is a known field.
    Warning->setText(
        unknown.isEmpty()
            ? QString()
            : QStringLiteral("差し込み項目ではありません：%1").arg(unknown.join(QStringLiteral("、"))));
}

MailFields MailTemplateDialog::sampleFields(Numbering::Kind kind) const
{
    MailFields fields;
    fields.customerName = QStringLiteral("株式会社見本商事 御中");
    fields.kindCaption = kKindCaptions.value(int(kind));
    fields.number = QStringLiteral("000123");
    fields.date = context().today();
    if (kind == Numbering::Kind::Seikyu)
        fields.closingDate = QDate(fields.date.year(), fields.date.month(), 1).addMonths(1).addDays(-1);
    fields.amount = 123456;
    // Falls back to a placeholder when no own company record or name was loaded.
    fields.ownCompany = m_ownCompany.isEmpty() ? QStringLiteral("（自社名）") : m_ownCompany;
    return fields;
}

void MailTemplateDialog::insertField()
{
    const QListWidgetItem *item = Koumoku->currentItem();
    if (!item)
        return;
    // Insertion goes to whichever editor had focus last; insert() replaces the subject's
    // selection, and insertPlainText replaces the body's.
    if (m_lastEditor == Kenmei)
        Kenmei->insert(item->text());
    else
        Honbun->insertPlainText(item->text());
    // Focus goes back to that editor so typing continues there.
    m_lastEditor->setFocus();
    setModified(true);
}

// The program's text for the kind shown; stored only with 保存.
void MailTemplateDialog::DefaultBTNClick()
{
    // Only the shown kind is reset. The setText calls run refresh, which copies the default into
    // m_edited.
    const MailTemplate text = MailTemplates::defaultFor(kind());
    Kenmei->setText(text.subject);
    Honbun->setPlainText(text.body);
    setModified(true);
}

// Names the braced names that are no field in any kind changed and asks before storing them as
// written; the kinds changed are stored one after another.
void MailTemplateDialog::OkBTNClick()
{
    // The shown kind is copied once more so the check below sees the fields as they are now.
    m_edited[m_shown] = typed();
    QStringList warnings;
    for (int i = 0; i < kKinds; ++i) {
        if (sameText(m_edited[i], m_stored[i]))
            continue;
        const QStringList unknown = unknownFieldsOf(m_edited[i]);
        if (!unknown.isEmpty())
            warnings << QStringLiteral("%1：%2").arg(kKindCaptions[i], unknown.join(QStringLiteral("、")));
    }
    if (!warnings.isEmpty() &&
        !Messages::confirmOkCancel(this,
                                   QStringLiteral("次の { } は差し込み項目ではないため、"
                                                  "そのまま送信されます。\n%1\n\nこのまま保存しますか？")
                                       .arg(warnings.join(QLatin1Char('\n')))))
        return;
    const bool saved = Messages::guarded(this, [this] {
        for (int i = 0; i < kKinds; ++i) {
            if (sameText(m_edited[i], m_stored[i]))
                continue;
            MailTemplates::save(context().db(), Numbering::Kind(i), m_edited[i]);
            // m_stored follows each save, so if a later kind fails, the kinds already saved are
            // not written again on the next press.
            m_stored[i] = m_edited[i];
        }
    });
    if (!saved)
        return;
    setModified(false);
    accept();
}
