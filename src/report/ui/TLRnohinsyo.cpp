/*
 * Uses the same MitumoriLayout class as the estimate window, but with the DeliveryNote kind. Its
 * master query goes into Qnohin, and its Qmesai into the window's Qmesai.
 */
#include "report/ui/TLRnohinsyo.h"

#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "report/engine/TLRPreviewControl.h"
#include "report/layouts/MitumoriLayout.h"

TLRnohinsyo::TLRnohinsyo(QWidget *parent) : TLRLayoutRep(parent)
{
    setObjectName(QStringLiteral("LRnohinsyo"));
    auto *layout =
        new MitumoriLayout(MitumoriLayout::Kind::DeliveryNote, *LightRep1, windowContext(this).db());
    attachLayout(layout);
    Qnohin = layout->master();
    Qmesai = layout->Qmesai;
    LRPreviewControl1->PixelFormat = TLRPixelFormat::pf32bit;
}
