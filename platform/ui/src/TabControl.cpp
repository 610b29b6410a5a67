// The tab control: one row of tabs along the top; a user's pick asks TCN_SELCHANGING (a non-zero answer
// keeps the old tab) and then tells TCN_SELCHANGE. Code's TCM_SETCURSEL tells nothing.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlCommon.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CommCtrl.h"

namespace {

// Keeps a list of tabs for each window, lays them out in one row and moves the selection. Layout
// works out the tab rectangles afresh for painting, hit testing and TCM_GETITEMRECT, so they agree
// without a cache to refresh. Clicks, arrow keys and TCM_SETCURFOCUS go through Pick, which
// notifies the parent, while TCM_SETCURSEL and the insert and delete messages change the selection
// directly. Parent handlers can change or destroy the control, so Pick fetches its state again
// after asking.
constexpr int kRowHeight = 20, kPadding = 12, kLift = 2;

struct Tab {
    std::string text;
    LPARAM data = 0;
    // -1 means no image: the tab gets no room for one and none is drawn.
    int image = -1;
    DWORD state = 0;
};

struct TabState {
    std::vector<Tab> tabs;
    // Both are indexes into tabs, with -1 for none, so inserting or deleting a tab has to adjust
    // them.
    int cur = -1, focusItem = -1;
    bool focus = false;
    // 0 means not fixed: widths are then measured from the text and the height is kRowHeight.
    int fixedWidth = 0, fixedHeight = 0;
    // The list stays the caller's; removing the state at WM_NCDESTROY doesn't destroy it.
    HIMAGELIST images = nullptr;
};

// References into a std::map stay valid while other windows add entries, so a window's state can
// be held until its own entry is erased.
std::map<HWND, TabState>& States() {
    static std::map<HWND, TabState> states;
    return states;
}

bool Valid(const TabState& s, LONG_PTR i) {
    // The sign is tested first, as -1 turned into size_t would be a huge index.
    return i >= 0 && size_t(i) < s.tabs.size();
}

int RowHeight(const TabState& s) {
    return s.fixedHeight > 0 ? s.fixedHeight : kRowHeight;
}

std::vector<RECT> Layout(HWND h, const TabState& s) {
    std::vector<RECT> out;
    HDC dc = GetDC(h);
    int x = kLift;
    for (const Tab& t : s.tabs) {
        int w = s.fixedWidth;
        if (w <= 0) {
            SIZE sz{};
            GetTextExtentPoint32(dc, t.text.c_str(), int(t.text.size()), &sz);
            // Text 40 pixels wide makes a tab of 52, from x = 2 to 54, where the next one starts;
            // a 16 pixel image makes it 40 + 12 + 16 + 3 = 71. A fixed width skips all this.
            w = sz.cx + kPadding;
            if (t.image >= 0 && s.images) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(s.images, &cx, &cy);
                w += cx + 3;
            }
        }
        out.push_back(RECT{x, kLift, x + w, kLift + RowHeight(s)});
        x += w;
    }
    ReleaseDC(h, dc);
    return out;
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    const TabState& s = States()[h];
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    RECT page{rc.left, kLift + RowHeight(s), rc.right, rc.bottom};
    FrameRect(dc, &page, GetSysColorBrush(COLOR_BTNSHADOW));
    std::vector<RECT> rects = Layout(h, s);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        bool sel = int(i) == s.cur;
        if (sel) InflateRect(&r, kLift, kLift);
        // With the default height the page's top line is at y = 22. The selected tab ends at 23
        // and so paints over that line, while the others end at 22 and leave it.
        r.bottom = kLift + RowHeight(s) + (sel ? 1 : 0);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        // Top and sides only, so the selected tab opens into the page.
        RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom},
            right{r.right - 1, r.top, r.right, r.bottom};
        for (RECT* e : {&top, &left, &right})
            FillRect(dc, e, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT tr = r;
        if (s.tabs[i].image >= 0 && s.images) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(s.images, &cx, &cy);
            ImageList_Draw(s.images, s.tabs[i].image, dc, r.left + 6, (r.top + r.bottom - cy) / 2,
                           ILD_TRANSPARENT);
            // The text is centred in what remains to the right of the image.
            tr.left += cx + 3;
        }
        DrawText(dc, s.tabs[i].text.c_str(), -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (sel && s.focus) {
            RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            DrawFocusRect(dc, &f);
        }
    }
    EndPaint(h, &ps);
}

