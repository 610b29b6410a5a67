/*
 * Builds the bars around a frame window and lays them out. The frame keeps its bars in a list
 * whose order is the layout order; RecalcLayout gives each docked, visible bar a strip from the
 * client area's edge and leaves the rest to the view pane. Docking, floating and showing a bar
 * change its style bits, parent or place in the list and then call RecalcLayout. In idle time the
 * frame calls the visible bars, which wrap each button, pane or control in a CCmdUI so that
 * command handlers can set its state. Tool bar clicks travel the other way, as WM_COMMAND to the
 * bar's owner.
 */
#include <algorithm>
#include <vector>

#include "base/CodePage.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "resources/Resources.h"
#include "ui/CCmdUI.h"
#include "ui/CDialogBar.h"
#include "ui/CFrameWnd.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/StdCommands.h"

namespace {

COLORREF Face() {
    return ::GetSysColor(COLOR_BTNFACE);
}

// The small window a floating bar lives in; closing it hides the bar.
class CFloatWnd : public CWnd {
public:
    // The bar inside, which this window does not own.
    CControlBar* m_pBar = nullptr;
    // The object frees itself with its window, so a pointer to it is dead once DestroyWindow
    // returns.
    void PostNcDestroy() override { delete this; }
};

// Command strings hold two parts split by a line break. From "Open a file\nOpen", part 0 gives
// "Open a file" and part 1 "Open". Without a break the whole string is part 0 and part 1 is empty.
CString StringPart(UINT id, int part) {
    CString s;
    s.LoadString(id);
    int nl = s.Find('\n');
    if (part == 0) return nl < 0 ? s : s.Left(nl);
    return nl < 0 ? CString() : s.Mid(nl + 1);
}

// Puts the ready text back into the message line; a null frame is ignored.
void SetIdleMessage(CFrameWnd* frame) {
    if (!frame) return;
    CString ready;
    ready.LoadString(AFX_IDS_IDLEMESSAGE);
    frame->SetMessageText(ready);
}

} // namespace

// The bar.

IMPLEMENT_DYNAMIC(CControlBar, CObject)

CControlBar::CControlBar() = default;

// Leaves the frame's list first, so that no layout pass finds a bar that is going away, then
// destroys the bar's window and its floating window if they still exist.
CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    if (m_pFloatWnd && ::IsWindow(m_pFloatWnd->m_hWnd)) m_pFloatWnd->DestroyWindow();
}

// Splits dwStyle: the low 16 bits are the bar's own style, the high 16 window styles. For
// 0x50002000, m_dwStyle gets 0x2000 and the window 0x50000000. WS_CHILD is added in any case.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszClass) {
    m_dwStyle = dwStyle & 0xFFFF;
    DWORD ws = (dwStyle & 0xFFFF0000) | WS_CHILD;
    if (!CreateEx(0, lpszClass, "", ws, 0, 0, 0, 0, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(uintptr_t(nID))))
        return FALSE;
    // Null when the parent is not a frame; the bar then works without docking.
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
    return TRUE;
}

// The window that receives the bar's commands: an explicit owner first, then the frame, then the
// parent. The frame is asked before the parent because a floating bar's parent is its small
// window.
CWnd* CControlBar::GetOwner() const {
    if (m_pOwner) return m_pOwner;
    return m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
}

// Reads the bar's own style bit, so the answer does not depend on whether the frame is shown.
BOOL CControlBar::IsVisible() const {
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

// The default strip is 24 pixels thick. 32767 stands for as long as there is room, and
// RecalcLayout replaces it with the real length when a bar has its side to itself.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    return bHorz ? CSize(32767, 24) : CSize(24, 32767);
}

// Tool bar.

class CToolCmdUI : public CCmdUI {
public:
    // The bar whose button m_nIndex is being updated; it must be set before DoUpdate.
    CToolBar* bar = nullptr;
    // Goes through SetButtonStyle, which repaints only on a real change, so repeated idle updates
    // do not flicker.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        UINT style = bar->GetButtonStyle(int(m_nIndex)) & ~TBBS_DISABLED;
        bar->SetButtonStyle(int(m_nIndex), bOn ? style : style | TBBS_DISABLED);
    }
    // Both state bits are cleared first, so the states exclude each other: 1 is checked, 2 is
    // indeterminate and other values leave the button plain.
    void SetCheck(int nCheck) override {
        UINT style = bar->GetButtonStyle(int(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) style |= TBBS_CHECKED;
        if (nCheck == 2) style |= TBBS_INDETERMINATE;
        bar->SetButtonStyle(int(m_nIndex), style);
    }
    // Buttons show pictures only, so a new text from a handler is dropped.
    void SetText(LPCSTR) override {}
};

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
    // The bar owns the picture strip made in LoadBitmap.
    if (m_hbmImages) ::DeleteObject(static_cast<HBITMAP>(m_hbmImages));
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

