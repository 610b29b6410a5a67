// The archive form of pictures and of the pictures table, with damaged input.

#include "data/CEmbeddedObjList.h"
#include "data/InterimEngineState.h"

#include "PictureFixtures.h"

#include "DataTestEnv.h"
#include "testing/ArchiveBytes.h"

#include <cstring>

namespace {

// Round trips go through real files and in-memory archives: AddLoaded gives a table an entry whose
// DIB is in memory, StoreTable turns the table into bytes, and the tests read such bytes, whole or
// damaged, into another table.
class PictureArchive : public DataTestEnv {
protected:
    // A table entry loaded from a BMP of the DIB written as C:\<name>.
    POSITION AddLoaded(CEmbeddedObjList& t, const char* name, const std::string& dib) {
        WriteNativeFile(Home() + "/" + name, AsBmpFile(dib));
        POSITION pos = t.AddGraphicFromFilename(VLPath(CString("C:\\") + name));
        EXPECT_TRUE(t.GetPtrToGraphic(pos)->FromFilename());
        return pos;
    }

    static std::string DibBytes(CGraphic* g) {
        // GetDIBSize sets the length, and the bytes are copied before the unlock. A picture
        // without a DIB gives an empty string, so two missing DIBs would compare equal.
        HGLOBAL h = g->DIB();
        if (!h) return "";
        std::string out(static_cast<const char*>(GlobalLock(h)), g->GetDIBSize());
        GlobalUnlock(h);
        return out;
    }

    static std::string StoreTable(CEmbeddedObjList& t) {
        return Stored([&](CArchive& ar) { t.SerializeEmbeddedGraphics(ar); });
    }
};

TEST_F(PictureArchive, ALargeDibRoundTripsByteForByteAcrossItsPieces) {
    Settings().m_bSaveImagesInFiles = TRUE;
    CEmbeddedObjList t;
    // A row is 200 * 3 = 600 bytes, so the DIB takes 40 + 600 * 170 = 102,040 = 0x18E98 bytes,
    // which is the 98 8E 01 00 expected for N below.
    std::string dib = Dib24(200, 170); // 102,040 bytes: three whole pieces and a short one
    POSITION pos = AddLoaded(t, "big.bmp", dib);
    // The link is handed out before storing because the record carries it: 0100 in the expected
    // head.
    t.ResetEmbedLinks();
    EXPECT_EQ(t.GetEmbedLink(pos), 1);
    std::string bytes = StoreTable(t);
    // Counter, path, rectangle, link, ignore, N, then the DIB as one run.
    std::string head = H("01 00 | 0A") + "C:\\big.bmp" +
                       H("00000000 00000000 C8000000 AA000000 | 0100 | 0000") + H("98 8E 01 00");
    // This is an assertion because substr from head.size() would throw on a shorter result.
    ASSERT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(bytes.substr(head.size()), dib);

    CEmbeddedObjList back;
    EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { back.SerializeEmbeddedGraphics(ar); }), 0u);
    ASSERT_EQ(back.GetCount(), 1);
    CGraphic* g = back.GetPtrToGraphic(back.GetHeadPosition());
    EXPECT_EQ(DibBytes(g), dib);
    EXPECT_EQ(g->GetUseCount(), 1);
    EXPECT_EQ(g->GetEmbedLink(), 1);
}

TEST_F(PictureArchive, WithoutSavedImagesAPictureLoadsFromItsFileAgain) {
    CEmbeddedObjList t;
    // The save setting is not touched here, so the test rests on its default being off.
    POSITION pos = AddLoaded(t, "small.bmp", Dib24(4, 3));
    t.ResetEmbedLinks();
    t.GetEmbedLink(pos);
    std::string bytes = StoreTable(t);
    // N is the last field and is zero, with no DIB after it.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), H("00000000"));
    CEmbeddedObjList back;
    Loaded(bytes, [&](CArchive& ar) { back.SerializeEmbeddedGraphics(ar); });
    CGraphic* g = back.GetPtrToGraphic(back.GetHeadPosition());
    // Reading the table does not load the file. The size comes from the stored rectangle until
    // FromFilename fetches small.bmp, so these two checks must come before that call.
    EXPECT_EQ(g->DIB(), nullptr);
    EXPECT_EQ(*g->GraphicRect(), CRect(0, 0, 4, 3));
    EXPECT_TRUE(g->FromFilename());
    EXPECT_EQ(g->Width(), 4);
}

