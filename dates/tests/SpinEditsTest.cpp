/*
 * Tests the date edit and the time edit that work with a spin button. The date edit keeps a number
 * of days counted from an anchor date and shows the resulting date as text, so spinning changes
 * the number and the text follows. Its tests therefore read two values: Number, the offset that
 * the edit reports, and Shown, the text in the window. Creation comes first, then SetRange with
 * the spin's id, and then the dates. The time edit counts minutes since midnight, with -2 for no
 * time.
 */
#include "ControlsTestEnv.h"

#include "VLTimeFormat.h"

#include "ui/ControlTestHooks.h"
#include "velbasectl/VLSpinCtrl.h"

namespace {

class SpinEdits : public ControlsTestEnv {
protected:
    void SetUp() override {
        ControlsTestEnv::SetUp();
        // The spin is created first, because SetRange in the tests refers to it by its id, 1018.
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(120, 10, 135, 30), &host, 1018));
    }
    template <class E> void Make(E& e) {
        ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 118, 30), &host, 658));
    }
    // What the edit shows, beside the number text the base reads back.
    static std::string Shown(HWND edit) {
        char buf[64] = "";
        ::DefWindowProc(edit, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
        return buf;
    }
    // Puts text into the window past the edit's own handling, as if it had been typed but not yet
    // read; nothing is checked or converted here.
    static void Show(HWND edit, const char* text) {
        ::DefWindowProc(edit, WM_SETTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(text)));
    }
    // Sends the message to the edit itself, whose own handler answers with the day offset instead
    // of the visible text.
    static std::string Number(CWnd& edit) {
        char buf[64] = "";
        ::SendMessage(edit.m_hWnd, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
        return buf;
    }
    static std::string Short(const VLDate& d) {
        CString s;
        d.DateToShortString(s, FALSE);
        return LPCSTR(s);
    }
    void Click(bool up) {
        // The spin is 20 pixels high, so 4 lies in the upper half and 16 in the lower.
        VLMouseButtonForTest(spin.m_hWnd, 7, up ? 4 : 16, true);
        VLPumpMessages();
        VLMouseButtonForTest(spin.m_hWnd, 7, up ? 4 : 16, false);
        VLPumpMessages();
    }
    VLSpinCtrl spin;
};

} // namespace

TEST_F(SpinEdits, ADateOutsideTheRangeMovesTheAnchorAndSpinningStepsOneDay) {
    VLSpinDateEditCtrl edit;
    Make(edit);
    ASSERT_TRUE(edit.SetRange(-16000, 16000, 1018));
    const VLDate today(VLDate::DATE_ONLY);
    // 100 days are within the range of 16000, so the anchor stays at today and only the number
    // changes.
    edit.SetDate(VLDate(today.JulianDate() + 100));
    EXPECT_EQ(Number(edit), "100");
    EXPECT_EQ(edit.GetAnchorDate().JulianDate(), today.JulianDate());

    const VLDate ahead(today.JulianDate() + 20000);
    // 20000 is beyond the range, so the anchor itself moves to the date and the number starts
    // again at 0.
    edit.SetDate(ahead);
    EXPECT_EQ(Number(edit), "0");
    EXPECT_EQ(edit.GetAnchorDate().JulianDate(), ahead.JulianDate());
    EXPECT_EQ(Shown(edit.m_hWnd), Short(ahead));

    Click(true);
    EXPECT_EQ(Shown(edit.m_hWnd), Short(VLDate(ahead.JulianDate() + 1)));
    EXPECT_EQ(edit.GetDate().JulianDate(), ahead.JulianDate() + 1);

    // A date that is no date shows the anchor.
    edit.SetDate(VLDate(31, 2, 1996));
    // The anchor is still the date set before the click, so the day gained by spinning is gone.
    EXPECT_EQ(Number(edit), "0");
    EXPECT_EQ(edit.GetDate().JulianDate(), ahead.JulianDate());
}

