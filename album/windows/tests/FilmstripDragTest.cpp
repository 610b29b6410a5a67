// The film strip moved and sized with the real mouse on a display (Xvfb with xcb): a drag on its band, drags
// on its ends, and the place and tile count a new strip finds in the profile afterwards.

#include "WindowTestSupport.h"

#include "windows/SFilmstripWnd.h"
#include "windows/STileWnd.h"

#include "model/SAppValues.h"
#include "model/SSettings.h"

#include "ui/UiTestHooks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

class PlainApp : public CWinApp, public SAppValues {
public:
    PlainApp() : CWinApp("Pictavia") {}
    BOOL IsStarting() override { return FALSE; }
    BOOL IsEmbeddedOrAutomated() override { return FALSE; }
    CRastrelDocument* GetImageServer() override { return nullptr; }
    const char* GetCdromDrives() override { return ""; }
};

CRect WindowRect(CWnd& w) {
    RECT r{};
    ::GetWindowRect(w.m_hWnd, &r);
    return CRect(r);
}

// Where the X server shows visible windows of the given size: their top-left corners.
std::vector<CPoint> PlacesOnTheDisplay(CSize size) {
    std::vector<CPoint> out;
    FILE* p = popen("xdotool search --onlyvisible --name '.*' getwindowgeometry --shell %@ 2>/dev/null", "r");
    if (!p) return out;
    char line[256];
    int x = 0, y = 0, w = 0;
    while (fgets(line, sizeof line, p)) {
        std::sscanf(line, "X=%d", &x);
        std::sscanf(line, "Y=%d", &y);
        std::sscanf(line, "WIDTH=%d", &w);
        int h = 0;
        if (std::sscanf(line, "HEIGHT=%d", &h) == 1 && w == size.cx && h == size.cy) out.emplace_back(x, y);
    }
    pclose(p);
    return out;
}

class FilmstripDragTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_app = std::make_unique<PlainApp>();
        m_main = std::make_unique<RecordingMainWnd>();
        m_link = std::make_unique<TestOwnerLink>();
        // Eight bins of one picture each.
        m_many = NewCategory("Many");
        m_link->Root().AddChild(m_many, -1);
        for (int i = 0; i < 8; ++i) {
            CString name;
            name.Format("B%d", i);
            SCategory* bin = NewCategory(name);
            m_many->AddChild(bin, -1);
            bin->AddChild(new TestObject("C:\\P.BMP", name, RGB(30 * i, 80, 160)), -1);
        }
    }
    void TearDown() override {
        m_strip.reset();
        m_link.reset();
        m_main.reset();
        m_app.reset();
        WindowTest::TearDown();
    }
    SFilmstripWnd& Make() {
        m_strip = std::make_unique<SFilmstripWnd>();
        EXPECT_TRUE(m_strip->CreateStrip(WS_VISIBLE, CRect(), m_main.get(), m_link.get(), 64, 64, TRUE));
        return *m_strip;
    }
    size_t Shown(SFilmstripWnd& f) {
        size_t n = 0;
        SSegmentWnd& s = f.GetStrip();
        for (int i = 0; i < s.GetTileCount(); ++i)
            n += static_cast<STileWnd*>(s.GetTile(i))->GetBin() != nullptr;
        return n;
    }

    std::unique_ptr<TestOwnerLink> m_link;
    std::unique_ptr<PlainApp> m_app;
    std::unique_ptr<RecordingMainWnd> m_main;
    std::unique_ptr<SFilmstripWnd> m_strip;
    SCategory* m_many = nullptr;
};

