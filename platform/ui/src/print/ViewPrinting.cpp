// The print loop of views, the preview DC and the preview window.

#include "base/Arith.h"
#include "gdi/Gdi.h"
#include "ui/CDocument.h"
#include "ui/CFrameWnd.h"
#include "ui/CPreviewDC.h"
#include "ui/CPreviewView.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"

#include <algorithm>

namespace {
// floor(a / b + 1/2) for b > 0, as the drawing layer rounds.
int64_t RoundDiv(int64_t a, int64_t b) {
    // Integer division truncates towards zero, so negative values need their own branch to get the
    // floor. 5 / 2 gives 12 / 4 = 3, while -3 / 2 gives n = -4, d = 4 and so -(7 / 4) = -1.
    int64_t n = 2 * a + b, d = 2 * b;
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
} // namespace

// ---- printing ----

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CPrintDialog* pd = pInfo->m_pPD;
    CWinApp* app = AfxGetApp();
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // No dialog: the application's printer as it stands.
        BOOL ok = app ? app->GetPrinterDeviceDefaults(&pd->m_pd) : pd->GetDefaults();
        if (!ok) return FALSE;
        // The defaults may already have brought a DC; one is created only when they did not.
        if (!pd->m_pd.hDC && !pd->CreatePrinterDC()) return FALSE;
        pInfo->m_nNumPreviewPages = app ? app->m_nNumPreviewPages : 1;
        pInfo->m_strPageDesc = "Page %u\nPages %u-%u\n";
        return TRUE;
    }
    // The dialog opens with the document's whole page range filled in.
    pd->m_pd.nFromPage = pInfo->GetMinPage();
    pd->m_pd.nToPage = pInfo->GetMaxPage();
    INT_PTR r = app ? app->DoPrintDialog(pd) : pd->DoModal();
    if (r != IDOK) return FALSE;
    if (!pd->m_pd.hDC && !pd->CreatePrinterDC()) return FALSE;
    return TRUE;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    if (!OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC) return;
    PrintWithInfo(&info);
}

// Runs one print job on the DC held by pInfo. The caller must have prepared that DC. The local CDC
// only borrows it and lets go at the end.
void CView::PrintWithInfo(CPrintInfo* pInfo) {
    CString output;
    if (pInfo->m_pPD->PrintToFile()) {
        CWinApp* app = AfxGetApp();
        // Cancelling the file prompt leaves before OnBeginPrinting, so the view has nothing to
        // undo.
        if (!app || !app->DoPromptFileName(output, 0, 0, FALSE, nullptr)) return;
    }
    CDC dc;
    dc.Attach(pInfo->m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFO di{sizeof(DOCINFO), title, output.IsEmpty() ? nullptr : static_cast<LPCSTR>(output), nullptr, 0};

    // Comes before StartDoc and the page range, so the view can still set its page count here.
    // From this point each path reaches OnEndPrinting, including a job that fails to start.
    OnBeginPrinting(&dc, pInfo);
    bool failed = dc.StartDoc(&di) <= 0;
    if (!failed) {
        // The user's range is cut to the document's: pages 3 to 9 of a document with pages 1 to 5
        // print as 3 to 5. A range wholly outside prints no page, yet the job is still ended
        // normally.
        UINT from = std::max(pInfo->GetFromPage(), pInfo->GetMinPage());
        UINT to = std::min(pInfo->GetToPage(), pInfo->GetMaxPage());
        // Counted so that the last page may be the largest page number there is.
        for (UINT page = from; page >= from && page <= to; ++page) {
            pInfo->m_nCurPage = page;
            // Called before StartPage so that a view which finds its end here can clear
            // m_bContinuePrinting without a blank sheet coming out. That break leaves failed
            // false, and the pages already made are kept by EndDoc.
            OnPrepareDC(&dc, pInfo);
            if (!pInfo->m_bContinuePrinting) break;
            // A prompt in OnPrepareDC may have given the job up (AbortDoc): no sheet follows then.
            if (dc.StartPage() <= 0) {
                failed = true;
                break;
            }
            // Set after OnPrepareDC, because the conversion to logical units depends on the
            // mapping the view has just chosen.
            pInfo->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            dc.DPtoLP(&pInfo->m_rectDraw);
            OnPrint(&dc, pInfo);
            if (dc.EndPage() <= 0) {
                failed = true;
                break;
            }
            if (page == to) break;
        }
    }
    if (failed)
        dc.AbortDoc();
    else
        dc.EndDoc();
    OnEndPrinting(&dc, pInfo);
    // The print information deletes the DC.
    dc.Detach();
}

// ---- preview ----

void CView::OnFilePrintPreview() {
    // On the heap because the preview outlives this call. CPreviewView takes it over and deletes
    // it in its destructor, so only the path before that deletes it here.
    auto* info = new CPrintInfo;
    info->m_bPreview = TRUE;
    if (!OnPreparePrinting(info) || !info->m_pPD->m_pd.hDC) {
        delete info;
        return;
    }
    CFrameWnd* frame = GetTopLevelFrame();
    if (!frame) frame = GetParentFrame();
    auto* preview = new CPreviewView(this, info);
    if (!frame || !preview->Create(frame)) {
        delete preview;
        return;
    }
}

// Pairs with the OnBeginPrinting that CPreviewView::Create makes, so a view frees its print
// resources the same way after a preview as after a print.
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView*) {
    OnEndPrinting(pDC, pInfo);
}

