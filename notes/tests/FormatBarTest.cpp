// The format bar on the program's main frame: the size arithmetic, the face and size boxes worked as a
// user would, the font buttons' checks and the two colour menus.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NoteTestSupport.h"
#include "NotesTestSupport.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "notes/CNoteApp.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteFormatBar.h"
#include "notes/CNoteView.h"
#include "notes/NoteColorMenus.h"
#include "notes/NoteColors.h"
#include "notes/NoteFrames.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/ControlTestHooks.h"
#include "ui/FrameTestHooks.h"
#include "ui/Menus.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

namespace {

// Checks both directions of the size arithmetic without a window. A point is 20 twips, so "10.4"
// reads as 208 and "1638" as 32760, the largest size accepted.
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
    // Points are written to the nearest half, ties going up. 208 twips are 10.4 points and give
    // "10.5"; 195 are 9.75 and give "10"; 14 are 0.7 and give "0.5", while 15 are 0.75 and give
    // "1". The empty mark -1 gives an empty text.
    const Write writes[] = {{195, "10"}, {210, "10.5"}, {208, "10.5"},   {240, "12"}, {-1, ""},
                            {0, "0"},    {10, "0.5"},   {32760, "1638"}, {14, "0.5"}, {15, "1"}};
    for (const Write& w : writes)
        EXPECT_EQ(std::string(FormatPoints(w.twips)), w.text) << w.twips;
}

