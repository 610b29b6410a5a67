/*
 * Pins the byte layout of stored text styles and text items. Hand-written hex fixtures are
 * compared with what Serialize writes, then loaded into objects holding other values and stored
 * again, so writing and reading are checked separately against the same bytes. Item tests build on
 * the style fixtures, since an item's record is its style followed by one string. The rest covers
 * reset, copying, truncated input and the class record that goes before an object stored through a
 * pointer.
 */
#include "data/CTextItem.h"
#include "data/CTextStyle.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Fixtures written from the field lists. A style: border (32), all caps, display, box, the LOGFONT
// (height, width, escapement, orientation, weight, eight bytes, 32-byte face), point size, text colour,
// background colour, alignment.
const char* const kDefaultBorder =
    "00 00 00 00 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 | 00 00 | 04 00 |"
    " 04 00 04 00 04 00 04 00 | 00 00 ";
const char* const kZeroFont = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
                              " 00 00 00 00 00 00 00 00 |"
                              " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                              " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ";

// The sizes add up to 32 for the border, 6 for the three flags, 60 for the font and 12 for point
// size, two colours and alignment: 110 bytes. Display and alignment are 1, everything else after
// the border is zero.
std::string EmptyStyleBytes() {
    return H(kDefaultBorder) + H("00 00 | 01 00 | 00 00") + H(kZeroFont) +
           H("00 00 | 00 00 00 00 | 00 00 00 00 | 01 00");
}

// "Arial", its NUL, then bytes an older writer left behind.
const char* const kFaceBytes = "41 72 69 61 6C 00 58 59 5A 00 FF 80 01 02 03 04"
                               " 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 7F";

// Must describe the same values as FullStyle(), field by field. Numbers are little-endian and
// negative ones two's complement: height -32 is E0 FF FF FF, orientation -900 is 7C FC FF FF,
// point size -24 is E8 FF.
std::string FullStyleBytes() {
    return H("01 00 02 00 03 00 04 00 | 33 22 11 00 | 66 55 44 00 | 07 00 | 09 00 | 05 00 |"
             " 03 00 05 00 04 00 02 00 | 01 00") +
           H("02 00 | 01 00 | 03 00") +
           H("E0 FF FF FF | 07 00 00 00 | 84 03 00 00 | 7C FC FF FF | BC 02 00 00 |"
             " 01 02 03 EE 04 05 06 22") +
           H(kFaceBytes) + H("E8 FF | FF 00 00 00 | EE FF C0 00 | 03 00");
}

// Nearly every field gets its own value, so two fields swapped in the archive change the bytes.
// Constructor order is not archive order: display, all caps, box are passed as 1, 2, 3 but stored
// as 2, 1, 3, and the border's last four arguments come first in its record.
CTextStyle FullStyle() {
    // Point size, text colour, background colour, alignment, display, all caps, box.
    CTextStyle s(-24, 0x000000FF, 0x00C0FFEE, 3, 1, 2, 3);
    *s.GetBorder() = CBorder(0x00112233, 0x00445566, 7, 5, 3, 5, 4, 2, 1, 9, 1, 2, 3, 4);
    LOGFONT& lf = *s.GetLogFont();
    lf.lfHeight = -32;
    lf.lfWidth = 7;
    lf.lfEscapement = 900;
    lf.lfOrientation = -900;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 2;
    lf.lfStrikeOut = 3;
    lf.lfCharSet = 0xEE;
    lf.lfOutPrecision = 4;
    lf.lfClipPrecision = 5;
    lf.lfQuality = 6;
    lf.lfPitchAndFamily = 0x22;
    // Copies all 32 bytes; a string copy would stop at the NUL after "Arial" and lose the bytes
    // behind it, which the record has to keep.
    std::memcpy(lf.lfFaceName, H(kFaceBytes).data(), LF_FACESIZE);
    return s;
}

std::string Bytes(CObject& ob) {
    return Stored([&](CArchive& ar) { ob.Serialize(ar); });
}

// A style full of other values, so that a load must set every field.
CTextStyle Scribbled() {
    CTextStyle s(99, 99, 99, 99, 99, 99, 99);
    *s.GetBorder() = CBorder(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    // Fills the face name to its end without a NUL, so leftovers of it show if a load copies only
    // up to the terminator.
    std::memset(static_cast<void*>(s.GetLogFont()), 0x5A, sizeof(LOGFONT));
    return s;
}

// Compares raw bytes, so what lies behind the face name's NUL counts too.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
}

