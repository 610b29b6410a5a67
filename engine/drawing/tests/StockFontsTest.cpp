/*
 * Checks how a cached font is created, reused and moved between device contexts, and how font
 * heights are scaled for occurrences, percentages and changed paper heights. Each test starts with
 * an empty cache and two recording DCs. Fonts go in through SelectStockFont or SelectOccurFont and
 * are read back from the DC, while counters on the calendar tell a creation from a reuse. The
 * tests of measured scaling call GiveCalendarAWindow first, since ScaleLogFontPercent returns 0
 * and changes nothing without a window.
 */
#include "CalendarTestEnv.h"

#include "data/CPaperStock.h"
#include "data/CTextStyle.h"
#include "data/PaperStocks.h"
#include "data/VLLayout.h"
#include "drawing/FontArithmetic.h"
#include "drawing/StockFontDC.h"
#include "drawing/StockFonts.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <cstring>

namespace {

LOGFONT Font(LONG height, const char* face = "Arial") {
    LOGFONT lf;
    lf.lfHeight = height;
    // strncpy pads the name with zeros up to the last byte but one, so fonts made here from the
    // same face also agree in the bytes after the terminator. The cache test starts from that
    // equality.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Reads the height back from the DC rather than from the cache. A missing font or a failed
// GetLogFont gives 0, which matches none of the heights expected here.
LONG SelectedHeight(CDC& dc) {
    LOGFONT lf{};
    CFont* f = dc.GetCurrentFont();
    if (!f || !f->GetLogFont(&lf)) return 0;
    return lf.lfHeight;
}

class StockFonts : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        // The cache outlives a single test, so it is emptied before and after; a font left by an
        // earlier test would turn an expected creation into a reuse.
        ResetStockFontCache();
        for (int i = 0; i < 2; ++i) {
            m_hdc[i] = VLCreateRecordingDC(200, 200);
            m_dc[i].Attach(m_hdc[i]);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            // The CDC gives up the handle before DeleteDC, otherwise its destructor would delete
            // the same DC again.
            m_dc[i].Detach();
            DeleteDC(m_hdc[i]);
        }
        ResetStockFontCache();
        // The document holds a pointer to m_cal, a member of this fixture, so it is cleared before
        // the fixture is destroyed.
        m_doc->SetCalendar(nullptr);
        CalendarTestEnv::TearDown();
    }
    DWORD Created() { return m_cal.Measurement(kMeasureFontsCreated); }
    DWORD Reused() { return m_cal.Measurement(kMeasureFontsReused); }
    // ScaleLogFontPercent and AdjustFontToStock measure on the current document's calendar window.
    void GiveCalendarAWindow() {
        ASSERT_TRUE(m_cal.MakeWindow(300, 200));
        m_doc->SetCalendar(&m_cal);
    }
    // Takes a negative character height and builds the metrics of the deterministic font: a tenth
    // of the height as internal leading, added to give the cell height. For -20 that is a cell of
    // 22 with a leading of 2.
    int Points(LONG height) {
        return PointSizeFromMetrics(-height + -height / 10, -height / 10, Settings().m_nScreenLogPixelsY);
    }

    TestCalendar m_cal;
    HDC m_hdc[2] = {};
    CDC m_dc[2];
};

TEST_F(StockFonts, CacheCreatesOnlyForANewLogfontAndCountsOnTheCalendar) {
    LOGFONT a = Font(-20);
    SelectStockFont(m_cal, &m_dc[0], &a);
    SelectStockFont(m_cal, &m_dc[0], &a);
    EXPECT_EQ(Created(), 1u);
    EXPECT_EQ(Reused(), 1u);

    // The same name with other bytes after its terminator is another key...
    LOGFONT b = a;
    // "Arial" ends at index 5, so these bytes land behind the terminator: the two names compare
    // equal as strings, but not byte for byte.
    std::memcpy(b.lfFaceName + 6, "Narrow", 6);
    SelectStockFont(m_cal, &m_dc[0], &b);
    EXPECT_EQ(Created(), 2u);
    // ...until both names are cleaned.
    CleanFacename(a.lfFaceName);
    CleanFacename(b.lfFaceName);
    // The font made last belongs to the uncleaned b, so this select makes the third one. The
    // cleaned b then equals the cleaned a and counts as the second reuse.
    SelectStockFont(m_cal, &m_dc[0], &a);
    SelectStockFont(m_cal, &m_dc[0], &b);
    EXPECT_EQ(Created(), 3u);
    EXPECT_EQ(Reused(), 2u);

    m_cal.ResetMeasurements();
    EXPECT_EQ(Created() + Reused(), 0u);
}

