/*
 * Checks how a graphic style is stored in an archive, how its colour source is normalised and
 * which styles count as special effects. Bytes runs a style through Serialize and gives the raw
 * result, which the tests compare with hand-written fixtures. Fields does the same job through the
 * getters, so a value lost on either side shows up.
 */
#include "data/CGraphicStyle.h"
#include "ArchiveBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Colour override, format, colour source, alignment, crop width, crop height, crop type.
const char* const kResetBytes = "00 00 00 00 | 04 00 | 01 00 | 02 00 | 01 00 | 01 00 | 02 00";
// Numbers are stored low byte first: the colour 0x00123456 becomes 56 34 12 00, and the words
// after it hold 6, 3, 7, 8, 9 and 10. No two fields share a value, so a swapped pair shows.
const char* const kFullBytes = "56 34 12 00 | 06 00 | 03 00 | 07 00 | 08 00 | 09 00 | 0A 00";

std::string Bytes(CGraphicStyle& s) {
    return Stored([&](CArchive& ar) { s.Serialize(ar); });
}

std::vector<DWORD> Fields(const CGraphicStyle& s) {
    return {s.GetColorOverride(), s.GetFormat(),     s.GetColorSource(), s.GetAlignment(),
            s.GetCropWidth(),     s.GetCropHeight(), s.GetCropType()};
}

CGraphicStyle Full() {
    CGraphicStyle s;
    s.SetColorOverride(0x00123456);
    s.SetFormat(6);
    s.SetColorSource(3);
    s.SetAlignment(7);
    s.SetCropWidth(8);
    s.SetCropHeight(9);
    s.SetCropType(10);
    return s;
}

} // namespace

TEST(CGraphicStyle, ArchiveFixturesRoundTrip) {
    struct Case {
        const char* name;
        CGraphicStyle style;
        const char* bytes;
    };
    Case cases[] = {{"reset", CGraphicStyle(), kResetBytes}, {"every field apart", Full(), kFullBytes}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = H(c.bytes);
        ASSERT_EQ(bytes.size(), 16u);
        EXPECT_EQ(Hex(Bytes(c.style)), Hex(bytes));

        // Each case is read into an object in the other case's state, so a field that loading
        // skips keeps a wrong value. The two extra bytes must be left over: loading takes exactly
        // 16.
        CGraphicStyle read = c.name[0] == 'r' ? Full() : CGraphicStyle();
        EXPECT_EQ(Loaded(bytes + "zz", [&](CArchive& ar) { read.Serialize(ar); }), 2u);
        EXPECT_EQ(Fields(read), Fields(c.style));
        EXPECT_EQ(Bytes(read), bytes);
    }
}

TEST(CGraphicStyle, TruncatedArchiveIsEndOfFile) {
    std::string bytes = H(kFullBytes);
    // Cuts the 16 bytes at each length from 0 to 15, so the archive ends inside every field and
    // between fields.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CGraphicStyle s;
        EXPECT_EQ(ArchiveCause([&] { Loaded(bytes.substr(0, n), [&](CArchive& ar) { s.Serialize(ar); }); }),
                  CArchiveException::endOfFile)
            << n;
    }
}

TEST(CGraphicStyle, StoredColorSourceSurvivesWhileItAnswersOne) {
    struct Case {
        const char* source; // the stored word
        WORD answer;
        BOOL special;
    };
    // The getter answers 1 for a stored word outside 1 to 3, but the special-effects answer goes
    // by the stored word: 0 reads as 1 and still counts as special, while a stored 1 does not. The
    // format is 4 throughout, so it adds no effect.
    const Case cases[] = {{"00 00", 1, TRUE}, {"01 00", 1, FALSE}, {"02 00", 2, TRUE},
                          {"03 00", 3, TRUE}, {"04 00", 1, TRUE},  {"FF FF", 1, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string bytes = H("00 00 00 00 | 04 00") + H(c.source) + H("02 00 | 01 00 | 01 00 | 02 00");
        CGraphicStyle s;
        Loaded(bytes, [&](CArchive& ar) { s.Serialize(ar); });
        EXPECT_EQ(s.GetColorSource(), c.answer);
        EXPECT_EQ(s.AnySpecialEffects(), c.special);
        EXPECT_EQ(Bytes(s), bytes);

        CGraphicStyle copy(s);
        EXPECT_EQ(Bytes(copy), bytes) << "copies keep the stored value";
    }
}

TEST(CGraphicStyle, SetColorSourceStoresTwoThreeOrOne) {
    struct Case {
        WORD given;
        const char* stored;
    };
    const Case cases[] = {{0, "01 00"}, {1, "01 00"}, {2, "02 00"},
                          {3, "03 00"}, {7, "01 00"}, {0xFFFF, "01 00"}};
    for (const Case& c : cases) {
        CGraphicStyle s;
        s.SetColorSource(c.given);
        // The colour takes bytes 0 to 3 and the format 4 and 5, so the source word starts at byte
        // 6.
        EXPECT_EQ(Bytes(s).substr(6, 2), H(c.stored)) << c.given;
    }
}

TEST(CGraphicStyle, Effects) {
    struct Case {
        WORD format;
        WORD source;
        BOOL gray;
        BOOL special;
    };
    // Format 3 gives the gray background, which is special by itself; a source of 2 or 3 is
    // special with any format here.
    const Case cases[] = {{4, 1, FALSE, FALSE}, {3, 1, TRUE, TRUE}, {2, 2, FALSE, TRUE},
                          {6, 3, FALSE, TRUE},  {3, 3, TRUE, TRUE}, {5, 1, FALSE, FALSE}};
    for (const Case& c : cases) {
        CGraphicStyle s;
        s.SetFormat(c.format);
        s.SetColorSource(c.source);
        EXPECT_EQ(s.IsGrayBackgroundGraphic(), c.gray) << c.format << "/" << c.source;
        EXPECT_EQ(s.AnySpecialEffects(), c.special) << c.format << "/" << c.source;
    }
}

TEST(CGraphicStyle, ResetAndCopies) {
    CGraphicStyle s = Full();
    CGraphicStyle assigned;
    assigned = s;
    CGraphicStyle equal;
    equal.SetEqual(s);
    EXPECT_EQ(Fields(assigned), Fields(s));
    EXPECT_EQ(Fields(equal), Fields(s));
    s.Reset();
    EXPECT_EQ(Hex(Bytes(s)), Hex(H(kResetBytes)));
}
