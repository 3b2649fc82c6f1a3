/*
 * Opens a modal report window for one document kind. makeWindow picks the window class for the
 * kind. The caller's callback then selects the rows of that window's master query, and the query
 * is opened. For kinds that take keys, the window also gets the list of selected documents before
 * exec runs. The key-list overload simply wraps DocumentOutput::selectDocuments as that callback.
 */
#include "report/ui/DocumentReports.h"

#include "data/Engine.h"
#include "report/layouts/ReportLayout.h"
#include "report/ui/TLRineiData.h"
#include "report/ui/TLRineiTest.h"
#include "report/ui/TLRmitumorisyo.h"
#include "report/ui/TLRnohinsyo.h"
#include "report/ui/TLRryosyusyou.h"
#include "report/ui/TLRseikyusyo.h"

#include <memory>

namespace DocumentReports {
namespace {

// Maps each kind to its window class; a kind outside the switch yields an empty pointer.
std::unique_ptr<TLRLayoutRep> makeWindow(DocumentOutput::Kind kind, QWidget *parent)
{
    using Kind = DocumentOutput::Kind;
    switch (kind) {
    case Kind::Mitumori:
        return std::make_unique<TLRmitumorisyo>(parent);
    case Kind::Nohin:
        return std::make_unique<TLRnohinsyo>(parent);
    case Kind::Seikyu:
        return std::make_unique<TLRseikyusyo>(parent);
    case Kind::Ryosyusyou:
        return std::make_unique<TLRryosyusyou>(parent);
    case Kind::IneiTest:
        return std::make_unique<TLRineiTest>(parent);
    case Kind::IneiData:
        return std::make_unique<TLRineiData>(parent);
    }
    return {};
}

// The documents the master selected, in its order; it is left on its first row.
QList<DocumentRef> documentsOf(DocumentOutput::Kind kind, TEngineQuery &master)
{
    const auto documentKind = Numbering::Kind(int(kind)); // the four document kinds come first, alike
    QList<DocumentRef> documents;
    // One DocumentRef per master row, taking its key field.
    for (master.First(); !master.Eof(); master.Next())
        documents.append({documentKind, master.FieldByName(QStringLiteral("key")).AsInteger()});
    // Rewound so the window starts rendering from the first selected document.
    master.First();
    return documents;
}

} // namespace

void show(QWidget *parent, DocumentOutput::Kind kind, const QList<int> &keys)
{
    // Only kinds that take keys may be given a key list. The keys are captured by reference, which
    // holds because the lambda runs inside the nested show, before this call returns.
    Q_ASSERT(DocumentOutput::takesKeys(kind));
    show(parent, kind,
         [kind, &keys](TEngineQuery &master) { DocumentOutput::selectDocuments(master, kind, keys); });
}

void show(QWidget *parent, DocumentOutput::Kind kind, const std::function<void(TEngineQuery &)> &selectMaster)
{
    const std::unique_ptr<TLRLayoutRep> window = makeWindow(kind, parent);
    // The master query belongs to the window's layout. Rows are selected before Open, so Open runs
    // that selection.
    TEngineQuery &master = *window->layout()->master();
    selectMaster(master);
    master.Open();
    if (DocumentOutput::takesKeys(kind))
        window->setDocuments(documentsOf(kind, master));
    // exec blocks until the window closes; the unique_ptr then destroys the window.
    window->exec();
}

} // namespace DocumentReports
