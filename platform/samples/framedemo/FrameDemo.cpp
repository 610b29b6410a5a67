// The framework's sample: an MDI frame with a menu, a tool bar holding a combo box, a status bar and a
// dialog bar; a page view (a scroll view drawing a page, with a tracker round the selected block) and a
// text view, both printing and previewing. "--screenshot FILE" saves the window as PNG once it is shown
// and ends the program; with "--preview" the page view's print preview is open in the picture.

#include <cstring>
#include <string>

#include "base/CArchive.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "ui/CCmdUI.h"
#include "ui/CDialogBar.h"
#include "ui/CDocument.h"
#include "ui/CEditView.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/CPrintInfo.h"
#include "ui/CRectTracker.h"
#include "ui/CScrollView.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

// Builds an MDI program in which the app object opens one page document and one text document
// inside a shared main frame, and message maps carry each command to the view, document, frame or
// app that handles it. The page document holds a month and a rectangle; its view draws both on
// screen and on paper and writes a dragged rectangle back. The text document keeps no text itself
// and serializes through its edit view. main reads the options before InitInstance builds the
// windows, then either enters the message loop or, for a screenshot, pumps messages by hand.
constexpr UINT ID_FILE_NEW_TEXT = 40001, IDC_ZOOM = 40020, ID_MONTH_PREV = 40010, ID_MONTH_NEXT = 40011,
               ID_MONTH_TODAY = 40012;
// Points into argv, which lasts as long as main; null means an ordinary interactive run.
const char* g_screenshot = nullptr;
bool g_preview = false;

class CPageDoc : public CDocument {
    DECLARE_DYNCREATE(CPageDoc)
public:
    int m_month = 1;
    // In the view's unscrolled drawing units, 96 to the inch: 400 wide and 150 high at the start.
    // The view takes the scroll position off for mouse work and adds it back before storing a new
    // rectangle here.
    CRect m_block{150, 180, 550, 330};
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            // Five LONGs: month, left, top, right, bottom. The loading branch takes them in the
            // same order and type, so a change to one branch needs the same change in the other,
            // and files saved before it no longer match.
            ar << LONG(m_month) << LONG(m_block.left) << LONG(m_block.top) << LONG(m_block.right)
               << LONG(m_block.bottom);
        } else {
            LONG m = 0, l = 0, t = 0, r = 0, b = 0;
            ar >> m >> l >> t >> r >> b;
            m_month = int(m);
            m_block = CRect(l, t, r, b);
        }
    }
    void OnPrev() { Step(-1); }
    void OnNext() { Step(1); }
    // The distance back to month 1: from August it is 1 - 8 = -7, which Step turns into January.
    void OnToday() { Step(1 - m_month); }
    void Step(int d) {
        // Counts months from 0 while it works, and adds 1200, a multiple of 12, so that a step
        // back does not make the left side of % negative. January less one: 0 - 1 + 1200 = 1199,
        // remainder 11, so 12. December plus one: 11 + 1 + 1200 = 1212, remainder 0, so 1.
        m_month = (m_month - 1 + d + 1200) % 12 + 1;
        SetModifiedFlag();
        UpdateAllViews(nullptr);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPageDoc, CDocument)
