#include "notes/CNoteAboutDlg.h"

#include "base/Drives.h"
#include "base/GlobalMemory.h"
#include "notes/NotesIds.h"
#include "ui/Controls.h"

#include <cstdio>

namespace {

// The figure in KB through the format string of the given id ("%lu KB"); unsigned long is 64 bits here.
void SetKilobytes(HWND hDlg, int nIDC, UINT nIDFormat, unsigned long long kb) {
    CString format;
    format.LoadString(nIDFormat);
    char text[80];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long>(kb));
    SetDlgItemText(hDlg, nIDC, text);
}

} // namespace

CNoteAboutDlg::CNoteAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}

BOOL CNoteAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_icon.SubclassDlgItem(IDC_ICONBUTTON, this);
    m_icon.SizeToIcon();

    // The 64-bit status: the 32-bit one stops at 2 GB.
    MEMORYSTATUSEX ms{};
    ms.dwLength = sizeof ms;
    if (GlobalMemoryStatusEx(&ms)) SetKilobytes(m_hWnd, IDC_PHYSMEM, IDS_KB, ms.ullTotalPhys >> 10);

    _diskfree_t df{};
    if (_getdiskfree(unsigned(_getdrive()), &df) != 0) {
        CString text;
        text.LoadString(IDS_UNAVAILABLE);
        SetDlgItemText(m_hWnd, IDC_DISKSPACE, text);
    } else {
        unsigned long long bytes =
            static_cast<unsigned long long>(df.avail_clusters) * df.sectors_per_cluster * df.bytes_per_sector;
        SetKilobytes(m_hWnd, IDC_DISKSPACE, IDS_KB_FREE, bytes / 1024);
    }
    return TRUE;
}
