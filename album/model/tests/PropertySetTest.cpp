// Property sets byte for byte: what the module writes, what it reads from streams made by hand, and that
// damaged streams give FALSE or properties without values.

#include "MemStream.h"

#include "model/SPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// 16 bytes in the stored order of the summary information's format id F29F85E0-4FF9-1068-AB91-08002B27B3D9.
const FMTID kSummary = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
const char* kSummaryHex = "E0859FF2F94F6810AB9108002B27B3D9";
// All sixteen bytes differ, so a swapped or misplaced byte shows up in the comparison.
const FMTID kOther = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00}};
// The first three fields are stored low byte first (11223344 becomes 44332211), the last eight
// bytes as they stand. The space is dropped by Bytes.
const char* kOtherHex = "4433221166558877 99AABBCCDDEEFF00";

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    // The bytes are taken as unsigned: with a signed char, 0xAB would be negative and c >> 4 would
    // index before the digits. Here it gives 10 and 11, "AB".
    for (unsigned char c : bytes) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// Turns hex text into bytes. Spaces may stand anywhere, even inside a byte, since they are removed
// before the digits are paired.
std::string Bytes(std::string hex) {
    std::string out;
    std::string clean;
    for (char c : hex)
        if (c != ' ') clean += c;
    // Stops when fewer than two digits are left, so a single digit at the end is dropped without
    // notice.
    for (size_t i = 0; i + 1 < clean.size(); i += 2)
        out += char(std::stoi(clean.substr(i, 2), nullptr, 16));
    return out;
}

// Returns whatever reached the stream, even when the write failed; a caller that cares passes ok.
std::string Written(SPropertySet& set, BOOL* ok = nullptr) {
    auto* s = new MemStream;
    const BOOL r = set.WriteToStream(s);
    if (ok) *ok = r;
    // Copied out before the Release, after which the stream must not be touched.
    std::string bytes = s->Bytes();
    s->Release();
    return bytes;
}

// The stream is released before the caller looks at the set, so the values checked later have to
// be held by the set itself.
BOOL ReadBytes(SPropertySet& set, const std::string& bytes) {
    auto* s = new MemStream(bytes);
    const BOOL r = set.ReadFromStream(s);
    s->Release();
    return r;
}

// The 28-byte header with version 0x00020A03, class id kOther and n sections.
std::string Header(int sections) {
    // The text takes 60 characters and a NUL, so 96 is enough.
    char head[96];
    // The count is written as one byte and three zero bytes, low byte first, which holds for up to
    // 255 sections. Version 0x00020A03 appears as 030A0200 for the same reason.
    std::snprintf(head, sizeof head, "FEFF0000 030A0200 %s %02X000000", kOtherHex, sections);
    return head;
}

} // namespace

