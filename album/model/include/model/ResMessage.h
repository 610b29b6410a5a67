#pragma once
// The album's message box, whose buttons and icon are coded into the message text ("CQ|Delete it?"), and
// its one report of every caught exception.

#include "model/SResString.h"

class CException;

// What a control prefix asks for: the text after the first "|", the box style and the help context.
struct SMessageStyle {
    CString message;
    UINT style = 0;
    UINT helpContext = 0;
};
SMessageStyle ParseMessagePrefix(const CString& text);

// IDOK, IDYES, IDNO or IDCANCEL.
int ResMessageBox(const SResString& message);
// The message's %s takes the argument's text.
int ResMessageBoxFormat(const SResString& message, const SResString& argument);

// Shows the message for the exception's class: the box's result, 1 for a user exception (nothing shown),
// -1 for a class it does not know.
int ReportException(CException* e);

// The text message 1118 shows for an OLE status code: its name, the range it falls in, or its severity
// and facility, each followed by the code in hex.
CString OleScodeText(LONG sc);