BEGIN_MESSAGE_MAP(CPageDoc, CDocument)
ON_COMMAND(ID_MONTH_PREV, OnPrev)
ON_COMMAND(ID_MONTH_NEXT, OnNext)
ON_COMMAND(ID_MONTH_TODAY, OnToday)
END_MESSAGE_MAP()

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// A Letter page at 1/100 inch: a title, a month grid and the block the tracker frames.
class CPageView : public CScrollView {
    DECLARE_DYNCREATE(CPageView)
public:
    // An unchecked cast, which holds because m_pPages pairs this view with CPageDoc.
    CPageDoc* Doc() const { return static_cast<CPageDoc*>(GetDocument()); }
    void OnInitialUpdate() override {
        // Letter size at 96 pixels to the inch: 850 hundredths become 816 pixels and 1100 become
        // 1056. The sizes are in place before the base class does its first update.
        SetScrollSizes(MM_TEXT, CSize(850 * 96 / 100, 1100 * 96 / 100));
        CScrollView::OnInitialUpdate();
    }
    // Draws for window, printer and preview alike. OnPrepareDC has already set the scroll offset
    // or the printer's scale, so the coordinates here are the same for all of them.
    void OnDraw(CDC* pDC) override {
        CPageDoc* doc = Doc();
        CRect page(10, 10, 10 + 816, 10 + 1056);
        // On paper the sheet is the page itself.
        if (!pDC->IsPrinting()) {
            pDC->FillSolidRect(&page, RGB(255, 255, 255));
            pDC->Draw3dRect(&page, RGB(0, 0, 0), RGB(0, 0, 0));
        }
        CFont title;
        // Zeroed, so the fields not set below ask for defaults. The negative height means 28 units
        // for the characters themselves rather than for the whole line cell.
        LOGFONT lf{};
        lf.lfHeight = -28;
        lf.lfWeight = 700;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        title.CreateFontIndirect(&lf);
        CFont* old = pDC->SelectObject(&title);
        pDC->SetBkMode(TRANSPARENT);
        CString head;
        head.Format("%s 1996", kMonths[(doc ? doc->m_month : 1) - 1]);
        pDC->TextOut(60, 40, head);
        // The old font goes back before title is destroyed at the end of the method, since a GDI
        // object must not be deleted while a DC has it selected. The grid's pen is handled the
        // same way.
        pDC->SelectObject(old);
        // The month grid: 7 columns, 6 rows.
        CPen grid;
        grid.CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
        CPen* oldPen = pDC->SelectObject(&grid);
        // Eight lines bound seven columns, from x = 60 to 760; the seven horizontal lines below
        // bound six rows, from y = 400 to 940.
        for (int c = 0; c <= 7; ++c) {
            pDC->MoveTo(60 + c * 100, 400);
            pDC->LineTo(60 + c * 100, 400 + 6 * 90);
        }
        for (int r = 0; r <= 6; ++r) {
            pDC->MoveTo(60, 400 + r * 90);
            pDC->LineTo(760, 400 + r * 90);
        }
        pDC->SelectObject(oldPen);
        const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        for (int c = 0; c < 7; ++c)
            pDC->TextOut(66 + c * 100, 380, days[c]);
        for (int d = 1; d <= 31; ++d) {
            int cell = d + 0; // the first falls on a Monday
            CString n;
            n.Format("%d", d);
            // The remainder is the column, with Sunday as 0, and the quotient is the row. Day 7
            // gives column 0, row 1, at (66, 496); day 31 gives column 3, row 4, at (366, 766).
            pDC->TextOut(66 + (cell % 7) * 100, 406 + (cell / 7) * 90, n);
        }
        // The picture block, framed by the tracker when selected.
        if (doc) {
            pDC->FillSolidRect(&doc->m_block, RGB(200, 220, 255));
            pDC->TextOut(doc->m_block.left + 10, doc->m_block.top + 10, "Picture");
            if (m_bSelected && !pDC->IsPrinting()) Tracker().Draw(pDC);
        }
    }
    // One page; on the printer the screen's 96 pixels to the inch become the printer's own.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        // Set before DoPreparePrinting, so that the print dialog already knows the last page.
        pInfo->SetMaxPage(1);
        return DoPreparePrinting(pInfo);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        CScrollView::OnPrepareDC(pDC, pInfo);
        if (!pDC->IsPrinting()) return;
        // The mode comes first, because extents take effect only in a mode that lets them be set.
        // 96 units then make one inch on the device: at 600 dots to the inch, x = 60 lands at 60 *
        // 600 / 96 = 375.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(96, 96);
        pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
    }
    // Gives the block in client coordinates, as the mouse reports them: with the view scrolled 100
    // down, a top of 180 becomes 80. The tracker works on a copy, so a drag reaches the document
    // only when OnLButtonDown stores it. Needs a document.
    CRectTracker Tracker() const {
        CRect r = Doc()->m_block;
        CPoint scroll = GetDeviceScrollPosition();
        r.OffsetRect(-scroll.x, -scroll.y);
        return CRectTracker(&r, CRectTracker::solidLine | CRectTracker::resizeOutside);
    }
    // A click on an unselected block only selects it; a click on a selected one starts moving or
    // sizing it. A click that hits neither block nor handle deselects.
    void OnLButtonDown(UINT nFlags, CPoint point) {
        CView::OnLButtonDown(nFlags, point);
        CRectTracker t = Tracker();
        if (m_bSelected && t.HitTest(point) >= 0) {
            // Track runs its own mouse loop until the drag ends and returns TRUE if the rectangle
            // changed, so a cancelled drag leaves the document unmodified.
            if (t.Track(this, point)) {
                CPoint scroll = GetDeviceScrollPosition();
                t.m_rect.OffsetRect(scroll.x, scroll.y);
                Doc()->m_block = t.m_rect;
                Doc()->SetModifiedFlag();
            }
        } else {
            m_bSelected = t.HitTest(point) >= 0;
        }
        Invalidate();
    }
    BOOL m_bSelected = TRUE;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPageView, CScrollView)