TEST(PropertySet, WritesTheBytesByHand) {
    const short i2 = 0x1234;
    const LONG i4 = 7, i4b = -2;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can't capture. Their numbers and byte arrays
        // are static and still exist when the set is written, after fill has returned.
        void (*fill)(SPropertySet&);
        std::string hex;
    };
    // The expected layout is a 28-byte header, then 20 bytes for each section (format id and
    // offset from the start of the stream), then the sections. A section holds its size, its
    // property count, 8 bytes for each property (id and offset from the section's start), and the
    // values. With one section the offset is 28 + 20 = 0x30; with one property its value starts at
    // 8 + 8 = 0x10. A value is its type, its data and zero bytes up to a multiple of four.
    const Case cases[] = {
        {"no section", [](SPropertySet&) {}, Header(0)},
        {"one VT_I2: a section of 24 bytes",
         [](SPropertySet& s) {
             // Type 4 bytes, number 2, padding 2: the section is 16 + 8 = 24 bytes, 0x18.
             static const short v = 0x1234;
             s.Set(kSummary, 2, &v, VT_I2);
         },
         Header(1) + kSummaryHex + "30000000" + "18000000 01000000" + "02000000 10000000" +
             "02000000 3412 0000"},
        {"abc: count 4, no padding", [](SPropertySet& s) { s.Set(kSummary, 2, "abc", VT_LPSTR); },
         Header(1) + kSummaryHex + "30000000" + "1C000000 01000000" + "02000000 10000000" +
             "1E000000 04000000 61626300"},
        {"abcd: count 5 and three zero bytes", [](SPropertySet& s) { s.Set(kSummary, 2, "abcd", VT_LPSTR); },
         Header(1) + kSummaryHex + "30000000" + "20000000 01000000" + "02000000 10000000" +
             "1E000000 05000000 6162636400 000000"},
        {"a second Set of one id replaces the value in its place",
         [](SPropertySet& s) {
             // Id 2 changes from a two-byte to a four-byte type and keeps its first place in the
             // table. Two entries end at 8 + 16 = 0x18, so the values lie at 0x18 and 0x20 and the
             // section is 0x28 long.
             static const short a = 1;
             static const LONG b = 3, c = 7;
             s.Set(kSummary, 2, &a, VT_I2);
             s.Set(kSummary, 3, &b, VT_I4);
             s.Set(kSummary, 2, &c, VT_I4);
         },
         Header(1) + kSummaryHex + "30000000" + "28000000 02000000" + "02000000 18000000 03000000 20000000" +
             "03000000 07000000" + "03000000 03000000"},
        {"a wide string, a blob, a FILETIME and a vector of I2",
         [](SPropertySet& s) {
             // Four entries end at 8 + 32 = 0x28. The wide string, the blob with one byte of
             // padding and the FILETIME take 12 bytes apiece, giving 0x34, 0x40 and 0x4C. The
             // vector takes 4 + 4 + 6 + 2 = 16, so the section is 0x5C long. The wide string, blob
             // and vector bring their own counts.
             static const BYTE wide[] = {2, 0, 0, 0, 'h', 0, 'i', 0};
             static const BYTE blob[] = {3, 0, 0, 0, 0xAA, 0xBB, 0xCC};
             static const BYTE time[] = {1, 2, 3, 4, 5, 6, 7, 8};
             static const BYTE vector[] = {3, 0, 0, 0, 1, 0, 2, 0, 3, 0};
             s.Set(kSummary, 4, wide, VT_LPWSTR);
             s.Set(kSummary, 5, blob, VT_BLOB);
             s.Set(kSummary, 6, time, VT_FILETIME);
             s.Set(kSummary, 7, vector, VT_I2 | VT_VECTOR);
         },
         Header(1) + kSummaryHex + "30000000" + "5C000000 04000000" +
             "04000000 28000000 05000000 34000000 06000000 40000000 07000000 4C000000" +
             "1F000000 02000000 68006900" + "41000000 03000000 AABBCC 00" + "40000000 0102030405060708" +
             "02100000 03000000 010002000300 0000"},
        {"two sections follow each other",
         [](SPropertySet& s) {
             // Two sections put the first at 28 + 40 = 0x44. It is 0x18 long, so the second starts
             // at 0x5C. Property offsets begin again at 0x10, being counted from their own
             // section.
             static const short v = 5;
             s.Set(kSummary, 2, &v, VT_I2);
             s.Set(kOther, 9, "x", VT_LPSTR);
         },
         Header(2) + kSummaryHex + "44000000" + kOtherHex + "5C000000" + "18000000 01000000" +
             "02000000 10000000 02000000 0500 0000" + "1C000000 01000000" +
             "09000000 10000000 1E000000 02000000 7800 0000"},
    };
    (void)i2;
    (void)i4;
    (void)i4b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SPropertySet set;
        set.m_osVersion = 0x00020A03;
        set.m_clsid = kOther;
        c.fill(set);
        BOOL ok = FALSE;
        const std::string bytes = Written(set, &ok);
        EXPECT_TRUE(ok);
        // Compared as hex text so that a failure prints readable digits. The round trip through
        // Bytes strips the spaces from the expected text.
        EXPECT_EQ(Hex(bytes), Hex(Bytes(c.hex)));

        // And back again, value for value.
        SPropertySet back;
        ASSERT_TRUE(ReadBytes(back, bytes));
        EXPECT_EQ(back.m_osVersion, 0x00020A03u);
        EXPECT_EQ(back.m_clsid, kOther);
        ASSERT_EQ(back.Sections().size(), set.Sections().size());
        // Compared by index, so sections and properties must come back in the order in which they
        // were set.
        for (size_t i = 0; i < set.Sections().size(); ++i) {
            const auto& a = set.Sections()[i]->Properties();
            const auto& b = back.Sections()[i]->Properties();
            // Ends the test when the counts differ, since the loop below indexes both lists by the
            // same k.
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k]->m_id, b[k]->m_id);
                EXPECT_EQ(a[k]->m_type, b[k]->m_type);
                ASSERT_EQ(a[k]->ValueSize(), b[k]->ValueSize());
                DWORD sa = 0, sb = 0;
                const void* va = a[k]->Get(&sa);
                const void* vb = b[k]->Get(&sb);
                EXPECT_EQ(sa, sb);
                // Get gives null for the vector; for it the type and the sizes are compared, not
                // the bytes.
                if (va) {
                    EXPECT_EQ(std::memcmp(va, vb, sa), 0);
                }
            }
        }
    }
}

