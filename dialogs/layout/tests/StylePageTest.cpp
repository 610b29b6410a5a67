// The Style page: the parts each layout type offers, where a part's look is kept, the emphasis buttons,
// borders with four sides, and the field codes put into a title.

#include "ArrangeTestEnv.h"

#include "services/EngineUtil.h"
#include "ui/CommonDialogs.h"
#include "ui/ListControls.h"

#include <cstring>
#include <sstream>

namespace {

// Drives the sheet's Style tab through window messages, the way a user would, and checks what ends
// up in the layout. Each test runs the sheet with a lambda that works the page and finishes by
// clicking OK or Cancel; what the page showed is checked inside the lambda or copied into locals
// for afterwards, while the stored result is read from Current() once Run has returned. The
// helpers keep two numbers apart: a row's position in the parts list, and the part row kept in the
// high word of its item data. Tests name parts by the second, since each layout type leaves out
// different parts.
class StylePage : public ArrangeTestEnv {
protected:
    static constexpr int kStyleTab = 4;

    // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the notification is sent by hand;
    // without it the page would go on showing the part chosen before.
    static void ChooseRow(HWND page, int row) {
        HWND list = ::GetDlgItem(page, int(IDC_PARTS));
        ::SendMessage(list, LB_SETCURSEL, WPARAM(row), 0);
        ::SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_PARTS, LBN_SELCHANGE), LPARAM(list));
        // Whatever the page posted while changing parts is handled before the caller reads the
        // controls.
        VLPumpMessages();
    }
    // The list row whose item data names that part row, -1 for none.
    static int ListRowOf(HWND page, int partRow) {
        // List position and part row differ as soon as a type skips a part: a Month lists parts 0,
        // 1, 2, 4, 5 and so on, so part 5, the title, is found at list row 4.
        HWND list = ::GetDlgItem(page, int(IDC_PARTS));
        const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (HIWORD(DWORD(::SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0))) == partRow) return i;
        return -1;
    }
    // The assertion leaves this helper alone, not the lambda that called it: after a failure the
    // steps that follow act on the part chosen earlier.
    static void ChoosePart(HWND page, int partRow) {
        const int at = ListRowOf(page, partRow);
        ASSERT_GE(at, 0) << partRow;
        ChooseRow(page, at);
    }
    // Each listed row as "label:part:flags", flags T (text controls), B (border controls), S (size).
    static std::vector<std::string> Rows(HWND page) {
        std::vector<std::string> rows;
        HWND list = ::GetDlgItem(page, int(IDC_PARTS));
        const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // The controls are enabled for the chosen part, so each row has to be selected before
            // its flags can be read.
            ChooseRow(page, i);
            char label[64] = "";
            ::SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(label));
            const DWORD data = DWORD(::SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0));
            std::ostringstream s;
            // One control speaks for each group: Bold for the text controls, Border for the border
            // controls. The expectations below check that other members of the group agree, so a
            // flag cannot hide a half-enabled group.
            s << label << ":" << HIWORD(data) << ":" << (Enabled(page, IDC_BOLD) ? "T" : "-")
              << (Enabled(page, IDC_BORDER) ? "B" : "-") << (Enabled(page, IDC_SIZE) ? "S" : "-");
            // The text controls go together, and so do the border controls.
            EXPECT_EQ(Enabled(page, IDC_FACE), Enabled(page, IDC_JUSTIFY_RIGHT)) << label;
            EXPECT_EQ(Enabled(page, IDC_BORDER), Enabled(page, IDC_CUSTOM)) << label;
            EXPECT_EQ(Enabled(page, IDC_BORDER), Enabled(page, IDC_SHADE_COLOR)) << label;
            rows.push_back(s.str());
        }
        return rows;
    }
    // Reads the entry chosen in the list; a combo with no selection gives an empty string, which
    // tests use to tell "nothing chosen" from a value.
    static std::string ComboText(HWND page, UINT id) {
        HWND c = ::GetDlgItem(page, int(id));
        const int at = int(::SendMessage(c, CB_GETCURSEL, 0, 0));
        if (at < 0) return "";
        char buf[64] = "";
        ::SendMessage(c, CB_GETLBTEXT, WPARAM(at), LPARAM(buf));
        return buf;
    }
    // No selection gives -1 converted to DWORD_PTR, that is all bits set, so it cannot be confused
    // with item data 0, the value that stands for no border or no shade.
    static DWORD_PTR ComboValue(HWND page, UINT id) {
        HWND c = ::GetDlgItem(page, int(id));
        const int at = int(::SendMessage(c, CB_GETCURSEL, 0, 0));
        return at < 0 ? DWORD_PTR(-1) : DWORD_PTR(::SendMessage(c, CB_GETITEMDATA, WPARAM(at), 0));
    }
    // Picks by item data instead of by position, so a test states the value it wants stored and
    // fails with a message when the combo does not offer it.
    static void PickValue(HWND parent, UINT id, DWORD_PTR value) {
        const int row = RowOf(parent, id, value);
        ASSERT_GE(row, 0) << id << " has no " << value;
        Pick(parent, id, row);
    }
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated however long it is. A negative height is a character height in the LOGFONT
    // convention.
    static LOGFONT Face(const char* name, LONG height) {
        LOGFONT lf{};
        std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
        lf.lfHeight = height;
        lf.lfWeight = 400;
        return lf;
    }
};

