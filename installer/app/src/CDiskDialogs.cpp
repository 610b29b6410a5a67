/*
 * Holds two modal questions of the copying stage: what to do when the disk is full, and how long
 * to wait between file copies. The first reports a cancel to the running copy, and the second
 * writes its answer into the shared interface settings.
 */
#include "velsetup/CDiskDialogs.h"

#include "velsetup/CInstallApp.h"

#include "installer/CInstallArchive.h"
#include "installer/CInstallInterface.h"
#include "installer/CInstallServices.h"

#include "ui/Dialogs.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr UINT kOutOfDiskTemplate = 128, kStackerTemplate = 129;
constexpr int kOutOfDiskTextId = 1034, kDelayId = 1035;
constexpr int kLeastDelay = 5, kMostDelay = 20;
} // namespace

COutOfDiskDialog::COutOfDiskDialog(const CInstallInterface& settings, CCopyHost& run, CWnd* pParentWnd)
    : CDialog(kOutOfDiskTemplate, pParentWnd), m_settings(settings), m_run(run) {}

BOOL COutOfDiskDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_settings.GetOutOfDiskTitle());
    ::SetDlgItemText(m_hWnd, kOutOfDiskTextId, m_settings.GetOutOfDiskText());
    return TRUE;
}

void COutOfDiskDialog::OnCancel() {
    // The run is told directly, so it stops even if the dialog's result goes unused.
    m_run.SetCancelled();
    CDialog::OnCancel();
}

int COutOfDiskDialog::Show(LPCSTR, ULONGLONG, ULONGLONG) {
    CInstallApp* app = GetInstallApp();
    // With no application object there is nothing to show, and the answer counts as a cancel.
    if (!app) return IDCANCEL;
    COutOfDiskDialog dialog(app->Interface(), app->Services(), AfxGetMainWnd());
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

CStackerDialog::CStackerDialog(CInstallInterface& settings, CWnd* pParentWnd)
    : CDialog(kStackerTemplate, pParentWnd), m_settings(settings) {}

BOOL CStackerDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND parent = ::GetParent(m_hWnd);
    HWND grandParent = parent ? ::GetParent(parent) : nullptr;
    CenterWindow(grandParent ? CWnd::FromHandle(grandParent) : nullptr);
    ::SetDlgItemInt(m_hWnd, kDelayId, UINT(m_settings.FileCopyDelayInterval), TRUE);
    return TRUE;
}

void CStackerDialog::OnOK() {
    char text[32] = {};
    ::GetDlgItemText(m_hWnd, kDelayId, text, sizeof text);
    // Text that is no number reads as 0 and becomes 5; 12 stays 12 and 60 becomes 20.
    m_settings.FileCopyDelayInterval = std::clamp(std::atoi(text), kLeastDelay, kMostDelay);
    CDialog::OnOK();
}

void CStackerDialog::OnCancel() {
    // Cancelling means no delay, a value that OK cannot give because of its lower limit.
    m_settings.FileCopyDelayInterval = 0;
    CDialog::OnCancel();
}
