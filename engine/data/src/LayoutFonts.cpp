/*
 * Rescales a layout's title, subtitle, footer and main calendar fonts by the height ratio between
 * its present paper stock and a new one. The layout's paperStock must still be the old one when
 * this is called, as the ratio is taken from it.
 */
#include "data/PaperStocks.h"
#include "data/VLLayout.h"
#include "drawing/StockFonts.h"

void AdjustLayoutFontsToForm(VLLayout* layout, const CPaperStock& newStock) {
    // A stock without calendar dimensions gives nothing to scale from, so the fonts stay as they
    // are.
    if (!layout || layout->paperStock.calendarWidth == 0 || layout->paperStock.calendarHeight == 0) return;
    const double ratio = CalculateStockHeightRatio(layout->paperStock, newStock);
    if (ratio == 0.0) return;
    const int minimum = layout->overflowMinimumSize;
    for (CTextItem* item : {&layout->title, &layout->subtitle, &layout->footer})
        AdjustFontToStock(minimum, item->GetTextStyle()->GetLogFont(), ratio);
    // The small-calendar and note styles keep their sizes.
    for (int style : {VLLayout::kDateStyle, VLLayout::kColumnHeaderStyle, VLLayout::kDayHeaderStyle,
                      VLLayout::kRowHeaderStyle, VLLayout::kAMPMStyle, VLLayout::kIncrementStyle})
        AdjustFontToStock(minimum, layout->textStyles[style].GetLogFont(), ratio);
}
