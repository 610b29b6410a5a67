#include "installer/CMultiFileCrc.h"

#include <array>

namespace {
// The step is linear over GF(2): v' = M(v) ^ T[b] with M(v) = T[v & 0xFF] ^ ((v >> 6) & 0xFFFFFF).
// Eight bytes at once: v8 = M^8(v) ^ M^7(T[b0]) ^ ... ^ T[b7], each term read from a table.
struct Tables {
    std::array<DWORD, 256> step{};                 // T
    std::array<std::array<DWORD, 256>, 8> in{};    // in[j][b] = M^j(T[b])
    std::array<std::array<DWORD, 256>, 4> state{}; // state[k][x] = M^8(x << 8k)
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
            for (int j = 1; j < 8; ++j)
                t.in[size_t(j)][size_t(b)] = StepM(t, t.in[size_t(j - 1)][size_t(b)]);
        }
        for (int k = 0; k < 4; ++k)
            for (DWORD x = 0; x < 256; ++x) {
                DWORD v = x << (8 * k);
                for (int n = 0; n < 8; ++n)
                    v = StepM(t, v);
                t.state[size_t(k)][x] = v;
            }
        return t;
    }();
    return tables;
}
} // namespace

CMultiFileCrc::CMultiFileCrc() {
    Get();
}

void CMultiFileCrc::Update(const void* data, size_t n) {
    const Tables& t = Get();
    const BYTE* p = static_cast<const BYTE*>(data);
    DWORD v = m_value;
    for (; n >= 8; n -= 8, p += 8) {
        v = t.state[0][v & 0xFF] ^ t.state[1][(v >> 8) & 0xFF] ^ t.state[2][(v >> 16) & 0xFF] ^
            t.state[3][v >> 24] ^ t.in[7][p[0]] ^ t.in[6][p[1]] ^ t.in[5][p[2]] ^ t.in[4][p[3]] ^
            t.in[3][p[4]] ^ t.in[2][p[5]] ^ t.in[1][p[6]] ^ t.in[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        v = t.step[(v ^ *p) & 0xFF] ^ ((v >> 6) & 0x00FFFFFFu);
    m_value = v;
}
