/*
 * Edits a note in a Windows edit control and carries out its font, colour, tab, wrap, print and
 * clipboard commands. The look is shared through g_noteSettings, so commands change that as well
 * as the control and then tell the OLE items through the document. Typing and in-place resizing go
 * through a short timer, so a burst of changes gives one item update. For printing,
 * OnBeginPrinting fixes the times and the preview's first page, and OnPrint then draws header,
 * text and footer for each page. A wrap change replaces the control under the same view object.
 */
#include "notes/CNoteView.h"

#include <algorithm>

#include "base/Arith.h"
#include "base/CFile.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "notes/CNoteDoc.h"
#include "notes/CPageSetupDlg.h"
#include "notes/CPropSheet.h"
#include "notes/CSetTabStops.h"
#include "notes/ExpandHeaderFooter.h"
#include "notes/NoteColors.h"
#include "notes/NoteFrames.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/CCmdUI.h"
#include "ui/CFontDialog.h"
#include "ui/CFrameWnd.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(CNoteView, CEditView)

BEGIN_MESSAGE_MAP(CNoteView, CEditView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_TIMER()
ON_CONTROL_REFLECT(EN_CHANGE, OnEditChange)
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_USER + 1, OnApplyNow)
ON_COMMAND(ID_FORMAT_BOLD, OnBold)
ON_COMMAND(ID_FORMAT_ITALIC, OnItalic)
ON_COMMAND(ID_FORMAT_UNDERLINE, OnUnderline)
ON_UPDATE_COMMAND_UI(ID_FORMAT_BOLD, OnUpdateBold)
ON_UPDATE_COMMAND_UI(ID_FORMAT_ITALIC, OnUpdateItalic)
ON_UPDATE_COMMAND_UI(ID_FORMAT_UNDERLINE, OnUpdateUnderline)
ON_COMMAND_RANGE(ID_TEXT_BLACK, ID_TEXT_WHITE, OnTextColor)
ON_COMMAND_RANGE(ID_BACK_BLACK, ID_BACK_WHITE, OnBackColor)
ON_COMMAND(ID_TEXT_AUTOMATIC, OnAutomaticColor)
ON_COMMAND(ID_BACK_AUTOMATIC, OnAutomaticColor)
ON_COMMAND(ID_SET_FONT, OnSetFont)
ON_COMMAND(ID_SET_PRINTER_FONT, OnSetPrinterFont)
ON_UPDATE_COMMAND_UI(ID_SET_PRINTER_FONT, OnUpdateSetPrinterFont)
ON_COMMAND(ID_MIRROR_DISPLAY_FONT, OnMirrorDisplayFont)
ON_UPDATE_COMMAND_UI(ID_MIRROR_DISPLAY_FONT, OnUpdateMirrorDisplayFont)
ON_COMMAND(ID_SET_TABSTOPS, OnSetTabStops)
ON_COMMAND(ID_WORD_WRAP, OnWordWrap)
ON_UPDATE_COMMAND_UI(ID_WORD_WRAP, OnUpdateWordWrap)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_PROPERTY_SHEET, OnPropertySheet)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kChangeTimer = 1;
constexpr UINT kChangeDelay = 200;

// The time printed for a header or footer: the file's, unless the option asks for the time of printing or
// the note has no file (untitled or embedded). A file whose status cannot be read prints the time now.
CTime ChooseTime(int nOption, const CString& path) {
    if (nOption == 1 || path.Find('.') < 0) return CTime::GetCurrentTime();
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return CTime::GetCurrentTime();
    return status.m_mtime;
}

// Ends the wait cursor on each way out of a scope, early returns included.
struct WaitCursor {
    explicit WaitCursor(CCmdTarget* t) : target(t) { target->BeginWaitCursor(); }
    ~WaitCursor() { target->EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    CCmdTarget* target;
};

} // namespace

CNoteView::CNoteView() {
    m_nTabStops = g_noteSettings.tabStops;
}

CNoteView::~CNoteView() {
    // The printer font is the view's; the edit view only uses it.
    SetPrinterFont(nullptr);
}

