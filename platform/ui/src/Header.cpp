// The header control: a row of column headings the user clicks or resizes by their dividers. A drag asks
// HDN_BEGINTRACK (non-zero refuses), reports HDN_TRACK while the mouse moves, then HDN_ENDTRACK and the
// change itself (HDN_ITEMCHANGING, which may refuse, then HDN_ITEMCHANGED).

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

// Keeps the columns of each header window in a map keyed by the window handle and serves them to
// painting, hit-testing and the HDM_ messages. Mouse input runs as a small state machine: a press
// sets either tracking (a divider) or pressed (a heading) and captures the mouse, moves update it,
// and the release clears it and tells the parent. The width of a drag lives in trackWidth until
// the release, when Change stores it if the parent agrees. The parent runs its own code inside a
// notification and may even destroy the window, so the track and change paths check IsWindow and
// look the state up again.
constexpr int kHeight = 20, kGrip = 3;

struct Column {
    std::string text;
    int width = 50, fmt = HDF_LEFT | HDF_STRING, image = -1;
    LPARAM data = 0;
};

struct HeaderState {
    std::vector<Column> cols;
    // pressed and tracking are column indexes, or -1 when idle. dragStart is the client x of the
    // press and startWidth the column's width at that moment.
    int pressed = -1, tracking = -1, trackWidth = 0, dragStart = 0, startWidth = 0;
    bool pressedInside = false;
};

std::map<HWND, HeaderState>& States() {
    static std::map<HWND, HeaderState> states;
    return states;
}

// Takes a signed value so that a negative index fails here; the message handlers cast WPARAM to
// int first to get the sign back.
bool Valid(const HeaderState& s, LONG_PTR i) {
    return i >= 0 && size_t(i) < s.cols.size();
}

// The left edge is the sum of the widths before i, so i must be valid. With widths 50 and 80, item
// 1 spans 50 to 130; while it is being dragged to 100, it spans 50 to 150.
RECT ItemRect(HWND h, const HeaderState& s, int i) {
    RECT cl;
    GetClientRect(h, &cl);
    int x = 0;
    for (int k = 0; k < i; ++k)
        x += s.cols[size_t(k)].width;
    int w = s.tracking == i ? s.trackWidth : s.cols[size_t(i)].width;
    return RECT{x, 0, x + w, cl.bottom};
}

// The column under a point, and whether the point is on its right-hand divider.
int Hit(const HeaderState& s, POINT pt, bool& divider) {
    divider = false;
    int x = 0;
    for (int i = 0; i < int(s.cols.size()); ++i) {
        int right = x + s.cols[size_t(i)].width;
        // The divider is tested before the column body and reaches into the next column. With
        // widths 50 and 80, x = 52 gives column 0 and its divider, while x = 54 gives the body of
        // column 1.
        if (std::abs(pt.x - right) <= kGrip) {
            divider = true;
            return i;
        }
        if (pt.x >= x && pt.x < right) return i;
        x = right;
    }
    return -1;
}

