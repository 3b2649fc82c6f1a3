/*
 * Keeps at most one printing notice, reached through a static QPointer. showMessage builds the
 * notice when none exists and paints it at once. Closing the notice deletes it, drops the wait
 * cursor and clears the pointer, so the next showMessage starts fresh.
 */
#include "report/ui/TPrintMsg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// QPointer turns null by itself once the widget is destroyed, so a notice deleted some other way
// is not reused.
QPointer<TPrintMsg> &instance()
{
    static QPointer<TPrintMsg> msg;
    return msg;
}

} // namespace

TPrintMsg::TPrintMsg()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PrintMsg"));
    // The window deletes itself when closed. closeEvent therefore also clears instance(), so no
    // one keeps a pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Now Printing..."));
    setFixedSize(243, 82);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *label = new QLabel(QStringLiteral("ただいま印刷中です。\nしばらくお待ち下さい．．．"), panel);
    label->setObjectName(QStringLiteral("MessageLBL"));
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(16);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    label->setAlignment(Qt::AlignCenter);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(label);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(panel);
    // Centred on the primary screen; when there is no screen, the window keeps its default
    // position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TPrintMsg::showMessage()
{
    if (!instance()) {
        instance() = new TPrintMsg;
        // The wait cursor is made only together with a new window, so calling showMessage again
        // while the notice is up does not stack a second cursor.
        instance()->m_waitCursor.emplace();
    }
    instance()->show();
    instance()->raise();
    // repaint paints right away instead of waiting for the event loop, so the text is on screen
    // before the caller goes on.
    instance()->repaint();
}

void TPrintMsg::closeMessage()
{
    if (instance())
        instance()->close();
}

TPrintMsg *TPrintMsg::current()
{
    return instance();
}

void TPrintMsg::closeEvent(QCloseEvent *event)
{
    m_waitCursor.reset();
    // Cleared before the window goes away; the next showMessage then builds a new one instead of
    // showing a deleted widget.
    instance() = nullptr;
    QWidget::closeEvent(event);
}
