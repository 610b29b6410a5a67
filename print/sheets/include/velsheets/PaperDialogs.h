#pragma once
// The modal paper-handling prompts before a copy and before the second pass, and the assembly instructions
// after the last page. Each is filled by its owner and run with DoModal.

#include "ui/CBitmapButton.h"
#include "ui/CDialog.h"
#include "ui/CEdit.h"
#include "velsheets/PaperPrompts.h"

enum { IDD_INSERT_PAPER = 103, IDD_FLIP_PAPER = 30429, IDD_ASSEMBLE_PAPER = 30430 };

class CInsertPaperDlg : public CDialog {
public:
    explicit CInsertPaperDlg(CWnd* pParent = nullptr);
    ~CInsertPaperDlg() override;

    CEdit m_EditUpper; // 1042
    CEdit m_EditLower; // 1041
    CString m_strUpper;
    CString m_strLower;
    CBitmapButton m_Picture; // 1043
    PaperPath m_Paper;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnHelp();
    DECLARE_MESSAGE_MAP()
};

class CFlipPaperDlg : public CDialog {
public:
    explicit CFlipPaperDlg(CWnd* pParent = nullptr);
    ~CFlipPaperDlg() override;

    CEdit m_EditUpper;
    CEdit m_EditLower;
    CString m_strUpper;
    CString m_strLower;
    CBitmapButton m_Picture;
    PaperPath m_Paper;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnHelp();
    DECLARE_MESSAGE_MAP()
};

// One of the three picture areas, drawn for the job's case.
class CAssemblyPicture : public CBitmapButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    const AssemblyJob* m_pJob = nullptr;
    int m_nArea = 0;
};

class CAssemblePaperDlg : public CDialog {
public:
    explicit CAssemblePaperDlg(CWnd* pParent = nullptr);
    ~CAssemblePaperDlg() override;

    CEdit m_Heading;  // 1039
    CEdit m_EditText; // 1041
    CString m_strText;
    CString m_strHeading;
    CAssemblyPicture m_Pictures[3]; // 1043-1045
    AssemblyJob m_Job;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnHelp();
    DECLARE_MESSAGE_MAP()
};

// The diagram of area 0 (the printed sheet), 1 (the pieces in assembly order) or 2 (the result) in rc;
// nothing for a job without instructions.
void DrawAssemblyDiagram(HDC hdc, const RECT& rc, int area, const AssemblyJob& job);
