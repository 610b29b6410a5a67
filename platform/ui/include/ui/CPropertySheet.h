#pragma once
// The class library's property sheet: tabs over pages made when first shown, OK, Cancel and Apply.

#include <vector>

#include "ui/CWnd.h"

class CPropertyPage;

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    // Goes through the old page's OnKillActive (which may refuse) and the new page's OnSetActive.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCSTR lpszText, UINT nStyle = 0);
    void PressButton(int nButton);
    void EndDialog(int nEndID);

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    // Modeless: the sheet stays until OK or Cancel destroys it.
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0);
    virtual BOOL OnInitDialog();

    // Without Apply the sheet has OK and Cancel only.
    BOOL m_bShowApply = TRUE;
    BOOL m_bShowHelp = FALSE;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

    // The sheet's handling of one message of its dialog; internal to the sheet's dialog procedure.
    INT_PTR SheetProc(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    std::vector<BYTE> BuildTemplate();
    BOOL CreatePageWindow(int nPage);
    LRESULT NotifyPage(CPropertyPage* pPage, UINT code);
    BOOL Apply(bool close, int endCode);
    void Cancel();
    void UpdateApply();
    void Finish(int code);
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    UINT m_nSelectPage = 0;
    bool m_bModal = false;
    CRect m_rectPage{0, 0, 0, 0};
    // The style Create was given (a child sheet inside a host, say); 0 for the dialog's own.
    DWORD m_dwCreateStyle = 0;
};
