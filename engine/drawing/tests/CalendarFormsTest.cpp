// Forms and overflow: form counts and moves, measuring draws, sticky overflow flags, overflow calendars,
// the moves between overflowed cells, and the print engine's sequence on plain calendars.

#include "CalendarTestEnv.h"

#include "drawing/LayoutLibraryEntry.h"
#include "services/EngineMessage.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Gives the tests a recording device context to draw on, and helpers that build a known January
// 1995 from the test plug-in.
class CalendarForms : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        m_rec = VLCreateRecordingDC(850, 1100);
        m_dc.Attach(m_rec);
    }
    void TearDown() override {
        // The handle must be detached before it is deleted, because the wrapper's destructor would
        // otherwise delete it a second time.
        m_dc.Detach();
        DeleteDC(m_rec);
        CalendarTestEnv::TearDown();
    }
    void FacingPicture(WORD type) { Layout(type).graphicSets[VLLayout::kLargePictures].SetOpt(2); }
    int Draws(WORD type) {
        auto f = reinterpret_cast<int (*)()>(
            GetProcAddress(App().m_LayoutLibraries[type].module, "LayoutTestDraws"));
        // Returns -1 when the plug-in has no such export, so that case cannot pass for zero draws.
        return f ? f() : -1;
    }
    // Month of January 1995 from the test plug-in: days 10, 20 and 30 overflowed.
    void BuildMonth(CCalendar& c) {
        // The type is bound and the start dates set before the old cells are zapped and new ones
        // built, since the build takes its month from them.
        c.SetupLayoutLibraryLinks(2);
        VLDate first(1, 1, 1995);
        c.SetStartDateInLayouts(first);
        c.ZapCalendar(1);
        c.RebuildCalendar(0);
    }
    POSITION DayPos(CCalendar& c, int day) {
        POSITION p = c.Cells().GetHeadPosition();
        while (p) {
            // GetNextCell moves p on, so the position is saved first; without that the result
            // would be the cell after the wanted day.
            POSITION here = p;
            if (c.Cells().GetNextCell(p)->Date().GetDay() == day) return here;
        }
        return nullptr;
    }
    void MakeKeyDate(CCalendar& c, int day) {
        c.SetKeyDate(VLDate(BYTE(day), 1, 1995));
        // The overflow moves start from the key-date cell, so setting the date alone is not
        // enough.
        c.FindKeyDateCell();
    }

    HDC m_rec = nullptr;
    CDC m_dc;
};

TEST_F(CalendarForms, FacingPictureAddsAFormInFront) {
    Layout(2).facingPages = TRUE;
    FacingPicture(2);
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    // Facing pages make two forms and the picture adds one in front. Forms count from 1, so the
    // calendar's own begin at 2, and the third would be 4, which is past the total of 3.
    EXPECT_EQ(c.NumberOfCalendarForms(), 3);
    EXPECT_EQ(c.FirstCalendarForm(), 2);
    EXPECT_EQ(c.ThirdCalendarForm(), 4);
    EXPECT_EQ(c.MoveToForm(3), 3);
    EXPECT_EQ(c.MoveToNextForm(), 3);
    // Asking for a form past the last leaves the index at 3, as does stepping on from the last.
    EXPECT_EQ(c.MoveToForm(4), 3);
    c.SetFormIndex(2);
    EXPECT_EQ(c.MoveToPrevForm(), 1);
    // Cleared so that the move below is seen to cause exactly one view update.
    m_views.updates = 0;
    EXPECT_EQ(c.MoveToLastForm(), 3);
    EXPECT_EQ(m_views.updates, 1);
    EXPECT_EQ(c.MoveToFirstForm(), 1);

    // An overflow calendar never shows the picture's page.
    CCalendar overflow;
    overflow.SetupLayoutLibraryLinks(2);
    overflow.SetParent(&c);
    EXPECT_FALSE(overflow.IsFacingPagePicture());
    EXPECT_EQ(overflow.NumberOfCalendarForms(), 2);

    struct Count {
        WORD type;
        BOOL option;
        short forms;
    };
    // 9999 marks a form count that is not known until the calendar has been measured; types 0 and
    // 7 report it unless type 0 is set to one page.
    const Count counts[] = {{0, FALSE, 9999}, {0, TRUE, 1},  {1, FALSE, 3},    {3, TRUE, 1},
                            {4, TRUE, 2},     {6, FALSE, 1}, {7, FALSE, 9999}, {9, TRUE, 1}};
    for (const Count& k : counts) {
        SCOPED_TRACE(k.type);
        Layout(k.type).yearOnOnePage = k.option;
        Layout(k.type).facingPages = k.option;
        CCalendar d;
        // Starts from a type that differs from the one bound next, so each row goes through a
        // change of type.
        d.SetLayoutType(99);
        d.SetupLayoutLibraryLinks(k.type);
        EXPECT_EQ(d.GetTotalFormsReq(), k.forms);
    }
}

