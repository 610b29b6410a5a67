/*
 * Builds a toolbar with a face box and a size box and turns what they hold into a LOGFONT for the
 * active note view. A choice takes effect when its box loses focus: Enter or a closing list moves
 * the focus to the view, and the kill-focus handler then calls SetDisplayFont. In the other
 * direction, OnUpdateCmdUI compares the current display font with the one last shown and refreshes
 * the boxes when they differ. Sizes travel as twips, 20 to a point and 1440 to an inch, with -1
 * for an empty box and -2 for text that is not a number.
 */
#include "notes/CNoteFormatBar.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <map>
#include <string>

#include "base/Arith.h"
#include "base/CodePage.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "notes/CNoteApp.h"
#include "notes/CNoteView.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"

namespace {

// Child, visible, top, tips, fly-by, hidden while a note is active in place.
constexpr DWORD kFormatBarStyle = 0x50002838;
constexpr DWORD kFaceBoxStyle = 0x10210352, kSizeBoxStyle = 0x10210002;
// In points the range is 1 to 1638.
constexpr int kMaxTwips = 32760, kMinTwips = 20;
constexpr BYTE kMacCharSet = 77;

int BarFont() {
    auto* app = dynamic_cast<CNoteApp*>(AfxGetApp());
    return app ? app->m_nBarFont : DEFAULT_GUI_FONT;
}

int DisplayLogPixelsY() {
    CDC ic;
    ic.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    return ic.GetDeviceCaps(LOGPIXELSY);
}

bool SizeInRange(int twips) {
    return twips >= kMinTwips && twips <= kMaxTwips;
}

// Raster faces are left out on the screen; a printer context lists them all.
int FaceFlags(DWORD fontType, bool bPrinter) {
    if (!bPrinter) return (fontType & TRUETYPE_FONTTYPE) ? FACE_TRUETYPE : 0;
    // TrueType is tested before the device bit, so a face with both is marked, and later drawn, as
    // TrueType.
    if (fontType & TRUETYPE_FONTTYPE) return FACE_PRINTER | FACE_TRUETYPE;
    if (fontType & DEVICE_FONTTYPE) return FACE_PRINTER | FACE_DEVICE;
    return FACE_PRINTER;
}

struct FaceScan {
    CFaceNameCombo* box;
    bool printer;
};

// Called once for each face and script. Returning 1 continues the enumeration, also for the faces
// skipped here. Each entry is allocated with new and gathered in m_arrayFontDesc; FillFaceList
// then hands it to a list item, and FreeEntries deletes it.
int CALLBACK CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD fontType, LPARAM lp) {
    auto* scan = reinterpret_cast<FaceScan*>(lp);
    if (!scan->printer && (fontType & RASTER_FONTTYPE)) return 1;
    if (lf->lfCharSet == kMacCharSet) return 1;
    // On double-byte systems a leading @ marks the vertical-writing twin of a face that is listed
    // without it.
    if (::GetSystemMetrics(SM_DBCSENABLED) && lf->lfFaceName[0] == '@') return 1;
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEX*>(lf);
    auto* entry = new FaceEntry;
    entry->faceName = lf->lfFaceName;
    entry->script = reinterpret_cast<const char*>(elf->elfScript);
    entry->charSet = lf->lfCharSet;
    entry->pitchAndFamily = lf->lfPitchAndFamily;
    entry->flags = FaceFlags(fontType, scan->printer);
    scan->box->m_arrayFontDesc.push_back(entry);
    return 1;
}

// A raster face is reported once per size, and each call adds that size. The first call for a
// scalable face fills in the fixed list instead and returns 0 to stop, since such a face has no
// sizes of its own.
int CALLBACK CollectSize(const LOGFONT*, const TEXTMETRIC* tm, DWORD fontType, LPARAM lp) {
    auto* box = reinterpret_cast<CPointSizeCombo*>(lp);
    if ((fontType & RASTER_FONTTYPE) && !(fontType & TRUETYPE_FONTTYPE)) {
        // Height without internal leading is the character height. At 96 pixels per inch, a height
        // of 16 with leading of 3 gives 13 pixels, or 195 twips, which FormatPoints shows as 10.
        box->AddRasterSize(MulDiv(tm->tmHeight - tm->tmInternalLeading, 1440, box->m_nLogVert));
        return 1;
    }
    static const int sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    // Sizes added by earlier raster calls for the same face would otherwise mix with the fixed
    // ones.
    if (box->GetCount()) box->ResetContent();
    for (int points : sizes) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", points);
        box->AddString(text);
    }
    return 0;
}

} // namespace

