#pragma once
// The frame a server shows inside its container while an item is edited in place: a child of the
// container's window holding the server's view, with the server's bars on the container's frame.
// Containers here open items in their server's own window, so only a program that hosts its own
// documents makes one (VLActivateInPlace).

#include "ui/CFrameWnd.h"

class CDocTemplate;
class CDocument;
class COleServerDoc;

class COleIPFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(COleIPFrameWnd)
public:
    COleIPFrameWnd();
    ~COleIPFrameWnd() override;

    // Makes the server's bars on the container's frame (pWndFrame) and document window (pWndDoc, which
    // may be null); FALSE when a bar cannot be made.
    virtual BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc);
    // The container's resize request for the item; the default grants it.
    virtual void OnRequestPositionChange(LPCRECT lpRect);
    // Puts the item's area at lpPosRect (the container window's coordinates): the frame takes that
    // rectangle plus its resize bar's border.
    virtual void RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect);

    // The view, then this frame, then the application: the container's frame is another program's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Its own bars, then those it owns on the container's frame and document window.
    void OnIdleUpdateCmdUI() override;

    // The container's frame and document window while active.
    CFrameWnd* m_pMainFrame = nullptr;
    CFrameWnd* m_pDocFrame = nullptr;
    // The application's main window before activation; it is the in-place frame while active.
    CWnd* m_pMainWndBefore = nullptr;
    COleServerDoc* m_pServerDoc = nullptr;

protected:
    void OnDestroy();
    LRESULT OnDeactivateInPlace(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Activates pDoc in place inside pWndParent (a window of the container) at lpPosRect: the in-place frame of
// its template with a view, its bars on pContainerFrame, the frame as the application's main window.
// NULL when the template has no in-place frame or a part cannot be made.
COleIPFrameWnd* VLActivateInPlace(CDocTemplate* pTemplate, CDocument* pDoc, CWnd* pWndParent,
                                  CFrameWnd* pContainerFrame, LPCRECT lpPosRect);
// Ends the activation: the frame and its bars go, the container's frame is laid out again.
void VLDeactivateInPlace(COleIPFrameWnd* pFrame);
