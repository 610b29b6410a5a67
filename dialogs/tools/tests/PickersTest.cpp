// The border, shade and layout-part pickers: what they list, and how one item is drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "VelmainAppTestEnv.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/ListControls.h"
#include "veltools/VLBorderComboBox.h"

namespace {

// A white raster of the display's kind.
struct Canvas {
    // Holds a memory DC with its own bitmap, white from the start, so the pixels a picker draws
    // can be read back. The destructor frees both.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int cx, int cy) {
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        dc = CreateCompatibleDC(screen);
        // Made to match the screen and not the new memory DC, which still holds a monochrome
        // bitmap and would give a monochrome one.
        bitmap = CreateCompatibleBitmap(screen, cx, cy);
        DeleteDC(screen);
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, cx, cy, WHITENESS);
    }
    ~Canvas() {
        // The bitmap must be out of the DC before it is deleted, so the old one goes back in
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    CDC* operator->() const { return CDC::FromHandle(dc); }
    CDC* Cdc() const { return CDC::FromHandle(dc); }
};

// Supplies a visible host window that the pickers need as parent, and helpers that create, read
// and draw them.
class PickersTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLPickerHost";
        RegisterClass(&wc);
        ASSERT_TRUE(
            host.CreateEx(0, "VLPickerHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    }
    // Uses an owner-drawn list that also keeps strings, so GetLBText can show what text an item
    // holds.
    void MakeCombo(CComboBox& c) {
        ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                 CBS_HASSTRINGS,
                             CRect(10, 10, 200, 200), &host, 100));
    }
    // Collects the item data in list order. The tests compare these values because the index and
    // the value part ways when an item is left out.
    static std::vector<DWORD_PTR> Values(const CComboBox& c) {
        std::vector<DWORD_PTR> v;
        for (int i = 0; i < c.GetCount(); ++i)
            v.push_back(c.GetItemData(i));
        return v;
    }
    // The items one under another, as the open list shows them, into a PNG to look at.
    template <class Picker> std::string RenderOpenList(Picker& picker, int selected, const char* name) {
        // Real glyphs, for the person looking.
        VLSetDeterministicFont(FALSE);
        // One row of 20 pixels for each item, so the thirteen shades give a picture 260 pixels
        // high.
        const int cx = 140, cy = 20, n = picker.GetCount();
        Canvas canvas(cx, cy * n);
        for (int i = 0; i < n; ++i)
            picker.DrawOneItem(canvas.Cdc(), RECT{0, i * cy, cx, (i + 1) * cy}, WORD(picker.GetItemData(i)),
                               i == selected);
        const std::string path = Scratch(name);
        EXPECT_TRUE(VLSaveDCAsPng(canvas.dc, path.c_str()));
        // With this variable set, a second copy goes to the named directory; the tests do not
        // depend on it.
        if (const char* dir = std::getenv("VL_PNG_DIR"))
            VLSaveDCAsPng(canvas.dc, (std::string(dir) + "/" + name).c_str());
        return path;
    }
    CWnd host;
};

// Pixels of a rectangle of a DC, row by row.
std::vector<COLORREF> Pixels(HDC dc, const RECT& r) {
    // Right and bottom are exclusive, as usual for a RECT. Two areas of equal size give equal
    // lists exactly when their pixels match in order.
    std::vector<COLORREF> v;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            v.push_back(GetPixel(dc, x, y));
    return v;
}