// A person's hand on the mouse: xdotool runs while the strip's messages are handled.
void Hand(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto pumpFor = [](int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        MSG m;
        while (std::chrono::steady_clock::now() < end) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
        pumpFor(10);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pumpFor(500);
}

// Presses at a screen point, goes to another in a few steps and lets go there.
void DragOnTheScreen(CPoint from, CPoint to) {
    std::vector<std::string> a{"mousemove",
                               std::to_string(from.x),
                               std::to_string(from.y),
                               "sleep",
                               "0.2",
                               "mousedown",
                               "1",
                               "sleep",
                               "0.2"};
    for (int i = 1; i <= 4; ++i) {
        const CPoint p(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        for (const std::string& s : {std::string("mousemove"), std::to_string(p.x), std::to_string(p.y),
                                     std::string("sleep"), std::string("0.1")})
            a.push_back(s);
    }
    for (const char* s : {"sleep", "0.2", "mouseup", "1"})
        a.push_back(s);
    Hand(a);
}

void Screenshot(const char* name) {
    const char* look = std::getenv("VL_LOOK_DIR");
    if (!look) return;
    std::filesystem::create_directories(look);
    const std::string cmd = std::string("import -window root '") + look + "/" + name + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Under Xvfb with xcb, with the real mouse: the strip follows a drag on its band, a drag on an end edge adds
// or takes whole tiles with only that edge moving, and a new strip after the settings went through the
// profile stands where the last one was left, with its tile count.
TEST_F(FilmstripDragTest, DraggedWithTheMouseOnADisplay) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (!qpa || std::string(qpa) != "xcb") GTEST_SKIP() << "runs under Xvfb with xcb";
    // The settings object saves only what it loaded.
    g_settings.Load(m_app.get(), FALSE);
    g_settings.m_nShowSprocket = 1;
    g_settings.m_nHorizontal = 1;
    g_settings.m_nHFilmStripX = 100;
    g_settings.m_nHFilmStripY = 100;
    g_settings.m_nHFilmStripTiles = 3;
    SFilmstripWnd& f = Make();
    f.OpenContainer(m_many);
    Hand({"sleep", "0.3"});
    const CSize three = f.GetSizeForTiles(3), four = f.GetSizeForTiles(4), five = f.GetSizeForTiles(5);
    ASSERT_EQ(PlacesOnTheDisplay(three), (std::vector<CPoint>{CPoint(100, 100)}));
    Screenshot("strip-h-start.png");

    // On the sprocket band, half way along: the caption.
    DragOnTheScreen(CPoint(100 + three.cx / 2, 104), CPoint(250 + three.cx / 2, 224));
    EXPECT_EQ(WindowRect(f), CRect(CPoint(250, 220), three));
    EXPECT_EQ(PlacesOnTheDisplay(three), (std::vector<CPoint>{CPoint(250, 220)}));
    EXPECT_EQ(g_settings.m_nHFilmStripX, 250);
    EXPECT_EQ(g_settings.m_nHFilmStripY, 220);
    Screenshot("strip-h-moved.png");

    // The right end, a little more than a tile out: one more tile, the left end stays.
    DragOnTheScreen(CPoint(250 + three.cx - 2, 220 + three.cy / 2),
                    CPoint(250 + four.cx + 16, 220 + three.cy / 2));
    EXPECT_EQ(WindowRect(f), CRect(CPoint(250, 220), four));
    EXPECT_EQ(g_settings.m_nHFilmStripTiles, 4);
    // The left end, a tile and a bit further out: five tiles, the right end stays.
    const int right = 250 + four.cx;
    DragOnTheScreen(CPoint(251, 220 + four.cy / 2),
                    CPoint(251 - (five.cx - four.cx) - 20, 220 + four.cy / 2));
    EXPECT_EQ(WindowRect(f), CRect(right - five.cx, 220, right, 220 + five.cy));
    EXPECT_EQ(PlacesOnTheDisplay(five), (std::vector<CPoint>{CPoint(right - five.cx, 220)}));
    EXPECT_EQ(g_settings.m_nHFilmStripX, right - five.cx);
    EXPECT_EQ(g_settings.m_nHFilmStripTiles, 5);
    EXPECT_EQ(Shown(f), 5u);
    Screenshot("strip-h-sized.png");

    // The vertical strip: its band at the left, its ends at the top and bottom.
    f.SetOrientation(FALSE);
    Hand({"sleep", "0.3"});
    const CSize vThree = f.GetSizeForTiles(3), vFour = f.GetSizeForTiles(4);
    const CRect v0 = WindowRect(f);
    ASSERT_EQ(v0.Size(), vThree);
    DragOnTheScreen(CPoint(v0.left + 4, v0.top + vThree.cy / 2),
                    CPoint(v0.left + 604, v0.top + 60 + vThree.cy / 2));
    EXPECT_EQ(WindowRect(f), CRect(CPoint(v0.left + 600, v0.top + 60), vThree));
    const CRect v1 = WindowRect(f);
    DragOnTheScreen(CPoint(v1.left + vThree.cx / 2, v1.bottom - 2),
                    CPoint(v1.left + vThree.cx / 2, v1.top + vFour.cy + 16));
    EXPECT_EQ(WindowRect(f), CRect(v1.TopLeft(), vFour));
    EXPECT_EQ(g_settings.m_nVFilmStripX, v1.left);
    EXPECT_EQ(g_settings.m_nVFilmStripY, v1.top);
    EXPECT_EQ(g_settings.m_nVFilmStripTiles, 4);
    EXPECT_EQ(g_settings.m_nHorizontal, 0);
    Screenshot("strip-v-sized.png");

    // Through the profile and back, as at the end of one run and the start of the next.
    m_strip.reset();
    g_settings.Save(m_app.get());
    g_settings.m_nHorizontal = 1;
    g_settings.m_nHFilmStripX = g_settings.m_nHFilmStripY = g_settings.m_nVFilmStripX =
        g_settings.m_nVFilmStripY = 0;
    g_settings.m_nHFilmStripTiles = g_settings.m_nVFilmStripTiles = 3;
    g_settings.Load(m_app.get(), FALSE);
    SFilmstripWnd& again = Make();
    again.OpenContainer(m_many);
    Hand({"sleep", "0.3"});
    EXPECT_EQ(PlacesOnTheDisplay(vFour), (std::vector<CPoint>{v1.TopLeft()}));
    Screenshot("strip-v-again.png");
    again.SetOrientation(TRUE);
    Hand({"sleep", "0.3"});
    EXPECT_EQ(PlacesOnTheDisplay(five), (std::vector<CPoint>{CPoint(right - five.cx, 220)}));
    Screenshot("strip-h-again.png");
}

} // namespace