// Replaces the strip of button pictures. The old one is deleted only once the new one exists, so a
// failed load leaves the bar as it was.
BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName) {
    HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    HRSRC rs = ::FindResource(inst, lpszResourceName, RT_BITMAP);
    if (!rs) return FALSE;
    const void* data = ::LockResource(::LoadResource(inst, rs));
    // A memory DC made from null is compatible with the screen, and it is needed only while the
    // bitmap is built.
    HDC screen = ::CreateCompatibleDC(nullptr);
    HBITMAP bm = VLCreateBitmapFromPackedDib(screen, data, ::SizeofResource(inst, rs));
    ::DeleteDC(screen);
    if (!bm) return FALSE;
    if (m_hbmImages) ::DeleteObject(static_cast<HBITMAP>(m_hbmImages));
    m_hbmImages = bm;
    Invalidate();
    return TRUE;
}

// Replaces all the buttons. Pictures are numbered without counting separators: for button,
// separator, button the two buttons get pictures 0 and 1. A null array gives each entry the id 0.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        b.id = lpIDArray ? lpIDArray[i] : 0;
        if (b.id == ID_SEPARATOR) {
            b.style = TBBS_SEPARATOR;
            // For a separator, image holds its width in pixels, as GetItemRect reads it, and not a
            // picture number.
            b.image = 8;
        } else {
            b.image = image++;
        }
        m_buttons.push_back(b);
    }
    m_nCount = int(m_buttons.size());
    // The bar's length follows from its buttons, so the frame lays out again.
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    SyncTips();
    Invalidate();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    // The tip areas are built from the button rectangles, which have just changed.
    SyncTips();
}

// Returns the first match, or -1 when no button has the id.
int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind) return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_buttons.size()) ? m_buttons[size_t(nIndex)].id : 0;
}

// Adds up the widths from the left, starting at 4. Buttons are one pixel narrower than
// m_sizeButton: at a size of 24 the first covers 4 to 27 and the second 27 to 50. An index outside
// the bar gives an empty rectangle.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    int x = 4;
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        const Button& b = m_buttons[size_t(i)];
        int w = (b.style & TBBS_SEPARATOR) ? b.image : m_sizeButton.cx - 1;
        if (i == nIndex) {
            *lpRect = CRect(x, 2, x + w, 2 + m_sizeButton.cy);
            return;
        }
        x += w;
    }
    *lpRect = CRect(0, 0, 0, 0);
}

// With a bad index the three results are left untouched, so callers should set them beforehand.
void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) return;
    const Button& b = m_buttons[size_t(nIndex)];
    nID = b.id, nStyle = b.style, iImage = b.image;
}

// Replaces the whole entry. A change to or from a separator alters the places of later buttons,
// hence the new tips and the full repaint.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) return;
    m_buttons[size_t(nIndex)] = Button{nID, nStyle, iImage};
    SyncTips();
    Invalidate();
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_buttons.size()) ? m_buttons[size_t(nIndex)].style : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) return;
    // The idle updates come here again and again, mostly with the style the button already has.
    if (m_buttons[size_t(nIndex)].style == nStyle) return;
    m_buttons[size_t(nIndex)].style = nStyle;
    CRect r;
    GetItemRect(nIndex, &r);
    if (m_hWnd) InvalidateRect(&r);
}

// The first part of the command's string, shown in the frame's message line.
CString CToolBar::GetStatusText(int nIndex) const {
    return StringPart(GetItemID(nIndex), 0);
}

// The second part of the command's string, shown in the tooltip.
CString CToolBar::GetTipText(int nIndex) const {
    return StringPart(GetItemID(nIndex), 1);
}

// The length is the right edge of the last button plus a margin of 4. Three buttons of 24 by 22
// end at 73, which gives 77 by 28.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CRect last(0, 0, 0, 0);
    if (!m_buttons.empty()) GetItemRect(int(m_buttons.size()) - 1, &last);
    int length = last.right + 4;
    if (bHorz) return CSize(bStretch ? 32767 : length, m_sizeButton.cy + 6);
    return CSize(m_sizeButton.cx + 6, bStretch ? 32767 : length);
}

// Returns the button under the point, or -1 for separators and empty space. PtInRect leaves out
// the right and bottom edges, so on a border shared by two buttons only the right one matches.
int CToolBar::HitButton(CPoint point) const {
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        if (m_buttons[size_t(i)].style & TBBS_SEPARATOR) continue;
        CRect r;
        GetItemRect(i, &r);
        if (r.PtInRect(point)) return i;
    }
    return -1;
}

