/*
 * Implements a byte string over the std::string m_s, with int positions and counts. Most positions
 * and counts below zero are taken as zero, and searches report -1 when nothing is found. Several
 * methods go through C string functions and so stop at an embedded zero byte, while others work on
 * the full stored length. Formatting measures first and then writes, and GetBuffer with
 * ReleaseBuffer lets a caller write straight into the storage. Text for LoadString comes from a
 * loader that has to be installed beforehand.
 */
#include "base/CString.h"

#include "base/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
VLStringLoader g_loader = nullptr;
}

void VLSetStringLoader(VLStringLoader loader) { g_loader = loader; }
VLStringLoader VLGetStringLoader() { return g_loader; }

int CString::Compare(const char* psz) const {
    // strcmp may return a value of any size, so the result is reduced to -1, 0 or 1. A null
    // argument compares as an empty string.
    int c = std::strcmp(m_s.c_str(), psz ? psz : "");
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char* psz) const { return VLCompareNoCase(m_s, psz ? psz : ""); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }

CString CString::Mid(int nFirst, int nCount) const {
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    int len = GetLength();
    if (nFirst >= len) return CString();
    // The count is cut to what is left: Mid(3, 10) on a string of five characters gives the last
    // two.
    if (nFirst + nCount > len) nCount = len - nFirst;
    return CString(std::string_view(m_s).substr(size_t(nFirst), size_t(nCount)));
}

CString CString::Left(int nCount) const {
    if (nCount < 0) nCount = 0;
    // substr limits the count to the length, so a large nCount yields the whole string.
    return CString(std::string_view(m_s).substr(0, size_t(nCount)));
}

CString CString::Right(int nCount) const {
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return CString(std::string_view(m_s).substr(m_s.size() - size_t(nCount)));
}

CString CString::SpanIncluding(const char* set) const {
    size_t n = std::strspn(m_s.c_str(), set);
    return Left(int(n));
}

CString CString::SpanExcluding(const char* set) const {
    size_t n = std::strcspn(m_s.c_str(), set);
    return Left(int(n));
}

void CString::MakeUpper() {
    for (auto& c : m_s) c = char(VLUpperByte(BYTE(c)));
}

void CString::MakeLower() {
    for (auto& c : m_s) c = char(VLLowerByte(BYTE(c)));
}

void CString::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); }

namespace {
// The class library trims with isspace in the C locale, which knows only ASCII blanks.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
} // namespace

void CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsBlank(m_s[i])) ++i;
    m_s.erase(0, i);
}

void CString::TrimRight() {
    size_t n = m_s.size();
    while (n > 0 && IsBlank(m_s[n - 1])) --n;
    m_s.resize(n);
}

void CString::TrimLeft(char ch) {
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == ch) ++i;
    m_s.erase(0, i);
}

void CString::TrimRight(char ch) {
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == ch) --n;
    m_s.resize(n);
}

void CString::TrimLeft(const char* set) {
    // strchr also matches the terminator of the set, so the extra test for a zero byte makes the
    // trim stop there.
    size_t i = 0;
    while (i < m_s.size() && std::strchr(set, m_s[i]) && m_s[i]) ++i;
    m_s.erase(0, i);
}

void CString::TrimRight(const char* set) {
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] && std::strchr(set, m_s[n - 1])) --n;
    m_s.resize(n);
}

int CString::Replace(char from, char to) {
    int n = 0;
    for (auto& c : m_s)
        if (c == from) c = to, ++n;
    return n;
}

