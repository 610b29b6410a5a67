/*
 * Turns hex text into bytes and back, and runs a caller's function over an archive on a memory
 * file, reporting a thrown archive exception as its cause.
 */
#include "ArchiveTestUtil.h"

#include <cstdio>
#include <cstdlib>

std::string H(const char* hex) {
    std::string out;
    for (const char* p = hex; *p;) {
        if (*p == ' ' || *p == '|') {
            ++p;
            continue;
        }
        // Digits must come in pairs, with no separator inside a pair.
        char pair[3] = {p[0], p[1], 0};
        out += char(std::strtoul(pair, nullptr, 16));
        p += 2;
    }
    return out;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

std::string Stored(const std::function<void(CArchive&)>& fn, int nBufSize) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store, nBufSize);
        fn(ar);
        // Flushes the buffer into f; the length taken below would otherwise miss bytes.
        ar.Close();
    }
    std::string out(f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(out.data(), UINT(out.size()));
    return out;
}

void Loaded(const std::string& bytes, const std::function<void(CArchive&)>& fn, int nBufSize) {
    // The memory file takes a writable pointer, so it works on a copy.
    std::string copy = bytes;
    CMemFile f(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
    CArchive ar(&f, CArchive::load, nBufSize);
    fn(ar);
}

int ArchiveCause(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}
