// Each function here is the one place where the plug-ins reach a kit operation. Where the engine does not
// offer the operation yet, the body says what stands in for it.

#include "KitCalls.h"

#include "data/CTextStyle.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/PageAreas.h"
#include "drawing/TextListing.h"

namespace kit {

void FetchOccurrencesOfCell(CCalendarCell&, CCalendar&) {
    // Stand-in until FetchCellOccurrences(cell, calendar, 0) is exported: the cell stays empty.
}

void SortBanners(CCalendar&) {
    // Stand-in until VLBanner::SortBannerOccurrences(calendar) exists: no banners are fetched yet.
}

void LayOutBanners(CCalendar&, CDC*, short) {
    // Stand-in until CalculateHorzBanners(calendar, dc, form) exists.
}

void PlaceCellOccurrences(CCalendarCell&, CCalendar&, CDC*, CCalendarCell*) {
    // Stand-in until CCalendarCell::DisplayCellOccurrences(calendar, dc, overflowCell) exists; it places
    // under no-display too and marks overflow through SetOverflow.
}

void DrawCellBox(CCalendarCell& cell, CCalendar& calendar, CDC* dc) {
    // Stand-in for CCalendarCell::DrawCell: the cell border with its shade.
    CRect r = cell.CellRect();
    calendar.CellBorder().DrawBorder(dc, calendar, &r, 0);
}

void DrawOverflowSymbol(CCalendarCell&, CCalendar&, CDC*) {
    // Stand-in until CCalendarCell::DisplayOverflowSymbol exists.
}

void HighlightKeyDate(CCalendarCell&, CCalendar&, CDC*) {
    // Stand-in until CCalendarCell::HighlightKeyDateCell exists.
}

void DrawBanners(CCalendar&, CDC*) {
    // Stand-in until OutputHorzBanners(calendar, dc) exists.
}

void DrawOverflowCellOccurrences(CCalendar&, CDC*) {
    // Stand-in until DisplayOverflowCellOccurrences(calendar, dc) exists.
}

void DrawStockTexts(CCalendar& calendar, CDC* dc) {
    // Stand-in for DrawStockTextItem: each laid-out text as one fitted line.
    const int items[] = {CCalendar::Title, CCalendar::Subtitle, CCalendar::Footer};
    CTextStyle* styles[] = {&calendar.TitleTextStyle(), &calendar.SubtitleTextStyle(),
                            &calendar.FooterTextStyle()};
    for (int i = 0; i < 3; ++i) {
        CCalendarObj& obj = calendar.StockObj(items[i]);
        if (obj.Text().IsEmpty() || obj.TextRect().IsRectEmpty()) continue;
        CRect r = obj.TextRect();
        styles[i]->GetBorder()->DrawBorder(dc, calendar, &r, 0);
        styles[i]->GetBorder()->ShrinkRectByBorderWidth(&r);
        LOGFONT font = *styles[i]->GetLogFont();
        FitTextInRect(calendar, dc, &font, obj.Text(), r, styles[i]->GetAlignment(), FALSE);
    }
}

int ListingColumns(CCalendar& calendar, CDC* dc, int width) {
    const WORD columns = Text_GetNumberOfColumns(calendar, dc, width);
    calendar.SetColCnt(columns);
    return columns;
}

void ListingCellRects(CCalendar& calendar, CDC* dc, int) {
    Text_ComputeCellRects(calendar, dc);
}

void ListingDrawCells(CCalendar& calendar, CDC* dc, int) {
    Text_DrawCells(calendar, dc);
}

} // namespace kit
