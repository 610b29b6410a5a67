#pragma once
// Every album text: literal text, or the id of a string in the resource library, fetched when first read.

#include "base/CString.h"

class SResString {
public:
    SResString() = default;
    SResString(const char* text) : m_text(text), m_loaded(TRUE) {}
    SResString(const CString& text) : m_text(text), m_loaded(TRUE) {}
    SResString(UINT id) : m_id(id) {}
    virtual ~SResString() = default;

    // Nonzero when it loaded the string now; 0 when already loaded, for literal text and for a missing id.
    int Load();
    SResString Left(int n);
    SResString Right(int n);
    // Searches the text as it stands (it does not load); -1 when not found, 0 for an empty pattern.
    int Find(const char* text) const;
    SResString operator+(const char* text);

    // Loads first, then the text.
    const CString& GetText();
    operator const char*() { return GetText(); }
    UINT GetId() const { return m_id; }
    BOOL IsLoaded() const { return m_loaded; }

private:
    CString m_text;
    UINT m_id = 0;
    BOOL m_loaded = FALSE;
};

// The out-of-memory message, which must exist before memory runs short.
SResString& OutOfMemoryMessage();
