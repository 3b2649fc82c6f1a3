#include "app/MainLists.h"

#include "data/Engine.h"

namespace MainLists {
namespace {

// True when the title changed.
bool setLabel(TEngineQuery &q, const QString &field, const QString &label)
{
    bool changed = false;
    for (TFieldDef &def : q.FieldDefs())
        if (def.name.compare(field, Qt::CaseInsensitive) == 0 && def.label != label) {
            def.label = label;
            changed = true;
        }
    return changed;
}

} // namespace

void setUp(TEngineQuery &q, DocumentLists::List list)
{
    const DocumentLists::Definition &definition = DocumentLists::definition(list);
    q.setPaged(true);
    q.setSql(DocumentLists::statement(definition, {}, false));
    q.FieldDefs() = DocumentLists::fieldDefs(definition);
}

void setUpEstimates(TEngineQuery &q)
{
    setUp(q, DocumentLists::List::Estimates);
}

void setUpDeliveryNotes(TEngineQuery &q)
{
    setUp(q, DocumentLists::List::DeliveryNotes);
}

void setUpPayments(TEngineQuery &q)
{
    setUp(q, DocumentLists::List::Payments);
}

void setUpInvoices(TEngineQuery &q)
{
    setUp(q, DocumentLists::List::Invoices);
}

bool captionAmounts(TEngineQuery &estimates, TEngineQuery &notes, TEngineQuery &invoices,
                    const ConsumptionTax::Settings &tax)
{
    // A document's amount is the sum of its lines, entered with or without tax as the company says;
    // an invoice's amount includes the tax either way.
    const QString lines = !tax.enabled           ? QStringLiteral("金額")
                          : tax.pricesIncludeTax ? QStringLiteral("金額（税込）")
                                                 : QStringLiteral("金額（税抜）");
    const bool estimate = setLabel(estimates, QStringLiteral("Kingaku"), lines);
    const bool note = setLabel(notes, QStringLiteral("Kingaku"), lines);
    const bool invoice = setLabel(invoices, QStringLiteral("Seikyugaku"),
                                  tax.enabled ? QStringLiteral("請求額（税込）") : QStringLiteral("請求額"));
    return estimate || note || invoice;
}

void reopen(TEngineQuery &q)
{
    q.Close();
    q.Open();
}

void reopenAtKey(TEngineQuery &q, int key)
{
    reopen(q);
    if (!q.Locate(key))
        q.First();
}

void reopenAt(TEngineQuery &q, const TBookmark &mark)
{
    reopen(q);
    if (!q.IsEmpty())
        q.GotoBookmark(mark);
}

void reopenKeepingPlace(TEngineQuery &q)
{
    const TBookmark mark = q.GetBookmark();
    reopenAt(q, mark);
}

} // namespace MainLists