// The view measures against the printer DC while its output goes to the screen DC. Mapping changes
// are made on the printer DC and Mirror carries them over. hScreen may be null when only
// PrinterToScreen is wanted.
void CPreviewDC::SetPreview(HDC hPrinter, HDC hScreen, const RECT& sheet) {
    m_hAttribDC = hPrinter;
    m_hDC = hScreen;
    m_sheet = sheet;
    // At least 1, since PrinterToScreen divides by these.
    m_physW = vlmax(1, ::GetDeviceCaps(hPrinter, PHYSICALWIDTH));
    m_physH = vlmax(1, ::GetDeviceCaps(hPrinter, PHYSICALHEIGHT));
    m_offX = ::GetDeviceCaps(hPrinter, PHYSICALOFFSETX);
    m_offY = ::GetDeviceCaps(hPrinter, PHYSICALOFFSETY);
    Mirror();
}

// Both handles are borrowed. Callers clear them here before the object goes out of scope.
void CPreviewDC::ReleasePreview() {
    m_hAttribDC = nullptr;
    m_hDC = nullptr;
}

// Printer coordinates start at the printable area, but the sheet rectangle shows the whole paper,
// hence the added offset. With a sheet 5100 wide, an offset of 150 and 510 screen pixels from x =
// 8, printer x 0 lands at 8 + 15 = 23.
CPoint CPreviewDC::PrinterToScreen(POINT p) const {
    int64_t sw = m_sheet.right - m_sheet.left, sh = m_sheet.bottom - m_sheet.top;
    return CPoint(m_sheet.left + int(RoundDiv(int64_t(p.x + m_offX) * sw, int64_t(m_physW))),
                  m_sheet.top + int(RoundDiv(int64_t(p.y + m_offY) * sh, int64_t(m_physH))));
}