// Callers share this DC, so they must not delete it and must select their old objects back after
// use.
HDC NoteScreenDC() {
    if (auto* app = dynamic_cast<CNoteApp*>(AfxGetApp()); app && app->m_dcScreen.m_hDC)
        return app->m_dcScreen.m_hDC;
    // The layer gives no DC for the desktop; an information context of the display measures the same.
    static HDC screen = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    return screen;
}

// Rounds to the nearest half point: 195 twips gives "10" and 210 gives "10.5". A negative size
// gives an empty string, which is how the -1 of an empty box is written back as empty.
CString FormatPoints(int twips) {
    if (twips < 0) return CString();
    const int halves = (twips + 5) / 10;
    char text[16];
    // Half points are written by hand so that no locale changes the decimal point.
    if (halves % 2 == 0)
        std::snprintf(text, sizeof text, "%d", (twips + 5) / 20);
    else
        std::snprintf(text, sizeof text, "%d.5", halves / 2);
    return text;
}

// Returns -1 for null or blank text, -2 for text that is not wholly a number, and twips otherwise:
// "10.5" gives 210. Numbers that are negative or too large come back as 0 or 32761, both outside
// SizeInRange, so callers can tell a bad range from bad text.
int ReadSizeTwips(LPCSTR text) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return -1;
    s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
    // Only a plain decimal number: no "inf", "nan" or hexadecimal, which strtod would also take.
    auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    size_t digits = 0;
    for (; digit(i); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; digit(i); ++i)
            ++digits;
    if (digits == 0) return -2;
    // An exponent counts only when a digit follows it. For "1e" the index stays on the e, and the
    // end-of-text test below returns -2.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            i = j;
        }
    }
    if (i != s.size()) return -2;
    // A private C locale, made once, keeps the point as decimal separator whatever locale the
    // program runs in.
    static locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const double points = ::strtod_l(s.c_str(), nullptr, cLocale);
    if (points < 0) return 0;
    // Compared before converting, so no size is too large for an int.
    if (points > kMaxTwips / 20) return kMaxTwips + 1;
    return int(points * 20);
}

// The boxes.

BEGIN_MESSAGE_MAP(CFormatCombo, CComboBox)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CFormatCombo::OnCreate(LPCREATESTRUCT lpcs) {
    // The default handling creates the native combo box, so it has to run before the font is sent.
    // A result of -1 makes window creation fail.
    if (int(DefWindowProc(WM_CREATE, 0, LPARAM(reinterpret_cast<intptr_t>(lpcs)))) == -1) return -1;
    SendMessage(WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(::GetStockObject(BarFont()))), FALSE);
    return 0;
}

BOOL CFormatCombo::LimitText(int nMaxChars) {
    if (!CComboBox::LimitText(nMaxChars)) return FALSE;
    m_nLimitText = nMaxChars;
    return TRUE;
}

// Selects the matching item, either the whole text or the first item that begins with it, so
// "Cour" can complete to a full face name. With no match the selection is cleared and the text is
// shown as given.
void CFormatCombo::SetBoxText(LPCSTR text, BOOL bExact) {
    const int i = bExact ? FindStringExact(-1, text) : FindString(-1, text);
    SetCurSel(i);
    if (i == CB_ERR) SetWindowText(text);
}

CString CFormatCombo::GetBoxText() const {
    CString text;
    // A selected item's list text wins; the edit part is read only when nothing is selected.
    const int i = GetCurSel();
    if (i == CB_ERR)
        GetWindowText(text);
    else
        GetLBText(i, text);
    return text;
}

