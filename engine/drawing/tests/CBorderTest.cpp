/*
 * Pins down how a border is stored, copied, reset and sized by comparing whole field lists instead
 * of single getters. A flattening helper turns a border into a vector, so one comparison covers
 * its colours, types, sides and flags. A fixture table pairs borders with their exact archive
 * bytes, and the storing, loading and truncation checks draw on it. The remaining cases tabulate
 * the width picked for a border type, the rule for a drop shadow, and creation through the
 * run-time class.
 */
#include "drawing/CBorder.h"
#include "ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Every field, in declaration order.
std::vector<DWORD> Fields(const CBorder& b) {
    return {b.GetBorderColor(),      b.GetShadeColor(),       b.GetWidth(),          b.GetShadeType(),
            b.GetBorderType(),       b.GetLeftBorder(),       b.GetRightBorder(),    b.GetBottomBorder(),
            b.GetTopBorder(),        b.GetCornerType(),       DWORD(b.GetDisable()), DWORD(b.GetShade()),
            DWORD(b.GetFitToText()), DWORD(b.GetSmallRound())};
}

CBorder Reset() {
    CBorder b;
    b.Reset();
    return b;
}

// Written from the field list: disable, shade, fit to text, small round, border colour, shade colour,
// width, shade type, border type, left, right, bottom, top, corner type.
struct Fixture {
    const char* name;
    CBorder border;
    const char* bytes;
};

// The constructor's argument order is not the archive order: its fourth argument is the border
// type, the ninth the corner type and the tenth the shade type. In "every field apart" the 5
// therefore lands after the 9 in the bytes, and the 1 comes last.
std::vector<Fixture> Fixtures() {
    return {
        {"default", CBorder(),
         "00 00 00 00 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 | 00 00 | 04 00 |"
         " 04 00 04 00 04 00 04 00 | 00 00"},
        {"reset", Reset(),
         "00 00 00 00 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 04 00 | 00 00 | 04 00 |"
         " 04 00 04 00 04 00 04 00 | 00 00"},
        {"every field apart", CBorder(0x00112233, 0x00445566, 7, 5, 3, 5, 4, 2, 1, 9, 1, 2, 3, 4),
         "01 00 02 00 03 00 04 00 | 33 22 11 00 | 66 55 44 00 | 07 00 | 09 00 | 05 00 |"
         " 03 00 05 00 04 00 02 00 | 01 00"},
        {"out-of-table values kept", CBorder(0xFFFFFFFF, 0x02000000, -2, 0xFFFF, 11, 0, 10, 200, 1, 14),
         "00 00 00 00 00 00 00 00 | FF FF FF FF | 00 00 00 02 | FE FF | 0E 00 | FF FF |"
         " 0B 00 00 00 0A 00 C8 00 | 01 00"},
    };
}

} // namespace

TEST(CBorder, ArchiveFixturesRoundTrip) {
    for (Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        std::string bytes = H(f.bytes);
        // Four flags of two bytes, two colours of four and eight words make 8 + 8 + 16 = 32.
        ASSERT_EQ(bytes.size(), 32u);
        EXPECT_EQ(Hex(Stored([&](CArchive& ar) { f.border.Serialize(ar); })), Hex(bytes));

        // Read over a border holding other values, so that every field must come from the bytes.
        CBorder read(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        // The four bytes of "tail" must be left over, which shows that loading takes exactly 32
        // bytes and does not run into the next object.
        EXPECT_EQ(Loaded(bytes + "tail", [&](CArchive& ar) { read.Serialize(ar); }), 4u);
        EXPECT_EQ(Fields(read), Fields(f.border));
        EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
    }
}

TEST(CBorder, TruncatedArchiveIsEndOfFile) {
    // Copying the text out of the temporary vector is fine because the pointer refers to a string
    // literal, which outlives it.
    std::string bytes = H(Fixtures()[2].bytes);
    // Cuts the data at each length from 0 to 31, so a break inside a field and one between fields
    // must both raise the end-of-file cause.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CBorder b;
        EXPECT_EQ(ArchiveCause([&] { Loaded(bytes.substr(0, n), [&](CArchive& ar) { b.Serialize(ar); }); }),
                  CArchiveException::endOfFile)
            << n;
    }
}

TEST(CBorder, ConstructionAndReset) {
    CBorder b;
    EXPECT_EQ(Fields(b), (std::vector<DWORD>{0, 0, 0, 0, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}));
    // Starts from values that differ from the reset state, so a field that Reset skipped would
    // show. Width becomes 4 here, while default construction leaves it 0.
    b = CBorder(1, 2, 3, 5, 6, 7, 8, 9, 1, 13, TRUE, TRUE, TRUE, TRUE);
    b.Reset();
    EXPECT_EQ(Fields(b), (std::vector<DWORD>{0, 0, 4, 0, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}));
}

