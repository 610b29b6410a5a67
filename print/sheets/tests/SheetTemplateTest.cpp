// The sheet and its six pages as they come up from the templates: tabs, captions, and every control's
// id, kind and text, compared with the tables of the design. The page pictures are kept for a person.

#include "SheetTestEnv.h"

#include <cstdlib>
#include <map>
#include <set>

#include "gdi/GdiTestHooks.h"
#include "ui/CommCtrl.h"

namespace {

// Compares the live print sheet with hand-written tables of what each page should hold. Kind
// reduces a control's window class and style to one word, Dump walks a page's children and writes
// them as text, and the first test dumps every tab while the sheet is up and compares after it has
// closed. The second test walks the pages the same way but counts the letters marked with '&'. For
// a class it does not know, Kind returns the class name itself, so an unexpected control appears
// by name in the failed comparison.
std::string Kind(HWND h) {
    char cls[64] = {};
    GetClassName(h, cls, sizeof cls);
    const std::string c = cls;
    const DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
    if (strcasecmp(cls, "Button") == 0) {
        // The button type is a number in the low bits and not a set of flags, so it has to be
        // masked out and compared whole.
        switch (style & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
        case BS_CHECKBOX:
            return "check";
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON:
            return "radio";
        case BS_GROUPBOX:
            return "group";
        case BS_OWNERDRAW:
            return "picture";
        // Plain and default push buttons both end here, so the tables do not depend on which
        // button is the default.
        default:
            return "push";
        }
    }
    // The low two bits hold the combo type: 1 simple, 2 drop-down, 3 drop-down list. Only a full
    // match with 3 is a list without an edit field; a test for any shared bit would accept the
    // other two as well.
    if (strcasecmp(cls, "ComboBox") == 0) return (style & 0x3) == CBS_DROPDOWNLIST ? "list" : "combo";
    if (strcasecmp(cls, "Edit") == 0) return "edit";
    if (strcasecmp(cls, "Static") == 0) return "static";
    if (strcasecmp(cls, "msctls_updown32") == 0) return "updown";
    return c;
}

// "id kind text" of every control with an id of its own, in the page's order; the texts of the
// unnumbered labels and frames.
std::vector<std::string> Dump(HWND page, std::vector<std::string>* labels) {
    std::vector<std::string> out;
    // Follows the window order of the children, so a control moved to another place fails the
    // comparison even if its id and text are unchanged.
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        // An unnumbered control has id -1, which reads as 0xFFFF when it was kept in 16 bits, so
        // both forms are accepted.
        if (id == -1 || id == 0xFFFF) {
            // The space is added even when the caption is empty, which is why the label tables
            // hold "group " with a space at the end.
            if (labels) labels->push_back(Kind(c) + " " + TextOf(c));
            continue;
        }
        // Lists, edits and the printer's details show what the sheet put there; buttons show their texts.
        const std::string kind = Kind(c);
        const bool button = kind == "check" || kind == "radio" || kind == "push" || kind == "picture";
        const std::string text = button ? TextOf(c) : "";
        // Without a text the second space is dropped too: the printer list gives "1024 list", the
        // button beside it "1025 push &Properties...".
        out.push_back(std::to_string(id) + " " + kind + (text.empty() ? "" : " " + text));
    }
    return out;
}

