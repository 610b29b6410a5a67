#pragma once
// The class library's open and save dialog over the layer's file dialog.

#include <memory>
#include <string>

#include "base/CString.h"
#include "base/Collections.h"
#include "ui/CDialog.h"
#include "ui/CommonDialogs.h"

struct VLFileDialogState;

class CFileDialog : public CDialog {
public:
    // The filter is in the "text|pattern|...||" form; a newline separates like a bar.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    OPENFILENAME m_ofn;

    // IDOK with m_ofn's file buffer filled in DOS paths, IDCANCEL, or -1 when the dialog cannot be made.
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // The chosen files of a multiple selection, in the NUL form (Explorer) or the blank form.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

protected:
    // TRUE refuses the chosen name (the dialog stays open).
    virtual BOOL OnFileNameOK();
    virtual void OnTypeChange();
    virtual void OnInitDone() {}
    virtual void OnFolderChange() {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    char m_szFileTitle[64] = "";
    char m_szFileName[260] = "";

private:
    friend struct VLFileDialogState;
    std::string m_strFilterStore;
    std::unique_ptr<VLFileDialogState> m_state;
};
