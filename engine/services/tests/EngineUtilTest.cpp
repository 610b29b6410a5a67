// Measurement conversion, tokens and colour codes.

#include "services/EngineUtil.h"

#include "drawing/CBorder.h"
#include "velbase/VLPath.h"

#include "base/System.h"
#include "settings/Profile.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

// Checks the engine's helper functions, largely against tables of worked values: unit conversion,
// tokens, colour codes, the Windows version class, and records in the old 16-bit layouts. The
// conversions are tested three ways, by examples, against a script that computes a whole range,
// and by a round trip. Output strings and records are often filled with junk before a call, so a
// result that was never written shows up. The version and profile tests run on PlatformTestEnv
// because they change platform state.
TEST(Convert, ExamplesAndZero) {
    const struct {
        int value, inches, metric;
    } cases[] = {
        {0, 0, 0},
        {254, 100, 644},
        {2159, 850, 5482},
        {100, 40, 252},
        {850, 335, 2157},
        // Negative values convert by their magnitude.
        {-254, -100, -644},
        {-100, -40, -252},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertToInches(c.value), c.inches) << c.value;
        EXPECT_EQ(ConvertToMetric(c.value), c.metric) << c.value;
    }
}

TEST(Convert, SweepAgreesWithExactFractions) {
    // VL_TEST_DATA must name the test data folder before this test runs.
    const std::string script = std::string(std::getenv("VL_TEST_DATA")) + "/convert_ref.py";
    // Starts at -1, so a command that never reports a result fails the check below.
    int rc = -1;
    std::istringstream in(RunCommand(PythonPath() + " '" + script + "' -20000 20000", &rc));
    ASSERT_EQ(rc, 0);
    int value = 0, inches = 0, metric = 0, lines = 0, wrong = 0;
    while (in >> value >> inches >> metric) {
        ++lines;
        if (ConvertToInches(value) != inches || ConvertToMetric(value) != metric) {
            // The first nine mismatches are printed and the rest only counted, which keeps a broad
            // failure readable.
            if (++wrong < 10)
                ADD_FAILURE() << value << ": " << ConvertToInches(value) << " " << ConvertToMetric(value)
                              << ", expected " << inches << " " << metric;
        }
    }
    // From -20000 to 20000 with both ends makes 40001 lines. Without this check, empty or cut
    // output would pass with no mismatch.
    EXPECT_EQ(lines, 40001);
    EXPECT_EQ(wrong, 0);
}

// ConvertToInches rounds up and ConvertToMetric lands a little under the exact product, so the
// pair returns to its start: 100 becomes 252 (exactly 254), and 252 / 2.54 = 99.2 goes up to 100.
// The loop covers each nonzero WORD value.
TEST(Convert, StoredMetricValuesRoundTrip) {
    int wrong = 0;
    for (int x = 1; x <= 65535; ++x)
        if (ConvertToInches(ConvertToMetric(x)) != x && ++wrong < 10) ADD_FAILURE() << x;
    EXPECT_EQ(wrong, 0);
}