// Draws the background and edge lines, then each button's frame and its picture from the strip.
// With no strip loaded only the frames appear.
void CToolBar::OnPaint() {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, Face());
    dc.FillSolidRect(0, client.bottom - 1, client.Width(), 1, RGB(128, 128, 128));
    dc.FillSolidRect(0, 0, client.Width(), 1, RGB(255, 255, 255));
    // Holds the strip while its pictures are copied out of it one by one.
    HDC mem = ::CreateCompatibleDC(hdc);
    HGDIOBJ old = m_hbmImages ? ::SelectObject(mem, static_cast<HBITMAP>(m_hbmImages)) : nullptr;
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        const Button& b = m_buttons[size_t(i)];
        if (b.style & TBBS_SEPARATOR) continue;
        CRect r;
        GetItemRect(i, &r);
        // Pressed and checked buttons look alike: the light and dark edges swap.
        bool down = i == m_nPressed || (b.style & TBBS_CHECKED);
        dc.Draw3dRect(&r, down ? RGB(128, 128, 128) : RGB(255, 255, 255),
                      down ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // Centres the picture in the button and moves it one pixel right and down when pressed. A
        // 16 wide picture in a 23 wide button starts 3 pixels in, or 4 when pressed.
        int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
        int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
        if (m_hbmImages)
            ::BitBlt(hdc, x, y, m_sizeImage.cx, m_sizeImage.cy, mem, b.image * m_sizeImage.cx, 0, SRCCOPY);
        if (b.style & TBBS_DISABLED) {
            // A disabled button's image is veiled by every other line in the face colour.
            for (int yy = y; yy < y + m_sizeImage.cy; yy += 2)
                dc.FillSolidRect(x, yy, m_sizeImage.cx, 1, Face());
        }
    }
    // The strip is taken out of the DC before the DC is deleted, as it is selected again at the
    // next paint.
    if (old) ::SelectObject(mem, old);
    ::DeleteDC(mem);
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

// Registers one tip area per button under the id index plus 1; OnNotify takes the 1 off again. It
// does nothing until the tip window exists.
void CToolBar::SyncTips() {
    if (!m_wndToolTip.m_hWnd) return;
    // m_nTipTools is the button count of the last pass, so areas of buttons that are no longer
    // there are removed as well.
    for (int id = 1; id <= m_nTipTools; ++id)
        m_wndToolTip.DelTool(this, UINT_PTR(id));
    m_nTipTools = int(m_buttons.size());
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        if (m_buttons[size_t(i)].style & TBBS_SEPARATOR) continue;
        CRect r;
        GetItemRect(i, &r);
        // The text is asked for when the tip is about to show, so it need not be known here.
        m_wndToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &r, UINT_PTR(i + 1));
    }
}

// Shows the tip window the mouse events of the bar. The window is made on first use; with
// CBRS_TOOLTIPS off, a tip still showing is taken down.
void CToolBar::RelayToTips(UINT message, UINT nFlags, CPoint point) {
    if (!(m_dwStyle & CBRS_TOOLTIPS)) {
        if (m_wndToolTip.m_hWnd) m_wndToolTip.Pop();
        return;
    }
    if (!m_wndToolTip.m_hWnd) {
        if (!m_wndToolTip.Create(this)) return;
        m_wndToolTip.Activate(TRUE);
        SyncTips();
    }
    // Rebuilds the message from the handler's arguments because RelayEvent wants a MSG.
    MSG m{m_hWnd, message, WPARAM(nFlags), MAKELPARAM(point.x, point.y), 0, {}};
    m_wndToolTip.RelayEvent(&m);
}

// Answers the tip window's request for text and leaves other notifications to the base class.
BOOL CToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm && m_wndToolTip.m_hWnd && nm->hwndFrom == m_wndToolTip.m_hWnd && nm->code == TTN_NEEDTEXT) {
        auto* di = reinterpret_cast<NMTTDISPINFO*>(lParam);
        CString tip = GetTipText(int(nm->idFrom) - 1);
        std::string text = static_cast<LPCSTR>(tip);
        // The text is copied into the structure's own buffer, since tip is gone when this returns.
        // It is cut to leave room for the closing zero.
        size_t n = std::min<size_t>(text.size(), sizeof di->szText - 1);
        text.copy(di->szText, n);
        di->szText[n] = 0;
        di->lpszText = di->szText;
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CControlBar::OnNotify(wParam, lParam, pResult);
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    RelayToTips(WM_LBUTTONDOWN, nFlags, point);
    int i = HitButton(point);
    // A press on a separator, on empty space or on a disabled button starts nothing.
    if (i < 0 || (m_buttons[size_t(i)].style & TBBS_DISABLED)) return;
    // Remembered until the button comes up. The capture below brings that event here even if the
    // mouse has left the bar.
    m_nPressed = i;
    ::SetCapture(m_hWnd);
    Invalidate();
}

// Completes a click only if the mouse comes up over the button it went down on; elsewhere the
// press is dropped without a command.
void CToolBar::OnLButtonUp(UINT, CPoint point) {
    // Kept in a local because the member is reset before the repaint, so that the button is drawn
    // raised again.
    int pressed = m_nPressed;
    m_nPressed = -1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    Invalidate();
    if (pressed < 0 || HitButton(point) != pressed) return;
    Button& b = m_buttons[size_t(pressed)];
    // A check button flips before the command is sent, so the handler already finds the new state.
    if (b.style & TBBS_CHECKBOX) b.style ^= TBBS_CHECKED;
    // The command goes to the frame's route like a menu pick.
    if (CWnd* owner = GetOwner()) owner->SendMessage(WM_COMMAND, MAKEWPARAM(b.id, 0), 0);
}