TEST_F(StockFonts, CachedFontFollowsTheAskingDcAndTheForgottenDc) {
    LOGFONT a = Font(-20), b = Font(-30);
    SelectStockFont(m_cal, &m_dc[0], &a);
    // Asking from another DC moves no ownership and makes no second font; the same cached font is
    // selected there too.
    SelectStockFont(m_cal, &m_dc[1], &a);
    EXPECT_EQ(Created(), 1u);
    EXPECT_EQ(SelectedHeight(m_dc[1]), -20);

    // A new font deletes the one still selected into the first DC; that DC keeps working.
    SelectStockFont(m_cal, &m_dc[1], &b);
    EXPECT_EQ(SelectedHeight(m_dc[1]), -30);
    m_dc[0].TextOut(0, 0, "x", 1);
    EXPECT_EQ(VLGdiStaleHandleCount(), 0u);

    // Something else selected into the same DC in between: the cached font goes back in, made once.
    m_dc[1].SelectStockObject(SYSTEM_FONT);
    SelectStockFont(m_cal, &m_dc[1], &b);
    EXPECT_EQ(SelectedHeight(m_dc[1]), -30);
    ForgetStockFontDC();
    SelectStockFont(m_cal, &m_dc[1], &b);
    EXPECT_EQ(SelectedHeight(m_dc[1]), -30);
    // Five selects made two fonts, one for each LOGFONT. Forgetting the DC drops only the record
    // of where the font is selected, not the font.
    EXPECT_EQ(Created(), 2u);
}

