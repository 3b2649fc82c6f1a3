/*
 * Builds a RyosyusyouLayout on LightRep1 and attaches it. The layout's master query goes into the
 * window's Qnyukin field, and the preview uses 32-bit pixels.
 */
#include "report/ui/TLRryosyusyou.h"

#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "report/engine/TLRPreviewControl.h"
#include "report/layouts/RyosyusyouLayout.h"

TLRryosyusyou::TLRryosyusyou(QWidget *parent) : TLRLayoutRep(parent)
{
    setObjectName(QStringLiteral("LRryosyusyou"));
    auto *layout = new RyosyusyouLayout(*LightRep1, windowContext(this).db());
    attachLayout(layout);
    Qnyukin = layout->master();
    LRPreviewControl1->PixelFormat = TLRPixelFormat::pf32bit;
}
