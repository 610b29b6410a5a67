#pragma once
// Reports a failure: the formatted message, the exception's title and explanation from the string table
// and the line "<message id>.<cause> (<class>)". The program binds the error dialog to the hook; while
// nothing is bound the report goes to the installer's message box as one text.

#include "base/Exceptions.h"

struct CErrorReport {
    UINT messageId = 0;
    CString message;
    CString title;
    CString explanation;
    CString information;
    // 1: "Continue Operation" and "Cancel Operation"; 0: OK only.
    int buttons = 0;
};

// Answers 1 (OK, continue) or 2 (Cancel).
using ErrorReportFn = int (*)(const CErrorReport& report);

// Returns the hook that was bound before; null unbinds.
ErrorReportFn SetErrorReportHook(ErrorReportFn fn);

// The arguments fill string messageId. A class-library exception is converted for the report; a null
// one counts as unknown. Neither function throws.
void ReportError(UINT messageId, CException* e, ...);
// TRUE when the user chose to continue.
BOOL ReportErrorQuery(UINT messageId, CException* e, ...);
