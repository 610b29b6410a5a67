/*
 * Checks CMultiFileCrc in two ways: against one fixed value, and against a plain byte loop over
 * the same data and starting value.
 */
#include "installer/CMultiFileCrc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

TEST(CMultiFileCrc, AbcGivesTheShiftSixValue) {
    CMultiFileCrc crc;
    crc.Update("abc", 3);
    EXPECT_EQ(crc.Value(), 0x3E105F31u);
}

TEST(CMultiFileCrc, SixteenBytesAtATimeMatchesTheByteRule) {
    // The rule itself, one byte at a time, against the table-driven update at every length and start.
    std::array<DWORD, 256> table{};
    for (DWORD i = 0; i < 256; ++i) {
        DWORD v = i;
        for (int k = 0; k < 8; ++k)
            v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        table[i] = v;
    }
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += char((i * 167 + 13) ^ (i >> 3));
    // Steps of 7 share no factor with 16, so the lengths reach every remainder modulo 16.
    for (size_t start = 0; start < 9; ++start)
        for (size_t len = 0; start + len <= data.size(); len += 7) {
            DWORD v = 0x12345678u;
            // The old value moves down by six bits instead of the usual eight, while the mask
            // still keeps 24 bits.
            for (size_t i = start; i < start + len; ++i)
                v = table[(v ^ BYTE(data[i])) & 0xFF] ^ ((v >> 6) & 0x00FFFFFFu);
            CMultiFileCrc crc;
            crc.SetValue(0x12345678u);
            crc.Update(data.data() + start, len);
            ASSERT_EQ(crc.Value(), v) << start << "+" << len;
        }
}
