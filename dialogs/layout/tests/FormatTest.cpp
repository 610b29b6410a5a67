/*
 * Runs the layout sheet on its Format page and checks what OK leaves in the calendar's layout and
 * in the paper-stock table. A typical test adds a stock, binds the layout to it with UseStock, and
 * passes OnFormat an action that works the controls. Three places matter: the table entry, the
 * layout's copy of the stock, and the layout's overrides, where -1 means the stock's own value.
 * Dialogs opened from the page need their Answer registered before the sheet runs. Lengths are
 * held in hundredths of an inch.
 */
#include "ArrangeTestEnv.h"

#include "velbase/CWindowsRegistry.h"

namespace {

class FormatPage : public ArrangeTestEnv {
protected:
    void SetUp() override {
        ArrangeTestEnv::SetUp();
        // A copy, so it keeps the initial sizes even when a test changes the table entry.
        m_base = Stock(0);
        // Cleared so that a flag found set later comes from the test's own steps.
        Settings().m_bPaperStocksChanged = 0;
    }
    // A stock of the user's own, at the end of the table.
    int AddOwnStock(const char* name, WORD across = 1, WORD down = 1) {
        // Starts from the built-in stock's sizes, so a test names just what differs. The result is
        // the index in the table.
        CPaperStock s = m_base;
        s.name = name;
        s.across = across, s.down = down;
        return AddStock(s);
    }
    void UseStock(int index) {
        Current().stockIndex = WORD(index);
        // Brings the layout's copy of the stock in line with the index. It must be called again
        // after a table entry is changed directly, or the layout goes on with the old values.
        InitLayoutPaperStock(Current(), Settings());
    }
    // Runs the sheet on the Format page's sub-tab, lets the action work on the page, ends with OK.
    void OnFormat(int subtab, const std::function<void(HWND page, HWND sheet)>& action) {
        // Passes the sub-tab as the requested item of the tab control. The action must leave the
        // sheet open, because the click on OK follows it; a run that ends any other way fails the
        // expectation of 1.
        EXPECT_EQ(Run(0, IDC_SUBTABS, subtab,
                      [&](HWND h) {
                          action(Page(h, 0), h);
                          Click(h, IDOK);
                      }),
                  1);
    }
    static int CheckedFacingBoxes(HWND page) {
        // Adds up the three boxes, so 1 means exactly one is checked.
        return Checked(page, IDC_PICT_NONE) + Checked(page, IDC_PICT_FACING) + Checked(page, IDC_PICT_ABOVE);
    }
    CPaperStock m_base;
};

TEST_F(FormatPage, MarginsTheSameAsTheStocksAreStoredAsTheStocksOwn) {
    // The margins are stored as a set. Typing 0.75 makes all four equal to the stock's 75, 50, 75,
    // 50, so all become -1. Typing 1.00 leaves one different, and then all four are stored,
    // including the three that match.
    struct Case {
        const char* typed;
        int expected[4];
    } cases[] = {{"0.75", {-1, -1, -1, -1}}, {"1.00", {100, 50, 75, 50}}};
    for (const Case& c : cases) {
        // Starts with a top margin that differs from the stock's, so the first case has an
        // override to remove.
        int overrides[4] = {120, 50, 75, 50};
        std::copy(overrides, overrides + 4, Current().paperMargins);
        OnFormat(2, [&](HWND page, HWND) { Type(page, IDC_PAPER_TOP, c.typed); });
        EXPECT_EQ(std::vector<int>(Current().paperMargins, Current().paperMargins + 4),
                  std::vector<int>(c.expected, c.expected + 4))
            << c.typed;
    }
    // Stored as the stock's own, a later change of the stock's margins shows through.
    int own[4] = {-1, -1, -1, -1};
    std::copy(own, own + 4, Current().paperMargins);
    Stock(0).paperMargins[CPaperStock::kTop] = 130;
    InitLayoutPaperStock(Current(), Settings());
    EXPECT_EQ(Current().paperStock.paperMargins[CPaperStock::kTop], 130);
}

TEST_F(FormatPage, AcrossAndDownOfZeroAreOneAndATurnClampsTheCounts) {
    const int own = AddOwnStock("Labels", 1, 5);
    UseStock(own);
    OnFormat(1, [&](HWND page, HWND) {
        // The first row of each combo stands for zero, which is stored as 1.
        Pick(page, IDC_ACROSS, 0);
        Pick(page, IDC_DOWN, 0);
    });
    EXPECT_EQ(Current().paperStock.across, 1);
    EXPECT_EQ(Current().paperStock.down, 1);
    // For a stock of the user's own, the count goes into the table as well as the layout.
    EXPECT_EQ(Stock(own).down, 1);

    // The first run left 1 here, so 5 is put back. Turning the paper swaps 1 across by 5 down into
    // 5 by 1, and the 5 is then held to 4.
    Stock(own).down = 5;
    UseStock(own);
    OnFormat(2, [&](HWND page, HWND) { Click(page, IDC_LANDSCAPE); });
    EXPECT_EQ(Current().paperStock.across, 4);
    EXPECT_EQ(Current().paperStock.down, 1);
    // The turn also exchanges the paper's sides, so the old height is now the width.
    EXPECT_EQ(Current().paperStock.paperWidth, m_base.paperHeight);
}

TEST_F(FormatPage, ColumnsAreForDayLayoutsAndAMultiColumnLayoutShowsAtLeastTwo) {
    // A stored 0 shows as 0 for type 2 but as 1 for type 6. With multi-column on, 1 and 0 both
    // show as 2, even for type 1, where the box is disabled.
    struct Case {
        WORD type;
        BOOL multi;
        WORD columns;
        bool enabled;
        const char* shown;
    } cases[] = {{2, FALSE, 0, false, "0"},
                 {6, FALSE, 0, true, "1"},
                 {10, TRUE, 1, true, "2"},
                 {1, TRUE, 0, false, "2"}};
    for (const Case& c : cases) {
        BindType(c.type);
        Current().multiColumn = c.multi;
        Current().columns = c.columns;
        // Starts as the opposite of what is expected, so the case fails if the script never runs.
        bool enabled = !c.enabled;
        std::string shown;
        OnFormat(0, [&](HWND page, HWND) {
            enabled = Enabled(page, IDC_COLUMNS);
            shown = Text(page, IDC_COLUMNS);
        });
        EXPECT_EQ(enabled, c.enabled) << c.type;
        EXPECT_EQ(shown, c.shown) << c.type;
    }
}

TEST_F(FormatPage, TheFacingPictureBoxesActAsOneChoice) {
    // Begins with no picture shown and neither position chosen.
    Current().graphicSets[2].SetNoDisplay(TRUE);
    Current().facingPictureOnFacingPage = Current().facingPictureAboveCalendar = FALSE;
    // Includes second clicks on a box that is already on: it must stay on, as a radio button
    // would, rather than leave all three clear.
    struct Step {
        UINT click, on;
    } steps[] = {{IDC_PICT_FACING, IDC_PICT_FACING}, {IDC_PICT_ABOVE, IDC_PICT_ABOVE},
                 {IDC_PICT_ABOVE, IDC_PICT_ABOVE},   {IDC_PICT_NONE, IDC_PICT_NONE},
                 {IDC_PICT_NONE, IDC_PICT_NONE},     {IDC_PICT_FACING, IDC_PICT_FACING}};
    OnFormat(0, [&](HWND page, HWND) {
        for (const Step& s : steps) {
            Click(page, s.click);
            EXPECT_EQ(CheckedFacingBoxes(page), 1) << s.click;
            EXPECT_TRUE(Checked(page, s.on)) << s.click;
        }
    });
    // The last step chose the facing page, so the picture is displayed again and just that
    // position is set.
    EXPECT_FALSE(Current().graphicSets[2].IsNoDisplay());
    EXPECT_TRUE(Current().facingPictureOnFacingPage);
    EXPECT_FALSE(Current().facingPictureAboveCalendar);
}

TEST_F(FormatPage, PeriodsOutsideOneToThirteenAreOne) {
    // 0 and 14 lie just outside the range at either end; 7 shows that a value inside it is kept as
    // typed.
    for (const char* typed : {"0", "14", "7"}) {
        OnFormat(0, [&](HWND page, HWND) { Type(page, IDC_PERIODS, typed); });
        EXPECT_EQ(Current().periodsPerLayout, std::string(typed) == "7" ? 7 : 1) << typed;
    }
}

TEST_F(FormatPage, DeleteAsksFirstAndTheNextAddReusesTheFreedSlot) {
    // A second stock follows, so the deleted one isn't the last and leaves a gap in the table.
    const int a = AddOwnStock("Wall planner");
    AddOwnStock("Pocket");
    const int size = Settings().GetSize();
    UseStock(a);
    // No: nothing changes.
    m_boxAnswer = IDNO;
    OnFormat(0, [&](HWND page, HWND) { Click(page, IDC_DELETE); });
    ASSERT_EQ(m_boxes.size(), 1u);
    // The question names the stock, in quotes, that is about to go.
    EXPECT_NE(m_boxes[0].find("\"Wall planner\""), std::string::npos);
    EXPECT_EQ(Stock(a).name, "Wall planner");
    EXPECT_EQ(Current().stockIndex, a);
    EXPECT_FALSE(Settings().m_bPaperStocksChanged);

    m_boxAnswer = IDYES;
    int rowsAfterDelete = 0;
    // Registered ahead of the run, because the dialog opens inside the script when Add is clicked.
    Answer(IDD_NEW_STOCK, [&](HWND dlg) {
        ::SetDlgItemText(dlg, int(IDC_NEW_STOCK_NAME), "Poster");
        Click(dlg, IDOK);
    });
    OnFormat(0, [&](HWND page, HWND) {
        Click(page, IDC_DELETE);
        rowsAfterDelete = int(::SendDlgItemMessage(page, int(IDC_STOCK), CB_GETCOUNT, 0, 0));
        // The freed slot is no longer offered in the combo, though the table keeps its place.
        EXPECT_EQ(RowOf(page, IDC_STOCK, DWORD_PTR(a)), -1);
        EXPECT_EQ(Current().stockIndex, a); // the sheet's copy moved, not yet the calendar's
        Click(page, IDC_ADD);
        // The new stock is the user's own: its buttons and sizes open up.
        EXPECT_TRUE(Enabled(page, IDC_SAVE));
        EXPECT_TRUE(Enabled(page, IDC_DELETE));
        EXPECT_TRUE(Enabled(page, IDC_PAPER_WIDTH));
    });
    // One row fewer in the list while the table's size stays the same: deleting frees the slot
    // instead of closing the gap, so later stocks keep their indexes.
    EXPECT_EQ(rowsAfterDelete, size - 1);
    EXPECT_EQ(Settings().GetSize(), size);
    EXPECT_EQ(Stock(a).name, "Poster");
    // The same number as before the deletion, but it now means the new stock.
    EXPECT_EQ(Current().stockIndex, a);
    EXPECT_TRUE(Settings().m_bPaperStocksChanged);
}

TEST_F(FormatPage, SaveAndDeleteOnTheBuiltInStockOnlyBeep) {
    UseStock(0);
    const int size = Settings().GetSize();
    bool addOffered = false;
    // Opened during this run as well as the beeps; cancelling it leaves the table as it was.
    Answer(IDD_NEW_STOCK, [&](HWND dlg) {
        addOffered = true;
        Click(dlg, IDCANCEL);
    });
    std::string cancel;
    OnFormat(0, [&](HWND page, HWND sheet) {
        // The buttons are greyed for it; a click that reaches them anyway only beeps.
        EXPECT_FALSE(Enabled(page, IDC_DELETE));
        ::SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_DELETE, BN_CLICKED), 0);
        ::SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_SAVE, BN_CLICKED), 0);
        VLPumpMessages();
        cancel = Text(sheet, IDCANCEL);
    });
    EXPECT_TRUE(m_boxes.empty());
    // Two beeps for the two commands sent, one for Delete and one for Save.
    EXPECT_EQ(std::count(VLBeepValues().begin(), VLBeepValues().end(), UINT(MB_ICONEXCLAMATION)), 2);
    EXPECT_TRUE(addOffered);
    EXPECT_EQ(Settings().GetSize(), size);
    EXPECT_EQ(Stock(0).name, m_base.name);
    EXPECT_FALSE(Settings().m_bPaperStocksChanged);
}

