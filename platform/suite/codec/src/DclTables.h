#pragma once
// The fixed codes of the DCL format, built at compile time from their code lengths.
//
// Codes are canonical (shorter codes first, then by symbol) but sent inverted, first bit first, into
// an LSB-first bit stream. The tables below hold each code as the value of its bits read LSB-first.

#include <array>
#include <cstddef>
#include <cstdint>

namespace dcl {

constexpr unsigned kMaxLength = 518;
constexpr unsigned kEndLength = 519;

// Lengths 2..519 by 16 symbols: a base and a number of extra bits.
constexpr std::array<uint16_t, 16> kLenBase = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<uint8_t, 16> kLenExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::array<uint8_t, 16> kLenBits = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};

// The high six bits of a distance (minus one).
constexpr std::array<uint8_t, 64> kDistBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

// Literal bytes in ASCII mode.
constexpr std::array<uint8_t, 256> kLitBits = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12, // 0x00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12, // 0x10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,  // 0x20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11, // 0x30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,  // 0x40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,  // 0x50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,  // 0x60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12, // 0x70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0x80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0x90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0xA0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xB0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xC0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xD0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13, // 0xE0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0xF0
};

struct Code {
    uint16_t bits; // as read LSB-first
    uint8_t length;
};

template <std::size_t N> constexpr std::array<Code, N> MakeCodes(const std::array<uint8_t, N>& lengths) {
    std::array<Code, N> codes{};
    unsigned next = 0;
    for (unsigned len = 1; len <= 16; ++len) {
        for (std::size_t s = 0; s < N; ++s) {
            if (lengths[s] != len) continue;
            // Inverted, and reversed so that its first bit is the stream's lowest.
            unsigned sent = ~next & ((1u << len) - 1);
            unsigned rev = 0;
            for (unsigned b = 0; b < len; ++b)
                rev |= ((sent >> (len - 1 - b)) & 1u) << b;
            codes[s] = Code{uint16_t(rev), uint8_t(len)};
            ++next;
        }
        next <<= 1;
    }
    return codes;
}

// A decoding table indexed by the next Width bits: the symbol and its code length.
template <unsigned Width, std::size_t N>
constexpr std::array<uint16_t, (1u << Width)> MakeDecoder(const std::array<Code, N>& codes) {
    std::array<uint16_t, (1u << Width)> table{};
    for (std::size_t s = 0; s < N; ++s)
        for (unsigned hi = 0; hi < (1u << (Width - codes[s].length)); ++hi)
            table[codes[s].bits | (hi << codes[s].length)] = uint16_t(s | (codes[s].length << 8));
    return table;
}

inline constexpr auto kLenCodes = MakeCodes(kLenBits);
inline constexpr auto kDistCodes = MakeCodes(kDistBits);
inline constexpr auto kLitCodes = MakeCodes(kLitBits);
inline constexpr auto kLenDecode = MakeDecoder<7>(kLenCodes);
inline constexpr auto kDistDecode = MakeDecoder<8>(kDistCodes);
inline constexpr auto kLitDecode = MakeDecoder<13>(kLitCodes);

constexpr bool KraftComplete(const uint8_t* lengths, std::size_t n, unsigned maxLen) {
    unsigned long sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += 1ul << (maxLen - lengths[i]);
    return sum == 1ul << maxLen;
}
static_assert(KraftComplete(kLenBits.data(), kLenBits.size(), 7));
static_assert(KraftComplete(kDistBits.data(), kDistBits.size(), 8));
static_assert(KraftComplete(kLitBits.data(), kLitBits.size(), 13));

// The symbol of a length 3..518 (length 2 is symbol 1).
constexpr unsigned LengthSymbol(unsigned length) {
    unsigned best = 0;
    for (unsigned s = 0; s < 16; ++s)
        if (kLenBase[s] <= length && length < kLenBase[s] + (1u << kLenExtra[s])) best = s;
    return best;
}

} // namespace dcl