TEST_F(PictureArchive, AReadPictureAlreadyInTheTableKeepsTheTablesBitmapAndTakesTheLink) {
    Settings().m_bSaveImagesInFiles = TRUE;
    CEmbeddedObjList file;
    POSITION fp = AddLoaded(file, "logo.bmp", Dib24(5, 5));
    file.ResetEmbedLinks();
    file.GetEmbedLink(fp);
    std::string bytes = StoreTable(file);

    CEmbeddedObjList t;
    // Names match without regard to case, so the stored 5 by 5 logo.bmp meets this 2 by 2 entry.
    // The different sizes make a replaced bitmap show in the byte comparison.
    POSITION mine = AddLoaded(t, "LOGO.BMP", Dib24(2, 2));
    std::string before = DibBytes(t.GetPtrToGraphic(mine));
    // 7 differs from the stored link 1, so the check below proves that reading overwrote it.
    t.GetPtrToGraphic(mine)->SetEmbedLink(7);
    Loaded(bytes, [&](CArchive& ar) { t.SerializeEmbeddedGraphics(ar); });
    EXPECT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.GetPtrToGraphic(mine)->GetEmbedLink(), 1);
    EXPECT_EQ(DibBytes(t.GetPtrToGraphic(mine)), before);
    // Meeting an existing entry takes no further use; the one from AddLoaded remains.
    EXPECT_EQ(t.GetPtrToGraphic(mine)->GetUseCount(), 1);
}

TEST_F(PictureArchive, TruncatedRecordsEndInEndOfFile) {
    Settings().m_bSaveImagesInFiles = TRUE;
    CEmbeddedObjList t;
    t.GetEmbedLink(AddLoaded(t, "p.bmp", Dib24(30, 20)));
    std::string bytes = StoreTable(t);
    // Taken while t holds its own DIB, so that block counts on both sides and a difference can
    // come only from the failed reads.
    DWORD blocks = VLGlobalBlockCount();
    // Inside the count, the path, the rectangle, the link, N and the DIB, and one byte short.
    for (size_t cut :
         {size_t(1), size_t(5), size_t(15), size_t(30), size_t(36), size_t(45), bytes.size() - 1}) {
        // With an 8-character path the fields before the DIB take 2 + 1 + 8 + 16 + 2 + 2 + 4 = 35
        // bytes. So cut 5 ends in the path, 15 in the rectangle, 30 in the ignore word, and 36
        // leaves one byte of the DIB.
        SCOPED_TRACE(cut);
        CEmbeddedObjList back;
        EXPECT_EQ(ArchiveCause([&] {
                      Loaded(bytes.substr(0, cut), [&](CArchive& ar) { back.SerializeEmbeddedGraphics(ar); });
                  }),
                  CArchiveException::endOfFile);
        // A record that fails part way must not stay in the table.
        EXPECT_EQ(back.GetCount(), 0);
    }
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
}

