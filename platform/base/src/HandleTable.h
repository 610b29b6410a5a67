#pragma once
// A table of live handle values: numbers from 0x10000 up, never reused while live, never a crash on a
// stale one.

#include "base/Handle.h"

#include <unordered_map>
#include <utility>

template <typename T> class VLHandleTable {
public:
    static constexpr DWORD kFirst = 0x10000;

    DWORD Add(T value) {
        // Skip live values after a wrap; 0xFFFFFFFF would read as INVALID_HANDLE_VALUE once truncated.
        while (m_items.count(m_next) || m_next == 0xFFFFFFFF || m_next < kFirst) {
            m_next = m_next == 0xFFFFFFFF || m_next < kFirst ? kFirst : m_next + 1;
        }
        DWORD v = m_next++;
        m_items.emplace(v, std::move(value));
        return v;
    }

    // NULL (and the stale count bumped) for a value that is not live.
    T* Find(uintptr_t v) {
        auto it = v <= 0xFFFFFFFF ? m_items.find(DWORD(v)) : m_items.end();
        if (it == m_items.end()) {
            VLNoteStaleHandle();
            return nullptr;
        }
        return &it->second;
    }

    bool Remove(uintptr_t v) { return v <= 0xFFFFFFFF && m_items.erase(DWORD(v)) == 1; }

    std::unordered_map<DWORD, T>& Items() { return m_items; }

private:
    std::unordered_map<DWORD, T> m_items;
    DWORD m_next = kFirst;
};
