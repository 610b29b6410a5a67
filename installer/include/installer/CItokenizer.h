#pragma once
// Cuts one setup-script file into tokens: every delimiter character is a token of its own, a run of
// other bytes up to the next delimiter or the line end is a word. Bytes are never decoded.

#include "installer/CItoken.h"
#include "installer/CLineFile.h"

class CItokenizer : public CObject {
public:
    // A file that cannot be opened raises nothing: it reads as an empty file.
    CItokenizer(LPCSTR fileName, const CString& delimiters);
    CItokenizer(const CItokenizer&) = delete;
    CItokenizer& operator=(const CItokenizer&) = delete;
    ~CItokenizer() override = default;

    BOOL IsOpened() const { return m_opened; }
    BOOL GetNextToken(CItoken* token);

private:
    // A NUL counts as a delimiter, and so does a place at or past the line end.
    bool IsDelimiterAt(int index) const;
    bool IsDelimiter(char c) const;
    void ScanToken();
    void MakeToken();

    CLineFile m_file;
    CString m_fileName;
    BOOL m_opened = FALSE;
    CString m_line;
    int m_position = 0;
    int m_tokenStart = 0;
    int m_lineNumber = 0;
    CItoken m_current;
    CString m_delimiters;
    std::shared_ptr<const CString> m_lineText;
};
