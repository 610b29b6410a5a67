#pragma once
// The copy run's two questions about the destination disk: out of space (128) and the Stacker delay (129).

#include "ui/CDialog.h"

class CInstallInterface;
class CCopyHost;

class COutOfDiskDialog : public CDialog {
public:
    COutOfDiskDialog(const CInstallInterface& settings, CCopyHost& run, CWnd* pParentWnd = nullptr);

    // The copy engine's hook: the dialog over the installer's window.
    static int Show(LPCSTR path, ULONGLONG needed, ULONGLONG available);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    const CInstallInterface& m_settings;
    CCopyHost& m_run;
};

class CStackerDialog : public CDialog {
public:
    explicit CStackerDialog(CInstallInterface& settings, CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CInstallInterface& m_settings;
};
