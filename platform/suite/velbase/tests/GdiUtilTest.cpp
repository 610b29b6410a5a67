// Standard colour names and the push-button edge.

#include "velbase/VLGdiUtil.h"

#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

class GdiUtil : public PlatformTestEnv {};

TEST_F(GdiUtil, StandardColoursByNameElseRgbText) {
    const struct {
        COLORREF c;
        const char* name;
    } cases[] = {
        {0x000000, "Black"},           {0x000080, "Dark Red"},  {0x008080, "Dark Yellow"},
        {0x800000, "Dark Blue"},       {0x808000, "Dark Cyan"}, {0xC0C0C0, "Light Gray"},
        {0x00FFFF, "Yellow"},          {0xFFFFFF, "White"},     {0x000081, "RGB(129, 0, 0)"},
        {0x0A141E, "RGB(30, 20, 10)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VLGdiUtil::RgbToStandardColorString(c.c), c.name) << std::hex << c.c;
}

TEST_F(GdiUtil, ButtonEdgeRaisedOrSunken) {
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(CreateCompatibleDC(screen));
    HBITMAP bm = CreateCompatibleBitmap(screen, 20, 10);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bm);
    const COLORREF hi = GetSysColor(COLOR_3DHILIGHT), li = GetSysColor(COLOR_3DLIGHT),
                   sh = GetSysColor(COLOR_3DSHADOW), dk = GetSysColor(COLOR_3DDKSHADOW);
    VLGdiUtil util;
    for (BOOL pressed : {FALSE, TRUE}) {
        dc.FillSolidRect(0, 0, 20, 10, RGB(1, 2, 3));
        util.DrawButton(&dc, CRect(0, 0, 20, 10), pressed);
        const struct {
            int x, y;
            COLORREF up, down;
        } px[] = {{0, 5, li, dk},  {10, 0, li, dk}, {19, 5, dk, hi},
                  {10, 9, dk, hi}, {1, 5, hi, sh},  {10, 1, hi, sh},
                  {18, 5, sh, li}, {10, 8, sh, li}, {5, 5, RGB(1, 2, 3), RGB(1, 2, 3)}};
        for (const auto& p : px)
            EXPECT_EQ(dc.GetPixel(p.x, p.y), pressed ? p.down : p.up) << pressed << " " << p.x << "," << p.y;
        std::string png = Scratch(pressed ? "sunken.png" : "raised.png");
        EXPECT_TRUE(VLSaveDCAsPng(dc, png.c_str()));
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    EXPECT_EQ(VLGdiUtil::GetBrBlack().m_hObject, VLGdiUtil::GetBrBlack().m_hObject);
}