TEST_F(FormatPage, BadIndexesAndFreeSlotsAreTheBuiltInStock) {
    // An empty name marks a slot as free.
    const int freed = AddOwnStock("");
    // One index inside the table that points to the free slot, and one far past its end.
    struct Case {
        int index;
    } cases[] = {{freed}, {99}};
    for (const Case& c : cases) {
        Current().stockIndex = WORD(c.index);
        // Start values no query would return, since an empty combo gives 0 rows and no selection
        // gives -1.
        int rows = -1, selected = -2;
        OnFormat(0, [&](HWND page, HWND) {
            rows = int(::SendDlgItemMessage(page, int(IDC_STOCK), CB_GETCOUNT, 0, 0));
            selected = int(::SendDlgItemMessage(page, int(IDC_STOCK), CB_GETCURSEL, 0, 0));
        });
        // The free slot isn't listed in either case, so there is one row fewer than table entries.
        EXPECT_EQ(rows, Settings().GetSize() - 1) << c.index;
        EXPECT_EQ(selected, 0) << c.index;
        // OK writes the replacement back, so the bad index doesn't stay in the layout.
        EXPECT_EQ(Current().stockIndex, 0) << c.index;
    }
}

TEST_F(FormatPage, LengthsShowAndReadCentimetresWhenTheRegionIsMetric) {
    // Windows uses 0 in this setting for metric and 1 for U.S. units.
    CWindowsRegistry::WriteSectionIntl("iMeasure", "0");
    UseStock(AddOwnStock("Own"));
    std::string width;
    OnFormat(2, [&](HWND page, HWND) {
        // Asks DefWindowProc directly, past the control's own window procedure, to get the text as
        // displayed with its unit. Text() on the same control yields the plain stored number, such
        // as 1100.
        char shown[64] = "";
        ::DefWindowProc(::GetDlgItem(page, int(IDC_PAPER_WIDTH)), WM_GETTEXT, sizeof shown,
                        LPARAM(reinterpret_cast<intptr_t>(shown)));
        width = shown;
        Type(page, IDC_PAPER_HEIGHT, "27.94");
    });
    // The stored width of 850 is 8.5 inches, and 8.5 times 2.54 is 21.59. Going back, 27.94
    // divided by 2.54 is 11 inches, stored as 1100.
    EXPECT_EQ(width, "21.59 cm");
    EXPECT_EQ(Current().paperStock.paperHeight, 1100);
}

} // namespace

