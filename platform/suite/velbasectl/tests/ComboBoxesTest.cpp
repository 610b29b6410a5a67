/*
 * Fills drop-down lists on a real parent window and checks that what a caller asks for by value,
 * colour, font or size comes back the same way, and that a failed request leaves the box as it
 * was. The fixture opens a popup host, Make puts a box on it, and Items reads the list back as
 * text so that a whole list can be compared at once. Several tables build on the state left by the
 * row before, so their order matters. The colour test also reads painted pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlPng.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/ControlTestHooks.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"
#include "velbase/VLGdiUtil.h"
#include "velbasectl/VLColorComboBox.h"
#include "velbasectl/VLFontComboBox.h"
#include "velbasectl/VLSizeComboBox.h"

namespace {

class ComboBoxesTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLComboParent";
        RegisterClass(&wc);
        ASSERT_TRUE(
            host.CreateEx(0, "VLComboParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    }
    // CBS_HASSTRINGS makes an owner-drawn box keep its own copy of the text; without it GetLBText
    // would give back item data and Items could not read the list. The size box passes 0 for
    // owner, as it needs no owner drawing.
    template <class C> void Make(C& c, DWORD owner = CBS_OWNERDRAWFIXED) {
        ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS | owner,
                             CRect(10, 10, 200, 200), &host, 100));
    }
    static std::vector<std::string> Items(const CComboBox& c) {
        std::vector<std::string> out;
        for (int i = 0; i < c.GetCount(); ++i) {
            CString s;
            c.GetLBText(i, s);
            out.push_back(LPCSTR(s));
        }
        return out;
    }
    CWnd host;
};

TEST_F(ComboBoxesTest, ItemsAreFoundSelectedAndDeletedByTheirValue) {
    VLComboBox box;
    Make(box);
    box.m_nSampleHeight = 14;
    box.m_nMargin = 3;
    // One item goes in before the fill, so that the count of 0 afterwards proves the list was
    // emptied and was not merely empty from the start.
    box.AddSelection("stale", 9);
    box.FillComboBox(0);
    EXPECT_EQ(box.GetCount(), 0) << "filling empties";
    // The sample height plus the margin above and below: 14 + 2 * 3 = 20.
    EXPECT_EQ(box.GetItemHeight(0), 20);
    box.AddSelection("ten", 10);
    box.AddSelection("twenty", 20);
    box.AddSelection("thirty", 30);
    // The rows run on one box without a refill. Deleting 10 first selects 30 at index 2; the
    // result 2 is then the number of items left, and the selection still reads 30 although its
    // index has dropped to 1. The absent values 25 and 99 answer CB_ERR and change nothing.
    struct Step {
        const char* what;
        std::function<int()> act;
        int result;
        DWORD_PTR selection;
        std::vector<std::string> items;
    } steps[] = {
        {"select 20", [&] { return box.SetSelection(20); }, 1, 20, {"ten", "twenty", "thirty"}},
        {"select 25 (absent: 20 stays)",
         [&] { return box.SetSelection(25); },
         CB_ERR,
         20,
         {"ten", "twenty", "thirty"}},
        {"delete 10",
         [&] { return box.SetSelection(30), box.DeleteSelection(10); },
         2,
         30,
         {"twenty", "thirty"}},
        {"delete 99", [&] { return box.DeleteSelection(99); }, CB_ERR, 30, {"twenty", "thirty"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The action has to run before the selection and the items are read, since those describe
        // the state it leaves.
        EXPECT_EQ(step.act(), step.result);
        EXPECT_EQ(box.GetSelection(), step.selection);
        EXPECT_EQ(Items(box), step.items);
    }
    EXPECT_EQ(Items(box), (std::vector<std::string>{"twenty", "thirty"}));
}

TEST_F(ComboBoxesTest, TheColourBoxHoldsTheSixteenColoursAndAPickReadsBack) {
    VLColorComboBox box;
    Make(box);
    box.FillComboBox(0);
    ASSERT_EQ(box.GetCount(), 16);
    for (int i = 0; i < 16; ++i) {
        // The table index is also the expected position in the box, so reordering either one
        // breaks this loop.
        COLORREF c = VLGdiUtil::StandardColor(i);
        CString name;
        box.GetLBText(i, name);
        EXPECT_STREQ(name, VLGdiUtil::RgbToStandardColorString(c));
        EXPECT_EQ(box.SetSelectionByRGB(c), i);
        EXPECT_EQ(box.GetSelectedColor(), c);
    }
    // A colour the box does not hold answers CB_ERR and keeps the selection, so that the next OK does not
    // store black.
    ASSERT_EQ(box.SetSelectionByRGB(0x00FFFF00), 14);
    EXPECT_EQ(box.SetSelectionByRGB(0x00123456), CB_ERR);
    EXPECT_EQ(box.GetCurSel(), 14);
    // A COLORREF is laid out as 0x00BBGGRR, so 0x00FFFF00 is full blue and green without red:
    // cyan, not yellow.
    EXPECT_EQ(box.GetSelectedColor(), COLORREF(0x00FFFF00));
    ASSERT_TRUE(VLPickComboItemForTest(box.m_hWnd, 4));
    EXPECT_EQ(box.GetSelectedColor(), VLGdiUtil::StandardColor(4));
    // SaveControlPng calls UpdateWindow before it takes the DC, so the pick has been painted by
    // the time the pixels below are read.
    EXPECT_TRUE(SaveControlPng(box.m_hWnd, Scratch("colorcombo.png"), "colorcombo.png"));
    // The field shows the swatch in the picked colour.
    HDC dc = GetDC(box.m_hWnd);
    EXPECT_EQ(GetPixel(dc, 3 + 12, 10), VLGdiUtil::StandardColor(4));
    EXPECT_EQ(GetPixel(dc, 4, 10), RGB(0, 0, 0)) << "the swatch's frame";
    ReleaseDC(box.m_hWnd, dc);
    // With the focus the field is highlighted: the dark swatch keeps a frame that shows on it.
    SetFocus(box.m_hWnd);
    // The focus change may leave its repaint pending; UpdateWindow forces it before the pixels are
    // read again.
    UpdateWindow(box.m_hWnd);
    dc = GetDC(box.m_hWnd);
    EXPECT_EQ(GetPixel(dc, 3 + 12, 10), VLGdiUtil::StandardColor(4));
    EXPECT_EQ(GetPixel(dc, 4, 10), GetSysColor(COLOR_HIGHLIGHTTEXT));
    ReleaseDC(box.m_hWnd, dc);
}

TEST_F(ComboBoxesTest, TheFontBoxListsFacesSortedAndKeepsAFaceThatIsNotInstalled) {
    VLFontComboBox box;
    Make(box);
    box.FillComboBox(0);
    EXPECT_EQ(Items(box), (std::vector<std::string>{"Arial", "Arial Rounded MT Bold", "Courier New",
                                                    "MS Sans Serif", "Times New Roman"}));
    // Order matters here. "Bookplate Script" is not in the list, so it is inserted in sorted place
    // at index 2, which pushes "Times New Roman" from 4 to 5. Asking for it again finds the same
    // entry, so the count ends at 5 + 1 = 6. The first row shows that the lookup ignores case and
    // returns the listed spelling.
    struct Case {
        const char* face;
        int index;
        const char* got;
        BYTE pitch;
    } cases[] = {
        {"courier new", 2, "Courier New", FF_MODERN | FIXED_PITCH},
        {"Bookplate Script", 2, "Bookplate Script", FF_SCRIPT | VARIABLE_PITCH},
        {"Times New Roman", 5, "Times New Roman", FF_ROMAN | VARIABLE_PITCH},
        {"Bookplate Script", 2, "Bookplate Script", FF_SCRIPT | VARIABLE_PITCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        LOGFONT lf{};
        strcpy(lf.lfFaceName, c.face);
        // Each request claims a script face. A listed face answers with its own family and pitch
        // instead, while the added face has nothing but the request to go by and keeps it.
        lf.lfPitchAndFamily = FF_SCRIPT | VARIABLE_PITCH;
        lf.lfCharSet = ANSI_CHARSET;
        EXPECT_EQ(box.SetSelection(lf), c.index);
        LOGFONT back{};
        // ANSI_CHARSET is 0, which a zeroed LOGFONT would hold anyway. Starting from another value
        // proves that GetSelection writes the field.
        back.lfCharSet = 77;
        ASSERT_TRUE(box.GetSelection(back));
        EXPECT_STREQ(back.lfFaceName, c.got);
        EXPECT_EQ(back.lfPitchAndFamily, c.pitch);
        EXPECT_EQ(back.lfCharSet, ANSI_CHARSET);
    }
    EXPECT_EQ(box.GetCount(), 6) << "the added face once";
    EXPECT_TRUE(SaveControlPng(box.m_hWnd, Scratch("fontcombo.png"), "fontcombo.png"));
}

TEST_F(ComboBoxesTest, TheSizeBoxListsTheStandardSizesOfAScalableFace) {
    VLSizeComboBox box;
    Make(box, 0);
    // One box is refilled for each face, so the equal lists also show that a fill replaces the old
    // items and does not append. A face that the font box does not list gets the same sizes.
    for (const char* face : {"Arial", "Times New Roman", "Bookplate Script"}) {
        SCOPED_TRACE(face);
        box.FillComboBox(face);
        EXPECT_EQ(Items(box), (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                                        "22", "24", "26", "28", "36", "48", "72"}));
        // SetSelection takes the size, not the index: 14 is the sixth entry, at index 5.
        EXPECT_EQ(box.SetSelection(14), 5);
    }
}

} // namespace
