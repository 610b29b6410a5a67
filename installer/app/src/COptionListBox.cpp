/*
 * Draws two lists row by row: the options with a check picture and their size, and the drives with
 * their free space. Both take the row height from the text height and send their items through
 * DrawListItem, which calls the list's own DrawRow in the right colours. A click on an option's
 * picture changes the option and its descendants. The option list also keeps the total size and
 * the description in its parent window up to date.
 */
#include "velsetup/COptionListBox.h"

#include "velsetup/CInstallApp.h"

#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "installer/CDiskSize.h"
#include "resources/Resources.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"

namespace {
constexpr int kTotalSize = 1026, kDescription = 1018;
constexpr int kPictureColumn = 17, kPictureSide = 11;

CString Megabytes(ULONGLONG bytes, BOOL roundTinyUp) {
    CString out;
    CDiskSize(bytes).Format(out, roundTinyUp);
    return out;
}

// Options know their parent by name only, so the whole list is searched until one names this
// option.
BOOL HasChildren(COptionList& options, const CString& name) {
    for (POSITION pos = options.GetHeadPosition(); pos;)
        if (options.GetNextOption(pos)->GetParentOption() == name) return TRUE;
    return FALSE;
}

// The edges of item 0, the list's client width.
void RowEdges(HWND list, int& left, int& right) {
    RECT rc = {};
    // An empty list has no item 0 and answers LB_ERR; the client area then gives the width.
    if (::SendMessage(list, LB_GETITEMRECT, 0, LPARAM(reinterpret_cast<intptr_t>(&rc))) == LB_ERR)
        ::GetClientRect(list, &rc);
    left = rc.left;
    right = rc.right;
}

int TextHeightOfM(HWND list) {
    HDC hdc = ::GetDC(list);
    CDC* dc = CDC::FromHandle(hdc);
    const int height = dc->GetTextExtent("M", 1).cy;
    ::ReleaseDC(list, hdc);
    return height;
}

// Selection and focus from the action and state bits, the row drawn by the caller's function.
template <typename Row> void DrawListItem(const DRAWITEMSTRUCT& item, Row row) {
    CDC* dc = CDC::FromHandle(item.hDC);
    if (item.itemAction & ODA_DRAWENTIRE) row(dc);
    // The row is drawn again on the highlight colour, both when it is drawn whole and when only
    // its selection changes. Saving the device context keeps these colours from reaching the next
    // row.
    if ((item.itemState & ODS_SELECTED) && (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        const int saved = dc->SaveDC();
        dc->FillSolidRect(&item.rcItem, ::GetSysColor(COLOR_HIGHLIGHT));
        dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        row(dc);
        dc->RestoreDC(saved);
    }
    // The row has just lost its selection, so the highlight is wiped with the window colour before
    // the row is drawn.
    if (!(item.itemState & ODS_SELECTED) && (item.itemAction & ODA_SELECT)) {
        const int saved = dc->SaveDC();
        dc->FillSolidRect(&item.rcItem, ::GetSysColor(COLOR_WINDOW));
        row(dc);
        dc->RestoreDC(saved);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(COptionListBox, CListBox)
ON_WM_CREATE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int COptionListBox::OnCreate(LPCREATESTRUCT lpcs) {
    // The message goes straight to the default procedure. Only -1 means failure and stops the
    // creation.
    return DefWindowProc(WM_CREATE, 0, LPARAM(reinterpret_cast<intptr_t>(lpcs))) == -1 ? -1 : 0;
}

void COptionListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    m_itemHeight = TextHeightOfM(m_hWnd);
    mis->itemHeight = UINT(m_itemHeight);
}

UINT COptionListBox::CheckPicture(COption* option) {
    COptionList& options = GetInstallApp()->Options();
    const BOOL user = option->m_userChoose;
    const CString name = option->GetOption();
    // An option without children shows its own state. One with children shows that of its
    // descendants, so a partly selected branch gets 130 if the user may choose it and 131 if not.
    if (!HasChildren(options, name)) return option->IsSelected() ? (user ? 112 : 114) : (user ? 107 : 129);
    if (options.AllDescendantsSelected(name)) return user ? 112 : 114;
    if (options.AnyDescendantSelected(name)) return user ? 130 : 131;
    if (options.NoDescendantSelected(name)) return user ? 107 : 129;
    // Zero stands for no picture; DrawRow then leaves the column empty.
    return 0;
}

void COptionListBox::ShowTotal() {
    CWnd* parent = GetParent();
    if (!parent) return;
    ::SetDlgItemText(parent->m_hWnd, kTotalSize, Megabytes(GetInstallApp()->Options().GetTotalSpace(), TRUE));
}

void COptionListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // Drawing also refreshes the parent's texts, so a change of selection, which redraws rows,
    // updates the description without a handler of its own.
    ShowTotal();
    ++m_drawnItems;
    if (CWnd* parent = GetParent()) {
        const int selected = GetCurSel();
        CString description =
            GetInstallApp()->Interface().GetText(CInstallInterface::kDefaultOptionDescription);
        // Without a selection the index is negative and the default description stays.
        if (selected >= 0)
            description = static_cast<COption*>(GetItemDataPtr(selected))->GetOptionDescription();
        ::SetDlgItemText(parent->m_hWnd, kDescription, description);
    }
    // An empty list that gets the focus is drawn with item number -1. The parent's texts are
    // already set by then, but there is no row to draw.
    if (dis->itemID == UINT(-1)) return;
    DrawListItem(*dis, [&](CDC* dc) { DrawRow(dc, *dis); });
}

void COptionListBox::DrawRow(CDC* dc, const DRAWITEMSTRUCT& item) {
    auto* option = reinterpret_cast<COption*>(item.itemData);
    if (!option) return;
    const int saved = dc->SaveDC();
    int left = 0, right = 0;
    RowEdges(m_hWnd, left, right);
    const int y = item.rcItem.top + 2;
    const CString text = option->GetDialogText();
    dc->TextOut(20, y, text, text.GetLength());
    const CString size =
        Megabytes(GetInstallApp()->Options().GetSpaceWithDescendants(option->GetOption()), TRUE);
    // The text's width is taken off so that the sizes line up on the right. In a list 200 wide
    // every number ends at 165 and "MB" at 185.
    dc->TextOut(right - left - dc->GetTextExtent(size).cx - 35, y, size, size.GetLength());
    dc->TextOut(right - left - dc->GetTextExtent(CString("MB")).cx - 15, y, "MB", 2);
    if (const UINT id = CheckPicture(option)) {
        if (HBITMAP picture = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id))) {
            BITMAP info = {};
            ::GetObject(picture, sizeof info, &info);
            CDC source;
            source.CreateCompatibleDC(dc);
            // The old bitmap is kept so that it can go back before the picture is deleted, as a
            // bitmap still selected into a device context cannot be deleted.
            HGDIOBJ old = ::SelectObject(source.m_hDC, picture);
            // Any bitmap is scaled to 11 by 11. It covers columns 3 to 13, inside the 17 columns
            // that OnLButtonUp accepts as a click on the picture.
            dc->StretchBlt(3, item.rcItem.top + 3, kPictureSide, kPictureSide, &source, 0, 0, info.bmWidth,
                           info.bmHeight, SRCCOPY);
            ::SelectObject(source.m_hDC, old);
            ::DeleteObject(picture);
        }
    }
    dc->RestoreDC(saved);
}

