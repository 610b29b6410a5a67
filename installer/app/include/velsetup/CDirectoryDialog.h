#pragma once
// The page that takes the main installation folder, and the folder browser it opens.

#include "velsetup/CWizardDialog.h"

#include "base/CString.h"

class CDirectoryDialog : public CWizardDialog {
public:
    CDirectoryDialog() : CWizardDialog(104, 108) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_directory;

protected:
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

// A modal dialog on template 1536 with a folder list and a drive list. It keeps a current folder of its
// own, so the process's current directory never moves.
class CBrowseDirDialog : public CDialog {
public:
    explicit CBrowseDirDialog(CWnd* parent) : CDialog(1536, parent) {}

    // Runs the dialog from that folder; on IDOK the answer is the chosen folder with the new subdirectory.
    int Run(LPCSTR start);
    CString GetAnswer() const;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_newSubdirectory;
    CString m_pathShown;
    CString m_currentDirectory; // DOS, ends in "\"
    BOOL m_initialised = FALSE;

protected:
    void OnSubdirectoryChange();
    void OnDriveChange();
    void OnListSelect();
    void OnListOpen();
    DECLARE_MESSAGE_MAP()

private:
    void FillLists();
    void RefreshPathShown();
    void PushFields();

    BOOL m_refreshing = FALSE;
};

// A folder the user typed, as a DOS path: a native path ("/...") is mapped; empty when it is no absolute
// folder on a drive (no drive, a doubled backslash, a "." or ".." level, a character names cannot hold).
CString TypedFolderToDos(const CString& typed);
