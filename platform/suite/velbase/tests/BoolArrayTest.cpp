/*
 * Pins down the bit order, resizing, bounds and archive format of VLBoolArray. Bit k sits in byte
 * k / 8 at position k % 8, and the tests check this through raw bytes as well as through GetAt.
 * The archive tests go through a memory file, with Stored giving the bytes that Serialize writes.
 */
#include "velbase/VLBoolArray.h"

#include "base/CFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(VLBoolArray, RoundTripsADwordBitKLowByteFirst) {
    // The values include the end bits alone and mixed patterns, so swapped bytes or reversed bits
    // would show.
    for (DWORD d : {0x00000000u, 0xFFFFFFFEu, 0x80000001u, 0x12345678u, 0x00A50F3Cu}) {
        const BYTE bytes[4] = {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
        VLBoolArray bits(bytes, 4);
        ASSERT_EQ(bits.GetSize(), 32);
        EXPECT_EQ(bits.GetUpperBound(), 31);
        for (int k = 0; k < 32; ++k)
            EXPECT_EQ(bits[k], BOOL((d >> k) & 1)) << std::hex << d << " bit " << std::dec << k;
        BYTE out[4] = {};
        bits.CopyTo(out, 4);
        EXPECT_EQ(DWORD(out[0]) | DWORD(out[1]) << 8 | DWORD(out[2]) << 16 | DWORD(out[3]) << 24, d);
    }
    // Setting bits builds the same DWORD.
    VLBoolArray month(WORD(32));
    // Bits 1, 9 and 17 are each position 1 of their byte, hence 0x02 three times; bit 31 is
    // position 7 of the last byte, 0x80.
    for (int day : {1, 9, 17, 31})
        month.SetAt(day, TRUE);
    BYTE out[4];
    month.CopyTo(out, 4);
    EXPECT_EQ(out[0], 0x02);
    EXPECT_EQ(out[1], 0x02);
    EXPECT_EQ(out[2], 0x02);
    EXPECT_EQ(out[3], 0x80);
    month.SetAt(9, FALSE);
    EXPECT_FALSE(month.GetAt(9));
}

TEST(VLBoolArray, SetSizeKeepsOldBitsAndClearsNewOnes) {
    VLBoolArray bits(WORD(12));
    for (int k : {0, 4, 7, 11})
        bits.SetAt(k, TRUE);
    // Bit 7 shares a byte with the bits that stay. Growing to 40 must not bring it back, so its
    // old value has to be cleared at one of the two steps.
    bits.SetSize(5);
    EXPECT_EQ(bits.GetSize(), 5);
    EXPECT_FALSE(bits.GetAt(7));
    bits.SetSize(40);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(bits.GetAt(k), BOOL(k == 0 || k == 4)) << k;
    // Filled with 0xFF and one byte longer than 40 bits need, so the result shows that CopyTo also
    // zeroes what lies past the array. 0x11 is bits 0 and 4.
    BYTE out[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bits.CopyTo(out, 6);
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{0x11, 0, 0, 0, 0, 0}));
    bits.SetSize(0);
    EXPECT_EQ(bits.GetSize(), 0);
    // A negative size acts as 0.
    bits.SetSize(-3);
    EXPECT_EQ(bits.GetSize(), 0);
}

TEST(VLBoolArray, OutsideTheArrayReadsFalseAndWritesNothing) {
    VLBoolArray bits(WORD(3));
    bits.SetAt(3, TRUE);
    bits.SetAt(-1, TRUE);
    EXPECT_FALSE(bits.GetAt(3));
    EXPECT_FALSE(bits.GetAt(-1));
    EXPECT_FALSE(bits.GetAt(100));
    VLBoolArray empty;
    EXPECT_FALSE(empty.GetAt(0));
    BYTE out[2] = {9, 9};
    empty.CopyTo(out, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
}

std::vector<BYTE> Stored(VLBoolArray& bits) {
    CMemFile file;
    {
        // The inner scope ends the archive before the file is measured, since its destructor
        // flushes buffered bytes to the file.
        CArchive ar(&file, CArchive::store);
        bits.Serialize(ar);
    }
    DWORD n = file.GetLength();
    std::vector<BYTE> bytes(n);
    file.SeekToBegin();
    file.Read(bytes.data(), n);
    return bytes;
}

TEST(VLBoolArray, SerializesAWordCountThenTheBytes) {
    VLBoolArray bits(WORD(11));
    for (int k : {0, 3, 8, 10})
        bits.SetAt(k, TRUE);
    std::vector<BYTE> bytes = Stored(bits);
    // The count 11 is 0x0B 0x00; bits 0 and 3 make 0x09, bits 8 and 10 make 0x05.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0x0B, 0x00, 0x09, 0x05}));

    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    VLBoolArray back;
    back.Serialize(ar);
    ASSERT_EQ(back.GetSize(), 11);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(back.GetAt(k), bits.GetAt(k)) << k;

    VLBoolArray none;
    EXPECT_EQ(Stored(none), (std::vector<BYTE>{0, 0}));
}

TEST(VLBoolArray, ACutArchiveThrowsAndLeavesTheArray) {
    // The first promises 16 bits but holds one byte of the two, the second promises 65535 bits
    // with two bytes behind it, and the third ends inside the count itself.
    for (std::vector<BYTE> cut : {std::vector<BYTE>{0x10, 0x00, 0xFF}, std::vector<BYTE>{0xFF, 0xFF, 1, 2},
                                  std::vector<BYTE>{0x08}}) {
        VLBoolArray bits(WORD(2));
        bits.SetAt(1, TRUE);
        CMemFile file(cut.data(), UINT(cut.size()));
        CArchive ar(&file, CArchive::load);
        try {
            bits.Serialize(ar);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
        // The old size and bit must survive, so loading may not change the array until all bytes
        // have arrived.
        EXPECT_EQ(bits.GetSize(), 2);
        EXPECT_TRUE(bits.GetAt(1));
    }
}

TEST(VLBoolArray, MoreBitsThanAWordCountsCannotBeStored) {
    // 8192 bytes are 65536 bits, one more than a 16-bit count can hold.
    std::vector<BYTE> data(8192, 0xAA);
    VLBoolArray bits(data.data(), int(data.size()));
    EXPECT_EQ(bits.GetSize(), 65536);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(bits.Serialize(ar), CArchiveException);
}

} // namespace
