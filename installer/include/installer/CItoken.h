#pragma once
// One token of a setup script: a delimiter character, a word, or the end of the file.

#include "base/CObject.h"
#include "base/CString.h"

#include <memory>

class CItoken : public CObject {
    DECLARE_DYNAMIC(CItoken)
public:
    enum Kind { kNone = 0, kEndOfFile = 1, kEndOfLine = 2, kDelimiter = 3, kWord = 4 };

    CItoken() = default;
    CItoken(const CItoken& other) = default;
    CItoken& operator=(const CItoken& other) = default;
    ~CItoken() override = default;

    int GetKind() const { return m_kind; }
    CString GetText() const { return m_text; }
    CString GetLineText() const { return m_lineText ? *m_lineText : CString(); }
    int GetLineNumber() const { return m_lineNumber; }
    // The line without a copy.
    const CString& LineText() const {
        static const CString empty;
        return m_lineText ? *m_lineText : empty;
    }
    // The first character of the text, 0 when it is empty; dispatching needs no copy.
    char FirstChar() const { return m_text.IsEmpty() ? '\0' : m_text[0]; }

    BOOL SetKind(int kind);
    BOOL SetLineNumber(int lineNumber);
    // Both keep the text only up to a NUL.
    BOOL SetText(LPCSTR text);
    BOOL SetLineText(LPCSTR text);
    // The tokenizer hands every token of a line the same text.
    BOOL SetLineText(std::shared_ptr<const CString> text);

private:
    int m_kind = kNone;
    CString m_text;
    // Every token of a line holds that whole line; copies share it, so a long line costs once.
    std::shared_ptr<const CString> m_lineText;
    int m_lineNumber = 0;
};