TEST(CBorder, CopiesEveryField) {
    CBorder src(0x00112233, 0x00445566, 7, 5, 3, 5, 4, 2, 1, 9, 1, 2, 3, 4);
    CBorder assigned;
    assigned = src;
    EXPECT_EQ(Fields(assigned), Fields(src));
    CBorder copied(src);
    EXPECT_EQ(Fields(copied), Fields(src));
}

TEST(CBorder, SetBorderTypeTakesTheWidthTable) {
    struct Case {
        WORD type;
        WORD width;
    };
    // Types past the table are sized as Medium; the type itself is kept as given.
    const Case cases[] = {{0, 1}, {2, 1}, {3, 1},  {4, 2},  {5, 3},   {6, 4},     {7, 4},
                          {8, 4}, {9, 4}, {10, 0}, {11, 2}, {255, 2}, {0xFFFF, 2}};
    for (const Case& c : cases) {
        // The starting width of 77 is in no row of the table, so a match must come from
        // SetBorderType.
        CBorder b(0, 0, 77, 4, 5, 5, 5, 5);
        b.SetBorderType(c.type);
        EXPECT_EQ(b.GetWidth(), c.width) << c.type;
        EXPECT_EQ(b.GetBorderType(), c.type);
        EXPECT_EQ(b.GetLeftBorder(), 5) << "sides are left alone";
    }
}

TEST(CBorder, CustomTypeTakesTheWidestSide) {
    struct Case {
        WORD left, right, bottom, top;
        WORD width;
    };
    // With type 1 the widths of the four sides are compared, not their type numbers: 5, 11, 3, 2
    // map to 3, 2, 1, 1, so the result is 3 although 11 is the larger number.
    const Case cases[] = {
        {3, 5, 4, 2, 3},     {2, 3, 0, 10, 1},     {10, 10, 10, 10, 0}, {0, 0, 7, 0, 4},  {10, 10, 10, 6, 4},
        {10, 11, 10, 10, 2}, {0xFFFF, 0, 0, 0, 2}, {1, 10, 10, 10, 2},  {5, 11, 3, 2, 3},
    };
    for (const Case& c : cases) {
        CBorder b(0, 0, 0, 4, c.left, c.right, c.bottom, c.top);
        b.SetBorderType(1);
        EXPECT_EQ(b.GetWidth(), c.width) << c.left << " " << c.right << " " << c.bottom << " " << c.top;
        EXPECT_EQ(b.GetBorderType(), 1);
    }
}

TEST(CBorder, DropShadow) {
    struct Case {
        WORD type, left, right, bottom, top;
        BOOL shadow;
    };
    // Type 6 has a shadow by itself, and type 1 has one if any side is 6. Under other types the
    // sides do not count, as the row with type 4 and four sides of 6 shows.
    const Case cases[] = {
        {6, 4, 4, 4, 4, TRUE},  {1, 6, 4, 4, 4, TRUE},  {1, 4, 6, 4, 4, TRUE},
        {1, 4, 4, 6, 4, TRUE},  {1, 4, 4, 4, 6, TRUE},  {1, 4, 4, 4, 4, FALSE},
        {4, 6, 6, 6, 6, FALSE}, {0, 4, 4, 4, 4, FALSE}, {10, 6, 6, 6, 6, FALSE},
    };
    for (const Case& c : cases) {
        CBorder b(0, 0, 0, c.type, c.left, c.right, c.bottom, c.top);
        EXPECT_EQ(b.DropShadowBorder(), c.shadow) << c.type << ": " << c.left << c.right << c.bottom << c.top;
    }
}

TEST(CBorder, RunTimeClass) {
    CRuntimeClass* rc = CRuntimeClass::FromName("CBorder");
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc, RUNTIME_CLASS(CBorder));
    EXPECT_EQ(rc->m_wSchema, 3u);
    // CreateObject hands back a heap object through the base class, so the smart pointer owns it
    // before the checks that may leave the test early.
    std::unique_ptr<CObject> ob(rc->CreateObject());
    ASSERT_TRUE(ob && ob->IsKindOf(RUNTIME_CLASS(CBorder)));
    EXPECT_EQ(Fields(*static_cast<CBorder*>(ob.get())), Fields(CBorder()));
}
