// Pictures of a document in draft mode: a white box with its diagonals, the bitmap still loaded first.

#include "DataTestEnv.h"
#include "PictureFixtures.h"
#include "data/CGraphic.h"
#include "data/CGraphicStyle.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <cstdlib>
#include <set>

namespace {

class DraftMode : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        if (HasFatalFailure()) return;
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        m_hdc = CreateCompatibleDC(screen);
        // Made from the screen's context: a new memory context holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with that could not show the grey.
        m_bitmap = CreateCompatibleBitmap(screen, kW, kH);
        DeleteDC(screen);
        m_old = SelectObject(m_hdc, m_bitmap);
        RECT all{0, 0, kW, kH};
        // Grey is neither the box's white nor its lines' black, so untouched pixels can be told
        // from drawn ones.
        HBRUSH grey = CreateSolidBrush(kGrey);
        FillRect(m_hdc, &all, grey);
        DeleteObject(grey);
        m_dc.Attach(m_hdc);
        WriteNativeFile(Home() + "/p.bmp", AsBmpFile(Dib24(7, 5)));
        m_graphic.SetFilename(VLPath("C:\\p.bmp"));
    }
    void TearDown() override {
        // Attach lent the handle to m_dc; without Detach its destructor would delete the context a
        // second time. The bitmap is selected out before DeleteObject, as GDI does not delete one
        // that a context still holds.
        m_dc.Detach();
        SelectObject(m_hdc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_hdc);
        DataTestEnv::TearDown();
    }
    // Right and bottom are excluded, as in GDI rectangles: 10 to 50 reads columns 10 to 49.
    std::set<COLORREF> ColoursIn(const CRect& r) {
        std::set<COLORREF> seen;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                seen.insert(GetPixel(m_hdc, x, y));
        return seen;
    }

    static constexpr int kW = 60, kH = 50;
    static constexpr COLORREF kGrey = RGB(128, 128, 128);
    static constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
    HDC m_hdc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    CDC m_dc;
    CGraphic m_graphic;
};

} // namespace

TEST_F(DraftMode, ABoxWithItsDiagonalsAfterTheBitmapIsLoaded) {
    Doc().SetDraftMode(TRUE);
    // Nothing is loaded yet, so a bitmap found after Display was loaded by Display, draft mode or
    // not.
    ASSERT_EQ(m_graphic.DIB(), nullptr);
    CGraphicStyle plain;
    CRect target(10, 10, 50, 40);
    m_graphic.Display(&m_dc, &target, plain, 0);
    EXPECT_NE(m_graphic.DIB(), nullptr);
    if (const char* dir = std::getenv("VL_KEEP_PNG"))
        VLSaveDCAsPng(m_hdc, (std::string(dir) + "/draft.png").c_str());

    // The box is 40 by 30, so a diagonal moves 3 rows for every 4 columns: at x 18, 8 columns in,
    // one is 6 rows down at y 16 and the other 6 rows up at y 34.
    struct Case {
        int x, y;
        COLORREF colour;
    } cases[] = {
        {10, 10, kBlack}, {49, 10, kBlack}, {10, 39, kBlack}, {49, 39, kBlack}, // the outline
        {30, 25, kBlack}, {18, 16, kBlack}, {18, 34, kBlack}, {42, 16, kBlack}, // both diagonals
        {30, 15, kWhite}, {30, 35, kWhite}, {14, 25, kWhite}, {46, 25, kWhite}, // between them
        {9, 20, kGrey},   {50, 20, kGrey},  {30, 9, kGrey},   {30, 40, kGrey},  // outside the box
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPixel(m_hdc, c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(ColoursIn(target), (std::set<COLORREF>{kBlack, kWhite}));
}

TEST_F(DraftMode, OutOfDraftModeThePictureIsDrawn) {
    CGraphicStyle plain;
    // As large as the 7 by 5 bitmap, so nothing is scaled and canvas pixel (12, 13) is picture
    // pixel (2, 3).
    CRect target(10, 10, 17, 15);
    m_graphic.Display(&m_dc, &target, plain, 0);
    EXPECT_EQ(GetPixel(m_hdc, 12, 13), PixelAt(2, 3));
}

TEST_F(DraftMode, NothingForAnIgnoredOrMissingPicture) {
    Doc().SetDraftMode(TRUE);
    CGraphicStyle plain;
    CRect target(10, 10, 50, 40);
    CGraphic missing;
    missing.SetFilename(VLPath("C:\\nowhere.bmp"));
    // The missing-picture question comes up and is cancelled.
    VLSetModalScript(1475, [](HWND hDlg, void*) { SendMessage(GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0); });
    missing.Display(&m_dc, &target, plain, 0);
    VLClearModalScripts();
    m_graphic.SetIgnore(TRUE);
    m_graphic.Display(&m_dc, &target, plain, 0);
    // Checked once for both calls: any drawing by either would have left a colour besides grey.
    EXPECT_EQ(ColoursIn(target), std::set<COLORREF>{kGrey});
}
