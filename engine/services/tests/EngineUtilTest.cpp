// Measurement conversion, tokens and colour codes.

#include "services/EngineUtil.h"

#include "base/System.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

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
    const std::string script = std::string(std::getenv("VL_TEST_DATA")) + "/convert_ref.py";
    int rc = -1;
    std::istringstream in(RunCommand(PythonPath() + " '" + script + "' -20000 20000", &rc));
    ASSERT_EQ(rc, 0);
    int value = 0, inches = 0, metric = 0, lines = 0, wrong = 0;
    while (in >> value >> inches >> metric) {
        ++lines;
        if (ConvertToInches(value) != inches || ConvertToMetric(value) != metric) {
            if (++wrong < 10)
                ADD_FAILURE() << value << ": " << ConvertToInches(value) << " " << ConvertToMetric(value)
                              << ", expected " << inches << " " << metric;
        }
    }
    EXPECT_EQ(lines, 40001);
    EXPECT_EQ(wrong, 0);
}

TEST(Convert, StoredMetricValuesRoundTrip) {
    int wrong = 0;
    for (int x = 1; x <= 65535; ++x)
        if (ConvertToInches(ConvertToMetric(x)) != x && ++wrong < 10) ADD_FAILURE() << x;
    EXPECT_EQ(wrong, 0);
}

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
        CString token("junk");
        EXPECT_EQ(NextToken(c.pos, CString(c.text), token, c.delimiter), c.next) << c.text << " @" << c.pos;
        EXPECT_STREQ(token, c.token) << c.text << " @" << c.pos;
    }
}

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
    EXPECT_STREQ(DumpBool(-5), "TRUE ");
    EXPECT_STREQ(DumpBool(FALSE), "FALSE ");
}
