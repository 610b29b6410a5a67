/*
 * Tests edit fields that work with an up-down control and show a number in another form, such as
 * in brackets or as a length with its unit. The fixture makes the host and the up-down first; a
 * test then adds an edit and ties the two together with SetRange, which finds the up-down by its
 * ID. Shown reads the text on display and Number the plain value behind it, so both sides of the
 * conversion can be checked. Two further tests cover replacing a placeholder window and listing
 * files into a list box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/CListBox.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"
#include "velbase/CWindowsRegistry.h"
#include "velbase/VLPath.h"
#include "velbasectl/MfxControls.h"
#include "velbasectl/VLSpinCtrl.h"
#include "velbasectl/VLSpinMeasurementEditCtrl.h"

namespace {

// Shows the number n as "<n>" and reads "<n>" back; other text reads as it is.
class AngleEdit : public VLSpinEditCtrl {
public:
    void FormatText(LPCSTR number, CString& shown) override { shown = CString("<") + number + ">"; }
    void UnFormatText(LPCSTR shown, CString& number) override {
        std::string s = shown;
        // The length check comes first because front and back need a non-empty string and the
        // subtraction of 2 must not wrap. "<>" gives an empty number.
        if (s.size() >= 2 && s.front() == '<' && s.back() == '>') s = s.substr(1, s.size() - 2);
        number = s.c_str();
    }
};

class SpinEditTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLSpinParent";
        RegisterClass(&wc);
        ASSERT_TRUE(
            host.CreateEx(0, "VLSpinParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        // The up-down has to exist before a test calls SetRange with 1018, since the edit looks it
        // up among the host's children.
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(120, 10, 135, 30), &host, 1018));
    }
    template <class E> void MakeEdit(E& e) {
        ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 118, 30), &host, 658));
    }
    static std::string Shown(HWND edit) {
        // Calling DefWindowProc directly goes past the edit's own handling of WM_GETTEXT and so
        // returns the text as displayed, for example "<0>" where Number gives "0".
        char buf[64] = "";
        ::DefWindowProc(edit, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
        return buf;
    }
    static std::string Number(CWnd& edit) {
        CString s;
        edit.GetWindowText(s);
        return LPCSTR(s);
    }
    void Click(bool up) {
        // The up-down is 20 pixels high, so y 4 hits the upper button and y 16 the lower one.
        // Messages are pumped after the press and again after the release so that each takes
        // effect in turn.
        VLMouseButtonForTest(spin.m_hWnd, 7, up ? 4 : 16, true);
        VLPumpMessages();
        VLMouseButtonForTest(spin.m_hWnd, 7, up ? 4 : 16, false);
        VLPumpMessages();
    }
    CWnd host;
    VLSpinCtrl spin;
};

TEST_F(SpinEditTest, TheUpDownStepsTheNumberThroughTheFormatAndStopsAtTheEnds) {
    AngleEdit edit;
    MakeEdit(edit);
    edit.SetWindowText("0");
    ASSERT_TRUE(edit.SetRange(-5, 5, 1018));
    EXPECT_EQ(edit.GetSpinCtrlID(), 1018u);
    EXPECT_EQ(spin.GetBuddy(), &edit);
    EXPECT_EQ(Shown(edit.m_hWnd), "<0>");
    EXPECT_EQ(Number(edit), "0");
    // The length counts the plain number "0", not the three characters of "<0>".
    EXPECT_EQ(edit.GetWindowTextLength(), 1);
    std::vector<std::string> seen;
    // Five clicks reach the upper end; the sixth shows that the value stops there and does not
    // wrap round to -5.
    for (int i = 0; i < 6; ++i) {
        Click(true);
        seen.push_back(Shown(edit.m_hWnd));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"<1>", "<2>", "<3>", "<4>", "<5>", "<5>"}));
    // From 5 it takes ten steps to reach -5, so the eleventh click tests the lower end.
    for (int i = 0; i < 11; ++i)
        Click(false);
    EXPECT_EQ(Shown(edit.m_hWnd), "<-5>");
    // What a user types is read back through UnFormatText: the up-down steps from it.
    ::DefWindowProc(edit.m_hWnd, WM_SETTEXT, 0, LPARAM(reinterpret_cast<intptr_t>("<3>")));
    EXPECT_EQ(Number(edit), "3");
    EXPECT_EQ(spin.GetPos32(), 3);
    Click(false);
    EXPECT_EQ(Shown(edit.m_hWnd), "<2>");
    // A number outside the range is brought in when the range is set.
    edit.SetWindowText("40");
    // Setting the text does not apply the range; 40 is kept until SetRange is called again.
    EXPECT_EQ(Shown(edit.m_hWnd), "<40>");
    ASSERT_TRUE(edit.SetRange(-5, 5, 1018));
    EXPECT_EQ(Shown(edit.m_hWnd), "<5>");
    EXPECT_FALSE(edit.SetRange(0, 9, 999)) << "no such up-down";
}

TEST_F(SpinEditTest, MeasurementsShowInchesOrCentimetresAndKeepTheValueOnBadText) {
    VLSpinMeasurementEditCtrl edit;
    MakeEdit(edit);
    ASSERT_TRUE(edit.SetRange(0, 32000, 1018));
    // The value is in hundredths of an inch whichever unit is shown. 1100 is 11 in, or 27.94 cm.
    // The value 1 is 0.0254 cm, shown as 0.03, and still reads back as 1 because 0.03 / 2.54
    // rounds to 0.01 in.
    struct Case {
        const char* decimal;
        BOOL metric;
        int value;
        const char* shown;
    } cases[] = {
        {".", FALSE, 0, "0.00 in"},     {".", FALSE, 850, "8.50 in"}, {".", FALSE, 32000, "320.00 in"},
        {".", TRUE, 100, "2.54 cm"},    {".", TRUE, 1, "0.03 cm"},    {",", TRUE, 1100, "27,94 cm"},
        {",", FALSE, 1105, "11,05 in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The separator is stored before the value is shown, so that the text is built with it.
        CWindowsRegistry::WriteSectionIntl("sDecimal", c.decimal);
        edit.SetMetric(c.metric);
        int v = c.value;
        edit.UpdateData(v, FALSE);
        EXPECT_EQ(Shown(edit.m_hWnd), c.shown);
        // Starts outside the range, so a read that stored nothing could not pass.
        int back = -1;
        edit.UpdateData(back, TRUE);
        EXPECT_EQ(back, c.value);
    }
    // Typed text, with '.' or the separator, with or without the unit; text that is no length keeps the
    // value.
    CWindowsRegistry::WriteSectionIntl("sDecimal", ",");
    // Spaces around the text and the case of the unit do not matter. In centimetres 10.16 / 2.54 =
    // 4 in, stored as 400, and 1.239 in rounds to 124.
    struct Typed {
        BOOL metric;
        const char* text;
        int value;
    } typed[] = {
        {FALSE, "2.5", 250}, {FALSE, "2,5 in", 250},  {FALSE, " 7 IN ", 700},
        {TRUE, "2,54", 100}, {TRUE, "10.16 cm", 400}, {FALSE, "abc", 1234},
        {FALSE, "", 1234},   {FALSE, "3 ft", 1234},   {FALSE, "1.239", 124},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        edit.SetMetric(t.metric);
        // No accepted row yields 1234, so finding it afterwards means the text was refused and the
        // old value kept.
        int v = 1234;
        edit.UpdateData(v, FALSE);
        ::DefWindowProc(edit.m_hWnd, WM_SETTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(t.text)));
        edit.UpdateData(v, TRUE);
        EXPECT_EQ(v, t.value);
    }
    // Puts the point back, which the text expected at the end of this test relies on.
    CWindowsRegistry::WriteSectionIntl("sDecimal", ".");
    // The up-down steps by a hundredth of an inch.
    edit.SetMetric(FALSE);
    // One step below the top: the first click reaches 32000 and the second must leave it there.
    int v = 31999;
    edit.UpdateData(v, FALSE);
    Click(true);
    Click(true);
    EXPECT_EQ(Shown(edit.m_hWnd), "320.00 in");
}

TEST_F(SpinEditTest, EveryLengthSurvivesTheTripThroughCentimetres) {
    // Failures are counted, so a broken conversion gives one message and not thousands. The trip
    // can be exact because a hundredth of an inch is 2.54 hundredths of a centimetre, so rounding
    // to whole hundredths shifts the value by less than a fifth of a step.
    int bad = 0;
    for (int v = 0; v <= 32000; ++v)
        if (VLSpinMeasurementEditCtrl::FromCentimetres(VLSpinMeasurementEditCtrl::ToCentimetres(v)) != v)
            ++bad;
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(VLSpinMeasurementEditCtrl::ToCentimetres(100), 254);
}

TEST_F(SpinEditTest, APlaceholderGivesItsRectangleInParentCoordinatesAndGoes) {
    HWND placeholder = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 40, 60, 90, 30, host.m_hWnd,
                                      reinterpret_cast<HMENU>(430), nullptr, nullptr);
    ASSERT_TRUE(placeholder);
    ::SetWindowPos(host.m_hWnd, nullptr, 25, 35, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The host has just been moved to (25, 35), so screen and parent coordinates differ and a
    // result in screen coordinates would fail. The rectangle starts with other numbers to prove it
    // is overwritten.
    CRect rc(1, 2, 3, 4);
    EXPECT_TRUE(MfxDestroyStaticAndGetRect(&host, 430, rc));
    EXPECT_EQ(rc, CRect(40, 60, 130, 90));
    EXPECT_FALSE(IsWindow(placeholder));
    rc.SetRect(1, 2, 3, 4);
    // The first call destroyed the window, so the second finds no child 430: it returns FALSE and
    // empties the rectangle.
    EXPECT_FALSE(MfxDestroyStaticAndGetRect(&host, 430, rc));
    EXPECT_TRUE(rc.IsRectEmpty());
    EXPECT_TRUE(IsWindow(spin.m_hWnd)) << "nothing else destroyed";
}

TEST_F(SpinEditTest, APathListsItsPatternIntoAListBox) {
    // The files are written under Home() and listed below as C:\layouts, so the test relies on the
    // environment mapping one to the other. The .txt file is there to be filtered out.
    for (const char* name : {"a.lyt", "b.lyt", "c.txt"})
        WriteNativeFile(Home() + "/layouts/" + name, "x");
    CListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, CRect(10, 40, 200, 150), &host, 77));
    VLPath path("C:\\layouts", "*", "lyt");
    // The result 1 reports success and is not the number of files, which is 2.
    EXPECT_EQ(path.LB_Dir(lb), 1);
    ASSERT_EQ(lb.GetCount(), 2);
    CString s;
    lb.GetText(0, s);
    EXPECT_STRCASEEQ(s, "a.lyt");
    lb.GetText(1, s);
    EXPECT_STRCASEEQ(s, "b.lyt");
}

} // namespace