CNoteDoc* CNoteView::GetDocument() const {
    return dynamic_cast<CNoteDoc*>(m_pDocument);
}

BOOL CNoteView::PreCreateWindow(CREATESTRUCT& cs) {
    BOOL ok = CEditView::PreCreateWindow(cs);
    // An edit control wraps when it lacks ES_AUTOHSCROLL, and that is settled at creation, so the
    // style is chosen here and ApplyWordWrap has to build a new control later.
    if (g_noteSettings.wordWrap == 1) cs.style &= ~LONG(WS_HSCROLL | ES_AUTOHSCROLL);
    return ok;
}

int CNoteView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CEditView::OnCreate(lpcs) == -1) return -1;
    NoteSettings& s = g_noteSettings;
    CNoteDoc* doc = GetDocument();
    // Text loaded before the view existed moves into the control once and is then cleared from the
    // document.
    if (doc && !doc->m_strPendingText.IsEmpty()) {
        SetText(doc->m_strPendingText);
        doc->m_strPendingText.Empty();
    }
    // An embedded note brings its own font and colours and overwrites the shared settings with
    // them; another note takes the shared font.
    if (doc && doc->IsEmbedded()) {
        s.displayFont = doc->m_lfFont;
        ReplaceDisplayFont(s.displayFont);
        s.textColor = doc->m_crText;
        s.bkgColor = doc->m_crBack;
    } else if (s.displayFont.lfHeight != 0) {
        ReplaceDisplayFont(s.displayFont);
    }
    // A zero height means no separate printer font, the mark that OnMirrorDisplayFont leaves.
    if (s.printerFont.lfHeight != 0 && m_fontPrint.CreateFontIndirect(&s.printerFont))
        SetPrinterFont(&m_fontPrint);
    // The bar shows the font before the view takes it.
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        main->m_wndFormatBar.ShowFontInBar(s.displayFont);
    else if (auto* ip = dynamic_cast<CInPlaceFrame*>(GetParentFrame());
             ip && ip->IsWindowVisible() && ip->m_wndFormatBar.m_hWnd)
        ip->m_wndFormatBar.ShowFontInBar(s.displayFont);
    SetDisplayFont(s.displayFont);
    if (doc) doc->UpdateAllViews(nullptr);
    return 0;
}

// Changes only the control's font, not the settings or the document. If the font cannot be
// created, the old one stays in use.
BOOL CNoteView::ReplaceDisplayFont(const LOGFONT& lf) {
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return FALSE;
    GiveFont(font);
    return TRUE;
}

// Takes the GDI font over from the caller, whose CFont is left empty.
void CNoteView::GiveFont(CFont& font) {
    if (m_hWnd) SendMessage(WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(font.m_hObject)), TRUE);
    // Only now that the control has the new font may the old one go.
    m_font.DeleteObject();
    m_font.Attach(font.Detach());
}

void CNoteView::UpdateAllItems() {
    if (CNoteDoc* doc = GetDocument()) doc->UpdateAllItems(nullptr);
}

void CNoteView::SetDisplayFont(LOGFONT lf) {
    CFont font;
    // Nothing has been changed yet when creation fails, so control, settings and document still
    // agree.
    if (!font.CreateFontIndirect(&lf)) return;
    WaitCursor wait(this);
    GiveFont(font);
    g_noteSettings.displayFont = lf;
    if (CNoteDoc* doc = GetDocument()) {
        doc->SetModifiedFlag();
        doc->UpdateAllItems(nullptr);
        doc->UpdateAllViews(nullptr);
    }
}

void CNoteView::OnBold() {
    LOGFONT lf = g_noteSettings.displayFont;
    // A weight other than exactly FW_BOLD becomes bold, so 600 turns into 700 first. OnUpdateBold
    // uses the same test for its check mark.
    lf.lfWeight = lf.lfWeight == FW_BOLD ? FW_NORMAL : FW_BOLD;
    SetDisplayFont(lf);
}