// The result is the parent's answer, which callers read as a refusal for HDN_BEGINTRACK and
// HDN_ITEMCHANGING. Clicks pass a null item.
LRESULT Tell(HWND h, UINT code, int item, HDITEM* it) {
    NMHEADER nm{{}, item, 0, it};
    return VLNotifyParent(h, &nm.hdr, code);
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    const HeaderState& s = States()[h];
    RECT cl;
    GetClientRect(h, &cl);
    // The background is filled here because WM_ERASEBKGND returns 1 without painting.
    FillRect(dc, &cl, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < int(s.cols.size()); ++i) {
        RECT r = ItemRect(h, s, i);
        const Column& c = s.cols[size_t(i)];
        bool down = i == s.pressed && s.pressedInside;
        // The parent draws the whole heading, frame included, and gets the column's lParam as the
        // item data.
        if (c.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{
                ODT_HEADER, UINT(GetDlgCtrlID(h)), UINT(i), ODA_DRAWENTIRE, down ? ODS_SELECTED : 0u, h, dc,
                r,          ULONG_PTR(c.data)};
            if (HWND parent = GetParent(h))
                SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&dis)));
            continue;
        }
        FrameRect(dc, &r, GetSysColorBrush(down ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        // A heading held down moves its text one pixel right and down.
        RECT tr{r.left + 4 + (down ? 1 : 0), r.top + (down ? 1 : 0), r.right - 4, r.bottom};
        UINT align = (c.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                     : (c.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                               : DT_LEFT;
        DrawText(dc, c.text.c_str(), -1, &tr,
                 align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    EndPaint(h, &ps);
}

void CopyOut(const Column& c, HDITEM* it) {
    if (it->mask & HDI_WIDTH) it->cxy = c.width;
    if (it->mask & HDI_FORMAT) it->fmt = c.fmt;
    if (it->mask & HDI_LPARAM) it->lParam = c.data;
    if (it->mask & HDI_IMAGE) it->iImage = c.image;
    if ((it->mask & HDI_TEXT) && it->pszText && it->cchTextMax > 0) {
        // One place is kept for the terminator: with cchTextMax 4, "Width" comes back as "Wid".
        size_t n = std::min(c.text.size(), size_t(it->cchTextMax - 1));
        std::memcpy(it->pszText, c.text.data(), n);
        it->pszText[n] = 0;
    }
}

void CopyIn(Column& c, const HDITEM* it) {
    // A negative width becomes 0, so the running sums in ItemRect and Hit never go backwards.
    if (it->mask & HDI_WIDTH) c.width = std::max(0, it->cxy);
    if (it->mask & HDI_FORMAT) c.fmt = it->fmt;
    if (it->mask & HDI_LPARAM) c.data = it->lParam;
    if (it->mask & HDI_IMAGE) c.image = it->iImage;
    if ((it->mask & HDI_TEXT) && it->pszText) c.text = it->pszText;
}

// A change of a column as the parent sees it: HDN_ITEMCHANGING may refuse, HDN_ITEMCHANGED follows.
bool Change(HWND h, int i, const HDITEM& it) {
    // The parent gets a copy, so what it writes into the item does not change what is stored.
    HDITEM ask = it;
    if (Tell(h, HDN_ITEMCHANGING, i, &ask) || !IsWindow(h)) return false;
    HeaderState& s = States()[h];
    // The parent may have deleted columns while it was being asked, so the index is checked again.
    if (!Valid(s, i)) return false;
    CopyIn(s.cols[size_t(i)], &it);
    InvalidateRect(h, nullptr, TRUE);
    HDITEM told = it;
    Tell(h, HDN_ITEMCHANGED, i, &told);
    return true;
}

LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The first message of a window creates its entry with defaults. Map references survive the
    // insertion of other headers, but not the erase in WM_NCDESTROY.
    HeaderState& s = States()[h];
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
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
        bool divider;
        int i = Hit(s, pt, divider);
        if (i < 0) return 0;
        if (divider) {
            HDITEM it{HDI_WIDTH, s.cols[size_t(i)].width, nullptr, nullptr, 0, 0, 0, 0, 0};
            if (Tell(h, HDN_BEGINTRACK, i, &it) || !IsWindow(h)) return 0;
            HeaderState& st = States()[h];
            st.tracking = i;
            st.trackWidth = st.startWidth = st.cols[size_t(i)].width;
            st.dragStart = pt.x;
        } else if (DWORD(GetWindowLong(h, GWL_STYLE)) & HDS_BUTTONS) {
            s.pressed = i;
            s.pressedInside = true;
        } else {
            return 0;
        }
        // Capture brings in moves and the release even outside the window; both handlers ignore
        // the mouse without it.
        SetCapture(h);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (GetCapture() != h) return 0;
        if (s.tracking >= 0) {
            // Measuring from the press point keeps the pointer's offset from the divider. A
            // 50-pixel column pressed at x = 52 and dragged to 82 becomes 80 wide; dragging too
            // far left stops at 0.
            int w = std::max(0, s.startWidth + pt.x - s.dragStart);
            if (w != s.trackWidth) {
                s.trackWidth = w;
                HDITEM it{HDI_WIDTH, w, nullptr, nullptr, 0, 0, 0, 0, 0};
                InvalidateRect(h, nullptr, TRUE);
                // The parent is told last, as nothing after this touches the state.
                Tell(h, HDN_TRACK, s.tracking, &it);
            }
        } else if (s.pressed >= 0) {
            RECT r = ItemRect(h, s, s.pressed);
            bool inside = PtInRect(&r, pt);
            // Sliding off the heading releases it visually and sliding back presses it again, with
            // a repaint only when that changes.
            if (inside != s.pressedInside) s.pressedInside = inside, InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != h) return 0;
        ReleaseCapture();
        HeaderState& st = States()[h];
        if (st.tracking >= 0) {
            int i = st.tracking, w = st.trackWidth;
            // Tracking ends before the parent hears of it, so ItemRect uses the stored width
            // during the notifications.
            st.tracking = -1;
            HDITEM it{HDI_WIDTH, w, nullptr, nullptr, 0, 0, 0, 0, 0};
            Tell(h, HDN_ENDTRACK, i, &it);
            if (IsWindow(h)) Change(h, i, it);
        } else if (st.pressed >= 0) {
            int i = st.pressed;
            bool inside = st.pressedInside;
            st.pressed = -1;
            InvalidateRect(h, nullptr, TRUE);
            // Letting go outside the heading cancels the click.
            if (inside) Tell(h, HDN_ITEMCLICK, i, nullptr);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        bool divider;
        int i = Hit(s, pt, divider);
        if (i >= 0) Tell(h, divider ? HDN_DIVIDERDBLCLICK : HDN_ITEMDBLCLICK, i, nullptr);
        return 0;
    }
    case HDM_GETITEMCOUNT:
        return LRESULT(s.cols.size());
    case HDM_INSERTITEM: {
        auto* it = reinterpret_cast<const HDITEM*>(lp);
        if (!it || int(wp) < 0) return -1;
        // An index past the end appends: with three columns, 10 inserts at 3, and 3 is returned.
        size_t at = std::min(size_t(int(wp)), s.cols.size());
        Column c;
        CopyIn(c, it);
        s.cols.insert(s.cols.begin() + LONG_PTR(at), c);
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(at);
    }
    case HDM_DELETEITEM:
        if (!Valid(s, LONG_PTR(int(wp)))) return FALSE;
        s.cols.erase(s.cols.begin() + int(wp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEM:
        if (!Valid(s, LONG_PTR(int(wp))) || !lp) return FALSE;
        CopyOut(s.cols[wp], reinterpret_cast<HDITEM*>(lp));
        return TRUE;
    case HDM_SETITEM:
        if (!Valid(s, LONG_PTR(int(wp))) || !lp) return FALSE;
        return Change(h, int(wp), *reinterpret_cast<const HDITEM*>(lp));
    case HDM_GETITEMRECT:
        if (!Valid(s, LONG_PTR(int(wp))) || !lp) return FALSE;
        *reinterpret_cast<RECT*>(lp) = ItemRect(h, s, int(wp));
        return TRUE;
    case HDM_LAYOUT: {
        // The header takes a strip of its height at the top of the rectangle given.
        auto* l = reinterpret_cast<HDLAYOUT*>(lp);
        if (!l || !l->prc || !l->pwpos) return FALSE;
        bool hidden = DWORD(GetWindowLong(h, GWL_STYLE)) & HDS_HIDDEN;
        // A hidden header takes no height, so the rectangle's top stays where it was. The window
        // itself is not moved here; the caller applies the WINDOWPOS.
        int height = hidden ? 0 : kHeight;
        *l->pwpos = WINDOWPOS{h, nullptr, l->prc->left, l->prc->top, l->prc->right - l->prc->left, height, 0};
        l->prc->top += height;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lp);
        if (!info) return -1;
        bool divider;
        info->iItem = Hit(s, info->pt, divider);
        info->flags = info->iItem < 0 ? HHT_NOWHERE : divider ? HHT_ONDIVIDER : HHT_ONHEADER;
        return info->iItem;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

// Must run before a WC_HEADER window is created, as window creation looks the class up by name.
void VLRegisterHeaderClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &HeaderProc;
    wc.lpszClassName = WC_HEADER;
    RegisterClass(&wc);
}
