#include "installer/CMultiFileCrc.h"

#include <array>

namespace {
// Built once on first use; the initialisation of a function-local static is thread-safe.
const std::array<DWORD, 256>& Table() {
    static const std::array<DWORD, 256> table = [] {
        std::array<DWORD, 256> t{};
        for (DWORD i = 0; i < 256; ++i) {
            DWORD v = i;
            for (int k = 0; k < 8; ++k) v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    return table;
}
} // namespace

CMultiFileCrc::CMultiFileCrc() { Table(); }

void CMultiFileCrc::Update(const void* data, size_t n) {
    const DWORD* table = Table().data();
    const BYTE* p = static_cast<const BYTE*>(data);
    DWORD v = m_value;
    for (size_t i = 0; i < n; ++i) v = table[(v ^ p[i]) & 0xFF] ^ ((v >> 6) & 0x00FFFFFFu);
    m_value = v;
}