// The output takes the printer's mapping with its viewport carried from printer pixels to the sheet on
// screen: both extents are multiplied so that nothing is lost to rounding.
void CPreviewDC::Mirror() {
    if (!m_hDC || !m_hAttribDC) return;
    POINT wo, vo;
    SIZE we, ve;
    ::GetWindowOrgEx(m_hAttribDC, &wo);
    ::GetWindowExtEx(m_hAttribDC, &we);
    ::GetViewportOrgEx(m_hAttribDC, &vo);
    ::GetViewportExtEx(m_hAttribDC, &ve);
    int sw = m_sheet.right - m_sheet.left, sh = m_sheet.bottom - m_sheet.top;
    // The printer's viewport origin is a device point and goes through PrinterToScreen. The mode
    // must be anisotropic before the extents are set, as other modes ignore them or force their
    // shape. With a 1:1 printer mapping, 5100 units across then cover 510 pixels for a sheet of
    // that width.
    CPoint org = PrinterToScreen(vo);
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    ::SetWindowOrgEx(m_hDC, wo.x, wo.y, nullptr);
    ::SetWindowExtEx(m_hDC, we.cx * m_physW, we.cy * m_physH, nullptr);
    ::SetViewportExtEx(m_hDC, ve.cx * sw, ve.cy * sh, nullptr);
    ::SetViewportOrgEx(m_hDC, org.x, org.y, nullptr);
}

// This and the mapping calls below change the printer DC, then derive the screen's mapping afresh.
// They return the printer's old values, because the screen's are scaled and would mean nothing to
// the view.
int CPreviewDC::SetMapMode(int nMapMode) {
    int r = ::SetMapMode(m_hAttribDC, nMapMode);
    Mirror();
    return r;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y) {
    POINT old{};
    ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
    Mirror();
    return old;
}

// The offset is in printer pixels, not screen pixels.
CPoint CPreviewDC::OffsetViewportOrg(int cx, int cy) {
    POINT old{};
    ::OffsetViewportOrgEx(m_hAttribDC, cx, cy, &old);
    Mirror();
    return old;
}

CSize CPreviewDC::SetViewportExt(int cx, int cy) {
    SIZE old{};
    ::SetViewportExtEx(m_hAttribDC, cx, cy, &old);
    Mirror();
    return old;
}

CSize CPreviewDC::ScaleViewportExt(int xn, int xd, int yn, int yd) {
    SIZE old{};
    ::ScaleViewportExtEx(m_hAttribDC, xn, xd, yn, yd, &old);
    Mirror();
    return old;
}

CSize CPreviewDC::SetWindowExt(int cx, int cy) {
    SIZE old{};
    ::SetWindowExtEx(m_hAttribDC, cx, cy, &old);
    Mirror();
    return old;
}

CSize CPreviewDC::ScaleWindowExt(int xn, int xd, int yn, int yd) {
    SIZE old{};
    ::ScaleWindowExtEx(m_hAttribDC, xn, xd, yn, yd, &old);
    Mirror();
    return old;
}

int CPreviewDC::SaveDC() {
    ::SaveDC(m_hDC);
    // The printer's level is the one returned. The screen DC may be at another level, since
    // DrawPreview saves it on its own, so RestoreDC has to translate.
    return ::SaveDC(m_hAttribDC);
}

BOOL CPreviewDC::RestoreDC(int n) {
    // The screen's saved states follow the printer's one for one.
    int depth = ::SaveDC(m_hAttribDC);
    ::RestoreDC(m_hAttribDC, -1);
    // The extra save above shows how deep the printer's stack is. With three saved states it
    // returns 4, so restoring level 2 pops 4 - 2 = 2 states, and the screen pops as many by a
    // relative restore.
    int steps = depth - n;
    BOOL ok = ::RestoreDC(m_hAttribDC, n);
    if (ok && steps > 0) ::RestoreDC(m_hDC, -steps);
    Mirror();
    return ok;
}

// ---- the preview window ----

namespace {
constexpr int kBarHeight = 28;
constexpr int kGap = 8;
// The identifiers, the texts and m_buttons share one index. UpdateButtons relies on 1 being next,
// 2 previous and 3 the page count, so reorder them together.
const UINT kButtonIds[6] = {AFX_ID_PREVIEW_PRINT,   AFX_ID_PREVIEW_NEXT,   AFX_ID_PREVIEW_PREV,
                            AFX_ID_PREVIEW_NUMPAGE, AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_CLOSE};
const char* const kButtonText[6] = {"&Print...", "&Next Page", "Pre&v Page", "&Two Page", "&Zoom", "&Close"};
} // namespace

