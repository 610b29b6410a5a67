/*
 * Builds a main frame, an MDI child and a view that counts WM_USER + 1 in g_user1, then clicks a
 * property sheet's Apply button by message. The sheet is handed neither frame nor view, so the
 * main window and active child must be in place before the click.
 */
#include <gtest/gtest.h>

#include "NotesTestSupport.h"
#include "notes/CPropSheet.h"
#include "notes/NotesIds.h"
#include "ui/CCreateContext.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CPropertyPage.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/StdCommands.h"

namespace {

// Global because the framework creates the view from its runtime class.
int g_user1 = 0;

class CApplyView : public CView {
    DECLARE_DYNCREATE(CApplyView)
public:
    void OnDraw(CDC*) override {}
    LRESULT OnUser1(WPARAM, LPARAM) {
        ++g_user1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CApplyView, CView)
BEGIN_MESSAGE_MAP(CApplyView, CView)
ON_MESSAGE(WM_USER + 1, OnUser1)
END_MESSAGE_MAP()

using PropSheetApplyTest = NotesTest;

// Apply in the applet's own sheet goes to the view of the active note, as WM_USER+1; the pages are left.
TEST_F(PropSheetApplyTest, ApplyReachesTheActiveNotesView) {
    CWinApp app("Notes");
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Notes"));
    app.m_pMainWnd = main;
    auto* child = new CMDIChildWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CApplyView);
    ASSERT_TRUE(child->Create(nullptr, "Note", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              CFrameWnd::rectDefault, main, &context));
    child->InitialUpdateFrame(nullptr, TRUE);
    ASSERT_EQ(main->MDIGetActive(), child);
    ASSERT_NE(child->GetActiveView(), nullptr);

    CPropSheet sheet(IDS_SHEET_CAPTION);
    EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CPropSheet");
    CPropertyPage page(IDD_NOTEPAGE);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.m_strCaption, "NWnotes");
    // Must precede the click: it sets the changed flag that the last check reads.
    page.SetModified();
    HWND apply = GetDlgItem(sheet, int(ID_APPLY_NOW));
    // SendMessage returns after the click is handled, so the count can be read without a message
    // loop.
    SendMessage(apply, BM_CLICK, 0, 0);
    EXPECT_EQ(g_user1, 1);
    // Not applied: the page still counts as changed.
    EXPECT_TRUE(page.m_bChanged);
    sheet.DestroyWindow();
    main->DestroyWindow();
    // The frame deletes itself when its window is destroyed, so the app must not keep the pointer.
    app.m_pMainWnd = nullptr;
}

} // namespace
