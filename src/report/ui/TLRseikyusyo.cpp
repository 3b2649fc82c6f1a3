/*
 * Builds a SeikyuLayout on LightRep1 and attaches it. The layout's master query goes into Qseikyu
 * and its Qmesai into the window's Qmesai, and the preview uses 32-bit pixels.
 */
#include "report/ui/TLRseikyusyo.h"

#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "report/engine/TLRPreviewControl.h"
#include "report/layouts/SeikyuLayout.h"

TLRseikyusyo::TLRseikyusyo(QWidget *parent) : TLRLayoutRep(parent)
{
    setObjectName(QStringLiteral("LRseikyusyo"));
    auto *layout = new SeikyuLayout(*LightRep1, windowContext(this).db());
    attachLayout(layout);
    Qseikyu = layout->master();
    Qmesai = layout->Qmesai;
    LRPreviewControl1->PixelFormat = TLRPixelFormat::pf32bit;
}
