// Drawing pictures: unscaled and stretched, with the derived (tinted, lightened) DIB cached.

#include "data/CEmbeddedObjList.h"
#include "data/CGraphicStyle.h"
#include "data/DataTestHooks.h"

#include "PictureFixtures.h"

#include "DataTestEnv.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "veltint/VelTint.h"

#include <cstdlib>
#include <memory>

namespace {

// Draws into an 80 by 60 memory bitmap that starts white, so a pixel that is still white at a
// checked spot means nothing was drawn there. The CDC just borrows m_hdc; the fixture creates and
// deletes the GDI objects itself.
class PictureDisplay : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        m_hdc = CreateCompatibleDC(screen);
        // The bitmap is made from the screen context because a new memory DC holds a monochrome
        // bitmap, and a bitmap compatible with that would lose the colours.
        m_bitmap = CreateCompatibleBitmap(screen, kW, kH);
        DeleteDC(screen);
        m_old = SelectObject(m_hdc, m_bitmap);
        RECT all{0, 0, kW, kH};
        FillRect(m_hdc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        m_dc.Attach(m_hdc);
    }
    void TearDown() override {
        // Detaching comes first so that the CDC no longer holds the handle when it is deleted. The
        // old bitmap is then selected back, since GDI does not delete a bitmap that is still
        // selected into a DC.
        m_dc.Detach();
        SelectObject(m_hdc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_hdc);
        DataTestEnv::TearDown();
    }

    // The returned reference is to the fixture's one m_graphic, and the file name is fixed, so a
    // second call replaces the first picture.
    CGraphic& Load(const std::string& dib) {
        WriteNativeFile(Home() + "/p.bmp", AsBmpFile(dib));
        m_graphic.SetFilename(VLPath("C:\\p.bmp"));
        EXPECT_TRUE(m_graphic.FromFilename());
        return m_graphic;
    }

    // Kept for looking at when VL_KEEP_PNG names a folder.
    void Keep(const char* name) {
        if (const char* dir = std::getenv("VL_KEEP_PNG"))
            VLSaveDCAsPng(m_hdc, (std::string(dir) + "/" + name).c_str());
    }

    // The largest target, the stretched one, ends at 2 + 72 = 74 by 2 + 48 = 50 and so fits.
    static constexpr int kW = 80, kH = 60;
    HDC m_hdc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    CDC m_dc;
    CGraphic m_graphic;
};

// Expected tint of one channel: y * t / 255 rounded to nearest. For y = 100 and t = 40, 4000 / 255
// = 15.7 and (4000 + 127) / 255 gives 16.
int Tinted(int y, int t) {
    return (y * t + 127) / 255;
}
// Moves a channel 20 percent of the way to 255, rounded: 0 becomes 51, 16 becomes 16 + 48 = 64,
// and 255 stays.
int Lightened(int c) {
    return c + ((255 - c) * 20 + 50) / 100;
}

TEST_F(PictureDisplay, UnscaledDrawingReproducesTheSourcePixels) {
    CGraphic& g = Load(Dib24(7, 5));
    CGraphicStyle plain;
    DWORD calls = VLTintCallCount();
    CRect target(10, 20, 17, 25);
    g.Display(&m_dc, &target, plain, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(GetPixel(m_hdc, 10 + x, 20 + y), PixelAt(x, y)) << x << "," << y;
    // The target's right and bottom edges are exclusive, so column 17 and row 25 must still be
    // white.
    EXPECT_EQ(GetPixel(m_hdc, 17, 20), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m_hdc, 10, 25), RGB(255, 255, 255));
    // A plain style must not build a derived DIB: no tint call is made and no handle is cached.
    EXPECT_EQ(VLTintCallCount(), calls);
    EXPECT_EQ(g.EnhancedDIBHandle(), nullptr);
}

// On a scaled DC (a printer maps a unit to several dots) a target as large as the picture in units is
// larger in pixels: the picture must be stretched to it, not copied dot for dot into its corner.
TEST_F(PictureDisplay, ATargetOfThePicturesSizeOnAScaledDcIsFilled) {
    CGraphic& g = Load(Dib8(6, 4));
    CGraphicStyle plain;
    // One unit becomes 6 pixels, so the target (1, 1, 7, 5) covers pixels 6 to 41 across and 6 to
    // 29 down.
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetWindowExt(1, 1);
    m_dc.SetViewportExt(6, 6);
    CRect target(1, 1, 7, 5);
    g.Display(&m_dc, &target, plain, 0);
    // GetPixel takes logical coordinates, so the mapping has to be back to one pixel per unit
    // before the checks.
    m_dc.SetMapMode(MM_TEXT);
    Keep("scaled.png");
    const COLORREF table[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 36; x += 5)
            ASSERT_EQ(GetPixel(m_hdc, 6 + x, 6 + y), table[(x / 6 + y / 6) % 4]) << x << "," << y;
}

