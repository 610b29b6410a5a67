#include "notes/ExpandHeaderFooter.h"

#include <cstdio>

namespace {

void ReplaceFirst(CString& s, const char* code, const CString& with) {
    int at = s.Find(code);
    if (at < 0) return;
    s = s.Left(at) + with + s.Mid(at + 2);
}

} // namespace

CString ExpandHeaderFooter(const CString& strTemplate, LPCSTR lpszName, int nPage, const CTime& time) {
    CString text = strTemplate;
    char page[16];
    std::snprintf(page, sizeof page, "%d", nPage);
    ReplaceFirst(text, "&p", page);
    // The name is a path from outside: its "%" must not become a time code.
    CString name = lpszName ? lpszName : "";
    name.Replace("%", "%%");
    ReplaceFirst(text, "&f", name);
    return time.Format(text);
}
