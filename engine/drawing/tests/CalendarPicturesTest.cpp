// Pictures on a calendar page: the slot a date shows, header pictures and the room they keep, the large
// picture's fitting by crop type and its description, and pictures of the large picture looked at.

#include "CalendarTestEnv.h"
#include "RasterPage.h"
#include "RectPrinter.h"

#include "drawing/CalendarPictures.h"
#include "drawing/PictureFit.h"

#include "base/GlobalMemory.h"
#include "data/CEmbeddedObjList.h"
#include "data/CEventList.h"
#include "data/CGraphic.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds small bitmaps in memory, hangs them in a layout's picture sets and checks which slot a
// date picks, which rectangle a picture gets and which pixels are painted. Dib writes the bitmap
// with Put, AddPicture files it in the application's picture table and stores its position in a
// slot, and Use links a calendar to a layout and date. After a change to picture options or facing
// pages, ComputePageScale must run before header pictures are placed. For the large picture the
// calendar's own rectangles carry the data: the box goes in and the fitted result comes out in the
// same place.
void Put(std::string& b, size_t at, DWORD v, int n) {
    for (int i = 0; i < n; ++i)
        b[at + i] = char(v >> (8 * i));
}

// A 24-bit DIB: sky above, grass below, a sun in the upper left quarter.
HGLOBAL Dib(int w, int h, LONG ppm) {
    // Rows are padded to a multiple of four bytes: for w = 5, (120 + 31) / 32 is 4, times 4 is 16
    // bytes. The division does the rounding, so it comes first.
    DWORD stride = (DWORD(w) * 24 + 31) / 32 * 4;
    std::string b(40, '\0');
    Put(b, 0, 40, 4);
    Put(b, 4, DWORD(w), 4);
    Put(b, 8, DWORD(h), 4);
    Put(b, 12, 1, 2);
    Put(b, 14, 24, 2);
    Put(b, 20, stride * DWORD(h), 4);
    Put(b, 24, DWORD(ppm), 4);
    Put(b, 28, DWORD(ppm), 4);
    // A height of zero gives no pixel bytes. The max keeps a negative height from becoming a huge
    // unsigned size.
    std::string bits(stride * DWORD(std::max(h, 0)), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int dx = x - w / 4, dy = y - h / 4;
            COLORREF c = dx * dx + dy * dy < (h / 8) * (h / 8) ? RGB(250, 200, 0)
                         : y < h * 2 / 3                       ? RGB(90, 150, 230)
                                                               : RGB(40, 150, 60);
            // A DIB of positive height stores its bottom row first, so y = 0, the top, goes to row
            // h - 1. The bytes of a pixel run blue, green, red.
            size_t at = size_t(h - 1 - y) * stride + size_t(x) * 3;
            bits[at] = char(GetBValue(c)), bits[at + 1] = char(GetGValue(c)),
            bits[at + 2] = char(GetRValue(c));
        }
    b += bits;
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, DWORD(b.size()));
    std::memcpy(GlobalLock(g), b.data(), b.size());
    GlobalUnlock(g);
    return g;
}

// Pixels per metre, the unit of the DIB header: 150 / 0.0254 is 5905.5, rounded up. So 150 pixels
// are one inch, or 100 page units.
constexpr LONG k150Dpi = 5906;
constexpr LONG k96Dpi = 3780;

class CalendarPictures : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        VLSetDeterministicFont(TRUE);
    }
    void TearDown() override {
        VLResetGdiForTests();
        CalendarTestEnv::TearDown();
    }
    // An embedded picture of w x h pixels in a slot of a set of the layout.
    POSITION AddPicture(VLLayout& l, int set, WORD slot, int w, int h, LONG ppm = k150Dpi) {
        auto* g = new CGraphic;
        // The table shares entries by file name: each picture gets its own.
        g->SetFilename(VLPath(("C:\\p" + std::to_string(++m_pictures) + ".bmp").c_str()));
        g->DIB() = Dib(w, h, ppm);
        POSITION pos = App().m_EmbeddedPictures.AddGraphic(g);
        l.graphicSets[set].SetGraphicRef(slot, pos);
        // A header picture of format 0 gets a rectangle but is not drawn, so the helper sets 1.
        l.graphicSets[set].GraphicStyle(slot)->SetFormat(1);
        return pos;
    }
    int m_pictures = 0;
    void Use(CCalendar& c, WORD type, int d = 15, int m = 3, int y = 1995) {
        c.SetupLayoutLibraryLinks(type);
        c.SetKeyDate(VLDate(BYTE(d), BYTE(m), WORD(y)));
    }
};

