// Streams and storages inside a file: names, modes, the element calls and the stream file.

#include "StorageTestUtil.h"
#include "storage/COleStreamFile.h"
#include "storage/ScodeNames.h"
#include "testing/PlatformTestEnv.h"

// Gives each test a fresh compound file with its root open for transacted writing, so changes
// reach the file only through root->Commit.
class Elements : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        path = Scratch("doc.vl3");
        // 0x11012 joins transacted (0x10000), create (0x1000), exclusive sharing (0x10) and
        // read-write access (2). The tests below pass their modes as sums of these same bits.
        ASSERT_EQ(StgCreateDocfile(path.c_str(), 0x11012, 0, &root), S_OK);
    }
    void TearDown() override {
        // The root is let go before the base class tears down the environment that its file lives
        // in.
        root.reset();
        PlatformTestEnv::TearDown();
    }
    std::string path;
    Ref<IStorage> root;
};

TEST_F(Elements, NamesAreLookedUpWithoutCase) {
    ASSERT_EQ(PutStream(root.get(), "Contents", "c"), S_OK);
    ASSERT_EQ(PutStream(root.get(), "\xC4rger", "a"), S_OK); // Ärger
    ASSERT_EQ(PutStream(root.get(),
                        "\x8C"
                        "uvre",
                        "o"),
              S_OK); // Œuvre
    for (const char* name : {"contents", "CONTENTS", "cOnTeNtS"})
        EXPECT_EQ(GetStream(root.get(), name), "c");
    // In cp1252 C4 and E4 are the two cases of one letter, as are 8C and 9C below, so case folding
    // has to reach beyond ASCII.
    EXPECT_EQ(GetStream(root.get(), "\xE4RGER"), "a");
    EXPECT_EQ(GetStream(root.get(), "\x9C"
                                    "UVRE"),
              "o");
    EXPECT_EQ(PutStream(root.get(), "\xE4rger", "b"), S_OK); // replaces, keeping one element
    // The replaced element takes the new spelling. Order is by length, then by upper-case
    // character code: both five-letter names precede Contents, and U+00C4 precedes U+0152.
    EXPECT_EQ(ElementNames(root.get()), (std::vector<std::string>{"\xE4rger",
                                                                  "\x8C"
                                                                  "uvre",
                                                                  "Contents"}));
}

TEST_F(Elements, InvalidNamesAndModesAreRefused) {
    // The first two names have 31 and 32 characters. A directory entry has room for 32 UTF-16
    // units with the closing zero, so 31 is the longest name. A leading control character is
    // allowed, as the summary stream's name needs it.
    const struct {
        const char* name;
        HRESULT want;
    } names[] = {
        {"1234567890123456789012345678901", S_OK},
        {"12345678901234567890123456789012", STG_E_INVALIDNAME},
        {"a\\b", STG_E_INVALIDNAME},
        {"a/b", STG_E_INVALIDNAME},
        {"a:b", STG_E_INVALIDNAME},
        {"a!b", STG_E_INVALIDNAME},
        {"", STG_E_INVALIDNAME},
        {nullptr, STG_E_INVALIDPOINTER},
        {"\005SummaryInformation", S_OK},
    };
    for (const auto& n : names) {
        Ref<IStream> s;
        EXPECT_EQ(root->CreateStream(n.name, 0x1012, 0, 0, &s), n.want) << (n.name ? n.name : "(null)");
        Ref<IStorage> g;
        // Storages follow the same name rules. The accepted names are not tried again, because the
        // stream just created still holds them open.
        if (n.want != S_OK) {
            EXPECT_EQ(root->CreateStorage(n.name, 0x1012, 0, 0, &g), n.want);
        }
    }
    // 0x1002 lacks the exclusive bit 0x10, the two low bits of 0x1013 hold 3, which is no access
    // mode, and 0x1052 has an undefined share value. The valid mode comes last and leaves the
    // stream "s" behind for the open below.
    const struct {
        const char* what;
        DWORD mode;
        HRESULT want;
    } modes[] = {
        {"stream without exclusive share", 0x1002, STG_E_INVALIDFLAG},
        {"transacted stream", 0x11012, STG_E_INVALIDFLAG},
        {"access 3", 0x1013, STG_E_INVALIDFLAG},
        {"share 0x50", 0x1052, STG_E_INVALIDFLAG},
        {"stream 0x1011", 0x1011, S_OK},
    };
    for (const auto& m : modes) {
        Ref<IStream> s;
        EXPECT_EQ(root->CreateStream("s", m.mode, 0, 0, &s), m.want) << m.what;
    }
    Ref<IStream> s;
    // The create bit belongs to creating calls; an open that carries it is refused although the
    // stream exists.
    EXPECT_EQ(root->OpenStream("s", nullptr, 0x1012, 0, &s), STG_E_INVALIDFLAG);
    Ref<IStorage> g;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x11012, nullptr, 0, &g), STG_E_INVALIDFLAG);
    // Plain creation needs write access. Read-only access is accepted together with the convert
    // bit, as the flat file tests show.
    EXPECT_EQ(StgCreateDocfile(Scratch("x").c_str(), 0x10010, 0, &g), STG_E_INVALIDFLAG);
    // 0x31012 asks both to convert the old file and to replace it, which exclude each other.
    EXPECT_EQ(StgCreateDocfile(Scratch("x").c_str(), 0x31012, 0, &g), STG_E_INVALIDFLAG);
}

