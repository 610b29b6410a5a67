#pragma once
// The ring binder: category tabs over two facing pages of tiles, a child window of the main view. Only its
// interface stands here; the view drives it through these operations and the ones of SInterfaceWnd.

#include "windows/SInterfaceWnd.h"
#include "windows/SOwnerNotify.h"

#include "gdi/CGdiObject.h"

class SBinderWnd : public SInterfaceWnd, public SOwnerNotify {
    DECLARE_DYNAMIC(SBinderWnd)
public:
    SBinderWnd() = default;

    // The view passes no class name, "KestrelBinderWnd", WS_VISIBLE, its client rectangle, itself and
    // id 1. TRUE; every failure raises the memory exception.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override = 0;
    // Moves the binder (in its parent's client coordinates) and lays its contents out again, also when
    // the size did not change.
    virtual void SetPosition(const RECT* rect, BOOL bRepaint) = 0;

    virtual void SelectFirst() = 0;
    virtual void SelectLast() = 0;

protected:
    BOOL m_bSizeHandled = FALSE;
    int m_nCurrentSpread = 0;
    CFont m_font;
    CSize m_sizePageButton;
};