TEST_F(CalendarPictures, SlotForTheShownDate) {
    // With Multiple on, types 2 and 8 take the slot from the month, 3; types 6 and 10 from the
    // day, 15; type 4 from the week of the year. Types 0 and 7 stay at slot 0, as does type 2 with
    // Multiple off.
    struct Case {
        WORD type;
        BOOL multiple;
        int slot;
    } cases[] = {{2, TRUE, 3},
                 {8, TRUE, 3},
                 {0, TRUE, 0},
                 {2, FALSE, 0},
                 {6, TRUE, 15},
                 {10, TRUE, 15},
                 {4, TRUE, int(VLDate(15, 3, 1995).WeekOfYear())},
                 {7, TRUE, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " multiple " << k.multiple);
        CCalendar c;
        Use(c, k.type);
        VLLayout& l = Layout(k.type);
        l.graphicSets[2].SetMultiple(k.multiple);
        // Each picture has its own position, so getting p back proves the right slot, even in the
        // second case for type 2, where slot 3 is still filled from the first.
        POSITION p = AddPicture(l, 2, WORD(k.slot), 4, 4);
        EXPECT_EQ(GetLayoutPictureIndexForDate(c, &l, 2), k.slot);
        int slot = -1;
        EXPECT_EQ(GetLayoutPictureForCalendarDate(c, &l, 2, &slot), p);
        EXPECT_EQ(slot, k.slot);
    }
}

TEST_F(CalendarPictures, HeaderPicturesFitTheirBoxAndKeepTheirRoom) {
    CCalendar c;
    Use(c, 2);
    VLLayout& l = Layout(2);
    // 300 x 150 pixels at 150 dpi: 200 x 100 units.
    AddPicture(l, 0, 0, 300, 150);
    // The 200 x 100 picture comes out at half size when the large picture's option is 2 or the
    // pages face each other, and at a quarter otherwise. The 800 x 200 box limits neither.
    struct Case {
        WORD opt;
        BOOL facing;
        int w, h;
    } cases[] = {{2, FALSE, 100, 50}, {0, TRUE, 100, 50}, {0, FALSE, 50, 25}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "option " << k.opt << " facing " << k.facing);
        l.graphicSets[2].SetOpt(k.opt);
        l.facingPages = k.facing;
        ComputePageScale(c);
        CRect r(10, 20, 810, 220);
        ASSERT_TRUE(PlaceHeaderPicture(c, nullptr, r, 0));
        EXPECT_RECT(c.TopPictureGraphicRect(0), CRect(10, 20, 10 + k.w, 20 + k.h));
    }

    // Only a left picture, scaled up into a box 40 high: 80 wide; the right keeps 80 + 4 free as well.
    l.graphicSets[2].SetOpt(2);
    ComputePageScale(c);
    AddPicture(l, 0, 0, 120, 60);
    CRect r(10, 20, 810, 60);
    // The result has bit 1 for the left picture and bit 2 for the right one. r goes in as the
    // whole header and comes out as the room left over: 10 + 80 + 4 = 94 to 810 - 84 = 726. Taking
    // 84 from both sides keeps its middle where it was.
    EXPECT_EQ(DetermineHeaderGraphicRects(c, nullptr, r), 1);
    EXPECT_RECT(c.TopPictureGraphicRect(0), CRect(10, 20, 90, 60));
    EXPECT_RECT(r, CRect(94, 20, 810 - 84, 60));
    EXPECT_TRUE(c.TopPictureGraphicRect(1).IsRectEmpty());

    // Both, on a Week layout with small calendars: the left one moves right by a twentieth.
    CCalendar w;
    Use(w, 4);
    VLLayout& wl = Layout(4);
    wl.graphicSets[2].SetOpt(2);
    wl.showSmallCalendars = TRUE;
    ComputePageScale(w);
    AddPicture(wl, 0, 0, 120, 60);
    // An upright picture: at the box height of 40 it is 20 wide. The left one is 80 wide, and a
    // twentieth of that moves it from 10 to 14.
    AddPicture(wl, 1, 0, 60, 120);
    wl.graphicSets[0].SetNoDisplay(TRUE);
    CRect rw(10, 20, 810, 60);
    EXPECT_EQ(DetermineHeaderGraphicRects(w, nullptr, rw), 3);
    EXPECT_FALSE(wl.graphicSets[0].IsNoDisplay());
    EXPECT_RECT(w.TopPictureGraphicRect(0), CRect(14, 20, 94, 60));
    EXPECT_RECT(w.TopPictureGraphicRect(1), CRect(810 - 20, 20, 810, 60));
    EXPECT_RECT(rw, CRect(98, 20, 810 - 20 - 1, 60));

    // No room between them: the right picture is dropped.
    CRect crowded(10, 20, 100, 60);
    // The pictures need 80 + 20 units and the box has 90. The result is still 3, so a caller
    // learns from the empty rectangle, not from the bits, that one was dropped.
    EXPECT_EQ(DetermineHeaderGraphicRects(w, nullptr, crowded), 3);
    EXPECT_TRUE(w.TopPictureGraphicRect(1).IsRectEmpty());
}

