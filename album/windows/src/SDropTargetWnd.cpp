/*
 * Links OLE drag and drop to the window classes. SWndDropTarget receives the OLE callbacks, casts
 * the window to SDropTargetWnd and passes them on, and the window's own handlers refuse everything
 * until a derived class overrides them. The target is registered once the window exists and
 * revoked when it is destroyed.
 */
#include "windows/SDropTargetWnd.h"

// The class library's window has no record of its own here, so the record's base is CObject.
IMPLEMENT_DYNAMIC(SDropTargetWnd, CObject)

DROPEFFECT SWndDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                       CPoint point) {
    // The window learns of the entry, but the effect shown waits for the first drag-over.
    if (auto* w = dynamic_cast<SDropTargetWnd*>(pWnd)) w->OnDragEnter(pDataObject, dwKeyState, point);
    return COleDropTarget::OnDragEnter(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT SWndDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                      CPoint point) {
    auto* w = dynamic_cast<SDropTargetWnd*>(pWnd);
    // A window of another class refuses the drag, since the cast gives null.
    return w ? w->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void SWndDropTarget::OnDragLeave(CWnd* pWnd) {
    if (auto* w = dynamic_cast<SDropTargetWnd*>(pWnd)) w->OnDragLeave();
    // The base class still gets the leave after the window, so it can end its own drag handling.
    COleDropTarget::OnDragLeave(pWnd);
}

BOOL SWndDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
    auto* w = dynamic_cast<SDropTargetWnd*>(pWnd);
    return w ? w->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

SDropTargetWnd::~SDropTargetWnd() {
    m_dropTarget.Revoke();
}

DROPEFFECT SDropTargetWnd::OnDragOver(COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

DROPEFFECT SDropTargetWnd::OnDragEnter(COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

void SDropTargetWnd::OnDragLeave() {}

BOOL SDropTargetWnd::OnDrop(COleDataObject*, DROPEFFECT, CPoint) {
    return FALSE;
}

BOOL SDropTargetWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID, void* pContext) {
    BOOL created = CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
    // Registration needs a window handle, so it waits for a successful Create.
    if (created) m_dropTarget.Register(this);
    return created;
}

LRESULT SDropTargetWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Revoked before the base handles the message, while the handle is still valid.
    if (message == WM_DESTROY) m_dropTarget.Revoke();
    return CWnd::WindowProc(message, wParam, lParam);
}