// The same part number can carry another label from type to type: part 0 is the background in
// types 2, 4 and 8, but weekend names in type 1, days in type 5 and weekday names in type 9. The
// label, number and flags are therefore compared together, and in order.
TEST_F(StylePage, EachTypeListsItsPartsWithTheirControls) {
    const std::vector<std::string> title = {"Title:5:TBS", "Subtitle:6:TBS", "Footer:7:TBS"};
    // Places the three text parts between the type's own parts, which keeps the part numbers
    // rising. Type 7 has an empty head, so its list is 5, 6, 7, 9, 10.
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        std::vector<std::string> v = head;
        v.insert(v.end(), title.begin(), title.end());
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    const struct {
        WORD type;
        std::vector<std::string> rows;
    } cases[] = {
        {0, with({"Small calendars:4:TB-"}, {"Facing picture:8:---", "Weekday:9:T-S", "Month:10:T-S"})},
        {1, with({"Weekend names:0:TBS", "Day cells:1:-B-", "Days of month:2:TBS", "Month names:3:TBS",
                  "Small calendars:4:TB-"},
                 {})},
        {2, with({"Background:0:-B-", "Day cells:1:TBS", "Weekday names:2:TBS", "Small calendars:4:TB-"},
                 {"Facing picture:8:-B-"})},
        {3,
         with({"Day cells:1:TBS", "Weekday names:2:TBS", "Small calendars:4:TB-"}, {"Facing picture:8:-B-"})},
        {4, with({"Background:0:-B-", "Day cells:1:TBS", "Weekday names:3:TBS", "Small calendars:4:TB-"},
                 {"Facing picture:8:-B-"})},
        {5, with({"Days:0:TBS", "Grid color:1:-B-", "Weekday names:2:T-S", "Hours:3:TBS",
                  "Small calendars:4:TB-"},
                 {"Facing picture:8:-B-", "AM/PM:13:T-S", "Minutes:14:T-S"})},
        {6, with({"Grid color:1:-B-", "Hours:3:TBS", "Small calendars:4:TB-"},
                 {"Facing picture:8:-B-", "AM/PM:13:T-S", "Minutes:14:T-S"})},
        {7, with({}, {"Weekday:9:T-S", "Month:10:T-S"})},
        {8, with({"Background:0:-B-", "Day cells:1:TBS", "Weekday names:2:TBS"}, {})},
        {9, with({"Weekday names:0:TBS", "Grid color:1:-B-", "Hours:3:TBS"},
                 {"Day of month:11:T-S", "AM/PM:13:T-S", "Minutes:14:T-S"})},
        {10, with({"Grid color:1:-B-", "Hours:3:TBS"}, {"AM/PM:13:T-S", "Minutes:14:T-S"})},
    };
    for (const auto& c : cases) {
        // The type is bound before the sheet opens, because the parts list is expected to match it
        // from the start.
        BindType(c.type);
        std::vector<std::string> rows;
        Run(kStyleTab, -1, -1, [&](HWND h) {
            rows = Rows(Page(h, kStyleTab));
            Click(h, IDCANCEL);
        });
        EXPECT_EQ(rows, c.rows) << "type " << c.type;
    }
}

