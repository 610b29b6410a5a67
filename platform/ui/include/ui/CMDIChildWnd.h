#pragma once
// A document's frame inside an MDI main frame; while it is active the main frame shows its template's menu.

#include "ui/CFrameWnd.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource,
                   DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    BOOL IsMaximized() const { return m_bMaximized; }

    void ActivateFrame(int nCmdShow = -1) override;
    // The document's title, ":n" added when the document has several frames.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The frame's template menu, shown on the main frame while this child is active.
    HMENU m_hMenuShared = nullptr;
    // The child's place among its document's frames (0 when it is the only one).
    int m_nWindow = 0;

protected:
    void OnDestroy();
    void OnLButtonDown(UINT nFlags, CPoint point);
    // The title bar's boxes: close goes on to WM_CLOSE, maximise and restore to the MDI frame.
    LRESULT OnSysCommandMsg(WPARAM wParam, LPARAM lParam);
    void Minimize();
    CMDIFrameWnd* m_pMDIFrame = nullptr;
    BOOL m_bMaximized = FALSE;
    CRect m_rectRestore{0, 0, 0, 0};
    friend class CMDIFrameWnd;
    DECLARE_MESSAGE_MAP()
};
