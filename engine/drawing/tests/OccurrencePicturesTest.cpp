// Occurrence pictures in cells: small pictures beside or above the text, and the grey picture behind a cell.

#include "BmpBytes.h"
#include "PageFixture.h"
#include "RectPrinter.h"

#include "data/CEmbeddedObjList.h"
#include "drawing/OccurrencePictures.h"

#include <gtest/gtest.h>

namespace {

// A white 24-bit bitmap file of w x h pixels at 100 pixels per inch (one pixel per page unit).
std::string BmpFile(int w, int h) {
    return BmpBytes(w, h, [](int, int) { return 0xFFFFFFu; });
}

class OccurrencePictures : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        Settings().m_nPictureBorder = 4;
        Settings().m_strColumnWidthTest = "MMMM";
        Settings().m_nEventMarginX = 2;
        Settings().m_nEventMarginY = 2;
    }
    // An event whose style shows a picture of the format.
    DWORD PictureEvent(const char* text, int w, int h, WORD format) {
        const std::string name = "p" + std::to_string(w) + "x" + std::to_string(h) + ".bmp";
        WriteNativeFile(Home() + "/" + name, BmpFile(w, h));
        const DWORD id = AddEvent(text);
        VLStyleOvride& o = Event(id).styleOverride;
        o.pictureSet = TRUE;
        o.picture = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath(("C:\\" + name).c_str()));
        o.graphicStyle.SetFormat(format);
        return id;
    }
    void Limits(CCalendarCell& cell) {
        cell.SetOccurTop(cell.CellRect().top);
        cell.SetCellLimits(m_cal, 1);
    }
};

TEST_F(OccurrencePictures, SmallPicturesAreCutTo38AndGoBesideOrBelowTheText) {
    struct Case {
        int w, h, cellWidth;
        CSize placed;
        BOOL below;
    };
    // "MMMM" is 40 wide, so the text needs 48 beside a picture.
    const Case cases[] = {
        {50, 25, 200, CSize(38, 19), FALSE},
        {30, 20, 200, CSize(30, 20), FALSE},
        {30, 20, 80, CSize(30, 20), TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.cellWidth));
        m_cal.FreeCalendarDataStructures();
        const DWORD id = PictureEvent("Lunch at noon", c.w, c.h, 4);
        CCalendarCell& cell = AddCell(0, 0, CRect(0, 10, c.cellWidth, 210));
        CCellOccurrence& o = AddOccurrence(cell, id);
        Limits(cell);
        CEventStyle text, note;
        text.OccurrenceStyle(m_cal, id);
        note.NoteStyle(m_cal);
        ASSERT_NE(text.GetGraphicPtr(), nullptr);
        o.Text() = "Lunch at noon";
        PlaceSmallPicture(m_cal, &m_dc, o, cell, text, note);
        ASSERT_FALSE(o.IsOverflow());
        EXPECT_EQ(o.GraphicRect(), CRect(CPoint(4, 14), c.placed));
        if (c.below)
            EXPECT_EQ(o.TextRect(), CRect(4, 14 + c.placed.cy + 4, c.cellWidth - 4, 205));
        else
            EXPECT_EQ(o.TextRect(), CRect(4 + c.placed.cx + 4, 14, c.cellWidth - 4, 205));
    }
}