// Acts only when the mouse passes to another button. The frame then shows that button's text, or
// the ready text when the mouse is over none.
void CToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    RelayToTips(WM_MOUSEMOVE, nFlags, point);
    int i = HitButton(point);
    if (i == m_nHot) return;
    m_nHot = i;
    CFrameWnd* frame = m_pDockSite ? m_pDockSite->GetTopLevelFrame() : nullptr;
    if (!frame) return;
    if (i >= 0)
        frame->SetMessageText(GetStatusText(i));
    else
        SetIdleMessage(frame);
}

// Runs the frame's update route once per button, reusing one object whose index and id are set
// anew for each. Separators have no command and are skipped.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI ui;
    ui.bar = this;
    ui.m_nIndexMax = UINT(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].style & TBBS_SEPARATOR) continue;
        ui.m_nIndex = UINT(i);
        ui.m_nID = m_buttons[i].id;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// Status bar.

class CStatusCmdUI : public CCmdUI {
public:
    // The bar whose pane m_nIndex is being updated.
    CStatusBar* bar = nullptr;
    // Switches the pane's text on or off, as OnPaint leaves out the text of a disabled pane. This
    // is how a key indicator appears and disappears.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto& p = bar->m_panes[m_nIndex];
        UINT style = bOn ? p.style & ~SBPS_DISABLED : p.style | SBPS_DISABLED;
        if (style != p.style) {
            p.style = style;
            bar->Invalidate();
        }
    }
    // Any nonzero value sets the popout style; the bar is repainted only if the style changes.
    void SetCheck(int nCheck) override {
        auto& p = bar->m_panes[m_nIndex];
        UINT style = nCheck ? p.style | SBPS_POPOUT : p.style & ~SBPS_POPOUT;
        if (style != p.style) {
            p.style = style;
            bar->Invalidate();
        }
    }
    void SetText(LPCSTR lpszText) override { bar->SetPaneText(int(m_nIndex), lpszText); }
};

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateBar(pParentWnd, dwStyle, nID);
}

// Builds the panes from string ids. Each is as wide as its loaded text, measured in the font that
// OnPaint uses, so a later, longer text does not widen it.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    m_panes.clear();
    HDC screen = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = ::SelectObject(screen, ::GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.id = lpIDArray ? lpIDArray[i] : 0;
        // A separator id has no string, so its pane starts empty and 0 wide.
        if (p.id != ID_SEPARATOR) p.text.LoadString(p.id);
        SIZE sz{};
        ::GetTextExtentPoint32(screen, p.text, p.text.GetLength(), &sz);
        p.cx = sz.cx;
        // The first pane takes the space the others leave.
        if (i == 0) p.style = SBPS_STRETCH | SBPS_NOBORDERS;
        m_panes.push_back(p);
    }
    ::SelectObject(screen, oldFont);
    ::DeleteDC(screen);
    m_nCount = nIDCount;
    // The first pane shows the idle message until somebody says more.
    if (!m_panes.empty() && m_panes[0].id == ID_SEPARATOR) m_panes[0].text.LoadString(AFX_IDS_IDLEMESSAGE);
    Invalidate();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind) return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_panes.size()) ? m_panes[size_t(nIndex)].id : 0;
}

// Works out the rectangles of all panes and returns one. In a client 400 wide with one fixed pane
// of text width 30, that pane covers 360 to 398 and the stretching one 2 to 358.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    // Fixed panes from the right; the stretching pane takes what is left.
    std::vector<CRect> rects(m_panes.size());
    int right = client.right - 2;
    for (int i = int(m_panes.size()) - 1; i >= 0; --i) {
        const Pane& p = m_panes[size_t(i)];
        if (p.style & SBPS_STRETCH) continue;
        rects[size_t(i)] = CRect(right - p.cx - 8, 3, right, client.bottom - 2);
        // The text width, its 8 pixels of padding and a gap of 2 before the next pane.
        right -= p.cx + 8 + 2;
    }
    int left = 2;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (!(m_panes[i].style & SBPS_STRETCH)) continue;
        // In a very narrow window the fixed panes may use up everything; max keeps the width at 0
        // instead of negative.
        rects[i] = CRect(left, 3, std::max(left, right), client.bottom - 2);
    }
    *lpRect = nIndex >= 0 && nIndex < int(rects.size()) ? rects[size_t(nIndex)] : CRect(0, 0, 0, 0);
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_panes.size()) ? m_panes[size_t(nIndex)].text : CString();
}

// TRUE means the index was valid, even when the text was the same and nothing was repainted. A
// null text counts as empty.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= int(m_panes.size())) return FALSE;
    CString text = lpszNewText ? lpszNewText : "";
    if (m_panes[size_t(nIndex)].text == text) return TRUE;
    m_panes[size_t(nIndex)].text = text;
    if (bUpdate && m_hWnd) {
        CRect r;
        GetItemRect(nIndex, &r);
        InvalidateRect(&r);
    }
    return TRUE;
}

