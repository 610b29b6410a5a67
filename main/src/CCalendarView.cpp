/*
 * Paints, prints and copies the calendar and answers its commands, leaving layout and cell drawing
 * to the CCalendar base. OnInitialUpdate ties the view to the current calendar document, and
 * SetupCalendarView then rebuilds it. OnDraw paints the calendar first and the objects over it,
 * and OnCopyCalendar sends the same path into a metafile. The print handlers hand m_pPrintJob to
 * functions reached through Outside(), whose entries may be null and are tested before each call.
 * The m_bDrawing setting keeps one paint from starting inside another.
 */
#include "main/CCalendarView.h"
#include "main/COleProperties.h"
#include "main/CRectItem.h"

#include "main/ConverterDialogs.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"

#include "data/EventLists.h"
#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "drawing/CalendarPictures.h"
#include "services/CVelmainApp.h"

#include "base/GlobalMemory.h"
#include "base/System.h"
#include "gdi/CDC.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/Gdi.h"
#include "ui/CCmdUI.h"
#include "ui/COleDocument.h"
#include "ui/CPrintInfo.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"
#include "ui/WinSpool.h"

using namespace velmain;

IMPLEMENT_DYNCREATE(CCalendarView, CCalendar)

UINT CCalendarView::s_cfObjectDescriptor = 0;
// Registered by CCalendarApp::InitInstance and 0 until then.
WORD CCalendarView::s_cfEvents = 0;

// Several ranges cover a single id. Unlike ON_COMMAND, ON_COMMAND_RANGE passes the id to its
// handler, so one handler can serve several commands that are not numbered in a row.
BEGIN_MESSAGE_MAP(CCalendarView, CCalendar)
ON_COMMAND(ID_COPY_CALENDAR, OnCopyCalendar)
ON_COMMAND(ID_ALBUM, OnAlbum)
ON_UPDATE_COMMAND_UI(ID_ALBUM, OnUpdateAlbum)
ON_COMMAND(ID_EVENT_PROPERTIES, OnEventProperties)
ON_UPDATE_COMMAND_UI(ID_EVENT_PROPERTIES, OnUpdateEventProperties)
ON_COMMAND(ID_ADD_NOTE, OnAddNote)
ON_COMMAND(ID_HIDE_EVENTS, OnRemoveEventList)
ON_COMMAND(ID_OBJECT_PROPERTIES, OnObjectProperties)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_PASTE_SPECIAL, OnEditPasteSpecial)
ON_COMMAND(ID_INSERT_OBJECT, OnInsertObject)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_SPECIAL, OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND_RANGE(ID_BRING_TO_FRONT, ID_BRING_TO_FRONT, OnZOrder)
ON_COMMAND_RANGE(ID_SEND_TO_BACK, ID_SEND_TO_BACK, OnZOrder)
ON_COMMAND_RANGE(ID_MOVE_FORWARD, ID_MOVE_FORWARD, OnZOrder)
ON_COMMAND_RANGE(ID_MOVE_BACK, ID_MOVE_BACK, OnZOrder)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
ON_COMMAND(ID_EDIT_FIND, OnFind)
ON_COMMAND(ID_EDIT_REPEAT, OnRepeatFind)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateFind)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateFind)
ON_COMMAND_RANGE(ID_ZOOM_ACTUAL, ID_ZOOM_FIT_HEIGHT, OnFixedZoom)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_ACTUAL, ID_ZOOM_FIT_HEIGHT, OnUpdateFixedZoom)
ON_COMMAND(ID_ZOOM_CUSTOM, OnZoomCustom)
ON_UPDATE_COMMAND_UI(ID_ZOOM_CUSTOM, OnUpdateZoomCustom)
ON_COMMAND_RANGE(ID_ZOOM_IN, ID_ZOOM_IN, OnZoomStep)
ON_COMMAND_RANGE(ID_ZOOM_OUT, ID_ZOOM_OUT, OnZoomStep)
ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomStep)
ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomStep)
ON_COMMAND(ID_GOTO_DATE, OnGoToDate)
ON_COMMAND_RANGE(ID_NEXT_PERIOD, ID_PREV_PERIOD, OnPeriod)
ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PERIOD, ID_PREV_PERIOD, OnUpdatePeriod)
ON_COMMAND(ID_NEXT_OVERFLOW, OnNextOverflow)
ON_UPDATE_COMMAND_UI(ID_NEXT_OVERFLOW, OnUpdateNextOverflow)
ON_COMMAND_RANGE(ID_NEXT_PAGE, ID_PREV_PAGE, OnPage)
ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PAGE, ID_PREV_PAGE, OnUpdatePage)
ON_COMMAND(ID_TODAY, OnToday)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_CHAR()
ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
END_MESSAGE_MAP()

