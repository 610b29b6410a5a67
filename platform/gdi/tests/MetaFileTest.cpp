// WMF metafiles: records an outside reader accepts, enumeration, playback equal to drawing directly,
// and bad bits refused.

#include "Canvas.h"
#include "SamplePage.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/PlaceableMetaFile.h"
#include "testing/PlatformTestEnv.h"

#include <map>

// The tests record a drawing into a metafile, then play it, enumerate it or take its bytes apart.
// Most compare against the same drawing made directly on a second canvas, so a fault common to
// both paths would not show. The helpers supply the recorded sample page and its raw bytes, which
// the tests for damaged input copy and alter.
class MetaFiles : public PlatformTestEnv {
protected:
    // The null name keeps the metafile in memory. Closing ends the recording DC and yields the
    // handle, which the caller has to delete.
    static HMETAFILE RecordSample() {
        HDC mf = CreateMetaFile(nullptr);
        DrawSamplePage(mf);
        return CloseMetaFile(mf);
    }
    static std::vector<BYTE> Bits(HMETAFILE h) {
        // The first call, with no buffer, only returns the size in bytes; the second one copies
        // into a vector of that size.
        std::vector<BYTE> b(GetMetaFileBitsEx(h, 0, nullptr));
        GetMetaFileBitsEx(h, UINT(b.size()), b.data());
        return b;
    }
};

