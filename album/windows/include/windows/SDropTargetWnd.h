#pragma once
// A child window that takes OLE drops: the drop target's callbacks become four virtual operations of the
// window, which the windows that accept drops override.

#include "ui/COleDataSource.h"
#include "ui/CWnd.h"

class SWndDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
};

class SDropTargetWnd : public CWnd {
    DECLARE_DYNAMIC(SDropTargetWnd)
public:
    SDropTargetWnd() = default;
    ~SDropTargetWnd() override;

    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

    // Whether the window takes drops now.
    BOOL IsDropTargetRegistered() const { return m_dropTarget.m_pWnd != nullptr; }

protected:
    // Revokes the drop target while the window still exists, whoever destroys it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    SWndDropTarget m_dropTarget;
};
