#include "installer/CMultiFileCrc.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {
// The step is linear over GF(2): v' = M(v) ^ T[b] with M(v) = T[v & 0xFF] ^ ((v >> 6) & 0xFFFFFF).
// Sixteen bytes at once: v16 = M^16(v) ^ M^15(T[b0]) ^ ... ^ T[b15], each term read from a table.
constexpr int kStride = 16;
struct Tables {
    std::array<DWORD, 256> step{};                    // T
    std::array<std::array<DWORD, 256>, kStride> in{}; // in[j][b] = M^j(T[b])
    std::array<std::array<DWORD, 256>, 4> state{};    // state[k][x] = M^16(x << 8k)
};

DWORD StepM(const Tables& t, DWORD v) {
    return t.step[v & 0xFF] ^ ((v >> 6) & 0x00FFFFFFu);
}

// Built once on first use; the initialisation of a function-local static is thread-safe.
const Tables& Get() {
    static const Tables tables = [] {
        Tables t;
        for (DWORD i = 0; i < 256; ++i) {
            DWORD v = i;
            for (int k = 0; k < 8; ++k)
                v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
            t.step[i] = v;
        }
        for (int b = 0; b < 256; ++b) {
            t.in[0][size_t(b)] = t.step[size_t(b)];
            for (int j = 1; j < kStride; ++j)
                t.in[size_t(j)][size_t(b)] = StepM(t, t.in[size_t(j - 1)][size_t(b)]);
        }
        for (int k = 0; k < 4; ++k)
            for (DWORD x = 0; x < 256; ++x) {
                DWORD v = x << (8 * k);
                for (int n = 0; n < kStride; ++n)
                    v = StepM(t, v);
                t.state[size_t(k)][x] = v;
            }
        return t;
    }();
    return tables;
}

// The terms of eight bytes, the first of them taking in[first].
DWORD Terms8(const Tables& t, const BYTE* p, int first) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    const auto& in = t.in;
    return in[size_t(first)][w & 0xFF] ^ in[size_t(first - 1)][(w >> 8) & 0xFF] ^
           in[size_t(first - 2)][(w >> 16) & 0xFF] ^ in[size_t(first - 3)][(w >> 24) & 0xFF] ^
           in[size_t(first - 4)][(w >> 32) & 0xFF] ^ in[size_t(first - 5)][(w >> 40) & 0xFF] ^
           in[size_t(first - 6)][(w >> 48) & 0xFF] ^ in[size_t(first - 7)][w >> 56];
}
} // namespace

CMultiFileCrc::CMultiFileCrc() {
    Get();
}

void CMultiFileCrc::Update(const void* data, size_t n) {
    const Tables& t = Get();
    const BYTE* p = static_cast<const BYTE*>(data);
    DWORD v = m_value;
    for (; n >= kStride; n -= kStride, p += kStride) {
        v = t.state[0][v & 0xFF] ^ t.state[1][(v >> 8) & 0xFF] ^ t.state[2][(v >> 16) & 0xFF] ^
            t.state[3][v >> 24] ^ Terms8(t, p, 15) ^ Terms8(t, p + 8, 7);
    }
    for (; n > 0; --n, ++p)
        v = t.step[(v ^ *p) & 0xFF] ^ ((v >> 6) & 0x00FFFFFFu);
    m_value = v;
}