// As with the tool bar, a bad index leaves the results as they were.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= int(m_panes.size())) return;
    const Pane& p = m_panes[size_t(nIndex)];
    nID = p.id, nStyle = p.style, cxWidth = p.cx;
}

// Changes id, style and width together but keeps the text. The whole bar is repainted, since a new
// width moves the neighbouring panes.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= int(m_panes.size())) return;
    Pane& p = m_panes[size_t(nIndex)];
    p.id = nID, p.style = nStyle, p.cx = cxWidth;
    Invalidate();
}

// Fixed at 20 pixels high, whichever direction is asked for.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    return CSize(32767, 20);
}

// Disabled panes keep their border and lose only their text.
void CStatusBar::OnPaint() {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, Face());
    HGDIOBJ oldFont = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < int(m_panes.size()); ++i) {
        const Pane& p = m_panes[size_t(i)];
        CRect r;
        GetItemRect(i, &r);
        if (!(p.style & SBPS_NOBORDERS)) dc.Draw3dRect(&r, RGB(128, 128, 128), RGB(255, 255, 255));
        if (!(p.style & SBPS_DISABLED)) dc.TextOut(r.left + 4, r.top + 2, p.text);
    }
    ::SelectObject(hdc, oldFont);
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

// Lets handlers set each pane that has a command id. The second argument, which asks to disable
// what has no handler, is ignored on purpose.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    CStatusCmdUI ui;
    ui.bar = this;
    ui.m_nIndexMax = UINT(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == ID_SEPARATOR) continue;
        ui.m_nIndex = UINT(i);
        ui.m_nID = m_panes[i].id;
        // Indicators nobody speaks for stay as they are.
        ui.DoUpdate(pTarget, FALSE);
    }
}

// Dialog bar.

namespace {
INT_PTR CALLBACK DialogBarProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    // Commands of the bar's controls go to its frame.
    if (msg == WM_COMMAND) {
        HWND frame = ::GetParent(h);
        if (frame) ::SendMessage(frame, WM_COMMAND, w, l);
        return TRUE;
    }
    // TRUE for WM_INITDIALOG lets the system place the focus as usual; other messages are left to
    // the default handling.
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}
} // namespace

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() = default;

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

// Makes the bar from a dialog template. The dialog may have been designed as a popup with a
// caption, so it is turned into a plain child and given the bar's id before it is attached.
BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID) {
    HWND h = ::CreateDialogParam(nullptr, lpszTemplateName, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                 &DialogBarProc, 0);
    if (!h) return FALSE;
    ::SetWindowLong(h, GWL_STYLE,
                    LONG((::GetWindowLong(h, GWL_STYLE) | WS_CHILD | WS_VISIBLE) & ~(WS_POPUP | WS_CAPTION)));
    ::SetWindowLong(h, GWL_ID, LONG(nID));
    CRect r;
    ::GetWindowRect(h, &r);
    // The template's size is remembered, as RecalcLayout will resize the window and
    // CalcFixedLayout must still give the original.
    m_sizeDefault = r.Size();
    if (!Attach(h)) return FALSE;
    m_dwStyle = nStyle & 0xFFFF;
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (m_pDockSite) {
        m_pDockSite->AddControlBar(this);
        // The layout runs before the bar is shown, so it is in its place when it appears.
        m_pDockSite->RecalcLayout();
    }
    ::ShowWindow(h, SW_SHOW);
    return TRUE;
}

// Keeps the template's thickness; only the length stretches.
CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (bHorz) return CSize(bStretch ? 32767 : m_sizeDefault.cx, m_sizeDefault.cy);
    return CSize(m_sizeDefault.cx, bStretch ? 32767 : m_sizeDefault.cy);
}

// Offers each direct child control with an id to the update route, in window order.
void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(c);
        // Labels usually carry the id 0xFFFF and take no commands.
        if (id <= 0 || id == 0xFFFF) continue;
        char cls[32] = {};
        ::GetClassName(c, cls, sizeof cls);
        // Only push buttons go grey for want of a handler; other controls just hear their handlers.
        bool button =
            lstrcmpi(cls, "Button") == 0 && (::GetWindowLong(c, GWL_STYLE) & 0x0F) <= BS_DEFPUSHBUTTON;
        // Made afresh for each control, so no state carries over from the one before.
        CCmdUI ui;
        ui.m_nID = UINT(id);
        ui.m_pOther = CWnd::FromHandle(c);
        ui.DoUpdate(pTarget, bDisableIfNoHndler && button);
    }
}

// The frame's side of the bars.

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    // A bar already in the list keeps its place; adding it twice would lay it out twice.
    if (pBar && !m_listControlBars.Find(pBar)) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    // Does nothing for a bar that is not in the list, so it may be called more than once.
    if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
}

// Finds a bar by the control id of its window; null when there is none.
CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (bar->m_hWnd && UINT(::GetDlgCtrlID(bar->m_hWnd)) == nID) return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar || !pBar->m_hWnd) return;
    // A floating bar is shown or hidden through its small window, and the bar inside follows so
    // that its own visible bit agrees.
    CWnd* shown = pBar->m_pFloatWnd ? pBar->m_pFloatWnd : pBar;
    shown->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (pBar->m_pFloatWnd) pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // Hiding a docked bar frees its strip and showing it claims the strip again.
    RecalcLayout();
}