TEST_F(Elements, CreatingAnExistingElementNeedsCreateAndAClosedElement) {
    ASSERT_EQ(PutStream(root.get(), "Settings", "old"), S_OK);
    Ref<IStream> s;
    // Without the create bit an existing name is refused, whatever case it is spelled in.
    EXPECT_EQ(root->CreateStream("Settings", 0x12, 0, 0, &s), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->CreateStream("settings", 0x12, 0, 0, &s), STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(root->OpenStream("Settings", nullptr, 0x12, 0, &s), S_OK);
    Ref<IStream> t;
    // An open element is closed to a second open, even a read-only one, and the create bit does
    // not override that.
    EXPECT_EQ(root->OpenStream("Settings", nullptr, 0x10, 0, &t), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStream("Settings", 0x1012, 0, 0, &t), STG_E_ACCESSDENIED);
    s.reset();
    ASSERT_EQ(root->CreateStream("Settings", 0x1012, 0, 0, &s), S_OK);
    s.reset();
    // Creating over the closed stream drops its old bytes instead of opening it with them.
    EXPECT_EQ(GetStream(root.get(), "Settings"), "");
    // STGM_CREATE replaces an element of the other kind too.
    Ref<IStorage> g;
    ASSERT_EQ(root->CreateStorage("Settings", 0x1012, 0, 0, &g), S_OK);
    EXPECT_EQ(ElementNames(root.get()), std::vector<std::string>{"+Settings"});
    // Asking for a stream where a storage has the name answers "not found", not an error about the
    // kind.
    EXPECT_EQ(root->OpenStream("Settings", nullptr, 0x10, 0, &s), STG_E_FILENOTFOUND);
}

TEST_F(Elements, DestroyElementRemovesAWholeSubtree) {
    {
        // The handles are closed before the commit. These storages are opened without the
        // transacted bit, so their changes go straight into the root's level and need no commit of
        // their own.
        Ref<IStorage> a, b;
        ASSERT_EQ(root->CreateStorage("Category 1", 0x1012, 0, 0, &a), S_OK);
        ASSERT_EQ(a->CreateStorage("OleObject 2", 0x1012, 0, 0, &b), S_OK);
        ASSERT_EQ(PutStream(b.get(), "\005Thing Hdr", Pattern(5000, 1)), S_OK);
    }
    ASSERT_EQ(PutStream(root.get(), "Keep", "k"), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);

    Ref<IStorage> a, b;
    ASSERT_EQ(root->OpenStorage("Category 1", nullptr, 0x12, nullptr, 0, &a), S_OK);
    ASSERT_EQ(a->OpenStorage("OleObject 2", nullptr, 0x12, nullptr, 0, &b), S_OK);
    // Leaves b as the one open handle below the element to be destroyed, so the next step shows
    // that an open descendant does not block it.
    a.reset();
    ASSERT_EQ(root->DestroyElement("category 1"), S_OK);
    EXPECT_EQ(root->DestroyElement("Category 1"), STG_E_FILENOTFOUND);
    // Handles below the destroyed element are dead, not dangling.
    EXPECT_EQ(PutStream(b.get(), "x", "x"), STG_E_REVERTED);
    b.reset();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    // Only a fresh open shows what the commit wrote, as the old root answered from its own working
    // tree.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ElementNames(root.get()), std::vector<std::string>{"Keep"});
}

TEST_F(Elements, RenameEnumerateInTreeOrderAndStat) {
    for (const char* n : {"bb", "A", "c", "AAA", "\005x"})
        ASSERT_EQ(PutStream(root.get(), n, n), S_OK);
    // Length decides before letters: A and c, then the two-character names with \005 ahead of B,
    // then AAA.
    EXPECT_EQ(ElementNames(root.get()), (std::vector<std::string>{"A", "c", "\005x", "bb", "AAA"}));
    EXPECT_EQ(root->RenameElement("bb", "AAA"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->RenameElement("zz", "y"), STG_E_FILENOTFOUND);
    // The longer name moves the element behind aAa in the next listing, so a rename has to file it
    // under its new key.
    ASSERT_EQ(root->RenameElement("bb", "dddd"), S_OK);
    // Old and new names differ in case alone and so have the same key. The element must not count
    // as a clash with itself, yet its stored spelling must change.
    ASSERT_EQ(root->RenameElement("aaa", "aAa"), S_OK);
    EXPECT_EQ(ElementNames(root.get()), (std::vector<std::string>{"A", "c", "\005x", "aAa", "dddd"}));
    EXPECT_EQ(GetStream(root.get(), "DDDD"), "bb");

    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream("dddd", nullptr, 0x10, 0, &s), S_OK);
    STATSTG st{};
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_STREQ(st.pwcsName, "dddd");
    EXPECT_EQ(st.type, STGTY_STREAM);
    EXPECT_EQ(st.cbSize.QuadPart, 2u);
    // The mode reported is the one this handle was opened with.
    EXPECT_EQ(st.grfMode, 0x10u);
    CoTaskMemFree(st.pwcsName);
    ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    // With STATFLAG_NONAME no name is allocated, so there is nothing to free here.
    EXPECT_EQ(st.pwcsName, nullptr);

    Ref<IStorage> g;
    ASSERT_EQ(root->CreateStorage("Sub", 0x1012, 0, 0, &g), S_OK);
    const CLSID cls = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    ASSERT_EQ(WriteClassStg(g.get(), cls), S_OK);
    ASSERT_EQ(g->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_STREQ(st.pwcsName, "Sub");
    EXPECT_EQ(st.type, STGTY_STORAGE);
    EXPECT_EQ(st.clsid, cls);
    // A FILETIME counts 100-nanosecond steps from 1601, so the high half of a present-day time is
    // not zero; zero would mean that the creation time was left unset.
    EXPECT_NE(st.ctime.dwHighDateTime, 0u);
    CoTaskMemFree(st.pwcsName);
    ASSERT_EQ(root->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // For the root the name is the path the file was created with.
    EXPECT_EQ(std::string(st.pwcsName), path);
    CoTaskMemFree(st.pwcsName);
}

TEST_F(Elements, StreamsSeekResizeCloneAndCopy) {
    Ref<IStream> s;
    ASSERT_EQ(root->CreateStream("S", 0x1012, 0, 0, &s), S_OK);
    ASSERT_EQ(s->Write("0123456789", 10, nullptr), S_OK);
    LARGE_INTEGER at;
    ULARGE_INTEGER pos;
    at.QuadPart = 5;
    // Seeking past the end is allowed: 10 bytes plus 5 gives position 15. The write that follows
    // makes the size 16, with zeros in bytes 10 to 14.
    ASSERT_EQ(s->Seek(at, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 15u);
    ASSERT_EQ(s->Write("x", 1, nullptr), S_OK); // the gap reads as zeros
    at.QuadPart = -17;
    // From position 16 a step of -17 would land at -1, which is refused. An unknown origin such as
    // 7 gets the same code.
    EXPECT_EQ(s->Seek(at, STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s->Seek(at, 7, &pos), STG_E_INVALIDFUNCTION);
    at.QuadPart = 8;
    ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, &pos), S_OK);
    Ref<IStream> c;
    // The clone starts at position 8, where the original stands, and then moves on its own over
    // the same bytes.
    ASSERT_EQ(s->Clone(&c), S_OK);
    char buf[32] = {};
    ULONG n = 0;
    ASSERT_EQ(c->Read(buf, sizeof buf, &n), S_OK);
    // A short read still succeeds. From 8 to the end at 16 there are 8 bytes: "89", five zeros and
    // "x". The explicit length keeps the literal from ending at its first zero.
    EXPECT_EQ(std::string(buf, n), std::string("89\0\0\0\0\0x", 8));
    ULARGE_INTEGER size;
    size.QuadPart = 4;
    ASSERT_EQ(s->SetSize(size), S_OK);
    // The clone sees the stream shrink to 4 while its own position stays at 16; reading beyond the
    // end succeeds with no bytes.
    EXPECT_EQ(c->Read(buf, sizeof buf, &n), S_OK);
    EXPECT_EQ(n, 0u);
    Ref<IStream> d;
    ASSERT_EQ(root->CreateStream("D", 0x1012, 0, 0, &d), S_OK);
    at.QuadPart = 1;
    ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER cb, rd, wr;
    cb.QuadPart = 100;
    ASSERT_EQ(s->CopyTo(d.get(), cb, &rd, &wr), S_OK);
    // Asked for 100 bytes, the copy stops at the end of the source: from position 1 of 4 that
    // leaves 3.
    EXPECT_EQ(rd.QuadPart, 3u);
    EXPECT_EQ(wr.QuadPart, 3u);
    // GetStream has to open D, which would be denied while this handle is open.
    d.reset();
    EXPECT_EQ(GetStream(root.get(), "D"), "123");

    // Access rules: a read-only stream, and a direct read-only root.
    s.reset();
    c.reset();
    ASSERT_EQ(root->OpenStream("S", nullptr, 0x10, 0, &s), S_OK);
    EXPECT_EQ(s->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    s.reset();
    // S must be in the file before the read-only open, so that the refusals below come from the
    // access mode and not from a missing element.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10, nullptr, 0, &root), S_OK);
    EXPECT_EQ(root->OpenStream("S", nullptr, 0x12, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(PutStream(root.get(), "T", "t"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement("S"), STG_E_ACCESSDENIED);
}

TEST_F(Elements, CopyToMergesStoragesReplacesStreamsAndHonoursExclusions) {
    const CLSID cls = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
    ASSERT_EQ(WriteClassStg(root.get(), cls), S_OK);
    ASSERT_EQ(PutStream(root.get(), "Contents", Pattern(6000, 1)), S_OK);
    ASSERT_EQ(PutStream(root.get(), "Skip", "s"), S_OK);
    {
        Ref<IStorage> a;
        ASSERT_EQ(root->CreateStorage("A", 0x1012, 0, 0, &a), S_OK);
        ASSERT_EQ(PutStream(a.get(), "In", "in"), S_OK);
    }
    Ref<IStorage> dest;
    ASSERT_EQ(StgCreateDocfile(Scratch("copy.vl3").c_str(), 0x11012, 0, &dest), S_OK);
    ASSERT_EQ(PutStream(dest.get(), "Contents", "old"), S_OK);
    {
        Ref<IStorage> a;
        ASSERT_EQ(dest->CreateStorage("A", 0x1012, 0, 0, &a), S_OK);
        ASSERT_EQ(PutStream(a.get(), "Mine", "m"), S_OK);
    }
    // The list of excluded names ends with a null pointer and is matched without regard to case,
    // so "skip" holds back "Skip".
    char skip[] = "skip";
    char* snb[] = {skip, nullptr};
    ASSERT_EQ(root->CopyTo(0, nullptr, snb, dest.get()), S_OK);
    EXPECT_EQ(ElementNames(dest.get()), (std::vector<std::string>{"+A", "Contents"}));
    EXPECT_EQ(GetStream(dest.get(), "Contents"), Pattern(6000, 1));
    Ref<IStorage> a;
    ASSERT_EQ(dest->OpenStorage("A", nullptr, 0x10, nullptr, 0, &a), S_OK);
    // A storage present on both sides is merged: In arrives and Mine stays, whereas the stream
    // Contents was replaced outright.
    EXPECT_EQ(ElementNames(a.get()), (std::vector<std::string>{"In", "Mine"}));
    CLSID got;
    ASSERT_EQ(ReadClassStg(dest.get(), &got), S_OK);
    EXPECT_EQ(got, cls);

    Ref<IStorage> onlyStreams;
    ASSERT_EQ(StgCreateDocfile(Scratch("streams.vl3").c_str(), 0x11012, 0, &onlyStreams), S_OK);
    const IID storages = IID_IStorage;
    // Excluding the storage interface leaves out substorages. With no name list this time, Skip is
    // copied too.
    ASSERT_EQ(root->CopyTo(1, &storages, nullptr, onlyStreams.get()), S_OK);
    EXPECT_EQ(ElementNames(onlyStreams.get()), (std::vector<std::string>{"Skip", "Contents"}));

    // Into its own subtree it would never end.
    Ref<IStorage> own;
    ASSERT_EQ(root->OpenStorage("A", nullptr, 0x12, nullptr, 0, &own), S_OK);
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, own.get()), STG_E_ACCESSDENIED);
}

TEST_F(Elements, StreamFileCarriesAnArchiveAndReportsStatus) {
    COleStreamFile f;
    ASSERT_TRUE(f.CreateStream(root.get(), "Contents"));
    f.Write("\xAF\x0D", 2);
    f.Write("abc", 3);
    EXPECT_EQ(f.GetLength(), 5u);
    EXPECT_EQ(f.Seek(1, CFile::begin), 1);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 4u);
    // The literal is split because "a" to "c" are hex digits and would otherwise join the \x0D
    // escape.
    EXPECT_EQ(std::string(buf, 4), "\x0D"
                                   "abc");
    EXPECT_EQ(f.GetPosition(), 5u);
    f.SetLength(2);
    EXPECT_EQ(f.GetLength(), 2u);
    std::unique_ptr<CFile> dup(f.Duplicate());
    // Shortening the file to 2 bytes does not move the position, and the duplicate takes over the
    // 5.
    EXPECT_EQ(dup->GetPosition(), 5u);
    dup->Close();
    f.Close();

    COleStreamFile g;
    CFileException e;
    // A failed open returns FALSE and fills e instead of throwing, with the general cause beside
    // the exact status code. Read and Write have no such result and throw.
    EXPECT_FALSE(g.OpenStream(root.get(), "Settings", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, STG_E_FILENOTFOUND);
    ASSERT_TRUE(g.OpenStream(root.get(), "contents", CFile::modeRead));
    EXPECT_THROW(g.Write("x", 1), CFileException);
    // Destroying works although g has the stream open; the handle survives, but its next read
    // throws with the reverted status.
    ASSERT_EQ(root->DestroyElement("Contents"), S_OK);
    try {
        g.Read(buf, 1);
        ADD_FAILURE() << "a destroyed stream read";
    } catch (const CFileException& x) {
        EXPECT_EQ(x.m_lOsError, STG_E_REVERTED);
    }
}

TEST_F(Elements, StatusCodesHaveTheirStandardNames) {
    // The casts are needed because a hex constant such as 0x80030002 does not fit a signed 32-bit
    // HRESULT, and braces refuse an implicit narrowing.
    const struct {
        HRESULT sc;
        const char* name;
    } names[] = {
        {HRESULT(0x80030002), "STG_E_FILENOTFOUND"},   {HRESULT(0x80030050), "STG_E_FILEALREADYEXISTS"},
        {HRESULT(0x800300FB), "STG_E_INVALIDHEADER"},  {HRESULT(0x80030101), "STG_E_NOTCURRENT"},
        {HRESULT(0x80030109), "STG_E_DOCFILECORRUPT"}, {HRESULT(0x00030200), "STG_S_CONVERTED"},
        {HRESULT(0x8003001D), "STG_E_WRITEFAULT"},     {HRESULT(0x80030070), "STG_E_MEDIUMFULL"},
    };
    for (const auto& n : names)
        EXPECT_STREQ(VLGetStgScodeName(n.sc), n.name);
    // Codes without a storage name, S_OK among them, give a null pointer, which a caller must
    // check before printing.
    EXPECT_EQ(VLGetStgScodeName(HRESULT(0x80040154)), nullptr);
    EXPECT_EQ(VLGetStgScodeName(S_OK), nullptr);
}

// The documents' save and open sequences, with the modes they pass.
TEST_F(Elements, DocumentSaveAndOpenSequences) {
    // Save to a new path: root 0x11012, the summary created write-only, "Settings" missing then created
    // with 0x1011, a commit only if current, then "Contents".
    {
        Ref<IStream> s;
        // 0x11 is exclusive and write-only without the create bit, so it works only while no such
        // element exists. The read below is refused for lack of read access.
        ASSERT_EQ(root->CreateStream("\005SummaryInformation", 0x11, 0, 0, &s), S_OK);
        ASSERT_EQ(s->Write("summary-1", 9, nullptr), S_OK);
        char c;
        EXPECT_EQ(s->Read(&c, 1, nullptr), STG_E_ACCESSDENIED);
        s.reset();
        EXPECT_EQ(root->OpenStream("Settings", nullptr, 0x12, 0, &s), STG_E_FILENOTFOUND);
        ASSERT_EQ(root->CreateStream("Settings", 0x1011, 0, 0, &s), S_OK);
        ASSERT_EQ(s->Write("\0\0", 2, nullptr), S_OK);
        s.reset();
        // STGC_ONLYIFCURRENT refuses the commit if someone else has changed the file since it was
        // opened; nobody has here, so it goes through.
        ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
        COleStreamFile contents;
        ASSERT_TRUE(contents.CreateStream(root.get(), "Contents", 0x1012));
        // Split so that the "d" of "doc" is not read as part of the hex escape; the five bytes are
        // AF, 0D and the three letters.
        contents.Write("\xAF\x0D"
                       "doc",
                       5);
        // Contents is written after the first commit, so it reaches the file only with the second,
        // once the stream is closed.
        contents.Close();
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    root.reset();
    // Save to the loaded file: the summary opened write-only (0x11) and written over from the start.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
    {
        Ref<IStream> s;
        ASSERT_EQ(root->OpenStream("\005SummaryInformation", nullptr, 0x11, 0, &s), S_OK);
        // Opening does not empty the stream. The new text has the same 9 bytes as "summary-1" and
        // covers it fully from position 0.
        ASSERT_EQ(s->Write("summary-2", 9, nullptr), S_OK);
        s.reset();
        // The open that failed in the first save now succeeds, and nothing is written through it.
        ASSERT_EQ(root->OpenStream("Settings", nullptr, 0x12, 0, &s), S_OK);
        s.reset();
        ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    }
    root.reset();
    // Open: transacted, read-only and exclusive, the streams read with 0x10.
    ASSERT_EQ(StgIsStorageFile(path.c_str()), S_OK);
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
    COleStreamFile contents;
    ASSERT_TRUE(contents.OpenStream(root.get(), "Contents", 0x10));
    char buf[8] = {};
    EXPECT_EQ(contents.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "\xAF\x0D"
                                   "doc");
    EXPECT_EQ(GetStream(root.get(), "\005SummaryInformation"), "summary-2");
    // Built from a count, because a literal of two zeros would convert to an empty string.
    EXPECT_EQ(GetStream(root.get(), "Settings"), std::string(2, '\0'));
}
