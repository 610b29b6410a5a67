// Copy, cut, paste and drop of album objects and bins: the blocks as an outside reader sees them, pastes
// inside this program (held copies), from another album program (rebuilt from the block) and from other
// programs (links), and blocks that arrive damaged.

#include "app/AlbumPaste.h"
#include "app/SOrrApp.h"

#include "BookFixtures.h"

#include "model/AlbumClipboard.h"
#include "model/SDataSource.h"
#include "model/SOrrCntrItem.h"

#include "base/FileMapping.h"
#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test an open document with two empty categories, Trips as the usual source and Home
// as the usual target, plus two pictures and a sound on disk. Copies go through the real clipboard
// calls or through a COleDataSource that a test fills itself to play another program.
class AlbumClipboard : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        app = std::make_unique<SOrrApp>();
        // The extension lists come before BuildKindLists, so that the kinds are built from them:
        // in these tests PNG files count as kind 1 and WAV files as another kind.
        g_settings.m_strPictures = "BMP|PNG|JPG||";
        g_settings.m_strAudio = "WAV||";
        BuildKindLists();
        int rc = -1;
        // The pictures differ in shape, 40 by 30 and 30 by 40, so an extent tells which one was
        // read. The sound is 800 bytes of 16-bit mono, that is 400 frames or a twentieth of a
        // second at 8000 Hz.
        const std::string out =
            RunCommand(PythonPath() +
                           " -c \"import sys, wave; from PIL import Image; d = sys.argv[1]\n"
                           "Image.new('RGB', (40, 30), (255, 0, 0)).save(d + '/red.png')\n"
                           "Image.new('RGB', (30, 40), (0, 0, 255)).save(d + '/blue.png')\n"
                           "f = wave.open(d + '/beep.wav', 'wb'); f.setnchannels(1); f.setsampwidth(2)\n"
                           "f.setframerate(8000); f.writeframes(bytes(800)); f.close()\" " +
                           Scratch() + " 2>&1",
                       &rc);
        ASSERT_EQ(rc, 0) << out;
        m_doc = std::make_unique<SOrrDoc>();
        // The document belongs to the unique_ptr. With automatic deletion on, removing its last
        // view would delete it, and the pointer would then delete it a second time.
        m_doc->m_bAutoDelete = FALSE;
        m_doc->AddView(&m_view);
        NewFile(*m_doc);
        m_trips = NewCategory("Trips");
        m_home = NewCategory("Home");
        Root().AddChild(m_trips, -1);
        Root().AddChild(m_home, -1);
    }
    void TearDown() override {
        // The view comes off while the document still exists, and the document goes before the
        // application it was made under.
        m_doc->RemoveView(&m_view);
        m_doc.reset();
        app.reset();
        BookTest::TearDown();
    }
    SRootCategory& Root() { return m_doc->GetBookRoot(); }
    // A bin in the category with one object per file, each linked and then let go of its item, as the
    // add commands leave them.
    SCategory* Bin(SCategory* category, const char* name, std::vector<std::string> files) {
        SCategory* bin = NewCategory(name);
        category->AddChild(bin, -1);
        for (const std::string& f : files) {
            auto* obj = new SOleObject;
            bin->AddChild(obj, -1);
            // The item is tied to the object before it is linked to the file, and the object is
            // already in its bin by then. DeleteItem afterwards leaves an object that knows its
            // file but holds no item.
            auto* item = new SOrrCntrItem(m_doc.get());
            obj->SetItem(item);
            // A failure is recorded with EXPECT because ASSERT needs a function that returns void;
            // the same holds for the constructor of Clip.
            EXPECT_TRUE(item->CreateFromFile(Scratch(f).c_str())) << f;
            obj->DeleteItem();
            obj->SetName(SResString(("name of " + f).c_str()));
            obj->SetDescription(SResString(("about " + f).c_str()));
            obj->SetKeywords(SResString(("k-" + f).c_str()));
        }
        return bin;
    }
    // The casts here and in ObjAt are unchecked, so the caller must know that the child exists and
    // is of that type.
    static SCategory* BinAt(SCategory* c, int i) { return static_cast<SCategory*>(c->GetChild(i)); }
    static SOleObject* ObjAt(SCategory* bin, int i) { return static_cast<SOleObject*>(bin->GetChild(i)); }
    // The bin's objects as "file|name|description|keywords" lines.
    static std::vector<std::string> Describe(SCategory* bin) {
        // Two bins with equal lists hold the same texts in the same order, whichever objects carry
        // them. Identity is therefore compared separately by pointer. An empty field leaves two
        // bars side by side, as in "|Beep||noise".
        std::vector<std::string> out;
        for (int i = 0; i < bin->GetChildCount(); ++i) {
            SOleObject* o = ObjAt(bin, i);
            out.push_back(std::string(o->GetFileName().GetText().str()) + "|" +
                          o->GetName().GetText().str() + "|" + o->GetDescription().GetText().str() +
                          "|" + o->GetKeywords().GetText().str());
        }
        return out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : VLMessageBoxes()) out.push_back(m.text);
        return out;
    }
    // The clipboard as a paste sees it.
    struct Clip {
        COleDataObject data;
        Clip() { EXPECT_TRUE(data.AttachClipboard()); }
    };

    std::unique_ptr<SOrrApp> app;
    std::unique_ptr<SOrrDoc> m_doc;
    HintView m_view;
    SCategory* m_trips = nullptr;
    SCategory* m_home = nullptr;
};