// Repeats a to z, so 28 characters end in "ab"; a shifted or shortened string differs from the
// expected one.
CString Pattern(int n) {
    CString s;
    for (int i = 0; i < n; ++i)
        s += char('a' + i % 26);
    return s;
}

} // namespace

TEST(CTextStyle, EmptyStyleIs110Bytes) {
    CTextStyle s(0, 0, 0, 1, TRUE, FALSE, FALSE);
    std::string bytes = EmptyStyleBytes();
    ASSERT_EQ(bytes.size(), 110u);
    EXPECT_EQ(Hex(Bytes(s)), Hex(bytes));

    CTextStyle read = Scribbled();
    // Loaded gives the number of bytes left unread, so 0 means the record was used up exactly.
    EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_EQ(read.GetBorder()->GetWidth(), 0);
    EXPECT_EQ(read.GetAlignment(), 1);
    EXPECT_TRUE(read.GetDisplay());
}

TEST(CTextStyle, EveryFieldInArchiveOrder) {
    CTextStyle s = FullStyle();
    std::string bytes = FullStyleBytes();
    ASSERT_EQ(bytes.size(), 110u);
    EXPECT_EQ(Hex(Bytes(s)), Hex(bytes));

    CTextStyle read = Scribbled();
    // The extra byte must remain: a style reads its 110 bytes and nothing of what follows.
    EXPECT_EQ(Loaded(bytes + "x", [&](CArchive& ar) { read.Serialize(ar); }), 1u);
    EXPECT_EQ(read.GetPointSize(), -24);
    EXPECT_EQ(read.GetTextColor(), 0x000000FFu);
    EXPECT_EQ(read.GetBackgroundColor(), 0x00C0FFEEu);
    EXPECT_EQ(read.GetAlignment(), 3);
    EXPECT_EQ(read.GetDisplay(), 1);
    EXPECT_EQ(read.IsAllCaps(), 2);
    EXPECT_EQ(read.GetBox(), 3);
    EXPECT_EQ(read.GetBorder()->GetBorderColor(), 0x00112233u);
    EXPECT_TRUE(SameFont(*read.GetLogFont(), *s.GetLogFont()));
    EXPECT_EQ(VLFaceName(*read.GetLogFont()), "Arial");
    EXPECT_EQ(Bytes(read), bytes);
}

// A face name may fill all 32 bytes with no terminator, so its length has to be bounded by the
// field and not by a NUL.
TEST(CTextStyle, FaceNameWithoutNulStaysInItsField) {
    CTextStyle s = FullStyle();
    std::memset(s.GetLogFont()->lfFaceName, 'W', LF_FACESIZE);
    // Both bytes of 0x4242 are non-zero, so in the record no NUL follows the face name directly.
    s.SetPointSize(0x4242);
    std::string bytes = Bytes(s);
    // The face starts at byte 66: 32 for the border, 6 for the flags, 28 for the font fields
    // before it. The point size follows the whole 60-byte font, at byte 98.
    EXPECT_EQ(bytes.substr(32 + 6 + 28, 32), std::string(32, 'W'));
    EXPECT_EQ(bytes.substr(32 + 6 + 60, 2), H("42 42"));

    CTextStyle read;
    Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(VLFaceName(*read.GetLogFont()), std::string(32, 'W'));
    EXPECT_EQ(read.GetPointSize(), 0x4242);
    EXPECT_EQ(Bytes(read), bytes);
}

TEST(CTextStyle, ResetKeepsTheBorder) {
    CTextStyle s = FullStyle();
    s.Reset();
    std::string expected = H("01 00 02 00 03 00 04 00 | 33 22 11 00 | 66 55 44 00 | 07 00 | 09 00 | 05 00 |"
                             " 03 00 05 00 04 00 02 00 | 01 00") +
                           EmptyStyleBytes().substr(32);
    EXPECT_EQ(Hex(Bytes(s)), Hex(expected));
}

// Assignment and copy construction are separate paths and must both carry the whole font,
// including the bytes behind the face name's NUL.
TEST(CTextStyle, CopiesEveryByte) {
    CTextStyle src = FullStyle();
    CTextStyle assigned;
    assigned = src;
    CTextStyle copied(src);
    for (CTextStyle* s : {&assigned, &copied}) {
        EXPECT_TRUE(SameFont(*s->GetLogFont(), *src.GetLogFont()));
        EXPECT_EQ(Bytes(*s), FullStyleBytes());
    }
}

TEST(CTextItem, DefaultItemIsTheResetStyleAndAnEmptyText) {
    CTextItem item;
    EXPECT_EQ(Hex(Bytes(item)), Hex(EmptyStyleBytes() + H("00")));
}