TEST_F(PictureDisplay, APaletteDibDrawsThroughItsTable) {
    CGraphic& g = Load(Dib8(6, 4));
    CGraphicStyle plain;
    CRect target(0, 0, 6, 4);
    g.Display(&m_dc, &target, plain, 0);
    // The same order as the table that Dib8 writes; pixel (x, y) holds index (x + y) % 4.
    const COLORREF table[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(GetPixel(m_hdc, x, y), table[(x + y) % 4]) << x << "," << y;
}

TEST_F(PictureDisplay, StretchingIsNearestNeighbour) {
    CGraphic& g = Load(Dib8(6, 4));
    CGraphicStyle plain;
    CRect target(2, 2, 2 + 6 * 12, 2 + 4 * 12);
    g.Display(&m_dc, &target, plain, 0);
    Keep("stretched.png");
    const COLORREF table[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    // The picture is enlarged 12 times, so x / 12 and y / 12 give the source pixel. Steps of 7 and
    // 5 land at varied places inside the cells; x = 35 is the last column of source column 2,
    // where a blending stretch would show a mixed colour.
    for (int y = 0; y < 48; y += 5)
        for (int x = 0; x < 72; x += 7)
            ASSERT_EQ(GetPixel(m_hdc, 2 + x, 2 + y), table[(x / 12 + y / 12) % 4]) << x << "," << y;
}

TEST_F(PictureDisplay, TheDerivedDibIsTintedThenLightenedAndCachedPerEffect) {
    CGraphic& g = Load(Dib24(7, 5));
    CGraphicStyle style;
    // Source 3 tints with the style's own override colour, and format 3 asks for the lightening.
    style.SetColorSource(3);
    style.SetColorOverride(RGB(200, 40, 0));
    style.SetFormat(3);
    CRect target(0, 0, 7 * 10, 5 * 10);
    DWORD calls = VLTintCallCount();
    g.Display(&m_dc, &target, style, RGB(0, 0, 255));
    Keep("tinted_lightened.png");
    DWORD made = VLTintCallCount() - calls;
    EXPECT_EQ(made, 3u); // copy, tint, lighten
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            COLORREF s = PixelAt(x, y);
            // Brightness in thousandths, rounded. PixelAt(1, 1) is (29, 47, 39), which gives 41;
            // tinting with (200, 40, 0) gives (32, 6, 0), and lightening gives (77, 56, 51).
            int lum = (299 * GetRValue(s) + 587 * GetGValue(s) + 114 * GetBValue(s) + 500) / 1000;
            COLORREF want =
                RGB(Lightened(Tinted(lum, 200)), Lightened(Tinted(lum, 40)), Lightened(Tinted(lum, 0)));
            // Each source pixel fills a 10 by 10 block, and the sample is taken well inside it.
            ASSERT_EQ(GetPixel(m_hdc, x * 10 + 5, y * 10 + 5), want) << x << "," << y;
        }

    calls = VLTintCallCount();
    g.Display(&m_dc, &target, style, RGB(0, 0, 255));
    EXPECT_EQ(VLTintCallCount(), calls);
    // The caller's colour does not matter while the style takes its own.
    g.Display(&m_dc, &target, style, RGB(0, 255, 0));
    EXPECT_EQ(VLTintCallCount(), calls);

    // Drawing without effects must show the source pixels again and also drop the cached derived
    // DIB.
    CGraphicStyle plain;
    plain.SetFormat(2);
    CRect small(0, 0, 7, 5);
    g.Display(&m_dc, &small, plain, 0);
    EXPECT_EQ(GetPixel(m_hdc, 3, 2), PixelAt(3, 2));
    EXPECT_EQ(g.EnhancedDIBHandle(), nullptr);
}

TEST_F(PictureDisplay, TheCallersColourTintsAndAChangeRebuilds) {
    CGraphic& g = Load(Dib24(3, 3));
    CGraphicStyle style;
    // Source 2 takes the tint from the colour passed to Display, so that colour becomes part of
    // what the cache must match.
    style.SetColorSource(2);
    CRect target(0, 0, 3, 3);
    g.Display(&m_dc, &target, style, RGB(0, 0, 255));
    COLORREF s = PixelAt(1, 1);
    int lum = (299 * GetRValue(s) + 587 * GetGValue(s) + 114 * GetBValue(s) + 500) / 1000;
    EXPECT_EQ(GetPixel(m_hdc, 1, 1), RGB(0, 0, Tinted(lum, 255)));
    DWORD calls = VLTintCallCount();
    g.Display(&m_dc, &target, style, RGB(255, 0, 0));
    // Two calls, the copy and the tint, because this style does not lighten. A stale cache would
    // add none and leave the pixel blue.
    EXPECT_EQ(VLTintCallCount(), calls + 2);
    EXPECT_EQ(GetPixel(m_hdc, 1, 1), RGB(Tinted(lum, 255), 0, 0));
}

TEST_F(PictureDisplay, NothingIsDrawnForAnEmptyTargetOrAnIgnoredPicture) {
    CGraphic& g = Load(Dib24(3, 3));
    CGraphicStyle plain;
    // The width is zero but the height is 4, so one empty side is enough to draw nothing.
    CRect empty(5, 5, 5, 9);
    g.Display(&m_dc, &empty, plain, 0);
    // The DIB is already loaded here, so it is the ignore flag alone that stops the second
    // drawing.
    g.SetIgnore(TRUE);
    CRect target(0, 0, 3, 3);
    g.Display(&m_dc, &target, plain, 0);
    EXPECT_EQ(GetPixel(m_hdc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m_hdc, 5, 5), RGB(255, 255, 255));
}

TEST_F(PictureDisplay, APictureWithoutItsDibIsLoadedWhenDrawn) {
    WriteNativeFile(Home() + "/late.bmp", AsBmpFile(Dib24(4, 4)));
    CGraphic g;
    g.SetFilename(VLPath("C:\\late.bmp"));
    CGraphicStyle plain;
    CRect target(0, 0, 4, 4);
    // FromFilename was not called: Display has to load the file itself, and the picture's
    // rectangle is then set from the DIB.
    g.Display(&m_dc, &target, plain, 0);
    EXPECT_EQ(GetPixel(m_hdc, 2, 3), PixelAt(2, 3));
    EXPECT_EQ(*g.GraphicRect(), CRect(0, 0, 4, 4));
}

} // namespace
