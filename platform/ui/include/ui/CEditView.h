#pragma once
// A view that is a multi-line edit control over the document's text, with the edit and find commands
// and text printing.

#include "ui/CView.h"

class CArchive;
class CCmdUI;

class CEditView : public CView {
    DECLARE_DYNCREATE(CEditView)
public:
    CEditView();
    ~CEditView() override;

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
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void OnEditClear();
    void OnEditSelectAll();
    void OnEditRepeat();
    void OnUpdateNeedSel(CCmdUI* pCmdUI);
    void OnUpdateNeedText(CCmdUI* pCmdUI);
    void OnUpdateNeedFind(CCmdUI* pCmdUI);

    CString m_strFind;
    BOOL m_bCase = TRUE;
    BOOL m_bNext = TRUE;

protected:
    // The edit control paints, takes the clicks and keeps the caret itself.
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    CString m_strText; // while there is no window
    int m_nSelStart = 0, m_nSelEnd = 0;
    DECLARE_MESSAGE_MAP()
};