// A title keeps its look and text in a text item, weekday names in textStyles[2]. The test edits
// one, moves to the other and comes back, which shows that leaving a part keeps its edits, and
// that OK writes each edit to its own place.
TEST_F(StylePage, EditsSurviveSwitchingPartsAndGoWhereThePartKeepsThem) {
    Current().title.GetTextStringPtr()->Empty();
    *Current().title.GetTextStyle()->GetLogFont() = Face("Liberation Serif", -20);
    *Current().textStyles[2].GetLogFont() = Face("Liberation Sans", -16);
    bool boldBack = false;
    std::string textBack, sizeBack;
    Run(kStyleTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        ChoosePart(page, 5);
        Type(page, IDC_PART_TEXT, "Our year");
        Click(page, IDC_BOLD);
        // Searching from -1 covers the list from its first entry, and the exact match keeps "18"
        // from stopping at a longer entry that begins the same way.
        Pick(page, IDC_SIZE,
             int(::SendDlgItemMessage(page, int(IDC_SIZE), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("18"))));
        ChoosePart(page, 2); // weekday names: text style 2
        Click(page, IDC_ITALIC);
        PickValue(page, IDC_BORDER, 5);
        // Back to the title: the controls must now show the edits made before the weekday names
        // were chosen.
        ChoosePart(page, 5);
        boldBack = Checked(page, IDC_BOLD);
        textBack = Text(page, IDC_PART_TEXT);
        sizeBack = ComboText(page, IDC_SIZE);
        Click(h, IDOK);
    });
    EXPECT_TRUE(boldBack);
    EXPECT_EQ(textBack, "Our year");
    EXPECT_EQ(sizeBack, "18");
    const CTextStyle& t = *Current().title.GetTextStyle();
    EXPECT_STREQ(Current().title.GetTextString(), "Our year");
    EXPECT_EQ(t.GetLogFont()->lfWeight, 700);
    // The style keeps twice the size shown in the combo, so 18 is stored as 36. The free
    // GetPointSize on the next line works from the font's height instead, and gives 18 itself.
    EXPECT_EQ(t.GetPointSize(), 36);
    EXPECT_EQ(GetPointSize(const_cast<LOGFONT*>(t.GetLogFont())), 18) << "the height follows the size";
    EXPECT_TRUE(Current().textStyles[2].GetLogFont()->lfItalic);
    EXPECT_EQ(Current().textStyles[2].GetBorder()->GetBorderType(), 5);
    // The face was never edited for this part, so it must not have picked up the title's
    // Liberation Serif while the parts were switched.
    EXPECT_STREQ(Current().textStyles[2].GetLogFont()->lfFaceName, "Liberation Sans");
}