namespace {

// A screen rectangle in the window's client coordinates.
CRect InClient(HWND wnd, CRect r) {
    // Both corners are converted, so the size stays the same and only the origin moves.
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(wnd, &a);
    ::ScreenToClient(wnd, &b);
    return CRect(a.x, a.y, b.x, b.y);
}

} // namespace

// Docks a bar at a side, either in a row of its own or, if lpRect (in screen coordinates) lies
// across an existing row, beside that row's bars. The side comes from nDockBarID, or from the
// bar's present style when no known dock bar is named.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    if (!pBar || !pBar->m_hWnd) return;
    DWORD side = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        side = CBRS_ALIGN_TOP;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        side = CBRS_ALIGN_BOTTOM;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        side = CBRS_ALIGN_LEFT;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        side = CBRS_ALIGN_RIGHT;
        break;
    default:
        break;
    }
    // A side the bar or the frame does not allow leaves the bar where it was.
    DWORD allowed = (pBar->m_dwDockStyle ? pBar->m_dwDockStyle : CBRS_ALIGN_ANY) &
                    (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
    // Zero dock styles count as no limit in the test above. If the wanted side is refused the bar
    // keeps its old one, and a bar without any side goes to the top.
    if (!(side & allowed)) side = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    if (!side) side = CBRS_ALIGN_TOP;
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | side;
    // The bar moves back to the frame before its small window is destroyed; otherwise it would be
    // destroyed along with its parent.
    if (pBar->m_pFloatWnd) {
        ::SetParent(pBar->m_hWnd, m_hWnd);
        CWnd* fw = pBar->m_pFloatWnd;
        // Cleared before DestroyWindow, because the small window deletes itself there.
        pBar->m_pFloatWnd = nullptr;
        if (::IsWindow(fw->m_hWnd)) fw->DestroyWindow();
        pBar->m_dwStyle &= ~CBRS_FLOATING;
    }
    // Taken out even if it was docked here before, so that it is put in again at its new place in
    // the order.
    RemoveControlBar(pBar);
    pBar->m_rectDock = CRect(0, 0, 0, 0);
    pBar->m_nDockRow = 0;
    const bool horz = (side & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    CControlBar* rowMate = nullptr;
    if (lpRect) {
        const CRect at = InClient(m_hWnd, *lpRect);
        // The place asked for, which RecalcLayout uses to order and position the bars of a row.
        pBar->m_rectDock = at;
        // The row the rectangle lies across: a docked, shown bar of the same side spanning its top edge.
        for (POSITION pos = m_listControlBars.GetHeadPosition(); pos && !rowMate;) {
            auto* other = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
            if (!other->m_hWnd || other->IsFloating() || !(other->GetStyle() & WS_VISIBLE) ||
                (other->m_dwStyle & CBRS_ALIGN_ANY) != side)
                continue;
            CRect r;
            other->GetWindowRect(&r);
            r = InClient(m_hWnd, r);
            if (horz ? (at.top >= r.top && at.top < r.bottom) : (at.left >= r.left && at.left < r.right))
                rowMate = other;
        }
    }
    if (rowMate) {
        // A bar alone in its strip has no row number. It gets the next one now, and its present
        // place is recorded as its wish so that it stays there when the newcomer joins. With two
        // rows numbered so far, the new one is 3.
        if (!rowMate->m_nDockRow) {
            rowMate->m_nDockRow = ++m_nDockRows;
            CRect r;
            rowMate->GetWindowRect(&r);
            rowMate->m_rectDock = InClient(m_hWnd, r);
        }
        pBar->m_nDockRow = rowMate->m_nDockRow;
        // Kept next to its row's last bar in the list, so the rows keep their order.
        POSITION last = nullptr;
        // GetNext moves pos on, so the bar's own position is kept in here first. The row mate
        // carries the number, so last is found.
        for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
            POSITION here = pos;
            if (static_cast<CControlBar*>(m_listControlBars.GetNext(pos))->m_nDockRow == pBar->m_nDockRow)
                last = here;
        }
        m_listControlBars.InsertAfter(last, pBar);
    } else {
        // Bars docked later sit further in from the edge.
        AddControlBar(pBar);
    }
    RecalcLayout();
}

