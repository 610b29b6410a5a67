/*
 * Fills the property pages of a calendar item and writes the user's choices back to it: type,
 * storage times and icon on one page, layouts on another, dates on a third. OnInitDialog copies
 * the item's state into the controls, and the click handlers then change both the controls and the
 * item. Edits reach the item at the click and set m_bObjectChanged; they are not held until the
 * sheet closes. The pages share the helpers below, which address controls by ID through raw window
 * messages. With a null m_pItem the pages still open, but the handlers change nothing.
 */
#include "main/COleProperties.h"

#include "main/CRectItem.h"

#include "base/FileTime.h"
#include "data/VLCalDoc.h"
#include "resources/Resources.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/ListControls.h"
#include "velbasectl/MfxControls.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(COlePropertySh, CPropertySheet)
IMPLEMENT_DYNCREATE(COlePropGeneral, CPropertyPage)
IMPLEMENT_DYNCREATE(COlePropView, CPropertyPage)
IMPLEMENT_DYNCREATE(COlePropDate, CPropertyPage)

namespace {

constexpr UINT IDC_TYPE = 4014, IDC_CREATED = 4016, IDC_MODIFIED = 4017, IDC_ACCESSED = 4018, IDC_ICON = 4020;
constexpr UINT IDC_LAYOUTS = 4006, IDC_SHOWN_ON = 4007, IDC_ALL_LAYOUTS = 4005;
constexpr UINT IDC_NAVIGATOR = 451, IDC_DATES = 4000, IDC_ALL_DATES = 4003;
constexpr UINT IDC_ADD = 649, IDC_DELETE = 4001;
// Layout names sit in consecutive string resources, so type 2 is loaded from 132.
constexpr UINT IDS_FIRST_LAYOUT = 130;

LRESULT Send(CWnd* page, UINT id, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return ::SendMessage(::GetDlgItem(page->m_hWnd, int(id)), msg, w, l);
}

// The pointer is only borrowed. SendMessage returns after the control has handled the message, so
// a temporary CString in the same expression lives long enough.
LPARAM Text(LPCSTR s) {
    return LPARAM(reinterpret_cast<intptr_t>(s));
}

// Works for list and combo boxes alike, as the caller supplies the message pair. The reported
// length excludes the terminator, hence the extra character; a negative length means a bad index
// and gives an empty string.
CString ItemText(CWnd* page, UINT id, UINT getLen, UINT getText, int index) {
    const LRESULT n = Send(page, id, getLen, WPARAM(index));
    if (n < 0) return {};
    CString s;
    Send(page, id, getText, WPARAM(index), Text(s.GetBuffer(int(n) + 1)));
    s.ReleaseBuffer();
    return s;
}

void EnableItems(CWnd* page, std::initializer_list<UINT> ids, BOOL enable) {
    for (UINT id : ids)
        ::EnableWindow(::GetDlgItem(page->m_hWnd, int(id)), enable);
}

} // namespace

// Unpacks the DOS date and time words. For example, date 11953 is 23<<9 | 5<<5 | 17, giving 17 May
// 2003, and time 29637 is 14<<11 | 30<<5 | 5, giving 14:30:10, because seconds are stored in units
// of two.
CString StorageTimeText(const FILETIME& ft) {
    WORD dosDate = 0, dosTime = 0;
    // A failed conversion zeroes both words, so day 0 leads to "N/A" below.
    if (!FileTimeToDosDateTime(&ft, &dosDate, &dosTime)) dosDate = dosTime = 0;
    const BYTE day = BYTE(dosDate & 0x1F), month = BYTE((dosDate >> 5) & 0x0F);
    if (day == 0 || day > 31 || month == 0 || month > 12) return "N/A";
    VLDate date;
    date.SetDate(day, month, WORD(1980 + (dosDate >> 9)));
    CString text;
    date.DateToLongString(text, TRUE, FALSE, FALSE);
    char time[32];
    std::snprintf(time, sizeof time, "  %02d:%02d:%02d", dosTime >> 11, (dosTime >> 5) & 0x3F,
                  (dosTime & 0x1F) * 2);
    return text + time;
}

// Changes just the given bit in word and leaves the others as they were. It marks the object
// changed whichever way the box was clicked.
BOOL COleItemPage::TakeCheck(UINT nID, DWORD& word, DWORD bit) {
    const BOOL checked = Send(this, nID, BM_GETCHECK) == BST_CHECKED;
    word = checked ? word | bit : word & ~bit;
    m_bObjectChanged = TRUE;
    return checked;
}