TEST_F(StockFonts, OccurrenceFontIsReducedAndColouredForTheDevice) {
    CTextStyle style;
    *style.GetLogFont() = Font(-40);
    CCalendarObj obj;
    obj.SetFontPercentReduction(15);
    // Colour turns black only when printing and black-and-white are both set, and white text stays
    // white even then. The 15 percent reduction applies in each case: 40 * 85 / 100 = 34.
    struct Case {
        BOOL printing, blackAndWhite;
        COLORREF color, want;
    } cases[] = {
        {FALSE, TRUE, RGB(200, 0, 0), RGB(200, 0, 0)},
        {TRUE, FALSE, RGB(200, 0, 0), RGB(200, 0, 0)},
        {TRUE, TRUE, RGB(200, 0, 0), 0},
        {TRUE, TRUE, RGB(255, 255, 255), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        style.SetTextColor(c.color);
        m_cal.SetBlackAndWhite(c.blackAndWhite);
        m_dc[0].m_bPrinting = c.printing;
        SelectOccurFont(m_cal, &m_dc[0], obj, style);
        EXPECT_EQ(m_dc[0].GetTextColor(), c.want);
        EXPECT_EQ(SelectedHeight(m_dc[0]), -34);
    }
    m_dc[0].m_bPrinting = FALSE;
}

TEST_F(StockFonts, ScaledPointSizeNeedsTheCalendarWindow) {
    LOGFONT lf = Font(-20);
    EXPECT_EQ(ScaleLogFontPercent(m_cal, &lf, 150), 0);
    EXPECT_EQ(lf.lfHeight, -20);

    GiveCalendarAWindow();
    // From 100 upwards the percentage is a scale, below 100 it is a reduction: 150 takes 20 to 30,
    // while 15 takes 40 to 34. Taking 60 percent off 2 leaves a height of 1, which is stored but
    // not measured, so the result is 0.
    struct Case {
        LONG height;
        WORD percent;
        LONG wantHeight;
        bool measured;
    } cases[] = {{-20, 100, -20, true}, {-20, 150, -30, true}, {-40, 15, -34, true}, {-2, 60, -1, false}};
    DWORD scaled = 0;
    for (const Case& c : cases) {
        lf = Font(c.height);
        const int want = c.measured ? Points(c.wantHeight) : 0;
        EXPECT_EQ(ScaleLogFontPercent(m_cal, &lf, c.percent), want) << c.height << " " << c.percent;
        EXPECT_EQ(lf.lfHeight, c.wantHeight);
        if (c.measured) ++scaled;
    }
    // Only measured calls count, which leaves out both the call made before the window existed and
    // the one ending at height 1.
    EXPECT_EQ(m_cal.Measurement(kMeasureScaledFonts), scaled);
}

TEST_F(StockFonts, StockHeightRatioTreatsCloseHeightsAsEqual) {
    auto stock = [](int height) {
        CPaperStock s;
        s.calendarHeight = height;
        return s;
    };
    // A ratio of 0.0 means "leave the fonts alone", not "scale to nothing". It is returned for
    // differences under a fifth of the first height, for a first height of 0 and when the setting
    // is off: 1000 to 1199 gives 0.0, 1000 to 1200 gives 1.2.
    Settings().m_bFormSizeScale = 1;
    EXPECT_EQ(CalculateStockHeightRatio(stock(1100), stock(1000)), 0.0);
    EXPECT_EQ(CalculateStockHeightRatio(stock(1000), stock(1199)), 0.0);
    EXPECT_DOUBLE_EQ(CalculateStockHeightRatio(stock(1000), stock(1200)), 1.2);
    EXPECT_DOUBLE_EQ(CalculateStockHeightRatio(stock(1100), stock(850)), 850.0 / 1100.0);
    EXPECT_EQ(CalculateStockHeightRatio(stock(0), stock(850)), 0.0);
    Settings().m_bFormSizeScale = 0;
    EXPECT_EQ(CalculateStockHeightRatio(stock(1100), stock(850)), 0.0);
}

TEST_F(StockFonts, FontAdjustedToStockGrowsTowardTheMinimumAndAlwaysStops) {
    GiveCalendarAWindow();
    int minimumFor24 = Points(-24);
    // The height is multiplied by the ratio, then grown one unit at a time until its point size
    // reaches the minimum. Half of 40 is 20, which grows to 24 in the third case; 40 * 0.03 is cut
    // to 1 and 40 * 0.02 to 0.
    struct Case {
        LONG height;
        double ratio;
        int minimum;
        LONG want;
    } cases[] = {
        {-40, 0.0, 6, -40},          // no ratio, nothing changes
        {40, 0.5, 1, -20},           // made a character height
        {-40, 0.5, minimumFor24, -24},
        {-40, 0.03, 72, -1},         // too small to measure: not grown
        {-40, 0.02, 72, 0},
        {-20, 1.0, 100000, -20 - 256}, // a minimum never reached ends after a bounded number of steps
    };
    for (const Case& c : cases) {
        LOGFONT lf = Font(c.height);
        // A nonzero width would keep the old proportions after the height changes; 0 lets GDI
        // choose the width that suits the new height.
        lf.lfWidth = 7;
        AdjustFontToStock(c.minimum, &lf, c.ratio);
        EXPECT_EQ(lf.lfHeight, c.want) << c.height << " x " << c.ratio;
        if (c.ratio != 0.0) {
            EXPECT_EQ(lf.lfWidth, 0);
        }
    }
}

// A taller form scales the texts of the page; the small calendars and notes keep theirs.
TEST_F(StockFonts, LayoutFontsFollowANewFormHeight) {
    GiveCalendarAWindow();
    Settings().m_bFormSizeScale = 1;
    VLLayout layout;
    layout.overflowMinimumSize = 1;
    layout.paperStock.calendarWidth = 800;
    layout.paperStock.calendarHeight = 1000;
    const LONG before = -40;
    layout.title.GetTextStyle()->GetLogFont()->lfHeight = before;
    layout.footer.GetTextStyle()->GetLogFont()->lfHeight = before;
    for (CTextStyle& style : layout.textStyles)
        style.GetLogFont()->lfHeight = before;
    CPaperStock taller;
    taller.calendarHeight = 2000;
    // The layout is 1000 high and the form 2000, so the ratio is 2 and -40 becomes -80.
    AdjustLayoutFontsToForm(&layout, taller);
    EXPECT_EQ(layout.title.GetTextStyle()->GetLogFont()->lfHeight, -80);
    EXPECT_EQ(layout.footer.GetTextStyle()->GetLogFont()->lfHeight, -80);
    EXPECT_EQ(layout.textStyles[VLLayout::kDateStyle].GetLogFont()->lfHeight, -80);
    EXPECT_EQ(layout.textStyles[VLLayout::kIncrementStyle].GetLogFont()->lfHeight, -80);
    EXPECT_EQ(layout.textStyles[VLLayout::kSmallCalStyle].GetLogFont()->lfHeight, before);
    EXPECT_EQ(layout.textStyles[VLLayout::kNoteStyle].GetLogFont()->lfHeight, before);

    // Within a fifth of the height, or without a calendar size of its own, nothing changes.
    CPaperStock alike;
    alike.calendarHeight = 1100;
    AdjustLayoutFontsToForm(&layout, alike);
    EXPECT_EQ(layout.title.GetTextStyle()->GetLogFont()->lfHeight, -80);
    // A width of 0 is enough to count as having no calendar size, although the height is still
    // 1000.
    layout.paperStock.calendarWidth = 0;
    AdjustLayoutFontsToForm(&layout, CPaperStock());
    EXPECT_EQ(layout.title.GetTextStyle()->GetLogFont()->lfHeight, -80);
}

} // namespace
