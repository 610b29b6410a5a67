#pragma once
// A small push button drawn from bitmaps (normal, pressed, disabled) that repeats its command while held
// and that a drag can press, so pages turn while the user carries objects.

#include "windows/SDropTargetWnd.h"

#include "gdi/CGdiObject.h"

class SWeirdButton : public SDropTargetWnd {
public:
    SWeirdButton() = default;
    ~SWeirdButton() override;

    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL bNoCapture,
                BOOL bAutoRepeat, BOOL bDragActivation, BOOL bFrame);
    // An id of 0 leaves that bitmap empty; a failed load raises the memory exception.
    void LoadBitmaps(UINT nNormalID, UINT nPressedID, UINT nDisabledID);
    void SizeToContent();
    void Press();
    void Release();
    BOOL IsPressed() const { return m_bPressed; }

    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;

protected:
    CSize NormalSize();
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

protected:
    CBitmap m_bmpNormal;
    CBitmap m_bmpDisabled;
    CBitmap m_bmpPressed;
    BOOL m_bPressed = FALSE;
    UINT_PTR m_nTimer = 0;
    BOOL m_bNoCapture = FALSE;
    BOOL m_bAutoRepeat = FALSE;
    BOOL m_bDragActivation = FALSE;
    BOOL m_bFrame = FALSE;
};
