/*
 * Lets the user edit five summary texts that belong to the caller. The dialog holds only pointers,
 * which must be valid until it closes: OnInitDialog copies the texts into the edits, and OnOK
 * alone writes them back, so cancelling leaves them untouched.
 */
#include "main/CSummaryInfoDlg.h"

#include "main/SummaryInfo.h"

#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/StdCommands.h"
#include "ui/WinUser.h"

BEGIN_MESSAGE_MAP(CSummaryInfoDlg, CDialog)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CSummaryInfoDlg::CSummaryInfoDlg(CString* pTitle, CString* pAuthor, CString* pSubject, CString* pKeywords,
                                 CString* pComments, CWnd* pParent)
    : CDialog(IDD, pParent), m_pTitle(pTitle), m_pAuthor(pAuthor), m_pSubject(pSubject),
      m_pKeywords(pKeywords), m_pComments(pComments) {}

namespace {

// Sizes the buffer from the control's text length plus one for the terminator, so no fixed limit
// applies here; callers cut the result themselves.
CString ItemText(HWND dlg, int id) {
    CString s;
    const HWND item = ::GetDlgItem(dlg, id);
    const int n = ::GetWindowTextLength(item);
    ::GetWindowText(item, s.GetBuffer(n + 1), n + 1);
    // Sets the string's length from the text actually copied, which may be shorter than the length
    // reported.
    s.ReleaseBuffer();
    return s;
}

} // namespace

BOOL CSummaryInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Opened without a parent, it would sit in the screen's corner.
    CenterWindow();
    const std::pair<int, CString*> fields[] = {{IDC_TITLE, m_pTitle},
                                               {IDC_AUTHOR, m_pAuthor},
                                               {IDC_SUBJECT, m_pSubject},
                                               {IDC_KEYWORDS, m_pKeywords},
                                               {IDC_COMMENTS, m_pComments}};
    // The edit limit restrains typing but not text set by the program, so the text is also cut
    // before it is shown.
    for (const auto& [id, text] : fields) {
        // The file keeps at most this much of each text; the edits take no more.
        ::SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, kSummaryMaxText, 0);
        ::SetDlgItemText(m_hWnd, id, text->Left(kSummaryMaxText));
    }
    return TRUE;
}

void CSummaryInfoDlg::OnOK() {
    const std::pair<int, CString*> lines[] = {{IDC_TITLE, m_pTitle},
                                              {IDC_AUTHOR, m_pAuthor},
                                              {IDC_SUBJECT, m_pSubject},
                                              {IDC_KEYWORDS, m_pKeywords}};
    for (const auto& [id, text] : lines) {
        const CString s = ItemText(m_hWnd, id);
        // These four are single lines, so pasted text ends at its first break: "Plan\r\nDraft" is
        // kept as "Plan".
        const int br = s.FindOneOf("\r\n");
        *text = (br < 0 ? s : s.Left(br)).Left(kSummaryMaxText);
    }
    // The text holds the user's own line breaks; lines the edit only wrapped have none.
    *m_pComments = ItemText(m_hWnd, IDC_COMMENTS).Left(kSummaryMaxText);
    // The base class closes the dialog, so this comes after the texts are stored.
    CDialog::OnOK();
}

void CSummaryInfoDlg::OnHelp() {
    if (CWinApp* app = AfxGetApp()) app->OnHelp();
}
