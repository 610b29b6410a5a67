/*
 * Checks that a BOOL travels through an archive as one little-endian 16-bit word, cut when stored,
 * widened without sign when loaded.
 */
#include "services/SerializeBool.h"
#include "ArchiveBytes.h"

#include <gtest/gtest.h>

TEST(SerializeBool, StoresTheLowWord) {
    struct Case {
        BOOL value;
        const char* bytes;
    };
    // The upper half is dropped, so the nonzero 0x10000 is stored as 00 00 and reads back as
    // FALSE.
    const Case cases[] = {
        {FALSE, "00 00"},   {TRUE, "01 00"}, {0x10001, "01 00"},
        {0x10000, "00 00"}, {-1, "FF FF"},   {0x1234, "34 12"},
    };
    for (const Case& c : cases) {
        BOOL b = c.value;
        EXPECT_EQ(Stored([&](CArchive& ar) { SerializeBool(ar, b); }), H(c.bytes)) << c.value;
    }
}

TEST(SerializeBool, LoadsOneWordWithoutSign) {
    struct Case {
        const char* bytes;
        BOOL value;
    };
    const Case cases[] = {{"00 00", 0}, {"01 00", 1}, {"FF FF", 65535}, {"00 80", 0x8000}, {"34 12", 0x1234}};
    for (const Case& c : cases) {
        // A start value no case expects, so a load that leaves b untouched fails.
        BOOL b = -7;
        EXPECT_EQ(Loaded(H(c.bytes), [&](CArchive& ar) { SerializeBool(ar, b); }), 0u);
        EXPECT_EQ(b, c.value) << c.bytes;
    }
}

TEST(SerializeBool, OneByteLeftIsEndOfFile) {
    BOOL b = 0;
    EXPECT_EQ(ArchiveCause([&] { Loaded(H("01"), [&](CArchive& ar) { SerializeBool(ar, b); }); }),
              CArchiveException::endOfFile);
}
