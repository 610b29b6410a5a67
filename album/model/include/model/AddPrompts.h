#pragma once
// The save-first questions of the import of an older album (189) and of a large bulk add (190):
// button 1033 answers 100, button 1034 answers 101, Cancel IDCANCEL.

#include "ui/CDialog.h"

class SImportSaveDialog : public CDialog {
public:
    explicit SImportSaveDialog(CWnd* pParent = nullptr);

protected:
    void OnFirst();
    void OnSecond();
    DECLARE_MESSAGE_MAP()
};

class SBulkAddSaveDialog : public CDialog {
public:
    explicit SBulkAddSaveDialog(CWnd* pParent = nullptr);

protected:
    void OnFirst();
    void OnSecond();
    DECLARE_MESSAGE_MAP()
};
