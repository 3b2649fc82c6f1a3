#include "report/ui/TLRLayoutRep.h"

#include "controls/Messages.h"
#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "report/engine/TLightRep.h"
#include "report/layouts/ReportLayout.h"
#include "sending/ui/PrintArchiving.h"
#include "sending/ui/SendCommand.h"

#include <QAction>

TLRLayoutRep::TLRLayoutRep(QWidget *parent) : TBaseLRep(parent) {}

void TLRLayoutRep::attachLayout(ReportLayout *layout)
{
    m_layout = layout;
    m_layout->setParent(this);
    dsMast.setDataSet(layout->master());
    setWindowTitle(layout->title());
}

// A failure reading the own company or the settings is told, and nothing is previewed; what the
// layout has to tell besides (a seal that cannot be read) is told once, before the preview.
void TLRLayoutRep::FormShow()
{
    if (!Messages::guarded(this, [this] { m_layout->FormShow(); }))
        return;
    for (const QString &notice : m_layout->takeNotices())
        Messages::warning(this, notice);
    ShowAndPreview();
}

bool TLRLayoutRep::ActPrintPrepareExecute()
{
    m_layout->beforePrepare();
    if (!TBaseLRep::ActPrintPrepareExecute())
        return false;
    m_layout->afterPrepare();
    return true;
}

void TLRLayoutRep::setDocuments(const QList<DocumentRef> &documents)
{
    m_documents = documents;
    if (ActSendMail)
        return;
    ActSendMail = new QAction(QStringLiteral("メール送信(&M)..."), this);
    ActSendMail->setObjectName(QStringLiteral("ActSendMail"));
    connect(ActSendMail, &QAction::triggered, this, &TLRLayoutRep::ActSendMailExecute);
    addDocumentAction(ActSendMail);
}

void TLRLayoutRep::ActSendMailExecute()
{
    Messages::guarded(this, [this] { SendCommand::send(this, m_documents); });
}

// What was printed or saved is archived when the settings ask for it; a failure is told after the
// output, which stays done.
void TLRLayoutRep::afterOutput()
{
    Messages::guarded(this, [this] { PrintArchiving::archive(this, windowContext(this).db(), m_documents); });
}
