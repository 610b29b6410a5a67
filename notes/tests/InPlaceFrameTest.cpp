// A note edited in place in a container of this process: the in-place frame with its resize bar inside the
// container's window, its tool bar and format bar on the container's frame, the edit control's colours,
// and the template's server resources.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NoteTestSupport.h"
#include "NotesTestSupport.h"
#include "gdi/Gdi.h"
#include "notes/CNoteApp.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteView.h"
#include "notes/NoteColorMenus.h"
#include "notes/NoteFrames.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

struct MenuPick {
    int pick = -1;
    int items = 0;
};

void PickItem(HWND menuWnd, HMENU menu, void* context) {
    auto* visit = static_cast<MenuPick*>(context);
    visit->items = ::GetMenuItemCount(menu);
    CRect item;
    if (VLMenuItemRectForTest(menuWnd, visit->pick, &item))
        VLClickForTest(menuWnd, item.CenterPoint().x, item.CenterPoint().y);
}

class InPlaceFrameTest : public NoteTest {
protected:
    void SetUp() override {
        NoteTest::SetUp();
        tmpl = new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CNoteFrame),
                                     RUNTIME_CLASS(CNoteView));
        tmpl->SetServerInfo(IDR_NOTETYPE_SRVR_EMB, IDR_NOTETYPE_SRVR_IP, RUNTIME_CLASS(CInPlaceFrame));
        app.AddDocTemplate(tmpl);
        container = new CFrameWnd;
        ASSERT_TRUE(
            container->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 460)));
        ASSERT_TRUE(page.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 700, 400, container->m_hWnd,
                                  reinterpret_cast<HMENU>(uintptr_t(AFX_IDW_PANE_FIRST))));
        container->RecalcLayout();
        doc = static_cast<CNoteDoc*>(tmpl->CreateNewDocument());
        ASSERT_TRUE(doc);
        doc->m_bAutoDelete = FALSE;
    }
    void TearDown() override {
        if (doc && doc->GetInPlaceFrame()) VLDeactivateInPlace(doc->GetInPlaceFrame());
        VLPumpMessages();
        if (container) container->DestroyWindow();
        VLPumpMessages();
        if (doc) {
            tmpl->RemoveDocument(doc);
            delete doc;
        }
        NoteTest::TearDown();
    }
    CInPlaceFrame* Activate() {
        auto* frame = VLActivateInPlace(tmpl, doc, &page, container, CRect(30, 20, 430, 220));
        VLPumpMessages();
        return dynamic_cast<CInPlaceFrame*>(frame);
    }
    CNoteView* ViewOf(CFrameWnd* frame) { return dynamic_cast<CNoteView*>(frame->GetActiveView()); }
    static CRect RectIn(CWnd& w, CWnd& in) {
        CRect r;
        w.GetWindowRect(&r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        in.ScreenToClient(&a);
        in.ScreenToClient(&b);
        return CRect(a.x, a.y, b.x, b.y);
    }
    void Keep(const std::string& name) {
        if (const char* keep = std::getenv("VL_KEEP_PICTURES"))
            std::rename(Scratch(name).c_str(), (std::string(keep) + "/" + name).c_str());
    }

    CMultiDocTemplate* tmpl = nullptr;
    CFrameWnd* container = nullptr;
    CWnd page;
    CNoteDoc* doc = nullptr;
};

TEST_F(InPlaceFrameTest, TheTemplateKeepsTheServersMenusKeysAndFrameClass) {
    EXPECT_EQ(tmpl->m_pOleFrameClass, RUNTIME_CLASS(CInPlaceFrame));
    EXPECT_EQ(std::string(RUNTIME_CLASS(CInPlaceFrame)->m_lpszClassName), "CInPlaceFrame");
    // Menu 4 (embedded, in its own window) begins with File Update; menu 3 (in place) is Edit and Help.
    ASSERT_TRUE(tmpl->m_hMenuEmbedding);
    EXPECT_EQ(::GetMenuItemID(::GetSubMenu(tmpl->m_hMenuEmbedding, 0), 0), UINT(ID_FILE_UPDATE));
    ASSERT_TRUE(tmpl->m_hMenuInPlaceServer);
    EXPECT_EQ(::GetMenuItemCount(tmpl->m_hMenuInPlaceServer), 2);
    EXPECT_TRUE(tmpl->m_hAccelInPlaceServer);
    // There is no key table 4: an embedded note keeps the frames' keys.
    EXPECT_FALSE(tmpl->m_hAccelEmbedding);
}