BEGIN_MESSAGE_MAP(CPageView, CScrollView)
ON_WM_LBUTTONDOWN()
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// The text view prints through the edit view's paged printing.
class CTextView : public CEditView {
    DECLARE_DYNCREATE(CTextView)
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTextView, CEditView)
BEGIN_MESSAGE_MAP(CTextView, CEditView)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class CTextDoc : public CDocument {
    DECLARE_DYNCREATE(CTextDoc)
public:
    void Serialize(CArchive& ar) override {
        POSITION pos = GetFirstViewPosition();
        // The text lives in the edit control, so the first view transfers it in either direction,
        // as plain text with no length in front. Without an edit view nothing is read or written.
        if (auto* v = pos ? dynamic_cast<CEditView*>(GetNextView(pos)) : nullptr) v->SerializeRaw(ar);
    }
};
IMPLEMENT_DYNCREATE(CTextDoc, CDocument)

class CMainFrame : public CMDIFrameWnd {
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CDialogBar m_wndDialogBar;
    CWnd m_wndZoom;
    // A result of -1 makes the window's creation fail, which LoadFrame then reports to
    // InitInstance.
    int OnCreate(LPCREATESTRUCT lpcs) {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        static const UINT buttons[] = {ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE,  ID_SEPARATOR,
                                       ID_EDIT_CUT,   ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
                                       ID_FILE_PRINT, ID_SEPARATOR, ID_SEPARATOR};
        if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS) ||
            !m_wndToolBar.LoadBitmap(10) || !m_wndToolBar.SetButtons(buttons, 11))
            return -1;
        // The last separator is widened to hold the zoom combo box.
        m_wndToolBar.SetButtonInfo(10, IDC_ZOOM, TBBS_SEPARATOR, 110);
        // Read after item 10 has been widened to 110, so the combo box gets the place of the wide
        // slot.
        CRect r;
        m_wndToolBar.GetItemRect(10, &r);
        r.top = 3;
        r.bottom = r.top + 21;
        // A child of the tool bar, so the coordinates are the bar's own and the box moves with it.
        // If it cannot be created, the frame still comes up without it.
        if (m_wndZoom.CreateEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                               r.left, r.top, r.Width(), r.Height(), m_wndToolBar.m_hWnd,
                               reinterpret_cast<HMENU>(uintptr_t(IDC_ZOOM)))) {
            for (const char* z : {"50%", "75%", "100%", "150%"})
                m_wndZoom.SendMessage(CB_ADDSTRING, 0, LPARAM(z));
            // Indexes count from 0, so 2 selects "100%".
            m_wndZoom.SendMessage(CB_SETCURSEL, 2);
        }
        m_wndDialogBar.Create(this, 20, CBRS_TOP, 0xE810);
        // The separator in front makes pane 0 the message pane, where InitInstance puts "Ready".
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3)) return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
        return 0;
    }
    // Passes the opposite of the present state; the last FALSE makes the change at once rather
    // than delayed.
    void OnViewToolbar() { ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsVisible(), FALSE); }
    void OnViewStatus() { ShowControlBar(&m_wndStatusBar, !m_wndStatusBar.IsVisible(), FALSE); }
    void OnUpdateViewToolbar(CCmdUI* ui) { ui->SetCheck(m_wndToolBar.IsVisible()); }
    void OnUpdateViewStatus(CCmdUI* ui) { ui->SetCheck(m_wndStatusBar.IsVisible()); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatus)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolbar)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatus)
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("Frame Demo") {}
    CMultiDocTemplate* m_pPages = nullptr;
    CMultiDocTemplate* m_pTexts = nullptr;
    BOOL InitInstance() override {
        // Comes before LoadStdProfileSettings, which reads the recent file list, here up to four
        // names, from the place this key selects.
        SetRegistryKey("Norvane Samples");
        LoadStdProfileSettings(4);
        m_pPages = new CMultiDocTemplate(2, RUNTIME_CLASS(CPageDoc), RUNTIME_CLASS(CMDIChildWnd),
                                         RUNTIME_CLASS(CPageView));
        m_pTexts = new CMultiDocTemplate(3, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                         RUNTIME_CLASS(CTextView));
        // The app owns both templates from here on; the two members only point at them, to open
        // documents of a chosen kind.
        AddDocTemplate(m_pPages);
        AddDocTemplate(m_pTexts);
        // On the heap, because a frame window deletes its own object once it is destroyed.
        auto* frame = new CMainFrame;
        if (!frame->LoadFrame(1)) return FALSE;
        m_pMainWnd = frame;
        frame->MoveWindow(20, 20, 900, 640);
        frame->ShowWindow(SW_SHOW);
        m_pPages->OpenDocumentFile(nullptr);
        CDocument* text = m_pTexts->OpenDocumentFile(nullptr);
        if (text) {
            POSITION pos = text->GetFirstViewPosition();
            if (auto* v = dynamic_cast<CEditView*>(text->GetNextView(pos)))
                v->SetText("Notes for the month.\r\nThe page view on the right draws a Letter page;\r\n"
                           "click the picture block and drag its handles.");
        }
        // Runs after both child windows exist, so that they share the client area side by side.
        frame->MDITile(MDITILE_VERTICAL);
        frame->m_wndStatusBar.SetPaneText(0, "Ready");
        return TRUE;
    }
    void OnNewText() { m_pTexts->OpenDocumentFile(nullptr); }
    void OnAbout() {
        AfxMessageBox("Frame Demo\nThe platform's application framework.", MB_OK | MB_ICONINFORMATION);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_NEW_TEXT, OnNewText)
