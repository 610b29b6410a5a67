#pragma once
// A tabbed sheet on a dialog template of its own: the pages show inside a page area of that template, each
// made when it is first shown, and talk to the sheet through the property-sheet messages. OK reads the
// sheet's own controls, lets the active page refuse, then tells every page that was made.

#include <vector>

#include "ui/CDialog.h"
#include "ui/CPropertyPage.h"
#include "ui/CTabCtrl.h"

class VLTabSheet : public CDialog {
public:
    // nIDPageArea names the template's tab control, or a placeholder replaced by one; a first page out of
    // range opens page 0.
    VLTabSheet(UINT nIDTemplate, UINT nIDPageArea, CWnd* pParent = nullptr, UINT nFirstPage = 0);
    ~VLTabSheet() override;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Leaves the active page (which may refuse) for nPage; FALSE when it stays.
    BOOL SetActivePage(int nPage);
    CTabCtrl* GetTabControl() { return m_tab.m_hWnd ? &m_tab : nullptr; }

    // Sets the window up: the tabs, the standard buttons, the size, the first page. Runs while the dialog
    // initialises; derived sheets call it first. FALSE ends the modal run with -1.
    virtual BOOL Create();
    // IDOK or IDCANCEL; -1 when the template is missing or Create fails.
    INT_PTR DoModal() override;

    // Makes OK (1), Cancel (2) and Help (57669) below the page area where the template has none.
    void EnableStandardButtons(BOOL bEnable = TRUE) { m_bStandardButtons = bEnable; }
    BOOL GetStandardButtons() const { return m_bStandardButtons; }
    // Grows the page area to the largest page, and the dialog with it.
    void SetAutoSize(BOOL bAutoSize = TRUE) { m_bAutoSize = bAutoSize; }
    BOOL GetAutoSize() const { return m_bAutoSize; }
    // The changes can no longer be taken back: Cancel reads "Close" (and still cancels).
    void CancelToClose();

    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The OK step without closing: the sheet's data, the active page's leave, every made page's apply.
    BOOL ApplyPages();
    void OnApplyNow();
    void OnHelp();
    LRESULT OnPageChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageUnchanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnCancelToClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCurrentPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnApplyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTabControl(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeTabControl();
    void GrowToLargestPage();
    void MakeStandardButtons();
    BOOL MakePageWindow(int nPage);
    // Shows nPage (made first if need be) once it accepts; the old page is only hidden.
    BOOL ShowPage(int nPage);
    LRESULT NotifyPage(CPropertyPage* pPage, UINT code);
    void UpdateApply();
    void MarkChanged(HWND hPage, BOOL bChanged);

    std::vector<CPropertyPage*> m_pages;
    UINT m_nPageArea;
    UINT m_nFirstPage;
    int m_nActive = -1;
    BOOL m_bStandardButtons = FALSE;
    BOOL m_bAutoSize = FALSE;
    BOOL m_bCreateFailed = FALSE;
    CTabCtrl m_tab;
    CRect m_rectPage{0, 0, 0, 0};
};
