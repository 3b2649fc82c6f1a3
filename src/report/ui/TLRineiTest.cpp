/*
 * Builds an IneiTestLayout on LightRep1 and attaches it. The layout is also kept with its own type
 * so the window can forward a seal picture to it.
 */
#include "report/ui/TLRineiTest.h"

#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "report/engine/TLRPreviewControl.h"
#include "report/layouts/IneiLayouts.h"

TLRineiTest::TLRineiTest(QWidget *parent) : TLRLayoutRep(parent)
{
    setObjectName(QStringLiteral("LRineiTest"));
    // attachLayout keeps only a ReportLayout pointer, so m_sheet is the way setSeal reaches
    // IneiTestLayout's own setSeal.
    m_sheet = new IneiTestLayout(*LightRep1, windowContext(this).db());
    attachLayout(m_sheet);
    LRPreviewControl1->PixelFormat = TLRPixelFormat::pf32bit;
}

void TLRineiTest::setSeal(const QByteArray &picture, int height, int width)
{
    m_sheet->setSeal(picture, height, width);
}