TEST_F(CalendarPictures, APictureWithAZeroSideGetsNoRectangle) {
    CCalendar c;
    Use(c, 2);
    VLLayout& l = Layout(2);
    l.graphicSets[2].SetOpt(2);
    ComputePageScale(c);
    AddPicture(l, 0, 0, 0, 60);
    CRect r(10, 20, 810, 220);
    // A zero width leaves no ratio of width to height to scale by, so the picture has to be
    // refused.
    EXPECT_FALSE(PlaceHeaderPicture(c, nullptr, r, 0));
    EXPECT_TRUE(c.TopPictureGraphicRect(0).IsRectEmpty());
    EXPECT_EQ(DetermineHeaderGraphicRects(c, nullptr, r), 0);

    POSITION p = AddPicture(l, 2, 0, 60, 0);
    c.LargePictureGraphicRect().SetRect(0, 0, 400, 300);
    for (WORD crop : {WORD(0), WORD(1), WORD(2), WORD(3)}) {
        l.graphicSets[2].SetCropType(0, crop);
        // The round before emptied the rectangle; filling it again makes the empty result this
        // round's own.
        c.LargePictureGraphicRect().SetRect(0, 0, 400, 300);
        EXPECT_FALSE(FitLargePicture(c, 0, App().m_EmbeddedPictures.GetPtrToGraphic(p)));
        EXPECT_TRUE(c.LargePictureGraphicRect().IsRectEmpty()) << crop;
    }
}