// Runs the whole program for each test: Start brings it up, the helpers work the bar as a user
// would, and TearDown closes it. Tests read the outcome from g_noteSettings, the bar and the
// recorded message boxes.
class FormatBarTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        // Answers each message box with OK at once, so that no test waits for a user, and records
        // it in boxes. The callback is a plain function without captures, hence the fixture passed
        // as its context.
        VLSetMessageBoxAnswerer(
            [](const char* text, const char*, UINT type, void* self) {
                static_cast<FormatBarTest*>(self)->boxes.push_back({text, type});
                return int(IDOK);
            },
            this);
    }
    // Also copes with a test that never called Start or whose main window is already gone. The
    // window closes and its messages are handled while the application object still exists;
    // ExitInstance and the release of the object follow.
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
    // The idle pass at the end matters: the bar takes over the note's font and button states
    // during idle time. The function returns void because ASSERT_TRUE needs that.
    void Start() {
        app = std::make_unique<CNoteApp>();
        app->m_lpCmdLine = "";
        ASSERT_TRUE(app->InitInstance());
        VLPumpMessages();
        app->OnIdle(0);
    }
    CMainFrame* Main() const { return static_cast<CMainFrame*>(app->m_pMainWnd); }
    CNoteFormatBar& Bar() const { return Main()->m_wndFormatBar; }
    // Needs an open note: the view is reached through the active MDI child.
    CNoteView* View() const { return static_cast<CNoteView*>(Main()->MDIGetActive()->GetActiveView()); }
    // The combo box's edit control is its first child window. Typing and key presses are sent
    // there, and it is also the window that GetFocus reports.
    static HWND EditOf(CComboBox& box) { return ::GetWindow(box.m_hWnd, GW_CHILD); }
    // Into the box as a user: click it, clear it, type.
    void Type(CComboBox& box, const char* text) {
        // Replaces the text but does not apply it; the tests call Leave for that.
        box.SetFocus();
        box.SetWindowText("");
        VLTypeTextForTest(EditOf(box), text);
        VLPumpMessages();
    }
    // The program's loop for waiting keys: its pre-translation first.
    void Loop() {
        // Runs until the queue is empty. A message that PreTranslateMessage takes is not
        // dispatched as well, which is how Tab, Enter and Escape get their special meaning in the
        // boxes. Tests of such keys press the key and then call this.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
    }
    // Moving the focus to the note makes a box apply what was typed, or refuse it with a message.
    void Leave() {
        View()->SetFocus();
        VLPumpMessages();
    }
    static std::string Text(CWnd& w) {
        CString s;
        w.GetWindowText(s);
        return std::string(s);
    }
    // Pictures a person looks at: moved to the folder VL_KEEP_PICTURES names, when it is set.
    void Keep(std::initializer_list<const char*> names) const {
        if (const char* keep = std::getenv("VL_KEEP_PICTURES"))
            for (const char* name : names)
                std::rename(Scratch(name).c_str(), (std::string(keep) + "/" + name).c_str());
    }
    // Returns the texts in list order, so comparing them checks sorting and duplicates as well as
    // content.
    static std::vector<std::string> Items(CComboBox& box) {
        std::vector<std::string> items;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString s;
            box.GetLBText(i, s);
            items.push_back(std::string(s));
        }
        return items;
    }

    // One message box as it was shown; the text is copied into a string.
    struct Box {
        std::string text;
        UINT type;
    };
    // Empty until Start; TearDown releases it after ExitInstance rather than leaving it to the
    // fixture's destructor.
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
    // The positions here are the indices used in the tests below: 0 and 2 lie under the combo
    // boxes, 4 to 6 are bold, italic and underline, 8 and 9 the two colour buttons. An id of 0 is
    // a separator.
    const UINT ids[] = {42, 0, 43, 0, 37, 38, 39, 0, 40, 41, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(bar.GetItemID(i), ids[i]) << i;
    EXPECT_GT(bar.m_cxAvgChar, 0);
    // The box's rectangle comes in screen coordinates and the item's in the bar's own, so both
    // corners are converted before comparing. Each box must be as wide as its item, start at the
    // same left edge and sit one pixel below the vertical centre.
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

// A negative height asks for a character height in pixels. The structure starts zeroed, so the
// copied name stays terminated, the character set is 0, and italic and underline are off.
LOGFONT Font(const char* face, int height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// At 96 dpi a pixel is 1440 / 96 = 15 twips. Height -13 is thus 195 twips or 9.75 points, and the
// box shows "10".
TEST_F(FormatBarTest, TheSizeBoxShowsAndAppliesHalfPointsAtNinetySixDpi) {
    Start();
    CPointSizeCombo& size = Bar().m_comboFontSize;
    View()->SetDisplayFont(Font("Arial", -13));
    app->OnIdle(0);
    EXPECT_EQ(Text(size), "10");
    // 10 points are 200 twips, or 13.3 pixels, cut to 13: typing the size on show leaves the
    // font's height as it was.
    Type(size, "10");
    Leave();
    EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -13);
    // 11 points are 220 twips, or 14.7 pixels, cut to 14 and not rounded to 15. Read back, 14
    // pixels are 210 twips, so the box then shows "10.5".
    Type(size, "11");
    Leave();
    EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -14);
    app->OnIdle(0);
    EXPECT_EQ(Text(size), "10.5");
    // Exponents are accepted: 1000 points are 20000 twips, or 1333 whole pixels.
    Type(size, "1e3");
    Leave();
    EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -1333);
    EXPECT_TRUE(boxes.empty());
    // Escape after typing: the box shows the note's size again and the note keeps its font.
    View()->SetDisplayFont(Font("Arial", -14));
    app->OnIdle(0);
    Type(size, "30");
    // Idle passes leave a box that has the focus alone.
    app->OnIdle(0);
    EXPECT_EQ(Text(size), "30");
    // Escape has to go through Loop to reach the pre-translation. It restores the text and hands
    // the focus to the note; height -14 afterwards shows that the typed 30 was dropped on the way.
    VLPressKeyForTest(EditOf(size), VK_ESCAPE);
    Loop();
    EXPECT_EQ(Text(size), "10.5");
    EXPECT_EQ(::GetFocus(), View()->m_hWnd);
    EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -14);
}

TEST_F(FormatBarTest, ANewNoteShowsItsFontInTheBarAsItIsMade) {
    Start();
    // Height -21 is 315 twips, or 15.75 points, shown as "16". No idle pass runs between OnFileNew
    // and the checks, so the texts must come from making the note itself.
    g_noteSettings.displayFont = Font("Times New Roman", -21);
    app->OnFileNew();
    EXPECT_EQ(Text(Bar().m_comboFontName), "Times New Roman");
    EXPECT_EQ(Text(Bar().m_comboFontSize), "16");
}

