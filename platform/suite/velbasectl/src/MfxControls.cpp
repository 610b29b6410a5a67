/*
 * Turns a placeholder child window into its rectangle in the parent's client coordinates, and
 * fills a list box from a path.
 */
#include "velbasectl/MfxControls.h"

#include "ui/CListBox.h"
#include "velbase/VLPath.h"

BOOL MfxDestroyStaticAndGetRect(CWnd* pParent, UINT nID, CRect& rect) {
    rect.SetRectEmpty();
    HWND child = pParent && pParent->m_hWnd ? ::GetDlgItem(pParent->m_hWnd, int(nID)) : nullptr;
    if (!child) return FALSE;
    RECT rc;
    ::GetWindowRect(child, &rc);
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ::ScreenToClient(pParent->m_hWnd, &tl);
    ::ScreenToClient(pParent->m_hWnd, &br);
    // The corners are read while the child still exists, since a destroyed window has no
    // rectangle; a missing child has already returned with an empty one.
    rect.SetRect(tl.x, tl.y, br.x, br.y);
    if (CWnd* w = CWnd::FromHandlePermanent(child))
        w->DestroyWindow();
    else
        ::DestroyWindow(child);
    return TRUE;
}

int VLPath::LB_Dir(CListBox& listBox, LPCSTR path) {
    return listBox.Dir(DDL_READWRITE, path);
}

int VLPath::LB_Dir(CListBox& listBox) const {
    CString copy(*this);
    return LB_Dir(listBox, copy);
}