// The block written for a bin, read back by Python's struct from the bytes the clipboard holds.
TEST_F(AlbumClipboard, TheBinBlockIsLaidOutAsOutsideReadersExpect) {
    // The sound is put in first on purpose: the block must list the picture first, so its order
    // differs from that of the bin.
    SCategory* bin = Bin(m_trips, "Beach", {"beep.wav", "red.png"});
    std::unique_ptr<COleDataSource> source(bin->CreateClipboardData());
    ASSERT_NE(source, nullptr);
    HGLOBAL block = source->VLCopyData(AlbumClipFormat(TRUE));
    ASSERT_NE(block, nullptr);
    const std::string file = Scratch("block.bin");
    // The script compares the length with the sum of the parts, so the size taken here has to be
    // the exact byte count of the block.
    WriteNativeFile(file, std::string(static_cast<const char*>(GlobalLock(block)), GlobalSize(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    const std::string script = Scratch("read.py");
    // The header is 76 bytes: flag, stamp and count take 12, then 16 offsets of 4 bytes take 64,
    // four for each of up to four entries. Offsets count from the start of the text at byte 76.
    // The length check allows no padding and no shared strings. Paths are cut to their last part
    // because the scratch folder varies.
    WriteNativeFile(script,
                    "import struct, sys\nb = open(sys.argv[1], 'rb').read()\n"
                    "flag, stamp, count = struct.unpack_from('<III', b, 0)\n"
                    "offs = struct.unpack_from('<16I', b, 12)\n"
                    "text = b[76:]\n"
                    "def s(o): return text[o:text.index(b'\\0', o)].decode()\n"
                    "print(flag, stamp == int(sys.argv[2]), count, len(b) == 76 + sum(len(x) + 1 for x in "
                    "[s(o) for o in offs[:4 * count]]))\n"
                    "for e in range(count): print('|'.join(s(o).replace('\\\\', '/').rsplit('/', 1)[-1] "
                    "if i == 0 else s(o) for i, o in enumerate(offs[4 * e:4 * e + 4])))\n");
    // Starts as a failure, so a command that did not run cannot pass for a success.
    int rc = -1;
    const std::string out = RunCommand(PythonPath() + " " + script + " " + file + " " +
                                           std::to_string(AlbumInstanceStamp()) + " 2>&1",
                                       &rc);
    EXPECT_EQ(rc, 0) << out;
    // The representative (the picture) first, then the others in the bin's order.
    EXPECT_EQ(out, "0 True 2 True\n"
                   "red.png|name of red.png|about red.png|k-red.png\n"
                   "beep.wav|name of beep.wav|about beep.wav|k-beep.wav\n");
    EXPECT_NE(dynamic_cast<SDataSource*>(source.get()), nullptr);
    // The copy waits on the holding root.
    ASSERT_EQ(m_doc->GetHoldingRoot().GetChildCount(), 1);
    EXPECT_EQ(Describe(BinAt(&m_doc->GetHoldingRoot(), 0)), Describe(bin));
    // An empty bin offers nothing.
    EXPECT_EQ(Bin(m_trips, "Empty", {})->CreateClipboardData(), nullptr);
}

TEST_F(AlbumClipboard, InsideOneProgramEveryPasteTakesAFreshCopy) {
    SCategory* bin = Bin(m_trips, "Beach", {"red.png", "beep.wav"});
    SOleObject* red = ObjAt(bin, 0);
    red->CopyToClipboard();
    BOOL ok = FALSE;
    SThing* first = nullptr;
    SThing* second = nullptr;
    {
        Clip clip;
        // One attached data object serves both pastes. Position -1 appends and 0 inserts in front,
        // so the later paste ends up first.
        first = PasteIntoCategory(m_home, &clip.data, ok, -1);
        EXPECT_TRUE(ok);
        second = PasteIntoCategory(m_home, &clip.data, ok, 0);
        EXPECT_TRUE(ok);
    }
    ASSERT_EQ(m_home->GetChildCount(), 2);
    EXPECT_EQ(m_home->GetChild(0), second) << "position 0 goes in front";
    EXPECT_EQ(m_home->GetChild(1), first);
    for (SThing* t : {first, second}) {
        auto* pasted = static_cast<SCategory*>(t);
        ASSERT_EQ(pasted->GetChildCount(), 1);
        EXPECT_NE(pasted->GetChild(0), red);
        EXPECT_EQ(Describe(pasted), std::vector<std::string>{Describe(bin)[0]});
        EXPECT_EQ(pasted->GetKindCount(1), 1);
    }
    // The two pastes come from one held copy but must not share an object, or a change in one bin
    // would show in the other.
    EXPECT_NE(BinAt(m_home, 0)->GetChild(0), BinAt(m_home, 1)->GetChild(0));
    EXPECT_EQ(bin->GetChildCount(), 2) << "the source stays";

    // A bin: the whole bin comes over, and the copied bin stays where it was.
    bin->CopyToClipboard();
    {
        Clip clip;
        // Home now holds second and first; position 1 puts the new bin between them.
        SThing* pasted = PasteIntoCategory(m_home, &clip.data, ok, 1);
        EXPECT_TRUE(ok);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(m_home->GetChild(1), pasted);
        EXPECT_EQ(Describe(static_cast<SCategory*>(pasted)), Describe(bin));
        EXPECT_NE(pasted, bin);
    }
    EXPECT_EQ(m_trips->GetChild(0), bin);
    // The text after the check is evaluated only when it fails, and then there is at least one
    // box, so index 0 is valid.
    EXPECT_TRUE(VLMessageBoxes().empty()) << Texts()[0];

    // Saved, the file holds every pasted object in a storage of its own, and no held copy.
    m_doc->SaveToStorage();
    // The contents are let go and the file is closed before Python opens it. The view is added
    // back at the end because TearDown removes it again.
    m_doc->RemoveView(&m_view);
    m_doc->DeleteContents();
    CloseFile();
    const std::string script = Scratch("count.py");
    // Counts storages at any depth whose own name starts with OleObject. A held copy written along
    // with the book would push the number above the expected 6.
    WriteNativeFile(script, "import sys, olefile\nole = olefile.OleFileIO(sys.argv[1])\n"
                            "print(sum(1 for e in ole.listdir(streams=False, storages=True) "
                            "if e[-1].startswith('OleObject')))\n");
    int rc = -1;
    const std::string out = RunCommand(PythonPath() + " " + script + " " + m_path + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "6\n") << "two in the source bin, one in each single paste, two in the pasted bin";
    m_doc->AddView(&m_view);
}

TEST_F(AlbumClipboard, AnotherProgramsBlockIsRebuiltFromItsEntries) {
    SClipBlock block;
    // A stamp other than our own marks the block as foreign, so the paste cannot look for a held
    // copy and has to work from the entries.
    block.stamp = AlbumInstanceStamp() + 1;
    // The middle file does not exist. The entries around it must still be made, in their order,
    // while ok turns FALSE and one box names the file.
    block.entries = {{Scratch("blue.png").c_str(), "Blue", "a blue one", "sky"},
                     {Scratch("gone.png").c_str(), "Gone", "", ""},
                     {Scratch("beep.wav").c_str(), "Beep", "", "noise"}};
    COleDataSource source;
    // The data source takes over the memory, so the test does not free it.
    source.CacheGlobalData(AlbumClipFormat(TRUE), WriteClipBlock(block));
    COleDataObject data;
    data.Attach(&source);
    BOOL ok = TRUE;
    SThing* pasted = PasteIntoCategory(m_home, &data, ok, -1);
    EXPECT_FALSE(ok) << "one entry could not be made";
    ASSERT_NE(pasted, nullptr);
    auto* bin = static_cast<SCategory*>(pasted);
    EXPECT_EQ(Describe(bin), (std::vector<std::string>{Scratch("blue.png") + "|Blue|a blue one|sky",
                                                        Scratch("beep.wav") + "|Beep||noise"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ObjAt(bin, i)->GetItem(), nullptr) << "rebuilt objects keep no item";
        EXPECT_FALSE(ObjAt(bin, i)->GetThumbnail().IsEmpty());
    }
    // The extent comes from the picture file itself, 30 wide and 40 high, since the block carries
    // no sizes.
    EXPECT_EQ(ObjAt(bin, 0)->GetExtent(), CSize(30, 40));
    EXPECT_EQ(bin->GetName().GetText(), "");
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_NE(VLMessageBoxes()[0].text.find("gone.png"), std::string::npos) << VLMessageBoxes()[0].text;

    // Our own block after the book was cleared: no held copy, so it is rebuilt too.
    Bin(m_trips, "Beach", {"red.png"})->CopyToClipboard();
    // The stamp still matches this program, so the missing copy is what makes the paste fall back
    // on the entries.
    m_doc->GetHoldingRoot().RemoveAll();
    Clip clip;
    SThing* again = PasteIntoCategory(m_home, &clip.data, ok, -1);
    EXPECT_TRUE(ok);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Describe(static_cast<SCategory*>(again)), Describe(BinAt(m_trips, 0)));
}

TEST_F(AlbumClipboard, PasteIntoBinKeepsOneObjectOfEachKind) {
    SCategory* pictures = Bin(m_trips, "Pictures", {"red.png"});
    SCategory* sounds = Bin(m_trips, "Sounds", {"beep.wav"});
    ObjAt(Bin(m_trips, "Source", {"blue.png"}), 0)->CopyToClipboard();
    {
        Clip clip;
        // Blue is a second picture for this bin and is refused with a box. The same data then goes
        // into the bin that has just a sound, so a refusal does not use it up.
        EXPECT_EQ(PasteIntoBin(pictures, &clip.data), nullptr);
        EXPECT_EQ(pictures->GetChildCount(), 1);
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        EXPECT_EQ(VLMessageBoxes()[0].text, Str(1113).substr(Str(1113).find('|') + 1));
        SOleObject* added = PasteIntoBin(sounds, &clip.data);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(sounds->GetChild(1), added);
        EXPECT_EQ(added->GetKind(), 1);
    }
    // A block from elsewhere: its first entry only, with the same kind rule.
    SClipBlock block;
    block.stamp = AlbumInstanceStamp() + 1;
    block.entries = {{Scratch("beep.wav").c_str(), "Beep", "", ""}};
    COleDataSource source;
    // FALSE picks the format for a single object; the bin blocks in this file use TRUE.
    source.CacheGlobalData(AlbumClipFormat(FALSE), WriteClipBlock(block));
    COleDataObject data;
    data.Attach(&source);
    EXPECT_EQ(PasteIntoBin(sounds, &data), nullptr) << "the bin has its sound";
    SOleObject* beep = PasteIntoBin(pictures, &data);
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(Describe(pictures)[1], Scratch("beep.wav") + "|Beep||");
}

// Data of another program: a file link becomes an object linked to it; data that cannot be linked adds
// nothing and says so.
TEST_F(AlbumClipboard, OtherProgramsDataIsLinkedOrRefused) {
    auto* item = new SOrrCntrItem(m_doc.get());
    ASSERT_TRUE(item->CreateFromFile(Scratch("red.png").c_str()));
    std::unique_ptr<COleDataSource> link(item->CreateDataSource(TRUE, nullptr, nullptr));
    // The item is gone before anything is pasted, so the link data has to stand on its own.
    item->Delete();
    COleDataObject data;
    data.Attach(link.get());
    BOOL ok = FALSE;
    SThing* pasted = PasteIntoCategory(m_home, &data, ok, -1);
    EXPECT_TRUE(ok);
    ASSERT_NE(pasted, nullptr);
    auto* bin = static_cast<SCategory*>(pasted);
    ASSERT_EQ(bin->GetChildCount(), 1);
    SOleObject* linked = ObjAt(bin, 0);
    EXPECT_EQ(linked->GetItemType(), OT_LINK);
    // Unlike objects rebuilt from an album block, a linked one keeps its item.
    EXPECT_FALSE(linked->IsFileOnly()) << "it keeps its item";
    EXPECT_EQ(linked->GetFileName().GetText(), Scratch("red.png").c_str());
    EXPECT_EQ(linked->GetName().GetText(), "");
    SOleObject* intoBin = PasteIntoBin(Bin(m_trips, "Sounds", {"beep.wav"}), &data);
    ASSERT_NE(intoBin, nullptr);
    EXPECT_EQ(intoBin->GetItemType(), OT_LINK);

    COleDataSource text;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
    // Six bytes: the five letters and the closing zero that CF_TEXT requires.
    std::memcpy(GlobalLock(h), "hello", 6);
    GlobalUnlock(h);
    text.CacheGlobalData(CF_TEXT, h);
    COleDataObject plain;
    plain.Attach(&text);
    // The count is compared before and after, because a refused paste must not leave behind the
    // empty bin it would have filled.
    const int before = m_home->GetChildCount();
    EXPECT_EQ(PasteIntoCategory(m_home, &plain, ok, -1), nullptr);
    EXPECT_EQ(m_home->GetChildCount(), before);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, Str(1145).substr(Str(1145).find('|') + 1));
}

// Blocks come from outside the program: every one that lies about its size is refused whole.
TEST_F(AlbumClipboard, DamagedBlocksAreRefused) {
    SClipBlock good;
    good.stamp = 7;
    good.entries = {{"C:\\A.BMP", "A", "", ""}, {"C:\\B.WAV", "B", "d", "k"}};
    HGLOBAL h = WriteClipBlock(good);
    std::string bytes(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    // Puts the bytes into a memory block of exactly their size and reads it. The block is freed
    // before the result is looked at, so the entries must hold their own copies of the strings.
    // Locking is skipped for an empty input, which has nothing to copy.
    auto read = [](const std::string& b, SClipBlock& out) {
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, DWORD(b.size()));
        if (!b.empty()) std::memcpy(GlobalLock(g), b.data(), b.size()), GlobalUnlock(g);
        const BOOL ok = ReadClipBlock(g, out);
        GlobalFree(g);
        return ok;
    };
    SClipBlock out;
    // The undamaged block is read first; otherwise a reader that refused everything would pass the
    // cases below.
    ASSERT_TRUE(read(bytes, out));
    ASSERT_EQ(out.entries.size(), 2u);
    EXPECT_EQ(out.stamp, 7u);
    EXPECT_EQ(out.entries[1].keywords, "k");
    // Returns a copy with four bytes replaced at the given position, which must leave room for
    // them; the good block stays intact for the next case.
    auto patched = [&](size_t at, DWORD v) {
        std::string b = bytes;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    // 75 bytes is one short of the header. The count sits at byte 8. Byte 32 is the name offset of
    // the second entry: 12 for the fields before the offsets, 16 for the first entry, 4 for its
    // file. The huge offset tests for wrapping: 0xFFFFFFF0 plus 76 in 32 bits gives 60, which
    // would look as if it lay inside the block.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"shorter than its header", bytes.substr(0, 75)},
        {"more than four entries", patched(8, 5)},
        {"an offset past the text", patched(12 + 16 + 4, DWORD(bytes.size()))},
        {"a huge offset", patched(12, 0xFFFFFFF0u)},
        {"the last string without its end", bytes.substr(0, bytes.size() - 1)},
    };
    for (const auto& c : cases) {
        // An entry is put in beforehand, so that the empty list afterwards shows that a refusal
        // clears the result.
        out.entries.push_back({});
        EXPECT_FALSE(read(c.block, out)) << c.what;
        EXPECT_TRUE(out.entries.empty()) << c.what;
    }
    // A paste of a damaged block adds nothing and does not crash.
    COleDataSource source;
    // With 80 bytes the block is longer than its 76-byte header, so its length alone does not rule
    // it out; the count of 0xFFFFFFFF is far above four.
    HGLOBAL bad = GlobalAlloc(GMEM_MOVEABLE, 80);
    std::memset(GlobalLock(bad), 0xFF, 80);
    GlobalUnlock(bad);
    source.CacheGlobalData(AlbumClipFormat(FALSE), bad);
    COleDataObject data;
    data.Attach(&source);
    BOOL ok = FALSE;
    EXPECT_EQ(PasteIntoCategory(m_home, &data, ok, -1), nullptr);
    EXPECT_EQ(PasteIntoBin(Bin(m_trips, "Sounds", {"beep.wav"}), &data), nullptr);
    EXPECT_EQ(m_home->GetChildCount(), 0);
}

} // namespace
