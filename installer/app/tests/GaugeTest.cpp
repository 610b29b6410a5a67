// The copy page's percentage bar, drawn into a bitmap and read back pixel by pixel.

#include "velsetup/CGaugeWnd.h"

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CDialog.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With 200 columns each percent is two columns wide, so the expected widths come out whole.
constexpr int kW = 200, kH = 24;
// The paper differs from both drawing colours, so pixels the gauge never touched can be
// recognised.
constexpr COLORREF kText = RGB(255, 255, 255), kBar = RGB(0, 0, 128), kPaper = RGB(1, 2, 3);

class Gauge : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        // Made from the screen DC and not from m_dc: a new memory DC holds a monochrome bitmap,
        // and one compatible with it would have no colours.
        m_bitmap = ::CreateCompatibleBitmap(screen, kW, kH);
        ::DeleteDC(screen);
        // The old bitmap is kept because a bitmap must not be deleted while it is selected;
        // TearDown puts the old one back first.
        m_old = ::SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, kW, kH};
        HBRUSH paper = ::CreateSolidBrush(kPaper);
        ::FillRect(m_dc, &all, paper);
        ::DeleteObject(paper);
    }
    void TearDown() override {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
        PlatformTestEnv::TearDown();
    }
    // The first column of the top row not in the bar's colour: the filled width.
    int Filled() const {
        int x = 0;
        // Row 0 lies above the rows that LabelInk reads, so letters do not cut the count short.
        // The limit kW makes a full bar return 200.
        while (x < kW && ::GetPixel(m_dc, x, 0) == kBar)
            ++x;
        return x;
    }
    // Columns of the label's rows holding the given colour, counted left and right of the middle.
    std::pair<int, int> LabelInk(COLORREF colour) const {
        // Looks at the middle half only, columns 50 to 149 and rows 1 to 22, which is 1100 pixels
        // on each side of the middle.
        int left = 0, right = 0;
        for (int y = 1; y < kH - 1; ++y)
            for (int x = kW / 4; x < kW * 3 / 4; ++x)
                if (::GetPixel(m_dc, x, y) == colour) ++(x < kW / 2 ? left : right);
        return {left, right};
    }
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

TEST_F(Gauge, TheBarFillsThePositionsShareAndTheLabelSwapsColoursUnderIt) {
    const struct {
        LONG low, high, position;
        // The widths agree with a whole percentage of (position - low) * 100 / (high - low).
        // Position 50 of 0 to 99 gives 5000 / 99 = 50 percent, or 100 columns; 99 gives 100
        // percent, or 200. In the large range 90 percent gives 180. A position below the range
        // counts as 0.
        int filled;
        const char* png;
    } cases[] = {
        {0, 99, 50, 100, "gauge-50.png"},
        {0, 99, 0, 0, "gauge-0.png"},
        {0, 99, 99, 200, "gauge-100.png"},
        // 45,000,000 x 100 does not fit 32 bits.
        {1, 50000000, 45000001, 180, nullptr},
        {0, 99, -5, 0, nullptr},
    };
    const RECT all{0, 0, kW, kH};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        DrawGauge(m_dc, all, kText, kBar, FALSE, c.low, c.high, c.position);
        EXPECT_EQ(Filled(), c.filled);
        // The last pixel belongs to the unfilled part, painted in the text colour, unless the bar
        // is full.
        EXPECT_EQ(::GetPixel(m_dc, kW - 1, kH - 1), c.filled == kW ? kBar : kText);
        if (c.png) {
            ASSERT_TRUE(VLSaveDCAsPng(m_dc, Scratch(c.png).c_str()));
        }
        // At this width the bar ends exactly in the middle, so its edge parts the two halves that
        // LabelInk counts.
        if (c.filled == 100) {
            // Left of the middle the label is white on the bar, right of it blue on white.
            const auto [textLeft, textRight] = LabelInk(kText);
            const auto [barLeft, barRight] = LabelInk(kBar);
            EXPECT_GT(textLeft, 0);
            EXPECT_GT(barRight, 0);
            // 1100 would be a solid block; fewer means that letters were drawn and not a filled
            // area.
            EXPECT_LT(textLeft, kW / 4 * (kH - 2));
            EXPECT_LT(barRight, kW / 4 * (kH - 2));
            (void)textRight, (void)barLeft;
        }
    }
}

TEST_F(Gauge, AnEmptyOrInvertedRangeDrawsNothing) {
    const RECT all{0, 0, kW, kH};
    // The low end is 5, so 5 is an empty range, and 4 and 1 are inverted ones.
    for (LONG high : {5, 4, 1}) {
        DrawGauge(m_dc, all, kText, kBar, FALSE, 5, high, 5);
        // All 22 * 100 = 2200 pixels of the label area must still be paper.
        EXPECT_EQ(LabelInk(kPaper).first + LabelInk(kPaper).second, (kH - 2) * (kW / 2)) << high;
        EXPECT_EQ(::GetPixel(m_dc, 0, 0), kPaper);
    }
}

TEST_F(Gauge, TheWindowTakesThePlaceholdersPlaceAndLimitsItsPosition) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    HWND placeholder = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 20, 30, kW, kH, parent.m_hWnd,
                                        reinterpret_cast<HMENU>(uintptr_t(1050)), nullptr, nullptr);
    ASSERT_NE(placeholder, nullptr);
    CGaugeWnd gauge(0, 99, 0);
    // The rectangle passed is deliberately unlike the placeholder's: place and size must come from
    // the control with id 1050, which the gauge replaces.
    ASSERT_TRUE(gauge.CreateInPlace(WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &parent, 1050));
    EXPECT_FALSE(::IsWindow(placeholder));
    EXPECT_EQ(::GetDlgItem(parent.m_hWnd, 1050), gauge.m_hWnd);
    CRect rc;
    gauge.GetWindowRect(&rc);
    // Only the top left corner is converted. The parent is a borderless popup at 0, 0, where
    // screen and client coordinates agree, so the size taken from rc below still holds.
    parent.ScreenToClient(reinterpret_cast<POINT*>(&rc.left));
    EXPECT_EQ(rc.TopLeft(), CPoint(20, 30));
    EXPECT_EQ(rc.Size(), CSize(kW, kH));
    char name[16] = {};
    ::GetWindowText(gauge.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "Gauge");

    gauge.SetPosition(150, TRUE);
    EXPECT_EQ(gauge.GetPosition(), 99);
    gauge.SetPosition(-3, FALSE);
    EXPECT_EQ(gauge.GetPosition(), 0);
    // The position was just limited to 0, so it is raised again to get a full bar in the picture.
    gauge.SetPosition(150, TRUE);
    const std::string png = Scratch("gauge-window.png");
    ASSERT_TRUE(VLSaveWindowAsPng(gauge.m_hWnd, png.c_str()));
    gauge.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