// A user's pick: TCN_SELCHANGING may veto; then the selection moves and TCN_SELCHANGE follows.
void Pick(HWND h, int i) {
    TabState& s = States()[h];
    // Picking the current tab again sends no notification.
    if (!Valid(s, i) || i == s.cur) return;
    NMHDR nm{};
    // The window is checked before the next look-up, because indexing the map for a destroyed
    // window would add a new entry for it.
    if (VLNotifyParent(h, &nm, TCN_SELCHANGING) || !IsWindow(h)) return;
    TabState& st = States()[h];
    // The handler may have deleted tabs, so the index is checked a second time.
    if (!Valid(st, i)) return;
    // Stored before TCN_SELCHANGE goes out, so a parent that asks for TCM_GETCURSEL in its handler
    // gets the new tab.
    st.cur = st.focusItem = i;
    InvalidateRect(h, nullptr, TRUE);
    NMHDR nm2{};
    VLNotifyParent(h, &nm2, TCN_SELCHANGE);
}

int HitTest(HWND h, const TabState& s, POINT pt) {
    std::vector<RECT> rects = Layout(h, s);
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], pt)) return int(i);
    return -1;
}

void CopyOut(const Tab& t, TCITEM* it) {
    if (it->mask & TCIF_TEXT) {
        if (it->pszText && it->cchTextMax > 0) {
            // cchTextMax includes the terminator: with 4, "General" comes back as "Gen".
            size_t n = std::min(t.text.size(), size_t(it->cchTextMax - 1));
            std::memcpy(it->pszText, t.text.data(), n);
            it->pszText[n] = 0;
        }
    }
    if (it->mask & TCIF_IMAGE) it->iImage = t.image;
    if (it->mask & TCIF_PARAM) it->lParam = t.data;
    if (it->mask & TCIF_STATE) it->dwState = t.state & it->dwStateMask;
}

