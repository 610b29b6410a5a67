// The format bar on the program's main frame: the size arithmetic, the face and size boxes worked as a
// user would, the font buttons' checks and the two colour menus.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NotesTestSupport.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "notes/CNoteApp.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteFormatBar.h"
#include "notes/CNoteView.h"
#include "notes/NoteFrames.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/FrameTestHooks.h"
#include "ui/UiTestHooks.h"

namespace {

TEST(FormatBarSizes, TextsReadAsTwipsAndTwipsWrittenAsPoints) {
    struct Read {
        const char* text;
        int twips;
    };
    // -1 empty, -2 not a number, 0 negative, above 32760 too large (before any conversion).
    const Read reads[] = {{"10.5", 210},    {"10.4", 208},   {"12", 240},   {" \t12\t ", 240}, {"0.5", 10},
                          {"1639", 32761},  {"1638", 32760}, {"", -1},      {" \t", -1},       {"12pt", -2},
                          {"inf", -2},      {"nan", -2},     {"0x10", -2},  {"1,5", -2},       {"1e", -2},
                          {"1e300", 32761}, {"1e3", 20000},  {"1e-400", 0}, {"-3", 0},         {"+7", 140},
                          {".5", 10},       {"5.", 100},     {".", -2},     {"1 2", -2}};
    for (const Read& r : reads)
        EXPECT_EQ(ReadSizeTwips(r.text), r.twips) << '"' << r.text << '"';
    struct Write {
        int twips;
        const char* text;
    };
    const Write writes[] = {{195, "10"}, {210, "10.5"}, {208, "10.5"},   {240, "12"}, {-1, ""},
                            {0, "0"},    {10, "0.5"},   {32760, "1638"}, {14, "0.5"}, {15, "1"}};
    for (const Write& w : writes)
        EXPECT_EQ(std::string(FormatPoints(w.twips)), w.text) << w.twips;
}

class FormatBarTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        VLSetMessageBoxAnswerer(
            [](const char* text, const char*, UINT type, void* self) {
                static_cast<FormatBarTest*>(self)->boxes.push_back({text, type});
                return int(IDOK);
            },
            this);
    }
    void TearDown() override {
        if (app) {
            if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd))
                app->m_pMainWnd->SendMessage(WM_CLOSE);
            VLPumpMessages();
            app->ExitInstance();
            app.reset();
        }
        VLResetFrameHooksForTests();
        NotesTest::TearDown();
    }
    void Start() {
        app = std::make_unique<CNoteApp>();
        app->m_lpCmdLine = "";
        ASSERT_TRUE(app->InitInstance());
        VLPumpMessages();
        app->OnIdle(0);
    }
    CMainFrame* Main() const { return static_cast<CMainFrame*>(app->m_pMainWnd); }
    CNoteFormatBar& Bar() const { return Main()->m_wndFormatBar; }
    CNoteView* View() const { return static_cast<CNoteView*>(Main()->MDIGetActive()->GetActiveView()); }
    static HWND EditOf(CComboBox& box) { return ::GetWindow(box.m_hWnd, GW_CHILD); }
    // Into the box as a user: click it, clear it, type.
    void Type(CComboBox& box, const char* text) {
        box.SetFocus();
        box.SetWindowText("");
        VLTypeTextForTest(EditOf(box), text);
        VLPumpMessages();
    }
    // The program's loop for waiting keys: its pre-translation first.
    void Loop() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
    }
    void Leave() {
        View()->SetFocus();
        VLPumpMessages();
    }
    static std::string Text(CWnd& w) {
        CString s;
        w.GetWindowText(s);
        return std::string(s);
    }
    static std::vector<std::string> Items(CComboBox& box) {
        std::vector<std::string> items;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString s;
            box.GetLBText(i, s);
            items.push_back(std::string(s));
        }
        return items;
    }

    struct Box {
        std::string text;
        UINT type;
    };
    std::unique_ptr<CNoteApp> app;
    std::vector<Box> boxes;
};

TEST_F(FormatBarTest, TheMainFrameCarriesTheBarWithItsBoxesOverTheFirstAndThirdButtons) {
    Start();
    CNoteFormatBar& bar = Bar();
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_EQ(bar.GetDlgCtrlID(), 45);
    EXPECT_EQ(bar.GetCount(), 11);
    EXPECT_EQ(bar.GetBarStyle() & 0xFFFF, 0x2838u);
    EXPECT_EQ(bar.m_dwDockStyle, 0xA000u);
    EXPECT_EQ(Text(bar), "Formatting");
    const UINT ids[] = {42, 0, 43, 0, 37, 38, 39, 0, 40, 41, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(bar.GetItemID(i), ids[i]) << i;
    EXPECT_GT(bar.m_cxAvgChar, 0);
    for (int i : {0, 2}) {
        CComboBox& box = i == 0 ? static_cast<CComboBox&>(bar.m_comboFontName) : bar.m_comboFontSize;
        CRect item, rc;
        bar.GetItemRect(i, &item);
        box.GetWindowRect(&rc);
        bar.ScreenToClient(&rc.TopLeft());
        bar.ScreenToClient(&rc.BottomRight());
        EXPECT_EQ(item.Width(), rc.Width()) << i;
        EXPECT_EQ(rc.left, item.left) << i;
        EXPECT_EQ(rc.top, (bar.CalcFixedLayout(FALSE, TRUE).cy - rc.Height()) / 2 + 1) << i;
        EXPECT_TRUE(box.IsWindowVisible()) << i;
    }
    EXPECT_EQ(bar.m_comboFontName.GetItemHeight(-1), bar.m_comboFontSize.GetItemHeight(-1));
    EXPECT_EQ(bar.m_comboFontName.m_nLimitText, 32);
    EXPECT_EQ(bar.m_comboFontSize.m_nLimitText, 4);
}

} // namespace
