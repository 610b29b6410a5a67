#include "installer/TextHelpers.h"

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