COlePropertySh::COlePropertySh(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

COlePropGeneral::COlePropGeneral(CRectItem* pItem) : COleItemPage(IDD, pItem) {}

// The page owns the icon from GetClassIcon; the static control merely displays it.
COlePropGeneral::~COlePropGeneral() {
    if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL COlePropGeneral::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (!m_pItem) return TRUE;
    Send(this, IDC_TYPE, EM_REPLACESEL, FALSE, Text(m_pItem->GetUserTypeName()));
    FILETIME times[3];
    m_pItem->VLGetStorageTimes(&times[0], &times[1], &times[2]);
    const UINT ids[3] = {IDC_CREATED, IDC_MODIFIED, IDC_ACCESSED};
    for (int i = 0; i < 3; ++i)
        Send(this, ids[i], EM_REPLACESEL, FALSE, Text(StorageTimeText(times[i])));
    m_hIcon = m_pItem->GetClassIcon();
    if (m_hIcon) Send(this, IDC_ICON, STM_SETICON, WPARAM(reinterpret_cast<uintptr_t>(m_hIcon)));
    return TRUE;
}

BEGIN_MESSAGE_MAP(COlePropView, CPropertyPage)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_BN_CLICKED(IDC_ALL_LAYOUTS, OnAllLayouts)
END_MESSAGE_MAP()

COlePropView::COlePropView(CRectItem* pItem) : COleItemPage(IDD, pItem) {}

BOOL COlePropView::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // A name's position in the combo box doubles as its layout type, so the names must go in by
    // type order and stay unsorted.
    for (UINT t = 0; t < UINT(CRectItem::kLayoutTypes); ++t) {
        CString name;
        if (name.LoadString(IDS_FIRST_LAYOUT + t)) Send(this, IDC_LAYOUTS, CB_ADDSTRING, 0, Text(name));
    }
    CVelmainApp* app = GetVelmainApp();
    if (app && app->m_pCurrentCalDoc)
        Send(this, IDC_LAYOUTS, CB_SETCURSEL, WPARAM(app->m_pCurrentCalDoc->GetLayoutType()));
    if (!m_pItem) return TRUE;
    // Bit t of the mask stands for layout type t: with bits 0 and 2 set, the first and third combo
    // names are listed.
    for (int t = 0; t < CRectItem::kLayoutTypes; ++t)
        if (m_pItem->m_dwLayoutMask & (1u << t))
            Send(this, IDC_SHOWN_ON, LB_ADDSTRING, 0,
                 Text(ItemText(this, IDC_LAYOUTS, CB_GETLBTEXTLEN, CB_GETLBTEXT, t)));
    const BOOL all = (m_pItem->m_dwLayoutMask & CRectItem::kAllLayouts) != 0;
    Send(this, IDC_ALL_LAYOUTS, BM_SETCHECK, all ? BST_CHECKED : BST_UNCHECKED);
    EnableChoices(!all);
    return TRUE;
}

// The check box itself is left out, so the user can still clear it.
void COlePropView::EnableChoices(BOOL bEnable) {
    EnableItems(this, {IDC_LAYOUTS, IDC_SHOWN_ON, IDC_ADD, IDC_DELETE}, bEnable);
}

void COlePropView::OnAdd() {
    const int type = int(Send(this, IDC_LAYOUTS, CB_GETCURSEL));
    // CB_GETCURSEL gives a negative value when nothing is selected, which must not reach the shift
    // below.
    if (!m_pItem || type < 0 || type >= CRectItem::kLayoutTypes) return;
    const CString name = ItemText(this, IDC_LAYOUTS, CB_GETLBTEXTLEN, CB_GETLBTEXT, type);
    if (Send(this, IDC_SHOWN_ON, LB_FINDSTRINGEXACT, WPARAM(-1), Text(name)) != LB_ERR) return;
    m_pItem->m_dwLayoutMask |= 1u << type;
    Send(this, IDC_SHOWN_ON, LB_ADDSTRING, 0, Text(name));
    m_bObjectChanged = TRUE;
}

// Refuses to remove the last remaining entry. A row number here is not a layout type, so the type
// is found by looking the name up in the combo box: if row 1 names type 3, mask 0xA becomes 0x2.
void COlePropView::OnDelete() {
    if (!m_pItem || Send(this, IDC_SHOWN_ON, LB_GETCOUNT) < 2) return;
    const int sel = int(Send(this, IDC_SHOWN_ON, LB_GETCURSEL));
    if (sel < 0) return;
    // Read the name before deleting, since afterwards the index refers to another row or none.
    const CString name = ItemText(this, IDC_SHOWN_ON, LB_GETTEXTLEN, LB_GETTEXT, sel);
    Send(this, IDC_SHOWN_ON, LB_DELETESTRING, WPARAM(sel));
    const int type = int(Send(this, IDC_LAYOUTS, CB_FINDSTRINGEXACT, WPARAM(-1), Text(name)));
    if (type >= 0 && type < CRectItem::kLayoutTypes) m_pItem->m_dwLayoutMask &= ~(1u << type);
    m_bObjectChanged = TRUE;
}

