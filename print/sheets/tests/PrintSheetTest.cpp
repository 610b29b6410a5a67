// The print options sheet driven by control id as a user would: the printer list, the modes and the
// double-sided box, the dates and counts, the multi-up sorting, the album, and the three buttons.

#include "SheetTestEnv.h"

#include "ui/CommonDialogs.h"

namespace {

// The tests build a CPrintDlg record, copy it to the pages with RecordToPages and run the sheet
// modally through Run, whose script clicks, types and reads controls by id. Controls can be read
// only while the sheet is up, so the scripts copy what they see into locals captured by reference,
// and most checks on those and on the record follow once Run has returned. The scripts end with a
// click that closes the sheet, which lets Run hand back DoModal's result. A new record takes its
// starting values from the stored printer settings, so registry values are written before it is
// built.
TEST_F(SheetTest, AStoredPrinterIsSelectedOrElseTheFirstAndItsDetailsShow) {
    const struct {
        const char* stored;
        const char* selected;
        const char* type;
        const char* where;
        const char* comment;
    } cases[] = {
        {"Studio Inkjet", "Studio Inkjet", "Inkjet Driver", "ipp://studio", "Photo paper"},
        {"Gone Printer", "Office Laser", "Laser Driver 5", "usb://office", "By the stairs"},
        {"studio inkjet", "Office Laser", "Laser Driver 5", "usb://office", "By the stairs"},
        {"", "Studio Inkjet", "Inkjet Driver", "ipp://studio", "Photo paper"}, // the default printer
    };
    // Office Laser is the first entry while Studio Inkjet is the default printer, so the cases
    // tell the two fallbacks apart: an unknown name falls to the first entry, an empty one to the
    // default. A name that differs only in case counts as unknown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        VLRegistry::Write(VLRegistry::GetSectionPrinter(), "PrintPrinterName", c.stored);
        CPrintDlg dlg;
        dlg.RecordToPages();
        std::vector<std::string> list;
        std::string type, where, comment;
        EXPECT_EQ(Run(dlg,
                      [&](HWND sheet) {
                          // The entries are read one by one through the combo's own messages, so
                          // the comparison covers their order as well as their names.
                          HWND printers = PageItem(sheet, 1024);
                          const int n = int(SendMessage(printers, CB_GETCOUNT, 0, 0));
                          for (int i = 0; i < n; ++i) {
                              char text[128] = {};
                              SendMessage(printers, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
                              list.push_back(text);
                          }
                          type = TextOf(PageItem(sheet, 1027));
                          where = TextOf(PageItem(sheet, 1028));
                          comment = TextOf(PageItem(sheet, 1029));
                          Click(PageItem(sheet, IDOK));
                      }),
                  IDOK);
        // A stored name that no printer has is not added: all four cases see the same three
        // entries, with the built-in PDF printer last.
        EXPECT_EQ(list, (std::vector<std::string>{"Office Laser", "Studio Inkjet", "Vellora PDF"}));
        EXPECT_STREQ(dlg.PrintPrinterName, c.selected);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(where, c.where);
        EXPECT_EQ(comment, c.comment);
    }
}

// The first run starts on the default printer and picks index 2, the PDF printer. The second has
// no printer to offer and must end with an empty name, although a name is stored.
TEST_F(SheetTest, ChoosingAPrinterShowsItsDetailsAndNoPrintersLeaveTheListEmpty) {
    CPrintDlg dlg;
    dlg.RecordToPages();
    std::string where;
    Run(dlg, [&](HWND sheet) {
        VLPickComboItemForTest(PageItem(sheet, 1024), 2);
        VLPumpMessages();
        where = TextOf(PageItem(sheet, 1028));
        Click(PageItem(sheet, IDOK));
    });
    EXPECT_STREQ(dlg.PrintPrinterName, "Vellora PDF");
    // Studio Inkjet's location was showing when the sheet came up, so a different text means the
    // details followed the pick.
    EXPECT_NE(where, "ipp://studio");

    // Emptying the fake list still leaves the built-in PDF printer, so that one has to be hidden
    // too before the count can be 0.
    VLSetFakePrintersForTest({});
    VLPdfPrinterSettings pdf = VLGetPdfPrinterSettings();
    pdf.hidden = TRUE;
    VLSetPdfPrinterSettings(pdf);
    VLRegistry::Write(VLRegistry::GetSectionPrinter(), "PrintPrinterName", "Gone Printer");
    CPrintDlg none;
    none.RecordToPages();
    // Starts at -1 so that a script that never ran cannot pass for an empty list.
    int count = -1;
    Run(none, [&](HWND sheet) {
        count = int(SendMessage(PageItem(sheet, 1024), CB_GETCOUNT, 0, 0));
        // A dialog opened by this click would have no script and would fail the test through the
        // unanswered-modal handler set in SetUp.
        Click(PageItem(sheet, 1025)); // Properties on nothing does nothing
        Click(PageItem(sheet, IDOK));
    });
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(none.PrintPrinterName, "");
}

// Normal and Multi-up each keep a double-sided value of their own, while Oversized forces the box
// off and Foldbook forces it on, both disabled. Only the Normal value is set here, so the six
// looks read: Normal on, Oversized off, Foldbook on, Normal on again, Multi-up off, and off once
// more after the box was unchecked on the Multi-up page.
TEST_F(SheetTest, TheModeSetsTheDoubleSidedBoxAndMultiUpSharesItWithItsPage) {
    CPrintDlg dlg;
    dlg.NormalDoubleSided = 1;
    dlg.RecordToPages();
    struct Seen {
        bool checked, enabled;
    };
    std::vector<Seen> seen;
    bool multiPageBox = false;
    auto look = [&](HWND sheet) {
        // Id 1016 exists on both the Printing and the Multi-up page; PageItem finds the one on the
        // page that shows.
        HWND box = PageItem(sheet, 1016);
        seen.push_back({Checked(box), IsWindowEnabled(box) != FALSE});
    };
    EXPECT_EQ(Run(dlg,
                  [&](HWND sheet) {
                      look(sheet);
                      PickMode(sheet, "Oversized");
                      look(sheet);
                      PickMode(sheet, "Foldbook");
                      look(sheet);
                      PickMode(sheet, "Normal");
                      look(sheet);
                      // Open the Multi-up page once, then check the box in multi-up mode.
                      ShowTab(sheet, 4);
                      // The mode list is on the Printing page, so that page has to show before
                      // PickMode can find it.
                      ShowTab(sheet, 0);
                      PickMode(sheet, "Multi-up");
                      look(sheet);
                      // Sets the multi-up value from the Printing page; the box on the Multi-up
                      // page must then show checked although that page was opened earlier.
                      Click(PageItem(sheet, 1016));
                      ShowTab(sheet, 4);
                      multiPageBox = Checked(PageItem(sheet, 1016));
                      // Unchecked there, it shows unchecked back on the Printing page.
                      Click(PageItem(sheet, 1016));
                      ShowTab(sheet, 0);
                      look(sheet);
                      // Checked a last time, so MultiDoubleSided ends as 1 and, with Multi-up the
                      // chosen mode, PrintDoubleSided is 1 as well.
                      Click(PageItem(sheet, 1016));
                      Click(PageItem(sheet, IDOK));
                  }),
              IDOK);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(seen[0].checked && seen[0].enabled);
    EXPECT_TRUE(!seen[1].checked && !seen[1].enabled);
    EXPECT_TRUE(seen[2].checked && !seen[2].enabled);
    EXPECT_TRUE(seen[3].checked && seen[3].enabled);
    EXPECT_TRUE(!seen[4].checked && seen[4].enabled);
    EXPECT_TRUE(multiPageBox);
    EXPECT_TRUE(!seen[5].checked && seen[5].enabled);
    EXPECT_EQ(dlg.PrintPrintMode, 2);
    EXPECT_EQ(dlg.MultiDoubleSided, 1);
    EXPECT_EQ(dlg.PrintDoubleSided, 1);
    EXPECT_EQ(dlg.NormalDoubleSided, 1);
}

// The click is made before the mode changes and so goes to NormalDoubleSided, which survives the
// change. PrintDoubleSided is the value for the chosen mode, and for Oversized that is 0.
TEST_F(SheetTest, OversizedIsSingleSidedWhateverTheBoxShowedBefore) {
    CPrintDlg dlg;
    dlg.RecordToPages();
    Run(dlg, [&](HWND sheet) {
        Click(PageItem(sheet, 1016));
        PickMode(sheet, "Oversized");
        Click(PageItem(sheet, IDOK));
    });
    EXPECT_EQ(dlg.PrintPrintMode, 1);
    EXPECT_EQ(dlg.PrintDoubleSided, 0);
    EXPECT_EQ(dlg.NormalDoubleSided, 1);
}

// A page is checked both on OK and on leaving its tab. The five steps are OK with the bad dates, a
// tab change with them, 100 copies, 100 in edit 1011 of the second page, and a last OK that
// passes.
TEST_F(SheetTest, AnEndDateBeforeTheStartAndCountsOutOfRangeAreRefused) {
    CPrintDlg dlg;
    // Day 10 against day 9 of the same month is the smallest gap that is refused, and one press of
    // the up key closes it.
    dlg.PrintStartDate = VLDate(10, 3, 2027);
    dlg.PrintEndDate = VLDate(9, 3, 2027);
    dlg.RecordToPages();
    std::vector<std::string> messages;
    int tabAfterRefusal = -1;
    // Every message shown since the last look, one after the other.
    auto take = [&] {
        // Joined with a separator, so that a second message in the same step would spoil the exact
        // comparison below instead of going unnoticed.
        std::string all;
        for (const auto& m : VLMessageBoxes())
            all += (all.empty() ? "" : " | ") + m.text;
        messages.push_back(all);
        // Cleared so that the next entry holds only the messages of its own step.
        VLClearMessageBoxes();
    };
    EXPECT_EQ(Run(dlg,
                  [&](HWND sheet) {
                      Click(PageItem(sheet, IDOK));
                      take();
                      ShowTab(sheet, 1);
                      take();
                      // Read from the tab control itself: after the refusal it must still be on 0,
                      // the Printing page.
                      tabAfterRefusal = int(SendMessage(GetDlgItem(sheet, 1034), TCM_GETCURSEL, 0, 0));
                      // One day on: the dates are equal, which passes.
                      HWND end = PageItem(sheet, 919);
                      SetFocus(end);
                      VLPressKeyForTest(end, VK_UP);
                      VLPumpMessages();
                      Type(PageItem(sheet, 398), "100");
                      Click(PageItem(sheet, IDOK));
                      take();
                      // 99 is the highest count allowed and has to be accepted before the tab can
                      // change, since edit 1011 is on the second page only.
                      Type(PageItem(sheet, 398), "99");
                      ShowTab(sheet, 1);
                      Type(PageItem(sheet, 1011), "100");
                      Click(PageItem(sheet, IDOK));
                      take();
                      // 0 is allowed here though not for copies, so this OK closes the sheet and
                      // the fifth entry stays empty.
                      Type(PageItem(sheet, 1011), "0");
                      Click(PageItem(sheet, IDOK));
                      take();
                  }),
              IDOK);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], "Please insert an End Date at or after the Start Date.");
    EXPECT_EQ(messages[1], "Please insert an End Date at or after the Start Date.");
    EXPECT_EQ(tabAfterRefusal, 0);
    EXPECT_EQ(messages[2], "Please enter an integer between 1 and 99.");
    EXPECT_EQ(messages[3], "Please enter an integer between 0 and 99.");
    EXPECT_EQ(messages[4], "");
    EXPECT_EQ(dlg.PrintEndDate.JulianDate(), dlg.PrintStartDate.JulianDate());
    EXPECT_EQ(dlg.PrintNumOfCopies, 99);
}