TEST_F(InPlaceFrameTest, TheFrameSitsInTheContainerWithItsBarsOnTheContainersFrame) {
    g_noteSettings.displayFont.lfHeight = -16;
    std::snprintf(g_noteSettings.displayFont.lfFaceName, LF_FACESIZE, "%s", "Courier New");
    CWnd* mainBefore = app.m_pMainWnd;
    CInPlaceFrame* frame = Activate();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(doc->IsInPlaceActive());
    EXPECT_EQ(frame->GetParent(), &page);
    EXPECT_EQ(app.m_pMainWnd, frame);
    // The resize bar covers the frame; the note lies inside its border, which lies around the item's area.
    CWnd* resize = frame->GetDlgItem(int(AFX_IDW_RESIZE_BAR));
    ASSERT_EQ(resize, &frame->m_wndResizeBar);
    EXPECT_TRUE(resize->GetStyle() & WS_VISIBLE);
    const int b = frame->m_wndResizeBar.GetBorderWidth();
    EXPECT_GT(b, 0);
    EXPECT_EQ(RectIn(*frame, page), CRect(30 - b, 20 - b, 430 + b, 220 + b));
    CNoteView* view = ViewOf(frame);
    ASSERT_TRUE(view);
    EXPECT_EQ(RectIn(*view, page), CRect(30, 20, 430, 220));
    EXPECT_EQ(frame->m_hAccelTable, tmpl->m_hAccelInPlaceServer);

    // The in-place tool bar: id 59392, five buttons, "Editing", on the container with the note's frame as
    // owner; the format bar beside it.
    CControlBar* tools = container->GetControlBar(AFX_IDW_TOOLBAR);
    ASSERT_EQ(tools, &frame->m_wndToolBar);
    EXPECT_EQ(tools->GetParent(), container);
    EXPECT_EQ(tools->GetOwner(), frame);
    EXPECT_EQ(frame->m_wndToolBar.GetCount(), 5);
    const UINT ids[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_APP_ABOUT};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame->m_wndToolBar.GetItemID(i), ids[i]) << i;
    CString caption;
    tools->GetWindowText(caption);
    EXPECT_EQ(std::string(caption), "Editing");
    EXPECT_EQ(tools->GetStyle() & 0xFFFF0000, 0x50000000u);
    EXPECT_EQ(tools->GetBarStyle(), 0x2800u);
    EXPECT_EQ(tools->m_dwDockStyle, CBRS_ALIGN_ANY);
    EXPECT_EQ(container->m_dwDockStyle, CBRS_ALIGN_ANY);
    CControlBar* format = container->GetControlBar(ID_FORMATBAR);
    ASSERT_EQ(format, &frame->m_wndFormatBar);
    EXPECT_EQ(format->GetOwner(), frame);
    EXPECT_EQ(format->m_dwDockStyle, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    frame->m_wndFormatBar.m_comboFontName.GetWindowText(caption);
    EXPECT_EQ(std::string(caption), "Courier New");
    // Both bars lie above the container's document window.
    EXPECT_LE(RectIn(*tools, *container).bottom, RectIn(page, *container).top);
    EXPECT_LE(RectIn(*format, *container).bottom, RectIn(page, *container).top);
    EXPECT_TRUE(VLSaveWindowAsPng(container->m_hWnd, Scratch("in-place-frame.png").c_str()));
    Keep("in-place-frame.png");

    // Deactivation takes the frame and its bars away and leaves the note.
    VLDeactivateInPlace(frame);
    VLPumpMessages();
    EXPECT_FALSE(doc->IsInPlaceActive());
    EXPECT_EQ(app.m_pMainWnd, mainBefore);
    EXPECT_EQ(container->GetControlBar(AFX_IDW_TOOLBAR), nullptr);
    EXPECT_EQ(container->GetControlBar(ID_FORMATBAR), nullptr);
    EXPECT_EQ(RectIn(page, *container).top, 0);
}

