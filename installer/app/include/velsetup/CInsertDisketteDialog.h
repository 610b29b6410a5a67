#pragma once
// Asks for the next diskette; OK closes only once the diskette or the sought file is there.

#include "installer/CFileSpec.h"

#include "ui/CDialog.h"

class CDisketteLabels;

class CInsertDisketteDialog : public CDialog {
public:
    CInsertDisketteDialog(const CDisketteLabels& labels, const CFileSpec& sourceDirectory, LPCSTR filePath,
                          int diskette, CWnd* pParentWnd = nullptr);

    // The copy engine's hook: 1 for OK, 2 for Cancel.
    static int Show(LPCSTR filePath, int diskette);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const CDisketteLabels& m_labels;
    CFileSpec m_sourceDirectory;
    int m_diskette;
    CFileSpec m_file;
};