// MultiSorting 2 is the stacked loose-leaf sort and 0 the full sheet. Both loose-leaf sorts enable
// the cut lines and marks and disable the print order; the full sheet does the reverse. Disabling
// a box must not clear it: MultiCutLines is still 1 at the end, although the sheet closes with
// that box disabled.
TEST_F(SheetTest, SortingEnablesTheRightControlsAndKeepsTheChecks) {
    CPrintDlg dlg;
    dlg.MultiSorting = 2;
    dlg.MultiCutLines = 1;
    dlg.RecordToPages();
    struct State {
        bool stacked, cutLines, cutMarks, across, down, cutChecked;
    };
    std::vector<State> seen;
    auto look = [&](HWND sheet) {
        // The braces fill State by position, so these six reads must keep the order of its
        // members.
        seen.push_back({Checked(PageItem(sheet, 1018)), IsWindowEnabled(PageItem(sheet, 1014)) != FALSE,
                        IsWindowEnabled(PageItem(sheet, 1017)) != FALSE,
                        IsWindowEnabled(PageItem(sheet, 1020)) != FALSE,
                        IsWindowEnabled(PageItem(sheet, 1021)) != FALSE, Checked(PageItem(sheet, 1014))});
    };
    Run(dlg, [&](HWND sheet) {
        ShowTab(sheet, 4);
        // Taken before any click, to see the state that the record's own values produce.
        look(sheet);
        Click(PageItem(sheet, 409));
        look(sheet);
        Click(PageItem(sheet, 486));
        look(sheet);
        Click(PageItem(sheet, 409));
        Click(PageItem(sheet, IDOK));
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].stacked && seen[0].cutLines && seen[0].cutMarks && !seen[0].across && !seen[0].down);
    EXPECT_TRUE(!seen[1].cutLines && !seen[1].cutMarks && seen[1].across && seen[1].down &&
                seen[1].cutChecked);
    EXPECT_TRUE(seen[2].cutLines && seen[2].cutMarks && !seen[2].across && !seen[2].down &&
                seen[2].cutChecked);
    EXPECT_EQ(dlg.MultiSorting, 0);
    EXPECT_EQ(dlg.MultiCutLines, 1);
}