TEST_F(CalendarPictures, LargePictureByCropType) {
    CCalendar c;
    Use(c, 2);
    VLLayout& l = Layout(2);
    Settings().m_nPrinterLogPixelsX = Settings().m_nPrinterLogPixelsY = 600;
    // The box is 400 x 300, and 150 x 75 pixels are 100 x 50 units. Kept at that size, the picture
    // starts at x 250 and y 225. Scaled to fit, it grows by 4 to 400 x 200; to cover the box it
    // grows by 6 to 600 x 300, because the height then decides.
    struct Case {
        int pw, ph; // pixels at 150 dpi
        // For crop type 3 these place the surplus: 0 keeps the left or top edge, 1 the middle, 2
        // the right edge. With 200 units too many in width, the left side lands at 100, 0 or -100.
        // The upright picture becomes 400 x 800, so its top lands at -150 with 1 and at 100 with
        // 0.
        WORD crop, cropW, cropH;
        CRect fitted; // in the box (100, 100, 500, 400)
        BOOL cropped;
    } cases[] = {
        // Smaller than the box: kept and centred.
        {150, 75, 0, 1, 1, CRect(250, 225, 350, 275), FALSE},
        // Larger: shrunk to the box.
        {1200, 300, 0, 1, 1, CRect(100, 200, 500, 300), FALSE},
        // Crop type 2 fills the box as it is.
        {150, 75, 2, 1, 1, CRect(100, 100, 500, 400), FALSE},
        // Scale to fit enlarges.
        {150, 75, 1, 1, 1, CRect(100, 150, 500, 350), FALSE},
        // Fill and crop: covers the box, placed by the crop width and height.
        {150, 75, 3, 1, 1, CRect(0, 100, 600, 400), TRUE},
        {150, 75, 3, 0, 0, CRect(100, 100, 700, 400), TRUE},
        {150, 75, 3, 2, 2, CRect(-100, 100, 500, 400), TRUE},
        {75, 150, 3, 1, 1, CRect(100, -150, 500, 650), TRUE},
        {75, 150, 3, 1, 0, CRect(100, 100, 500, 900), TRUE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.pw << " x " << k.ph << " crop " << k.crop);
        POSITION p = AddPicture(l, 2, 0, k.pw, k.ph);
        l.graphicSets[2].SetCropType(0, k.crop);
        l.graphicSets[2].SetCropWidth(0, k.cropW);
        l.graphicSets[2].SetCropHeight(0, k.cropH);
        // Both input and output: it must be set to the box again, since the round before left its
        // fitted result there.
        c.LargePictureGraphicRect().SetRect(100, 100, 500, 400);
        EXPECT_EQ(FitLargePicture(c, 0, App().m_EmbeddedPictures.GetPtrToGraphic(p)), k.cropped);
        EXPECT_RECT(c.LargePictureGraphicRect(), k.fitted);
    }
}

TEST_F(CalendarPictures, DescriptionLocations) {
    CCalendar c;
    Use(c, 2);
    VLLayout& l = Layout(2);
    CGraphicSet& set = l.graphicSets[2];
    *set.Text(0) = "Spring";
    set.DescStyle()->GetLogFont()->lfHeight = -20;
    HDC h = VLCreateRecordingDC(850, 1100);
    CDC dc;
    dc.Attach(h);
    const CRect a(50, 50, 800, 500);
    // The deterministic font lays a line 20 + 2 high; margins 4.
    const int lh = 22;
    // For location 0 the text runs from 452 to 474 and the picture ends at 452. For location 3 the
    // text stands alone in the middle, from 50 + (450 - 22) / 2 = 264 to 286. Location 2 lays out
    // no text and leaves the picture the whole area.
    struct Case {
        WORD loc;
        BOOL laidOut;
        CRect g, d;
    } cases[] = {
        // Below the picture, a margin above the area's bottom.
        {0, TRUE, CRect(50, 50, 800, 500 - lh - 4 - lh), CRect(50, 500 - lh - 4 - lh, 800, 500 - lh - 4)},
        {2, FALSE, a, CRect()},
        {3, TRUE, CRect(), CRect(50, 50 + (450 - lh) / 2, 800, 50 + (450 - lh) / 2 + lh)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.loc);
        set.SetDescLoc(k.loc);
        c.LargePictureAreaRect() = a;
        EXPECT_EQ(LayoutLargePictureDescription(c, &dc, 0), k.laidOut);
        if (k.loc == 3) {
            EXPECT_TRUE(c.LargePictureGraphicRect().IsRectEmpty());
        } else {
            EXPECT_RECT(c.LargePictureGraphicRect(), k.g);
        }
        EXPECT_RECT(c.LargePictureTextRect(), k.d);
    }
    // An empty description is not laid out: the picture takes the area.
    set.SetDescLoc(0);
    set.Text(0)->Empty();
    EXPECT_FALSE(LayoutLargePictureDescription(c, &dc, 0));
    EXPECT_RECT(c.LargePictureGraphicRect(), a);
    dc.Detach();
    DeleteDC(h);
}