void COlePropView::OnAllLayouts() {
    if (m_pItem) EnableChoices(!TakeCheck(IDC_ALL_LAYOUTS, m_pItem->m_dwLayoutMask, CRectItem::kAllLayouts));
}

BEGIN_MESSAGE_MAP(COlePropDate, CPropertyPage)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_BN_CLICKED(IDC_ALL_DATES, OnAllDates)
END_MESSAGE_MAP()

COlePropDate::COlePropDate(CRectItem* pItem) : COleItemPage(IDD, pItem) {
    m_date.SetDateNull();
}

BOOL COlePropDate::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CRect area;
    // The navigator is created under the ID that EnableChoices uses to enable or disable it.
    if (MfxDestroyStaticAndGetRect(this, IDC_NAVIGATOR, area))
        m_Navigator.Create(this, area, IDC_NAVIGATOR, &m_date);
    if (!m_pItem) return TRUE;
    if (m_pItem->m_pDates)
        for (POSITION pos = m_pItem->m_pDates->GetHeadPosition(); pos;) {
            CString text;
            static_cast<VLDate*>(m_pItem->m_pDates->GetNext(pos))->DateToShortString(text, FALSE);
            Send(this, IDC_DATES, LB_ADDSTRING, 0, Text(text));
        }
    const BOOL all = (m_pItem->m_dwFlags & CRectItem::kAlways) != 0;
    Send(this, IDC_ALL_DATES, BM_SETCHECK, all ? BST_CHECKED : BST_UNCHECKED);
    EnableChoices(!all);
    return TRUE;
}

void COlePropDate::EnableChoices(BOOL bEnable) {
    EnableItems(this, {IDC_NAVIGATOR, IDC_DATES, IDC_ADD, IDC_DELETE}, bEnable);
}

void COlePropDate::OnAdd() {
    if (!m_pItem) return;
    m_date = m_Navigator.GetDate();
    CString text;
    m_date.DateToShortString(text, FALSE);
    // Duplicates are detected by their displayed short text.
    if (Send(this, IDC_DATES, LB_FINDSTRINGEXACT, WPARAM(-1), Text(text)) != LB_ERR) return;
    // Walk while the listed date is earlier; insert before the first that is not, else append.
    CObList& dates = m_pItem->Dates();
    // Counts along with pos to give the matching list box row. With 3, 10 and 20 May present, 12
    // May stops at index 2, before the 20th; 25 May is appended and gets row 3.
    int index = 0;
    POSITION pos = dates.GetHeadPosition();
    while (pos && static_cast<VLDate*>(dates.GetAt(pos))->Compare(m_date) < 0) {
        dates.GetNext(pos);
        ++index;
    }
    // The list stores pointers, and m_date is overwritten by the next add, so each entry needs its
    // own heap copy. OnDelete frees it.
    auto* copy = new VLDate(m_date);
    if (pos && static_cast<VLDate*>(dates.GetAt(pos))->Compare(m_date) != 0)
        dates.InsertBefore(pos, copy);
    else
        dates.AddTail(copy), index = int(dates.GetCount()) - 1;
    // The list shows the object's dates in their order.
    Send(this, IDC_DATES, LB_INSERTSTRING, WPARAM(index), Text(text));
    m_bObjectChanged = TRUE;
}

void COlePropDate::OnDelete() {
    if (!m_pItem || Send(this, IDC_DATES, LB_GETCOUNT) < 2) return;
    const int sel = int(Send(this, IDC_DATES, LB_GETCURSEL));
    if (sel < 0) return;
    const CString text = ItemText(this, IDC_DATES, LB_GETTEXTLEN, LB_GETTEXT, sel);
    Send(this, IDC_DATES, LB_DELETESTRING, WPARAM(sel));
    // The date leaves the object too, so that it does not come back the next time.
    if (CObList* dates = m_pItem->m_pDates)
        for (POSITION pos = dates->GetHeadPosition(); pos;) {
            // GetNext moves pos on, so the current node's position is kept for RemoveAt, which
            // unlinks the node without freeing the date.
            const POSITION at = pos;
            auto* date = static_cast<VLDate*>(dates->GetNext(pos));
            CString shown;
            date->DateToShortString(shown, FALSE);
            if (shown == text) {
                dates->RemoveAt(at);
                delete date;
                break;
            }
        }
    m_bObjectChanged = TRUE;
}

// Checking the box disables the date controls but leaves the stored dates in place.
void COlePropDate::OnAllDates() {
    if (m_pItem) EnableChoices(!TakeCheck(IDC_ALL_DATES, m_pItem->m_dwFlags, CRectItem::kAlways));
}