// Save Defaults has the current page checked first, and after a refusal the copy count is still
// not stored. Once it passes, values of pages that were never opened are written too, and the
// Cancel that closes the sheet does not undo them.
TEST_F(SheetTest, SaveDefaultsStoresWhatTheSheetHoldsAndNothingAPageRefuses) {
    CPrintDlg dlg;
    // The tray values are numbers in the record but words in the registry: 1 in
    // TrayInFeedDirection, for example, is stored as "Head out".
    dlg.TrayInFeedGuide = 1;
    dlg.TrayInLoadPaper = 1;
    dlg.TrayInFeedDirection = 1;
    dlg.TrayOutLoadPaper = 1;
    dlg.TrayLandscapeRotation = 1;
    dlg.RecordToPages();
    std::string refused;
    std::string storedAfterRefusal;
    EXPECT_EQ(Run(dlg,
                  [&](HWND sheet) {
                      Type(PageItem(sheet, 398), "100");
                      Click(PageItem(sheet, 910));
                      refused = LastMessage();
                      storedAfterRefusal = LPCSTR(Stored("PrintNumOfCopies"));
                      Type(PageItem(sheet, 398), "5");
                      PickMode(sheet, "Foldbook");
                      Click(PageItem(sheet, 910));
                      // The sheet stays open after saving.
                      EXPECT_TRUE(IsWindowVisible(sheet));
                      Click(PageItem(sheet, IDCANCEL));
                  }),
              IDCANCEL);
    EXPECT_EQ(refused, "Please enter an integer between 1 and 99.");
    EXPECT_EQ(storedAfterRefusal, "<none>");
    EXPECT_STREQ(Stored("PrintNumOfCopies"), "5");
    EXPECT_STREQ(Stored("PrintPrintMode"), "Foldbook");
    // Foldbook forces double-sided on, so Yes is stored without any click on the box.
    EXPECT_STREQ(Stored("PrintDoubleSided"), "Yes");
    // The Trays page was never opened: the values it was filled with.
    EXPECT_STREQ(Stored("TrayInFeedGuide"), "Side");
    EXPECT_STREQ(Stored("TrayInLoadPaper"), "Face down");
    EXPECT_STREQ(Stored("TrayInFeedDirection"), "Head out");
    EXPECT_STREQ(Stored("TrayOutLoadPaper"), "Face down");
    EXPECT_STREQ(Stored("TrayLandscapeRotation"), "Rotate left");
    // A fresh record picks up the saved count, so the next sheet starts from the saved defaults.
    EXPECT_EQ(CPrintDlg().PrintNumOfCopies, 5);
}

