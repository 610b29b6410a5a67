/*
 * Shows an error report as a modal dialog and reduces the answer to IDOK or IDCANCEL. Show copies
 * the report into the dialog's fields, and DoDataExchange puts them in the controls. WindowProc
 * colours the explanation box to match the dialog face.
 */
#include "velsetup/CErrorDialog.h"

#include "velsetup/WindowHelpers.h"

#include "installer/ReportError.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CWinApp.h"
#include "ui/DataExchange.h"
#include "ui/Icons.h"
#include "ui/ListControls.h"

namespace {
constexpr UINT kTemplate = 1544;
constexpr int kMessageId = 141, kIconId = 142, kTitleId = 140, kExplanationId = 152, kInformationId = 144;
constexpr int kHelpId = 998;
constexpr UINT kContinueText = 14, kCancelText = 15;
} // namespace

BEGIN_MESSAGE_MAP(CErrorDialog, CMoreDialog)
ON_BN_CLICKED(kHelpId, OnHelp)
END_MESSAGE_MAP()

CErrorDialog::CErrorDialog(CWnd* pParentWnd) : CMoreDialog(kTemplate, pParentWnd) {
    // Kept as a member because Windows goes on using the brush after WindowProc has returned it.
    m_boxBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    m_icon = ::LoadIcon(nullptr, IDI_EXCLAMATION);
}

BOOL CErrorDialog::OnInitDialog() {
    CMoreDialog::OnInitDialog();
    // With m_buttons set, both buttons get their text from the string table. Otherwise Cancel is
    // hidden and the report can only be acknowledged.
    if (m_buttons) {
        CString text;
        text.LoadString(kContinueText);
        ::SetDlgItemText(m_hWnd, IDOK, text);
        text.LoadString(kCancelText);
        ::SetDlgItemText(m_hWnd, IDCANCEL, text);
    } else if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) {
        ::ShowWindow(cancel, SW_HIDE);
    }
    // The controls use this font without owning it, so it has to live as long as the dialog does.
    CreatePointFont(m_font, nullptr, "Arial", 8);
    for (int id : {kInformationId, kExplanationId})
        if (HWND item = ::GetDlgItem(m_hWnd, id))
            ::SendMessage(item, WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(m_font.GetSafeHandle())),
                          TRUE);
    CenterWindow();
    return TRUE;
}

void CErrorDialog::DoDataExchange(CDataExchange* pDX) {
    CMoreDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kMessageId, m_message);
    DDX_Text(pDX, kTitleId, m_title);
    DDX_Text(pDX, kExplanationId, m_explanation);
    DDX_Text(pDX, kInformationId, m_information);
    // The icon is only sent towards the screen; there is nothing to read back when the fields are
    // pulled.
    if (!pDX->m_bSaveAndValidate)
        if (HWND icon = ::GetDlgItem(m_hWnd, kIconId))
            ::SendMessage(icon, STM_SETICON, WPARAM(reinterpret_cast<uintptr_t>(m_icon)), 0);
}

LRESULT CErrorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The explanation box is painted on the dialog's button-face brush.
    if ((message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT) &&
        ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kExplanationId) {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        return LRESULT(reinterpret_cast<uintptr_t>(m_boxBrush.GetSafeHandle()));
    }
    return CMoreDialog::WindowProc(message, wParam, lParam);
}

int CErrorDialog::Show(const CErrorReport& report) {
    CErrorDialog dialog(AfxGetMainWnd());
    // The fields must be filled before DoModal, since the controls take their text from them while
    // the dialog opens.
    dialog.m_messageId = report.messageId;
    dialog.m_message = report.message;
    dialog.m_title = report.title;
    dialog.m_explanation = report.explanation;
    dialog.m_information = report.information;
    dialog.m_buttons = report.buttons;
    // Any result other than IDOK, including a dialog that could not be created, counts as
    // IDCANCEL.
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