TEST_F(SpinEdits, OffsetsBeyondSixteenBitsDoNotWrap) {
    VLSpinDateEditCtrl edit;
    Make(edit);
    ASSERT_TRUE(edit.SetRange(-100000, 100000, 1018));
    const VLDate today(VLDate::DATE_ONLY);
    // 40000 does not fit in signed 16 bits, where it would turn into 40000 - 65536 = -25536, a
    // date in the past.
    const VLDate ahead(today.JulianDate() + 40000);
    edit.SetDate(ahead);
    EXPECT_EQ(Number(edit), "40000");
    EXPECT_EQ(Shown(edit.m_hWnd), Short(ahead));
    EXPECT_EQ(edit.GetDate().JulianDate(), ahead.JulianDate());

    // The asterisk read back is far beyond 16 bits of days; shown as a number it is still the open end.
    edit.EnableAsterisk(TRUE);
    Show(edit.m_hWnd, "*");
    const std::string number = Number(edit);
    const VLDate end(31, 12, VLDate::GetMaxYear());
    // An asterisk reads back as the distance from the anchor to 31 December of the last year.
    EXPECT_EQ(number, std::to_string(end.JulianDate() - edit.GetAnchorDate().JulianDate()));
    // Setting the number runs the opposite way and shows the date itself, not the asterisk.
    edit.SetWindowText(number.c_str());
    EXPECT_EQ(Shown(edit.m_hWnd), Short(end));
    EXPECT_EQ(edit.GetDate().GetYear(), VLDate::GetMaxYear());
}

TEST_F(SpinEdits, TheAsteriskStandsForTheOpenEndOnlyWhenEnabled) {
    VLSpinDateEditCtrl edit;
    Make(edit);
    ASSERT_TRUE(edit.SetRange(-16000, 16000, 1018));
    const VLDate end(31, 12, VLDate::GetMaxYear());
    edit.EnableAsterisk(TRUE);
    edit.SetDate(end);
    EXPECT_EQ(Shown(edit.m_hWnd), "*");
    EXPECT_EQ(edit.GetDate().JulianDate(), end.JulianDate());

    // Goes back to today first, so that the open end read below can only come from the typed
    // asterisk.
    edit.SetDate(VLDate(VLDate::DATE_ONLY));
    Show(edit.m_hWnd, "");
    VLTypeTextForTest(edit.m_hWnd, "*");
    VLPumpMessages();
    EXPECT_EQ(Shown(edit.m_hWnd), "*");
    EXPECT_EQ(edit.GetDate().JulianDate(), end.JulianDate());
    EXPECT_EQ(Beeps(0xFFFFFFFF), 0);

    edit.EnableAsterisk(FALSE);
    Show(edit.m_hWnd, "");
    // With the asterisk switched off, both * and x are dropped with a beep each, while 1 and /
    // pass.
    VLTypeTextForTest(edit.m_hWnd, "*x1/");
    VLPumpMessages();
    EXPECT_EQ(Shown(edit.m_hWnd), "1/");
    EXPECT_EQ(Beeps(0xFFFFFFFF), 2);
}

TEST_F(SpinEdits, RejectedTextIsReportedOncePerReadBackAndKeepsTheLastDate) {
    VLSpinDateEditCtrl edit;
    Make(edit);
    ASSERT_TRUE(edit.SetRange(-16000, 16000, 1018));
    const VLDate date(15, 3, 1995);
    edit.SetDate(date);
    ParentNotes().clear();
    // Month 13 cannot be read. Show puts it there without going through the key filter.
    Show(edit.m_hWnd, "13/45/95");
    EXPECT_EQ(edit.GetDate().JulianDate(), date.JulianDate());
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_DATE_STRING_INVALID, 0, "13/45/95"}}));
    // The bad text is still in the window, so a second read reports it a second time.
    edit.GetDate();
    EXPECT_EQ(ParentNotes().size(), 2u);
    // The stored offset also still belongs to the last good date.
    EXPECT_EQ(edit.GetLastOffset(), LONG(date.JulianDate() - edit.GetAnchorDate().JulianDate()));
}

TEST_F(SpinEdits, TwoDigitYearsReadBackAsTheyWereShown) {
    // The clock is set before the edit exists, so that its anchor is in 2025. March 1995 is then
    // some 11000 days back, within the range.
    SetClock(2025, 6, 1);
    VLSpinDateEditCtrl edit;
    Make(edit);
    ASSERT_TRUE(edit.SetRange(-16000, 16000, 1018));
    edit.SetDate(VLDate(15, 3, 1995));
    const std::string shown = Shown(edit.m_hWnd);
    // Makes sure that the text carries no century; otherwise the check of the year below would
    // prove nothing.
    EXPECT_EQ(shown.find("1995"), std::string::npos) << shown;
    VLDate back = edit.GetDate();
    EXPECT_EQ(back.GetYear(), 1995);
    EXPECT_EQ(back.GetMonth(), 3);
    EXPECT_EQ(back.GetDay(), 15);
}

