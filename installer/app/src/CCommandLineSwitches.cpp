/*
 * Turns a command line, or ready-made arguments, into a string map searched by switch name. Both
 * constructors pass their non-empty tokens to AddToken, which tells switches from plain words, and
 * SwitchNumber reads a value as a number.
 */
#include "velsetup/CCommandLineSwitches.h"

#include "installer/TextHelpers.h"

#include <string>

CCommandLineSwitches::CCommandLineSwitches(LPCSTR commandLine, char switchChar) : CMapStringToString(10) {
    std::string text;
    try {
        text = commandLine ? commandLine : "";
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        AddToken(CString(text.substr(start, end - start).c_str()), switchChar);
        pos = end;
    }
}

CCommandLineSwitches::CCommandLineSwitches(int count, const char* const* tokens, char switchChar)
    : CMapStringToString(10) {
    for (int i = 0; i < count; ++i)
        if (tokens[i] && *tokens[i]) AddToken(CString(tokens[i]), switchChar);
}

void CCommandLineSwitches::AddToken(const CString& token, char switchChar) {
    if (token[0] != switchChar) {
        CString key;
        // Plain words are kept in order under the keys "#0", "#1" and so on.
        FormatString(key, "#%d", m_plainCount++);
        SetAt(key, token);
        return;
    }
    if (token.GetLength() == 1) return;
    int colon = token.Find(':');
    // With '/' as the switch character, "/size:5" stores "5" under "size"; without a colon the
    // name is one character, so "/s5" stores "5" under "s".
    if (colon >= 0)
        SetAt(token.Mid(1, colon - 1), token.Mid(colon + 1));
    else
        SetAt(token.Mid(1, 1), token.Mid(2));
}

BOOL CCommandLineSwitches::HasSwitch(LPCSTR name) const {
    CString value;
    return Lookup(name, value);
}

// Reading stops at the first non-digit: "12ab" gives 12, and empty text gives 0.
DWORD SwitchNumber(const CString& value) {
    DWORD n = 0;
    for (int i = 0; i < value.GetLength() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = n * 10 + DWORD(value[i] - '0');
    return n;
}
