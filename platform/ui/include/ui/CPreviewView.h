#pragma once
// The print preview window: it covers the frame's client area and shows one or two sheets of the view's
// printout, with Print, Next Page, Prev Page, One Page/Two Page, Zoom and Close.

#include "ui/CWnd.h"

class CView;
class CPrintInfo;
class CPreviewDC;

constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300, AFX_ID_PREVIEW_NUMPAGE = 0xE301, AFX_ID_PREVIEW_NEXT = 0xE302,
               AFX_ID_PREVIEW_PREV = 0xE303, AFX_ID_PREVIEW_PRINT = 0xE304, AFX_ID_PREVIEW_ZOOMIN = 0xE305;

class CPreviewView : public CWnd {
public:
    // Takes pInfo over; pInfo->m_pPD->m_pd.hDC is the printer DC.
    CPreviewView(CView* pView, CPrintInfo* pInfo);
    ~CPreviewView() override;

    BOOL Create(CWnd* pParent);
    // The buttons' commands.
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoom();
    void OnPreviewPrint();
    void OnPreviewClose();

    UINT GetCurrentPage() const { return m_nCurrentPage; }
    int GetPagesShown() const { return m_nPages; }
    int GetZoom() const { return m_nZoom; } // 1: whole sheets, 2 and 4: magnified
    CPrintInfo* GetPrintInfo() const { return m_pInfo; }
    // Where page i (0 or 1) of those shown lies on the window, the whole sheet; empty when not shown.
    RECT GetSheetRect(int i) const;
    // Screen position, in the window's client pixels, of a printer device point on shown page i.
    CPoint PrinterToClient(int i, POINT devicePoint) const;
    // Draws the window's client area into hdc (its paint).
    void DrawPreview(HDC hdc);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void UpdateButtons();
    bool PageExists(UINT page);
    void Close(bool print);
    CView* m_pView;
    CPrintInfo* m_pInfo;
    UINT m_nCurrentPage = 1;
    int m_nPages = 1;
    int m_nZoom = 1;
    bool m_bClosing = false;
    HWND m_buttons[6] = {};
};
