/*
 * Checks icons and bitmap buttons by drawing them and reading pixels back, and a combo box by
 * reading its items. Icon pixels are compared with a second decoder: a Python process running
 * Pillow lists the file's pixels, and ExpectLikePillow walks them beside GetPixel, so the drawing
 * code is not its own judge. Controls come from dialog 103 and icons from resource ids, so the
 * resources must be loaded and the icon files must be in the folder named by VL_TEST_DATA.
 * Painting and input can be pending, so tests update the window or pump messages before reading a
 * pixel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ControlPng.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CBitmapButton.h"
#include "ui/CComboBox.h"
#include "ui/CDialog.h"
#include "ui/CStatic.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"

namespace {

// Pillow's reading of an icon file: one line per pixel, "r g b a", rows from the top.
std::vector<std::vector<int>> PillowPixels(const std::string& file) {
    // The path sits in single quotes inside a double-quoted shell argument, so it must contain
    // neither kind of quote. The script prints width and height first and then the pixels row by
    // row, which puts pixel (x, y) at index y * width + x.
    std::string cmd = PythonPath() + " -c \"from PIL import Image; im = Image.open('" + file +
                      "').convert('RGBA'); print(im.size[0], im.size[1]); "
                      "[print(*im.getpixel((x, y))) for y in range(im.size[1]) for x in range(im.size[0])]\"";
    int rc = -1;
    std::istringstream out(RunCommand(cmd, &rc));
    std::vector<std::vector<int>> px;
    int w = 0, h = 0;
    out >> w >> h;
    for (int i = 0; i < w * h; ++i) {
        std::vector<int> p(4);
        out >> p[0] >> p[1] >> p[2] >> p[3];
        px.push_back(p);
    }
    // A failed run gives an empty list, which the size check in ExpectLikePillow turns into a test
    // failure.
    return rc == 0 ? px : std::vector<std::vector<int>>{};
}

// Without VL_TEST_DATA the name is taken relative to the current directory.
std::string Data(const char* name) {
    const char* dir = std::getenv("VL_TEST_DATA");
    return std::string(dir ? dir : ".") + "/" + name;
}

// Compares drawn pixels with Pillow's: opaque pixels match, transparent ones show the background.
void ExpectLikePillow(HDC dc, int size, const std::string& file, COLORREF background) {
    std::vector<std::vector<int>> want = PillowPixels(file);
    // Guards the indexing below: a 32-pixel icon needs 1024 entries. The assertion leaves only
    // this helper, so the calling test goes on after it fails.
    ASSERT_EQ(int(want.size()), size * size) << file;
    int wrong = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::vector<int>& p = want[size_t(y * size + x)];
            // Alpha is cut in the middle, with no blending: 127 expects the background and 128 the
            // full colour.
            COLORREF expect = p[3] < 128 ? background : RGB(p[0], p[1], p[2]);
            // Mismatches are counted, so a bad icon gives one failure with a number and not one
            // per pixel.
            wrong += GetPixel(dc, x, y) != expect;
        }
    EXPECT_EQ(wrong, 0) << file;
}

class ImageControlsTest : public PlatformTestEnv {};

TEST_F(ImageControlsTest, AnIconStaticTakesItsIconsSizeAndDrawsItThroughTheMask) {
    CDialog dlg(103);
    ASSERT_TRUE(dlg.Create(103));
    CStatic icon;
    ASSERT_TRUE(icon.SubclassDlgItem(440, &dlg));
    ASSERT_NE(icon.GetIcon(), nullptr);
    RECT rc;
    icon.GetClientRect(&rc);
    EXPECT_EQ(rc.right, 32);
    EXPECT_EQ(rc.bottom, 32);
    // Paints at once, so that the icon is on the window before its pixels are read.
    icon.UpdateWindow();
    HDC dc = GetDC(icon.m_hWnd);
    ExpectLikePillow(dc, 32, Data("calendar.ico"), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(icon.m_hWnd, dc);
    EXPECT_TRUE(SaveControlPng(icon.m_hWnd, Scratch("icon.png"), "icon.png"));
    icon.UnsubclassWindow();
}

TEST_F(ImageControlsTest, LoadIconPicksTheEntryAndDrawIconKeepsTheBackgroundWhereTheMaskSaysSo) {
    HICON small = LoadIcon(nullptr, MAKEINTRESOURCE(201));
    ASSERT_NE(small, nullptr);
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLGetIconSize(small, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(16, 16, 1, 24, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT all{0, 0, 16, 16};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // White gives the transparent pixels a known colour to show.
    FillRect(dc, &all, white);
    ASSERT_TRUE(DrawIcon(dc, 0, 0, small));
    ExpectLikePillow(dc, 16, Data("sixteen.ico"), RGB(255, 255, 255));
    // A bitmap should not be deleted while it is selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteObject(white);
    DeleteDC(dc);
    EXPECT_TRUE(DestroyIcon(small));
    // The first call freed this icon, so the same handle is refused the second time.
    EXPECT_FALSE(DestroyIcon(small));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(4242)), nullptr);
}

// The system icons come without a resource: 32 x 32, one shared handle each, a coloured middle and clear
// corners.
TEST_F(ImageControlsTest, SystemIconsDrawWithoutResources) {
    struct Case {
        LPCSTR id;
        COLORREF middle;
    };
    const Case cases[] = {{IDI_HAND, RGB(192, 0, 0)},
                          {IDI_QUESTION, RGB(0, 64, 192)},
                          {IDI_EXCLAMATION, RGB(255, 208, 0)},
                          {IDI_ASTERISK, RGB(0, 64, 192)},
                          {IDI_APPLICATION, RGB(255, 255, 255)}};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(32, 32, 1, 24, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(c.id));
        HICON icon = LoadIcon(nullptr, c.id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(LoadIcon(nullptr, c.id), icon);
        int cx = 0, cy = 0;
        ASSERT_TRUE(VLGetIconSize(icon, &cx, &cy));
        EXPECT_EQ(cx, 32);
        EXPECT_EQ(cy, 32);
        RECT all{0, 0, 32, 32};
        // Filling again wipes the previous icon. This green is none of the expected middle
        // colours, so a green corner means that the icon left it clear.
        FillRect(dc, &all, green);
        ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
        // Left of the mark in the middle, so a letter drawn there does not hide the fill.
        EXPECT_EQ(GetPixel(dc, 9, 22), c.middle);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 128, 0));
        EXPECT_TRUE(DestroyIcon(icon)); // shared: it stays
        EXPECT_TRUE(VLGetIconSize(icon, &cx, &cy));
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteObject(green);
    DeleteDC(dc);
}

// "OK" has up, down and focus bitmaps and no disabled one, which then shows the up bitmap.
TEST_F(ImageControlsTest, BitmapButtonsLoadByCaptionAndDrawByState) {
    CDialog dlg(103);
    ASSERT_TRUE(dlg.Create(103));
    dlg.ShowWindow(SW_SHOW);
    CBitmapButton ok, none;
    ASSERT_TRUE(ok.AutoLoad(441, &dlg));
    EXPECT_FALSE(none.AutoLoad(442, &dlg)); // no "NONEU"
    RECT rc;
    ok.GetClientRect(&rc);
    EXPECT_EQ(rc.right, 6);
    EXPECT_EQ(rc.bottom, 4);
    // Samples the middle of the 6 x 4 button after any pending paint. That one pixel tells the
    // bitmaps apart: red is up, green is down and blue is focus.
    auto shown = [&] {
        ok.UpdateWindow();
        HDC dc = GetDC(ok.m_hWnd);
        COLORREF c = GetPixel(dc, 3, 2);
        ReleaseDC(ok.m_hWnd, dc);
        return c;
    };
    ::SetFocus(nullptr);
    EXPECT_EQ(shown(), RGB(255, 0, 0));
    // The press and the release each need their own pump before the colour is read, or the button
    // would still show its earlier state.
    VLMouseButtonForTest(ok.m_hWnd, 3, 2, true);
    VLPumpMessages();
    EXPECT_EQ(shown(), RGB(0, 160, 0));
    VLMouseButtonForTest(ok.m_hWnd, 3, 2, false);
    VLPumpMessages();
    EXPECT_EQ(shown(), RGB(0, 0, 255)); // the click left the focus on it
    ::SetFocus(nullptr);
    ok.EnableWindow(FALSE);
    // Marks the button for repainting, so that UpdateWindow inside shown has something to paint.
    ok.Invalidate();
    EXPECT_EQ(shown(), RGB(255, 0, 0));
    none.Detach();
}

TEST_F(ImageControlsTest, ComboBoxWrapperReadsItemsBack) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 100, 120), &host, 31154));
    for (const char* s : {"Month", "Day", "Year"})
        combo.AddString(s);
    CString text;
    // Sorting puts Day at 0, Month at 1 and Year at 2, whatever the order of adding.
    combo.GetLBText(1, text);
    EXPECT_STREQ(text, "Month");
    // A start of -1 searches from the first item, and a prefix in either case is enough: "y" finds
    // Year.
    EXPECT_EQ(combo.SelectString(-1, "y"), 2);
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "Year");
    RECT dropped;
    combo.GetDroppedControlRect(&dropped);
    // The dropped rectangle has the full height of 120 given to Create, not just that of the
    // closed box.
    EXPECT_EQ(dropped.bottom - dropped.top, 120);
}

} // namespace