TEST_F(PictureArchive, ADibSizeBeyondTheInputAllocatesNothing) {
    // N is 0x7FFFFFFF, or 2,147,483,647 bytes, while the DIB that follows has 40 + 2 * 8 = 56.
    std::string rec =
        H("01 00 | 00 | 00000000 00000000 00000000 00000000 | 0100 | 0000 | FFFFFF7F") + Dib24(2, 2);
    DWORD blocks = VLGlobalBlockCount();
    CEmbeddedObjList back;
    EXPECT_EQ(ArchiveCause([&] { Loaded(rec, [&](CArchive& ar) { back.SerializeEmbeddedGraphics(ar); }); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
}

TEST_F(PictureArchive, ADibThatIsNoBitmapIsConsumedAndDropped) {
    // Writes the low n bytes of v at the given offset, low byte first. The DIB is passed by value,
    // so good stays intact for the next case.
    auto patch = [](std::string dib, size_t at, DWORD v, int n) {
        for (int i = 0; i < n; ++i)
            dib[at + i] = char(v >> (8 * i));
        return dib;
    };
    // The sound DIB is 40 + 3 * 12 = 76 bytes. Dropping one byte cuts the last row short, and a
    // table of 200 colours would need 800 bytes, far past the end.
    std::string good = Dib24(3, 3);
    struct Case {
        const char* what;
        std::string dib;
    } cases[] = {
        {"core header", patch(good, 0, 12, 4)},           {"width 0", patch(good, 4, 0, 4)},
        {"height 40000", patch(good, 8, 40000, 4)},       {"7 bits", patch(good, 14, 7, 2)},
        {"rows past N", good.substr(0, good.size() - 1)}, {"table past N", patch(good, 32, 200, 4)},
        {"too short for a header", good.substr(0, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // N is the true length of the damaged DIB, so the record's framing is right and just its
        // content is bad.
        std::string n(4, '\0');
        for (int i = 0; i < 4; ++i)
            n[size_t(i)] = char(c.dib.size() >> (8 * i));
        // A second record follows: the damaged DIB must be consumed whole.
        std::string bytes = H("02 00 | 05") + "a.bmp" +
                            H("00000000 00000000 03000000 03000000 | 0100 | 0000") + n + c.dib + H("05") +
                            "b.bmp" + H("00000000 00000000 00000000 00000000 | 0200 | 0000 | 00000000");
        CEmbeddedObjList back;
        EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { back.SerializeEmbeddedGraphics(ar); }), 0u);
        ASSERT_EQ(back.GetCount(), 2);
        CGraphic* a = back.GetPtrToGraphic(back.GetHeadPosition());
        EXPECT_EQ(a->DIB(), nullptr);
        EXPECT_EQ(CString(*a->Filename()), CString("a.bmp"));
        // Link 2 belongs to the second record, so finding it at the tail shows that reading
        // resumed at the right byte.
        EXPECT_EQ(back.ResolveEmbedReference(2), back.GetTailPosition());
    }
}

TEST_F(PictureArchive, ACountBeyondTheInputIsRefusedAtOnce) {
    // The input has three bytes, while even one record with an empty path and no DIB takes 1 + 16
    // + 2 + 2 + 4 = 25.
    CEmbeddedObjList back;
    EXPECT_EQ(ArchiveCause([&] {
                  Loaded(H("FF FF | 00"), [&](CArchive& ar) { back.SerializeEmbeddedGraphics(ar); });
              }),
              CArchiveException::endOfFile);
}

TEST_F(PictureArchive, CopiesTakeEverythingButTheTableBookkeeping) {
    CEmbeddedObjList t;
    POSITION pos = AddLoaded(t, "c.bmp", Dib24(4, 4));
    CGraphic* g = t.GetPtrToGraphic(pos);
    // Link and ignore flag are both set so that the copy shows which one travels: the flag does,
    // the link does not.
    g->SetEmbedLink(3);
    g->SetIgnore(TRUE);
    CEmbeddedObjList copy;
    copy = t;
    CGraphic* c = copy.GetPtrToGraphic(copy.GetHeadPosition());
    EXPECT_EQ(CString(*c->Filename()), CString(*g->Filename()));
    EXPECT_EQ(DibBytes(c), DibBytes(g));
    // The bytes are equal but the handles differ: the copy has a DIB block of its own.
    EXPECT_NE(c->DIB(), g->DIB());
    EXPECT_TRUE(c->GetIgnore());
    // These three describe an entry's place in its own table, so the copy has 0, 0 and null
    // although the source has link 3 and one use.
    EXPECT_EQ(c->GetEmbedLink(), 0);
    EXPECT_EQ(c->GetUseCount(), 0);
    EXPECT_EQ(c->GetPosition(), nullptr);
}

} // namespace