namespace {

TEST_F(FormatPage, AnOwnStockMadeWiderThenTurnedKeepsItsSizesUpright) {
    // The index the new stock will get: with no free slot, it goes at the end of the table.
    const int own = Settings().GetSize();
    Answer(IDD_NEW_STOCK, [&](HWND dlg) {
        ::SetDlgItemText(dlg, int(IDC_NEW_STOCK_NAME), "Poster");
        Click(dlg, IDOK);
    });
    std::string width, height;
    bool landscape = false;
    OnFormat(2, [&](HWND page, HWND sheet) {
        // Another page visited first: the live update still follows the edits.
        ShowPage(sheet, 1);
        ShowPage(sheet, 0);
        Click(page, IDC_ADD);
        Type(page, IDC_PAPER_WIDTH, "14");
        Click(page, IDC_LANDSCAPE);
        width = Text(page, IDC_PAPER_WIDTH);
        height = Text(page, IDC_PAPER_HEIGHT);
        landscape = Checked(page, IDC_LANDSCAPE);
    });
    EXPECT_TRUE(landscape);
    // At 14 wide and 11 high the paper already lies on its side. The page shows it upright, as
    // 1100 by 1400 with Landscape checked, while the table holds it as turned, 1400 by 1100.
    EXPECT_EQ(width, "1100");
    EXPECT_EQ(height, "1400");
    EXPECT_EQ(Stock(own).paperWidth, 1400);
    EXPECT_EQ(Stock(own).paperHeight, 1100);
    EXPECT_TRUE(Stock(own).landscape);
}

} // namespace