BEGIN_MESSAGE_MAP(CPreviewView, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CPreviewView::CPreviewView(CView* pView, CPrintInfo* pInfo) : m_pView(pView), m_pInfo(pInfo) {
    m_nPages = pInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    // Kept within the document's range: a current page of 0 in a document starting at 1 opens on
    // page 1.
    m_nCurrentPage = std::max(pInfo->GetMinPage(), std::min(pInfo->m_nCurPage, pInfo->GetMaxPage()));
}

CPreviewView::~CPreviewView() {
    delete m_pInfo;
}

// Creates the window and buttons, switches the frame into preview mode, and only then starts the
// view's print run, so the view begins with the window in place.
BOOL CPreviewView::Create(CWnd* pParent) {
    RECT rc{};
    ::GetClientRect(pParent->m_hWnd, &rc);
    if (!CreateEx(0, nullptr, "Print Preview", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rc.right,
                  rc.bottom, pParent->m_hWnd, nullptr))
        return FALSE;
    for (int i = 0; i < 6; ++i)
        m_buttons[i] =
            CreateWindowEx(0, "BUTTON", kButtonText[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10, 10,
                           m_hWnd, reinterpret_cast<HMENU>(uintptr_t(kButtonIds[i])), nullptr, nullptr);
    // Above the frame's other children (HWND_TOP).
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParent)) frame->OnSetPreviewMode(TRUE, nullptr);
    // The frame may have laid out anew without its bars.
    ::GetClientRect(pParent->m_hWnd, &rc);
    ::MoveWindow(m_hWnd, 0, 0, rc.right, rc.bottom, TRUE);
    // A temporary wrapper round the printer DC. Detach hands the DC back, as it must last as long
    // as the preview.
    CDC dc;
    dc.Attach(m_pInfo->m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    m_pView->OnBeginPrinting(&dc, m_pInfo);
    dc.Detach();
    // The view may have chosen the page to open on.
    m_nCurrentPage = std::max(m_pInfo->GetMinPage(), std::min(m_pInfo->m_nCurPage, m_pInfo->GetMaxPage()));
    Layout();
    return TRUE;
}

// The object is made with new and frees itself with its window, so no member may be touched once
// DestroyWindow has returned.
void CPreviewView::PostNcDestroy() {
    delete this;
}

// Places six buttons, 76 wide at steps of 80 from x = 4, so the last ends at 480. The sheets have
// no stored positions; GetSheetRect works them out on each paint.
void CPreviewView::Layout() {
    RECT rc{};
    GetClientRect(&rc);
    int x = 4;
    for (HWND b : m_buttons) {
        ::MoveWindow(b, x, 3, 76, kBarHeight - 6, TRUE);
        x += 80;
    }
    UpdateButtons();
    Invalidate(TRUE);
}

void CPreviewView::OnSize(UINT, int, int) {
    Layout();
}

bool CPreviewView::PageExists(UINT page) {
    return page >= m_pInfo->GetMinPage() && page <= m_pInfo->GetMaxPage();
}

void CPreviewView::UpdateButtons() {
    // A size message can arrive while CreateEx is still running, before there are buttons.
    if (!m_buttons[0]) return;
    ::EnableWindow(m_buttons[1],
                   PageExists(m_nCurrentPage + UINT(m_nPages)) && m_nCurrentPage < 0xFFFFFFFFu - 2);
    ::EnableWindow(m_buttons[2], m_nCurrentPage > m_pInfo->GetMinPage());
    ::SetWindowText(m_buttons[3], m_nPages == 2 ? "&One Page" : "&Two Page");
}

RECT CPreviewView::GetSheetRect(int i) const {
    RECT rc{};
    if (i < 0 || i >= m_nPages || !m_hWnd) return RECT{};
    ::GetClientRect(m_hWnd, &rc);
    HDC printer = m_pInfo->m_pPD->m_pd.hDC;
    int64_t pw = vlmax(1, ::GetDeviceCaps(printer, PHYSICALWIDTH));
    int64_t ph = vlmax(1, ::GetDeviceCaps(printer, PHYSICALHEIGHT));
    // Gaps lie on both sides of each sheet: two pages in a width of 1000 get (1000 - 24) / 2 = 488
    // each.
    int availW = (rc.right - kGap * (m_nPages + 1)) / m_nPages;
    int availH = rc.bottom - kBarHeight - 2 * kGap;
    if (availW < 1 || availH < 1) return RECT{};
    // The whole sheet fits; magnified sheets grow from their top-left corner.
    int64_t h = availH, w = RoundDiv(h * pw, ph);
    // Fits by height first, then by width if that is too wide. A 5100 by 6600 sheet with 488 by
    // 656 available would be 507 wide, so it becomes 488 by 632.
    if (w > availW) w = availW, h = RoundDiv(w * ph, pw);
    // The zoom is applied after the fit, so a magnified sheet may run past the window's edge.
    w *= m_nZoom, h *= m_nZoom;
    int left = kGap + i * (int(w) + kGap);
    int top = kBarHeight + kGap;
    return RECT{left, top, left + int(w), top + int(h)};
}

// Uses the same conversion as the drawing, so the result matches what is painted. No screen DC is
// needed.
CPoint CPreviewView::PrinterToClient(int i, POINT p) const {
    CPreviewDC dc;
    dc.SetPreview(m_pInfo->m_pPD->m_pd.hDC, nullptr, GetSheetRect(i));
    CPoint r = dc.PrinterToScreen(p);
    dc.ReleasePreview();
    return r;
}

void CPreviewView::DrawPreview(HDC hdc) {
    RECT rc{};
    GetClientRect(&rc);
    HBRUSH grey = ::CreateSolidBrush(RGB(128, 128, 128));
    ::FillRect(hdc, &rc, grey);
    ::DeleteObject(grey);
    HDC printer = m_pInfo->m_pPD->m_pd.hDC;
    for (int i = 0; i < m_nPages; ++i) {
        UINT page = m_nCurrentPage + UINT(i);
        if (!PageExists(page)) break;
        RECT sheet = GetSheetRect(i);
        RECT shadow{sheet.left + 3, sheet.top + 3, sheet.right + 3, sheet.bottom + 3};
        ::FillRect(hdc, &shadow, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::FillRect(hdc, &sheet, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        int saved = ::SaveDC(hdc);
        // The view sets its mapping on the real printer DC, so its state must be put back before
        // the next page or a later paint starts.
        int savedPrinter = ::SaveDC(printer);
        CPreviewDC dc;
        dc.SetPreview(printer, hdc, sheet);
        m_pInfo->m_nCurPage = page;
        // Set again for each page, since an earlier page or paint may have cleared it.
        m_pInfo->m_bContinuePrinting = TRUE;
        m_pView->OnPrepareDC(&dc, m_pInfo);
        bool exists = m_pInfo->m_bContinuePrinting;
        if (exists) {
            // Drawing stays inside the sheet's printable area.
            CPoint tl = dc.PrinterToScreen(POINT{0, 0});
            CPoint br = dc.PrinterToScreen(
                POINT{::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES)});
            HRGN clip = ::CreateRectRgn(tl.x, tl.y, br.x, br.y);
            ::SelectClipRgn(hdc, clip);
            ::DeleteObject(clip);
            // The same page rectangle a print run gives the view, converted by the printer's
            // mapping so that page layout agrees between preview and paper.
            m_pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer, HORZRES),
                                        ::GetDeviceCaps(printer, VERTRES));
            ::DPtoLP(printer, reinterpret_cast<POINT*>(&m_pInfo->m_rectDraw), 2);
            m_pView->OnPrint(&dc, m_pInfo);
        }
        dc.ReleasePreview();
        ::RestoreDC(printer, savedPrinter);
        ::RestoreDC(hdc, saved);
        if (!exists) {
            // The document ends before this page: it is the last page there is.
            if (page > m_pInfo->GetMinPage()) m_pInfo->SetMaxPage(page - 1);
            break;
        }
    }
    // Drawing may have taught the view its page count (a text found its end).
    UpdateButtons();
}

