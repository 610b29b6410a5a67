/*
 * Searches, splits and formats CString text for the installer. The integer and long extractors
 * fetch their field through ExtractField, and the formatting functions all end in FormatStringV,
 * which cuts the text to kMaxFormattedText and returns the length after the cut.
 */
#include "installer/TextHelpers.h"

#include <cstring>

#include "base/CRuntime.h"

namespace {
void TruncateText(CString& s) {
    if (s.GetLength() > kMaxFormattedText) s = s.Left(kMaxFormattedText);
}
} // namespace

BOOL ReplaceFirst(CString& text, LPCSTR find, LPCSTR replacement) {
    if (!find || !*find) return FALSE;
    int at = text.Find(find);
    if (at < 0) return FALSE;
    CString result = text.Left(at);
    result += replacement;
    result += text.Mid(at + int(std::char_traits<char>::length(find)));
    text = result;
    return TRUE;
}

// The index counts from 0: in "a|b||" with '|', index 1 gives "b", indexes 2 and 3 give empty
// fields with TRUE, and index 4 gives FALSE.
BOOL ExtractField(CString& out, LPCSTR text, int index, char separator) {
    out.Empty();
    if (!text || index < 0) return FALSE;
    const char* start = text;
    for (int i = 0; i < index; ++i) {
        const char* sep = std::strchr(start, separator);
        // With separator 0, strchr would find the terminator and the next step would leave the
        // string, so just index 0, the whole text, is valid.
        if (!sep || separator == 0) return FALSE;
        start = sep + 1;
    }
    const char* end = separator ? std::strchr(start, separator) : nullptr;
    out = end ? CString(start, int(end - start)) : CString(start);
    return TRUE;
}

BOOL ExtractIntField(int& out, LPCSTR text, int index, char separator) {
    CString field;
    if (!ExtractField(field, text, index, separator)) return FALSE;
    // A field that is not a number gives 0 and still TRUE; out keeps its old value only when the
    // field is missing.
    out = atoi(field);
    return TRUE;
}

BOOL ExtractLongField(LONG& out, LPCSTR text, int index, char separator) {
    CString field;
    if (!ExtractField(field, text, index, separator)) return FALSE;
    out = atol(field);
    return TRUE;
}

CString LoadResourceString(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

int FormatStringV(CString& out, LPCSTR format, va_list args) {
    out.FormatV(format ? format : "", args);
    TruncateText(out);
    return out.GetLength();
}

int FormatString(CString& out, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatStringV(out, format, args);
    va_end(args);
    return n;
}

int FormatResourceV(CString& out, UINT id, va_list args) {
    CString format;
    if (!format.LoadString(id)) {
        out.Empty();
        return 0;
    }
    return FormatStringV(out, format, args);
}

int FormatResource(CString& out, UINT id, ...) {
    va_list args;
    va_start(args, id);
    int n = FormatResourceV(out, id, args);
    va_end(args);
    return n;
}
