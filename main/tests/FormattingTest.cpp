// The formatting commands in the started program: on a selected event's style override against its
// category, on the layout text style of the part last hit, the size steps and the font dialog.

#include "VelmainTestEnv.h"

#include "main/CCalendarView.h"
#include "main/CMainFrame.h"
#include "main/MainIds.h"

#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "data/VLEventRule.h"
#include "data/VLLayout.h"
#include "drawing/CCellOccurrence.h"
#include "services/EngineUtil.h"

#include "ui/CommonDialogs.h"
#include "ui/Controls.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace velmain;

namespace {

// SteppedSize is a plain table lookup, so this test needs no started program. The current size
// need not be listed: from 13, stepping up gives 14 and stepping down gives 12. It answers 0 when
// there is no step, as for 16 larger or 8 smaller. A size above the whole list, such as 20, also
// gives 0 when stepping down, not 16.
TEST(SizeStep, PicksTheNeighbourInTheList) {
    const std::vector<int> plain{8, 9, 10, 11, 12};
    const std::vector<int> gap{8, 9, 10, 11, 12, 14, 16};
    struct Case {
        const std::vector<int>* sizes;
        int current;
        BOOL larger;
        int expected;
    } cases[] = {
        {&plain, 10, TRUE, 11}, {&gap, 13, TRUE, 14}, {&gap, 16, TRUE, 0},  {&gap, 13, FALSE, 12},
        {&plain, 8, FALSE, 0},  {&gap, 20, FALSE, 0}, {&gap, 12, TRUE, 14}, {&gap, 14, FALSE, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedSize(*c.sizes, c.current, c.larger), c.expected)
            << c.current << (c.larger ? " larger" : " smaller");
}

// Each test sets up one of two selections, an event (m_event) or a layout object (m_hitKind), and
// sends commands through Command(), which restores that selection first.
class Formatting : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // The frame and the view are read from the application only after Start() succeeds. If an
        // ASSERT here fails, the test body is skipped but TearDown still runs, so TearDown must
        // cope with members that are still null or 0.
        ASSERT_TRUE(Start());
        m_frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
        m_view = dynamic_cast<CCalendarView*>(App().m_pCurrentCalDoc->Calendar());
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override {
        // m_list stays 0 unless SelectEventInCategory made a list, which has to go before the base
        // class takes its environment down.
        if (m_list) DestroyEventList(m_list);
        VelmainTestEnv::TearDown();
    }
    // An event on the key date in a category of its own, its occurrence the last hit.
    VLEvent* SelectEventInCategory(LONG weight) {
        auto* category = new CEventStyle;
        category->Name() = "Heavy";
        LOGFONT& lf = *category->GetLogFont();
        std::strcpy(lf.lfFaceName, "Vellora Test Face");
        // A negative lfHeight asks for a character height rather than a cell height, and the
        // override stores its sizes in the same negated form.
        lf.lfHeight = -16;
        lf.lfWeight = weight;
        POSITION pos = App().m_Categories.AddStyle(category);
        m_list = CreateEventList("Tests", "C:\\TESTS.VE3", 7);
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        // Equal start and until dates give a single occurrence on the key date.
        rule.startDate = rule.untilDate = m_view->GetKeyDate();
        CEventList& l = *GetEventList(m_list);
        VLEvent* event = l.EventAt(l.AddEvent(rule, CString("Dentist"), CString(""), pos, TRUE));
        event->category = pos;
        // From here on Command() goes through Reselect() and no longer looks at m_hitKind.
        m_event = event;
        return event;
    }
    // A rebuilt page forgets its last hit: the user clicks the occurrence again before each command.
    void Reselect() {
        // The rebuild has to come before the walk, because the occurrence put into the hit must
        // belong to the page as it now stands.
        m_view->ZapCalendar(1);
        m_view->RebuildCalendar(0);
        for (POSITION p = m_view->CellOccurrences().GetHeadPosition(); p;) {
            // GetNextOccurrence moves p on before the test below, so continue cannot loop on the
            // same entry.
            CCellOccurrence* o = m_view->CellOccurrences().GetNextOccurrence(p);
            if (o->GetEventPtr() != m_event) continue;
            m_view->LastHitTestResult()->SetOccurrence(o);
            m_view->LastHitTestResult()->SetObjectLocation(CCalendarObj::OL_INSIDE);
        }
    }
    void HitObject(DWORD kind) {
        m_hitKind = kind;
        CCalendarHitTest* hit = m_view->LastHitTestResult();
        // Without the reset, a cell or small calendar left over from an earlier hit would take
        // precedence over the object kind.
        hit->Reset();
        hit->SetObjectKind(kind);
    }
    // An event takes precedence over an object kind; with neither set, the command acts on the hit
    // as it stands. SendMessage returns only after the frame has handled the command, so results
    // can be checked at once.
    void Command(UINT id) {
        if (m_event)
            Reselect();
        else if (m_hitKind)
            HitObject(m_hitKind);
        m_frame->SendMessage(WM_COMMAND, id);
    }

    VLEvent* m_event = nullptr;
    DWORD m_hitKind = 0;
    CMainFrame* m_frame = nullptr;
    CCalendarView* m_view = nullptr;
    WORD m_list = 0;
};

// The category is bold already, so clearing boldOn would leave its weight showing through; the
// override has to carry boldOff. Italic goes the other way: the category is not italic, so
// italicOn is set.
TEST_F(Formatting, BoldOnABoldCategoryWritesNormalWeight) {
    VLEvent* event = SelectEventInCategory(700);
    ASSERT_NE(event, nullptr);
    Reselect();
    // This shows that the selection works before any command relies on it.
    ASSERT_EQ(m_frame->GetSelectedEvent(), event);
    Command(61448);
    EXPECT_FALSE(event->styleOverride.boldOn);
    EXPECT_TRUE(event->styleOverride.boldOff);
    EXPECT_STREQ(event->styleOverride.faceName, "Vellora Test Face") << "the effective face is kept";
    Command(61449);
    EXPECT_TRUE(event->styleOverride.italicOn);
    EXPECT_FALSE(event->styleOverride.italicOff);
    Command(61454);
    EXPECT_EQ(event->styleOverride.alignment, 3);
}

TEST_F(Formatting, SizeStepsOnAnEventStoreTheNegatedHeight) {
    VLEvent* event = SelectEventInCategory(400);
    ASSERT_NE(event, nullptr);
    // This font repeats the face and height of the category, so its point size is the one the
    // command steps from.
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Vellora Test Face");
    lf.lfHeight = -16;
    const std::vector<int> sizes = ListedSizes(m_frame, lf.lfFaceName);
    ASSERT_FALSE(sizes.empty());
    Command(61452);
    // Heights are measured on the calendar window: read both sizes back on it as it is now.
    ASSERT_LT(event->styleOverride.pointSize, 0);
    // Despite its name, pointSize holds a font height, so it goes straight into lfHeight and
    // GetPointSize turns it back into points. The check needs a listed size above the starting
    // one, since SteppedSize answers 0 at the end of the list.
    LOGFONT stored = lf;
    stored.lfHeight = event->styleOverride.pointSize;
    const int before = GetPointSize(&lf), after = GetPointSize(&stored);
    EXPECT_EQ(after, SteppedSize(sizes, before, TRUE)) << before << " -> " << after;
}

TEST_F(Formatting, OnAPlainCellWithoutAnEventNothingHappens) {
    VLLayout& layout = *m_view->GetLayout();
    // This copy is the reference for the comparison after all the operations have run.
    const VLLayout before(layout);
    CCalendarHitTest* hit = m_view->LastHitTestResult();
    hit->Reset();
    hit->SetCellLocation(CCalendarCell::CL_INSIDE);
    for (int op = 0; op <= 8; ++op)
        EXPECT_FALSE(m_frame->FormatLayoutText(op)) << op;
    // Comparing whole LOGFONT structures catches a change in any font field, not only weight or
    // height.
    for (int i = 0; i < VLLayout::kStyleCount; ++i)
        EXPECT_EQ(std::memcmp(layout.textStyles[i].GetLogFont(), before.textStyles[i].GetLogFont(),
                              sizeof(LOGFONT)),
                  0);
}

TEST_F(Formatting, LayoutTextFollowsThePartLastHit) {
    VLLayout& layout = *m_view->GetLayout();
    struct Case {
        DWORD kind;
        DWORD smallCalendar;
        CTextStyle* expected;
    } cases[] = {
        {1, 0, layout.title.GetTextStyle()},
        {2, 0, layout.subtitle.GetTextStyle()},
        {3, 0, layout.footer.GetTextStyle()},
        {5, 0, &layout.textStyles[2]},
        {6, 0, &layout.textStyles[4]},
        {7, 0, &layout.textStyles[5]},
        {8, 0, &layout.textStyles[5]},
        {0, 3, &layout.textStyles[0]},
        {0, 0, nullptr},
        {4, 0, nullptr},
        {9, 0, nullptr},
    };
    // The comparison is by address: the result must be the style inside the live layout, since
    // commands write through it. Kinds 7 and 8 share style 5, a small calendar without an object
    // kind gives style 0, and kinds 0, 4 and 9 have no style. A new hit for each row keeps fields
    // from carrying over.
    for (const Case& c : cases) {
        CCalendarHitTest hit;
        hit.SetObjectKind(c.kind);
        hit.SetSmallCalendar(c.smallCalendar);
        EXPECT_EQ(LayoutTextStyleOf(layout, hit), c.expected) << c.kind;
    }

    // On the title: bold flips, alignment set, the size step writes both heights.
    HitObject(CCalendarHitTest::OK_TITLE);
    // A reference to the live font, so the checks below read what the commands wrote.
    LOGFONT& title = *layout.title.GetTextStyle()->GetLogFont();
    title.lfWeight = 400;
    Command(61448);
    EXPECT_EQ(title.lfWeight, 700);
    Command(61448);
    EXPECT_EQ(title.lfWeight, 400);
    Command(61455);
    EXPECT_EQ(layout.title.GetTextStyle()->GetAlignment(), 2);
    // The copy and the expected size are taken before the command, which overwrites the title's
    // height.
    LOGFONT copy = title;
    const int next = SteppedSize(ListedSizes(m_frame, copy.lfFaceName), GetPointSize(&copy), FALSE);
    Command(61451);
    // At the smallest listed size SteppedSize gives 0 and there is no new height to check.
    if (next) {
        EXPECT_EQ(title.lfHeight, -std::abs(PointToSize(&copy, next)));
        EXPECT_EQ(layout.title.GetTextStyle()->GetPointSize(), title.lfHeight);
    }
}

// The dialog script captures nothing, so it counts its runs here; the test sets the count to zero
// first.
int g_fontDialogs = 0;

TEST_F(Formatting, TheFontDialogWritesOnlyWhatChanged) {
    VLEvent* event = SelectEventInCategory(400);
    ASSERT_NE(event, nullptr);
    g_fontDialogs = 0;
    // The script has to be in place before the command, because the modal dialog holds the command
    // until something closes it.
    VLSetModalScript(VL_IDD_FONTDIALOG, [](HWND dlg, void*) {
        ++g_fontDialogs;
        HWND styles = GetDlgItem(dlg, VL_FONT_STYLE);
        char buf[64];
        for (int i = 0; i < int(SendMessage(styles, CB_GETCOUNT, 0, 0)); ++i) {
            SendMessage(styles, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
            // The style is found by name, so its position in the list does not matter.
            if (std::strcmp(buf, "Bold") == 0) VLPickComboItemForTest(styles, i);
        }
        // Return accepts the dialog; without it Command() would not come back.
        VLPressKeyForTest(dlg, VK_RETURN);
    });
    Command(61456);
    EXPECT_EQ(g_fontDialogs, 1);
    const VLStyleOvride& o = event->styleOverride;
    EXPECT_TRUE(o.boldOn);
    EXPECT_FALSE(o.boldOff);
    EXPECT_FALSE(o.italicOn || o.italicOff || o.underlineOn || o.underlineOff || o.strikeOn || o.strikeOff);
    EXPECT_FALSE(o.colorSet);
    EXPECT_EQ(o.pointSize, 0) << "the size was not changed";
    // Select text color opens the same dialog.
    Command(61457);
    // The script is still installed, so it answers this second dialog too and raises the count to
    // 2.
    EXPECT_EQ(g_fontDialogs, 2);
}

} // namespace