namespace {

// Null when there is no application object. PaintCalendar uses the result untested and relies on
// OnDraw having checked it.
CEngineSettings* Settings() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}

// The print job's way back to the objects of a printed page.
void DrawObjectsOnPage(CDC* dc, CPrintInfo*, CCalendar* calendar) {
    // The print job knows only the CCalendar base, so the cast picks out views that have objects
    // to draw. TRUE stands for a printed page, where OnDraw passes FALSE.
    if (auto* view = dynamic_cast<CCalendarView*>(calendar)) view->DrawItems(dc, TRUE);
}

} // namespace

// Asks for the list with no buffer. EnumPrinters then fails if there is anything to list, but
// still reports the bytes needed, so the size is the answer and the return value is not.
BOOL AnyPrinterKnown() {
    DWORD needed = 0, returned = 0;
    EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &returned);
    return needed != 0;
}

CCalendarView::CCalendarView() {
    if (s_cfObjectDescriptor == 0) s_cfObjectDescriptor = RegisterClipboardFormat("Object Descriptor");
    // The library gets the address of the member, to store its print job there. The destructor
    // hands the job back through OnVelsheetsTerm.
    if (Outside().OnVelsheetsInit) Outside().OnVelsheetsInit(&m_pPrintJob);
}

CCalendarView::~CCalendarView() {
    if (m_pPrintJob) {
        if (Outside().OnVelsheetsTerm) Outside().OnVelsheetsTerm(m_pPrintJob);
        m_pPrintJob = nullptr;
    }
}

// Reports success whatever the base class returns.
BOOL CCalendarView::DestroyWindow() {
    CCalendar::DestroyWindow();
    return TRUE;
}

BOOL CCalendarView::IsSelected(const CObject* pDocItem) const {
    // Without the null test, a null item would count as selected whenever nothing is selected.
    return pDocItem != nullptr && pDocItem == static_cast<const CObject*>(m_pSelection);
}

// Edits the selected object on three pages. Whether anything changed is read from the pages' own
// flags, not from the result of DoModal.
void CCalendarView::OnObjectProperties() {
    if (!m_pSelection) return;
    COlePropertySh sheet("Object Properties");
    COlePropGeneral general(m_pSelection);
    COlePropView view(m_pSelection);
    COlePropDate date(m_pSelection);
    sheet.AddPage(&general);
    sheet.AddPage(&view);
    sheet.AddPage(&date);
    sheet.DoModal();
    // Any page's change to the object must reach the file and the page on screen.
    if (general.m_bObjectChanged || view.m_bObjectChanged || date.m_bObjectChanged) {
        if (CDocument* doc = GetDocument()) {
            doc->SetModifiedFlag();
            doc->UpdateAllViews(nullptr, 0, m_pSelection);
        }
    }
}

// Works on the application's current calendar document, not on GetDocument(), and stops early if
// there is none. The layout type has to be bound before start dates and paper stocks are set in
// the layouts, and SetupCalendarView comes last because it needs a layout.
void CCalendarView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    if (!doc) return;
    doc->SetCalendar(this);
    // A type no plug-in serves, so that the document's type binds afresh.
    SetLayoutType(99);
    SetupLayoutLibraryLinks(doc->GetLayoutType());
    SetStartDateInLayouts(GetKeyDate());
    InitAllLayoutPaperStocks();
    SetupCalendarView();
}

void CCalendarView::SetupCalendarView() {
    if (!GetLayout()) return;
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    int w = 0, h = 0;
    CalculateViewportExt(w, h);
    SetupScrollbars();
    // The document's type is set again before the rebuild, so that RebuildCalendar works with it.
    if (doc) SetLayoutType(doc->GetLayoutType());
    ZapCalendar(TRUE);
    RebuildCalendar(FALSE);
}

void CCalendarView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CCalendar::OnPrepareDC(pDC, pInfo);
    // Records the origin left by the base class, before SetupDC or the print library changes the
    // DC.
    ViewportOrg() = pDC->GetViewportOrg();
    if (!pInfo)
        SetupDC(pDC);
    else if (m_pPrintJob && Outside().OnVelsheetsPrepareDC)
        Outside().OnVelsheetsPrepareDC(m_pPrintJob, pDC, pInfo, this);
}

