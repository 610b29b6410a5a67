// Workbooks in the started program: what Save writes to the settings store and under which names, Clear,
// how far Open reads, and the bar's questions.

#include "VelmainTestEnv.h"

#include "main/CMainFrame.h"
#include "main/MainIds.h"
#include "main/Workbook.h"

#include "data/EventLists.h"
#include "data/VLCalDoc.h"
#include "velbase/VLRegistry.h"
#include "velbase/VLWindowPlacement.h"

#include "ui/CView.h"
#include "ui/CommonDialogs.h"

#include <string>

using namespace velmain;

namespace {

// Runs each test against the started program with its five slots emptied. A failed ASSERT in SetUp
// keeps the test body from running, so the tests can use m_frame without checking it.
class Workbook : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        ASSERT_TRUE(Start());
        m_frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        for (int slot = 1; slot <= 5; ++slot)
            ClearSlot(slot);
    }
    static std::string Read(const char* section, const char* key) {
        return std::string(LPCSTR(VLRegistry::Read(section, key, "")));
    }
    // Counts over all templates, since a workbook may hold documents of several kinds. Both
    // GetNext calls move their position on; the document returned by the inner one is not needed.
    int Documents() {
        int n = 0;
        for (POSITION t = App().GetFirstDocTemplatePosition(); t;) {
            CDocTemplate* docTemplate = App().GetNextDocTemplate(t);
            for (POSITION d = docTemplate->GetFirstDocPosition(); d; docTemplate->GetNextDoc(d))
                ++n;
        }
        return n;
    }
    // SendMessage returns only after the command is handled, message boxes included, so the
    // results can be checked on the next line.
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id); }

    // Borrowed from the program, which TearDown destroys.
    CMainFrame* m_frame = nullptr;
};

TEST_F(Workbook, SaveWritesTheDocumentsAndPlacementsUnderTheirNumberedKeys) {
    VLCalDoc* doc = App().m_pCurrentCalDoc;
    // The path gives SaveSlot a name to record. An untitled calendar brings up the file dialog
    // instead, as the next test shows.
    doc->SetPathName("C:\\PLANS\\YEAR.VL3", FALSE);
    EXPECT_EQ(SaveSlot(3, m_frame), 1);
    EXPECT_EQ(Read("Workspace3", "Document1"), "C:\\PLANS\\YEAR.VL3");
    EXPECT_EQ(Read("Workspace3", "Document2"), "");
    WINDOWPLACEMENT wp;
    // Number 0 is no document's placement: documents count from 1, so WindowPos1 goes with
    // Document1.
    EXPECT_TRUE(VLWindowPlacement::Read("Workspace3", "WindowPos0", wp));
    ASSERT_TRUE(VLWindowPlacement::Read("Workspace3", "WindowPos1", wp));
    EXPECT_EQ(wp.flags, UINT(WPF_RESTORETOMAXIMIZED)) << "a calendar frame is maximized";
    EXPECT_TRUE(SlotHasContent(3));
    EXPECT_FALSE(SlotHasContent(2));

    // Clear takes the whole section away, not only the first document.
    WriteSlotPlacement(3, 2, wp);
    // A second document put in by hand, so that clearing only the first would leave something to
    // find.
    VLRegistry::Write("Workspace3", "Document2", "C:\\OTHER.VL3");
    ClearSlot(3);
    CRegistryEntryArray entries;
    EXPECT_EQ(VLRegistry::ReadSection("Workspace3", entries), 0);
    EXPECT_FALSE(SlotHasContent(3));
}

TEST_F(Workbook, SaveWithAnUntitledCalendarAndTwoListsClosesNothing) {
    const WORD a = CreateEventList("A", "C:\\A.VE3", 7), b = CreateEventList("B", "C:\\B.VE3", 7);
    ASSERT_EQ(NumberOfEventLists(), 2);
    VLCalDoc* doc = App().m_pCurrentCalDoc;
    int prompts = 0;
    // The script is a plain function without captures, so the counter reaches it through the
    // context pointer.
    VLSetModalScript(
        VL_IDD_FILEDIALOG,
        [](HWND dlg, void* n) {
            ++*static_cast<int*>(n);
            SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        },
        &prompts);
    EXPECT_EQ(SaveSlot(1, m_frame), 0) << "a cancelled name skips the calendar";
    // Exactly one question, for the calendar; the two lists already have paths.
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(NumberOfEventLists(), 2);
    EXPECT_EQ(App().m_pCurrentCalDoc, doc);
    EXPECT_NE(doc->GetFirstViewPosition(), nullptr);
    EXPECT_EQ(Read("Workspace1", "Document1"), "");
    DestroyEventList(a);
    DestroyEventList(b);
}