// With a real face the size is worked out from the font's height and must appear in the list
// exactly once, whether or not the list would have held it anyway. With an empty face there is no
// size to show.
TEST_F(StylePage, ASizeOfZeroShowsTheFontsOwnSizeInItsPlaceInTheList) {
    struct Case {
        LONG height;
        const char* face;
    } cases[] = {{0, "Liberation Sans"}, {-1, "Liberation Sans"}, {-17, "Liberation Sans"}, {-20, ""}};
    for (const Case& c : cases) {
        LOGFONT lf = Face(c.face, c.height);
        // Height -1 is a marker in this table: it is replaced by the height that makes size 13 for
        // this face.
        if (c.height == -1) lf.lfHeight = -PointToSize(&lf, 13);
        *Current().textStyles[1].GetLogFont() = lf; // day cells of a Month
        // Worked out from the same LOGFONT the layout was given, so the expectation follows the
        // font conversion and not a fixed number; 0 means that no size is expected.
        const int expected = c.face[0] ? GetPointSize(&lf) : 0;
        std::string shown;
        std::vector<int> sizes;
        Run(kStyleTab, -1, -1, [&](HWND h) {
            HWND page = Page(h, kStyleTab);
            ChoosePart(page, 1);
            shown = ComboText(page, IDC_SIZE);
            HWND combo = ::GetDlgItem(page, int(IDC_SIZE));
            for (int i = 0; i < int(::SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i) {
                char buf[16] = "";
                ::SendMessage(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
                sizes.push_back(std::atoi(buf));
            }
            Click(h, IDCANCEL);
        });
        SCOPED_TRACE(c.height);
        EXPECT_EQ(shown, expected ? std::to_string(expected) : "");
        // The entries are compared as numbers, so 9 has to come before 10, which a list sorted as
        // text would turn round.
        EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
        // For the empty face this asks for no entry that reads as 0, so a missing size must not
        // have been added to the list as a zero.
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), expected), expected ? 1 : 0);
    }
}

TEST_F(StylePage, AnEmptyFaceStoresSizeZero) {
    CTextStyle& footer = *Current().footer.GetTextStyle();
    *footer.GetLogFont() = Face("", 0);
    // Stored as 24, shown as 12. The stored size is set here so that the 0 after OK can be seen to
    // come from the empty face.
    footer.SetPointSize(24);
    Run(kStyleTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        ChoosePart(page, 7);
        EXPECT_EQ(ComboText(page, IDC_SIZE), "12");
        Click(h, IDOK);
    });
    EXPECT_EQ(footer.GetPointSize(), 0);
}

// Bold and Italic toggle on their own, Regular clears both, and Regular comes back when the last
// of the two is switched off. The steps build on each other, each starting from the state the one
// before it left.
TEST_F(StylePage, RegularBoldAndItalicKeepEachOtherConsistent) {
    *Current().title.GetTextStyle()->GetLogFont() = Face("Liberation Sans", -20);
    struct Step {
        UINT click;
        bool regular, bold, italic;
    } steps[] = {{IDC_BOLD, false, true, false},    {IDC_ITALIC, false, true, true},
                 {IDC_REGULAR, true, false, false}, {IDC_BOLD, false, true, false},
                 {IDC_ITALIC, false, true, true},   {IDC_BOLD, false, false, true},
                 {IDC_ITALIC, true, false, false}};
    Run(kStyleTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        ChoosePart(page, 5);
        // Weight 400 without italic opens as Regular, the state the first step starts from.
        EXPECT_TRUE(Checked(page, IDC_REGULAR));
        int i = 0;
        for (const Step& s : steps) {
            Click(page, s.click);
            EXPECT_EQ(Checked(page, IDC_REGULAR), s.regular) << "step " << i;
            EXPECT_EQ(Checked(page, IDC_BOLD), s.bold) << "step " << i;
            EXPECT_EQ(Checked(page, IDC_ITALIC), s.italic) << "step " << i;
            ++i;
        }
        // The steps end at Regular, so one more click leaves bold alone, giving weight 700 and no
        // italic in the layout after OK.
        Click(page, IDC_BOLD);
        Click(h, IDOK);
    });
    const LOGFONT& lf = *Current().title.GetTextStyle()->GetLogFont();
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_FALSE(lf.lfItalic);
}