TEST_F(InPlaceFrameTest, TheBarsCommandsReachTheNote) {
    CInPlaceFrame* frame = Activate();
    ASSERT_TRUE(frame);
    CNoteView* view = ViewOf(frame);
    ASSERT_TRUE(view);
    view->SetWindowText("in place");
    view->GetEditCtrl().SetSel(0, -1);
    CToolBar& tools = frame->m_wndToolBar;
    auto click = [](CToolBar& bar, int index) {
        CRect rc;
        bar.GetItemRect(index, &rc);
        VLClickForTest(bar.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
        VLPumpMessages();
    };
    click(tools, 0); // Cut
    EXPECT_EQ(std::string(view->GetText()), "");
    click(tools, 2); // Paste
    EXPECT_EQ(std::string(view->GetText()), "in place");
    // The idle pass of the in-place frame updates the bars it owns on the container: Bold checks.
    click(frame->m_wndFormatBar, 4);
    EXPECT_EQ(g_noteSettings.displayFont.lfWeight, FW_BOLD);
    app.OnIdle(0);
    EXPECT_TRUE(frame->m_wndFormatBar.GetButtonStyle(4) & TBBS_CHECKED);
    // Text Color and Background Color (commands 40 and 41) open their menus from the in-place frame.
    struct Case {
        int button, pick, items;
        COLORREF text, back;
    };
    const Case cases[] = {{8, 9, 17, 0x000000FF, 0x0000FFFF}, {9, 14, 17, 0x000000FF, 0x00FFFF00}};
    for (const Case& c : cases) {
        MenuPick visit;
        visit.pick = c.pick;
        VLSetMenuScript(&PickItem, &visit);
        click(frame->m_wndFormatBar, c.button);
        VLSetMenuScript(nullptr);
        EXPECT_EQ(visit.items, c.items);
        EXPECT_EQ(g_noteSettings.textColor, c.text);
        EXPECT_EQ(g_noteSettings.bkgColor, c.back);
    }
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(InPlaceFrameTest, TheEditControlPaintsInTheSettingsColours) {
    g_noteSettings.textColor = 0x00000080;
    g_noteSettings.bkgColor = 0x0000FFFF;
    CInPlaceFrame* frame = Activate();
    ASSERT_TRUE(frame);
    CNoteView* view = ViewOf(frame);
    ASSERT_TRUE(view);
    view->SetWindowText("Maroon on yellow, in place");
    VLPumpMessages();
    HDC dc = ::CreateCompatibleDC(nullptr);
    const LRESULT first = frame->SendMessage(WM_CTLCOLOREDIT, WPARAM(reinterpret_cast<uintptr_t>(dc)),
                                             LPARAM(reinterpret_cast<uintptr_t>(view->m_hWnd)));
    EXPECT_NE(first, 0);
    EXPECT_EQ(::GetTextColor(dc), 0x00000080u);
    EXPECT_EQ(::GetBkColor(dc), 0x0000FFFFu);
    EXPECT_EQ(frame->SendMessage(WM_CTLCOLOREDIT, WPARAM(reinterpret_cast<uintptr_t>(dc)), 0), first);
    // The composed picture: the note yellow with maroon text, the hatched border around it black on white.
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(frame->m_hWnd, px, cx, cy));
    const int b = frame->m_wndResizeBar.GetBorderWidth();
    int yellow = 0, maroon = 0, borderBlack = 0, borderWhite = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const DWORD p = px[size_t(y * cx + x)] & 0xFFFFFF;
            const bool inBorder = x < b || y < b || x >= cx - b || y >= cy - b;
            if (inBorder) {
                borderBlack += p == 0;
                borderWhite += p == 0xFFFFFF;
            } else {
                yellow += p == 0xFFFF00;
                maroon += p == 0x800000;
            }
        }
    EXPECT_GT(yellow, (cx - 2 * b) * (cy - 2 * b) / 2);
    EXPECT_GT(maroon, 20);
    // Hatch lines one in eight pixels apart, and the eight black handles.
    const int border = 2 * b * (cx + cy) - 4 * b * b;
    EXPECT_GT(borderBlack, border / 10);
    EXPECT_LT(borderBlack, border / 3);
    EXPECT_EQ(borderBlack + borderWhite, border);
    // A new background colour gives a new brush; without an active view the answer is 0.
    g_noteSettings.bkgColor = 0x00FFFF00;
    const LRESULT second = frame->SendMessage(WM_CTLCOLOREDIT, WPARAM(reinterpret_cast<uintptr_t>(dc)), 0);
    EXPECT_NE(second, 0);
    EXPECT_EQ(::GetBkColor(dc), 0x00FFFF00u);
    LOGBRUSH lb{};
    ASSERT_EQ(::GetObject(reinterpret_cast<HGDIOBJ>(second), sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, 0x00FFFF00u);
    frame->SetActiveView(nullptr, FALSE);
    EXPECT_EQ(frame->SendMessage(WM_CTLCOLOREDIT, WPARAM(reinterpret_cast<uintptr_t>(dc)), 0), 0);
    ::DeleteDC(dc);
}

TEST_F(InPlaceFrameTest, DraggingAHandleOfTheResizeBarResizesTheFrame) {
    CInPlaceFrame* frame = Activate();
    ASSERT_TRUE(frame);
    const int b = frame->m_wndResizeBar.GetBorderWidth();
    CRect client;
    frame->m_wndResizeBar.GetClientRect(&client);
    // The bottom-right handle, dragged 60 right and 40 down; then the left edge 30 to the right.
    VLDragMouseForTest(frame->m_wndResizeBar.m_hWnd, client.right - b / 2 - 1, client.bottom - b / 2 - 1,
                       client.right - b / 2 + 59, client.bottom - b / 2 + 39);
    VLPumpMessages();
    EXPECT_EQ(RectIn(*frame, page), CRect(30 - b, 20 - b, 490 + b, 260 + b));
    EXPECT_EQ(RectIn(*ViewOf(frame), page), CRect(30, 20, 490, 260));
    frame->m_wndResizeBar.GetClientRect(&client);
    VLDragMouseForTest(frame->m_wndResizeBar.m_hWnd, b / 2, client.Height() / 2, b / 2 + 30,
                       client.Height() / 2);
    VLPumpMessages();
    EXPECT_EQ(RectIn(*ViewOf(frame), page), CRect(60, 20, 490, 260));
    // A press inside the note is the note's, not the bar's.
    VLClickForTest(ViewOf(frame)->m_hWnd, 10, 10);
    VLPumpMessages();
    EXPECT_EQ(RectIn(*ViewOf(frame), page), CRect(60, 20, 490, 260));
}

TEST_F(InPlaceFrameTest, EscapeInTheNoteLeavesInPlaceEditing) {
    CInPlaceFrame* frame = Activate();
    ASSERT_TRUE(frame);
    CNoteView* view = ViewOf(frame);
    ASSERT_TRUE(view);
    MSG msg{};
    msg.hwnd = view->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    // Through the application's pre-translation, as the message loop does it: table 3 of the frame.
    EXPECT_TRUE(app.PreTranslateMessage(&msg));
    EXPECT_TRUE(doc->IsInPlaceActive());
    VLPumpMessages();
    EXPECT_FALSE(doc->IsInPlaceActive());
    EXPECT_EQ(container->GetControlBar(AFX_IDW_TOOLBAR), nullptr);
}

TEST_F(InPlaceFrameTest, AnEmbeddedNoteInItsOwnWindowShowsTheEmbeddingMenu) {
    CountingSite site;
    doc->VLSetContainerSite(&site, CLSID_NULL);
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
    CWnd* before = app.m_pMainWnd;
    app.m_pMainWnd = main;
    CFrameWnd* own = tmpl->CreateNewFrame(doc, nullptr);
    ASSERT_TRUE(own);
    tmpl->InitialUpdateFrame(own, doc, TRUE);
    VLPumpMessages();
    EXPECT_EQ(::GetMenu(main->m_hWnd), tmpl->m_hMenuEmbedding);
    own->DestroyWindow();
    VLPumpMessages();
    doc->VLSetContainerSite(nullptr, CLSID_NULL);
    // A note of its own shows the notes' menu 2.
    CFrameWnd* plain = tmpl->CreateNewFrame(doc, nullptr);
    ASSERT_TRUE(plain);
    tmpl->InitialUpdateFrame(plain, doc, TRUE);
    VLPumpMessages();
    EXPECT_EQ(::GetMenu(main->m_hWnd), tmpl->m_hMenuShared);
    plain->DestroyWindow();
    VLPumpMessages();
    app.m_pMainWnd = before;
    main->DestroyWindow();
    VLPumpMessages();
}

} // namespace