void CNoteView::OnItalic() {
    LOGFONT lf = g_noteSettings.displayFont;
    lf.lfItalic = lf.lfItalic == 1 ? 0 : 1;
    SetDisplayFont(lf);
}

void CNoteView::OnUnderline() {
    LOGFONT lf = g_noteSettings.displayFont;
    lf.lfUnderline = lf.lfUnderline == 1 ? 0 : 1;
    SetDisplayFont(lf);
}

void CNoteView::OnUpdateBold(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(g_noteSettings.displayFont.lfWeight == FW_BOLD);
}

void CNoteView::OnUpdateItalic(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(g_noteSettings.displayFont.lfItalic == 1);
}

void CNoteView::OnUpdateUnderline(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(g_noteSettings.displayFont.lfUnderline == 1);
}

// Writes the colour to the shared setting and the document before anything is redrawn. The
// document must exist; both callers test for it.
void CNoteView::ApplyColor(COLORREF& setting, COLORREF& field, COLORREF color) {
    setting = color;
    field = color;
    CNoteDoc* doc = GetDocument();
    doc->UpdateAllItems(nullptr);
    doc->UpdateAllViews(nullptr);
    doc->SetModifiedFlag();
    Invalidate(TRUE);
    UpdateWindow();
}

void CNoteView::OnTextColor(UINT nID) {
    if (CNoteDoc* doc = GetDocument())
        ApplyColor(g_noteSettings.textColor, doc->m_crText, NoteMenuColor(nID));
}

void CNoteView::OnBackColor(UINT nID) {
    if (CNoteDoc* doc = GetDocument()) ApplyColor(g_noteSettings.bkgColor, doc->m_crBack, NoteMenuColor(nID));
}

void CNoteView::OnAutomaticColor() {
    // The menus offer Automatic, but it chooses no colour.
}

void CNoteView::OnSetFont() {
    LOGFONT lf{};
    HFONT current = m_hWnd ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
    // WM_GETFONT returns null while the control uses the system font, so that font seeds the
    // dialog.
    if (!current) current = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    ::GetObject(current, sizeof lf, &lf);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS);
    dlg.m_cf.rgbColors = m_crFontDialog;
    if (dlg.DoModal() != IDOK) return;
    // The colour is kept only to preset the dialog next time; the text colour setting does not
    // change.
    m_crFontDialog = dlg.GetColor();
    const LOGFONT chosen = dlg.m_lf;
    CFont font;
    if (!font.CreateFontIndirect(&chosen)) return;
    WaitCursor wait(this);
    GiveFont(font);
    g_noteSettings.displayFont = chosen;
    CNoteDoc* doc = GetDocument();
    if (!doc) return;
    doc->m_lfFont = chosen;
    if (!GetPrinterFont()) {
        doc->SetModifiedFlag();
        doc->UpdateAllItems(nullptr);
    }
}

