#pragma once
// What the command line asks of the application: flags and the file to open or print.

#include "base/CString.h"

class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    // Called for each argument; a flag ("/x" or "-x") without its lead character.
    virtual void ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL bLast);

    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};