// Moves a bar into a small window of its own at a screen point. dwStyle settles only the
// direction: a left or right side makes the bar upright. The side stored in the bar stays as it
// was.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pBar || !pBar->m_hWnd) return;
    BOOL horz = (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0;
    CSize sz = pBar->CalcFixedLayout(FALSE, horz);
    CFloatWnd* fw = nullptr;
    if (pBar->m_pFloatWnd) {
        // A bar that already floats keeps its window and is only moved and resized.
        fw = static_cast<CFloatWnd*>(pBar->m_pFloatWnd);
    } else {
        fw = new CFloatWnd;
        fw->m_pBar = pBar;
        CString title;
        pBar->GetWindowText(title);
        // The size given here is a first guess at the border and caption; the exact size is set
        // further down.
        if (!fw->CreateEx(0, nullptr, title, WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE, point.x, point.y,
                          sz.cx + 2, sz.cy + 20, m_hWnd, nullptr)) {
            delete fw;
            return;
        }
        ::SetParent(pBar->m_hWnd, fw->m_hWnd);
        pBar->m_pFloatWnd = fw;
    }
    pBar->m_dwStyle |= CBRS_FLOATING;
    CRect frameNc;
    fw->GetWindowRect(&frameNc);
    CRect client;
    fw->GetClientRect(&client);
    // Window size less client size is what the borders and caption take. A window 106 wide with a
    // client 100 wide has 6 of border, so a bar 77 wide needs a window 83 wide.
    fw->MoveWindow(point.x, point.y, sz.cx + frameNc.Width() - client.Width(),
                   sz.cy + frameNc.Height() - client.Height());
    pBar->MoveWindow(0, 0, sz.cx, sz.cy);
    // The remaining docked bars close the gap this one has left.
    RecalcLayout();
}

// Writes one section per bar, numbered in list order, such as "Main-Bar0" for the profile name
// "Main", and then the number of bars in "Main-Summary". LoadBarState reads the same names.
void CFrameWnd::SaveBarState(LPCSTR lpszProfileName) const {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    int n = 0;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos; ++n) {
        auto* bar = static_cast<CControlBar*>(const_cast<CPtrList&>(m_listControlBars).GetNext(pos));
        CString section;
        section.Format("%s-Bar%d", lpszProfileName, n);
        app->WriteProfileInt(section, "BarID", ::GetDlgCtrlID(bar->m_hWnd));
        // For a floating bar the small window's style tells whether it is shown.
        CWnd* shown = bar->m_pFloatWnd ? bar->m_pFloatWnd : bar;
        app->WriteProfileInt(section, "Visible", (shown->GetStyle() & WS_VISIBLE) ? 1 : 0);
        app->WriteProfileInt(section, "Floating", bar->IsFloating() ? 1 : 0);
        app->WriteProfileInt(section, "Side", int(bar->m_dwStyle & CBRS_ALIGN_ANY));
        // Stays 0 for a docked bar, whose place follows from the layout.
        CRect r(0, 0, 0, 0);
        if (bar->m_pFloatWnd) bar->m_pFloatWnd->GetWindowRect(&r);
        app->WriteProfileInt(section, "XPos", r.left);
        app->WriteProfileInt(section, "YPos", r.top);
    }
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    app->WriteProfileInt(summary, "Bars", n);
}

// Restores what SaveBarState wrote. The bars must exist beforehand, since they are looked up by
// id; a section whose bar is not found is skipped. Without a summary the count is 0 and only the
// layout runs.
void CFrameWnd::LoadBarState(LPCSTR lpszProfileName) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    int n = int(app->GetProfileInt(summary, "Bars", 0));
    for (int i = 0; i < n; ++i) {
        CString section;
        section.Format("%s-Bar%d", lpszProfileName, i);
        CControlBar* bar = GetControlBar(app->GetProfileInt(section, "BarID", 0));
        if (!bar) continue;
        DWORD side = app->GetProfileInt(section, "Side", int(CBRS_ALIGN_TOP));
        if (app->GetProfileInt(section, "Floating", 0)) {
            FloatControlBar(bar,
                            CPoint(int(app->GetProfileInt(section, "XPos", 0)),
                                   int(app->GetProfileInt(section, "YPos", 0))),
                            side);
        } else {
            // The side is set first, because DockControlBar falls back on these bits. A bar that
            // is already docked only needs them changed; the layout at the end moves it.
            bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | side;
            if (bar->IsFloating()) DockControlBar(bar);
        }
        // Comes after docking or floating, so that it acts on the window the bar now lives in.
        ShowControlBar(bar, app->GetProfileInt(section, "Visible", 1) != 0, FALSE);
    }
    RecalcLayout();
}

namespace {

// Whether the bar takes part in the layout: it has a window, does not float and is shown.
bool Docked(CControlBar* bar) {
    return bar->m_hWnd && !bar->IsFloating() && (bar->GetStyle() & WS_VISIBLE);
}

} // namespace