// Get hands out the data behind the count, while the size it reports is in bytes: 6 for "title"
// with its NUL, 4 for two wide characters.
TEST(PropertySet, GetGivesTheValueAfterItsCount) {
    SPropertySet set;
    const short i2 = -3;
    // The count covers two characters and no NUL, so the value is compared by memcmp and not as a
    // string.
    const BYTE wide[] = {2, 0, 0, 0, 'h', 0, 'i', 0};
    const BYTE vector[] = {1, 0, 0, 0, 9, 0};
    set.Set(kSummary, 1, &i2, VT_I2);
    set.Set(kSummary, 2, "title", VT_LPSTR);
    set.Set(kSummary, 3, wide, VT_LPWSTR);
    set.Set(kSummary, 4, vector, VT_I2 | VT_VECTOR);
    // A type that can't be stored still makes a property: the id and type stay, the value is
    // missing.
    set.Set(kSummary, 5, &i2, VT_VARIANT);
    // Null data also makes a property without a value, so HasValue and the mere presence of an id
    // are different questions.
    set.Set(kSummary, 6, nullptr, VT_I4);
    SPropertySection* s = set.GetSection(kSummary);
    ASSERT_NE(s, nullptr);
    FMTID almost = kSummary;
    almost.Data4[7] ^= 1; // differs only in the last byte
    EXPECT_EQ(set.GetSection(almost), nullptr);
    DWORD size = 99;
    EXPECT_EQ(*static_cast<short*>(s->GetProperty(1)->Get(&size)), -3);
    EXPECT_EQ(size, 2u);
    EXPECT_STREQ(static_cast<char*>(s->GetProperty(2)->Get(&size)), "title");
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(s->GetProperty(3)->Get(&size), "h\0i\0", 4), 0);
    EXPECT_EQ(size, 4u);
    // A Get without a result must set the size too: it still stands at 4 from the wide string when
    // id 4 is asked.
    for (DWORD id : {4u, 5u, 6u}) {
        EXPECT_EQ(s->GetProperty(id)->Get(&size), nullptr) << id; // vector, unsupported, no value
        EXPECT_EQ(size, 0u);
    }
    // An id that was never set gives no property at all, unlike ids 5 and 6.
    EXPECT_EQ(s->GetProperty(7), nullptr);
    EXPECT_EQ(s->GetProperty(5)->m_type, DWORD(VT_VARIANT));
    // An unsupported type makes the write fail; a null value of a supported type too.
    BOOL ok = TRUE;
    // ok starts as TRUE, so the FALSE has to come from the write.
    Written(set, &ok);
    EXPECT_FALSE(ok);
    set.RemoveAll();
    EXPECT_TRUE(set.Sections().empty());
    // The count is a field of its own beside the section list and must be reset with it.
    EXPECT_EQ(set.m_sectionCount, 0u);
}

