#pragma once
// The main frame of a multiple-document program: an MDI client area with one child frame per view, the
// active child's document in the title, and the Window menu's commands.

#include "ui/CFrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // The window that holds the children; children's positions are in its client coordinates.
    HWND m_hWndMDIClient = nullptr;

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    // MDITILE_VERTICAL (0) side by side, MDITILE_HORIZONTAL (1) one above the other.
    void MDITile(int nType = 0);
    void MDIIconArrange();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    // The children in activation order, the active one first.
    int GetChildCount() const;
    CMDIChildWnd* GetChild(int nIndex) const;

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnIdleUpdateCmdUI() override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The active child (its view, document and itself) first, then this frame and the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, void* pWindowMenu);

    // The menu shown while no child is active, and the one shown now.
    HMENU m_hMenuCurrent = nullptr;
    // Text of the Window menu's child list: "1 Calendr1", "2 Notes.txt", ...
    CString GetWindowMenuText(int nIndex) const;

    void OnWindowCascade() { MDICascade(); }
    void OnWindowTileHorz() { MDITile(1); }
    void OnWindowTileVert() { MDITile(0); }
    void OnWindowArrange() { MDIIconArrange(); }
    void OnWindowNew();
    BOOL OnWindowActivateChild(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void OnDestroy();
    void ChildCreated(CMDIChildWnd* pChild);
    void ChildDestroyed(CMDIChildWnd* pChild);
    void SetActiveChild(CMDIChildWnd* pChild);
    CPtrList m_children; // activation order, the active child first
    int m_nCascade = 0;
    friend class CMDIChildWnd;
    DECLARE_MESSAGE_MAP()
};

constexpr int MDITILE_VERTICAL = 0, MDITILE_HORIZONTAL = 1, MDITILE_SKIPDISABLED = 2;
