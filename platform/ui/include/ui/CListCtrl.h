#pragma once
// The class library's list control (report mode): columns, items with data, states and callback text.

#include "ui/CWnd.h"
#include "ui/CommCtrl.h"
#include "ui/ListView.h"

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    int GetItemCount() const;
    int GetNextItem(int nItem, int nFlags) const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    // Sorts by the comparison of the items' data.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    BOOL DeleteColumn(int nCol);
    // The heading's text (LVCF_TEXT) and width (LVCF_WIDTH), as the mask says.
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    // The image list of a kind (LVSIL_*); the list does not own it. Returns the one it replaces.
    HIMAGELIST SetImageList(HIMAGELIST hList, int nImageList);
    HIMAGELIST GetImageList(int nImageList) const;
    // The row's whole rectangle, its icon (or state image) part or its label part in column 0.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    int HitTest(LVHITTESTINFO* pInfo) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // Starts editing the row's label in an edit box over it; LVN_ENDLABELEDIT tells the parent the text.
    HWND EditLabel(int nItem);
    HWND GetEditControl() const;
    // With LVS_OWNERDATA the list holds that many rows, row i with data i and text the parent draws or
    // gives; otherwise room for that many items is made.
    BOOL SetItemCountEx(int nItems);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL RedrawItems(int nFirst, int nLast);
    // The heading band: the columns' headings drawn across the top of the list, as tall as this.
    static constexpr int kHeaderHeight = 18;
};