// The printer font is kept in printer pixels, but the dialog works in screen pixels, so the size
// is scaled before the dialog and back after it. With a 96-pixel screen and a 600-pixel printer,
// -100 goes in as -16 and comes back as -100.
void CNoteView::OnSetPrinterFont() {
    WaitCursor wait(this);
    LOGFONT lf{};
    const BOOL had = GetPrinterFont() != nullptr;
    if (had) GetPrinterFont()->GetLogFont(&lf);
    CPrintDialog pd(FALSE, 0x0014000C);
    CWinApp* app = AfxGetApp();
    if (!app || !app->GetPrinterDeviceDefaults(&pd.m_pd)) {
        AfxMessageBox(IDS_NO_PRINTER_DEFAULTS);
        return;
    }
    HDC printer = pd.CreatePrinterDC();
    // Leaves this function as the owner of the printer DC, which it deletes at the end.
    pd.m_pd.hDC = nullptr;
    if (!printer) {
        AfxMessageBox(IDS_NO_PRINTER_DC);
        return;
    }
    HDC screen = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    const int screenX = ::GetDeviceCaps(screen, LOGPIXELSX), screenY = ::GetDeviceCaps(screen, LOGPIXELSY);
    const int printerX = ::GetDeviceCaps(printer, LOGPIXELSX),
              printerY = ::GetDeviceCaps(printer, LOGPIXELSY);
    lf.lfHeight = ::MulDiv(lf.lfHeight, screenY, printerY);
    lf.lfWidth = ::MulDiv(lf.lfWidth, screenX, printerX);
    CDC dc;
    dc.Attach(printer);
    CFontDialog dlg(had ? &lf : nullptr, CF_PRINTERFONTS, &dc);
    if (dlg.DoModal() == IDOK) {
        LOGFONT chosen = dlg.m_lf;
        chosen.lfHeight = ::MulDiv(chosen.lfHeight, printerY, screenY);
        chosen.lfWidth = ::MulDiv(chosen.lfWidth, printerX, screenX);
        CFont font;
        if (font.CreateFontIndirect(&chosen)) {
            // The edit view holds a pointer to m_fontPrint, so it lets go before the font is
            // deleted and gets the pointer again once the new font is attached.
            SetPrinterFont(nullptr);
            m_fontPrint.DeleteObject();
            m_fontPrint.Attach(font.Detach());
            SetPrinterFont(&m_fontPrint);
            g_noteSettings.printerFont = chosen;
            UpdateAllItems();
        }
    }
    // Without this the CDC destructor would delete the printer DC a second time.
    dc.Detach();
    ::DeleteDC(screen);
    ::DeleteDC(printer);
}

void CNoteView::OnUpdateSetPrinterFont(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(GetPrinterFont() != nullptr);
}

void CNoteView::OnMirrorDisplayFont() {
    if (!GetPrinterFont()) return;
    SetPrinterFont(nullptr);
    m_fontPrint.DeleteObject();
    // The zero height keeps the next view from creating a printer font in OnCreate.
    g_noteSettings.printerFont.lfHeight = 0;
    UpdateAllItems();
}

void CNoteView::OnUpdateMirrorDisplayFont(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(GetPrinterFont() == nullptr);
}

void CNoteView::OnSetTabStops() {
    CSetTabStops dlg;
    // The dialog counts characters, while tab stops are kept in quarters of an average character
    // width: 32 units are 8 characters.
    dlg.m_nTabStops = UINT(m_nTabStops / 4);
    if (dlg.DoModal() != IDOK) return;
    WaitCursor wait(this);
    SetTabStops(int(dlg.m_nTabStops) * 4);
    g_noteSettings.tabStops = m_nTabStops;
    UpdateAllItems();
}

BOOL CNoteView::IsWordWrap() const {
    return (GetStyle() & ES_AUTOHSCROLL) == 0;
}

void CNoteView::OnWordWrap() {
    WaitCursor wait(this);
    ApplyWordWrap(!IsWordWrap());
    // Read back from the control, not assumed, because ApplyWordWrap can fail and leave the old
    // style.
    g_noteSettings.wordWrap = IsWordWrap() ? 1 : 0;
}

void CNoteView::OnUpdateWordWrap(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsWordWrap());
}

