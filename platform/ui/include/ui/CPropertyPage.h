#pragma once
// One page of a property sheet: a child dialog made when it is first shown.

#include "ui/CDialog.h"

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // Tells the sheet that the page has (or no longer has) changes: Apply follows.
    void SetModified(BOOL bChanged = TRUE);
    // Passes the two values to the other pages; the first non-zero answer comes back.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
    // Cancel becomes "Close": the changes cannot be taken back any more.
    void CancelToClose();

    // Called when the page is shown (after WM_INITDIALOG the first time); FALSE refuses.
    virtual BOOL OnSetActive();
    // Called when the page is left or the sheet closes with OK or Apply; FALSE keeps the page. The default
    // stores and checks the page's controls (UpdateData).
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    // OK or Apply on a created page: the default calls OnOK; FALSE keeps the sheet open on this page.
    virtual BOOL OnApply();
    virtual void OnReset();
    // TRUE lets the sheet close through Cancel.
    virtual BOOL OnQueryCancel();

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The page's tab text: the caption string, else the template's caption.
    CString m_strCaption;
    BOOL m_bChanged = FALSE;
    UINT m_nIDTemplate = 0;
    LPCSTR GetTemplateName() const { return m_lpszTemplateName; }

protected:
    void PostNcDestroy() override {}
};