// The full set takes 148 bytes: 68 for the header and section table, 52 and 28 for the sections. A
// limit of 147 cuts off just the last padding byte, and even that must be reported.
TEST(PropertySet, ShortWritesFail) {
    SPropertySet set;
    set.Set(kSummary, 2, "a title that is long enough", VT_LPSTR);
    set.Set(kOther, 3, "x", VT_LPSTR);
    const size_t full = Written(set).size();
    for (size_t limit = 0; limit < full; ++limit) {
        // A fresh stream for each limit, while the set is written again and again and so must not
        // be changed by a failed write.
        auto* s = new MemStream;
        s->FailWritesAfter((long long)limit);
        EXPECT_FALSE(set.WriteToStream(s)) << limit;
        s->Release();
    }
}

TEST(PropertySet, ReadsStreamsMadeByHand) {
    // Properties in reverse order, a VT_VARIANT between two others, then a second section; an odd
    // byte-order mark and class id are taken as they are.
    const std::string hex = std::string("FEFE0100 04000100 ") + kSummaryHex + " 02000000" + kSummaryHex +
                            "44000000" + kOtherHex + "94000000" +
                            // section 1 at 0x44: 3 properties, 0x50 bytes
                            "50000000 03000000" + "05000000 3C000000 0C000000 30000000 02000000 20000000" +
                            "1E000000 05000000 4D6F6F6E00 000000" + // id 2 at +0x20: "Moon"
                            "0C000000 03000000 07000000" +          // id 12 at +0x30: VT_VARIANT (not read)
                            "03000000 2A000000" +                   // id 5 at +0x3C: 42
                            "1F000000 01000000 41000000" +          // unreferenced filler
                            // section 2 at 0x94
                            "18000000 01000000 01000000 10000000 02000000 B0040000";
    // Values have to be found by their offsets, not by reading on. The table ends at 8 + 3 * 8 =
    // 0x20, where id 2 lies although it is listed last. The filler from 0x44 to 0x50 belongs to no
    // property and is passed over. 0x44 + 0x50 gives the second section's start, 0x94.
    SPropertySet set;
    ASSERT_TRUE(ReadBytes(set, Bytes(hex)));
    EXPECT_EQ(set.m_byteOrder, 0xFEFE);
    EXPECT_EQ(set.m_format, 1);
    EXPECT_EQ(set.m_osVersion, 0x00010004u);
    EXPECT_EQ(set.m_clsid, kSummary);
    ASSERT_EQ(set.Sections().size(), 2u);
    SPropertySection* first = set.GetSection(kSummary);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Properties().size(), 3u);
    // The list follows the table in the stream, not the ids or the offsets.
    EXPECT_EQ(first->Properties()[0]->m_id, 5u);
    EXPECT_EQ(*static_cast<LONG*>(first->GetProperty(5)->Get()), 42);
    EXPECT_EQ(first->GetProperty(12)->m_type, DWORD(VT_VARIANT));
    EXPECT_EQ(first->GetProperty(12)->Get(), nullptr);
    // Id 2 stands after the VT_VARIANT in the table, so an unreadable type must not stop the
    // properties that follow it.
    EXPECT_STREQ(static_cast<char*>(first->GetProperty(2)->Get()), "Moon");
    SPropertySection* second = set.GetSection(kOther);
    ASSERT_NE(second, nullptr);
    // B004 in the stream is 0x04B0, 1200.
    EXPECT_EQ(*static_cast<short*>(second->GetProperty(1)->Get()), 1200);
}

