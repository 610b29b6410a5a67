#include "model/SResString.h"

#include "base/CodePage.h"

#include <cstring>

namespace {

// The system's character step: one byte in the single-byte code page, two after a lead byte.
const char* NextChar(const char* p) {
    return CharNext(p);
}

// Constructed when the program starts, so the message exists before memory runs short.
SResString g_outOfMemory(UINT(1000));

} // namespace

SResString& OutOfMemoryMessage() {
    return g_outOfMemory;
}

int SResString::Load() {
    if (m_loaded || m_id == 0) return 0;
    const int result = m_text.LoadString(m_id);
    m_loaded = TRUE;
    return result;
}

const CString& SResString::GetText() {
    Load();
    return m_text;
}

SResString SResString::Left(int n) {
    Load();
    return SResString(m_text.Left(n));
}

SResString SResString::Right(int n) {
    Load();
    return SResString(m_text.Right(n));
}

int SResString::Find(const char* text) const {
    const size_t n = std::strlen(text);
    const char* start = m_text.c_str();
    for (const char* p = start;; p = NextChar(p)) {
        if (std::strncmp(p, text, n) == 0) return int(p - start);
        if (*p == 0) return -1;
    }
}

SResString SResString::operator+(const char* text) {
    Load();
    return SResString(m_text + text);
}