TEST(CTextItem, TextInTheStringForms) {
    struct Case {
        int length;
        const char* prefix;
    };
    // Below 255 one length byte; from 255 the byte FF and a 16-bit length.
    const Case cases[] = {{0, "00"}, {2, "02"}, {254, "FE"}, {255, "FF FF 00"}, {300, "FF 2C 01"}};
    // Lengths on both sides of the switch in form: 254 still fits the single byte FE, while 255
    // needs FF and then FF 00. For 300 the word is 2C 01, that is 0x012C.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CTextItem item;
        *item.GetTextStyle() = FullStyle();
        *item.GetTextStringPtr() = Pattern(c.length);
        std::string bytes = FullStyleBytes() + H(c.prefix) + Pattern(c.length).str();
        EXPECT_EQ(Bytes(item), bytes);

        CTextItem read;
        *read.GetTextStringPtr() = "old text";
        // The target held "old text", so a zero length must empty the string and not leave it
        // alone.
        EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
        EXPECT_EQ(read.GetTextString(), Pattern(c.length));
        EXPECT_EQ(Bytes(read), bytes);
    }
    CTextItem item;
    *item.GetTextStringPtr() = Pattern(300);
    // 110 bytes of style, 3 of length prefix and 300 of text.
    EXPECT_EQ(Bytes(item).size(), 413u);
}

TEST(CTextItem, ResetAndCopy) {
    CTextItem src;
    *src.GetTextStyle() = FullStyle();
    *src.GetTextStringPtr() = "Title";
    CTextItem copy;
    copy = src;
    EXPECT_EQ(Bytes(copy), Bytes(src));
    // Changes the source after the copy; the copy must still read "Title", whether or not the two
    // strings shared a buffer until then.
    src.GetTextStringPtr()->SetAt(0, 't');
    EXPECT_EQ(copy.GetTextString(), "Title");

    copy.Reset();
    EXPECT_EQ(copy.GetTextString(), "");
    // The style's own reset: the border stays.
    EXPECT_EQ(copy.GetTextStyle()->GetBorder()->GetBorderColor(), 0x00112233u);
    EXPECT_EQ(copy.GetTextStyle()->GetPointSize(), 0);
}

TEST(TextRecords, TruncatedArchivesAreEndOfFile) {
    CTextItem item;
    *item.GetTextStyle() = FullStyle();
    *item.GetTextStringPtr() = Pattern(300);
    const std::string itemBytes = Bytes(item);
    ASSERT_EQ(itemBytes.size(), 413u);
    // Cuts the record at each length from 0 to 412, so the input ends once inside every field, in
    // the length prefix and in the text.
    for (size_t n = 0; n < itemBytes.size(); ++n) {
        CTextItem read;
        EXPECT_EQ(
            ArchiveCause([&] { Loaded(itemBytes.substr(0, n), [&](CArchive& ar) { read.Serialize(ar); }); }),
            CArchiveException::endOfFile)
            << n;
    }
    // A length beyond the input is refused before anything is allocated for it.
    std::string huge = FullStyleBytes() + H("FF FF FF | FF FF FF 7F") + "abc";
    // FF leads on to a 16-bit length, FF FF there to a 32-bit one, here 0x7FFFFFFF, while only
    // three bytes of text follow.
    CTextItem read;
    EXPECT_EQ(ArchiveCause([&] { Loaded(huge, [&](CArchive& ar) { read.Serialize(ar); }); }),
              CArchiveException::endOfFile);
}

TEST(TextRecords, ClassRecordCarriesSchema3) {
    CTextStyle s(0, 0, 0, 1, TRUE, FALSE, FALSE);
    // New-class tag, schema, name length, name, then the style.
    std::string bytes = H("FF FF | 03 00 | 0A 00 | 43 54 65 78 74 53 74 79 6C 65") + EmptyStyleBytes();
    // Storing through a CObject pointer writes the class record first; calling Serialize directly,
    // as Bytes does, writes the fields alone.
    EXPECT_EQ(Hex(Stored([&](CArchive& ar) { ar << static_cast<const CObject*>(&s); })), Hex(bytes));

    CObject* ob = nullptr;
    Loaded(bytes, [&](CArchive& ar) { ar >> ob; });
    // The archive created this object on the heap and the caller has to delete it, so it is owned
    // before an assertion can leave the test.
    std::unique_ptr<CObject> owned(ob);
    ASSERT_TRUE(ob && ob->IsKindOf(RUNTIME_CLASS(CTextStyle)));
    EXPECT_EQ(Bytes(*ob), EmptyStyleBytes());
}
