#pragma once
// The class library's dialog: modal through the dialog manager's nested loop, or modeless.

#include "ui/CWnd.h"
#include "ui/Dialogs.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // The EndDialog code; -1 when the template is missing, malformed or names an unknown class.
    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // The dialog manager's keys for a modeless dialog in the program's own message loop.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDHelp = 0;

protected:
    LPCSTR m_lpszTemplateName = nullptr;
    CString m_strTemplateName;
    CWnd* m_pParentWnd = nullptr;
    DECLARE_MESSAGE_MAP()

protected:
    // A modal run of a template made in memory; scripts answer it under scriptId.
    INT_PTR DoModalIndirect(const void* bytes, size_t size, UINT scriptId);

private:
    HWND Build(bool modal);
};