// Returning TRUE swallows the key. Enter only moves the focus to the view, because losing the
// focus is what applies the box's content.
BOOL CFormatCombo::PreTranslateMessage(MSG* pMsg) {
    auto* bar = dynamic_cast<CNoteFormatBar*>(GetParent());
    if (pMsg->message != WM_KEYDOWN || !bar) return FALSE;
    auto focusView = [bar] {
        if (CNoteView* view = bar->GetActiveNoteView()) view->SetFocus();
    };
    switch (pMsg->wParam) {
    case VK_TAB: {
        // The next box of the bar that takes Tab, round to the first.
        HWND next = m_hWnd;
        // The walk wraps from the last child to the first and ends at this box when no other child
        // is a tab stop.
        do {
            next = ::GetWindow(next, GW_HWNDNEXT);
            if (!next) next = ::GetWindow(bar->m_hWnd, GW_CHILD);
        } while (next && next != m_hWnd && !(::GetWindowLong(next, GWL_STYLE) & WS_TABSTOP));
        if (next) ::SetFocus(next);
        return TRUE;
    }
    case VK_ESCAPE:
        // The current font goes back into the boxes before the focus moves, so the kill-focus
        // handler applies that font and not the abandoned typing.
        bar->ShowFontInBar(g_noteSettings.displayFont);
        focusView();
        return TRUE;
    case VK_RETURN:
        focusView();
        return TRUE;
    case VK_UP:
    case VK_DOWN:
        // A negative key state means the key is down. Plain Up or Down opens a closed list; with
        // Alt or Ctrl held, or the list already open, the control handles the key itself.
        if (::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 && !GetDroppedState()) {
            ShowDropDown();
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Set by the bar's constructor, before the face box is created, so that MeasureItem has a height
// to use.
int CFaceNameCombo::m_nFontHeight = 0;

BEGIN_MESSAGE_MAP(CFaceNameCombo, CFormatCombo)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFaceNameCombo::CFaceNameCombo() {
    m_bmFontType.Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_FONT_TYPES)));
}

CFaceNameCombo::~CFaceNameCombo() {
    FreeEntries();
}

// The entry pointers are kept in the control's item data, so they must be freed while the window
// still exists. The destructor's call does nothing once the window is gone.
void CFaceNameCombo::OnDestroy() {
    FreeEntries();
    DefWindowProc(WM_DESTROY, 0, 0);
}

void CFaceNameCombo::FreeEntries() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        delete EntryOf(i);
        // A cleared pointer makes a second pass harmless, since deleting null does nothing.
        SetItemDataPtr(i, nullptr);
    }
}

// Rebuilds the list while keeping the text shown in the box. The old entries are deleted before
// ResetContent, which would drop the only pointers to them.
void CFaceNameCombo::FillFaceList(HDC hdc, BOOL bPrinter) {
    const CString text = GetBoxText();
    FreeEntries();
    ResetContent();
    LOGFONT all{};
    // With this character set and an empty face name, the enumeration reports a face once for each
    // script it supports.
    all.lfCharSet = DEFAULT_CHARSET;
    FaceScan scan{this, bPrinter != FALSE};
    ::EnumFontFamiliesEx(hdc, &all, &CollectFace, LPARAM(reinterpret_cast<intptr_t>(&scan)), 0);
    std::map<std::string, int> uses;
    for (const FaceEntry* entry : m_arrayFontDesc)
        ++uses[std::string(entry->faceName)];
    for (FaceEntry* entry : m_arrayFontDesc) {
        CString item = entry->faceName;
        // Only names that occur more than once get the script added, so two entries for Arial
        // could read "Arial (Western)" and "Arial (Greek)".
        if (uses[std::string(entry->faceName)] > 1) item += " (" + entry->script + ")";
        // AddString returns the item's position after sorting, so the pointer is attached to the
        // right item.
        SetItemDataPtr(AddString(item), entry);
    }
    SetBoxText(text, FALSE);
    // Only the pointers are dropped here; the entries now belong to the list items.
    m_arrayFontDesc.clear();
}