int CString::Replace(const char* from, const char* to) {
    size_t flen = std::strlen(from);
    // An empty pattern would match at every position without moving pos forward, and the loop
    // would not end.
    if (flen == 0) return 0;
    std::string out;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        // The search covers the whole stored length, including text behind an embedded zero byte.
        size_t hit = m_s.find(from, pos, flen);
        if (hit == std::string::npos) break;
        out.append(m_s, pos, hit - pos);
        out += to ? to : "";
        // The scan goes on behind the match in the old text, so inserted text is not searched
        // again. Replacing "X" by "XX" in "aXb" therefore gives "aXXb" and returns 1.
        pos = hit + flen;
        ++n;
    }
    // Without a match the string is left untouched.
    if (n) {
        out.append(m_s, pos, std::string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char ch) {
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return int(before - m_s.size());
}

int CString::Insert(int index, char ch) {
    if (index < 0) index = 0;
    // An index beyond the end means append; std::string would throw for it.
    if (index > GetLength()) index = GetLength();
    m_s.insert(size_t(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* psz) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    m_s.insert(size_t(index), psz ? psz : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase limits the count to the rest of the string but throws for an index past the end, hence
    // the test.
    if (count > 0 && index < GetLength()) m_s.erase(size_t(index), size_t(count));
    return GetLength();
}

int CString::Find(char ch) const { return Find(ch, 0); }

int CString::Find(char ch, int start) const {
    if (start < 0) start = 0;
    // Like strchr, the search stops at an embedded terminator.
    const char* p = m_s.c_str();
    size_t n = std::strlen(p);
    if (size_t(start) >= n) return -1;
    const void* hit = std::memchr(p + start, ch, n - size_t(start));
    return hit ? int(static_cast<const char*>(hit) - p) : -1;
}

int CString::Find(const char* sub) const { return Find(sub, 0); }

int CString::Find(const char* sub, int start) const {
    if (start < 0) start = 0;
    // A start equal to the length is allowed, so an empty sub is found there at the end.
    if (start > GetLength()) return -1;
    const char* hit = std::strstr(m_s.c_str() + start, sub);
    return hit ? int(hit - m_s.c_str()) : -1;
}

int CString::ReverseFind(char ch) const {
    const char* hit = std::strrchr(m_s.c_str(), ch);
    return hit ? int(hit - m_s.c_str()) : -1;
}

int CString::FindOneOf(const char* set) const {
    const char* hit = std::strpbrk(m_s.c_str(), set);
    return hit ? int(hit - m_s.c_str()) : -1;
}

void CString::FormatV(const char* fmt, va_list args) {
    // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // The text is built outside m_s, so an argument may point into this same string. The extra
    // byte holds the terminator that vsnprintf writes.
    std::vector<char> buf(size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    m_s.assign(buf.data(), size_t(n));
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID) {
    // Cleared before the loader is tried, so after a failure the string is empty and not the old
    // text.
    m_s.clear();
    if (!g_loader) return FALSE;
    char buf[1024];
    int n = g_loader(nID, buf, int(sizeof buf));
    if (n <= 0) return FALSE;
    m_s.assign(buf, size_t(n));
    return TRUE;
}

char* CString::GetBuffer(int nMinBufLength) {
    // New room is zero-filled, so the old text stays terminated where it ended.
    if (nMinBufLength > GetLength()) m_s.resize(size_t(nMinBufLength), '\0');
    return m_s.data();
}

char* CString::GetBufferSetLength(int nNewLength) {
    // Here the length becomes exactly nNewLength, so longer text is cut, whereas GetBuffer does
    // not shorten it.
    m_s.resize(size_t(nNewLength > 0 ? nNewLength : 0), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    // A negative length means up to the first zero byte. After GetBuffer(260) and a write of
    // "abc", this brings the length from 260 back to 3.
    if (nNewLength < 0) nNewLength = int(std::strlen(m_s.c_str()));
    // The string cannot grow here, as bytes beyond its size were not part of the buffer handed
    // out.
    if (size_t(nNewLength) > m_s.size()) nNewLength = int(m_s.size());
    m_s.resize(size_t(nNewLength));
}

CString VLFormat(const char* fmt, ...) {
    CString s;
    va_list args;
    va_start(args, fmt);
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}

int wvsprintf(char* buf, const char* fmt, va_list args) {
    // The Win32 call writes at most 1024 bytes.
    return std::vsnprintf(buf, 1025, fmt, args);
}

int wsprintf(char* buf, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = wvsprintf(buf, fmt, args);
    va_end(args);
    return n;
}