TEST_F(CalendarForms, YearIsMeasuredByADrawThatPaintsNothing) {
    Install("VELMONTH.DLL", m_prog, "VELYEAR.DLL");
    CCalendar c;
    c.SetupLayoutLibraryLinks(0);
    EXPECT_EQ(c.GetTotalFormsReq(), 9999);
    // The total is unknown, so one draw is made to find that four forms are needed. It runs with
    // the form index at 9999, and the no-display state is off again afterwards.
    EXPECT_EQ(c.MaximumForm(&m_dc), 4);
    EXPECT_EQ(c.GetFormIndex(), 9999);
    EXPECT_EQ(c.GetTotalFormsReq(), 9999);
    EXPECT_FALSE(c.IsNoDisplay());
    EXPECT_EQ(Draws(0), 1);
    Layout(0).yearOnOnePage = TRUE;
    c.ZapCalendar(1);
    // With the year on one page the answer is already known, so the draw count stays at 1.
    EXPECT_EQ(c.MaximumForm(&m_dc), 1);
    EXPECT_EQ(Draws(0), 1);
}

TEST_F(CalendarForms, OverflowIsLookedForOnlyWhereItCanHappen) {
    Install("VELMONTH.DLL", m_prog);
    Install("VELMONTH.DLL", m_prog, "VELYEAR.DLL");
    Install("VELMONTH.DLL", m_prog, "VELTEXT.DLL");
    for (WORD type : {0, 7, 8, 9, 10}) {
        SCOPED_TRACE(type);
        CCalendar c;
        c.SetLayoutType(99);
        c.SetupLayoutLibraryLinks(type);
        // The device context is shared by the loop, so it is cleared to make the emptiness check
        // speak for this type.
        VLClearRecordedCalls(m_rec);
        EXPECT_FALSE(c.LookForOverflow(&m_dc));
        EXPECT_TRUE(VLRecordedCalls(m_rec).empty());
    }
    // An empty recording is not proof enough, since a measuring draw paints nothing; the plug-in's
    // own counter shows that type 0 was not drawn.
    EXPECT_EQ(Draws(0), 0);

    // The plug-in reports overflow on form 2 of a two-form Month.
    Layout(2).facingPages = TRUE;
    CCalendar month;
    month.SetupLayoutLibraryLinks(2);
    EXPECT_TRUE(month.LookForOverflow(&m_dc));
    // One draw for each form, which also leaves the form index on the second.
    EXPECT_EQ(Draws(2), 2);
    EXPECT_FALSE(month.IsOverflowOnForm(1));
    EXPECT_TRUE(month.IsOverflowOnForm(2));
    EXPECT_EQ(month.GetFormIndex(), 2);
    EXPECT_FALSE(month.IsNoDisplay());
}

TEST_F(CalendarForms, FormOverflowFlagsStickUntilCleared) {
    CCalendar c;
    c.SetFormIndex(2);
    c.SetOverflow(TRUE);
    // Clearing takes back the calendar's own flag but not the one kept for form 2, so a later pass
    // that fits cannot hide an earlier overflow.
    c.SetOverflow(FALSE);
    EXPECT_FALSE(c.GetOverflow());
    EXPECT_TRUE(c.IsOverflowOnForm(2));
    c.SetFormIndex(5);
    // Form numbers outside the range kept, such as 5, 7 and -1, are ignored when set and read as
    // no overflow.
    c.SetOverflow(TRUE);
    EXPECT_FALSE(c.IsOverflowOnForm(5));
    c.SetFormOverflow(7, TRUE);
    EXPECT_FALSE(c.IsOverflowOnForm(7));
    EXPECT_FALSE(c.IsOverflowOnForm(-1));
    c.ResetAllFormOverflow();
    EXPECT_FALSE(c.IsOverflowOnAnyForm());
}