TEST_F(FormatBarTest, KeysInTheBoxesMoveBetweenThemOpenTheListAndGoBackToTheNote) {
    Start();
    CNoteFormatBar& bar = Bar();
    bar.m_comboFontName.SetFocus();
    // Tab goes from the face box to the size box and, pressed again, back to the face box, so it
    // never leaves the pair here.
    VLPressKeyForTest(EditOf(bar.m_comboFontName), VK_TAB);
    Loop();
    EXPECT_EQ(::GetFocus(), EditOf(bar.m_comboFontSize));
    VLPressKeyForTest(EditOf(bar.m_comboFontSize), VK_TAB);
    Loop();
    EXPECT_EQ(::GetFocus(), EditOf(bar.m_comboFontName));
    // Down opens the list (not with Ctrl held); the size list is filled as it opens.
    bar.m_comboFontSize.SetFocus();
    VLPressKeyForTest(EditOf(bar.m_comboFontSize), VK_DOWN, VLKEY_CONTROL);
    Loop();
    EXPECT_FALSE(bar.m_comboFontSize.GetDroppedState());
    VLPressKeyForTest(EditOf(bar.m_comboFontSize), VK_DOWN);
    Loop();
    EXPECT_TRUE(bar.m_comboFontSize.GetDroppedState());
    // The 16 entries are the standard sizes from 8 to 72, which the size list test below spells
    // out.
    EXPECT_EQ(bar.m_comboFontSize.GetCount(), 16);
    // The list is closed first, so Enter meets a closed box and returns the focus to the note.
    bar.m_comboFontSize.ShowDropDown(FALSE);
    VLPressKeyForTest(EditOf(bar.m_comboFontSize), VK_RETURN);
    Loop();
    EXPECT_EQ(::GetFocus(), View()->m_hWnd);
}

TEST_F(FormatBarTest, SizesOutOfRangeOrNotNumbersAreRefusedWithAMessage) {
    Start();
    CPointSizeCombo& size = Bar().m_comboFontSize;
    // Height -16 is 240 twips, so "12" is the text the box must come back to after every case.
    View()->SetDisplayFont(Font("Arial", -16));
    CString notNumber, range;
    notNumber.LoadString(IDS_NOT_A_NUMBER);
    range.LoadString(IDS_SIZE_RANGE);
    // Pins the wording itself, since the loop compares the boxes with whatever text was loaded.
    ASSERT_EQ(std::string(range), "The number must be between 1 and 1638");
    struct Case {
        const char* typed;
        const CString* message;
    };
    // The limits are 20 and 32760 twips: "0.5" gives 10, "-2" gives 0 and "1639" gives 32761, so
    // all three get the range message. An empty box is not an error: it changes nothing and shows
    // no message.
    const Case cases[] = {{"0.5", &range},      {"1639", &range},    {"1e300", &range},    {"-2", &range},
                          {"12pt", &notNumber}, {"inf", &notNumber}, {"0x1A", &notNumber}, {"", nullptr}};
    for (const Case& c : cases) {
        boxes.clear();
        // Cleared for each case, together with the recorded boxes, so a leftover from the case
        // before cannot hide a change or add a message.
        View()->GetDocument()->SetModifiedFlag(FALSE);
        Type(size, c.typed);
        Leave();
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u) << c.typed;
            EXPECT_EQ(boxes[0].text, std::string(*c.message)) << c.typed;
            // The mask 0xF0 picks the icon out of the message box type and leaves the button bits
            // aside.
            EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONINFORMATION)) << c.typed;
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -16) << c.typed;
        EXPECT_FALSE(View()->GetDocument()->IsModified()) << c.typed;
        // The next idle pass brings the box back to the note's size.
        app->OnIdle(0);
        EXPECT_EQ(Text(size), "12") << c.typed;
    }
}

