// Picture styles' checks and descriptions, picture sets, and the previous generation's picture records.

#include "data/CEmbeddedObjList.h"
#include "data/CGraphicSet.h"
#include "data/DataTestHooks.h"
#include "data/Ver2Pictures.h"

#include "PictureFixtures.h"

#include "DataTestEnv.h"
#include "modules/Modules.h"
#include "testing/ArchiveBytes.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Picture sets find their pictures through the application's own table, so these tests fill that
// one and not a local list.
class PictureSets : public DataTestEnv {
protected:
    CEmbeddedObjList& Table() { return App().m_EmbeddedPictures; }
};

TEST_F(PictureSets, DescribeNamesTheFileFormatAndColourSource) {
    POSITION pic = Table().AddGraphicFromFilename(VLPath("C:\\PICS\\Sun.bmp"));
    // An entry with an empty path exists in the table but has no file to name; the last check
    // describes it.
    POSITION none = Table().AddGraphicFromFilename(VLPath(""));
    // In these rows the title flag leaves out formats 2 and 4 but not 6 or 9, and noColor leaves
    // out the colour part. Formats 0 and 9 read as "ignore picture", and sources 0 and 7 read as
    // the picture's own colour.
    struct Case {
        WORD format, source;
        BOOL title, noColor;
        const char* text;
    } cases[] = {
        {2, 1, FALSE, FALSE, "Sun.bmp + scalable picture format + use picture color"},
        {2, 2, TRUE, FALSE, "Sun.bmp + picture in title color"},
        {4, 2, FALSE, FALSE, "Sun.bmp + small picture format + picture in category color"},
        {4, 1, TRUE, TRUE, "Sun.bmp"},
        {3, 3, FALSE, FALSE, "Sun.bmp + grayed picture format + picture in color "},
        {5, 0, FALSE, FALSE, "Sun.bmp + thumbnail format + use picture color"},
        {6, 7, TRUE, FALSE, "Sun.bmp + draft picture format + use picture color"},
        {0, 1, FALSE, TRUE, "Sun.bmp + ignore picture"},
        {9, 3, TRUE, FALSE, "Sun.bmp + ignore picture + picture in color "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CGraphicStyle s;
        s.SetFormat(c.format);
        s.SetColorSource(c.source);
        CString out;
        s.Describe(pic, out, c.title, c.noColor);
        EXPECT_EQ(out, CString(c.text));
    }
    CGraphicStyle s;
    CString out;
    s.Describe(none, out, FALSE, FALSE);
    EXPECT_EQ(out, CString("(no picture file)"));
}

TEST_F(PictureSets, CheckLoadsOnlyWhatIsMissing) {
    WriteNativeFile(Home() + "/ok.bmp", AsBmpFile(Dib24(2, 2)));
    POSITION ok = Table().AddGraphicFromFilename(VLPath("C:\\ok.bmp"));
    POSITION gone = Table().AddGraphicFromFilename(VLPath("C:\\gone.bmp"));
    CGraphicStyle s;
    EXPECT_FALSE(s.Check(nullptr));
    // The missing picture's question is answered with Cancel.
    static int asked = 0;
    VLSetModalScript(1475, [](HWND hDlg, void*) {
        ++asked;
        SendMessage(GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(s.Check(gone));
    EXPECT_EQ(asked, 1);
    // Removed at once, so that the script answers no later dialog.
    VLClearModalScripts();
    // Cancel means not now: the picture is not marked as ignored.
    EXPECT_FALSE(Table().GetPtrToGraphic(gone)->GetIgnore());
    // The entry was added by name alone, so Check has to load the file itself, as the DIB test
    // below confirms.
    EXPECT_TRUE(s.Check(ok));
    EXPECT_NE(Table().GetPtrToGraphic(ok)->DIB(), nullptr);
}

TEST_F(PictureSets, SlotsPastTheLastAnswerTheirDefaults) {
    CGraphicSet set;
    POSITION p = Table().AddGraphicFromFilename(VLPath("a.bmp"));
    // The slots run from 0 to 54. Setting slot 55 must do nothing, and reading it must give null
    // or a harmless value such as a crop size of 1.
    set.SetGraphicRef(55, p);
    EXPECT_EQ(set.GraphicStyle(55), nullptr);
    EXPECT_EQ(set.Desc(55), nullptr);
    EXPECT_EQ(set.Text(55), nullptr);
    EXPECT_EQ(set.Graphic(55), nullptr);
    EXPECT_EQ(set.GetGraphicRef(55), nullptr);
    EXPECT_EQ(set.GetCropWidth(55), 1);
    EXPECT_EQ(set.GetCropHeight(55), 1);
    EXPECT_EQ(set.GetCropType(55), 0);
    set.SetCropType(55, 9);
    set.SetGraphicRef(54, p);
    EXPECT_EQ(set.Graphic(54), Table().GetPtrToGraphic(p));
    // The last slot's untouched crop type is 2, so the 0 given for slot 55 is the answer for a bad
    // index and not a slot's default.
    EXPECT_EQ(set.GetCropType(54), 2);
}

TEST_F(PictureSets, AResetSetIs7247BytesAndEmptySlotsStoreLinkZero) {
    CGraphicSet set;
    std::string bytes = Stored([&](CArchive& ar) { set.Serialize(ar); });
    // A slot takes 16 + 111 + 2 = 129 bytes, so the 55 slots make 7,095 and the other 152 lie
    // outside them.
    EXPECT_EQ(bytes.size(), 7247u);
    // Slot 0: style, caption (110-byte style, empty text), link.
    EXPECT_EQ(bytes.substr(0, 16), H("00000000 0400 0100 0200 0100 0100 0200"));
    // 111 is the 110-byte caption style plus one zero length byte for the empty text, so the link
    // is at byte 127 of the slot.
    EXPECT_EQ(bytes.substr(16 + 111, 2), H("0000"));
}

TEST_F(PictureSets, LinksAreWrittenThroughTheTableAndReadWithAUseEach) {
    POSITION a = Table().AddGraphicFromFilename(VLPath("a.bmp"));
    POSITION b = Table().AddGraphicFromFilename(VLPath("b.bmp"));
    CGraphicSet set;
    set.SetGraphicRef(0, a);
    set.SetGraphicRef(7, b);
    set.SetGraphicRef(9, a);
    set.SetMultiple(TRUE);
    set.SetDescLoc(3);
    // The order matters: old links are cleared, then tagging numbers the referenced pictures, and
    // only then can the set write those numbers. Tagging follows the slots, so a gets 1 and b gets
    // 2, and slot 9 reuses a's 1.
    Table().ResetEmbedLinks();
    set.TagReferencedGraphics();
    EXPECT_EQ(Table().GetPtrToGraphic(a)->GetEmbedLink(), 1);
    EXPECT_EQ(Table().GetPtrToGraphic(b)->GetEmbedLink(), 2);
    EXPECT_EQ(Table().GetEmbedLinkCounter(), 2);
    std::string bytes = Stored([&](CArchive& ar) { set.Serialize(ar); });
    const size_t slot = 16 + 111 + 2;
    // Slot 7's link is at 7 * 129 + 127 = 1030.
    EXPECT_EQ(bytes.substr(7 * slot + 127, 2), H("0200"));

    // The file's link 2 names no picture here: that slot reads empty.
    Table().GetPtrToGraphic(b)->SetEmbedLink(0);
    CGraphicSet back;
    EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
    EXPECT_EQ(back.GetGraphicRef(0), a);
    EXPECT_EQ(back.GetGraphicRef(9), a);
    EXPECT_EQ(back.GetGraphicRef(7), nullptr);
    EXPECT_EQ(back.GetGraphicRef(1), nullptr);
    EXPECT_TRUE(back.IsMultiple());
    EXPECT_EQ(back.GetDescLoc(), 3);
    // One use from adding the picture plus one for each of the loaded slots 0 and 9. The
    // references put in with SetGraphicRef counted none.
    EXPECT_EQ(Table().GetPtrToGraphic(a)->GetUseCount(), 3);

    // Resetting the loaded set gives back what it took; the picture stays for its other users.
    back.Reset();
    ASSERT_EQ(Table().GetCount(), 2);
    EXPECT_EQ(Table().GetPtrToGraphic(a)->GetUseCount(), 1);
}

TEST_F(PictureSets, ResetReleasesOneUsePerReferenceAndCopiesCountNone) {
    // SetGraphicRef takes no use, so the three calls to AddGraphicFromFilename supply them: two
    // for the references below and one that must survive the reset.
    POSITION a = Table().AddGraphicFromFilename(VLPath("a.bmp"));
    Table().AddGraphicFromFilename(VLPath("a.bmp"));
    Table().AddGraphicFromFilename(VLPath("a.bmp"));
    CGraphicSet set;
    set.SetGraphicRef(0, a);
    set.SetGraphicRef(1, a);
    set.Text(1)->operator=("caption");
    CGraphicSet copy;
    copy = set;
    EXPECT_EQ(copy.GetGraphicRef(1), a);
    EXPECT_EQ(*copy.Text(1), CString("caption"));
    // Assigning the set copied two references, yet the count is still 3.
    EXPECT_EQ(Table().GetPtrToGraphic(a)->GetUseCount(), 3);
    set.Reset();
    // Reset gives back one use for each of slots 0 and 1: 3 - 2 = 1.
    EXPECT_EQ(Table().GetPtrToGraphic(a)->GetUseCount(), 1);
    EXPECT_EQ(set.GetGraphicRef(0), nullptr);
    EXPECT_TRUE(set.Text(1)->IsEmpty());
}

// Builds a 154-byte record: the path in bytes 0 to 127, the link at 128, the flags at 130 and four
// 16-bit rectangle sides from 144. A path shorter than 128 bytes is padded with zeros; a longer
// one is cut.
std::string Ver2Record(const std::string& path, WORD link, WORD flags, short l, short t, short r, short b) {
    std::string rec(154, '\0');
    std::memcpy(rec.data(), path.data(), std::min<size_t>(path.size(), 128));
    auto put = [&](size_t at, WORD v) { rec[at] = char(v), rec[at + 1] = char(v >> 8); };
    put(128, link), put(130, flags), put(144, WORD(l)), put(146, WORD(t)), put(148, WORD(r)),
        put(150, WORD(b));
    return rec;
}

// Returns what AddGraphicFromVer2 reports, 0 for a record taken in and -1 for one refused. With
// type 0 the input is the bare record; with 303 a 4-byte head of type and length comes first.
int AddVer2(const std::string& bytes, WORD type) {
    int result = 0;
    Loaded(bytes, [&](CArchive& ar) { result = AddGraphicFromVer2(ar, type); });
    return result;
}

TEST_F(PictureSets, Ver2RecordsEnterTheTableOrUpdateTheLinkOfTheirName) {
    POSITION old = Table().AddGraphicFromFilename(VLPath("C:\\NOW\\SUN.BMP"));
    // The file name matches apart from case, so only the link is taken over. Flag 2, the rectangle
    // and the old folder must not reach the existing entry.
    EXPECT_EQ(AddVer2(Ver2Record("C:\\OLD\\sun.bmp", 9, 2, 1, 2, 3, 4), 0), 0);
    EXPECT_EQ(Table().GetCount(), 1);
    CGraphic* g = Table().GetPtrToGraphic(old);
    EXPECT_EQ(g->GetEmbedLink(), 9);
    EXPECT_FALSE(g->GetIgnore());
    EXPECT_EQ(CString(*g->Filename()), CString("C:\\NOW\\SUN.BMP"));

    // The head is 0x012F = 303 and 0x009A = 154. The name is new, so here flag 2 does set ignore,
    // and the left side of -1 checks that the 16-bit sides are read as signed.
    EXPECT_EQ(AddVer2(H("2F01 9A00") + Ver2Record("C:\\OLD\\MOON.BMP", 4, 2, -1, 2, 30, 40), 303), 0);
    ASSERT_EQ(Table().GetCount(), 2);
    CGraphic* m = Table().GetPtrToGraphic(Table().GetTailPosition());
    EXPECT_EQ(CString(*m->Filename()), CString("C:\\OLD\\MOON.BMP"));
    EXPECT_TRUE(m->GetIgnore());
    EXPECT_EQ(*m->GraphicRect(), CRect(-1, 2, 30, 40));
    EXPECT_EQ(m->GetEmbedLink(), 4);
    EXPECT_EQ(m->GetUseCount(), 1);

    // A path filling its 128 bytes has no NUL: it ends there.
    std::string longName(124, 'x');
    EXPECT_EQ(AddVer2(Ver2Record(longName + ".BMP", 5, 0, 0, 0, 0, 0), 0), 0);
    EXPECT_EQ(Table().GetPtrToGraphic(Table().GetTailPosition())->Filename()->GetLength(), 128);
}

TEST_F(PictureSets, Ver2RecordsOfTheWrongHeadOrCutShortAddNothing) {
    std::string rec = Ver2Record("A.BMP", 1, 0, 0, 0, 0, 0);
    struct Case {
        const char* what;
        std::string bytes;
        WORD type;
    } cases[] = {
        {"length 150", H("2F01 9600") + rec, 303},
        {"other type", H("2E01 9A00") + rec, 303},
        {"short head", H("2F01"), 303},
        {"short record", rec.substr(0, 153), 0},
        {"short record after head", H("2F01 9A00") + rec.substr(0, 100), 303},
    };
    // The table starts empty and each refused record leaves it so, which lets the cases share it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddVer2(c.bytes, c.type), -1);
        EXPECT_EQ(Table().GetCount(), 0);
    }
}

TEST_F(PictureSets, Ver2PictureStylesGoThroughTheSetters) {
    CGraphicStyle s;
    // The first four bytes are the colour, low byte first, giving 0x302010. Then come the format,
    // the colour source and the alignment.
    BYTE raw[7] = {0x10, 0x20, 0x30, 0x00, 5, 9, 3};
    GRAPHIC_STYLE16 r = GRAPHIC_STYLE16::FromBytes(raw);
    GraphicStyle16ToGraphicStyle(s, &r);
    EXPECT_EQ(s.GetColorOverride(), COLORREF(0x302010));
    EXPECT_EQ(s.GetFormat(), 5);
    // 9 is no valid source, and the setter turns it into 1, the picture's own colour. Copying the
    // raw byte into the style would have kept the 9.
    EXPECT_EQ(s.GetColorSource(), 1);
    EXPECT_FALSE(s.AnySpecialEffects());
    EXPECT_EQ(s.GetAlignment(), 3);
}

} // namespace