// Border type 1 is Custom, where the four sides count one by one. The first run picks it in the
// combo and expects the sides already stored to stay; the second goes through the dialog and gives
// each side a different type, so a mix-up between sides would show.
TEST_F(StylePage, CustomKeepsTheSidesAndTheDialogStoresFourDifferentOnes) {
    CBorder& b = Current().calendarBorder; // the Month's background
    b.SetBorderType(4);
    b.SetTopBorder(2), b.SetRightBorder(3), b.SetLeftBorder(3), b.SetBottomBorder(2);
    Run(kStyleTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        ChoosePart(page, 0);
        PickValue(page, IDC_BORDER, 1);
        Click(h, IDOK);
    });
    EXPECT_EQ(b.GetBorderType(), 1);
    EXPECT_EQ(b.GetTopBorder(), 2);
    EXPECT_EQ(b.GetRightBorder(), 3);
    EXPECT_EQ(b.GetLeftBorder(), 3);
    EXPECT_EQ(b.GetBottomBorder(), 2);
    // Choosing Custom also renews the width, which follows the widest side: 1 for sides of types 2
    // and 3.
    EXPECT_EQ(b.GetWidth(), 1);

    std::vector<DWORD_PTR> shownSides;
    // Set up before the sheet runs, since the dialog opens in the middle of the click on Custom
    // and has to be answered before that click returns.
    Answer(IDD_CUSTOM_BORDER, [&](HWND dlg) {
        for (UINT id : {IDC_SIDE_TOP, IDC_SIDE_RIGHT, IDC_SIDE_LEFT, IDC_SIDE_BOTTOM})
            shownSides.push_back(ComboValue(dlg, id));
        // The sides offer no entry with value 1: Custom describes a whole border and cannot be the
        // type of one side.
        EXPECT_EQ(RowOf(dlg, IDC_SIDE_TOP, 1), -1) << "no Custom side";
        PickValue(dlg, IDC_SIDE_TOP, 5);
        PickValue(dlg, IDC_SIDE_RIGHT, 3);
        PickValue(dlg, IDC_SIDE_LEFT, 7);
        PickValue(dlg, IDC_SIDE_BOTTOM, 2);
        // For a person to look at: the dialog as the program draws it.
        if (const char* dir = std::getenv("VL_LOOK_DIR"))
            VLSaveWindowAsPng(dlg, (std::string(dir) + "/custom-border.png").c_str());
        Click(dlg, IDOK);
    });
    // Put back to a plain type, so that the 1 shown afterwards comes from the dialog and not from
    // the first run. The sides keep their values, as the dialog is expected to show 2, 3, 3, 2.
    b.SetBorderType(4);
    DWORD_PTR shownAfter = 0;
    Run(kStyleTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        ChoosePart(page, 0);
        Click(page, IDC_CUSTOM);
        shownAfter = ComboValue(page, IDC_BORDER);
        Click(h, IDOK);
    });
    EXPECT_EQ(shownSides, (std::vector<DWORD_PTR>{2, 3, 3, 2}));
    EXPECT_EQ(shownAfter, 1u);
    EXPECT_EQ(b.GetBorderType(), 1);
    EXPECT_EQ(b.GetTopBorder(), 5);
    EXPECT_EQ(b.GetRightBorder(), 3);
    EXPECT_EQ(b.GetLeftBorder(), 7);
    EXPECT_EQ(b.GetBottomBorder(), 2);
    EXPECT_EQ(b.GetWidth(), 4) << "Double1's, the widest side";
}

// Border 99 and shade 40 match no entry, so their combos fall back to None and OK stores 0 in
// their place. The weekend style has no such fallback: its combo stays without a selection and 17
// is left as it was.
TEST_F(StylePage, DamagedValuesShowAsNoneAndNothingBreaks) {
    CBorder& b = *Current().textStyles[2].GetBorder();
    b.SetBorderType(99);
    b.SetShadeType(40);
    Current().weekendStyle = 17;
    *Current().textStyles[2].GetLogFont() = Face("", 0);
    Run(kStyleTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        ChoosePart(page, 2);
        EXPECT_EQ(ComboValue(page, IDC_BORDER), 0u);
        EXPECT_EQ(ComboValue(page, IDC_SHADE), 0u);
        EXPECT_EQ(ComboText(page, IDC_SIZE), "");
        EXPECT_EQ(ComboText(page, IDC_WEEKEND), "");
        Click(h, IDOK);
    });
    EXPECT_EQ(b.GetBorderType(), 0);
    EXPECT_EQ(b.GetShadeType(), 0);
    EXPECT_EQ(Current().weekendStyle, 17) << "no row chosen, nothing stored";
}