TEST_F(FormatBarTest, TheSizeListHoldsRasterHeightsInOrderTheStandardSizesOrNothing) {
    VLOfferedFont raster;
    raster.face = "Small Fonts";
    // Each pair is a cell height and the part of it to subtract: 14 - 2 = 12 pixels, then 9, 12
    // and 10. The two 12s check that a size is listed once.
    raster.fontType = RASTER_FONTTYPE;
    // Character heights 12, 9, 12 and 10 pixels at 96 dpi: 180, 135, 180 and 150 twips (9, 7, 9, 7.5).
    raster.rasterSizes = {{14, 2}, {11, 2}, {13, 1}, {12, 2}};
    VLOfferedFont arial;
    arial.face = "Arial";
    VLSetOfferedFontsForTest({raster, arial});
    Start();
    CPointSizeCombo& size = Bar().m_comboFontSize;
    // Added out of order and with 240 twice, the sizes must come out sorted and single. The item
    // data keeps the twips behind each text, here 240 for "12".
    for (int twips : {240, 180, 240, 200})
        size.AddRasterSize(twips);
    EXPECT_EQ(Items(size), (std::vector<std::string>{"9", "10", "12"}));
    EXPECT_EQ(size.GetItemData(2), 240u);

    // Opening the size list fills it for the face named in the other box, so the face is set first
    // and the items are read while the list is open.
    auto drop = [&](const char* face) {
        Bar().m_comboFontName.SetBoxText(face, TRUE);
        size.SetFocus();
        size.ShowDropDown(TRUE);
        std::vector<std::string> items = Items(size);
        size.ShowDropDown(FALSE);
        return items;
    };
    // Raster faces come only from a printer's list; the sizes are listed as for the screen.
    Bar().m_comboFontName.FillFaceList(NoteScreenDC(), TRUE);
    // 135, 150 and 180 twips are 6.75, 7.5 and 9 points; the first rounds to "7".
    EXPECT_EQ(drop("Small Fonts"), (std::vector<std::string>{"7", "7.5", "9"}));
    EXPECT_EQ(drop("Arial"), (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                                       "22", "24", "26", "28", "36", "48", "72"}));
    // A face that is not offered gets an empty list instead of the standard sizes.
    EXPECT_TRUE(drop("Zapf Typed").empty());
}