namespace {

// A view made in a visible in-place frame shows its font in that frame's format bar.
TEST_F(InPlaceFrameTest, AViewMadeInAShownInPlaceFrameShowsItsFontInTheFramesBar) {
    CInPlaceFrame* frame = Activate();
    ASSERT_TRUE(frame);
    CString text;
    frame->m_wndFormatBar.m_comboFontSize.GetWindowText(text);
    EXPECT_EQ(std::string(text), "12");
    g_noteSettings.displayFont.lfHeight = -32;
    auto* second = new CNoteView;
    doc->AddView(second);
    ASSERT_TRUE(second->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), frame, 0xE901));
    frame->m_wndFormatBar.m_comboFontSize.GetWindowText(text);
    EXPECT_EQ(std::string(text), "24");
    second->DestroyWindow();
}

} // namespace

namespace {

// Bars that cannot be made on the container's frame: no activation, and the note is still there.
TEST_F(InPlaceFrameTest, AFailedActivationLeavesTheNoteAndTheMainWindow) {
    CWnd* mainBefore = app.m_pMainWnd;
    // As a document of its own would: it goes with its last view, unless it is kept for its container.
    doc->m_bAutoDelete = TRUE;
    CFrameWnd unmade;
    EXPECT_EQ(VLActivateInPlace(tmpl, doc, &page, &unmade, CRect(0, 0, 100, 100)), nullptr);
    VLPumpMessages();
    EXPECT_FALSE(doc->IsInPlaceActive());
    EXPECT_EQ(app.m_pMainWnd, mainBefore);
    EXPECT_EQ(tmpl->GetDocumentCount(), 1);
    doc->SetTitle("still here");
    EXPECT_EQ(std::string(doc->GetTitle()), "still here");
    EXPECT_EQ(::GetWindow(page.m_hWnd, GW_CHILD), nullptr);
    doc->m_bAutoDelete = FALSE;
}

} // namespace