TEST_F(OccurrencePictures, PlacementLaysThePictureOutAndTooSmallACellOverflowsIt) {
    const DWORD id = PictureEvent("Tea", 30, 20, 4);
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 10, 200, 210));
    cell.SetOccurTop(10);
    CCellOccurrence& o = AddOccurrence(cell, id);
    cell.InitializeCellOccurrences(m_cal, TRUE);
    EXPECT_FALSE(cell.CalculateOccurrenceRects(m_cal, &m_dc, o.GetPosition(), FALSE));
    EXPECT_EQ(o.GraphicRect().Size(), CSize(30, 20));
    EXPECT_GE(o.TextRect().left, o.GraphicRect().right);
    EXPECT_EQ(cell.GetUpperLimit(), o.GetBottom());

    CCalendarCell& small = AddCell(0, 1, CRect(200, 10, 230, 40));
    small.SetOccurTop(10);
    CCellOccurrence& p = AddOccurrence(small, id);
    small.InitializeCellOccurrences(m_cal, TRUE);
    EXPECT_TRUE(small.CalculateOccurrenceRects(m_cal, &m_dc, p.GetPosition(), FALSE));
    EXPECT_TRUE(p.IsGraphicOverflow());
    EXPECT_TRUE(p.GraphicRect().IsRectEmpty());
}

TEST_F(OccurrencePictures, GreyPictureOfTheFirstGreyOccurrenceIsCentredBehindTheCell) {
    const DWORD plain = AddEvent("Plain");
    const DWORD grey = PictureEvent("Grey", 40, 20, 3);
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100));
    AddOccurrence(cell, plain);
    CCellOccurrence& second = AddOccurrence(cell, grey);

    struct Case {
        CRect tag;
        CRect drawn;
    };
    // Box 96 x 96 (a side above 10 loses the picture border); the picture grows to 96 x 48.
    const Case cases[] = {
        {CRect(), CRect(2, 26, 98, 74)},
        // Below a tag 20 high: box 96 x 76.
        {CRect(70, 0, 100, 20), CRect(2, 36, 98, 84)},
    };
    for (const Case& c : cases) {
        cell.TagRect() = c.tag;
        cell.SetGrayGraphic(FALSE);
        second.SetGrayGraphic(FALSE);
        Clear();
        DisplayCellBackgroundPicture(m_cal, &m_dc, cell);
        EXPECT_TRUE(second.GetGrayGraphic());
        EXPECT_TRUE(cell.GetGrayGraphic());
        std::vector<CRect> pictures;
        for (const VLRecordedCall& call : Calls())
            if (call.name == "StretchDIBits" || call.name == "SetDIBitsToDevice")
                pictures.push_back(call.device);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0], c.drawn);
    }
}