// Without bForce this is the normal OnPrepareDC. With it, neither SetupDC nor the print library is
// involved, and the mapping is set here directly.
void CCalendarView::PrepareCalendarDC(CDC* pDC, CPrintInfo* pInfo, BOOL bForce) {
    if (!bForce) {
        OnPrepareDC(pDC, pInfo);
        return;
    }
    CCalendar::OnPrepareDC(pDC, pInfo);
    pDC->SetMapMode(MM_ANISOTROPIC);
    // On paper the origin is moved by the margins: with a left margin of 50 and a top margin of 70
    // it becomes (-50, 70), so logical (0, 0) lands 50 units in from the left and 70 down.
    if (pDC->IsPrinting())
        pDC->SetWindowOrg(-GetLeftMargin(), GetTopMargin());
    else
        pDC->SetWindowOrg(0, 0);
    // Negating the height turns the y axis round: an extent of 800 by 600 becomes 800 by -600, and
    // y then grows upwards.
    const CSize ext = pDC->GetWindowExt();
    pDC->SetWindowExt(ext.cx, -ext.cy);
}

void CCalendarView::OnDraw(CDC* pDC) {
    CEngineSettings* s = Settings();
    // A message box shown during a paint can cause another paint. The flag makes that inner one
    // return without drawing, and PaintCalendar makes up for it afterwards.
    if (!s || s->m_bDrawing || !GetLayout()) return;
    PaintCalendar(pDC);
    DrawItems(pDC, FALSE);
}

void CCalendarView::PaintCalendar(CDC* pDC) {
    CEngineSettings& s = *Settings();
    BeginWaitCursor();
    s.m_bDrawing = 1;
    SetOverflowCorrections(FALSE);
    s.m_bMessageDuringDraw = 0;

    CRect clip;
    pDC->GetClipBox(&clip);
    // The white fill reaches one unit past the clip box but never below zero: (0, 0, 100, 50)
    // grows to (-1, -1, 101, 51) and is cut to (0, 0, 101, 51).
    if (!clip.IsRectEmpty()) {
        clip.InflateRect(1, 1);
        if (clip.left < 0) clip.left = 0;
        if (clip.top < 0) clip.top = 0;
        pDC->FillRect(&clip, CBrush::FromHandle(HBRUSH(GetStockObject(WHITE_BRUSH))));
    }
    // Form 1 of a facing-page layout shows a large picture in place of the calendar, provided
    // AdjustForLargePicture accepts it. Otherwise the calendar is drawn as usual.
    if (IsFacingPagePicture() && GetFormIndex() == 1 && AdjustForLargePicture(1)) {
        DisplayLargeGraphic(*this, pDC, GetLayoutPictureIndexForDate(*this, GetLayout(), 2), 1);
    } else {
        FindKeyDateCell();
        DrawCalendar(pDC);
    }
    // Must be cleared before the repaint below, because OnDraw would otherwise return without
    // drawing.
    s.m_bDrawing = 0;
    EndWaitCursor();
    if (GetOverflowCorrections()) SetOverflowCorrections(FALSE);

    // An engine message box shown during the paint left part of the page unpainted: one more full paint,
    // which must not ask for another.
    if (s.m_bRepaintAfterMessage) return;
    if (s.m_bMessageDuringDraw) {
        s.m_bRepaintAfterMessage = 1;
        s.m_bMessageDuringDraw = 0;
        // UpdateWindow paints before it returns, so m_bRepaintAfterMessage is 1 for the whole
        // inner paint, which leaves at the test above. It is 0 again for the next ordinary paint.
        InvalidateRect(nullptr, FALSE);
        UpdateWindow();
        s.m_bRepaintAfterMessage = 0;
    }
}

// FALSE stops the print command before it starts, which is the result when there is no job or no
// library function. DrawObjectsOnPage is passed along so that the job can add the objects to each
// page.
BOOL CCalendarView::OnPreparePrinting(CPrintInfo* pInfo) {
    if (!m_pPrintJob || !Outside().OnVelsheetsPreparePrinting) return FALSE;
    return Outside().OnVelsheetsPreparePrinting(m_pPrintJob, pInfo, this, DrawObjectsOnPage);
}

void CCalendarView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    if (m_pPrintJob && Outside().OnVelsheetsBeginPrinting)
        Outside().OnVelsheetsBeginPrinting(m_pPrintJob, pDC, pInfo, this);
}

void CCalendarView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (m_pPrintJob && Outside().OnVelsheetsPrint) Outside().OnVelsheetsPrint(m_pPrintJob, pDC, pInfo, this);
}

void CCalendarView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
    if (m_pPrintJob && Outside().OnVelsheetsEndPrinting)
        Outside().OnVelsheetsEndPrinting(m_pPrintJob, pDC, pInfo, this);
}

