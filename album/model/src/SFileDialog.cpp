/*
 * Extends the common file dialog with centring, a custom OK text and a help button, and builds
 * open and save forms for a given kind of file. The two SKindFileDialog constructors choose the
 * form, the filter and the default extension. In the save form, OnTypeChange keeps the typed name
 * and the default extension in step with the chosen type, and OnOK tidies the name before the base
 * class reads it. The dialog structure points into strings held by the object, so both must change
 * together.
 */
#include "model/SFileDialog.h"

#include "model/AlbumUtil.h"
#include "model/FileKinds.h"

#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <string>

namespace {

// Dialog help topics lie this far above the dialog's help id.
constexpr DWORD kHelpBase = 0x20000;

// Returns an empty string when the box has no text; longer text is cut to MAX_PATH - 1 characters.
std::string BoxText(HWND hDlg) {
    char text[MAX_PATH] = "";
    GetDlgItemText(hDlg, VL_FD_NAME, text, sizeof text);
    return text;
}

} // namespace

SFileDialog::SFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}

INT_PTR SFileDialog::DoModal() {
    m_nResult = CFileDialog::DoModal();
    return m_nResult;
}

CString SFileDialog::GetDirectory() const {
    CString path = GetPathName();
    // Drops the file name and the backslash before it: from "C:\ART\A.BMP", 12 characters, 12 - 5
    // - 1 = 6 remain, "C:\ART".
    return path.Left(path.GetLength() - GetFileName().GetLength() - 1);
}

BOOL SFileDialog::OnInitDialog() {
    BOOL result = CFileDialog::OnInitDialog();
    CenterDialog(this);
    // The button exists only once the dialog window does, so the text is set here and not when it
    // is assigned.
    if (!m_strOkText.IsEmpty()) SetDlgItemText(m_hWnd, IDOK, m_strOkText);
    return result;
}

BOOL SFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == VL_FD_HELP && HIWORD(wParam) == BN_CLICKED)
        AfxGetApp()->WinHelp(kHelpBase + m_nIDHelp, HELP_CONTEXT);
    return CFileDialog::OnCommand(wParam, lParam);
}

// The open form. The base receives no default extension, as m_strDefExt is not yet constructed at
// that point; the body sets it afterwards. The title and folder pointers also refer to the
// members, not to the caller's strings.
SKindFileDialog::SKindFileDialog(LPCSTR lpszTitle, LPCSTR lpszStartFolder, LPCSTR lpszFileName, DWORD dwFlags,
                                 UINT nFileKind, CWnd* pParentWnd)
    : SFileDialog(TRUE, nullptr, lpszFileName, dwFlags | OFN_HIDEREADONLY,
                  GetFilterForKind(nFileKind, nullptr), pParentWnd),
      m_strTitle(lpszTitle), m_nFileKind(nFileKind), m_strStartFolder(lpszStartFolder), m_bSaveForm(FALSE),
      m_strDefExt(DefaultExtensionForKind(nFileKind)) {
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.c_str();
    m_ofn.lpstrTitle = m_strTitle;
    if (!m_strStartFolder.IsEmpty()) m_ofn.lpstrInitialDir = m_strStartFolder;
}

// The save form, which asks before overwriting. It also changes the caller's strStartFolder by
// removing a closing backslash: "C:\ART\" becomes "C:\ART".
SKindFileDialog::SKindFileDialog(LPCSTR lpszTitle, CString& strStartFolder, LPCSTR lpszFileName,
                                 DWORD dwFlags, UINT nFileKind, LPCSTR lpszDefExt, CWnd* pParentWnd)
    : SFileDialog(FALSE, nullptr, lpszFileName, dwFlags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  GetFilterForKind(nFileKind, lpszDefExt), pParentWnd),
      m_strTitle(lpszTitle), m_nFileKind(nFileKind), m_bSaveForm(TRUE), m_strDefExt(lpszDefExt) {
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.c_str();
    m_ofn.lpstrTitle = m_strTitle;
    if (strStartFolder.GetLength() > 1 && strStartFolder[strStartFolder.GetLength() - 1] == '\\')
        strStartFolder = strStartFolder.Left(strStartFolder.GetLength() - 1);
    m_strStartFolder = strStartFolder;
    if (!m_strStartFolder.IsEmpty()) m_ofn.lpstrInitialDir = m_strStartFolder;
}

void SKindFileDialog::OnTypeChange() {
    if (!m_bSaveForm) return;
    // The pattern of the chosen type: the second text of its pair (the filter is kept NUL-separated).
    const std::string& filter = m_strFilter.str();
    size_t at = 0;
    // nFilterIndex counts from 1, and 0 is treated like 1. For the second type 2 * 1 + 1 = 3 NULs
    // are passed: the first pair's two texts and the second pair's description.
    for (DWORD skip = 2 * (m_ofn.nFilterIndex ? m_ofn.nFilterIndex - 1 : 0) + 1;
         skip && at != std::string::npos; --skip) {
        at = filter.find('\0', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos || at > filter.size()) return;
    const std::string pattern = filter.substr(at, filter.find('\0', at) - at);
    // For the pattern "*.BMP" the default extension becomes "BMP" and the name "sea.old" becomes
    // "sea.bmp". A pattern without a dot changes nothing.
    const size_t dot = pattern.find('.');
    if (dot == std::string::npos) return;
    const size_t star = pattern.find("*.");
    m_strDefExt = star == std::string::npos ? CString() : CString(pattern.substr(star + 2).c_str());
    // Assigning the string may have moved its buffer, so the pointer in the dialog structure has
    // to be set again.
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.c_str();
    CString tail(pattern.substr(dot).c_str());
    tail.MakeLower();
    std::string name = BoxText(m_hWnd);
    if (size_t cut = name.find('.'); cut != std::string::npos) name.resize(cut);
    SetDlgItemText(m_hWnd, VL_FD_NAME, (name + tail.str()).c_str());
}

void SKindFileDialog::OnOK() {
    if (m_bSaveForm) {
        std::string name = BoxText(m_hWnd);
        const size_t dot = name.find('.');
        // Removes a closing dot when it is the only one, so "sea." becomes "sea". The box must be
        // rewritten before the base OnOK takes the name from it.
        if (dot != std::string::npos && dot + 1 == name.size()) {
            name.pop_back();
            SetDlgItemText(m_hWnd, VL_FD_NAME, name.c_str());
        }
    }
    SFileDialog::OnOK();
}
