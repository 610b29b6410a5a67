/*
 * Splits a file into words and single-character delimiters, reading one line at a time.
 * GetNextToken loads a new line once the current one is used up, ScanToken finds where the token
 * ends, and MakeToken fills m_current, which is then copied to the caller. A file that did not
 * open yields end-of-file tokens from the first call.
 */
#include "installer/CItokenizer.h"

CItokenizer::CItokenizer(LPCSTR fileName, const CString& delimiters)
    : m_fileName(fileName), m_delimiters(delimiters) {
    // Reading locks nobody out, so a file that includes itself opens again.
    m_opened = m_file.Open(fileName, CFile::modeRead | CFile::shareDenyNone);
}

BOOL CItokenizer::GetNextToken(CItoken* token) {
    // At the end of the file ReadLine leaves m_line empty, so the test below holds and further
    // calls keep reporting the end.
    if (m_opened && m_position >= m_line.GetLength()) {
        // Reading the next line is the look-ahead: nothing read means the file has ended.
        if (m_file.ReadLine(m_line) > 0) {
            m_position = 0;
            ++m_lineNumber;
            m_lineText = std::make_shared<const CString>(m_line.c_str());
        }
    }
    if (!m_opened || m_position >= m_line.GetLength()) {
        // Only the kind changes; text and line details remain those of the previous token.
        m_current.SetKind(CItoken::kEndOfFile);
    } else {
        ScanToken();
    }
    *token = m_current;
    return TRUE;
}

bool CItokenizer::IsDelimiter(char c) const {
    return c == '\0' || m_delimiters.Find(c) >= 0;
}

// The end of the line counts as a delimiter, which lets ScanToken look one character ahead without
// a range check.
bool CItokenizer::IsDelimiterAt(int index) const {
    return index >= m_line.GetLength() || IsDelimiter(m_line[index]);
}

void CItokenizer::ScanToken() {
    m_tokenStart = m_position;
    bool finished = false;
    while (!finished) {
        // With '=' as a delimiter, "ab=c" gives "ab", "=" and "c": a token ends on a delimiter or
        // just before one.
        if (IsDelimiterAt(m_position) || IsDelimiterAt(m_position + 1)) {
            MakeToken();
            finished = true;
        }
        ++m_position;
    }
}

void CItokenizer::MakeToken() {
    bool delimiter = m_position == m_tokenStart && IsDelimiter(m_line[m_position]);
    m_current.SetKind(delimiter ? CItoken::kDelimiter : CItoken::kWord);
    m_current.SetText(m_line.Mid(m_tokenStart, m_position - m_tokenStart + 1).c_str());
    m_current.SetLineText(m_lineText);
    m_current.SetLineNumber(m_lineNumber);
}