TEST_F(SpinEdits, TheTimeEditFiltersKeysByTheDesignatorsAndReadsEmptyAsNoTime) {
    VLSpinTimeEditCtrl edit;
    Make(edit);
    // 570 is 9 * 60 + 30.
    edit.SetTime(VLTime(570));
    EXPECT_EQ(Shown(edit.m_hWnd), "9:30 AM");
    EXPECT_EQ(edit.GetTime().GetTime(), 570);
    // The first letter of the designator is enough: 9:30 p is 21 * 60 + 30 = 1290.
    Show(edit.m_hWnd, "9:30 p");
    EXPECT_EQ(edit.GetTime().GetTime(), 1290);

    edit.SetTime(VLTime());
    EXPECT_EQ(Shown(edit.m_hWnd), "");
    EXPECT_EQ(edit.GetTime().GetTime(), -2);

    struct Case {
        const char* before;
        const char* after;
        const char* typed;
        const char* shown;
        int beeps;
    } cases[] = {
        {"AM", "PM", "a", "A", 0}, {"AM", "PM", "x", "", 1},      {"am", "pm", "a", "", 1},
        {"am", "pm", "x", "", 1},  {"AM", "PM", "9:3", "9:3", 0},
    };
    // A reference to the format the edit itself uses, so new designators take effect without
    // creating the edit again.
    VLTimeFormat& f = VLTime::GetVLTimeFormat(VLTime::FORMAT(0));
    int beeps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.typed);
        f.SetBeforeNoon(c.before);
        f.SetAfterNoon(c.after);
        Show(edit.m_hWnd, "");
        VLTypeTextForTest(edit.m_hWnd, c.typed);
        VLPumpMessages();
        EXPECT_EQ(Shown(edit.m_hWnd), c.shown);
        // The beep count runs on through the rounds, so each round compares it with the sum so
        // far.
        beeps += c.beeps;
        EXPECT_EQ(Beeps(0xFFFFFFFF), beeps);
    }
}

TEST_F(SpinEdits, BeforeTheWindowExistsTheEditsOnlyStoreAndUpdateDataGoesBothWays) {
    VLSpinDateEditCtrl date;
    VLSpinTimeEditCtrl time;
    VLDate d(4, 7, 1996);
    // FALSE puts the value into the edit and TRUE fetches it; without a window the edit has to
    // keep the value itself.
    date.UpdateData(d, FALSE);
    VLDate back;
    date.UpdateData(back, TRUE);
    EXPECT_EQ(back.JulianDate(), d.JulianDate());
    VLTime t(600);
    time.UpdateData(t, FALSE);
    VLTime tBack;
    time.UpdateData(tBack, TRUE);
    EXPECT_EQ(tBack.GetTime(), 600);
    time.SetFormat(VLTime::FORMAT(1));
    time.SetMode(VLTime::MODE(0));
    // Reset clears the time and also puts back format 0 and mode 1, undoing the two calls above.
    time.Reset();
    EXPECT_EQ(time.GetFormat(), VLTime::FORMAT(0));
    EXPECT_EQ(time.GetMode(), VLTime::MODE(1));
    EXPECT_EQ(time.GetTime().GetTime(), -2);

    Make(time);
    // In mode 0 the time is shown without a designator, as 10:00.
    time.SetMode(VLTime::MODE(0));
    time.UpdateData(t, FALSE);
    EXPECT_EQ(Shown(time.m_hWnd), "10:00");
    // Without a separator the last two digits are the minutes: 12 * 60 + 30 = 750.
    Show(time.m_hWnd, "1230");
    time.UpdateData(tBack, TRUE);
    EXPECT_EQ(tBack.GetTime(), 750);
    // Plain arithmetic would give 25 * 60 + 99 = 1599, which wraps round the day to 159, or 2:39.
    Show(time.m_hWnd, "25:99");
    time.UpdateData(tBack, TRUE);
    EXPECT_EQ(tBack.GetTime(), -2) << "no time, not a wrapped one";
}
