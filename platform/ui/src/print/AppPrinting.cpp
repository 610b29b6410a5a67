// The application's printer: its device-mode and device-names blocks, the print dialog and Print Setup.

#include "ui/CPrintDialog.h"
#include "ui/CWinApp.h"

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
    if (!pPrintDlg) return FALSE;
    if (!VLUpdatePrinterDefaults(&m_hDevMode, &m_hDevNames)) return FALSE;
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
    VLUpdatePrinterDefaults(&m_hDevMode, &m_hDevNames);
    pPD->m_pd.hDevMode = m_hDevMode;
    pPD->m_pd.hDevNames = m_hDevNames;
    INT_PTR r = pPD->DoModal();
    // The dialog may have put new blocks in place of ours.
    m_hDevMode = pPD->m_pd.hDevMode;
    m_hDevNames = pPD->m_pd.hDevNames;
    return r;
}

void CWinApp::SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld) {
    if (bFreeOld) {
        if (m_hDevNames && m_hDevNames != hDevNames) GlobalFree(m_hDevNames);
        if (m_hDevMode && m_hDevMode != hDevMode) GlobalFree(m_hDevMode);
    }
    m_hDevNames = hDevNames;
    m_hDevMode = hDevMode;
}

void CWinApp::OnFilePrintSetup() {
    CPrintDialog dlg(TRUE);
    DoPrintDialog(&dlg);
}