namespace {

TEST_F(FormatPage, ChoosingAStockDropsTheOverridesAndSaveFoldsThemIntoTheTable) {
    const int own = AddOwnStock("Desk");
    // Overrides that must not carry over to the stock picked below.
    Current().paperMargins[0] = 200, Current().paperMargins[1] = 10;
    Current().orientation = 1;
    // Chosen: the stock's own margins and orientation.
    OnFormat(2, [&](HWND page, HWND) { Pick(page, IDC_STOCK, RowOf(page, IDC_STOCK, DWORD_PTR(own))); });
    EXPECT_EQ(Current().stockIndex, own);
    EXPECT_EQ(Current().paperMargins[0], -1);
    EXPECT_EQ(Current().orientation, 2);
    EXPECT_FALSE(Current().paperStock.landscape);
    // A margin of its own, saved: the table takes it and the layout goes back to the stock's own.
    OnFormat(2, [&](HWND page, HWND) {
        // 125 differs from the stock's top margin, so without the click on Save it would stay an
        // override in the layout.
        Type(page, IDC_PAPER_TOP, "1.25");
        Click(page, IDC_SAVE);
    });
    EXPECT_EQ(Stock(own).paperMargins[CPaperStock::kTop], 125);
    EXPECT_EQ(Stock(own).name, "Desk");
    EXPECT_EQ(Current().paperMargins[0], -1);
    // The layout shows the same margin as before Save, but now gets it from the table.
    EXPECT_EQ(Current().paperStock.paperMargins[CPaperStock::kTop], 125);
    EXPECT_TRUE(Settings().m_bPaperStocksChanged);
}

TEST_F(FormatPage, AddWithCancelOrNoNameChangesNothing) {
    const int size = Settings().GetSize();
    for (bool cancel : {true, false}) {
        // Registered in each round, since an answer serves one dialog. The second round presses OK
        // with the name left empty, which must count as a cancel.
        Answer(IDD_NEW_STOCK, [&](HWND dlg) { Click(dlg, cancel ? IDCANCEL : IDOK); });
        OnFormat(0, [&](HWND page, HWND) { Click(page, IDC_ADD); });
        EXPECT_EQ(Settings().GetSize(), size) << cancel;
        EXPECT_EQ(Current().stockIndex, 0) << cancel;
    }
    EXPECT_FALSE(Settings().m_bPaperStocksChanged);
}

} // namespace

namespace {

TEST_F(FormatPage, APaperLengthOfZeroIsRefusedWithTheRangeMessage) {
    UseStock(AddOwnStock("Card"));
    const int width = Current().paperStock.paperWidth;
    int stayed = -1;
    // Calls Run directly, because OnFormat expects OK to close the sheet and here OK is refused.
    const int r = Run(0, IDC_SUBTABS, 2, [&](HWND h) {
        Type(Page(h, 0), IDC_PAPER_WIDTH, "0");
        Click(h, IDOK);
        // Records the active page if the sheet is still visible, or -1 if it has closed; 0
        // therefore means it stayed on the Format page.
        stayed = ::IsWindowVisible(h) ? Sheet(h)->GetActiveIndex() : -1;
        // The sheet is still open after the refusal, so the script has to end it, and the run
        // returns 0.
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(stayed, 0);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Current().paperStock.paperWidth, width);
}

} // namespace