TEST_F(Workbook, OpenSkipsWhatFailsAndStopsAtTheFirstEmptyDocument) {
    // Document1 cannot be opened and is passed over, Document2 opens, and the absent Document3
    // ends the reading before Document4. That makes the 1 that OpenSlot answers.
    VLRegistry::Write("Workspace2", "Document1", "C:\\NOWHERE\\MISSING.VL3");
    VLRegistry::Write("Workspace2", "Document2", "Calendar");
    VLRegistry::Write("Workspace2", "Document4", "Calendar");
    const int before = Documents();
    EXPECT_EQ(OpenSlot(2, m_frame), 1);
    // A range, because the new calendar may take the place of the current one or stand beside it.
    EXPECT_GE(Documents(), 1);
    EXPECT_LE(Documents(), before + 1) << "Document 4 lies past the gap";
}

TEST_F(Workbook, TheBarAsksBeforeReplacingAndClearNeedsACurrentSlot) {
    CWorkbookBar& bar = m_frame->m_wndWorkbookBar;
    // No slot is current yet, so the command must do nothing, not even ask.
    Command(ID_WORKBOOK_CLEAR);
    EXPECT_EQ(bar.GetCurrentSlot(), 0);
    EXPECT_TRUE(VLMessageBoxes().empty());

    // Command ids count from 0 and slots from 1, so this is slot 2.
    Command(ID_WORKBOOK_SLOT_FIRST + 1);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes().back().text,
              "You are opening an empty workbook.  You can save a new window arrangement into it.");
    // Even an empty slot becomes the current one, and the bar and the frame must agree on it.
    EXPECT_EQ(bar.GetCurrentSlot(), 2);
    EXPECT_EQ(m_frame->m_nCurrentWorkbook, 2);

    App().m_pCurrentCalDoc->SetPathName("C:\\PLANS\\YEAR.VL3", FALSE);
    Command(ID_WORKBOOK_SAVE);
    EXPECT_EQ(VLMessageBoxes().size(), 1u) << "an empty slot is saved without a question";
    EXPECT_TRUE(bar.IsSlotUsed(2));
    EXPECT_TRUE(SlotHasContent(2));

    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDCANCEL; });
    // Differs from the open calendar's path, so a save that went ahead despite Cancel would
    // overwrite it and be noticed.
    VLRegistry::Write("Workspace2", "Document1", "C:\\KEPT.VL3");
    Command(ID_WORKBOOK_SAVE);
    ASSERT_EQ(VLMessageBoxes().size(), 2u);
    EXPECT_EQ(VLMessageBoxes().back().text,
              "This workbook has been saved before.  Do you want to replace it?");
    EXPECT_EQ(Read("Workspace2", "Document1"), "C:\\KEPT.VL3") << "Cancel keeps the saved workbook";

    // The answerer still says Cancel, yet the slot is emptied: Clear does not depend on that
    // answer. Afterwards no slot is current, which is 0.
    Command(ID_WORKBOOK_CLEAR);
    EXPECT_FALSE(bar.IsSlotUsed(2));
    EXPECT_EQ(bar.GetCurrentSlot(), 0);
    EXPECT_FALSE(SlotHasContent(2));
}

// Needs neither the program nor a window: the flags live in the bar object itself.
TEST(WorkbookBarFlags, SlotsOutsideOneToFiveAreIgnored) {
    CWorkbookBar bar;
    // 0 and 6 lie just outside the range. Slot n is kept in m_slots[n - 1], so 0 would reach
    // before the array.
    bar.SetSlotUsed(0, TRUE);
    bar.SetSlotUsed(6, TRUE);
    EXPECT_FALSE(bar.IsSlotUsed(0));
    EXPECT_FALSE(bar.IsSlotUsed(6));
    bar.SetSlotUsed(5, TRUE);
    EXPECT_TRUE(bar.IsSlotUsed(5));
    bar.SetCurrentSlot(4);
    // A slot out of range leaves the earlier choice, 4, in place instead of clearing it.
    bar.SetCurrentSlot(7);
    EXPECT_EQ(bar.GetCurrentSlot(), 4);
    EXPECT_TRUE(bar.m_slots[3].m_bCurrent);
    bar.SetCurrentSlot(1);
    // Choosing another slot must take the mark off the old one, so that the two are not both shown
    // as current.
    EXPECT_FALSE(bar.m_slots[3].m_bCurrent);
    EXPECT_TRUE(bar.m_slots[0].m_bCurrent);
}

} // namespace