using Page = RasterPage;

TEST_F(CalendarPictures, LargePictureAboveTheCalendarAndOnAFacingPage) {
    VLLayout& l = Layout(2);
    CGraphicSet& set = l.graphicSets[2];
    AddPicture(l, 2, 0, 600, 300, k96Dpi);
    *set.Text(0) = "Meadow in early spring";
    set.DescStyle()->GetLogFont()->lfHeight = -24;
    set.DescStyle()->SetAlignment(2);
    set.GetBorder()->SetBorderType(2);
    set.SetDescLoc(0);
    set.SetCropType(0, 1);

    // Above the calendar: the band of the top half.
    {
        CCalendar c;
        Use(c, 2);
        set.SetOpt(0);
        c.LargePictureAreaRect().SetRect(50, 50, 800, 550);
        Page page;
        DisplayLargeGraphic(c, &page.dc, 0, 0);
        page.Save("large_picture_above.png");
        const CRect& g = c.LargePictureGraphicRect();
        const CRect& d = c.LargePictureTextRect();
        EXPECT_FALSE(g.IsRectEmpty());
        EXPECT_LE(d.top, 550);
        EXPECT_GE(d.top, g.bottom);
        // The bottom third is grass and the upper right is sky, since the sun is on the left. A
        // picture drawn upside down would fail here.
        EXPECT_EQ(page.At(g.left + g.Width() / 2, g.bottom - 2), RGB(40, 150, 60));
        EXPECT_EQ(page.At(g.right - 2, g.top + 2), RGB(90, 150, 230));
        // Nothing of the picture outside the area.
        EXPECT_EQ(page.At(425, 700), RGB(255, 255, 255));
    }
    // On a facing page only when drawing that page; cropped pictures stay inside their frame.
    {
        CCalendar c;
        Use(c, 2);
        set.SetOpt(2);
        set.SetCropType(0, 3);
        c.LargePictureAreaRect().SetRect(50, 50, 800, 1050);
        Page page;
        DisplayLargeGraphic(c, &page.dc, 0, 0);
        // The last argument 0 means the facing page is not being drawn. This check has to come
        // before the second call, which paints on the same page.
        EXPECT_EQ(page.At(425, 500), RGB(255, 255, 255));
        DisplayLargeGraphic(c, &page.dc, 0, 1);
        page.Save("large_picture_facing.png");
        EXPECT_EQ(page.At(425, 900), RGB(40, 150, 60));
        // The covering picture is wider than the frame: the margin beside the frame stays white.
        EXPECT_EQ(page.At(52, 500), RGB(255, 255, 255));
        EXPECT_EQ(page.At(797, 500), RGB(255, 255, 255));
    }
}

} // namespace

