/*
 * A window for typing, loading and saving a SQL statement and running it against the program's
 * database. Before running, the text is classified by SqlWindowRules. One verdict opens the
 * statement as a query under a ReadOnlyScope and shows it in the grid bound to Query1. Another
 * runs only after the user confirms and then reports the rows changed, and every other verdict is
 * refused with a message. The copy command's enabled state follows Query1 opening and closing, and
 * each command runs inside Messages::guarded.
 */
#include "data/ui/TFsql.h"

#include "controls/HelpCommand.h"
#include "controls/Messages.h"
#include "controls/TDBGridEx.h"
#include "data/AppContext.h"
#include "data/AppPaths.h"
#include "data/SqlWindowRules.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Both cases of the extension are listed, and the second entry shows every file.
const QString kFilters = QStringLiteral("SQL(*.SQL *.sql);;すべてのファイル (*)");

// A button that mirrors an action: a click triggers the action, and the button's enabled state
// follows the action's changed signal. With no action it is a plain button that the caller
// connects.
QPushButton *actionButton(const char *name, const QString &caption, QAction *action, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (action) {
        QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
        QObject::connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        // Set now because changed fires only on later changes; Copy2CB starts disabled, so Button5
        // does too.
        b->setEnabled(action->isEnabled());
    }
    return b;
}

} // namespace

TFsql::TFsql(QWidget *parent)
    : TForm1(QStringLiteral("Fsql"), parent), m_dialogFolder(AppPaths::programFolder())
{
    setWindowTitle(QStringLiteral("SQL"));
    setAsksBeforeDiscarding(true);
    Query1 = new TEngineQuery(&context().db(), this);
    buildActions();
    buildMenu();

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(buildStatementArea());
    splitter->addWidget(buildResultArea());
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({113, 300});
    bodyLayout()->addWidget(splitter);

    // The copy command follows the query: it has rows to copy exactly while it is open.
    connect(Query1, &TEngineQuery::afterOpen, Copy2CB, [this] { Copy2CB->setEnabled(true); });
    connect(Query1, &TEngineQuery::afterClose, Copy2CB, [this] { Copy2CB->setEnabled(false); });
    resize(640, 480);
}

TFsql::~TFsql()
{
    // Runs before Qt deletes the children, so the query is closed while the grid bound to it still
    // exists.
    Query1->Close();
}

void TFsql::buildActions()
{
    // Each command made here runs its slot inside Messages::guarded, the same wrapper the run
    // button uses.
    auto make = [this](const char *name, const QString &caption, void (TFsql::*slot)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this,
                [this, slot] { Messages::guarded(this, [this, slot] { (this->*slot)(); }); });
        return a;
    };
    Open1 = make("Open1", QStringLiteral("開く(&O)"), &TFsql::Open1Execute);
    SaveAs1 = make("SaveAs1", QStringLiteral("名前を付けて保存(&A)"), &TFsql::SaveAs1Execute);
    // Exit1 is connected straight to close rather than through make, so it gets no guarded
    // wrapper.
    Exit1 = new QAction(QStringLiteral("終了(&X)"), this);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    Copy2CB = make("Copy2CB", QStringLiteral("ｺﾋﾟｰ"), &TFsql::Copy2CBExecute);
    // Disabled until Query1 opens; the afterOpen and afterClose connections keep it in step from
    // then on.
    Copy2CB->setEnabled(false);
}

void TFsql::buildMenu()
{
    auto *menu = new QMenuBar(this);
    QMenu *file = menu->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->addAction(Open1);
    file->addAction(SaveAs1);
    file->addSeparator();
    file->addAction(Exit1);
    QMenu *help = menu->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->addAction(QStringLiteral("ﾍﾙﾌﾟ(&H)"), this, [this] { HelpCommand::showHelp(this); })
        ->setObjectName(QStringLiteral("Help1"));
    layout()->setMenuBar(menu);
}

