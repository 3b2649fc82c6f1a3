/*
 * Builds this window's layout on LightRep1 with the window's database, passes it to attachLayout,
 * and sets the preview to 32-bit pixels.
 */
#include "report/ui/TLRineiData.h"

#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "report/engine/TLRPreviewControl.h"
#include "report/layouts/IneiLayouts.h"

TLRineiData::TLRineiData(QWidget *parent) : TLRLayoutRep(parent)
{
    setObjectName(QStringLiteral("LRineiData"));
    attachLayout(new IneiDataLayout(*LightRep1, windowContext(this).db()));
    LRPreviewControl1->PixelFormat = TLRPixelFormat::pf32bit;
}