// Draws the client area into a metafile through OnDraw and puts it on the clipboard as a scalable
// picture.
void CCalendarView::OnCopyCalendar() {
    CRect client;
    GetClientRect(&client);
    // In a METAFILEPICT with MM_ANISOTROPIC, positive extents suggest a size in hundredths of a
    // millimetre. A 640 by 480 window gives 6400 by 4800, or 64 by 48 mm.
    const CSize size(client.Width() * 10, client.Height() * 10);

    CMetaFileDC meta;
    if (!meta.Create()) return;
    meta.SetWindowExt(client.Width(), client.Height());
    meta.SetWindowOrg(client.left, client.top);
    // A metafile DC cannot answer queries such as text sizes, so the window's DC answers for it.
    // It is detached before it is released.
    HDC attrib = ::GetDC(m_hWnd);
    meta.SetAttribDC(attrib);
    OnDraw(&meta);
    meta.SetAttribDC(nullptr);
    ::ReleaseDC(m_hWnd, attrib);
    HMETAFILE picture = meta.Close();

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    // Until SetClipboardData takes them, the picture and the block belong to this method, so each
    // early exit below frees what exists by then.
    if (!block) {
        DeleteMetaFile(picture);
        return;
    }
    auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(block));
    mfp->mm = MM_ANISOTROPIC;
    mfp->xExt = size.cx;
    mfp->yExt = size.cy;
    mfp->hMF = picture;
    GlobalUnlock(block);

    if (!OpenClipboard(m_hWnd)) {
        GlobalFree(block);
        DeleteMetaFile(picture);
        MessageBeep(0);
        CWinApp* app = AfxGetApp();
        ::MessageBox(m_hWnd, "ERROR: Cannot access the Clipboard!", app ? app->m_pszAppName : nullptr,
                     MB_ICONEXCLAMATION);
        return;
    }
    EmptyClipboard();
    // From here the system owns the block and the metafile inside it, and neither may be freed
    // here.
    SetClipboardData(CF_METAFILEPICT, block);
    CloseClipboard();
}

void CCalendarView::OnAlbum() {
    if (Outside().LaunchOrrery) Outside().LaunchOrrery(m_hWnd, 1);
}

void CCalendarView::OnUpdateAlbum(CCmdUI* pCmdUI) {
    pCmdUI->Enable(Outside().LaunchOrrery != nullptr);
}

// Acts on the occurrence found by the current calendar's last hit test. The menu item is enabled
// whenever the dialog exists, so the method returns quietly if that test found no event.
void CCalendarView::OnEventProperties() {
    CVelmainApp* app = GetVelmainApp();
    CCalendar* calendar = app && app->m_pCurrentCalDoc ? app->m_pCurrentCalDoc->Calendar() : nullptr;
    if (!calendar || !Outside().DoEventPropertiesDlg) return;
    CCalendarHitTest* hit = calendar->LastHitTestResult();
    if (!hit || !hit->WithinOccur() || !hit->GetOccurrence()) return;
    if (VLEvent* event = hit->GetOccurrence()->GetEventPtr()) Outside().DoEventPropertiesDlg(0, event);
}

void CCalendarView::OnUpdateEventProperties(CCmdUI* pCmdUI) {
    pCmdUI->Enable(Outside().DoEventPropertiesDlg != nullptr);
}

// The dialogs behind these commands come with their own libraries.
void CCalendarView::OnRemoveEventList() {
    CRemoveEventListDlg dlg(nullptr);
    dlg.DoModal();
}

void CCalendarView::OnUpdatePrint(CCmdUI* pCmdUI) {
    // The printer query comes last, so it is skipped when the layout or the missing job already
    // rules printing out.
    pCmdUI->Enable(!IsViewerLayout() && m_pPrintJob && AnyPrinterKnown());
}

void CCalendarView::OnFind() {
    if (Outside().DoEvFindDlg) Outside().DoEvFindDlg();
}

void CCalendarView::OnRepeatFind() {
    if (Outside().DoEvRepeatFindDlg) Outside().DoEvRepeatFindDlg();
}

void CCalendarView::OnUpdateFind(CCmdUI* pCmdUI) {
    // One handler serves both commands, so the id decides which library function has to be
    // present. Either way at least one event list must be open.
    const BOOL haveFind = pCmdUI->m_nID == ID_EDIT_FIND ? Outside().DoEvFindDlg != nullptr
                                                        : Outside().DoEvRepeatFindDlg != nullptr;
    pCmdUI->Enable(haveFind && NumberOfEventLists() > 0);
}