TEST_F(PickersTest, TheBorderPickerOffersCustomOnlyWhenAskedAndTheShadePickerThirteenShades) {
    VLBorderComboBox border;
    MakeCombo(border);
    border.FillComboBox(0);
    // Value 1 is the custom border and is missing here, so from the second item on the value is
    // one more than the index.
    EXPECT_EQ(Values(border), (std::vector<DWORD_PTR>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    border.FillComboBox(1);
    // The list was already filled once; exactly eleven values show that filling replaces the old
    // items.
    EXPECT_EQ(Values(border), (std::vector<DWORD_PTR>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    CString text;
    border.GetLBText(1, text);
    EXPECT_STREQ(text, "") << "the names are drawn, not stored";
    VLShadeComboBox shade;
    MakeCombo(shade);
    shade.FillComboBox(0);
    EXPECT_EQ(shade.GetCount(), 13);
    // Shades count from 0, so the thirteenth item carries 12.
    EXPECT_EQ(shade.GetItemData(12), 12u);
}

TEST_F(PickersTest, ThePartListShowsTheLayoutsPartsWithTheirColourOnlyMarks) {
    // Part number and name as the list shows them; "!" marks colour-only parts.
    const std::vector<std::vector<std::string>> table = {
        {"?", "?", "?", "?", "Small calendars", "Title", "Subtitle", "Footer", "Facing picture"},
        {"Weekend names", "Day cells", "Days of month", "Month names", "Small calendars", "Title", "Subtitle",
         "Footer", "?"},
        {"Background", "Day cells", "Weekday names", "?", "Small calendars", "Title", "Subtitle", "Footer",
         "Facing picture"},
        {"?", "Day cells", "Weekday names", "?", "Small calendars", "Title", "Subtitle", "Footer",
         "Facing picture"},
        {"Background", "Day cells", "?", "Weekday names", "Small calendars", "Title", "Subtitle", "Footer",
         "Facing picture"},
        {"Days", "!Grid color", "Weekday names", "Hours", "Small calendars", "Title", "Subtitle", "Footer",
         "Facing picture"},
        {"?", "!Grid color", "?", "Hours", "Small calendars", "Title", "Subtitle", "Footer",
         "Facing picture"},
        {"?", "?", "?", "?", "?", "Title", "Subtitle", "Footer", "?"},
        {"Background", "Day cells", "Weekday names", "?", "?", "Title", "Subtitle", "Footer", "?"},
        {"Weekday names", "!Grid color", "?", "Hours", "?", "Title", "Subtitle", "Footer", "?"},
        {"?", "!Grid color", "?", "Hours", "?", "Title", "Subtitle", "Footer", "?"},
    };
    VLBorderShadeItemsListbox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 200, 200), &host, 101));
    for (int type = 0; type < 11; ++type) {
        SCOPED_TRACE(type);
        std::vector<std::string> want, got;
        std::vector<DWORD_PTR> wantData, gotData;
        for (int part = 0; part < 9; ++part) {
            // Rows are layouts and columns are part numbers. A name alone does not tell the part:
            // "Weekday names" is part 2 in row 2, part 3 in row 4 and part 0 in row 9.
            const std::string& name = table[size_t(type)][size_t(part)];
            // A question mark is a part the layout lacks, so the list must not show it and the
            // index no longer equals the part number.
            if (name == "?") continue;
            const bool colourOnly = name[0] == '!';
            want.push_back(colourOnly ? name.substr(1) : name);
            // The part number goes into the high word and the colour-only mark into the low one:
            // part 1 with the mark is 0x10001, part 5 without it 0x50000.
            wantData.push_back(DWORD_PTR(part << 16 | (colourOnly ? 1 : 0)));
        }
        list.m_nSelectedItem = 5; // Title: every layout has it
        // The same list box is filled for all the layouts in turn, so items left from the one
        // before would show up as a mismatch.
        list.FillListBox(type);
        for (int i = 0; i < list.GetCount(); ++i) {
            CString s;
            list.GetText(i, s);
            got.push_back(LPCSTR(s));
            gotData.push_back(list.GetItemData(i));
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(gotData, wantData);
        // The shift drops the mark and leaves the part number, so the selection is found by part
        // whatever its index.
        EXPECT_EQ(list.GetItemData(list.GetCurSel()) >> 16, 5u);
    }
    // The Day layout with its colour-only grid selected, then with a part it does not have.
    list.m_nSelectedItem = 1;
    list.FillListBox(6);
    // The selected part's mark is copied into the member as the list is filled.
    EXPECT_EQ(list.m_nColorOnly, 1);
    // Layout 6 has no part 0; its first listed part is 1, the grid, which is colour-only.
    list.m_nSelectedItem = 0;
    list.FillListBox(6);
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(list.m_nSelectedItem, 1) << "the first listed part";
    EXPECT_EQ(list.m_nColorOnly, 1);
    // Layout 7 lists just parts 5, 6 and 7, so the selection falls back from 8 to 5, the title,
    // which has no mark.
    list.m_nSelectedItem = 8;
    list.FillListBox(7);
    EXPECT_EQ(list.m_nSelectedItem, 5);
    EXPECT_EQ(list.m_nColorOnly, 0);
}

TEST_F(PickersTest, ABorderItemIsLabelledSampledAndInvertedWhenSelected) {
    VLBorderComboBox border;
    MakeCombo(border);
    border.FillComboBox(1);
    border.SetColor(RGB(0, 0, 255));
    // This DC keeps a list of the drawing calls, so text and order can be checked without looking
    // at pixels.
    HDC rec = VLCreateRecordingDC(200, 40);
    border.DrawOneItem(CDC::FromHandle(rec), RECT{0, 0, 140, 20}, 1, TRUE);
    bool labelled = false;
    for (const VLRecordedCall& c : VLRecordedCalls(rec))
        labelled = labelled || c.text == "Custom";
    EXPECT_TRUE(labelled);
    ASSERT_FALSE(VLRecordedCalls(rec).empty());
    // Inverting has to come last, since anything drawn after it would not be inverted. The
    // rectangle below is the whole item, label included.
    const VLRecordedCall& last = VLRecordedCalls(rec).back();
    EXPECT_EQ(last.name, "InvertRect");
    EXPECT_EQ(last.args, (std::vector<int>{0, 0, 140, 20}));
    DeleteDC(rec);

    // "Custom" shows the sample of "Medium".
    Canvas canvas(140, 60);
    // Three rows with the values 1, 4 and 3, unselected, so no inversion changes the colours to be
    // compared.
    border.DrawOneItem(canvas.Cdc(), RECT{0, 0, 140, 20}, 1, FALSE);
    border.DrawOneItem(canvas.Cdc(), RECT{0, 20, 140, 40}, 4, FALSE);
    border.DrawOneItem(canvas.Cdc(), RECT{0, 40, 140, 60}, 3, FALSE);
    // Stops at the end of the sample. The labels to the right differ and would make rows with
    // equal samples look different.
    const int right = border.m_nMargin + border.m_nSampleWidth;
    const std::vector<COLORREF> custom = Pixels(canvas.dc, RECT{0, 0, right, 20}),
                                medium = Pixels(canvas.dc, RECT{0, 20, right, 40}),
                                light = Pixels(canvas.dc, RECT{0, 40, right, 60});
    EXPECT_EQ(custom, medium);
    // Guards the check above: if no sample were drawn, or the same one for all values, that check
    // would pass as well.
    EXPECT_NE(custom, light);
    EXPECT_NE(std::count(custom.begin(), custom.end(), RGB(0, 0, 255)), 0)
        << "a sample in the picker's colour";

    // 3 is an index here, not a value; with the custom item in the list the two are the same.
    RenderOpenList(border, 3, "border_picker.png");
}

TEST_F(PickersTest, AShadeItemIsASwatchInThePickersColourWithItsNumber) {
    VLShadeComboBox shade;
    MakeCombo(shade);
    shade.FillComboBox(0);
    shade.SetColor(RGB(255, 0, 0));
    HDC rec = VLCreateRecordingDC(200, 40);
    const struct {
        WORD shade;
        const char* label;
        bool swatch;
    } cases[] = {{0, "none", false}, {1, "#1", true}, {7, "#7", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shade);
        // Starts each case with an empty record, so calls from the shade before cannot satisfy its
        // checks.
        VLClearRecordedCalls(rec);
        shade.DrawOneItem(CDC::FromHandle(rec), RECT{0, 0, 140, 20}, c.shade, TRUE);
        bool labelled = false, filledRed = false, framed = false;
        for (const VLRecordedCall& call : VLRecordedCalls(rec)) {
            labelled = labelled || call.text == c.label;
            // Compares the left and right edges, leaving the height open, so that fills elsewhere
            // in the item do not count as the swatch.
            const bool onSwatch = call.args.size() == 4 && call.args[0] == shade.m_nMargin &&
                                  call.args[2] == shade.m_nMargin + shade.m_nSampleWidth;
            // Reads the text colour in force at the moment of the fill, which shows that the
            // picker's colour was set before the swatch was painted.
            filledRed =
                filledRed || (call.name == "FillRect" && onSwatch && call.textColor == RGB(255, 0, 0));
            framed = framed || (call.name == "FrameRect" && onSwatch);
        }
        EXPECT_TRUE(labelled);
        EXPECT_EQ(filledRed, c.swatch);
        EXPECT_EQ(framed, c.swatch);
        const VLRecordedCall& last = VLRecordedCalls(rec).back();
        EXPECT_EQ(last.name, "InvertRect");
        // The text area starts after the margin, the swatch and a second margin. The swatch stays
        // out of the inversion, so its colour still shows in a selected item.
        EXPECT_EQ(last.args[0], 2 * shade.m_nMargin + shade.m_nSampleWidth) << "only the text is inverted";
        // The colour recorded with the last call must equal the DC's colour now, after the item
        // has been drawn.
        EXPECT_EQ(last.bkColor, GetBkColor(rec)) << "the background colour is restored";
    }
    DeleteDC(rec);
    RenderOpenList(shade, 4, "shade_picker.png");
    // The frame is black and the swatch of shade 1 solid red.
    Canvas canvas(140, 20);
    shade.DrawOneItem(canvas.Cdc(), RECT{0, 0, 140, 20}, 1, FALSE);
    // The swatch is centred in the 20 pixel row, so half of the height left over lies above it.
    const int top = (20 - shade.m_nSampleHeight) / 2;
    EXPECT_EQ(GetPixel(canvas.dc, shade.m_nMargin, top), RGB(0, 0, 0));
    // Three pixels in from the corner is clear of the frame and inside the fill.
    EXPECT_EQ(GetPixel(canvas.dc, shade.m_nMargin + 3, top + 3), RGB(255, 0, 0));
}

} // namespace
