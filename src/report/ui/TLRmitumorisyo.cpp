/*
 * Builds a MitumoriLayout of the Estimate kind on LightRep1 and attaches it. The layout's master
 * query and its Qmesai query are then copied into the window's Qmitumori and Qmesai fields.
 */
#include "report/ui/TLRmitumorisyo.h"

#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "report/engine/TLRPreviewControl.h"
#include "report/layouts/MitumoriLayout.h"

TLRmitumorisyo::TLRmitumorisyo(QWidget *parent) : TLRLayoutRep(parent)
{
    setObjectName(QStringLiteral("LRmitumorisyo"));
    auto *layout = new MitumoriLayout(MitumoriLayout::Kind::Estimate, *LightRep1, windowContext(this).db());
    attachLayout(layout);
    Qmitumori = layout->master();
    Qmesai = layout->Qmesai;
    LRPreviewControl1->PixelFormat = TLRPixelFormat::pf32bit;
}
