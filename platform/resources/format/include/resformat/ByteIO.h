#pragma once
// Little-endian field readers and writers for the resource formats; every read is checked.

#include "base/Types.h"

#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown by VLByteReader when a field runs past what is left; callers turn it into their own failure.
class VLFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VLByteReader {
public:
    explicit VLByteReader(std::span<const BYTE> bytes) : m_bytes(bytes) {}

    size_t Offset() const { return m_pos; }
    size_t Size() const { return m_bytes.size(); }
    size_t Left() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

    void Seek(size_t pos) {
        if (pos > m_bytes.size()) throw VLFormatError("offset past the end");
        m_pos = pos;
    }
    void Skip(size_t n) {
        if (n > Left()) throw VLFormatError("length past the end");
        m_pos += n;
    }
    // Skips to the next multiple of four from the start; the end itself counts as aligned.
    void Align4() { m_pos = vlmin(m_bytes.size(), (m_pos + 3) & ~size_t(3)); }

    BYTE Byte() {
        Need(1);
        return m_bytes[m_pos++];
    }
    WORD Word() {
        Need(2);
        WORD v = WORD(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    DWORD Dword() {
        Need(4);
        DWORD v = DWORD(m_bytes[m_pos]) | (DWORD(m_bytes[m_pos + 1]) << 8) |
                  (DWORD(m_bytes[m_pos + 2]) << 16) | (DWORD(m_bytes[m_pos + 3]) << 24);
        m_pos += 4;
        return v;
    }
    SHORT Short() { return SHORT(Word()); }
    // A NUL-terminated UTF-16 string; the terminator must lie inside the bytes.
    std::u16string String16() {
        std::u16string s;
        for (;;) {
            WORD c = Word();
            if (c == 0) return s;
            s.push_back(char16_t(c));
        }
    }
    std::span<const BYTE> Bytes(size_t n) {
        Need(n);
        auto s = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return s;
    }

private:
    void Need(size_t n) const {
        if (n > Left()) throw VLFormatError("field past the end");
    }

    std::span<const BYTE> m_bytes;
    size_t m_pos = 0;
};

class VLByteWriter {
public:
    std::vector<BYTE>& Bytes() { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

    void Byte(BYTE b) { m_bytes.push_back(b); }
    void Word(WORD w) {
        m_bytes.push_back(BYTE(w));
        m_bytes.push_back(BYTE(w >> 8));
    }
    void Dword(DWORD d) {
        Word(WORD(d));
        Word(WORD(d >> 16));
    }
    void String16(std::u16string_view s) {
        for (char16_t c : s)
            Word(WORD(c));
        Word(0);
    }
    void Append(std::span<const BYTE> b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
    void Align4() {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }
    void PatchWord(size_t at, WORD w) {
        m_bytes.at(at) = BYTE(w);
        m_bytes.at(at + 1) = BYTE(w >> 8);
    }
    void PatchDword(size_t at, DWORD d) {
        PatchWord(at, WORD(d));
        PatchWord(at + 2, WORD(d >> 16));
    }

private:
    std::vector<BYTE> m_bytes;
};