// FindString matches beginnings, so a search for "Arial" also meets "Arial Black", and the item
// text may carry a script. The entry's own face name is therefore compared exactly, together with
// the character set unless that is DEFAULT_CHARSET.
void CFaceNameCombo::SelectFaceEntry(LPCSTR face, BYTE charSet) {
    const int first = FindString(-1, face);
    for (int i = first; i != CB_ERR;) {
        const FaceEntry* entry = EntryOf(i);
        if (entry && std::strcmp(entry->faceName, face) == 0 &&
            (charSet == DEFAULT_CHARSET || entry->charSet == charSet)) {
            if (GetCurSel() != i) SetCurSel(i);
            return;
        }
        i = FindString(i, face);
        // The search wraps round the list, so meeting the first hit again means that every
        // candidate has been tried.
        if (i == first) break;
    }
    // A face that is not listed is still shown, as plain text without a matching entry.
    SetBoxText(face, TRUE);
}

void CFaceNameCombo::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const int saved = pDC->SaveDC();
    CRect rc(lpDIS->rcItem);
    if (lpDIS->itemState & ODS_FOCUS) pDC->DrawFocusRect(&rc);
    COLORREF background = pDC->GetBkColor();
    if (lpDIS->itemState & ODS_SELECTED) {
        background = ::GetSysColor(COLOR_HIGHLIGHT);
        pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    pDC->SetBkMode(TRANSPARENT);
    CBrush brush(background);
    pDC->FillRect(&rc, &brush);
    const auto* entry = reinterpret_cast<const FaceEntry*>(lpDIS->itemData);
    if (entry && (entry->flags & (FACE_TRUETYPE | FACE_DEVICE)) && m_bmFontType.m_hObject) {
        CDC glyphs;
        glyphs.CreateCompatibleDC(pDC);
        CBitmap* old = glyphs.SelectObject(&m_bmFontType);
        // The device glyph starts at x 0 of the strip and the TrueType glyph at x 16. SRCAND
        // leaves the background visible where the glyph is white.
        pDC->BitBlt(rc.left, rc.top, 16, 15, &glyphs, (entry->flags & FACE_TRUETYPE) ? 16 : 0, 0, SRCAND);
        glyphs.SelectObject(old);
    }
    // The item number is -1 when there is no item to draw, and then only the background is
    // painted.
    if (int(lpDIS->itemID) >= 0) {
        CString text;
        GetLBText(int(lpDIS->itemID), text);
        pDC->TextOut(rc.left + 22, rc.top, text);
    }
    pDC->RestoreDC(saved);
}

void CFaceNameCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    CRect rc;
    GetWindowRect(&rc);
    lpMIS->itemWidth = UINT(rc.Width());
    // A row is at least 15 pixels high so that the glyph, which has 15 rows, fits.
    lpMIS->itemHeight = UINT(std::max(m_nFontHeight, 15));
}

int CFaceNameCombo::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
    // The sorted has-strings list is ordered by the list itself; this answers only when asked.
    auto textOf = [this](UINT id, ULONG_PTR data) {
        CString text;
        if (int(id) >= 0 && int(id) < GetCount())
            GetLBText(int(id), text);
        else if (data)
            text = reinterpret_cast<LPCSTR>(data);
        return text;
    };
    const CString a = textOf(lpCIS->itemID1, lpCIS->itemData1), b = textOf(lpCIS->itemID2, lpCIS->itemData2);
    return _mbscoll(reinterpret_cast<const unsigned char*>(LPCSTR(a)),
                    reinterpret_cast<const unsigned char*>(LPCSTR(b)));
}

int CPointSizeCombo::ReadSizeTwips() const {
    CString text;
    GetWindowText(text);
    return ::ReadSizeTwips(text);
}

void CPointSizeCombo::ShowSizeTwips(int twips) {
    // A box that already reads as this size is left alone, so a typed "12.0" is not rewritten as
    // "12".
    if (twips != ReadSizeTwips()) SetBoxText(FormatPoints(twips), TRUE);
    m_nTwipsLast = twips;
}