TEST_F(CalendarForms, OverflowCellMovesWrapAndCount) {
    Install("VELMONTH.DLL", m_prog);
    Layout(2).facingPages = TRUE;
    CCalendar c;
    BuildMonth(c);
    ASSERT_EQ(c.Cells().GetCount(), 31);
    // Counts across both forms, while OverflowCellCount looks at the current form: one overflowed
    // cell on form 1 and two on form 2.
    EXPECT_EQ(c.CalendarOverflowCellCount(), 3);
    EXPECT_EQ(c.OverflowCellCount(), 1);
    c.SetFormIndex(2);
    EXPECT_EQ(c.OverflowCellCount(), 2);
    // A null position means start from the head when going forward, but gives null when going
    // back.
    EXPECT_EQ(c.LocateNextOverflowCell(nullptr), DayPos(c, 10));
    EXPECT_EQ(c.LocateNextOverflowCell(DayPos(c, 10)), DayPos(c, 20));
    EXPECT_EQ(c.LocatePrevOverflowCell(DayPos(c, 20)), DayPos(c, 10));
    EXPECT_EQ(c.LocatePrevOverflowCell(nullptr), nullptr);
    // A position that does not belong to the list must give null instead of a neighbour.
    CCalendarCell stranger;
    EXPECT_EQ(c.LocateNextOverflowCell(POSITION(&stranger)), nullptr);

    MakeKeyDate(c, 30);
    // Day 30 is the last overflowed cell, so the next is day 10 again, and going back from there
    // returns to 30.
    EXPECT_TRUE(c.MoveToNextOverflowCell());
    EXPECT_EQ(c.GetKeyDate().GetDay(), 10);
    EXPECT_TRUE(c.MoveToPrevOverflowCell());
    EXPECT_EQ(c.GetKeyDate().GetDay(), 30);
    // Cells are numbered from 1 in list order, so 2 is day 20; with three of them, 0 and 4 are
    // refused and the key date stays.
    EXPECT_TRUE(c.MoveToOverflowCell(2));
    EXPECT_EQ(c.GetKeyDate().GetDay(), 20);
    EXPECT_FALSE(c.MoveToOverflowCell(0));
    EXPECT_FALSE(c.MoveToOverflowCell(4));
    EXPECT_TRUE(c.MoveToFirstOverflowCell());
    EXPECT_EQ(c.GetKeyDate().GetDay(), 10);
    EXPECT_TRUE(c.MoveToLastOverflowCell());
    EXPECT_EQ(c.GetKeyDate().GetDay(), 30);

    // A single overflowed cell that is the key-date cell already: nowhere to go.
    c.Cells().GetCellAt(DayPos(c, 10))->SetOverflow(FALSE);
    c.Cells().GetCellAt(DayPos(c, 20))->SetOverflow(FALSE);
    EXPECT_FALSE(c.MoveToNextOverflowCell());
    EXPECT_FALSE(c.MoveToLastOverflowCell());
}

TEST_F(CalendarForms, OverflowCalendarListsWhatDidNotFit) {
    Install("VELMONTH.DLL", m_prog);
    Install("VELTEXT.DLL", m_prog);
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    // With no form flagged there is nothing to list, so no calendar is made.
    EXPECT_EQ(c.CreateOverflowCalendar(&m_dc), 0);
    EXPECT_EQ(c.GetOverflowCalendar(), nullptr);

    // Margins and view size are set before the creation because the new calendar takes them from
    // its parent then.
    c.SetLeftMargin(75);
    c.SetViewX(850);
    // Flags the form directly, so the listing can be made without a measuring draw first.
    c.SetFormOverflow(1, TRUE);
    EXPECT_EQ(c.CreateOverflowCalendar(&m_dc), 2);
    CCalendar* overflow = c.GetOverflowCalendar();
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(overflow->GetParent(), &c);
    EXPECT_TRUE(overflow->IsAnOverflowCalendar());
    EXPECT_EQ(overflow->GetLayoutType(), 7);
    EXPECT_EQ(overflow->GetLayout(), &Layout(7));
    EXPECT_EQ(overflow->GetLeftMargin(), 75);
    EXPECT_EQ(overflow->GetViewX(), 850);
    EXPECT_EQ(overflow->GetKeyDate().JulianDate(), c.GetKeyDate().JulianDate());
    // Zapping the parent drops it.
    c.ZapCalendar(1);
    EXPECT_EQ(c.GetOverflowCalendar(), nullptr);
}

