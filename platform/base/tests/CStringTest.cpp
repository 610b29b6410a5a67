/*
 * Checks a string class against literal expected results: how positions clamp, how case mapping
 * follows code page 1252, how a borrowed buffer is handed back, and how formatting, trimming and
 * replacing behave.
 */
#include "base/CString.h"
#include "base/CodePage.h"

#include <gtest/gtest.h>

TEST(CString, SlicesClampLikeTheClassLibrary) {
    CString s("Calendar");
    EXPECT_EQ(s.Mid(3), "endar");
    EXPECT_EQ(s.Mid(3, 2), "en");
    EXPECT_EQ(s.Mid(20), "");
    // A negative start becomes 0 and the count of 3 stays whole.
    EXPECT_EQ(s.Mid(-2, 3), "Cal");
    EXPECT_EQ(s.Left(20), "Calendar");
    EXPECT_EQ(s.Right(3), "dar");
    EXPECT_EQ(s.Right(-1), "");
    EXPECT_EQ(s.SpanIncluding("aClc"), "Cal");
    EXPECT_EQ(s.SpanExcluding("nd"), "Cale");
    EXPECT_EQ(s.Find('a'), 1);
    EXPECT_EQ(s.Find('a', 2), 6);
    EXPECT_EQ(s.ReverseFind('a'), 6);
    EXPECT_EQ(s.Find("end"), 3);
    EXPECT_EQ(s.FindOneOf("xyzd"), 5);
}

TEST(CString, CaseUsesTheCp1252Table) {
    CString s("\xe0\xff\x9a\xdf\xb5z");
    s.MakeUpper();
    EXPECT_EQ(s, "\xc0\x9f\x8a\xdf\xb5Z"); // ß and µ have no single upper case in cp1252
    s.MakeLower();
    EXPECT_EQ(s, "\xe0\xff\x9a\xdf\xb5z");
    // The literals are split because the hex escape would otherwise swallow the c.
    EXPECT_EQ(CString("d\xc9""c").CompareNoCase("D\xe9""C"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
}

TEST(CString, BufferRoundTrip) {
    CString s("ab");
    char* p = s.GetBuffer(10);
    EXPECT_STREQ(p, "ab");
    p[2] = 'c';
    p[3] = 0;
    // Without an argument the length comes from the terminator, so p[3] must be written first.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "abc");
    p = s.GetBufferSetLength(2);
    // An explicit length cuts the two characters to one.
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, "a");
}

TEST(CString, FormatAndTrim) {
    CString s;
    const char* fmt = "%0.2d|%2.2u|%s"; // the system's own pictures, which the compiler frowns on
    s.Format(fmt, 5, 7u, "x");
    EXPECT_EQ(s, "05|07|x");
    CString t("  a b \t");
    t.TrimLeft();
    t.TrimRight();
    EXPECT_EQ(t, "a b");
    CString r("a-b-c");
    // The hyphens just inserted are not searched again.
    EXPECT_EQ(r.Replace("-", "--"), 2);
    EXPECT_EQ(r, "a--b--c");
}
