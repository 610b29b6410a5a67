#pragma once
// A view that is a multi-line edit control over the document's text, with the edit and find commands
// and text printing.

#include <vector>

#include "gdi/GdiTypes.h"
#include "ui/CEdit.h"
#include "ui/CView.h"

class CArchive;
class CCmdUI;
class CFont;

class CEditView : public CView {
    DECLARE_DYNCREATE(CEditView)
public:
    CEditView();
    ~CEditView() override;

    // The most text the control takes; set as its limit when it is made.
    static constexpr UINT nMaxSize = 1024U * 1024U - 1;
    // The style of the view's control: multi-line, scrolling both ways.
    static constexpr DWORD dwStyleDefault =
        WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL;

    // The view's window as the edit control it is.
    CEdit& GetEditCtrl() const;
    // Tab stops in dialog units, kept for the control (and for one made again later).
    void SetTabStops(int nTabStops);
    // The font printing uses; without one (NULL) printing uses the control's font at the printer's
    // resolution. The view does not own it.
    void SetPrinterFont(CFont* pFont);
    CFont* GetPrinterFont() const;
    // The control's text, read-only until UnlockBuffer; its length in bytes.
    LPCSTR LockBuffer() const;
    void UnlockBuffer() const;
    UINT GetBufferLength() const;

    // The text: a DWORD length, then the bytes.
    void Serialize(CArchive& ar) override;
    // The bytes alone: reading takes the rest of the file.
    void SerializeRaw(CArchive& ar);

    CString GetText() const;
    void SetText(LPCSTR lpszText);
    void GetSel(int& nStart, int& nEnd) const;
    void SetSel(int nStart, int nEnd);
    CString GetSelectedText() const;
    void ReplaceSel(LPCSTR lpszNew);
    // Selects the next (or previous) match after the selection; FALSE when there is none.
    BOOL FindText(LPCSTR lpszFind, BOOL bNext = TRUE, BOOL bCase = TRUE);

    // Draws the text from nIndexStart, wrapped to the rectangle's width, as many lines as fit; returns the
    // index of the first character not drawn (nIndexStop when everything fitted).
    UINT PrintInsideRect(CDC* pDC, RECT& rectLayout, UINT nIndexStart, UINT nIndexStop);

    void OnDraw(CDC* pDC) override;
    // Printing finds each page's first character by running OnPrint on the page with nothing shown, so a
    // view that prints less text on a page (a header, a footer) pages the same way it prints.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // While printing, finds the pages up to the current one and stops after the last.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The find and replace dialogs' actions; a miss beeps through OnTextNotFound.
    virtual void OnFindNext(LPCSTR lpszFind, BOOL bNext, BOOL bCase);
    virtual void OnReplaceSel(LPCSTR lpszFind, BOOL bNext, BOOL bCase, LPCSTR lpszReplace);
    virtual void OnReplaceAll(LPCSTR lpszFind, LPCSTR lpszReplace, BOOL bCase);
    virtual void OnTextNotFound(LPCSTR lpszFind);
    BOOL SameAsSelected(LPCSTR lpszCompare, BOOL bCase) const;

    void OnEditChange();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditUndo();
    void OnEditSelectAll();
    void OnEditFind();
    void OnEditReplace();
    void OnEditRepeat();
    void OnUpdateNeedSel(CCmdUI* pCmdUI);
    void OnUpdateNeedClip(CCmdUI* pCmdUI);
    void OnUpdateNeedText(CCmdUI* pCmdUI);
    void OnUpdateNeedFind(CCmdUI* pCmdUI);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);

    CString m_strFind;
    CString m_strReplace;
    BOOL m_bCase = FALSE; // the find dialog starts without matching case
    BOOL m_bNext = TRUE;

protected:
    // The edit control paints, takes the clicks and keeps the caret itself.
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void FindOrReplace(bool replace);
    UINT LayOut(CDC* pDC, RECT& rectLayout, UINT nIndexStart, UINT nIndexStop, bool bDraw);
    // Measures pages (through OnPrint) until page nPage has a start or the text has ended.
    void PaginateTo(CDC* pDC, CPrintInfo* pInfo, UINT nPage);
    CRect PageRect(CDC* pDC) const;
    HFONT PrintingFont() const { return m_hPrinterFont ? m_hPrinterFont : m_hMirrorFont; }
    std::vector<UINT> m_aPageStart; // the first index of each page found so far
    bool m_bTextEnded = false;      // the last page start found holds the end of the text
    HFONT m_hPrinterFont = nullptr; // set by SetPrinterFont
    HFONT m_hMirrorFont = nullptr;  // made for one print job when no printer font is set
    int m_nTabStops = 32;
    mutable CEdit m_edit;
    mutable CString m_strLocked;
    CString m_strText; // while there is no window
    int m_nSelStart = 0, m_nSelEnd = 0;
    DECLARE_MESSAGE_MAP()
};