ON_COMMAND(ID_APP_ABOUT, OnAbout)
ON_COMMAND(ID_HELP_INDEX, CWinApp::OnHelpIndex)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

} // namespace

int main(int argc, char** argv) {
    // Stops one short of the end, so a "--screenshot" with no file name after it is ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0) g_screenshot = argv[i + 1];
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--preview") == 0) g_preview = true;
    CDemoApp app;
    if (!app.InitInstance()) return 1;
    if (g_preview)
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd))
            for (int i = 0; i < frame->GetChildCount(); ++i)
                if (CMDIChildWnd* child = frame->GetChild(i);
                    child && dynamic_cast<CPageView*>(child->GetActiveView())) {
                    child->MDIActivate();
                    // Goes to the view itself, whose message map holds the preview command, and
                    // returns once that is handled. The break then leaves other page views alone.
                    child->GetActiveView()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
                    break;
                }
    if (g_screenshot) {
        // Let everything lay out, update and paint, then take the picture.
        for (int i = 0; i < 5; ++i) {
            // Run is not entered on this path, so messages and idle work are driven by hand. Idle
            // work can cause new painting, hence several rounds.
            VLPumpMessages();
            app.OnIdle(0);
        }
        BOOL ok = VLSaveWindowAsPng(app.m_pMainWnd->m_hWnd, g_screenshot);
        // The frame goes as it would on Exit, taking its client, bars and children with it.
        app.m_pMainWnd->DestroyWindow();
        // Exit codes: 0 for a saved picture, 2 if saving failed, 1 above if the program could not
        // start.
        return ok ? 0 : 2;
    }
    return app.Run();
}