namespace {

TEST_F(CalendarPictures, AuditKeepsOnlyPicturesInUse) {
    VLLayout& l = Layout(6);
    POSITION used = AddPicture(l, 1, 54, 4, 4);
    POSITION twice = AddPicture(l, 0, 3, 4, 4);
    Layout(2).graphicSets[2].SetGraphicRef(0, twice);
    POSITION unused = AddPicture(l, 2, 0, 4, 4);
    // The slot lets go but the table entry stays, which leaves a picture for the audit to remove.
    l.graphicSets[2].SetGraphicRef(0, nullptr);
    CEmbeddedObjList& table = App().m_EmbeddedPictures;
    CGraphic* kept = table.GetPtrToGraphic(used);
    CGraphic* shared = table.GetPtrToGraphic(twice);
    // Events of two open lists: one with its own picture in each counts; a picture the override does not
    // switch on does not.
    POSITION ownA = AddPicture(l, 2, 1, 4, 4), ownB = AddPicture(l, 2, 2, 4, 4),
             off = AddPicture(l, 2, 3, 4, 4);
    // AddPicture needs a slot to put a picture in. Clearing the slots leaves the events as the
    // sole users of these three.
    for (WORD slot = 1; slot <= 3; ++slot)
        l.graphicSets[2].SetGraphicRef(slot, nullptr);
    WORD lists[2] = {CreateEventList("A", "", 7), CreateEventList("B", "", 7)};
    // ASSERT_NE returns from the lambda, not from the test. pictureSet says whether the event's
    // own picture is in force, and with FALSE the picture does not count as used.
    auto add = [&](WORD list, POSITION picture, BOOL set) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.dayOfMonth = 3;
        rule.months = MakeMonthSet(2);
        rule.year = 2000;
        const WORD index = GetEventList(list)->AddEvent(rule, CString("Event"), TRUE);
        ASSERT_NE(index, 0);
        VLEvent* e = GetEventList(list)->EventAt(index);
        e->styleOverride.picture = picture;
        e->styleOverride.pictureSet = set;
    };
    add(lists[0], nullptr, FALSE);
    add(lists[0], ownA, TRUE);
    add(lists[1], off, FALSE);
    add(lists[1], ownB, TRUE);
    add(lists[1], nullptr, TRUE);
    CGraphic* a = table.GetPtrToGraphic(ownA);
    CGraphic* b = table.GetPtrToGraphic(ownB);
    const INT_PTR before = table.GetCount();
    AuditGraphicUsage();
    EXPECT_EQ(table.GetCount(), before - 2);
    EXPECT_EQ(kept->GetUseCount(), 1);
    EXPECT_EQ(shared->GetUseCount(), 2);
    EXPECT_EQ(a->GetUseCount(), 1);
    EXPECT_EQ(b->GetUseCount(), 1);
    // The entry behind off may be freed by now, so the position is compared and not followed.
    for (POSITION p = table.GetHeadPosition(); p; table.GetNext(p))
        EXPECT_NE(p, off);
    for (WORD list : lists)
        DestroyEventList(list);
    bool stillThere = false;
    for (POSITION p = table.GetHeadPosition(); p;)
        if (p == unused)
            stillThere = true, p = nullptr;
        else
            table.GetNext(p);
    EXPECT_FALSE(stillThere);
}

} // namespace

namespace {

TEST_F(CalendarPictures, HeaderPicturesAreDrawnOnlyWithAFormat) {
    CCalendar c;
    Use(c, 2);
    VLLayout& l = Layout(2);
    l.graphicSets[2].SetOpt(2);
    AddPicture(l, 0, 0, 120, 120, k96Dpi);
    AddPicture(l, 1, 0, 120, 120, k96Dpi);
    // Format 0 keeps the picture's place in the header: the result below is still 3, but its pixel
    // stays white.
    l.graphicSets[1].GraphicStyle(0)->SetFormat(0);
    ComputePageScale(c);
    CRect r(25, 25, 825, 125);
    ASSERT_EQ(DetermineHeaderGraphicRects(c, nullptr, r), 3);
    Page page;
    DisplayHeaderGraphics(c, &page.dc);
    const CRect& left = c.TopPictureGraphicRect(0);
    const CRect& right = c.TopPictureGraphicRect(1);
    EXPECT_EQ(page.At(left.right - 3, left.bottom - 3), RGB(40, 150, 60));
    EXPECT_EQ(page.At(right.right - 3, right.bottom - 3), RGB(255, 255, 255));
    // A measuring pass paints nothing.
    Page blank;
    // The calendar keeps the rectangles from the first pass, so a white pixel shows that painting
    // was held back, not that there was no place to paint.
    c.SetNoDisplay(TRUE);
    DisplayHeaderGraphics(c, &blank.dc);
    EXPECT_EQ(blank.At(left.right - 3, left.bottom - 3), RGB(255, 255, 255));
}

} // namespace