TEST_F(FormatBarTest, FacesAreListedOncePerCharacterSetAndChoosingOneAppliesItsSet) {
    VLOfferedFont western;
    western.face = "Courier New";
    western.pitchAndFamily = FF_MODERN | FIXED_PITCH;
    // Copied from the western font so that both share the face name and pitch; the list then has
    // to tell them apart by the script in brackets.
    VLOfferedFont cyrillic = western;
    cyrillic.charSet = 204;
    cyrillic.script = "Cyrillic";
    VLOfferedFont mac;
    mac.face = "Geneva";
    mac.charSet = 77;
    VLOfferedFont raster;
    raster.face = "Small Fonts";
    raster.fontType = RASTER_FONTTYPE;
    raster.rasterSizes = {{13, 2}};
    VLOfferedFont arial;
    arial.face = "Arial";
    arial.pitchAndFamily = FF_SWISS | VARIABLE_PITCH;
    VLSetOfferedFontsForTest({western, cyrillic, mac, raster, arial});
    Start();
    CFaceNameCombo& face = Bar().m_comboFontName;
    // The screen lists no raster face and nothing of the Macintosh set.
    EXPECT_EQ(Items(face),
              (std::vector<std::string>{"Arial", "Courier New (Cyrillic)", "Courier New (Western)"}));
    EXPECT_EQ(face.EntryOf(0)->flags, FACE_TRUETYPE);

    face.SetFocus();
    // Entry 1 is the Cyrillic Courier New. Picking it applies the font at once and returns the
    // focus to the note, without a call to Leave.
    ASSERT_TRUE(VLPickComboItemForTest(face.m_hWnd, 1));
    VLPumpMessages();
    EXPECT_EQ(::GetFocus(), View()->m_hWnd);
    EXPECT_EQ(std::string(g_noteSettings.displayFont.lfFaceName), "Courier New");
    EXPECT_EQ(g_noteSettings.displayFont.lfCharSet, 204);
    EXPECT_EQ(g_noteSettings.displayFont.lfPitchAndFamily, FF_MODERN | FIXED_PITCH);
    // The bar finds the font's own entry again, not the first of its name.
    face.SetCurSel(-1);
    // The selection was cleared just before, so index 1 cannot be left over from the pick.
    Bar().ShowFontInBar(g_noteSettings.displayFont);
    EXPECT_EQ(face.GetCurSel(), 1);

    // The beginning of a name completes to the first face with it; leaving marks the note modified.
    View()->GetDocument()->SetModifiedFlag(FALSE);
    // "Ari" is completed to "Arial" when the box is left, and the character set goes from 204 back
    // to the 0 of Arial's entry.
    Type(face, "Ari");
    Leave();
    EXPECT_EQ(Text(face), "Arial");
    EXPECT_EQ(std::string(g_noteSettings.displayFont.lfFaceName), "Arial");
    EXPECT_EQ(g_noteSettings.displayFont.lfCharSet, 0);
    EXPECT_TRUE(View()->GetDocument()->IsModified());
    // A face nobody offers is applied as typed, in the default set.
    Type(face, "Zapf");
    Leave();
    EXPECT_EQ(std::string(g_noteSettings.displayFont.lfFaceName), "Zapf");
    EXPECT_EQ(g_noteSettings.displayFont.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(g_noteSettings.displayFont.lfPitchAndFamily, 0);

    // The printer-changed message fills the list again from what is offered now.
    VLSetOfferedFontsForTest({arial, western});
    // With a single Courier New left, its name stands without a script in brackets.
    Bar().SendMessage(g_uPrinterChangedMsg);
    EXPECT_EQ(Items(face), (std::vector<std::string>{"Arial", "Courier New"}));
    // The font in use is no longer tied to the list: the idle pass shows "Zapf" although no entry
    // has that name.
    app->OnIdle(0);
    EXPECT_EQ(Text(face), "Zapf");
}

TEST_F(FormatBarTest, ThePrinterFlagsAndTheCollationOfTheFaceList) {
    VLOfferedFont raster;
    raster.face = "Small Fonts";
    raster.fontType = RASTER_FONTTYPE;
    VLOfferedFont device;
    device.face = "Line Printer";
    device.fontType = DEVICE_FONTTYPE;
    VLOfferedFont tt;
    tt.face = "Arial";
    VLSetOfferedFontsForTest({raster, device, tt});
    Start();
    CFaceNameCombo& face = Bar().m_comboFontName;
    // TRUE fills the list as for a printer, which lets the raster face in. In this list all three
    // entries carry 0x100; the TrueType face adds 0x200 and the device face 0x400.
    face.FillFaceList(NoteScreenDC(), TRUE);
    ASSERT_EQ(Items(face), (std::vector<std::string>{"Arial", "Line Printer", "Small Fonts"}));
    EXPECT_EQ(face.EntryOf(0)->flags, 0x300);
    EXPECT_EQ(face.EntryOf(1)->flags, 0x500);
    EXPECT_EQ(face.EntryOf(2)->flags, 0x100);
    // Compares entry 0, "Arial", with entry 2, "Small Fonts". Swapping the two indices must turn
    // the sign round.
    COMPAREITEMSTRUCT cis{ODT_COMBOBOX, 42, face.m_hWnd, 0, 0, 2, 0, 0};
    EXPECT_LT(face.CompareItem(&cis), 0);
    std::swap(cis.itemID1, cis.itemID2);
    EXPECT_GT(face.CompareItem(&cis), 0);
}

TEST_F(FormatBarTest, BoldItalicAndUnderlineButtonsCheckWithTheFontAndToggleIt) {
    Start();
    CNoteFormatBar& bar = Bar();
    // Starts with bold and italic on and underline off, so that the clicks below test switching
    // off as well as on.
    LOGFONT lf = Font("Arial", -16);
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    View()->SetDisplayFont(lf);
    app->OnIdle(0);
    EXPECT_TRUE(bar.GetButtonStyle(4) & TBBS_CHECKED);
    EXPECT_TRUE(bar.GetButtonStyle(5) & TBBS_CHECKED);
    EXPECT_FALSE(bar.GetButtonStyle(6) & TBBS_CHECKED);
    // Clicks bold and underline but not italic. The font changes at once, while the checks on the
    // buttons follow in the next idle pass.
    for (int button : {4, 6}) {
        CRect rc;
        bar.GetItemRect(button, &rc);
        VLClickForTest(bar.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
        VLPumpMessages();
    }
    app->OnIdle(0);
    EXPECT_EQ(g_noteSettings.displayFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(g_noteSettings.displayFont.lfUnderline, 1);
    EXPECT_FALSE(bar.GetButtonStyle(4) & TBBS_CHECKED);
    EXPECT_TRUE(bar.GetButtonStyle(6) & TBBS_CHECKED);
}

// Carries data both ways between a test and PickColour: pick and png go in, items and window come
// back.
struct MenuVisit {
    int pick = -1;   // the item the user clicks
    std::string png; // where the open menu is saved
    int items = 0;
    CRect window;
};

// Called with the open menu. The count and the window rectangle are stored before the item is
// looked up, so they are there even when pick matches no item and nothing is clicked.
void PickColour(HWND menuWnd, HMENU menu, void* context) {
    auto* visit = static_cast<MenuVisit*>(context);
    visit->items = ::GetMenuItemCount(menu);
    ::GetWindowRect(menuWnd, &visit->window);
    CRect item;
    if (VLMenuItemRectForTest(menuWnd, visit->pick, &item)) {
        // Hover first, so the picture shows the item highlighted as the user points at it.
        VLMouseMoveForTest(menuWnd, item.CenterPoint().x, item.CenterPoint().y);
        VLPumpMessages();
        if (!visit->png.empty()) VLSaveWindowAsPng(menuWnd, visit->png.c_str());
        VLClickForTest(menuWnd, item.CenterPoint().x, item.CenterPoint().y);
    }
}

TEST_F(FormatBarTest, TheColourButtonsOpenMenusUnderThemWhosePickColoursTheNote) {
    Start();
    EXPECT_EQ(NoteMenuColor(11), 0x00C0C0C0u);
    EXPECT_EQ(NoteMenuColor(4), 0x00000080u);
    CNoteFormatBar& bar = Bar();
    // The script is set before the click, because the menu opens and is answered while the click
    // is handled. It is taken away before returning, since it points at the local visit.
    auto open = [&](int button, int pick, const std::string& png) {
        MenuVisit visit;
        visit.pick = pick;
        visit.png = png;
        VLSetMenuScript(&PickColour, &visit);
        CRect rc;
        bar.GetItemRect(button, &rc);
        VLClickForTest(bar.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
        VLPumpMessages();
        VLSetMenuScript(nullptr);
        // The menu's top left corner must meet the button's bottom left corner, compared in screen
        // coordinates.
        CPoint corner(rc.left, rc.bottom);
        bar.ClientToScreen(&corner);
        EXPECT_EQ(visit.window.TopLeft(), corner);
        EXPECT_EQ(visit.items, 17);
        return visit;
    };
    CNoteDoc* doc = View()->GetDocument();
    doc->SetModifiedFlag(FALSE);
    const COLORREF text = g_noteSettings.textColor, back = g_noteSettings.bkgColor;
    // Item 16, the last of the 17, must leave the text colour and the modified flag alone.
    open(8, 16, "");
    EXPECT_EQ(g_noteSettings.textColor, text);
    EXPECT_FALSE(doc->IsModified());
    open(8, 9, Scratch("text-colour-menu.png"));
    EXPECT_EQ(g_noteSettings.textColor, 0x000000FFu);
    EXPECT_EQ(doc->m_crText, 0x000000FFu);
    EXPECT_TRUE(doc->IsModified());
    open(9, 14, Scratch("background-colour-menu.png"));
    EXPECT_EQ(g_noteSettings.bkgColor, 0x00FFFF00u);
    // Makes sure aqua was not the background to begin with, or the check before it would prove
    // nothing.
    EXPECT_NE(back, g_noteSettings.bkgColor);
    // The note shows them: red text on aqua.
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    View()->SetWindowText("Red words");
    ASSERT_TRUE(VLComposeWindowForTest(View()->m_hWnd, pixels, cx, cy));
    int red = 0, aqua = 0;
    // The pixels hold red in the high colour byte, the reverse of a COLORREF: red is 0xFF0000 here
    // but 0x0000FF in the settings. The mask drops the top byte.
    for (DWORD p : pixels) {
        red += (p & 0xFFFFFF) == 0xFF0000;
        aqua += (p & 0xFFFFFF) == 0x00FFFF;
    }
    // Text covers few pixels, so 20 of pure red are enough, while the background must fill over
    // half the window.
    EXPECT_GT(red, 20);
    EXPECT_GT(aqua, cx * cy / 2);
    Keep({"text-colour-menu.png", "background-colour-menu.png"});
}

TEST_F(FormatBarTest, TheBarAndItsDroppedFaceListAsPictures) {
    Start();
    CNoteFormatBar& bar = Bar();
    // The idle pass after this brings the font into the bar before the first picture is taken.
    View()->SetDisplayFont(Font("Times New Roman", -16));
    app->OnIdle(0);
    EXPECT_TRUE(VLSaveWindowAsPng(Main()->m_hWnd, Scratch("main-frame.png").c_str()));
    bar.m_comboFontName.SetFocus();
    bar.m_comboFontName.ShowDropDown(TRUE);
    VLPumpMessages();
    EXPECT_TRUE(VLSaveWindowAsPng(Main()->m_hWnd, Scratch("face-list.png").c_str()));
    Keep({"main-frame.png", "face-list.png"});
}

} // namespace

namespace {

// A note active in place: the test frame stands in for the note's in-place frame, a plain frame for the
// container's.
class InPlaceFormatBarTest : public NoteTest {};

TEST_F(InPlaceFormatBarTest, TheBarSitsOnTheContainersFrameAndSpeaksForTheNote) {
    // Set before Open, so that the note and then the bar start with this font.
    g_noteSettings.displayFont = Font("Courier New", -16);
    OpenNote& note = Open();
    auto* container = new CFrameWnd;
    ASSERT_TRUE(
        container->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
    CNoteFormatBar bar;
    // The bar lives in one frame and works for another: its parent and docking frame are the
    // container's, while its owner is the note's frame, which is how its commands and state reach
    // the note.
    ASSERT_TRUE(CreateInPlaceFormatBar(bar, note.frame, container));
    EXPECT_EQ(bar.GetParent(), container);
    EXPECT_EQ(bar.GetDockingFrame(), container);
    EXPECT_EQ(bar.GetOwner(), note.frame);
    EXPECT_EQ(bar.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);
    EXPECT_EQ(container->m_dwDockStyle, CBRS_ALIGN_ANY);
    CString text;
    bar.m_comboFontName.GetWindowText(text);
    EXPECT_EQ(std::string(text), "Courier New");
    bar.m_comboFontSize.GetWindowText(text);
    EXPECT_EQ(std::string(text), "12");

    // Bold from the bar reaches the note, and the container's idle pass checks it from the note's route.
    CRect rc;
    bar.GetItemRect(4, &rc);
    VLClickForTest(bar.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
    VLPumpMessages();
    EXPECT_EQ(g_noteSettings.displayFont.lfWeight, FW_BOLD);
    // The click has changed the font already; the check on the button appears with the container's
    // idle update.
    container->OnIdleUpdateCmdUI();
    EXPECT_TRUE(bar.GetButtonStyle(4) & TBBS_CHECKED);
    // A size typed into the bar goes to the note's view.
    bar.m_comboFontSize.SetFocus();
    bar.m_comboFontSize.SetWindowText("");
    // 14 points are 280 twips, or 18.7 pixels, cut to -18 as in the main frame.
    VLTypeTextForTest(::GetWindow(bar.m_comboFontSize.m_hWnd, GW_CHILD), "14");
    VLPumpMessages();
    note.view->SetFocus();
    VLPumpMessages();
    EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -18);
    EXPECT_TRUE(note.doc->IsModified());
    // The colour menu as the in-place frame tracks it.
    MenuVisit visit;
    visit.pick = 9;
    VLSetMenuScript(&PickColour, &visit);
    TrackColorMenu(note.frame, bar, ID_TEXT_COLOR_MENU);
    VLPumpMessages();
    // Cleared because the script points at the local visit.
    VLSetMenuScript(nullptr);
    EXPECT_EQ(g_noteSettings.textColor, 0x000000FFu);
    EXPECT_TRUE(VLSaveWindowAsPng(container->m_hWnd, Scratch("in-place-bar.png").c_str()));
    if (const char* keep = std::getenv("VL_KEEP_PICTURES"))
        std::rename(Scratch("in-place-bar.png").c_str(), (std::string(keep) + "/in-place-bar.png").c_str());
    // The bar is a child of the container, so its window goes first.
    bar.DestroyWindow();
    container->DestroyWindow();

    // A container frame that has no window: the bar cannot be made.
    CFrameWnd unmade;
    // A second bar, so the failure is not mixed up with the state of the first.
    CNoteFormatBar failed;
    EXPECT_FALSE(CreateInPlaceFormatBar(failed, note.frame, &unmade));
}

} // namespace