// The returned position is that of the delimiter, not the one after it, so a caller steps over it
// before asking again: in "  ab;cd" the call at 0 returns 4, and the call at 5 returns 7. Calling
// again at 4 would give empty tokens for ever. A position at or past the end comes back unchanged.
TEST(NextToken, Table) {
    const struct {
        const char* text;
        WORD pos;
        char delimiter;
        const char* token;
        WORD next;
    } cases[] = {
        {"  ab;cd", 0, 0, "ab", 4},     // the list separator
        {"  ab;cd", 4, 0, "", 4},       // at a separator: an empty token
        {"  ab;cd", 5, 0, "cd", 7},     // the last token runs to the end
        {"  ab;cd", 7, 0, "", 7},       // at the end
        {"  ab;cd", 9, 0, "", 9},       // past the end
        {"a, b c,d", 2, ',', "b c", 6}, // only leading blanks are skipped
        {"a;b,c", 0, ',', "a;b", 3},    // an explicit delimiter
        {"   ", 0, 0, "", 3},           {"", 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        // Junk in the token shows that an empty result is written too, not just left alone.
        CString token("junk");
        EXPECT_EQ(NextToken(c.pos, CString(c.text), token, c.delimiter), c.next) << c.text << " @" << c.pos;
        EXPECT_STREQ(token, c.token) << c.text << " @" << c.pos;
    }
}

// A bit is set for each channel below 0x80: 1 for green, 2 for red, 4 for blue. 0x7F8080 has blue
// at 7F and so gives 4. Black is the exception, with 0 instead of 7. White also gives 0, which
// CmyToRgb turns into black, so white does not survive the trip both ways.
TEST(Cmy, BothWays) {
    const struct {
        COLORREF rgb;
        BYTE cmy;
    } toCmy[] = {
        {0x000000, 0}, {0x010101, 7}, {0xFFFFFF, 0}, {0x0000FF, 5}, {0x00FF00, 6},
        {0xFF0000, 3}, {0x7F8080, 4}, {0x80807F, 2}, {0x807F80, 1},
    };
    for (const auto& c : toCmy)
        EXPECT_EQ(RgbToCmy(c.rgb), c.cmy) << std::hex << c.rgb;
    const struct {
        BYTE cmy;
        COLORREF rgb;
    } toRgb[] = {{0, 0}, {7, 0}, {1, 0xFF00FF}, {2, 0xFFFF00}, {4, 0x00FFFF}, {5, 0x0000FF}, {6, 0x00FF00}};
    for (const auto& c : toRgb)
        EXPECT_EQ(CmyToRgb(c.cmy), c.rgb) << int(c.cmy);
}

class WindowsVersion : public PlatformTestEnv {};

TEST_F(WindowsVersion, Classes) {
    EXPECT_EQ(FetchWindowsVersion(), 2); // the platform answers 4.0
    // Below 3.10 the class is 0, 3.10 is 1, and 3.11 or later is 2. The row 2.11 shows that the
    // major number decides first, since its minor number alone would pass for a later version.
    const struct {
        DWORD major, minor;
        WORD result;
    } cases[] = {{2, 11, 0}, {3, 0, 0}, {3, 10, 1}, {3, 11, 2}, {3, 95, 2}, {4, 0, 2}, {5, 1, 2}};
    for (const auto& c : cases) {
        VLSetVersion(c.major, c.minor, 950, 1);
        EXPECT_EQ(FetchWindowsVersion(), c.result) << c.major << "." << c.minor;
    }
}

TEST(EngineUtil, DumpBoolTexts) {
    EXPECT_STREQ(DumpBool(TRUE), "TRUE ");
    // Anything other than zero counts as true. Both texts end in a blank.
    EXPECT_STREQ(DumpBool(-5), "TRUE ");
    EXPECT_STREQ(DumpBool(FALSE), "FALSE ");
}

// A face that begins with "Modern" or "Roman", in upper or lower case, is replaced; "Mode" is too
// short to match and stays. The size fields are signed and must keep their sign when widened, as
// -13 and -900 check.
TEST(OldLogFont, SizesWidenedFacesMapped) {
    const struct {
        const char* face; // 32 bytes are copied; a longer text fills them without a NUL
        const char* result;
    } cases[] = {
        {"Modern", "Arial"},
        {"modern No. 20", "Arial"},
        {"ROMAN", "Times New Roman"},
        {"Romantic", "Times New Roman"},
        {"Courier", "Courier"},
        {"Mode", "Mode"},
        {"", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    };
    for (const auto& c : cases) {
        tagLOGFONT16 old{};
        old.lfHeight = -13;
        old.lfWidth = 7;
        old.lfEscapement = -900;
        old.lfOrientation = 900;
        old.lfWeight = 700;
        old.lfItalic = 1;
        old.lfUnderline = 2;
        old.lfStrikeOut = 3;
        old.lfCharSet = 0xEE;
        old.lfOutPrecision = 4;
        old.lfClipPrecision = 5;
        old.lfQuality = 6;
        old.lfPitchAndFamily = 0x22;
        // The copy adds no NUL: the 36 characters of the last row fill all 32 bytes, and the
        // result keeps 31 of them, up to "01234", to leave room for its own.
        std::memcpy(old.lfFaceName, c.face, std::min(std::strlen(c.face), size_t(LF_FACESIZE)));
        LOGFONT lf;
        // Filled with 0x5A so that a field the conversion forgets does not pass as zero.
        std::memset(static_cast<void*>(&lf), 0x5A, sizeof lf);
        ConvertOldLogFont(&lf, &old);
        EXPECT_EQ(lf.lfHeight, -13);
        EXPECT_EQ(lf.lfWidth, 7);
        EXPECT_EQ(lf.lfEscapement, -900);
        EXPECT_EQ(lf.lfOrientation, 900);
        EXPECT_EQ(lf.lfWeight, 700);
        EXPECT_EQ(lf.lfItalic, 1);
        EXPECT_EQ(lf.lfUnderline, 2);
        EXPECT_EQ(lf.lfStrikeOut, 3);
        EXPECT_EQ(lf.lfCharSet, 0xEE);
        // Precision, quality and pitch are set to zero rather than copied, although the old record
        // holds 4, 5, 6 and 0x22.
        EXPECT_EQ(lf.lfOutPrecision, 0);
        EXPECT_EQ(lf.lfClipPrecision, 0);
        EXPECT_EQ(lf.lfQuality, 0);
        EXPECT_EQ(lf.lfPitchAndFamily, 0);
        EXPECT_EQ(std::string(VLFaceName(lf)), c.result) << c.face;
        // The rest of the face field is cleared, as the whole record is.
        for (size_t i = std::strlen(c.result); i < size_t(LF_FACESIZE); ++i)
            EXPECT_EQ(lf.lfFaceName[i], 0) << c.face << " byte " << i;
    }
}

TEST(OldBorder, FieldsFromTheirOffsets) {
    // colour 0x00112233, width 9 (replaced by the type's), type 3, sides left 5 top 6 right 7 bottom 8,
    // corner 9, shade type 10, flags, shade colour 0x00445566.
    const BYTE bytes[20] = {0x33, 0x22, 0x11, 0x00, 0xEE, 0xEE, 9,    0,    3,    5,
                            6,    7,    8,    9,    10,   0,    0x66, 0x55, 0x44, 0};
    const struct {
        // Bit 0 is disable, bit 1 shade, bit 2 fit to text and bit 3 small round.
        BYTE flags;
        BOOL disable, shade, fit, small;
    } cases[] = {{0x00, 0, 0, 0, 0}, {0x01, 1, 0, 0, 0}, {0x02, 0, 1, 0, 0},
                 {0x04, 0, 0, 1, 0}, {0x08, 0, 0, 0, 1}, {0xFF, 1, 1, 1, 1}};
    for (const auto& c : cases) {
        BORDER16 old;
        std::memcpy(old.bytes, bytes, 20);
        old.bytes[15] = c.flags;
        CBorder border;
        // The corner type must still be 2 after the conversion, which shows that the 9 in the old
        // record is not taken over.
        border.SetCornerType(2);
        Border16ToBorder(&old, &border);
        // A fresh border of type 3 supplies the expected width, so the test does not depend on the
        // number behind the type.
        CBorder typed;
        typed.SetBorderType(3);
        EXPECT_EQ(border.GetBorderColor(), 0x00112233u);
        EXPECT_EQ(border.GetShadeColor(), 0x00445566u);
        EXPECT_EQ(border.GetBorderType(), 3);
        EXPECT_EQ(border.GetWidth(), typed.GetWidth());
        EXPECT_EQ(border.GetLeftBorder(), 5);
        EXPECT_EQ(border.GetTopBorder(), 6);
        EXPECT_EQ(border.GetRightBorder(), 7);
        EXPECT_EQ(border.GetBottomBorder(), 8);
        EXPECT_EQ(border.GetShadeType(), 10);
        EXPECT_EQ(border.GetCornerType(), 2);
        // The double negation reduces any nonzero flag to 1, so the bit value that a getter
        // returns does not matter.
        EXPECT_EQ(!!border.GetDisable(), !!c.disable) << int(c.flags);
        EXPECT_EQ(!!border.GetShade(), !!c.shade) << int(c.flags);
        EXPECT_EQ(!!border.GetFitToText(), !!c.fit) << int(c.flags);
        EXPECT_EQ(!!border.GetSmallRound(), !!c.small) << int(c.flags);
    }
}

TEST(GraphicAlias, FiftyPairsAtMost) {
    // Sixty different pairs are offered and the count stops at 50.
    for (WORD i = 0; i < 60; ++i)
        AddGraphicAlias(i, WORD(i + 100));
    EXPECT_EQ(GetGraphicAliasCount(), 50);
}

TEST(EngineUtil, NoFileNamesOfItsOwn) {
    VLPath path("C:\\P\\x.BMP");
    // Text from before the call must be gone even though the function returns 0.
    CString out("left over");
    EXPECT_EQ(CreateFilenameStr(path, out, 3), 0);
    EXPECT_TRUE(out.IsEmpty());
    CString unchanged("C:\\P\\x.BMP");
    EXPECT_TRUE(ValidateDLLVersion(unchanged));
    EXPECT_FALSE(GetDefaultPrinter());
}

class ProfileKeys : public PlatformTestEnv {};

TEST_F(ProfileKeys, NamesOfASection) {
    WritePrivateProfileString("Vellora Windows", "EXPORT1", "5", "UPBEAM.INI");
    WritePrivateProfileString("Vellora Windows", "Second", "x", "UPBEAM.INI");
    WriteProfileString("Colors", "Window", "1");
    const struct {
        const char *section, *file;
        WORD size;
        WORD count;
        // Each name ends in a NUL, so the length has to be given: "EXPORT1" and "Second" take 7 +
        // 1 + 6 + 1 = 15 bytes. A plain literal would stop at the first name.
        std::string keys;
    } cases[] = {
        {"Vellora Windows", "UPBEAM.INI", 100, 2, std::string("EXPORT1\0Second\0", 15)},
        {"vellora windows", "UPBEAM.INI", 100, 2, std::string("EXPORT1\0Second\0", 15)},
        {"Colors", "", 100, 1, std::string("Window\0", 7)},
        {"Nothing", "UPBEAM.INI", 100, 0, ""},
        {"Vellora Windows", "UPBEAM.INI", 10, 1, std::string("EXPORT1\0", 8)}, // a cut list: size - 2
    };
    for (const auto& c : cases) {
        CString keys("junk");
        EXPECT_EQ(FetchProfileKeys(CString(c.section), keys, c.size, CString(c.file)), c.count) << c.section;
        // The expected list is cut to the length returned, so this line compares the contents and
        // leaves the number of names to the count above.
        EXPECT_EQ(std::string(keys, size_t(keys.GetLength())), c.keys.substr(0, size_t(keys.GetLength())))
            << c.section;
        EXPECT_LE(keys.GetLength(), int(c.size));
    }
}
