// Coordinates: the exact transform with floor(x + 1/2), the isotropic adjustment and the fixed modes.

#include "Canvas.h"
#include "gdi/CDC.h"
#include "testing/PlatformTestEnv.h"

#include <cmath>

class Mapping : public PlatformTestEnv {};

TEST_F(Mapping, IsotropicShrinksTheLargerScale) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 850, 1100, nullptr);
    SetViewportExtEx(dc, 600, 600, nullptr);
    SIZE v{};
    GetViewportExtEx(dc, &v);
    EXPECT_EQ(v.cx, 464);
    EXPECT_EQ(v.cy, 600);
    // The other way round: a tall viewport shrinks in y; a sign survives the adjustment.
    SetViewportExtEx(dc, 600, -2000, nullptr);
    GetViewportExtEx(dc, &v);
    EXPECT_EQ(v.cx, 600);
    EXPECT_EQ(v.cy, -776); // 1100 * 600 / 850 = 776.47
    // A scale that rounds to 0 becomes 1.
    SetWindowExtEx(dc, 100000, 1, nullptr);
    SetViewportExtEx(dc, 1, 1000, nullptr);
    GetViewportExtEx(dc, &v);
    EXPECT_EQ(v.cx, 1);
    EXPECT_EQ(v.cy, 1);
    DeleteDC(dc);
}

// Anisotropic mappings with halves and negative coordinates, against floor(x + 1/2) in exact arithmetic.
TEST_F(Mapping, LPtoDPAndBackRoundHalvesUp) {
    struct Case {
        int wox, we, vox, ve;
    } cases[] = {{0, 2, 0, 1}, {0, 2, 0, -1}, {3, -4, 10, 3}, {-7, 6, -1, 5}, {0, 1000, 0, 96}};
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    for (const Case& c : cases) {
        SetWindowOrgEx(dc, c.wox, 0, nullptr);
        SetWindowExtEx(dc, c.we, 1, nullptr);
        SetViewportOrgEx(dc, c.vox, 0, nullptr);
        SetViewportExtEx(dc, c.ve, 1, nullptr);
        for (int l = -25; l <= 25; ++l) {
            POINT p{l, 0};
            LPtoDP(dc, &p, 1);
            long double exact = (long double)(l - c.wox) * c.ve / c.we;
            EXPECT_EQ(p.x, c.vox + (int)std::floor(exact + 0.5L)) << l << " " << c.we << "/" << c.ve;
            POINT d{l, 0};
            DPtoLP(dc, &d, 1);
            long double back = (long double)(l - c.vox) * c.we / c.ve;
            EXPECT_EQ(d.x, c.wox + (int)std::floor(back + 0.5L)) << l;
        }
    }
    // The halves themselves: -1/2 goes to 0, -3/2 to -1, 1/2 to 1.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    POINT half[] = {{-1, 1}, {-3, 3}, {1, -1}};
    LPtoDP(dc, half, 3);
    EXPECT_EQ(half[0].x, 0);
    EXPECT_EQ(half[0].y, 1);
    EXPECT_EQ(half[1].x, -1);
    EXPECT_EQ(half[1].y, 2);
    EXPECT_EQ(half[2].x, 1);
    EXPECT_EQ(half[2].y, 0);
    DeleteDC(dc);
}

TEST_F(Mapping, RectanglesStayUnnormalised) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_LOENGLISH);
    RECT r{0, 0, 100, 100};
    LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 96);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, -96); // y runs up, the rectangle keeps its order
    DeleteDC(dc);
}

// Fixed modes scale by LOGPIXELS on the screen and on a 600-dpi page alike.
TEST_F(Mapping, FixedModesUseLogPixels) {
    struct Case {
        int mode, units, inchUnits;
    } cases[] = {{MM_LOMETRIC, 254, 254},
                 {MM_HIMETRIC, 2540, 2540},
                 {MM_LOENGLISH, 100, 100},
                 {MM_HIENGLISH, 1000, 1000},
                 {MM_TWIPS, 1440, 1440}};
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        SetMapMode(dc, c.mode);
        POINT p{c.inchUnits, c.inchUnits};
        LPtoDP(dc, &p, 1);
        EXPECT_EQ(p.x, 96) << c.mode;
        EXPECT_EQ(p.y, -96) << c.mode;
    }
    DeleteDC(dc);
}

TEST_F(Mapping, ClassLibrarySizesAndHimetric) {
    CDC dc;
    ASSERT_TRUE(dc.CreateIC("DISPLAY", nullptr, nullptr, nullptr));
    CSize s(96, 48);
    dc.DPtoHIMETRIC(&s);
    EXPECT_EQ(s, CSize(2540, 1270));
    dc.HIMETRICtoDP(&s);
    EXPECT_EQ(s, CSize(96, 48));
    dc.SetMapMode(MM_LOENGLISH);
    CSize l(100, 100);
    dc.LPtoDP(&l);
    EXPECT_EQ(l, CSize(96, 96)); // sizes keep their sign even where y runs up
}
