// The film strip and the program palette: painted through it when the program has one, realised again when
// the palette changes, and left alone when there is none.

#include "WindowTestSupport.h"

#include "windows/AlbumWindows.h"
#include "windows/SFilmstripWnd.h"

#include "model/SAppValues.h"
#include "model/SSettings.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"
#include "ui/UiTestHooks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks, through recorded drawing calls and the window's update region, when the strip selects
// and realises the program palette and when it asks to be painted again. The fixture builds the
// application, main window and owner link first, then a strip of three tiles opened on the link's
// first category. Tests start without a palette; GivePalette makes one and publishes it through
// the global g_pPalette, after which PaintedCalls or OnPaletteChanged shows the difference.
class PlainApp : public CWinApp, public SAppValues {
public:
    PlainApp() : CWinApp("Pictavia") {}
    BOOL IsStarting() override { return FALSE; }
    BOOL IsEmbeddedOrAutomated() override { return FALSE; }
    CRastrelDocument* GetImageServer() override { return nullptr; }
    const char* GetCdromDrives() override { return ""; }
};

class FilmstripPaletteTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_app = std::make_unique<PlainApp>();
        m_main = std::make_unique<RecordingMainWnd>();
        m_link = std::make_unique<TestOwnerLink>();
        g_settings.m_nHorizontal = 1;
        g_settings.m_nHFilmStripTiles = 3;
        g_settings.m_nShowSprocket = 1;
        m_strip = std::make_unique<SFilmstripWnd>();
        ASSERT_TRUE(m_strip->CreateStrip(WS_VISIBLE, CRect(), m_main.get(), m_link.get(), 64, 64, TRUE));
        m_strip->OpenContainer(m_link->Category(0));
    }
    void TearDown() override {
        // g_pPalette is a plain pointer to the object m_palette owns, so it is cleared before that
        // object goes; otherwise the next test would begin with a dangling palette.
        g_pPalette = nullptr;
        m_strip.reset();
        m_palette.reset();
        m_link.reset();
        m_main.reset();
        m_app.reset();
        WindowTest::TearDown();
    }
    // A small palette as the program's.
    void GivePalette() {
        // LOGPALETTE declares room for a single entry, so this struct repeats its layout (version,
        // count, entries) with space for two and is passed by cast.
        struct {
            WORD version, count;
            PALETTEENTRY entries[2];
        } block{0x300, 2, {{255, 0, 0, 0}, {0, 0, 255, 0}}};
        m_palette = std::make_unique<CPalette>();
        ASSERT_TRUE(m_palette->CreatePalette(reinterpret_cast<LOGPALETTE*>(&block)));
        g_pPalette = m_palette.get();
    }
    std::vector<std::string> PaintedCalls() {
        CRect rc;
        m_strip->GetClientRect(&rc);
        HDC rec = VLCreateRecordingDC(rc.Width(), rc.Height());
        // Remembered before painting, because a paint that selects a palette has to select the
        // earlier one again before it returns.
        const HGDIOBJ before = GetCurrentObject(rec, OBJ_PAL);
        m_strip->Paint(*CDC::FromHandle(rec));
        EXPECT_EQ(GetCurrentObject(rec, OBJ_PAL), before) << "the previous palette is back";
        std::vector<std::string> names;
        for (const VLRecordedCall& c : VLRecordedCalls(rec))
            names.push_back(c.name);
        DeleteDC(rec);
        return names;
    }
    bool NeedsPaint() {
        RECT r;
        // FALSE asks for no background erase, and the query does not validate the region, so
        // asking twice gives the same answer.
        return GetUpdateRect(m_strip->m_hWnd, &r, FALSE) != 0;
    }

    std::unique_ptr<TestOwnerLink> m_link;
    std::unique_ptr<PlainApp> m_app;
    std::unique_ptr<RecordingMainWnd> m_main;
    std::unique_ptr<SFilmstripWnd> m_strip;
    std::unique_ptr<CPalette> m_palette;
};

TEST_F(FilmstripPaletteTest, ThePaintDrawsThroughTheProgramPaletteWhenThereIsOne) {
    GivePalette();
    const std::vector<std::string> calls = PaintedCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "SelectPalette");
    EXPECT_EQ(calls[1], "RealizePalette");
    // Put back once the texture is down, before the frame is drawn over it.
    const auto back = std::find(calls.begin() + 2, calls.end(), "SelectPalette");
    const auto frame = std::find(calls.begin(), calls.end(), "ExtTextOut");
    ASSERT_NE(back, calls.end());
    ASSERT_NE(frame, calls.end());
    // Positions in one call list stand for time: the second SelectPalette must come before the
    // first ExtTextOut, and the BitBlt calls of the texture must lie between the two palette
    // selections.
    EXPECT_LT(back, frame);
    EXPECT_GT(std::count(calls.begin() + 2, back, std::string("BitBlt")), 0);
}

TEST_F(FilmstripPaletteTest, WithoutAPaletteThePaintSelectsNone) {
    const std::vector<std::string> calls = PaintedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("SelectPalette")), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("RealizePalette")), 0);
    EXPECT_GT(std::count(calls.begin(), calls.end(), std::string("ExtTextOut")), 0);
}

TEST_F(FilmstripPaletteTest, APaletteChangeRepaintsOnlyWhenTheProgramHasAPalette) {
    VLPumpMessages();
    // Pumping has used up the paint left from creation; without this check a pending paint would
    // hide whether OnPaletteChanged invalidated anything.
    ASSERT_FALSE(NeedsPaint());
    m_strip->OnPaletteChanged();
    EXPECT_FALSE(NeedsPaint());
    GivePalette();
    m_strip->OnPaletteChanged();
    EXPECT_TRUE(NeedsPaint());
}

} // namespace