// Keeps the list in numeric order through the twips in the item data, since by text "10" would
// come before "8". Sizes that round to the same text are added once.
void CPointSizeCombo::AddRasterSize(int twips) {
    const CString text = FormatPoints(twips);
    if (FindStringExact(-1, text) != CB_ERR) return;
    int at = 0;
    for (const int n = GetCount(); at < n; ++at)
        if (int(GetItemData(at)) > twips) break;
    // An index of -1 appends the text, for a size larger than those already listed.
    at = InsertString(at == GetCount() ? -1 : at, text);
    SetItemData(at, DWORD_PTR(twips));
}

// The bar.

BEGIN_MESSAGE_MAP(CNoteFormatBar, CToolBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_CONTROL(CBN_KILLFOCUS, IDC_FONTNAME, OnFaceKillFocus)
ON_CONTROL(CBN_KILLFOCUS, IDC_FONTSIZE, OnSizeKillFocus)
ON_CBN_DROPDOWN(IDC_FONTSIZE, OnSizeDropDown)
ON_CBN_CLOSEUP(IDC_FONTNAME, OnCloseUp)
ON_CBN_CLOSEUP(IDC_FONTSIZE, OnCloseUp)
ON_CONTROL(CBN_SETFOCUS, IDC_FONTNAME, OnBoxSetFocus)
ON_CONTROL(CBN_SETFOCUS, IDC_FONTSIZE, OnBoxSetFocus)
ON_REGISTERED_MESSAGE(g_uPrinterChangedMsg, OnPrinterChanged)
END_MESSAGE_MAP()

CNoteFormatBar::CNoteFormatBar() {
    // Measured before a window exists, because OnCreate derives the box widths from the average
    // character width. The old font is selected back since the DC is shared.
    HDC dc = NoteScreenDC();
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(BarFont()));
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    m_cxAvgChar = tm.tmAveCharWidth;
    m_cyChar = tm.tmHeight;
    CFaceNameCombo::m_nFontHeight = m_cyChar;
}

int CNoteFormatBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (int(DefWindowProc(WM_CREATE, 0, LPARAM(reinterpret_cast<intptr_t>(lpcs)))) == -1) return -1;
    if (!m_comboFontName.Create(kFaceBoxStyle, CRect(0, 0, 48 * m_cxAvgChar, 200), this, IDC_FONTNAME))
        return -1;
    m_comboFontName.LimitText(LF_FACESIZE);
    if (!m_comboFontSize.Create(kSizeBoxStyle, CRect(0, 0, 10 * m_cxAvgChar, 200), this, IDC_FONTSIZE))
        return -1;
    // Four characters are enough for "10.5" and for the largest size, 1638.
    m_comboFontSize.LimitText(4);
    FillFaceList();
    return 0;
}

void CNoteFormatBar::OnDestroy() {
    DefWindowProc(WM_DESTROY, 0, 0);
}

LRESULT CNoteFormatBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result)) return result;
        // What the bar does not take goes on to its owner, as the bar's buttons do.
        CWnd* owner = GetOwner();
        return owner ? owner->SendMessage(message, wParam, lParam) : 0;
    }
    return CToolBar::WindowProc(message, wParam, lParam);
}

void CNoteFormatBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // On a container's frame the buttons speak for the note's frame that owns the bar.
    if (auto* owner = dynamic_cast<CFrameWnd*>(m_pOwner)) pTarget = owner;
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // While a box has the focus its text is the user's unfinished input, so the refresh must not
    // overwrite it.
    HWND focus = ::GetFocus();
    for (const CComboBox* box :
         {static_cast<CComboBox*>(&m_comboFontName), static_cast<CComboBox*>(&m_comboFontSize)})
        if (focus && (focus == box->m_hWnd || ::IsChild(box->m_hWnd, focus))) return;
    // The refresh happens only under the MDI main window; an in-place bar is filled by
    // CreateInPlaceFormatBar and the view instead.
    if (!dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) return;
    const LOGFONT& lf = g_noteSettings.displayFont;
    // The whole structure is compared byte by byte. Clearing m_bShown elsewhere forces a refresh
    // even when the font has not changed.
    if (m_bShown && std::memcmp(&lf, &m_lfShown, sizeof lf) == 0) return;
    ShowFontInBar(lf);
}

