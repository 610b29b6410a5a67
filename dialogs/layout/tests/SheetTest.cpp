/*
 * Tests what the sheet does across its pages: Apply and Undo on one button, changing the layout
 * type while it is open, the rows of the type combo, and opening for a special kind. Scripts run
 * inside the open sheet and capture what the windows show; the calendar is checked once the sheet
 * has closed. The order of clicks matters, since the second click on the Apply button undoes the
 * first unless an edit comes between them.
 */
#include "ArrangeTestEnv.h"

#include "modules/Modules.h"

namespace {

class LayoutSheet : public ArrangeTestEnv {};

TEST_F(LayoutSheet, ApplyThenUndoGivesBackTheCalendarsLayoutAndTheButtonReadsApply) {
    // A copy of the layout's fields from before the run, so the end can prove that Undo restored
    // them all and not just the notes flag.
    const std::vector<int> before = Fields(Current());
    const BOOL notes = Current().showNotes;
    std::string afterApply, afterUndo;
    bool shownAfterUndo = true;
    int r = Run(1, -1, -1, [&](HWND h) {
        HWND event = Page(h, 1);
        Click(event, IDC_NOTES);
        Click(h, IDC_APPLY_NOW);
        afterApply = Text(h, IDC_APPLY_NOW);
        EXPECT_NE(Current().showNotes, notes);
        Click(h, IDC_APPLY_NOW);
        afterUndo = Text(h, IDC_APPLY_NOW);
        shownAfterUndo = Checked(event, IDC_NOTES) == bool(notes);
        // OK comes after the Undo, so it commits the page as Undo left it; had the page kept the
        // old check mark, the fields would differ again.
        Click(h, IDOK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(afterApply, "Undo");
    EXPECT_EQ(afterUndo, "Apply");
    EXPECT_TRUE(shownAfterUndo);
    EXPECT_EQ(Fields(Current()), before);
}

TEST_F(LayoutSheet, AnEditAfterApplyForfeitsTheUndoAndCancelKeepsWhatWasApplied) {
    const BOOL notes = Current().showNotes;
    bool couldUndo = false, canUndo = true;
    std::string text, cancel;
    int r = Run(1, -1, -1, [&](HWND h) {
        HWND event = Page(h, 1);
        Click(event, IDC_NOTES);
        Click(h, IDC_APPLY_NOW);
        couldUndo = Sheet(h)->CanUndo();
        // Any edit now belongs to a new, unapplied state, so the button goes back to Apply and the
        // earlier step can no longer be undone.
        Click(event, IDC_SEPARATOR);
        text = Text(h, IDC_APPLY_NOW);
        canUndo = Sheet(h)->CanUndo();
        cancel = Text(h, IDCANCEL);
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(couldUndo);
    EXPECT_FALSE(canUndo);
    EXPECT_EQ(text, "Apply");
    EXPECT_EQ(cancel, "Close");
    // The applied change stays; the edit after it was never committed.
    EXPECT_NE(Current().showNotes, notes);
    EXPECT_FALSE(Current().columnSeparator);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LayoutSheet, ChangingTheTypeCommitsPendingEditsTellsTheMainWindowAndReloadsEveryPage) {
    // Needed before the run, so that the message sent on a type change has a window to arrive at
    // and be recorded in m_main.sent.
    MakeMainWindow();
    // The two layouts are made to differ, so the pages can show these values only if they were
    // reloaded from the Week layout.
    Layout(4).showNotes = TRUE;
    Layout(4).bindingEdge = 1;
    Layout(2).showNotes = FALSE;
    bool notesShown = false;
    bool topBinding = false;
    Run(0, -1, -1, [&](HWND h) {
        HWND event = ShowPage(h, 1);
        // Left pending on purpose. The type change must store it in the Month layout, the one it
        // was made on, and the Cancel below must not take it back.
        Click(event, IDC_SEPARATOR);
        Pick(h, IDC_LAYOUT_COMBO, RowOf(h, IDC_LAYOUT_COMBO, 4));
        notesShown = Checked(event, IDC_NOTES);
        topBinding = Checked(Page(h, 0), IDC_TOP);
        Click(h, IDCANCEL);
    });
    EXPECT_TRUE(Layout(2).columnSeparator);
    EXPECT_EQ(m_cal.GetLayoutType(), 4);
    ASSERT_FALSE(m_main.sent.empty());
    EXPECT_EQ(m_main.sent.back().layout, WPARAM(&Layout(4)));
    EXPECT_EQ(m_main.sent.back().type, 4);
    EXPECT_TRUE(notesShown);
    EXPECT_TRUE(topBinding);
}

TEST_F(LayoutSheet, EachRowCarriesItsTypeSoAMissingNameShiftsNothing) {
    // Layout names without "Multi-month" stand in for the program's resources.
    FreeLibrary(m_velres);
    VLSetProgramFolder(VL_ARRANGE_TEST_MODULES);
    m_velres = LoadLibrary("ARRNAMES.DLL");
    ASSERT_NE(m_velres, nullptr);
    // The sheet takes its names from the module in the settings, so this has to follow the new
    // handle before the sheet opens.
    Settings().m_hResourceModule = m_velres;
    BindType(4);
    int rows = 0, selected = -1;
    Run(0, -1, -1, [&](HWND h) {
        HWND combo = ::GetDlgItem(h, int(IDC_LAYOUT_COMBO));
        rows = int(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        selected = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
        int month = int(::SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Month")));
        Pick(h, IDC_LAYOUT_COMBO, month);
        Click(h, IDOK);
    });
    EXPECT_EQ(rows, 10);
    // Type 4 would be row 4 in a full combo. One name below it is missing, so it moves to row 3,
    // and picking "Month" must still give type 2 because the type is kept with the row.
    EXPECT_EQ(selected, 3); // "Week", one row up
    EXPECT_EQ(m_cal.GetLayoutType(), 2);
}

TEST_F(LayoutSheet, ATypeOutsideTheCombosRangeSelectsNoRow) {
    // The combo's eleven rows cover types 0 to 10, so 12 has none and CB_GETCURSEL answers -1.
    m_cal.SetLayoutType(12);
    int selected = 0, rows = 0;
    Run(0, -1, -1, [&](HWND h) {
        selected = int(::SendDlgItemMessage(h, int(IDC_LAYOUT_COMBO), CB_GETCURSEL, 0, 0));
        rows = int(::SendDlgItemMessage(h, int(IDC_LAYOUT_COMBO), CB_GETCOUNT, 0, 0));
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(rows, 11);
}

TEST_F(LayoutSheet, SpecialKindsOpenTheFormatPageOnTheirSubTab) {
    struct Case {
        int kind;
        int subtab;
        UINT shown, hidden;
    } cases[] = {{0, 1, IDC_CAL_WIDTH, IDC_PAPER_WIDTH},
                 {1, 2, IDC_PAPER_WIDTH, IDC_FACING_PAGES},
                 {7, 0, IDC_FACING_PAGES, IDC_CAL_WIDTH}};
    for (const Case& c : cases) {
        int subtab = -1, active = -1;
        bool shown = false, hidden = true, doubleSided = true;
        // DoLayoutDlgSpecial opens the sheet itself, without Run, so the script is hooked to the
        // dialog here, before the call that blocks until the sheet closes.
        VLSetModalScript(IDD_SHEET, &RunScript, &m_script);
        m_script = [&](HWND h) {
            HWND format = Page(h, 0);
            active = Sheet(h)->GetActiveIndex();
            subtab = int(::SendDlgItemMessage(format, int(IDC_SUBTABS), TCM_GETCURSEL, 0, 0));
            // One control of the expected sub-tab and one of another are looked at, to show that
            // the page really switched and not just the tab's selection.
            shown = ::IsWindowVisible(::GetDlgItem(format, int(c.shown)));
            hidden = ::IsWindowVisible(::GetDlgItem(format, int(c.hidden)));
            doubleSided = ::IsWindowVisible(::GetDlgItem(format, int(IDC_DOUBLE_SIDED)));
            Click(h, IDOK);
        };
        EXPECT_EQ(DoLayoutDlgSpecial(c.kind), 1) << c.kind;
        EXPECT_EQ(active, 0) << c.kind;
        EXPECT_EQ(subtab, c.subtab) << c.kind;
        EXPECT_TRUE(shown) << c.kind;
        EXPECT_FALSE(hidden) << c.kind;
        EXPECT_FALSE(doubleSided) << c.kind;
    }
}

} // namespace
