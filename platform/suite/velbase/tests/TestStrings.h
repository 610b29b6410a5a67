/*
 * Lookups go through one static table that the loader callback reads, so constructing a second
 * instance replaces the first's strings, and destroying either clears the loader for both.
 */
#pragma once
// A small string table for the tests, installed through the base library's string-loader hook.

#include "base/CString.h"

#include <cstring>
#include <map>
#include <string>

class TestStrings {
public:
    explicit TestStrings(std::map<UINT, std::string> table) {
        Table() = std::move(table);
        VLSetStringLoader(Load);
    }
    ~TestStrings() { VLSetStringLoader(nullptr); }
    TestStrings(const TestStrings&) = delete;
    TestStrings& operator=(const TestStrings&) = delete;

private:
    static std::map<UINT, std::string>& Table() {
        static std::map<UINT, std::string> table;
        return table;
    }
    static int Load(UINT id, char* buf, int size) {
        auto it = Table().find(id);
        if (it == Table().end() || size <= 0) return 0;
        // Leaves room for the terminator: "Hello" with size 4 copies "Hel" and returns 3, the
        // terminator not counted.
        int n = int(std::min(it->second.size(), size_t(size - 1)));
        std::memcpy(buf, it->second.data(), size_t(n));
        buf[n] = '\0';
        return n;
    }
};