TEST(PropertySet, DamagedStreamsGiveFalseOrNoValue) {
    SPropertySet source;
    const BYTE wide[] = {2, 0, 0, 0, 'h', 0, 'i', 0};
    const BYTE blob[] = {3, 0, 0, 0, 1, 2, 3};
    // A count of two strings, then each string with its own count: "a" and "b", each counted as 2
    // with its NUL. They follow one another without padding.
    const BYTE vector[] = {2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 0, 0, 0, 'b', 0};
    source.Set(kSummary, 2, "Sunset over the bay", VT_LPSTR);
    source.Set(kSummary, 3, wide, VT_LPWSTR);
    source.Set(kSummary, 4, blob, VT_BLOB);
    source.Set(kSummary, 5, vector, VT_LPSTR | VT_VECTOR);
    source.Set(kOther, 6, "x", VT_LPSTR);
    // 208 bytes: 68 before the sections, 112 for the first section and 28 for the second.
    const std::string good = Written(source);

    // Every truncation: FALSE, or whatever was read is whole.
    for (size_t n = 0; n < good.size(); ++n) {
        SPropertySet set;
        const BOOL ok = ReadBytes(set, good.substr(0, n));
        // Header and section table take 28 + 2 * 20 bytes. A cut inside them must fail; past them
        // both results are accepted and the values decide.
        if (n < 28 + 40) {
            EXPECT_FALSE(ok) << n;
        }
        for (const auto& s : set.Sections())
            for (const auto& p : s->Properties()) {
                // A value may be lost to the cut, but one that is present must have its full size.
                if (!p->HasValue()) continue;
                const SProperty* whole = source.GetSection(s->m_fmtid)->GetProperty(p->m_id);
                ASSERT_EQ(p->ValueSize(), whole->ValueSize()) << n;
            }
    }

    // Returns a copy of the good stream with bytes overwritten at one place. The length stays the
    // same, so all the other offsets still fit and one fault is tried at a time.
    auto patched = [&](size_t at, const char* hex) {
        std::string b = good;
        const std::string p = Bytes(hex);
        b.replace(at, p.size(), p);
        return b;
    };
    // Section 1 starts at 68; its property table at 76, the first value (id 2) at 68 + 48.
    const size_t section = 68, firstValue = section + 8 + 4 * 8;
    // Byte 24 is the section count and 28 + 16 the first section's offset, behind its format id.
    // In the section, +4 is the property count and +12 the first property's offset. The first
    // value starts at 68 + 40 = 108, with its string count at 112. The vector's count is at 164:
    // 28 bytes of string, 12 of wide string, 12 of blob and the vector's type lie before it.
    // String count 3 would end the text at "Sun", with no NUL in its last byte.
    const struct {
        const char* what;
        std::string bytes;
        BOOL ok;
        int sections;
        // The first section has four values. One damaged value leaves 3; a section that can't be
        // read as a whole leaves 0 but is still listed.
        int valuesOfFirst;
    } cases[] = {
        {"huge section count", patched(24, "FFFFFFFF"), FALSE, 0, 0},
        {"section offset past the end", patched(28 + 16, "FFFFFF7F"), TRUE, 2, 0},
        {"huge property count", patched(section + 4, "FFFFFF0F"), TRUE, 2, 0},
        {"property offset past the section", patched(section + 12, "FFFF0000"), TRUE, 2, 3},
        {"huge string count", patched(firstValue + 4, "FFFFFFFF"), TRUE, 2, 3},
        {"string without its NUL", patched(firstValue + 4, "03000000"), TRUE, 2, 3},
        {"empty string count", patched(firstValue + 4, "00000000"), TRUE, 2, 3},
        {"huge vector count", patched(firstValue + 4 + 4 + 20 + 12 + 12 + 4, "FFFFFFFF"), TRUE, 2, 3},
        {"section size smaller than its table", patched(section, "08000000"), TRUE, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SPropertySet set;
        EXPECT_EQ(ReadBytes(set, c.bytes), c.ok);
        ASSERT_EQ(int(set.Sections().size()), c.sections);
        // Nothing was read, so there is no first section to look into.
        if (c.sections == 0) continue;
        int values = 0;
        // Counts values, not properties, because a damaged property may stay in the list without
        // one.
        for (const auto& p : set.Sections()[0]->Properties())
            values += p->HasValue() ? 1 : 0;
        EXPECT_EQ(values, c.valuesOfFirst);
        // Damage in the first section must leave the second one readable.
        EXPECT_TRUE(set.GetSection(kOther)->GetProperty(6)->HasValue());
    }
}