QWidget *TFsql::buildStatementArea()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral(" SQL "), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Label1, 0, Qt::AlignTop);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    row->addWidget(Memo1, 1);

    auto *buttons = new QVBoxLayout;
    // Button1 has no action: its click goes to Button1Click, which runs the statement inside the
    // guard.
    Button1 = actionButton("Button1", QStringLiteral("ＳＱＬ実行"), nullptr, panel);
    connect(Button1, &QPushButton::clicked, this, &TFsql::Button1Click);
    Button2 = actionButton("Button2", QStringLiteral("ＳＱＬ読込"), Open1, panel);
    Button3 = actionButton("Button3", QStringLiteral("ＳＱＬ保存"), SaveAs1, panel);
    for (QPushButton *b : {Button1, Button2, Button3})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    return panel;
}

QWidget *TFsql::buildResultArea()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    Button5 = actionButton("Button5", QStringLiteral("コピー"), Copy2CB, panel);
    auto *top = new QHBoxLayout;
    top->addWidget(Button5);
    top->addStretch();
    column->addLayout(top);

    DBGridEx1 = new TDBGridEx(panel);
    DBGridEx1->setObjectName(QStringLiteral("DBGridEx1"));
    DBGridEx1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEx1->setFocusPolicy(Qt::NoFocus);
    DBGridEx1->setQuery(Query1);
    PopupMenu1 = new QMenu(DBGridEx1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(Copy2CB);
    DBGridEx1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEx1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEx1->viewport()->mapToGlobal(at)); });
    column->addWidget(DBGridEx1, 1);

    Button4 = actionButton("Button4", QStringLiteral("閉じる"), Exit1, panel);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button4);
    column->addLayout(bottom);
    return panel;
}

void TFsql::Button1Click()
{
    Messages::guarded(this, [this] { run(); });
}

// The statement runs as typed, in the dialect of the engine in use.
void TFsql::run()
{
    using namespace SqlWindowRules;
    // Closing first clears the previous result, and afterClose disables copying until a new result
    // opens.
    Query1->Close();
    // The query gets the text line by line, while the verdict is taken from the whole text.
    Query1->setSql(Memo1->toPlainText().split(QLatin1Char('\n')));
    const Verdict verdict = classify(Memo1->toPlainText());
    switch (verdict) {
    case Verdict::Open: {
        // The scope on the query's database lives for the Open call and ends when this case
        // returns.
        ReadOnlyScope readOnly(*Query1->database());
        Query1->Open();
        return;
    }
    case Verdict::AskAndRun:
        // Only OK runs the statement; Cancel leaves it unrun and reports nothing. After a run,
        // RowsAffected gives the count shown, e.g. "3 行を変更しました".
        if (Messages::confirmOkCancel(this, confirmText())) {
            Query1->ExecSQL();
            Messages::information(this, QStringLiteral("%1 行を変更しました").arg(Query1->RowsAffected()));
        }
        return;
    default:
        // Any other verdict is refused with its own message, and the statement is not run.
        Messages::error(this, refusalMessage(verdict));
        return;
    }
}

void TFsql::Copy2CBExecute()
{
    // When no result is open there is nothing to copy, and the clipboard is left as it was.
    if (!Query1->Active())
        return;
    QGuiApplication::clipboard()->setText(SqlWindowRules::copyText(*Query1));
}

void TFsql::Open1Execute()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), m_dialogFolder, kFilters);
    // A cancelled dialog returns an empty path, which loads nothing.
    if (!path.isEmpty())
        loadFile(path);
}

void TFsql::SaveAs1Execute()
{
    QFileDialog dialog(this, QString(), m_dialogFolder, kFilters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("SQL"));
    // Saves only when the dialog is accepted with a file chosen; the first chosen file is used.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveFile(dialog.selectedFiles().constFirst());
}

bool TFsql::loadFile(const QString &path)
{
    return Messages::guarded(this, [&] {
        Memo1->setPlainText(SqlWindowRules::readStatementFile(path));
        // The folder moves only after the read succeeds, because a throw from readStatementFile
        // ends the lambda before this line.
        m_dialogFolder = QFileInfo(path).absolutePath();
    });
}

bool TFsql::saveFile(const QString &path)
{
    return Messages::guarded(this, [&] {
        // The dialog folder is taken from this target, not from the path as typed.
        const QString target = SqlWindowRules::withDefaultExtension(path);
        SqlWindowRules::writeStatementFile(target, Memo1->toPlainText());
        m_dialogFolder = QFileInfo(target).absolutePath();
        // The modified mark is cleared only when the write did not throw.
        setModified(false);
    });
}