// Creates a second edit control with the other style at the same place, moves text, font, tab
// stops and focus to it, and attaches this view to it. If the new control cannot be created, the
// old one is still untouched.
BOOL CNoteView::ApplyWordWrap(BOOL bOn) {
    if (!m_hWnd || IsWordWrap() == (bOn != FALSE)) return TRUE;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // The text is copied out while the old control is whole, and the lock is released at once.
    const CString text = LockBuffer();
    UnlockBuffer();
    HWND parent = ::GetParent(m_hWnd);
    CRect rect;
    GetWindowRect(&rect);
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.right));
    const int id = GetDlgCtrlID();
    const BOOL focused = ::GetFocus() == m_hWnd;

    // Created hidden, and shown only after the text, font and tab stops are in place.
    DWORD style = dwStyleDefault & ~(WS_VISIBLE | WS_HSCROLL | ES_AUTOHSCROLL);
    if (!bOn) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    HWND hNew = ::CreateWindowEx(0, "edit", nullptr, style, rect.left, rect.top, rect.Width(), rect.Height(),
                                 parent, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    if (!hNew) return FALSE;

    SetWindowText("");
    ::SetWindowText(hNew, text);
    ::SendMessage(hNew, WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(font)), FALSE);
    ::SetWindowLong(m_hWnd, GWL_ID, id + 1);
    // The old control has already been given id + 1, so the parent finds the new one under the
    // view's id. It is detached before it is destroyed, as its destruction would otherwise run
    // this view's own window cleanup.
    HWND hOld = UnsubclassWindow();
    SubclassWindow(hNew);

    // A fresh control starts with default tab stops, so the view's value is sent again.
    SetTabStops(m_nTabStops);
    ::SendMessage(parent, WM_RECALCPARENT, 0, 0);
    ::SetWindowPos(hNew, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    UpdateWindow();
    ::ShowWindow(hOld, SW_HIDE);
    ::DestroyWindow(hOld);

    // A new edit control also has its default text limit, which is raised here as for the first
    // one.
    SendMessage(EM_LIMITTEXT, nMaxSize);
    if (focused) SetFocus();
    UpdateAllItems();
    return TRUE;
}

void CNoteView::OnEditChange() {
    CEditView::OnEditChange();
    OnChangeNotification();
}

// Restarts the 200 ms delay at each change, so changes at 0, 100 and 150 ms give one update at
// about 350 ms. When no timer can be had, the items are updated at once.
void CNoteView::OnChangeNotification() {
    if (m_uTimerID) KillTimer(m_uTimerID);
    m_uTimerID = SetTimer(kChangeTimer, kChangeDelay);
    if (!m_uTimerID) UpdateAllItems();
}

void CNoteView::OnTimer(UINT_PTR nIDEvent) {
    // Timers that are not this view's go to the control, which may use its own.
    if (!m_uTimerID || nIDEvent != m_uTimerID) {
        DefWindowProc(WM_TIMER, nIDEvent, 0);
        return;
    }
    // Stopping the timer and clearing its id makes it fire once for each burst.
    KillTimer(m_uTimerID);
    m_uTimerID = 0;
    UpdateAllItems();
}

void CNoteView::OnSize(UINT nType, int cx, int cy) {
    DefWindowProc(WM_SIZE, nType, MAKELPARAM(cx, cy));
    WaitCursor wait(this);
    CFrameWnd* frame = GetParentFrame();
    CNoteDoc* doc = GetDocument();
    // Only a visible in-place frame has a container whose picture depends on the view's width.
    if (!frame || !doc || !frame->IsWindowVisible() || !dynamic_cast<COleIPFrameWnd*>(frame)) return;
    CEmbeddedItem* item = doc->GetEmbeddedItem();
    // A change of height alone leaves the stored width valid and needs no update.
    if (!item || item->m_nWidth == cx) return;
    item->m_nWidth = cx;
    OnChangeNotification();
}

void CNoteView::OnRButtonDown(UINT, CPoint) {
    if (CFrameWnd* frame = GetParentFrame()) ::BringWindowToTop(frame->m_hWnd);
}

LRESULT CNoteView::OnApplyNow(WPARAM, LPARAM) {
    return 0;
}

void CNoteView::OnPropertySheet() {
    ShowNotePropertySheet();
}

void CNoteView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    CEditView::OnBeginPrinting(pDC, pInfo);
    CNoteDoc* doc = GetDocument();
    const CString path = doc ? doc->GetPathName() : CString();
    // Chosen once per job, so that all pages carry the same time.
    m_timeHeader = ChooseTime(ThePageSetupDlg().m_nHeaderTime, path);
    m_timeFooter = ChooseTime(ThePageSetupDlg().m_nFooterTime, path);
    if (!pInfo || !pInfo->m_bPreview) return;
    WaitCursor wait(this);
    // Every page start, then the page that holds the caret: the last one starting at or before it.
    pInfo->m_nCurPage = 65535;
    OnPrepareDC(pDC, pInfo);
    const UINT caret = LOWORD(GetEditCtrl().GetSel());
    const UINT pages = UINT(std::max<size_t>(1, m_aPageStart.size()));
    // With page starts 0, 1800 and 3500 and the caret at 2000, two starts qualify, so the preview
    // opens on page 2.
    UINT page =
        UINT(std::count_if(m_aPageStart.begin(), m_aPageStart.end(), [caret](UINT s) { return s <= caret; }));
    page = std::clamp<UINT>(page, 1, pages);
    pInfo->m_nCurPage = page;
    // Remembered so that OnEndPrintPreview can tell whether the user turned to another page.
    m_nPreviewPage = page;
    pInfo->SetMaxPage(pages);
}