void CPreviewView::OnPaint() {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    DrawPreview(hdc);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CPreviewView::OnCommand(WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case AFX_ID_PREVIEW_NEXT:
        OnNextPage();
        return TRUE;
    case AFX_ID_PREVIEW_PREV:
        OnPrevPage();
        return TRUE;
    case AFX_ID_PREVIEW_NUMPAGE:
        OnNumPageChange();
        return TRUE;
    case AFX_ID_PREVIEW_ZOOMIN:
        OnZoom();
        return TRUE;
    case AFX_ID_PREVIEW_PRINT:
        OnPreviewPrint();
        return TRUE;
    case AFX_ID_PREVIEW_CLOSE:
        OnPreviewClose();
        return TRUE;
    default:
        return FALSE;
    }
}

void CPreviewView::OnNextPage() {
    // Moves by as many pages as are shown: two-up on page 3 goes to 5. If page 5 does not exist
    // the view stays where it is.
    if (!PageExists(m_nCurrentPage + UINT(m_nPages))) return;
    m_nCurrentPage += UINT(m_nPages);
    UpdateButtons();
    Invalidate(TRUE);
}

void CPreviewView::OnPrevPage() {
    // Stops at the first page: two-up on page 2 goes back only 1. The current page is kept at or
    // above the minimum, so the unsigned difference does not wrap.
    UINT back = std::min<UINT>(UINT(m_nPages), m_nCurrentPage - m_pInfo->GetMinPage());
    if (back == 0) return;
    m_nCurrentPage -= back;
    UpdateButtons();
    Invalidate(TRUE);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    // Two pages are shown only unmagnified, so changing the count drops the zoom. OnZoom keeps the
    // same rule from its side by going to one page.
    m_nZoom = 1;
    UpdateButtons();
    Invalidate(TRUE);
}