// A scalable 60 x 40 picture by the text's alignment: beside the text while a side still reaches 38,
// else above it (grown to at most 100), centred text beside only when above has no room, else overflow.
TEST_F(OccurrencePictures, ScalablePicturesGoBesideAboveOrOverflow) {
    struct Case {
        const char* name;
        WORD align;
        int width, height;
        CRect picture; // empty: the occurrence overflows
        char text;     // where the text went: beside to the right or left of the picture, or below
    };
    const Case cases[] = {
        {"left, beside", 1, 200, 200, CRect(4, 14, 104, 80), 'R'},
        // "Tea" is shorter than the test text, so it needs only its own 30 + 8: a box 54 wide.
        {"right, beside", 3, 100, 200, CRect(42, 14, 96, 50), 'L'},
        {"left, too narrow beside: above", 1, 80, 200, CRect(4, 14, 76, 62), 'B'},
        {"right, too narrow beside: above", 3, 80, 200, CRect(4, 14, 76, 62), 'B'},
        {"centred, above", 2, 200, 200, CRect(50, 14, 150, 80), 'B'},
        {"centred, no room above: beside", 2, 200, 55, CRect(4, 14, 73, 60), 'R'},
        {"centred, no room at all", 2, 200, 30, CRect(), ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cal.FreeCalendarDataStructures();
        const DWORD id = PictureEvent("Tea", 60, 40, 2);
        CCalendarCell& cell = AddCell(0, 0, CRect(0, 10, c.width, 10 + c.height));
        CCellOccurrence& o = AddOccurrence(cell, id);
        Limits(cell);
        CEventStyle text, note;
        text.OccurrenceStyle(m_cal, id);
        note.NoteStyle(m_cal);
        text.SetAlignment(c.align);
        o.Text() = "Tea";
        o.TextRect().SetRect(cell.GetLeftLimit() + 2, cell.GetUpperLimit() + 2, cell.GetRightLimit() - 2,
                             cell.GetLowerLimit() - 2);
        PlaceScalablePicture(m_cal, &m_dc, o, cell, text, note);
        EXPECT_RECT(o.GraphicRect(), c.picture);
        if (c.picture.IsRectEmpty()) {
            EXPECT_TRUE(o.IsOverflow());
            EXPECT_TRUE(o.IsGraphicOverflow());
            EXPECT_TRUE(o.TextRect().IsRectEmpty());
            continue;
        }
        EXPECT_FALSE(o.IsOverflow());
        if (c.text == 'B')
            EXPECT_GE(o.TextRect().top, o.GraphicRect().bottom);
        else if (c.text == 'L')
            EXPECT_LE(o.TextRect().right, o.GraphicRect().left - 4);
        else
            EXPECT_GE(o.TextRect().left, o.GraphicRect().right + 4);
    }
}

// Under a one-line occurrence there is room for the text but not for its 20 x 20 picture, small or
// scalable (no side can reach 38): dropping pictures makes room for the text alone; smaller pictures
// change only scalable ones, which then fit as small pictures.
TEST_F(OccurrencePictures, PictureCorrectionsMakeRoomInACrowdedCell) {
    struct Case {
        const char* name;
        BOOL VLLayout::*rung;
        WORD format;
        int bottom;
        BOOL moves;
    };
    const Case cases[] = {
        {"small, no correction", nullptr, 4, 62, TRUE},
        {"small, small pictures", &VLLayout::overflowSmallPictures, 4, 62, TRUE},
        {"small, no pictures", &VLLayout::overflowNoPictures, 4, 62, FALSE},
        {"scalable, no correction", nullptr, 2, 65, TRUE},
        {"scalable, small pictures", &VLLayout::overflowSmallPictures, 2, 65, FALSE},
    };
    Settings().m_bShowPictures = TRUE;
    VLLayout& l = Layout(2);
    l.showEventPictures = TRUE;
    l.overflowSmallPictures = l.overflowNoPictures = l.overflowHideNotes = l.overflowReduceText =
        l.overflowReduceLeading = l.overflowRelaxHyphenation = l.overflowTruncate = FALSE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cal.FreeCalendarDataStructures();
        if (c.rung) l.*c.rung = TRUE;
        CCalendarCell& cell = AddCell(0, 0, CRect(0, 10, 200, c.bottom));
        cell.SetOccurTop(10);
        AddOccurrence(cell, AddEvent("Tea"));
        CCellOccurrence& pictured = AddOccurrence(cell, PictureEvent("Cake", 20, 20, c.format));
        CCalendarCell& ov = AddCell(1, 0, CRect(0, 200, 300, 400), 28);
        ov.SetOverflowCell(TRUE);
        ov.SetOccurTop(200);
        cell.InitializeCellOccurrences(m_cal, TRUE);
        ov.InitializeCellOccurrences(m_cal, TRUE);
        ov.SetDisplay(TRUE);
        cell.CalculateCellRects(m_cal, &m_dc, &ov);
        if (c.rung) l.*c.rung = FALSE;
        EXPECT_EQ(pictured.IsInOverflowCell(), c.moves);
        EXPECT_FALSE(pictured.IsOverflow());
        EXPECT_EQ(pictured.GraphicRect().IsRectEmpty(), c.rung == &VLLayout::overflowNoPictures);
        if (!c.moves && !pictured.GraphicRect().IsRectEmpty()) {
            EXPECT_EQ(pictured.GraphicRect().Size(), CSize(20, 20));
        }
        EXPECT_EQ(cell.IsGraphicRemoved(), c.rung == &VLLayout::overflowNoPictures);
        EXPECT_EQ(cell.IsGraphicReduced(), c.rung == &VLLayout::overflowSmallPictures);
    }
}

} // namespace
