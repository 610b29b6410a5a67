/*
 * Decodes backslash escapes, expands macros and tests for the word true in script text.
 * ExpandMacros runs two loops in order: names become values, pass after pass, so that a value may
 * hold further names, and then pairs of single quotes become double quotes, including pairs that
 * came in with a value. One limit bounds both loops.
 */
#include "installer/ScriptText.h"

#include "installer/InstallMessageBox.h"
#include "installer/TextHelpers.h"

namespace {
constexpr int kPassLimit = 100;
} // namespace

CString UnescapeText(const CString& text) {
    CString out;
    bool pending = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (!pending) {
            if (c == '\\')
                pending = true;
            else
                out += c;
            continue;
        }
        pending = false;
        switch (c) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += '\\';
            out += c;
            break;
        }
    }
    return out;
}

CString ExpandMacros(const CString& text, const CStringArray& names, const CStringArray& values) {
    CString result = text;
    int passes = 0;
    while (result.Find('@') >= 0) {
        // A pass replaces one occurrence per name, so a value that contains its own name ends
        // here, and so does a name used 101 times. The quote step is then skipped.
        if (++passes > kPassLimit) {
            InstallMessageBox("Error in macro in line -> " + result, kInstallBoxOk);
            return result;
        }
        bool replaced = false;
        for (int i = 0; i < names.GetSize(); ++i) {
            // A name without a matching value expands to nothing.
            CString value = i < values.GetSize() ? values[i] : CString();
            if (ReplaceFirst(result, names[i], value)) replaced = true;
        }
        // An "@" that no name takes (a mail address, a path) ends the expansion.
        if (!replaced) break;
    }
    int quotes = 0;
    while (result.Find("''") >= 0) {
        if (++quotes > kPassLimit) {
            InstallMessageBox("Error substituting two single quotes for one double quote", kInstallBoxOk);
            break;
        }
        ReplaceFirst(result, "''", "\"");
    }
    return result;
}

BOOL IsTrue(const CString& text) {
    return text.CompareNoCase("true") == 0;
}