// Under the MDI main window this is the active child's view. Otherwise the bar's owner supplies
// it, which for an in-place bar is the note's own frame. The result is null when there is no view
// or it is not a note view, and callers test for that.
CNoteView* CNoteFormatBar::GetActiveNoteView() const {
    CWnd* main = AfxGetMainWnd();
    CView* view = nullptr;
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main)) {
        if (CMDIChildWnd* child = mdi->MDIGetActive()) view = child->GetActiveView();
    } else if (auto* frame = dynamic_cast<CFrameWnd*>(GetOwner())) {
        view = frame->GetActiveView();
    }
    return dynamic_cast<CNoteView*>(view);
}

void CNoteFormatBar::ShowFontInBar(const LOGFONT& lf) {
    if (!m_hWnd) return;
    m_comboFontName.SelectFaceEntry(lf.lfFaceName, lf.lfCharSet);
    // A negative lfHeight is a character height in pixels: -16 at 96 pixels per inch gives 240
    // twips, or 12 points.
    m_comboFontSize.ShowSizeTwips(lf.lfHeight * -1440 / DisplayLogPixelsY());
    m_lfShown = lf;
    m_bShown = TRUE;
}

// Each box lies over a separator, at index 0 or 2, that is widened to the box's width so the
// following buttons start after it. The boxes must exist and the buttons must be set before this
// runs.
void CNoteFormatBar::LayoutBoxes() {
    // Equal item heights give both boxes the same closed height.
    m_comboFontName.SetItemHeight(-1, UINT(m_comboFontSize.GetItemHeight(-1)));
    const int barHeight = CalcFixedLayout(FALSE, TRUE).cy;
    auto place = [&](int index, UINT id, CComboBox& box) {
        CRect rc;
        box.GetWindowRect(&rc);
        SetButtonInfo(index, id, TBBS_SEPARATOR, rc.Width());
        CRect item;
        GetItemRect(index, &item);
        box.SetWindowPos(nullptr, item.left, (barHeight - rc.Height()) / 2 + 1, 0, 0,
                         SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    };
    place(0, IDC_FONTNAME, m_comboFontName);
    place(2, IDC_FONTSIZE, m_comboFontSize);
}

void CNoteFormatBar::FillFaceList() {
    m_comboFontName.FillFaceList(NoteScreenDC());
    // The rebuilt list may have lost its selected entry, so the next idle update has to show the
    // font again.
    m_bShown = FALSE;
}

void CNoteFormatBar::FillSizeList() {
    const int found = m_comboFontName.FindStringExact(-1, m_comboFontName.GetBoxText());
    const FaceEntry* face = found == CB_ERR ? nullptr : m_comboFontName.EntryOf(found);
    int twips = m_comboFontSize.ReadSizeTwips();
    // Unreadable or out-of-range text falls back to the size last shown, while an empty box, -1,
    // stays empty.
    if (twips == -2 || (twips >= 0 && !SizeInRange(twips))) twips = m_comboFontSize.m_nTwipsLast;
    m_comboFontSize.ResetContent();
    if (face) {
        // Printer faces are listed on the screen too: the program opens no printer context.
        HDC dc = NoteScreenDC();
        // CollectSize divides by this value, so it must be set before the enumeration starts.
        m_comboFontSize.m_nLogVert = ::GetDeviceCaps(dc, LOGPIXELSY);
        ::EnumFontFamilies(dc, face->faceName, &CollectSize,
                           LPARAM(reinterpret_cast<intptr_t>(&m_comboFontSize)));
    }
    // ResetContent also emptied the edit part, so the size is written back.
    m_comboFontSize.ShowSizeTwips(twips);
}

void CNoteFormatBar::OnFaceKillFocus() {
    m_bShown = FALSE;
    // Starting from the current font means that only the face, its character set and its pitch
    // change.
    LOGFONT lf = g_noteSettings.displayFont;
    // Completes a partly typed name to the first list item that begins with it, before the text is
    // read back.
    m_comboFontName.SetBoxText(m_comboFontName.GetBoxText(), FALSE);
    const CString text = m_comboFontName.GetBoxText();
    if (text.IsEmpty()) return;
    const int i = m_comboFontName.FindStringExact(-1, text);
    const FaceEntry* entry = i == CB_ERR ? nullptr : m_comboFontName.EntryOf(i);
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // The entry's own name is used because the list text may end in a script, which is not part of
    // the face name. Typed text without an entry is taken as it stands, with DEFAULT_CHARSET.
    std::strncpy(lf.lfFaceName, entry ? LPCSTR(entry->faceName) : LPCSTR(text), LF_FACESIZE - 1);
    lf.lfCharSet = entry ? entry->charSet : DEFAULT_CHARSET;
    lf.lfPitchAndFamily = entry ? entry->pitchAndFamily : 0;
    if (CNoteView* view = GetActiveNoteView()) view->SetDisplayFont(lf);
}

void CNoteFormatBar::OnSizeKillFocus() {
    m_bShown = FALSE;
    const int twips = m_comboFontSize.ReadSizeTwips();
    if (twips == -1) return;
    // A rejected size leaves the display font alone, and the cleared m_bShown lets the next idle
    // update restore the box.
    if (twips == -2 || !SizeInRange(twips)) {
        AfxMessageBox(twips == -2 ? IDS_NOT_A_NUMBER : IDS_SIZE_RANGE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    LOGFONT lf = g_noteSettings.displayFont;
    // The result is negative, which asks for a character height: 12 points at 96 pixels per inch
    // is 240 * 96 / -1440 = -16. Ten points gives -13 after truncation, and that is still shown as
    // 10.
    lf.lfHeight = twips * DisplayLogPixelsY() / -1440;
    if (CNoteView* view = GetActiveNoteView()) view->SetDisplayFont(lf);
}

void CNoteFormatBar::OnSizeDropDown() {
    // Filled at each drop-down, since the sizes depend on the face now in the other box.
    FillSizeList();
}

void CNoteFormatBar::OnCloseUp() {
    // Moving the focus to the view triggers the kill-focus handler, which applies the chosen item.
    if (CNoteView* view = GetActiveNoteView()) view->SetFocus();
}

LRESULT CNoteFormatBar::OnPrinterChanged(WPARAM, LPARAM) {
    FillFaceList();
    return 0;
}

BOOL CreateFormatBar(CNoteFormatBar& bar, CWnd* pParentWnd) {
    // The separators at index 0 and 2 are the places that LayoutBoxes gives to the face and size
    // boxes.
    static const UINT buttons[] = {ID_SEPARATOR,       ID_SEPARATOR,       ID_SEPARATOR,        ID_SEPARATOR,
                                   ID_FORMAT_BOLD,     ID_FORMAT_ITALIC,   ID_FORMAT_UNDERLINE, ID_SEPARATOR,
                                   ID_TEXT_COLOR_MENU, ID_BACK_COLOR_MENU, ID_SEPARATOR};
    if (!bar.Create(pParentWnd, kFormatBarStyle, ID_FORMATBAR) || !bar.LoadBitmap(IDB_FORMATBAR) ||
        !bar.SetButtons(buttons, int(std::size(buttons))))
        return FALSE;
    bar.SetSizes(CSize(23, 22), CSize(16, 16));
    CString caption;
    caption.LoadString(IDS_FORMATBAR_CAPTION);
    bar.SetWindowText(caption);
    // Runs after the buttons and their sizes are set, because the box positions are computed from
    // the item rectangles.
    bar.LayoutBoxes();
    return TRUE;
}

BOOL CreateInPlaceFormatBar(CNoteFormatBar& bar, CFrameWnd* pInPlaceFrame, CFrameWnd* pContainerFrame) {
    // Set before creation so that commands go to the note's frame, although the bar's parent
    // window belongs to the container.
    bar.SetOwner(pInPlaceFrame);
    if (!CreateFormatBar(bar, pContainerFrame)) return FALSE;
    if (pInPlaceFrame->GetActiveView()) bar.ShowFontInBar(g_noteSettings.displayFont);
    bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    // The container's frame has to accept docking before the bar can be docked to it.
    pContainerFrame->EnableDocking(CBRS_ALIGN_ANY);
    pContainerFrame->DockControlBar(&bar);
    return TRUE;
}
