#pragma once
// Byte helpers for the engine's archive tests: fixtures from hex, stores and loads over a memory file.

#include "base/CArchive.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

// "03 00 | FF FF" -> bytes; blanks and bars only separate.
inline std::string H(const char* hex) {
    std::string out;
    for (const char* p = hex; *p;) {
        if (*p == ' ' || *p == '|' || *p == '\n') {
            ++p;
            continue;
        }
        char pair[3] = {p[0], p[1], 0};
        out += char(std::strtoul(pair, nullptr, 16));
        p += 2;
    }
    return out;
}

inline std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// The bytes a storing archive writes.
inline std::string Stored(const std::function<void(CArchive&)>& fn) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        fn(ar);
        ar.Close();
    }
    std::string out(f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(out.data(), UINT(out.size()));
    return out;
}

// Runs fn over a loading archive on these bytes; returns how many bytes it left unread.
inline size_t Loaded(const std::string& bytes, const std::function<void(CArchive&)>& fn) {
    std::string copy = bytes;
    CMemFile f(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
    CArchive ar(&f, CArchive::load);
    fn(ar);
    size_t left = 0;
    BYTE b;
    while (ar.Read(&b, 1) == 1)
        ++left;
    return left;
}

// The archive cause fn throws, or -1 when it throws none.
inline int ArchiveCause(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}
