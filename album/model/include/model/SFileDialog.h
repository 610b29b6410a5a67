#pragma once
// Every open and save dialog of the album: centred, with an OK text of its own and the result kept.
// SKindFileDialog builds one for a file kind (see FileKinds.h), which fixes its filter and default
// extension.

#include "ui/CFileDialog.h"

class SFileDialog : public CFileDialog {
public:
    SFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    // The chosen path without its file name and the separator before it: C:\PICS\A.BMP gives C:\PICS.
    virtual CString GetDirectory() const;

    // Shown on the OK button when not empty.
    CString m_strOkText;
    INT_PTR m_nResult = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class SKindFileDialog : public SFileDialog {
public:
    // The open form: the kind's filter and default extension; the first filter shows.
    SKindFileDialog(LPCSTR lpszTitle, LPCSTR lpszStartFolder, LPCSTR lpszFileName, DWORD dwFlags,
                    UINT nFileKind, CWnd* pParentWnd = nullptr);
    // The save form: the default extension, for file kind 9 also the image server's export type that names
    // the filter. A trailing backslash is taken off the caller's start folder itself.
    SKindFileDialog(LPCSTR lpszTitle, CString& strStartFolder, LPCSTR lpszFileName, DWORD dwFlags,
                    UINT nFileKind, LPCSTR lpszDefExt, CWnd* pParentWnd = nullptr);

protected:
    // Save form: the typed name takes the extension of the chosen type.
    void OnTypeChange() override;
    // Save form: a name ending in its only dot loses it, so the default extension applies.
    void OnOK() override;

    CString m_strSecond; // kept empty
    CString m_strTitle;
    UINT m_nFileKind;
    CString m_strStartFolder;

private:
    BOOL m_bSaveForm;
    CString m_strDefExt;
};
