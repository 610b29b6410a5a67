#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CListCtrl.h"
#include "ui/CListView.h"

namespace {

struct Item {
    std::vector<std::string> texts; // sub-item texts; a callback item asks its parent
    bool callback = false;
    UINT state = 0;
    LPARAM data = 0;
};

struct Column {
    std::string text;
    int fmt = LVCFMT_LEFT;
    int cx = 100;
};

struct ListState {
    std::vector<Column> columns;
    std::vector<Item> items;
    int top = 0; // first row shown
};

std::map<HWND, ListState>& Lists() {
    static std::map<HWND, ListState> m;
    return m;
}

constexpr int kHeaderH = 18, kRowH = 16;

LRESULT Notify(HWND h, UINT code, int item, UINT newState, UINT oldState, UINT changed, LPARAM data) {
    NMLISTVIEW nm{};
    nm.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), code};
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = data;
    return ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&nm));
}

std::string TextOf(HWND h, ListState& s, int item, int sub) {
    Item& it = s.items[size_t(item)];
    if (!it.callback || sub != 0)
        return size_t(sub) < it.texts.size() ? it.texts[size_t(sub)] : std::string();
    // Callback text is asked for each time it is needed.
    char buf[260] = {};
    NMLVDISPINFO di{};
    di.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), LVN_GETDISPINFO};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = item;
    di.item.iSubItem = sub;
    di.item.pszText = buf;
    di.item.cchTextMax = int(sizeof buf);
    di.item.lParam = it.data;
    ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&di));
    return di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK ? std::string(di.item.pszText)
                                                                    : std::string();
}

BOOL SetState(HWND h, ListState& s, int item, UINT state, UINT mask) {
    auto one = [&](int i) {
        Item& it = s.items[size_t(i)];
        UINT next = (it.state & ~mask) | (state & mask);
        if (next == it.state) return;
        UINT old = it.state;
        it.state = next;
        Notify(h, LVN_ITEMCHANGED, i, next, old, LVIF_STATE, it.data);
    };
    if (item == -1) {
        for (int i = 0; i < int(s.items.size()); ++i)
            one(i);
    } else {
        if (item < 0 || item >= int(s.items.size())) return FALSE;
        // One selection in a single-selection list: the old item goes first.
        if ((mask & state & LVIS_SELECTED) && (::GetWindowLong(h, GWL_STYLE) & LVS_SINGLESEL))
            for (int i = 0; i < int(s.items.size()); ++i)
                if (i != item && (s.items[size_t(i)].state & LVIS_SELECTED)) {
                    UINT old = s.items[size_t(i)].state;
                    s.items[size_t(i)].state &= ~LVIS_SELECTED;
                    Notify(h, LVN_ITEMCHANGED, i, s.items[size_t(i)].state, old, LVIF_STATE,
                           s.items[size_t(i)].data);
                }
        one(item);
    }
    ::InvalidateRect(h, nullptr, TRUE);
    return TRUE;
}

void CopyOut(const std::string& text, LPSTR buf, int max) {
    if (!buf || max <= 0) return;
    size_t n = std::min(text.size(), size_t(max - 1));
    std::copy_n(text.data(), n, buf);
    buf[n] = '\0';
}