void CPreviewView::OnZoom() {
    // One sheet at a time when magnified: whole, twice, four times, then whole again.
    m_nZoom = m_nZoom >= 4 ? 1 : m_nZoom * 2;
    if (m_nZoom > 1) m_nPages = 1;
    UpdateButtons();
    Invalidate(TRUE);
}

void CPreviewView::OnPreviewPrint() {
    Close(true);
}

void CPreviewView::OnPreviewClose() {
    Close(false);
}

void CPreviewView::Close(bool print) {
    // A second request during the teardown would otherwise end the view's print run twice.
    if (m_bClosing) return;
    m_bClosing = true;
    // Copied out because DestroyWindow deletes this object through PostNcDestroy, and the view is
    // still needed afterwards.
    CView* view = m_pView;
    CDC dc;
    dc.Attach(m_pInfo->m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    // The view hears which page was shown last.
    m_pInfo->m_nCurPage = m_nCurrentPage;
    // Must come before DestroyWindow, while the print information and its DC still exist.
    view->OnEndPrintPreview(&dc, m_pInfo, POINT{0, 0}, this);
    dc.Detach();
    CWnd* parent = GetParent();
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->OnSetPreviewMode(FALSE, nullptr);
    // After this only the locals view and print may be used. Printing comes last and makes its own
    // CPrintInfo, so it does not depend on the preview's.
    DestroyWindow();
    // Print from the preview: the print command as the view would run it.
    if (print && view) view->OnFilePrint();
}