// Print Preview gives the same result as OK, so the PrintPreview value in the record is what tells
// the two apart.
TEST_F(SheetTest, PrintPreviewClosesLikeOKAndMarksTheRecord) {
    const struct {
        int button;
        bool refuseFirst;
        INT_PTR result;
        int preview;
    } cases[] = {
        {1038, false, IDOK, 1},
        {IDOK, false, IDOK, 0},
        {IDCANCEL, false, IDCANCEL, 0},
        // Refused once by a page: the OK pressed after it prints, it does not preview.
        {IDOK, true, IDOK, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CPrintDlg dlg;
        dlg.RecordToPages();
        EXPECT_EQ(Run(dlg,
                      [&](HWND sheet) {
                          if (c.refuseFirst) {
                              // 0 copies is below the minimum of 1, so this preview is refused and
                              // the sheet stays open for the OK that follows with 2 copies.
                              Type(PageItem(sheet, 398), "0");
                              Click(PageItem(sheet, 1038));
                              Type(PageItem(sheet, 398), "2");
                          }
                          Click(PageItem(sheet, c.button));
                      }),
                  c.result);
        EXPECT_EQ(dlg.PrintPreview, c.preview);
    }
    // Closing with OK or Print Preview does not write the defaults, not even in the last case,
    // where 2 copies were typed.
    EXPECT_STREQ(Stored("PrintNumOfCopies"), "<none>");
}

TEST_F(SheetTest, TheAlbumAndBrowseFillTheCoverFileButLeaveTheBox) {
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\book.tav");
    WriteNativeFile(Home() + "/albums/book.tav", "book");
    WriteNativeFile(Home() + "/art/cover.wmf", "not read here");
    m_album.chosen = "C:\\art\\sun.bmp";
    std::string filter;
    // The click on Browse opens the file dialog from within the sheet's own script, and this
    // second script answers it. It is registered by address before Run, so it must stay alive
    // until Run is over.
    Script browse = [&](HWND dlg) {
        filter = TextOf(GetDlgItem(dlg, VL_FD_TYPE));
        SetFocus(GetDlgItem(dlg, VL_FD_NAME));
        // Selects whatever name is already there, so that the typed path replaces it.
        SendMessage(GetDlgItem(dlg, VL_FD_NAME), EM_SETSEL, 0, -1);
        VLTypeTextForTest(dlg, "C:\\art\\cover.wmf");
        VLPressKeyForTest(dlg, VK_RETURN);
    };
    VLSetModalScript(VL_IDD_FILEDIALOG, &RunScript, &browse);
    CPrintDlg dlg;
    dlg.RecordToPages();
    std::vector<std::string> seen;
    std::vector<bool> box;
    Run(dlg, [&](HWND sheet) {
        ShowTab(sheet, 1);
        HWND file = PageItem(sheet, 1013);
        // With 0 the album leaves the file name as it was, still empty; with 1 below, the chosen
        // path is filled in.
        m_album.wParam = 0;
        Click(PageItem(sheet, 1037));
        seen.push_back(TextOf(file));
        m_album.wParam = 1;
        Click(PageItem(sheet, 1037));
        seen.push_back(TextOf(file));
        box.push_back(Checked(PageItem(sheet, 493)));
        Click(PageItem(sheet, 462));
        seen.push_back(TextOf(file));
        box.push_back(Checked(PageItem(sheet, 493)));
        Click(PageItem(sheet, IDOK));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"", "C:\\art\\sun.bmp", "C:\\art\\cover.wmf"}));
    // Neither way of filling in the file name checks the cover page box, so the record ends with a
    // file but AdvCoverPage 0.
    EXPECT_EQ(box, (std::vector<bool>{false, false}));
    // A position of 0 means that the text of the dialog's type field begins with the metafile
    // entry.
    EXPECT_EQ(filter.find("Windows Metafile (*.wmf)"), 0u) << filter;
    EXPECT_STREQ(dlg.AdvCoverPageFile, "C:\\art\\cover.wmf");
    EXPECT_EQ(dlg.AdvCoverPage, 0);
    // One call for each click on 1037; Browse does not go through the album.
    EXPECT_EQ(m_album.calls, 2);
}

} // namespace

namespace {

// The script is bound to a caption with the printer's name. Office Laser is picked because it is
// not the default, so a dialog that ignored the pick would leave shown at 0.
TEST_F(SheetTest, PropertiesOpensTheSelectedPrintersOwnDialog) {
    int shown = 0;
    std::string owner;
    Script props = [&](HWND dlg) {
        ++shown;
        char text[128] = {};
        // The parent's caption is expected to be "Printing", the page's name, and not the sheet's
        // title "Print Options": the page owns the dialog.
        GetWindowText(GetParent(dlg), text, sizeof text);
        owner = text;
        Click(GetDlgItem(dlg, IDCANCEL));
    };
    VLSetModalScriptByCaption("Office Laser Properties", &RunScript, &props);
    CPrintDlg dlg;
    dlg.RecordToPages();
    Run(dlg, [&](HWND sheet) {
        VLPickComboItemForTest(PageItem(sheet, 1024), 0);
        VLPumpMessages();
        Click(PageItem(sheet, 1025));
        Click(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(owner, "Printing");
}

} // namespace