void CNoteView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
    // The caret moves only if the page changed and its start is known; otherwise the selection
    // stays as it was.
    if (pInfo && pInfo->m_nCurPage != m_nPreviewPage && pInfo->m_nCurPage >= 1 &&
        pInfo->m_nCurPage <= m_aPageStart.size()) {
        const int start = int(m_aPageStart[pInfo->m_nCurPage - 1]);
        GetEditCtrl().SetSel(start, start);
        SendMessage(EM_SCROLLCARET);
    }
    CEditView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

void CNoteView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CNoteDoc* doc = GetDocument();
    CString name;
    if (doc) name = doc->GetPathName().IsEmpty() ? doc->GetTitle() : doc->GetPathName();
    const CPageSetupDlg& setup = ThePageSetupDlg();
    const int page = int(pInfo->m_nCurPage);
    const CString header = ExpandHeaderFooter(setup.m_strHeader, name, page, m_timeHeader);
    const CString footer = ExpandHeaderFooter(setup.m_strFooter, name, page, m_timeFooter);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    // A quarter line separates text and rule. With h 40, q 10 and a page from 0 to 1000, the
    // header rule is at 50 and the body starts at 60; the body ends at 940, the footer rule is at
    // 950 and the footer text starts at 960.
    const int h = tm.tmHeight, q = h / 4;
    const CRect whole = pInfo->m_rectDraw;
    CRect rect = whole;
    if (!header.IsEmpty()) {
        pDC->TextOut(rect.left, rect.top, header);
        const int y = rect.top + h + q;
        pDC->MoveTo(rect.left, y);
        pDC->LineTo(rect.right, y);
        rect.top = y + q;
    }
    if (!footer.IsEmpty()) rect.bottom = whole.bottom - h - 2 * q;
    // The base prints the body inside this rectangle. The full one is put back afterwards, so the
    // margins do not add up from page to page.
    pInfo->m_rectDraw = rect;
    CEditView::OnPrint(pDC, pInfo);
    pInfo->m_rectDraw = whole;
    if (!footer.IsEmpty()) {
        pDC->TextOut(rect.left, whole.bottom - h, footer);
        const int y = whole.bottom - h - q;
        pDC->MoveTo(rect.left, y);
        pDC->LineTo(rect.right, y);
    }
}

void CNoteView::CopyItem() {
    CNoteDoc* doc = GetDocument();
    if (!doc) return;
    int start = 0, end = 0;
    GetSel(start, end);
    // A selection of the whole note, an empty note included, is copied as the embedded item; a
    // part becomes a link item for its range.
    if (start == 0 && end == int(GetBufferLength())) {
        doc->GetEmbeddedItem()->CopyToClipboard(TRUE);
        return;
    }
    // Every format is rendered onto the clipboard before the item goes.
    CPadLinkItem item(doc, start, end);
    // The item lives on the stack, so it must not be deleted by the document or by its last
    // release.
    item.m_bAutoDelete = FALSE;
    item.CopyToClipboard(TRUE);
}

void CNoteView::OnEditCopy() {
    WaitCursor wait(this);
    CopyItem();
}

void CNoteView::OnEditCut() {
    WaitCursor wait(this);
    // The copy comes first, because it renders the selection that is then removed.
    CopyItem();
    // The control's own cut would put plain text in place of the item.
    ReplaceSel("");
}