TEST_F(MetaFiles, PlaybackEqualsDrawingDirectly) {
    Canvas direct(kPageWidth, kPageHeight), played(kPageWidth, kPageHeight);
    DrawSamplePage(direct.dc);
    HMETAFILE mf = RecordSample();
    ASSERT_NE(mf, nullptr);
    ASSERT_TRUE(PlayMetaFile(played.dc, mf));
    int differ = 0;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            differ += direct.At(x, y) != played.At(x, y);
    EXPECT_EQ(differ, 0);
    // Two blank canvases would also show no difference, so these checks make sure that something
    // was drawn and that some white is left.
    EXPECT_GT(direct.Count(kWhite), 0);
    EXPECT_LT(direct.Count(kWhite), kPageWidth * kPageHeight);
    // The objects the metafile made are gone and the DC has its own back.
    EXPECT_EQ(GetCurrentObject(played.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    DeleteMetaFile(mf);
}

TEST_F(MetaFiles, HeaderAndRecordsAsWritten) {
    HMETAFILE mf = RecordSample();
    std::vector<BYTE> b = Bits(mf);
    // The least possible size: a header of 9 words (18 bytes) and an end record of 3 words (6
    // bytes).
    ASSERT_GE(b.size(), 18u + 6u);
    // Reads a little-endian word; the argument is an offset in bytes, not in words.
    auto w = [&](size_t at) { return WORD(b[at] | (b[at + 1] << 8)); };
    EXPECT_EQ(w(0), 1);     // memory metafile
    EXPECT_EQ(w(2), 9);     // header words
    EXPECT_EQ(w(4), 0x300); // version
    // The total size is stored in words as a 32-bit value, low half first, hence the factor 2.
    EXPECT_EQ(DWORD(w(6) | (w(8) << 16)) * 2, b.size());
    EXPECT_EQ(w(b.size() - 2), 0); // the end record
    // The end record is a 32-bit size of 3 words followed by function 0, so the low half of its
    // size lies 6 bytes before the end.
    EXPECT_EQ(w(b.size() - 6), 3);

    std::map<WORD, int> seen;
    // A lambda can only serve as the callback if it captures nothing, so the map travels through
    // the LPARAM.
    EXPECT_TRUE(EnumMetaFile(
        CreateIC("DISPLAY", nullptr, nullptr, nullptr), mf,
        [](HDC, HANDLETABLE*, METARECORD* r, int, LPARAM lp) {
            (*reinterpret_cast<std::map<WORD, int>*>(lp))[r->rdFunction]++;
            return 1;
        },
        reinterpret_cast<LPARAM>(&seen)));
    // The counts follow from what DrawSamplePage draws; changing that page means changing them
    // too.
    EXPECT_EQ(seen[META_DIBSTRETCHBLT], 1);
    EXPECT_EQ(seen[META_STRETCHDIB], 1);
    EXPECT_EQ(seen[META_DIBCREATEPATTERNBRUSH], 1);
    EXPECT_GE(seen[META_CREATEFONTINDIRECT], 2);
    EXPECT_EQ(seen[META_RECTANGLE], 21);
    EXPECT_GE(seen[META_DELETEOBJECT], 1);
    EXPECT_EQ(seen[META_EOF], 0); // the end record is not enumerated
    DeleteMetaFile(mf);
}

TEST_F(MetaFiles, EnumerationCanPlayEachRecord) {
    HMETAFILE mf = RecordSample();
    Canvas direct(kPageWidth, kPageHeight), played(kPageWidth, kPageHeight);
    DrawSamplePage(direct.dc);
    EXPECT_TRUE(EnumMetaFile(
        played.dc, mf,
        [](HDC dc, HANDLETABLE* t, METARECORD* r, int n, LPARAM) {
            // The result doubles as the signal to go on, so one record that fails to play would
            // end the enumeration and make it return FALSE.
            return PlayMetaFileRecord(dc, t, r, UINT(n));
        },
        0));
    EXPECT_EQ(VLDCAsPngBytes(direct.dc), VLDCAsPngBytes(played.dc));
    // A callback that says stop ends the enumeration with FALSE.
    int calls = 0;
    EXPECT_FALSE(EnumMetaFile(
        played.dc, mf,
        [](HDC, HANDLETABLE*, METARECORD*, int, LPARAM lp) {
            // The counter is raised before the comparison: calls 1 and 2 return 1, and the third
            // returns 0 and stops, leaving calls at 3.
            return ++*reinterpret_cast<int*>(lp) < 3 ? 1 : 0;
        },
        reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 3);
    DeleteMetaFile(mf);
}

TEST_F(MetaFiles, Wmf2svgReadsTheSamplePage) {
    HMETAFILE mf = RecordSample();
    RECT bbox{0, 0, kPageWidth, kPageHeight};
    // Asked without a buffer for the size first, then filled; 96 is the number of metafile units
    // per inch.
    std::vector<BYTE> file(VLGetPlaceableMetaFileBits(mf, &bbox, 96, 0, nullptr));
    ASSERT_EQ(VLGetPlaceableMetaFileBits(mf, &bbox, 96, UINT(file.size()), file.data()), file.size());
    std::string path = Scratch("sample.wmf"), svg = Scratch("sample.svg");
    WriteNativeFile(path, std::string(file.begin(), file.end()));
    int rc = -1;
    std::string out = RunCommand("wmf2svg -o " + svg + " " + path + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;
    std::string text = ReadNativeFile(svg);
    // The angle brackets around 21 require it to be the whole text of an element, not part of a
    // longer number.
    for (const char* want : {"January 1995", "Sun Mon Tue Wed Thu Fri Sat", ">21<", "<svg"})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    // And the placeable file reads back.
    RECT back{};
    WORD inch = 0;
    HMETAFILE again = VLSetPlaceableMetaFileBits(UINT(file.size()), file.data(), &back, &inch);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(back.right, kPageWidth);
    EXPECT_EQ(inch, 96);
    // One flipped bit in the stored checksum is enough for refusal, although the records
    // themselves are still intact.
    file[20] ^= 1; // checksum
    EXPECT_EQ(VLSetPlaceableMetaFileBits(UINT(file.size()), file.data(), nullptr, nullptr), nullptr);
    DeleteMetaFile(again);
    DeleteMetaFile(mf);
}

TEST_F(MetaFiles, BadBitsAreRefusedAndBadRecordsStopPlayback) {
    HMETAFILE mf = RecordSample();
    std::vector<BYTE> good = Bits(mf);
    DeleteMetaFile(mf);
    // The spoilers work on byte offsets: the type is at 0, the header size at 2, the version at 4,
    // the total size in words at 6 to 9 and the first record's size at 18. Setting byte 8 to 0x7F,
    // for example, claims at least 0x7F0000 words.
    struct Case {
        const char* what;
        void (*spoil)(std::vector<BYTE>&);
    } refused[] = {
        {"short", [](std::vector<BYTE>& b) { b.resize(17); }},
        {"type 3", [](std::vector<BYTE>& b) { b[0] = 3; }},
        {"header size 8", [](std::vector<BYTE>& b) { b[2] = 8; }},
        {"version 0x200", [](std::vector<BYTE>& b) { b[5] = 2; }},
        {"size past the block", [](std::vector<BYTE>& b) { b[8] = 0x7F; }},
        {"record size 2", [](std::vector<BYTE>& b) { b[18] = 2, b[19] = 0, b[20] = 0, b[21] = 0; }},
        {"record past the end", [](std::vector<BYTE>& b) { b[20] = 0xFF; }},
        {"cut before the end record", [](std::vector<BYTE>& b) { b.resize(b.size() - 6); }},
    };
    for (const Case& k : refused) {
        // Each case starts from a fresh copy, so the damage does not add up.
        std::vector<BYTE> b = good;
        k.spoil(b);
        EXPECT_EQ(SetMetaFileBitsEx(UINT(b.size()), b.data()), nullptr) << k.what;
    }
    // The unspoiled bytes are accepted, which shows that the refusals above come from the damage.
    HMETAFILE ok = SetMetaFileBitsEx(UINT(good.size()), good.data());
    ASSERT_NE(ok, nullptr);
    DeleteMetaFile(ok);

    // Records whose sizes chain correctly but whose parameters are bad stop playback with FALSE.
    auto withRecord = [&](std::vector<WORD> rec) {
        // Keeps the 18-byte header of the good file and puts one record and an end record behind
        // it.
        std::vector<BYTE> b(good.begin(), good.begin() + 18);
        for (WORD w : rec)
            b.push_back(BYTE(w)), b.push_back(BYTE(w >> 8));
        for (WORD w : {3, 0, 0})
            b.push_back(BYTE(w)), b.push_back(BYTE(w >> 8));
        // The size field must match the new length, or the bits would be refused before playback.
        // A record of 4 words gives 18 + 8 + 6 = 32 bytes, so 16 words.
        DWORD words = DWORD(b.size() / 2);
        b[6] = BYTE(words), b[7] = BYTE(words >> 8), b[8] = BYTE(words >> 16), b[9] = BYTE(words >> 24);
        b[10] = 1, b[11] = 0; // one object slot
        return b;
    };
    // A record starts with its length in words, counting itself, as a 32-bit value; the function
    // comes third. The lengths here are right, so only the parameters are wrong.
    const std::vector<std::vector<WORD>> bad = {
        {4, 0, META_RECTANGLE, 1},                                       // too few parameters
        {4, 0, META_SELECTOBJECT, 5},                                    // no such slot
        {5, 0, META_TEXTOUT, 40, 0x6161},                                // text longer than the record
        {8, 0, META_POLYLINE, 9, 1, 1, 2, 2},                            // more points than given
        {4, 0, META_DELETEOBJECT, 0},                                    // an empty slot
        {14, 0, META_STRETCHDIB, 0x20, 0xCC, 0, 1, 1, 0, 0, 1, 1, 0, 0}, // no DIB
    };
    for (const auto& rec : bad) {
        std::vector<BYTE> b = withRecord(rec);
        HMETAFILE h = SetMetaFileBitsEx(UINT(b.size()), b.data());
        // Loading must succeed: it checks how the records chain, while their parameters are
        // checked when they are played.
        ASSERT_NE(h, nullptr);
        Canvas c(10, 10);
        EXPECT_FALSE(PlayMetaFile(c.dc, h)) << rec[2];
        DeleteMetaFile(h);
    }
}

TEST_F(MetaFiles, ClassLibraryMetaFileDCMeasuresOnItsAttributeDC) {
    CMetaFileDC mf;
    ASSERT_TRUE(mf.Create());
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    // A metafile DC only records and has no device to measure text on, so measuring goes to this
    // screen DC. That works only if mapping mode, extents and font reach both.
    mf.SetAttribDC(screen);
    mf.SetMapMode(MM_ANISOTROPIC);
    mf.SetWindowExt(100, 100);
    mf.SetViewportExt(200, 200);
    EXPECT_EQ(GetMapMode(screen), MM_ANISOTROPIC); // state goes to both DCs
    LOGFONT lf{};
    lf.lfHeight = -10;
    CFont font;
    font.CreateFontIndirect(&lf);
    mf.SelectObject(&font);
    // At 2x the font's E is 20 pixels: 10 + 10 + 5 + 10 = 35, and back in logical units 17.5
    // rounds up to 18.
    EXPECT_EQ(mf.GetTextExtent("ab c", 4), CSize(18, 11));
    RECT r{0, 0, 25, 40}; // "aaa" is 15 units wide, "aaa bbb" 33
    // The whole text is 33 wide and does not fit in 25, so it breaks into two lines of 11 each.
    EXPECT_EQ(mf.DrawText("aaa bbb", -1, &r, DT_WORDBREAK), 22);
    // Takes the font out of both DCs before the metafile is closed and the CFont is destroyed.
    mf.SelectStockObject(SYSTEM_FONT);
    HMETAFILE h = mf.Close();
    ASSERT_NE(h, nullptr);
    int texts = 0;
    EnumMetaFile(
        screen, h,
        [](HDC, HANDLETABLE*, METARECORD* rec, int, LPARAM lp) {
            if (rec->rdFunction == META_EXTTEXTOUT) ++*reinterpret_cast<int*>(lp);
            return 1;
        },
        reinterpret_cast<LPARAM>(&texts));
    EXPECT_EQ(texts, 2); // "aaa" and "bbb", broken by the attribute DC's measure
    DeleteMetaFile(h);
    DeleteDC(screen);
}

TEST_F(MetaFiles, ClipRegionsAndStateRecordsPlayBack) {
    // One routine draws on both the canvas and the metafile, so a difference can only come from
    // recording or playback.
    auto draw = [](HDC dc) {
        HRGN r = CreateEllipticRgn(4, 4, 36, 28);
        // The DC takes a copy of the region as its clip, so r stays usable for FrameRgn below and
        // can be deleted at the end.
        SelectClipRgn(dc, r);
        RECT all{0, 0, 40, 32};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &all, red);
        SelectClipRgn(dc, nullptr);
        int saved = SaveDC(dc);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 10, 10, nullptr);
        SetViewportExtEx(dc, 20, 20, nullptr);
        IntersectClipRect(dc, 0, 0, 10, 10);
        HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
        SelectObject(dc, pen);
        MoveToEx(dc, 0, 5, nullptr);
        LineTo(dc, 20, 5); // clipped at 10 (20 device pixels)
        // Puts back the mapping, the clip and the earlier pen in one step. It has to come before
        // FrameRgn, which works in pixels again, and before pen is deleted.
        RestoreDC(dc, saved);
        FrameRgn(dc, r, red, 1, 1);
        DeleteObject(pen);
        DeleteObject(red);
        DeleteObject(r);
    };
    Canvas direct(40, 32), played(40, 32);
    draw(direct.dc);
    HDC mf = CreateMetaFile(nullptr);
    draw(mf);
    HMETAFILE h = CloseMetaFile(mf);
    ASSERT_TRUE(PlayMetaFile(played.dc, h));
    EXPECT_EQ(VLDCAsPngBytes(direct.dc), VLDCAsPngBytes(played.dc));
    // The line lies at y = 5 * 2 = 10 and the clip ends before x = 10 * 2 = 20, so pixel 19 is
    // blue while pixel 20 still shows the red ellipse. The corner lies outside the ellipse and
    // stays white.
    EXPECT_EQ(direct.At(19, 10), kBlue);
    EXPECT_EQ(direct.At(20, 10), kRed);
    EXPECT_EQ(direct.At(1, 1), kWhite);
    DeleteMetaFile(h);
}

// A metafile cannot restore the states its player saved, and the states it saves and leaves behind go with
// the play, so no later restore brings back an object the play deleted.
TEST_F(MetaFiles, PlaybackKeepsThePlayersSavedStates) {
    auto metafile = [](bool restoreFirst) {
        HDC mf = CreateMetaFile(nullptr);
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
        SelectObject(mf, pen);
        // This save is left unmatched on purpose of the test, and the saved state holds pen, which
        // is deleted further down.
        SaveDC(mf);
        LineTo(mf, 5, 5);
        DeleteObject(pen);
        HMETAFILE h = CloseMetaFile(mf);
        if (!restoreFirst) return h;
        // A recorder refuses an unmatched restore, so it is written by hand, first of the records.
        std::vector<BYTE> b = Bits(h);
        DeleteMetaFile(h);
        // A record of 4 words: the size, the function and the parameter 0xFFFF, which is -1 and
        // asks for the most recently saved state. Played first, that could only be the state the
        // player saved.
        const BYTE restore[] = {4, 0, 0, 0, BYTE(META_RESTOREDC), BYTE(META_RESTOREDC >> 8), 0xFF, 0xFF};
        // Offset 18 is directly behind the header. The record adds 4 words, so the total size has
        // to be written again.
        b.insert(b.begin() + 18, std::begin(restore), std::end(restore));
        const DWORD words = DWORD(b.size() / 2);
        b[6] = BYTE(words), b[7] = BYTE(words >> 8), b[8] = BYTE(words >> 16), b[9] = BYTE(words >> 24);
        return SetMetaFileBitsEx(UINT(b.size()), b.data());
    };
    Canvas c(10, 10);
    HPEN own = CreatePen(PS_SOLID, 1, RGB(0, 0, 200));
    SelectObject(c.dc, own);
    // Counted once the canvas and own exist, so any object playback leaves behind raises the
    // number.
    const int live = VLGdiLiveObjectCount();
    ASSERT_EQ(SaveDC(c.dc), 1);
    for (bool restoreFirst : {false, true}) {
        SCOPED_TRACE(restoreFirst);
        HMETAFILE h = metafile(restoreFirst);
        // With the stray restore in front, playback must fail; without it, the unmatched save
        // alone is no error.
        EXPECT_EQ(PlayMetaFile(c.dc, h), restoreFirst ? FALSE : TRUE);
        DeleteMetaFile(h);
        EXPECT_EQ(VLGdiLiveObjectCount(), live);
        EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), own);
    }
    // The player's own state is still there to restore, and nothing the metafile made comes back.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_FALSE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), own);
    EXPECT_EQ(VLGdiLiveObjectCount(), live);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(own);
}