void COptionListBox::OnLButtonUp(UINT flags, CPoint point) {
    const int selected = GetCurSel();
    // The list has already moved its selection when the button went down, so the current selection
    // is the clicked row and only the column is left to test.
    if (selected >= 0 && point.x < kPictureColumn) {
        auto* option = static_cast<COption*>(GetItemDataPtr(selected));
        // Options the user may not choose ignore the click.
        if (option && option->m_userChoose) {
            const BOOL check = option->IsSelected() ? FALSE : TRUE;
            option->SetChecked(check);
            GetInstallApp()->Options().SetDescendantsChecked(option->GetOption(), check);
            // The whole list is redrawn after this, because the pictures of parents and children
            // change along with the clicked row.
            ShowTotal();
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
    }
    // Runs for every click, so that the list box can end its own mouse handling.
    DefWindowProc(WM_LBUTTONUP, WPARAM(flags), MAKELPARAM(point.x, point.y));
}

BEGIN_MESSAGE_MAP(CDriveListBox, CListBox)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CDriveListBox::OnCreate(LPCREATESTRUCT lpcs) {
    return DefWindowProc(WM_CREATE, 0, LPARAM(reinterpret_cast<intptr_t>(lpcs))) == -1 ? -1 : 0;
}

void CDriveListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    m_itemHeight = TextHeightOfM(m_hWnd);
    mis->itemHeight = UINT(m_itemHeight);
}

void CDriveListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    ++m_drawnItems;
    // As in the option list, -1 means that there is no row to draw.
    if (dis->itemID == UINT(-1)) return;
    DrawListItem(*dis, [&](CDC* dc) { DrawRow(dc, *dis); });
}

void CDriveListBox::DrawRow(CDC* dc, const DRAWITEMSTRUCT& item) {
    auto* drive = reinterpret_cast<CDriveInfo*>(item.itemData);
    if (!drive) return;
    int left = 0, right = 0;
    RowEdges(m_hWnd, left, right);
    const int y = item.rcItem.top + 2;
    // Room for the letter, the colon and an end mark, for example "C:"; only the two visible
    // characters are drawn.
    char name[3] = {drive->Letter(), ':', 0};
    dc->TextOut(15, y, name, 2);
    const CString free = Megabytes(drive->m_freeBytes, FALSE);
    // Lined up on the right like the option sizes, but 5 pixels nearer the edge: the numbers end
    // 30 pixels from it and "MB" 10.
    dc->TextOut(right - left - dc->GetTextExtent(free).cx - 30, y, free, free.GetLength());
    dc->TextOut(right - left - dc->GetTextExtent(CString("MB")).cx - 10, y, "MB", 2);
}