// The second and third arguments of Run name a control and an item. For the parts list the item is
// a list row, so 3 gives part 4 in a Month, which has no part 3; for another control, with item
// -1, that control receives the focus.
TEST_F(StylePage, TheSheetsRequestPicksAPartOrPutsTheFocus) {
    int chosen = -1, listed = -1;
    Run(kStyleTab, IDC_PARTS, 3, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        listed = int(::SendDlgItemMessage(page, int(IDC_PARTS), LB_GETCURSEL, 0, 0));
        // Asked from the page object while the sheet is still open, before the click on Cancel.
        chosen = Sheet(h)->m_stylePage.ChosenRow();
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(chosen, 4) << "Month: Background, Day cells, Weekday names, then Small calendars";
    HWND focus = nullptr, border = nullptr;
    Run(kStyleTab, IDC_BORDER_COLOR, -1, [&](HWND h) {
        border = ::GetDlgItem(Page(h, kStyleTab), int(IDC_BORDER_COLOR));
        focus = ::GetFocus();
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(focus, border);
}

TEST_F(StylePage, AFieldCodeTakesThePlaceOfTheSelectedText) {
    *Current().title.GetTextStringPtr() = "Year XX of us";
    std::string chosenField, after, afterNone, description;
    int opened = 0;
    // The first time a field is picked; the second time none is.
    Answer(IDD_ADD_FUNCTION, [&](HWND dlg) {
        HWND topics = ::GetDlgItem(dlg, int(IDC_TOPICS)), fields = ::GetDlgItem(dlg, int(IDC_FIELDS));
        // The counter tells the two openings apart: 0 on the first, which picks a field, and 1 on
        // the second, which clears the selection and still clicks OK.
        if (opened++ > 0) {
            ::SendMessage(fields, LB_SETCURSEL, WPARAM(-1), 0);
            Click(dlg, IDOK);
            return;
        }
        ::SendMessage(topics, LB_SETCURSEL, 1, 0);
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_TOPICS, LBN_SELCHANGE), LPARAM(topics));
        ::SendMessage(fields, LB_SETCURSEL, 1, 0);
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_FIELDS, LBN_SELCHANGE), LPARAM(fields));
        VLPumpMessages();
        char buf[64] = "";
        ::SendMessage(fields, LB_GETTEXT, 1, LPARAM(buf));
        chosenField = buf;
        description = Text(dlg, IDC_DESCRIPTION);
        Click(dlg, IDOK);
    });
    Run(kStyleTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kStyleTab);
        ChoosePart(page, 5);
        ::SendDlgItemMessage(page, int(IDC_PART_TEXT), EM_SETSEL, 5, 7);
        // Characters 5 to 7 of "Year XX of us" are the XX, so the text must become "Year ", the
        // field code and " of us".
        Click(page, IDC_ADD_FUNCTION);
        after = Text(page, IDC_PART_TEXT);
        ::SendDlgItemMessage(page, int(IDC_PART_TEXT), EM_SETSEL, 0, 4);
        // "Year" is selected this time, so a page that replaced the selection with nothing would
        // lose the word.
        Click(page, IDC_ADD_FUNCTION);
        afterNone = Text(page, IDC_PART_TEXT);
        Click(h, IDOK);
    });
    ASSERT_FALSE(chosenField.empty());
    EXPECT_EQ(chosenField[0], '&');
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(after, "Year " + chosenField + " of us");
    // Both clicks must have opened the dialog; otherwise the unchanged text would prove nothing.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(afterNone, after) << "no field, no change";
    EXPECT_EQ(std::string(LPCSTR(Current().title.GetTextString())), after);
}

} // namespace
