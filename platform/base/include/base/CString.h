/*
 * Wraps a std::string of bytes in a class that converts implicitly from and to const char*, so a
 * value can go straight into calls that take an LPCSTR. The constructors, assignment and appending
 * all take a null pointer as the empty string, which lets callers pass optional text on unchecked.
 * Equality of two CStrings looks at the stored bytes, while the ordering operators and the mixed
 * forms go through Compare.
 */
#pragma once
// The class library's string: Windows-1252 bytes, never UTF-8 inside.

#include "base/Types.h"

#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const CString& s) = default;
    CString(CString&& s) noexcept = default;
    // A std::string must not be built from a null pointer, so null is turned into "" first.
    CString(const char* psz) : m_s(psz ? psz : "") {}
    // A negative length counts as 0, because the cast to size_t would make it a huge count.
    // Exactly nLength bytes are copied, NULs included, so p must have that many readable: ("abcd",
    // 2) gives "ab".
    CString(const char* p, int nLength) : m_s(p ? std::string(p, size_t(nLength > 0 ? nLength : 0)) : std::string()) {}
    CString(char ch, int nRepeat = 1) : m_s(size_t(nRepeat > 0 ? nRepeat : 0), ch) {}
    CString(const unsigned char* psz) : CString(reinterpret_cast<const char*>(psz)) {}
    explicit CString(std::string_view v) : m_s(v) {}

    CString& operator=(const CString& s) = default;
    CString& operator=(CString&& s) noexcept = default;
    CString& operator=(const char* psz) { m_s = psz ? psz : ""; return *this; }
    CString& operator=(char ch) { m_s.assign(1, ch); return *this; }

    int GetLength() const { return int(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // The index is not checked. 0 to GetLength() - 1 are the characters, and GetLength() itself
    // reads the terminating NUL.
    char GetAt(int i) const { return m_s[size_t(i)]; }
    char operator[](int i) const { return m_s[size_t(i)]; }
    void SetAt(int i, char ch) { m_s[size_t(i)] = ch; }
    // The pointer goes into the string's own storage and holds only until the string is changed or
    // destroyed. A variable argument list triggers no conversion, so pass c_str() there.
    operator const char*() const { return m_s.c_str(); }
    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string_view view() const { return m_s; }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(const char* psz) { if (psz) m_s += psz; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }
    // Each form copies the left operand and appends through the matching +=, so the operands stay
    // unchanged and a null pointer on either side adds nothing.
    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

    // Byte-wise comparison as strcmp; the no-case form uses the layer's cp1252 case table.
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;
    int Collate(const char* psz) const;
    int CollateNoCase(const char* psz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimLeft();
    void TrimRight();
    void TrimLeft(char ch);
    void TrimRight(char ch);
    void TrimLeft(const char* set);
    void TrimRight(const char* set);
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* psz);
    int Delete(int index, int count = 1);

    int Find(char ch) const;
    int Find(char ch, int start) const;
    int Find(const char* sub) const;
    int Find(const char* sub, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // The implicit this counts as argument 1, so the format is argument 2 and the checked values
    // start at 3; the free VLFormat uses 1 and 2.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    // Loads string id from the resource chain; FALSE and empty when it is missing.
    BOOL LoadString(UINT nID);

    char* GetBuffer(int nMinBufLength);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void FreeExtra() { m_s.shrink_to_fit(); }
    int GetAllocLength() const { return int(m_s.capacity()); }
    char* LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}

private:
    std::string m_s;
};

// Compares whole lengths, so bytes after an embedded NUL count. The operators that use Compare
// hand over a bare pointer, which carries no length.
inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// Set by the resources library so that CString::LoadString reaches the resource chain.
using VLStringLoader = int (*)(UINT id, char* buf, int size);
void VLSetStringLoader(VLStringLoader loader);
VLStringLoader VLGetStringLoader();

// Text helpers with MSVC's formatting semantics, in the C locale.
CString VLFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int wsprintf(char* buf, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int wvsprintf(char* buf, const char* fmt, va_list args);
