// A hand-built page of 6 x 5 cells drawn in real fonts, as a picture to look at: every border type and
// shade, shaded and boxed days, banners of several lengths, a crowded cell pushing into the overflow cell,
// overflow symbols and the key-date tracker.

#include "BmpBytes.h"
#include "PageFixture.h"

#include "data/CEmbeddedObjList.h"
#include "drawing/CBorder.h"
#include "drawing/VLBanner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// A w x h 24-bit bitmap at 100 pixels per inch: a blue disc on yellow.
std::string DiscBmp(int w, int h) {
    return BmpBytes(w, h, [w, h](int x, int y) {
        // The radius is a third of the height whatever the width. At 30 x 60 it is 20 while the
        // sides are only 15 from the centre, so that disc is cut off left and right.
        const int dx = x - w / 2, dy = y - h / 2;
        // Colours have blue in the high byte and red in the low one, as in a COLORREF.
        return dx * dx + dy * dy < (h / 3) * (h / 3) ? 0xC83C00u : 0x00DCFFu;
    });
}

class PagePicture : public PageFixture {};

TEST_F(PagePicture, MonthOfCellsRendersToPng) {
    VLSetDeterministicFont(FALSE);
    Settings().m_nEventMarginX = 2;
    Settings().m_nEventMarginY = 1;
    Settings().m_nPictureBorder = 2;
    Settings().m_strColumnWidthTest = "MMMM";
    VLLayout& layout = Layout(2);
    layout.columnSeparator = TRUE;
    layout.showStartTime = TRUE;
    m_cal.SetPrintOverflowSymbol(TRUE);

    // Six columns of 110 and five rows of 100, starting at 10, end at 670 and 510, inside the
    // bitmap.
    const int cx = 700, cy = 640, w = 110, h = 100;
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // The bitmap is made from the screen context because a new memory DC holds a monochrome
    // bitmap, and one compatible with that would have no colours.
    HBITMAP bm = CreateCompatibleBitmap(screen, cx, cy);
    DeleteDC(screen);
    HGDIOBJ oldBitmap = SelectObject(mem, bm);
    CDC dc;
    dc.Attach(mem);
    // A new bitmap has no defined contents, so the page is whitened before anything is drawn.
    dc.PatBlt(0, 0, cx, cy, WHITENESS);

    auto event = [&](const char* text, short start = -2) {
        const DWORD id = AddEvent(text, "", start);
        VLStyleOvride& o = Event(id).styleOverride;
        o.pointSize = -11;
        std::strncpy(o.faceName, "Arial", sizeof o.faceName - 1);
        return id;
    };
    // Pointers are kept while more cells are added, so the references from AddCell have to stay
    // valid for the whole test. Index i holds day i + 1.
    std::vector<CCalendarCell*> cells;
    for (short row = 0; row < 5; ++row)
        for (short col = 0; col < 6; ++col) {
            const int x = 10 + col * w, y = 10 + row * h;
            CCalendarCell& c = AddCell(row, col, CRect(x, y, x + w, y + h), BYTE(1 + row * 6 + col));
            c.TagRect() = CRect(x + w - 22, y + 2, x + w - 2, y + 16);
            // Occurrences start where the tag rectangle ends, so the first line does not run into
            // it.
            c.SetOccurTop(y + 16);
            cells.push_back(&c);
        }
    // The last cell, index 29, serves as the overflow cell with two columns of 55; the filling
    // loop below stops before it.
    CCalendarCell& ov = *cells.back();
    ov.SetOverflowCell(TRUE);
    ov.SetDisplay(TRUE);
    ov.SetNumberOfCellCols(2);
    ov.SetColWidth(w / 2);

    for (int i = 0; i < 29; ++i) {
        CCalendarCell& c = *cells[i];
        // Cell 8 gets seven occurrences to force an overflow; the others get 0 to 3 in turn. The
        // cells singled out below (2, 5, 10, 13, 14 and 17) each get at least one, which their k
        // == 0 branches rely on.
        const int n = i == 8 ? 7 : i % 4;
        for (int k = 0; k < n; ++k) {
            const DWORD id =
                event(k == 0 && i % 3 == 0 ? "Staff meeting in room 4" : "Call", short(k == 1 ? 540 : -2));
            if (i == 5 && k == 0) {
                Event(id).bannerData.effect = 1;
                Event(id).bannerData.effectColor = RGB(255, 200, 200);
                Event(id).bannerData.effectPattern = 1;
            }
            if ((i == 13 || i == 14 || i == 2) && k == 0) {
                const char* file = i == 13 ? "grey.bmp" : i == 14 ? "small.bmp" : "wide.bmp";
                WriteNativeFile(Home() + "/" + file, DiscBmp(i == 13   ? 80
                                                             : i == 14 ? 30
                                                                       : 60,
                                                             i == 2 ? 30 : 60));
                VLStyleOvride& o = Event(id).styleOverride;
                o.pictureSet = TRUE;
                o.picture = App().m_EmbeddedPictures.AddGraphicFromFilename(
                    VLPath((std::string("C:\\") + file).c_str()));
                o.graphicStyle.SetFormat(WORD(i == 13 ? 3 : i == 14 ? 4 : 2));
            }
            if (i == 10 && k == 0) {
                Event(id).bannerData.dayFlags = 4 | 2;
                Event(id).bannerData.dayColor = RGB(255, 230, 160);
                Event(id).bannerData.dayPattern = 1;
            }
            if (i == 17 && k == 0) {
                Event(id).bannerData.dayFlags = 4;
                Event(id).bannerData.dayColor = RGB(0, 90, 200);
                Event(id).bannerData.dayPattern = 5;
            }
            AddOccurrence(c, id);
        }
    }
    // Banners: three days, two days and one day in row 1; a week-long one in row 3.
    const DWORD trip = event("Trip to the coast"), fair = event("Fair"), visit = event("Visit");
    const DWORD course = event("Training course all week");
    Event(trip).bannerData.effectColor = RGB(200, 230, 255);
    // Each banner runs between two cells of one row: row 1 is indexes 6 to 11, row 3 is 18 to 23.
    AddBanner(1, *cells[7], *cells[9], trip);
    AddBanner(1, *cells[10], *cells[11], fair);
    AddBanner(1, *cells[6], *cells[6], visit);
    AddBanner(3, *cells[18], *cells[23], course);
    cells[15]->SetKeyDateCell(TRUE);

    // Every cell, the overflow cell included, is initialised before banners are sorted and placed,
    // and that is done before any cell is drawn.
    for (CCalendarCell* c : cells)
        c->InitializeCellOccurrences(m_cal, TRUE);
    VLBanner::SortBannerOccurrences(m_cal);
    VLBanner::CalculateHorzBanners(m_cal, &dc, cells.front()->GetPosition(), cells.back()->GetPosition());
    for (size_t i = 0; i < cells.size(); ++i) {
        CCalendarCell& c = *cells[i];
        CBorder border;
        // Thirty cells run through border types 0 to 10 more than once. Only cells from 18 on are
        // shaded, with types (18 - 16) = 2 up to (29 - 16) = 13.
        border.SetBorderType(WORD(i % 11));
        border.SetBorderColor(i % 2 ? RGB(0, 0, 0) : RGB(160, 0, 0));
        border.SetShade(i >= 18);
        border.SetShadeType(WORD(i >= 18 ? (i - 16) % 14 : 0));
        border.SetShadeColor(RGB(120, 120, 120));
        c.DrawCell(&dc, border, m_cal);
    }
    for (CCalendarCell* c : cells) {
        c->SetDisplay(TRUE);
        c->DisplayCellOccurrences(m_cal, &dc, &ov);
    }
    // Symbols wait for a pass of their own, since whether a cell overflows is an outcome of laying
    // out its occurrences and not something this test sets.
    for (CCalendarCell* c : cells)
        if (c->IsOverflow()) c->DisplayOverflowSymbol(m_cal, &dc, c == cells[8]);
    VLBanner::OutputHorzBanners(m_cal, &dc, cells.front()->GetPosition(), cells.back()->GetPosition());
    // What was moved is drawn last, over the finished cells and banners, with the overflow cell as
    // both source and target.
    ov.DisplayOverflowCellOccurrences(m_cal, &dc, &ov);

    EXPECT_TRUE(cells[8]->IsOverflow());
    const std::string png = Scratch("page.png");
    EXPECT_TRUE(VLSaveDCAsPng(mem, png.c_str()));
    // The picture is copied out for viewing only when the variable is set; the checks do not
    // depend on it.
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/page-cells.png", ReadNativeFile(png));
    // Detaching keeps the wrapper from deleting a DC that is deleted by hand below. The old bitmap
    // goes back first, because a bitmap still selected into a DC cannot be deleted.
    dc.Detach();
    SelectObject(mem, oldBitmap);
    DeleteObject(bm);
    DeleteDC(mem);
}

} // namespace