void Paint(HWND h, ListState& s) {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(h, &ps);
    CDC dc;
    dc.Attach(hdc);
    CRect rc;
    ::GetClientRect(h, &rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldFont = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    bool header = !(::GetWindowLong(h, GWL_STYLE) & LVS_NOCOLUMNHEADER);
    int y = 0;
    if (header) {
        int x = 0;
        for (const Column& c : s.columns) {
            CRect cell(x, 0, x + c.cx, kHeaderH);
            dc.FillSolidRect(&cell, ::GetSysColor(COLOR_BTNFACE));
            dc.Draw3dRect(&cell, RGB(255, 255, 255), RGB(128, 128, 128));
            dc.SetTextColor(RGB(0, 0, 0));
            dc.TextOut(x + 4, 2, c.text.c_str(), int(c.text.size()));
            x += c.cx;
        }
        y = kHeaderH;
    }
    for (int i = s.top; i < int(s.items.size()) && y < rc.bottom; ++i, y += kRowH) {
        bool sel = s.items[size_t(i)].state & LVIS_SELECTED;
        int x = 0;
        if (sel) dc.FillSolidRect(0, y, rc.right, kRowH, ::GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(sel ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_WINDOWTEXT));
        for (int c = 0; c < std::max<int>(1, int(s.columns.size())); ++c) {
            std::string text = TextOf(h, s, i, c);
            int cx = c < int(s.columns.size()) ? s.columns[size_t(c)].cx : rc.right;
            CRect cell(x + 2, y, x + cx - 2, y + kRowH);
            dc.DrawText(text.c_str(), int(text.size()), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            x += cx;
        }
    }
    ::SelectObject(hdc, oldFont);
    dc.Detach();
    ::EndPaint(h, &ps);
}

LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    ListState& s = Lists()[h];
    switch (msg) {
    case WM_NCDESTROY:
        Lists().erase(h);
        return ::DefWindowProc(h, msg, w, l);
    case WM_PAINT:
        Paint(h, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(h);
        int y = GET_Y_LPARAM(l) - ((::GetWindowLong(h, GWL_STYLE) & LVS_NOCOLUMNHEADER) ? 0 : kHeaderH);
        if (y < 0) {
            int x = GET_X_LPARAM(l), left = 0;
            for (int c = 0; c < int(s.columns.size()); left += s.columns[size_t(c)].cx, ++c)
                if (x >= left && x < left + s.columns[size_t(c)].cx) {
                    NMLISTVIEW nm{};
                    nm.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), LVN_COLUMNCLICK};
                    nm.iItem = -1;
                    nm.iSubItem = c;
                    ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)),
                                  reinterpret_cast<LPARAM>(&nm));
                }
            return 0;
        }
        int item = s.top + y / kRowH;
        if (item >= int(s.items.size())) item = -1;
        // A click deselects the old items first, then selects and focuses the new one.
        for (int i = 0; i < int(s.items.size()); ++i)
            if (i != item && (s.items[size_t(i)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
                SetState(h, s, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (item >= 0) SetState(h, s, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NMHDR nm{h, UINT_PTR(::GetDlgCtrlID(h)), msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK};
        ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&nm));
        return 0;
    }
    case LVM_GETITEMCOUNT:
        return LRESULT(s.items.size());
    case LVM_INSERTCOLUMN: {
        auto* col = reinterpret_cast<const LVCOLUMN*>(l);
        if (!col) return -1;
        Column c;
        if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText;
        if (col->mask & LVCF_FMT) c.fmt = col->fmt;
        if (col->mask & LVCF_WIDTH) c.cx = col->cx;
        size_t at = std::min(size_t(w), s.columns.size());
        s.columns.insert(s.columns.begin() + long(at), c);
        ::InvalidateRect(h, nullptr, TRUE);
        return LRESULT(at);
    }
    case LVM_SETCOLUMNWIDTH:
        if (w >= s.columns.size()) return FALSE;
        s.columns[w].cx = int(LOWORD(l));
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return w < s.columns.size() ? s.columns[w].cx : 0;
    case LVM_INSERTITEM: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        if (!it || it->iSubItem != 0) return -1;
        Item n;
        n.texts.resize(1);
        if (it->mask & LVIF_TEXT) {
            if (it->pszText == LPSTR_TEXTCALLBACK)
                n.callback = true;
            else if (it->pszText)
                n.texts[0] = it->pszText;
        }
        if (it->mask & LVIF_PARAM) n.data = it->lParam;
        int at = std::clamp(it->iItem, 0, int(s.items.size()));
        s.items.insert(s.items.begin() + at, n);
        Notify(h, LVN_INSERTITEM, at, 0, 0, 0, n.data);
        if ((it->mask & LVIF_STATE) && (it->state & it->stateMask))
            SetState(h, s, at, it->state, it->stateMask);
        ::InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        int item = msg == LVM_SETITEM ? (it ? it->iItem : -1) : int(w);
        if (!it || item < 0 || item >= int(s.items.size()) || it->iSubItem < 0) return FALSE;
        Item& target = s.items[size_t(item)];
        if (msg == LVM_SETITEMTEXT || (it->mask & LVIF_TEXT)) {
            if (size_t(it->iSubItem) >= target.texts.size()) target.texts.resize(size_t(it->iSubItem) + 1);
            if (it->pszText == LPSTR_TEXTCALLBACK && it->iSubItem == 0) {
                target.callback = true;
            } else {
                if (it->iSubItem == 0) target.callback = false;
                target.texts[size_t(it->iSubItem)] = it->pszText ? it->pszText : "";
            }
        }
        if (msg == LVM_SETITEM && (it->mask & LVIF_PARAM)) target.data = it->lParam;
        if (msg == LVM_SETITEM && (it->mask & LVIF_STATE)) SetState(h, s, item, it->state, it->stateMask);
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEM: {
        auto* it = reinterpret_cast<LVITEM*>(l);
        if (!it || it->iItem < 0 || it->iItem >= int(s.items.size())) return FALSE;
        Item& src = s.items[size_t(it->iItem)];
        if (it->mask & LVIF_TEXT) CopyOut(TextOf(h, s, it->iItem, it->iSubItem), it->pszText, it->cchTextMax);
        if (it->mask & LVIF_PARAM) it->lParam = src.data;
        if (it->mask & LVIF_STATE) it->state = src.state & it->stateMask;
        return TRUE;
    }
    case LVM_GETITEMTEXT: {
        auto* it = reinterpret_cast<LVITEM*>(l);
        if (!it || int(w) < 0 || int(w) >= int(s.items.size())) return 0;
        std::string t = TextOf(h, s, int(w), it->iSubItem);
        CopyOut(t, it->pszText, it->cchTextMax);
        return LRESULT(std::min<size_t>(t.size(), it->cchTextMax > 0 ? size_t(it->cchTextMax - 1) : 0));
    }
    case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        return it ? SetState(h, s, int(intptr_t(w)), it->state, it->stateMask) : FALSE;
    }
    case LVM_GETITEMSTATE:
        return w < s.items.size() ? LRESULT(s.items[w].state & UINT(l)) : 0;
    case LVM_GETNEXTITEM: {
        int start = int(intptr_t(w));
        UINT flags = UINT(LOWORD(l));
        for (int i = start + 1; i < int(s.items.size()); ++i) {
            UINT st = s.items[size_t(i)].state;
            if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
            if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
            return i;
        }
        return -1;
    }
    case LVM_DELETEITEM: {
        if (w >= s.items.size()) return FALSE;
        Notify(h, LVN_DELETEITEM, int(w), 0, 0, 0, s.items[w].data);
        s.items.erase(s.items.begin() + long(w));
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS:
        Notify(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0);
        s.items.clear();
        s.top = 0;
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_SORTITEMS: {
        auto cmp = reinterpret_cast<PFNLVCOMPARE>(l);
        if (!cmp) return FALSE;
        LPARAM sortData = LPARAM(w);
        std::stable_sort(s.items.begin(), s.items.end(),
                         [&](const Item& a, const Item& b) { return cmp(a.data, b.data, sortData) < 0; });
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_ENSUREVISIBLE: {
        CRect rc;
        ::GetClientRect(h, &rc);
        int rows = std::max(1, (rc.Height() - kHeaderH) / kRowH);
        int item = int(w);
        if (item < s.top)
            s.top = item;
        else if (item >= s.top + rows)
            s.top = item - rows + 1;
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

void EnsureListClass() {
    WNDCLASS wc{};
    if (::GetClassInfo(nullptr, WC_LISTVIEW, &wc)) return;
    wc.lpfnWndProc = &ListProc;
    wc.lpszClassName = WC_LISTVIEW;
    ::RegisterClass(&wc);
}

const bool registered = (EnsureListClass(), true);

} // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    EnsureListClass();
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int) {
    LVCOLUMN c;
    c.mask = LVCF_TEXT | LVCF_FMT | (nWidth >= 0 ? LVCF_WIDTH : 0);
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    c.fmt = nFormat;
    c.cx = nWidth;
    return int(::SendMessage(m_hWnd, LVM_INSERTCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
    return int(::SendMessage(m_hWnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
    LVITEM it;
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&it);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
    LVITEM it;
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return BOOL(::SendMessage(m_hWnd, LVM_SETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&it)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    char buf[1024] = {};
    LVITEM it;
    it.iSubItem = nSubItem;
    it.pszText = buf;
    it.cchTextMax = int(sizeof buf);
    ::SendMessage(m_hWnd, LVM_GETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&it));
    return CString(buf);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    it.lParam = LPARAM(dwData);
    return BOOL(::SendMessage(m_hWnd, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    ::SendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return DWORD_PTR(it.lParam);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM it;
    it.state = nState;
    it.stateMask = nMask;
    return BOOL(
        ::SendMessage(m_hWnd, LVM_SETITEMSTATE, WPARAM(intptr_t(nItem)), reinterpret_cast<LPARAM>(&it)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return UINT(::SendMessage(m_hWnd, LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
}

int CListCtrl::GetItemCount() const {
    return int(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return int(::SendMessage(m_hWnd, LVM_GETNEXTITEM, WPARAM(intptr_t(nItem)), MAKELPARAM(nFlags, 0)));
}

BOOL CListCtrl::DeleteItem(int nItem) {
    return BOOL(::SendMessage(m_hWnd, LVM_DELETEITEM, WPARAM(nItem), 0));
}

BOOL CListCtrl::DeleteAllItems() {
    return BOOL(::SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return BOOL(::SendMessage(m_hWnd, LVM_SORTITEMS, WPARAM(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return BOOL(::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0)));
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return int(::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, WPARAM(nCol), 0));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    return BOOL(::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, WPARAM(nItem), 0));
}

// The view.

IMPLEMENT_DYNCREATE(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CListView::CListView() = default;

CListView::~CListView() {
    m_list.m_hWnd = nullptr;
}

CListCtrl& CListView::GetListCtrl() const {
    // A wrapper of the view's own window, never its owner.
    m_list.m_hWnd = m_hWnd;
    return m_list;
}

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs) {
    EnsureListClass();
    cs.lpszClass = WC_LISTVIEW;
    cs.style |= LVS_REPORT;
    return CView::PreCreateWindow(cs);
}

void CListView::OnDraw(CDC*) {}

void CListView::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}

void CListView::OnLButtonDown(UINT nFlags, CPoint point) {
    CView::OnLButtonDown(nFlags, point);
    DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}
