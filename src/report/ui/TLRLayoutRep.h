#pragma once
// A report window that shows one printed layout: it hands the layout's master query to dsMast,
// lets the layout read what stays fixed when the window is shown, and has the layout close and
// reopen its queries around each run's preparation. The document windows derive from it and only
// make their layout.
#include "report/ui/TBaseLRep.h"
#include "sending/DocumentMail.h"

class ReportLayout;

class TLRLayoutRep : public TBaseLRep
{
    Q_OBJECT
public:
    ReportLayout *layout() const { return m_layout; }

    bool ActPrintPrepareExecute() override;

    // The stored documents the window shows, in their order; with them the window offers
    // メール送信 and archives what it prints when the mail settings ask for it.
    void setDocuments(const QList<DocumentRef> &documents);
    const QList<DocumentRef> &documents() const { return m_documents; }

    QAction *ActSendMail = nullptr; // メール送信: one document to the send dialog, several to the batch
    void ActSendMailExecute();

protected:
    explicit TLRLayoutRep(QWidget *parent);
    // Takes the layout built on LightRep1 (owned by this window).
    void attachLayout(ReportLayout *layout);
    void FormShow() override;
    void afterOutput() override;

private:
    ReportLayout *m_layout = nullptr;
    QList<DocumentRef> m_documents;
};