// Fields not named in the mask keep their values: an inserted tab keeps its defaults, and a
// changed one its old contents.
void CopyIn(Tab& t, const TCITEM* it) {
    if ((it->mask & TCIF_TEXT) && it->pszText) t.text = it->pszText;
    if (it->mask & TCIF_IMAGE) t.image = it->iImage;
    if (it->mask & TCIF_PARAM) t.data = it->lParam;
    // Only bits in dwStateMask change: state 5 with mask 3 and new bits 2 gives 4 | 2 = 6.
    if (it->mask & TCIF_STATE) t.state = (t.state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
}

LRESULT CALLBACK TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    TabState& s = States()[h];
    switch (msg) {
    case WM_NCDESTROY:
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN: {
        int i = HitTest(h, s, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (i < 0) return 0;
        if (!(DWORD(GetWindowLong(h, GWL_STYLE)) & TCS_FOCUSNEVER)) SetFocus(h);
        // SetFocus runs other handlers that may destroy the window, so only the index is carried
        // on and Pick looks the state up itself.
        if (IsWindow(h)) Pick(h, i);
        return 0;
    }
    case WM_KEYDOWN:
        // The selection stops at either end and doesn't wrap round.
        if (wp == VK_LEFT && s.cur > 0) Pick(h, s.cur - 1);
        if (wp == VK_RIGHT && s.cur + 1 < int(s.tabs.size())) Pick(h, s.cur + 1);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s.focus = msg == WM_SETFOCUS;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TCM_GETITEMCOUNT:
        return LRESULT(s.tabs.size());
    case TCM_INSERTITEM: {
        auto* it = reinterpret_cast<const TCITEM*>(lp);
        if (!it || LONG_PTR(int(wp)) < 0) return -1;
        // An index past the end appends: 99 with three tabs inserts at 3, and 3 is returned.
        size_t at = std::min(size_t(int(wp)), s.tabs.size());
        Tab t;
        CopyIn(t, it);
        s.tabs.insert(s.tabs.begin() + LONG_PTR(at), t);
        // The first tab is selected; a tab put in front of the selection moves it along.
        if (s.cur < 0)
            s.cur = 0;
        else if (int(at) <= s.cur)
            ++s.cur;
        if (s.focusItem < 0) s.focusItem = s.cur;
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(at);
    }
    case TCM_DELETEITEM: {
        if (!Valid(s, LONG_PTR(int(wp)))) return FALSE;
        int i = int(wp);
        s.tabs.erase(s.tabs.begin() + i);
        // Deleting the selected tab leaves none selected, and the parent isn't told. Deleting one
        // before it shifts the index: with tab 3 selected, removing tab 1 makes it 2.
        if (s.cur == i)
            s.cur = -1;
        else if (s.cur > i)
            --s.cur;
        s.focusItem = s.cur;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s.tabs.clear();
        s.cur = s.focusItem = -1;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEM:
        if (!Valid(s, LONG_PTR(int(wp))) || !lp) return FALSE;
        CopyOut(s.tabs[wp], reinterpret_cast<TCITEM*>(lp));
        return TRUE;
    case TCM_SETITEM:
        if (!Valid(s, LONG_PTR(int(wp))) || !lp) return FALSE;
        CopyIn(s.tabs[wp], reinterpret_cast<const TCITEM*>(lp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
        return s.cur;
    case TCM_SETCURSEL: {
        int old = s.cur;
        // An index out of range leaves the selection as it was.
        if (!Valid(s, LONG_PTR(int(wp)))) return -1;
        s.cur = s.focusItem = int(wp);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_GETCURFOCUS:
        return s.focusItem;
    case TCM_SETCURFOCUS:
        // Unlike TCM_SETCURSEL this counts as a pick, so the parent is asked and told.
        if (Valid(s, LONG_PTR(int(wp)))) Pick(h, int(wp));
        return 0;
    case TCM_GETITEMRECT: {
        if (!Valid(s, LONG_PTR(int(wp))) || !lp) return FALSE;
        *reinterpret_cast<RECT*>(lp) = Layout(h, s)[wp];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
        if (!info) return -1;
        int i = HitTest(h, s, info->pt);
        info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return i;
    }
    case TCM_ADJUSTRECT: {
        // FALSE: the page's display area inside a window rectangle; TRUE: the window for a display area.
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r) return 0;
        // With the default height top is 2 + 20 + 2 = 24, so a window of 0,0,200,100 has the
        // display area 4,24,196,96; the other direction undoes exactly that.
        int top = kLift + RowHeight(s) + 2, side = 4;
        if (wp)
            r->left -= side, r->right += side, r->top -= top, r->bottom += side;
        else
            r->left += side, r->right -= side, r->top += top, r->bottom -= side;
        return 0;
    }
    case TCM_SETITEMSIZE: {
        // The old width is 0 if tabs were being measured, but the height is the one in use, even
        // when it is the default.
        LRESULT old = LRESULT(MAKELONG(WORD(s.fixedWidth), WORD(RowHeight(s))));
        s.fixedWidth = LOWORD(lp);
        s.fixedHeight = HIWORD(lp);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_GETROWCOUNT:
        return 1;
    case TCM_SETIMAGELIST: {
        // The replaced list goes back to the sender, who still owns it.
        HIMAGELIST old = s.images;
        s.images = reinterpret_cast<HIMAGELIST>(lp);
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(reinterpret_cast<intptr_t>(old));
    }
    case TCM_GETIMAGELIST:
        return LRESULT(reinterpret_cast<intptr_t>(s.images));
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterTabClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &TabProc;
    wc.lpszClassName = WC_TABCONTROL;
    RegisterClass(&wc);
}