// Without the Text plug-in, from a loaded Month the binding is refused: the overflow calendar would have no
// layout record, so none is kept.
TEST_F(CalendarForms, OverflowCalendarWithARefusedBindingIsDropped) {
    Install("VELMONTH.DLL", m_prog);
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    c.SetFormOverflow(0, TRUE);
    EXPECT_EQ(c.CreateOverflowCalendar(&m_dc), 0);
    EXPECT_EQ(c.GetOverflowCalendar(), nullptr);

    // With no library loaded at all the binding goes to the defaults, which count no forms.
    App().m_LayoutLibraries[2] = LayoutLibraryEntry{};
    // The return value is 0 here as well, yet a calendar now exists, so a result of 0 does not
    // tell whether one was kept.
    EXPECT_EQ(c.CreateOverflowCalendar(&m_dc), 0);
    ASSERT_NE(c.GetOverflowCalendar(), nullptr);
    EXPECT_EQ(c.GetOverflowCalendar()->GetLayoutType(), 7);
}

// The print engine's order: a plain calendar built in place, copied from the view, dated, paged, zapped and
// built through the table, then measured for overflow.
TEST_F(CalendarForms, PrintEngineSequenceOnPlainCalendars) {
    Install("VELMONTH.DLL", m_prog);
    Install("VELTEXT.DLL", m_prog);
    Layout(2).facingPages = TRUE;
    TestCalendar view;
    ASSERT_TRUE(view.MakeWindow(800, 600));
    BuildMonth(view);
    MakeKeyDate(view, 12);
    ASSERT_EQ(view.Cells().GetCount(), 31);
    const LayoutLibraryEntry& entry = App().m_LayoutLibraries[2];

    int printed = 0;
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        // Raw storage with the class's alignment; Construct starts the object's life in it, so the
        // destructor has to be called by hand at the end of the round.
        alignas(CCalendar) unsigned char place[sizeof(CCalendar)];
        CCalendar::Construct(place);
        CCalendar& copy = *std::launder(reinterpret_cast<CCalendar*>(place));
        copy = view;
        // Assignment does not carry over the key-date cell, which belongs to the view's list and
        // not to the copy's.
        EXPECT_EQ(copy.GetKeyDateCell(), nullptr);
        VLDate key = view.GetKeyDate();
        copy.SetKeyDate(key);
        copy.SetStartDateInLayouts(key);
        // Pages the stored start date in place, so it must follow the alignment above, which would
        // overwrite it. Page 0 stays in January and page 1 moves to February.
        copy.ModifyDate(copy.GetStartDate(2), page);
        copy.ZapCalendar(1);
        entry.BuildCalendarCellTable(copy);
        entry.BuildCalendarOccurrenceTable(copy);
        EXPECT_EQ(copy.Cells().GetCount(), page == 0 ? 31 : 28);
        EXPECT_EQ(copy.Cells().GetCellAt(copy.Cells().GetHeadPosition())->Date().GetMonth(), page + 1);
        // The build must have replaced the 9999 mark, or the sum of printed forms would be
        // meaningless.
        ASSERT_NE(copy.GetTotalFormsReq(), 9999);
        printed += copy.NumberOfCalendarForms();
        if (copy.LookForOverflow(&m_dc)) printed += copy.CreateOverflowCalendar(&m_dc);
        EXPECT_NE(copy.GetOverflowCalendar(), nullptr);
        copy.~CCalendar();
    }
    // Two months of two forms, each with a two-form overflow listing.
    EXPECT_EQ(printed, 8);
    // The view's own tables are untouched.
    EXPECT_EQ(view.Cells().GetCount(), 31);
    EXPECT_EQ(view.KeyDateCell()->Date().GetDay(), 12);
}

void PressOk(HWND hDlg, void*) {
    SendMessage(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
}

// After an engine message box closes, the current calendar's window is painted at once.
TEST_F(CalendarForms, MessageBoxRepaintsTheCalendarWindowWhenItCloses) {
    TestCalendar view;
    ASSERT_TRUE(view.MakeWindow(300, 200));
    m_doc->SetCalendar(&view);
    // Handles the messages left from making the window, so that its first paint is not counted
    // below.
    VLPumpMessages();
    const int paints = view.paints;
    // The script has to be in place before the box opens, because the call does not return until
    // the box is closed.
    VLSetModalScript(686, PressOk);
    MsgBox(WORD(10380));
    EXPECT_EQ(view.paints, paints + 1);
}

// A calendar that goes is no longer the document's, so a later box has no owner to reach.
TEST_F(CalendarForms, DocumentForgetsACalendarThatGoes) {
    // Allocated on the heap so that it can be destroyed while the document still refers to it.
    auto* view = new TestCalendar;
    m_doc->SetCalendar(view);
    delete view;
    EXPECT_EQ(m_doc->Calendar(), nullptr);
    VLSetModalScript(686, PressOk);
    EXPECT_EQ(MsgBox(WORD(10380)), IDOK);
}

} // namespace
