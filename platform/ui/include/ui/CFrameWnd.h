#pragma once
// The class library's frame window: the main window of a program or a document's frame, holding a view
// and bars, routing commands to the active view (and its document) before itself and the application.

#include "base/CList.h"
#include "base/CString.h"
#include "ui/CWnd.h"

class CCmdUI;
class CDocument;
class CView;
class CControlBar;
struct CCreateContext;
struct CPrintPreviewState;

// Sent by a child to its frame to have the frame lay its bars and view out again.
constexpr UINT WM_RECALCPARENT = 0x0368;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000, FWS_PREFIXTITLE = 0x00004000, FWS_SNAPTOBARS = 0x00002000;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with the title (first document-string field), menu and accelerators of nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    virtual CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The active MDI child of a main frame; this frame otherwise.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The text of the status bar's first pane ("Ready" when idle).
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    CString GetMessageText() const { return m_strMessage; }
    // Print preview takes the frame over: bars and menu are hidden (bPreview TRUE) and given back.
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    BOOL IsPreviewMode() const { return m_bPreviewMode; }
    // Runs the update handlers of the bars (and of the menu bar's items).
    virtual void OnIdleUpdateCmdUI();
    // Runs the update handlers of a pop-up's items before it opens; items nobody handles are greyed.
    void OnInitMenuPopup(HMENU hMenu, UINT nIndex, BOOL bSysMenu);

    // Active view (with its document), this frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The accelerators of the active frame (an MDI child's template first), then the frame's own.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }

    // Control bars.
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // The sides bars may dock at (CBRS_ALIGN_*).
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    // Docks at a side (AFX_IDW_DOCKBAR_TOP ... BOTTOM; 0 the bar's own side), back from floating if it was.
    // Without a rectangle the bar takes a row of its own, inside the side's rows. A rectangle (screen
    // coordinates) that lies across a row of that side puts the bar in that row, at the rectangle's left
    // (top on the left and right sides), or just past the bars before it; bars sharing a row keep their
    // own lengths.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Puts the bar in a small window of its own at a screen point.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000);
    // Bar places and visibility under the profile sections "<name>-Bar<n>".
    void SaveBarState(LPCSTR lpszProfileName) const;
    void LoadBarState(LPCSTR lpszProfileName);
    DWORD m_dwDockStyle = 0;
    int m_nDockRows = 0; // rows handed out so far

    // Items nobody on the route handles are greyed.
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDHelp = 0;
    HMENU m_hMenuDefault = nullptr;
    void* m_hAccelTable = nullptr;
    CString m_strTitle;
    CPtrList m_listControlBars;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = 0xE900);
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnDropFiles(HANDLE hDropInfo);
    void PostNcDestroy() override;

    CView* m_pViewActive = nullptr;
    BOOL m_bPreviewMode = FALSE;
    CString m_strMessage;
    // Frames made by a template live on the heap and delete themselves with their window.
    BOOL m_bAutoDelete = TRUE;
    friend class CView;
    friend class CDocTemplate;
    DECLARE_MESSAGE_MAP()
};
