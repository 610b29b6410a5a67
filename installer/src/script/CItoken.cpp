/*
 * Stores what is known about one token; the line text sits behind a shared pointer, so tokens from
 * the same line can share a single copy of it.
 */
#include "installer/CItoken.h"

IMPLEMENT_DYNAMIC(CItoken, CObject)

BOOL CItoken::SetKind(int kind) {
    m_kind = kind;
    return TRUE;
}

BOOL CItoken::SetLineNumber(int lineNumber) {
    m_lineNumber = lineNumber;
    return TRUE;
}

BOOL CItoken::SetText(LPCSTR text) {
    m_text = text;
    return TRUE;
}

BOOL CItoken::SetLineText(LPCSTR text) {
    m_lineText = std::make_shared<const CString>(text);
    return TRUE;
}

BOOL CItoken::SetLineText(std::shared_ptr<const CString> text) {
    m_lineText = std::move(text);
    return TRUE;
}