// Walks the bars in list order and cuts each one's strip off what is left of the client area, so
// earlier bars sit nearer the edge. With 600 pixels of height, a top bar of 28 and a status bar of
// 20, the pane gets 28 to 580.
void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect avail;
    GetClientRect(&avail);
    // Rows already placed. Their other bars come up later in the walk and must not get a strip a
    // second time.
    std::vector<int> laidRows;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!Docked(bar)) continue;
        DWORD side = bar->m_dwStyle & CBRS_ALIGN_ANY;
        // The bar's row: itself, or every shown bar of the side that shares its number.
        std::vector<CControlBar*> row{bar};
        if (bar->m_nDockRow) {
            if (std::find(laidRows.begin(), laidRows.end(), bar->m_nDockRow) != laidRows.end()) continue;
            laidRows.push_back(bar->m_nDockRow);
            // pos already points past this bar, so the search covers only the bars that follow it.
            for (POSITION p2 = pos; p2;) {
                auto* other = static_cast<CControlBar*>(m_listControlBars.GetNext(p2));
                if (other->m_nDockRow == bar->m_nDockRow && Docked(other) &&
                    (other->m_dwStyle & CBRS_ALIGN_ANY) == side)
                    row.push_back(other);
            }
        }
        const bool horz = !(side & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
        // A numbered row with only one bar shown is laid out below like any single bar and
        // stretches over the side.
        if (row.size() > 1) {
            // Each keeps its own length, in the order of the places asked for, none over another.
            std::stable_sort(row.begin(), row.end(), [horz](CControlBar* a, CControlBar* b) {
                return horz ? a->m_rectDock.left < b->m_rectDock.left : a->m_rectDock.top < b->m_rectDock.top;
            });
            std::vector<CSize> sizes;
            // The row is as thick as its thickest bar, and the others are stretched to match.
            int thick = 0;
            for (CControlBar* b : row) {
                sizes.push_back(b->CalcFixedLayout(FALSE, horz));
                thick = std::max(thick, int(horz ? sizes.back().cy : sizes.back().cx));
            }
            int across = side & CBRS_ALIGN_BOTTOM  ? avail.bottom - thick
                         : side & CBRS_ALIGN_RIGHT ? avail.right - thick
                         : horz                    ? avail.top
                                                   : avail.left;
            int cursor = horz ? avail.left : avail.top;
            const int end = horz ? avail.right : avail.bottom;
            for (size_t i = 0; i < row.size(); ++i) {
                const int length = int(horz ? sizes[i].cx : sizes[i].cy);
                // Each bar starts where it asked to, but not before the end of the one before it.
                // Between 0 and 500, a bar of 200 at 0 pushes a second of 200 that asked for 150
                // on to 200.
                int at = std::max(cursor, int(horz ? row[i]->m_rectDock.left : row[i]->m_rectDock.top));
                // A bar that would run past the end is pulled back, though never over its
                // neighbour: a bar of 100 asking for 450 of 500 starts at 400 if the cursor allows
                // it.
                if (at + length > end) at = std::max(cursor, end - length);
                if (horz)
                    row[i]->MoveWindow(at, across, length, thick);
                else
                    row[i]->MoveWindow(across, at, thick, length);
                cursor = at + length;
            }
            // The whole row takes its thickness from the free area just once.
            if (side & CBRS_ALIGN_BOTTOM)
                avail.bottom -= thick;
            else if (side & CBRS_ALIGN_LEFT)
                avail.left += thick;
            else if (side & CBRS_ALIGN_RIGHT)
                avail.right -= thick;
            else
                avail.top += thick;
            continue;
        }
        if (side & CBRS_ALIGN_BOTTOM) {
            // Alone on its side a bar is asked only for its thickness; the free area gives the
            // length.
            CSize sz = bar->CalcFixedLayout(TRUE, TRUE);
            bar->MoveWindow(avail.left, avail.bottom - sz.cy, avail.Width(), sz.cy);
            avail.bottom -= sz.cy;
        } else if (side & CBRS_ALIGN_LEFT) {
            CSize sz = bar->CalcFixedLayout(TRUE, FALSE);
            bar->MoveWindow(avail.left, avail.top, sz.cx, avail.Height());
            avail.left += sz.cx;
        } else if (side & CBRS_ALIGN_RIGHT) {
            CSize sz = bar->CalcFixedLayout(TRUE, FALSE);
            bar->MoveWindow(avail.right - sz.cx, avail.top, sz.cx, avail.Height());
            avail.right -= sz.cx;
        } else {
            // A bar with no side set lands here as well and is treated as a top bar.
            CSize sz = bar->CalcFixedLayout(TRUE, TRUE);
            bar->MoveWindow(avail.left, avail.top, avail.Width(), sz.cy);
            avail.top += sz.cy;
        }
    }
    // In a small window the bars may take more than there is; the pane then gets size 0 rather
    // than a negative one.
    if (avail.bottom < avail.top) avail.bottom = avail.top;
    if (avail.right < avail.left) avail.right = avail.left;
    // The view pane is found by its fixed child id, so whichever window carries that id fills the
    // remaining area.
    if (HWND pane = ::GetDlgItem(m_hWnd, int(AFX_IDW_PANE_FIRST)))
        ::MoveWindow(pane, avail.left, avail.top, avail.Width(), avail.Height(), TRUE);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Hidden bars are passed over, so their states are refreshed only in an idle round after
        // they are shown again.
        if (bar->IsVisible()) bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
    }
}

void CFrameWnd::SetMessageText(LPCSTR lpszText) {
    // The text is kept even when there is no status bar. The cast gives null if no bar has that id
    // or if the one found is of another kind.
    m_strMessage = lpszText ? lpszText : "";
    if (auto* status = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        status->SetPaneText(0, m_strMessage);
}