TEST_F(SheetTest, TheTemplatesHoldTheDesignsControls) {
    // One list per tab, in tab order. Ids such as 1014, 1016 and 1017 recur on several pages, so
    // an id identifies a control only together with its page.
    const std::vector<std::vector<std::string>> pages = {
        {"1024 list", "1025 push &Properties...", "1027 static", "1028 static", "1029 static",
         "1016 check Doubl&e sided", "1000 check Print to &file", "658 edit", "1035 updown", "919 edit",
         "1036 updown", "398 edit", "1032 updown", "1033 list"},
        {"493 check Cover pa&ge", "1013 edit", "462 push B&rowse...", "1037 push Pict&avia",
         "1005 check &Blank pages", "1012 edit", "1009 updown", "1011 edit", "1010 updown",
         "1001 check Print &overflow", "1002 check Print in black and &white", "1003 check &Pictures",
         "1004 check &Facing pictures"},
        {"408 radio Face &up", "410 radio Face &down", "416 radio Head i&n", "418 radio Head ou&t",
         "412 radio C&enter", "414 radio S&ide", "421 radio Face u&p", "424 radio Face do&wn",
         "426 radio Rotate &right", "428 radio Rotate &left"},
        {"1014 check Cu&t lines", "1017 check C&ut marks", "1022 picture ORDERHZ", "1020 radio &Across",
         "1021 radio Dow&n", "1023 picture ORDERVT"},
        {"1014 check Cu&t lines", "1017 check C&ut marks", "1016 check Doubl&e sided",
         "409 radio &Full sheet", "486 radio &Loose-leaf", "1018 radio Loose-leaf stac&ked",
         "1022 picture ORDERHZ", "1023 picture ORDERVT", "1020 radio &Across", "1021 radio Dow&n"},
        {"1014 check Cu&t lines", "1015 check Fol&d lines", "1017 check C&ut marks",
         "1019 check Fo&ld marks"},
    };
    // Sets, because these controls have no id to tell them apart: order and repeats are ignored,
    // and only the distinct kinds and texts count. The last page has none.
    const std::vector<std::set<std::string>> labels = {
        {"group Printer", "static &Name:", "static Type:", "static Where:", "static Comment:",
         "group Time Slice", "static Star&t Date", "static En&d Date", "group Copies",
         "static Number of cop&ies:", "group Print &Mode"},
        {"group ", "static Pages Befor&e", "static Pages Af&ter"},
        {"group Input Tray", "group Load Paper", "group Feed Direction", "group Feed Guide", "group ",
         "static Note: Laser printers with paper cartridges under the printer are usually head out.",
         "group Output Tray", "group Landscape Rotation",
         "static Note: Most laser printers rotate left.  Most dot matrix/inkjet printers rotate right."},
        {"group Page Print Order"},
        {"group Sorting", "group Form Print Order"},
        {},
    };
    const char* captions[] = {"Printing", "Advanced", "Trays", "Oversized", "Multi-up", "Foldbook"};
    // With VL_PNG_DIR set, each tab is also saved as a picture, drawn without the deterministic
    // font. Otherwise no picture is written, and the comparisons are the same either way.
    const char* dir = std::getenv("VL_PNG_DIR");
    if (dir) VLSetDeterministicFont(FALSE);
    CPrintDlg dlg;
    dlg.RecordToPages();
    std::vector<std::string> sheetControls, tabs;
    std::vector<std::vector<std::string>> seen;
    std::vector<std::set<std::string>> seenLabels;
    std::string title;
    Run(dlg, [&](HWND sheet) {
        title = TextOf(sheet);
        HWND tab = GetDlgItem(sheet, 1034);
        // The count comes from the sheet and not from the tables, so a missing or extra tab shows
        // up in the caption and size checks.
        const int n = int(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[64] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            // The caption is copied into the local buffer, so the message needs its size as a
            // limit.
            item.cchTextMax = sizeof text;
            SendMessage(tab, TCM_GETITEM, WPARAM(i), LPARAM(&item));
            tabs.push_back(text);
        }
        // These buttons belong to the sheet and not to a page, so they are looked up on the sheet
        // itself.
        for (int id : {1, 2, 910, 1038, 57669})
            sheetControls.push_back(std::to_string(id) + " " + TextOf(GetDlgItem(sheet, id)));
        for (int i = 0; i < n; ++i) {
            // The tab has to be shown first, because the next message returns whichever page is
            // current.
            ShowTab(sheet, i);
            HWND page = HWND(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            std::vector<std::string> l;
            seen.push_back(Dump(page, &l));
            seenLabels.emplace_back(l.begin(), l.end());
            if (dir)
                VLSaveWindowAsPng(sheet,
                                  (std::string(dir) + "/print_sheet_" + std::to_string(i) + ".png").c_str());
        }
        Click(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_EQ(title, "Print Options");
    EXPECT_EQ(tabs, std::vector<std::string>(std::begin(captions), std::end(captions)));
    EXPECT_EQ(sheetControls, (std::vector<std::string>{"1 &OK", "2 &Cancel", "910 &Save Defaults",
                                                       "1038 Print Pre&view", "57669 &Help"}));
    // Stops the test on a wrong number of pages, since the loop below indexes seen and seenLabels
    // by the expected count.
    ASSERT_EQ(seen.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(seen[i], pages[i]) << captions[i];
        EXPECT_EQ(seenLabels[i], labels[i]) << captions[i];
    }
}

// The mnemonics of a page and of the sheet's buttons; the design's "Print &overflow" shares its letter
// with "&OK", the only pair.
TEST_F(SheetTest, MnemonicsAreUniqueOnEveryPage) {
    CPrintDlg dlg;
    dlg.RecordToPages();
    std::vector<std::map<char, int>> pages;
    Run(dlg, [&](HWND sheet) {
        for (int i = 0; i < 6; ++i) {
            ShowTab(sheet, i);
            HWND page = HWND(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            // Starts empty for each page and counts only that page's children, labels included.
            // The sheet's own buttons are left out, so "&OK" does not collide with "Print
            // &overflow".
            std::map<char, int> letters;
            for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                const std::string text = TextOf(c);
                const size_t at = text.find('&');
                // An '&' at the very end marks no letter. Letters are counted in lower case:
                // "&Name:" counts as n and "Star&t Date" as t.
                if (at != std::string::npos && at + 1 < text.size())
                    ++letters[char(std::tolower(text[at + 1]))];
            }
            pages.push_back(letters);
        }
        Click(GetDlgItem(sheet, IDCANCEL));
    });
    ASSERT_EQ(pages.size(), 6u);
    for (size_t i = 0; i < pages.size(); ++i)
        for (const auto& [letter, count] : pages[i])
            EXPECT_EQ(count, 1) << "page " << i << " letter " << letter;
}

} // namespace
