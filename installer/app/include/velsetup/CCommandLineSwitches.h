#pragma once
// The installer's command line as a map from switch name to value; plain arguments are kept under
// "#0", "#1", ... in their order.

#include "base/CMap.h"

class CCommandLineSwitches : public CMapStringToString {
public:
    // The text is cut at blanks; it cannot quote, so a folder with blanks needs the other form.
    explicit CCommandLineSwitches(LPCSTR commandLine, char switchChar = '/');
    // One token per argument, as the program's argument vector gives them (program name left out).
    CCommandLineSwitches(int count, const char* const* tokens, char switchChar = '/');

    // The value of a switch, and whether it was given.
    BOOL GetSwitch(LPCSTR name, CString& value) const { return Lookup(name, value); }
    BOOL HasSwitch(LPCSTR name) const;

private:
    void AddToken(const CString& token, char switchChar);
    int m_plainCount = 0;
};

// The leading decimal digits of a switch value; 0 when there are none.
DWORD SwitchNumber(const CString& value);
