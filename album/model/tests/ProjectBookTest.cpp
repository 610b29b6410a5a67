// The project-book file: a book saved through the document, read back by python3-olefile and by the
// document itself; hand-made books with missing, mistyped, extra and damaged parts.

#include "BookFixtures.h"

#include "model/SOrrCntrItem.h"
#include "model/SPropertySet.h"

#include "base/System.h"
#include "storage/HResult.h"

#include <cstring>
#include <functional>

namespace {

// Build makes the tree the saved-book tests share, and SavedBook writes it and closes the file so
// that a script or a second document can open it. Stream, PutSet and HandMadeStream go around the
// document and work on the raw streams, which lets a test check or spoil the format itself.
class ProjectBook : public BookTest {
protected:
    // Two categories, the first with a bin of a picture, a sound and a video, the second empty.
    void Build(SOrrDoc& doc) {
        doc.m_title = "Holiday";
        doc.m_author = "Ann Example";
        doc.m_keywords = "sea";
        SCategory* trips = NewCategory("Trips");
        doc.GetBookRoot().AddChild(trips, -1);
        trips->SetDescription("Summer");
        SCategory* bin = NewCategory("Bin");
        trips->AddChild(bin, -1);
        // The three numbers are the seed painted into the thumbnail, its width and its height.
        // Later tests rely on them: Sea's 20 by 10 gives the stored thumbnail size, and Wave's
        // seed 2 comes back as the first blue byte.
        bin->AddChild(NewObject("C:\\PICS\\SEA.BMP", "Sea", 1, 20, 10), -1);
        bin->AddChild(NewObject("C:\\SND\\WAVE.WAV", "Wave", 2, 8, 8), -1);
        bin->AddChild(NewObject("D:\\V\\BOAT.AVI", "Boat", 3, 12, 6), -1);
        static_cast<SOleObject*>(bin->GetChild(1))->SetKeywords("surf");
        doc.GetBookRoot().AddChild(NewCategory("Empty"), -1);
        // A value that no count in this tree would give, so finding 7 in the header stream and
        // after a load shows that it was stored and not worked out again.
        doc.SetNextItemNumber(7);
    }
    // Runs the body as a script with m_path as its first argument and args after it, so m_path
    // must name the file to look at. Error output is merged into the result; a script that fails
    // therefore shows its traceback in the failure message, and the text is returned even then.
    std::string Python(const std::string& body, const std::string& args = "") {
        const std::string script = Scratch("check.py");
        WriteNativeFile(script, body);
        int rc = -1;
        const std::string out =
            RunCommand(PythonPath() + " " + script + " " + m_path + " " + args + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    std::string Stream(IStorage* stg, const char* name) {
        IStream* s = nullptr;
        // The marker keeps a stream that cannot be opened apart from an empty one, which gives an
        // empty string.
        if (FAILED(stg->OpenStream(name, nullptr, 0x10, 0, &s))) return "<none>";
        std::string out;
        char buf[4096];
        ULONG got = 0;
        while (SUCCEEDED(s->Read(buf, sizeof buf, &got)) && got)
            out.append(buf, got);
        s->Release();
        return out;
    }
    // A set written by hand into a stream of the root storage.
    void PutSet(const char* name, SPropertySet& set) { HandMadeStream(m_root, name, set); }
    static void HandMadeStream(IStorage* stg, const char* name, SPropertySet& set) {
        IStream* s = nullptr;
        // A failed ASSERT leaves this helper and not the calling test, which goes on with the
        // stream not written; later failures in that test may come from here.
        ASSERT_EQ(stg->CreateStream(name, 0x1012, 0, 0, &s), S_OK);
        EXPECT_TRUE(set.WriteToStream(s));
        s->Release();
    }
    // A saved book, closed; returns its path.
    std::string SavedBook() {
        SOrrDoc doc;
        NewFile(doc);
        doc.m_bHasClassFactory = TRUE;
        Build(doc);
        // The order matters: the save needs the open file, and the document drops its tree, whose
        // things hold storages of that file, before the file is closed.
        doc.SaveToStorage();
        doc.DeleteContents();
        CloseFile();
        return m_path;
    }
};

TEST_F(ProjectBook, OlefileListsTheSavedBookAndItsSets) {
    SavedBook();
    // The script prints the control character 5 that starts the set names as ^, and gives byte
    // values holding control characters as hex, so the table blob can be compared as text.
    // Properties are sorted by id, which makes the output independent of their order in the
    // stream.
    const std::string out = Python(R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
print('clsid', ole.root.clsid)
for e in sorted(ole.listdir(streams=True, storages=True)):
    print('/'.join(x.replace('\x05', '^') for x in e))
def show(path):
    p = ole.getproperties(path)
    text = lambda v: (v.hex() if any(c < 32 for c in v) else v.decode()) if isinstance(v, bytes) else v
    print(path.replace('\x05', '^'), ' '.join('%d=%s' % (k, text(p[k])) for k in sorted(p)))
show('\x05ORR Hdr')
show('Root Category/\x05Category Pictav Hdr')
show('Root Category/\x05Category Hdr')
show('Root Category/Category 1/\x05Thing Hdr')
show('Root Category/Category 2/\x05Category Hdr')
show('Root Category/Category 1/Category 1/OleObject 2/\x05Thing Hdr')
show('Root Category/Category 1/Category 1/OleObject 2/\x05OleObject Hdr')
m = ole.get_metadata()
print('summary', m.title.decode(), m.author.decode(), m.keywords.decode(), m.codepage, m.creating_application.decode())
print('times', m.create_time is not None, m.last_saved_time is not None)
)");
    // The program's name: the first field of the document template's string.
    const std::string app = Str(128).substr(0, Str(128).find('\n'));
    // In the root's Category Hdr, property 3 is the child table: little-endian pairs of number and
    // kind, here 1,1 and 2,1 for the categories Trips and Empty. Property 4 is the count of 2 and
    // property 2 the next free number, 3. The Pictav Hdr counts 1, 1, 1, 0 cover the whole
    // subtree, since the picture, the sound and the video lie two levels down in Bin.
    EXPECT_EQ(out, "clsid 3E9B71A6-0C5F-4A2D-B817-64C2F09E5D3A\n"
                   "^ORR Hdr\n"
                   "^SummaryInformation\n"
                   "Root Category\n"
                   "Root Category/^Category Hdr\n"
                   "Root Category/^Category Pictav Hdr\n"
                   "Root Category/^Thing Hdr\n"
                   "Root Category/Category 1\n"
                   "Root Category/Category 1/^Category Hdr\n"
                   "Root Category/Category 1/^Category Pictav Hdr\n"
                   "Root Category/Category 1/^Thing Hdr\n"
                   "Root Category/Category 1/Category 1\n"
                   "Root Category/Category 1/Category 1/^Category Hdr\n"
                   "Root Category/Category 1/Category 1/^Category Pictav Hdr\n"
                   "Root Category/Category 1/Category 1/^Thing Hdr\n"
                   "Root Category/Category 1/Category 1/OleObject 1\n"
                   "Root Category/Category 1/Category 1/OleObject 1/^OleObject Hdr\n"
                   "Root Category/Category 1/Category 1/OleObject 1/^Thing Hdr\n"
                   "Root Category/Category 1/Category 1/OleObject 1/^Thumbnail\n"
                   "Root Category/Category 1/Category 1/OleObject 2\n"
                   "Root Category/Category 1/Category 1/OleObject 2/^OleObject Hdr\n"
                   "Root Category/Category 1/Category 1/OleObject 2/^Thing Hdr\n"
                   "Root Category/Category 1/Category 1/OleObject 2/^Thumbnail\n"
                   "Root Category/Category 1/Category 1/OleObject 3\n"
                   "Root Category/Category 1/Category 1/OleObject 3/^OleObject Hdr\n"
                   "Root Category/Category 1/Category 1/OleObject 3/^Thing Hdr\n"
                   "Root Category/Category 1/Category 1/OleObject 3/^Thumbnail\n"
                   "Root Category/Category 2\n"
                   "Root Category/Category 2/^Category Hdr\n"
                   "Root Category/Category 2/^Category Pictav Hdr\n"
                   "Root Category/Category 2/^Thing Hdr\n"
                   "^ORR Hdr 1=1252 2=7\n"
                   "Root Category/^Category Pictav Hdr 1=1252 2=1 3=1 4=1 5=0\n"
                   "Root Category/^Category Hdr 1=1252 2=3 3=01000000010000000200000001000000 4=2\n"
                   "Root Category/Category 1/^Thing Hdr 1=1252 2=Trips 3=Summer 4= 5=1\n"
                   "Root Category/Category 2/^Category Hdr 1=1252 2=1 4=0\n"
                   "Root Category/Category 1/Category 1/OleObject 2/^Thing Hdr 1=1252 2=Wave 3= 4=surf 5=2\n"
                   "Root Category/Category 1/Category 1/OleObject 2/^OleObject Hdr 1=1252 "
                   "3=C:\\SND\\WAVE.WAV 4=False 5= 6=True\n"
                   "summary Holiday Ann Example sea 1252 " +
                       app +
                       "\n"
                       "times True True\n");
}

TEST_F(ProjectBook, SetStreamsHoldTheBytesOfTheFormat) {
    SavedBook();
    // The set header holds the system version of the machine that wrote it, so the script cannot
    // have it as a constant and gets it as an argument. A low word of 5, for example, gives
    // 0x20005.
    const DWORD version = (GetVersion() & 0xFFFF) | 0x20000;
    // Computed from the layout alone: header, one section, the values padded to four bytes.
    const std::string out = Python(R"(import sys, struct, uuid, olefile
ole = olefile.OleFileIO(sys.argv[1])
version = int(sys.argv[2])
def lpstr(t):
    b = t.encode('cp1252') + b'\0'
    b += b'\0' * (-len(b) % 4)
    return struct.pack('<II', 30, len(t) + 1) + b
def build(clsid, fmtid, props):
    values = b''
    table = b''
    start = 8 + 8 * len(props)
    for pid, v in props:
        table += struct.pack('<II', pid, start + len(values))
        values += v
    section = struct.pack('<II', 8 + len(table) + len(values), len(props)) + table + values
    head = struct.pack('<HHI', 0xFFFE, 0, version) + uuid.UUID(clsid).bytes_le + struct.pack('<I', 1)
    return head + uuid.UUID(fmtid).bytes_le + struct.pack('<I', 48) + section
cp = struct.pack('<IhH', 2, 1252, 0)
i4 = lambda n: struct.pack('<Ii', 3, n)
boolean = lambda n: struct.pack('<II', 11, n)
thing = build('E4B93C61-27D5-4A0F-9C1B-D6F8043E72A5', '9A64C0F2-3D7E-4B15-A0C8-2F5E91D6B073',
              [(1, cp), (2, lpstr('Sea')), (3, lpstr('')), (4, lpstr('')), (5, i4(1))])
obj = build('C17F5A39-E842-4D6B-95F0-0B3C7D28A614', 'C17F5A39-E842-4D6B-95F0-0B3C7D28A614',
            [(1, cp), (3, lpstr('C:\\PICS\\SEA.BMP')), (4, boolean(0)), (5, lpstr('')), (6, boolean(1))])
pictav = build('6D0E2B95-F71A-4C83-B4E9-58A2C6F13D07', '6D0E2B95-F71A-4C83-B4E9-58A2C6F13D07',
               [(1, cp)] + [(i, struct.pack('<IhH', 2, n, 0)) for i, n in ((2, 0), (3, 0), (4, 0), (5, 0))])
empty = build('E4B93C61-27D5-4A0F-9C1B-D6F8043E72A5', 'E4B93C61-27D5-4A0F-9C1B-D6F8043E72A5',
              [(1, cp), (2, i4(1)), (4, i4(0))])
base = 'Root Category/Category 1/Category 1/OleObject 1/'
for name, want in ((base + '\x05Thing Hdr', thing), (base + '\x05OleObject Hdr', obj),
                   ('Root Category/Category 2/\x05Category Pictav Hdr', pictav),
                   ('Root Category/Category 2/\x05Category Hdr', empty)):
    got = ole.openstream(name).read()
    print(name.replace('\x05', '^'), 'same' if got == want else 'differs\n' + got.hex() + '\n' + want.hex())
thumb = ole.openstream(base + '\x05Thumbnail').read()
print('thumbnail', thumb[0], struct.unpack('<I', thumb[1:5])[0])
)",
                                   std::to_string(version));
    // The thumbnail stream begins with a zero byte and a four-byte size. For Sea that is a 40-byte
    // bitmap header and 10 rows of 20 * 3 = 60 bytes, 640 in all; 60 is a multiple of four, so the
    // rows need no padding.
    EXPECT_EQ(out, "Root Category/Category 1/Category 1/OleObject 1/^Thing Hdr same\n"
                   "Root Category/Category 1/Category 1/OleObject 1/^OleObject Hdr same\n"
                   "Root Category/Category 2/^Category Pictav Hdr same\n"
                   "Root Category/Category 2/^Category Hdr same\n"
                   "thumbnail 0 " +
                       std::to_string(40 + 20 * 3 * 10) + "\n");
}

TEST_F(ProjectBook, ALoadGivesTheSameTree) {
    const std::string path = SavedBook();
    SOrrDoc doc;
    OpenFile(doc, path);
    doc.LoadFromStorage();
    EXPECT_FALSE(doc.IsLoading());
    EXPECT_STREQ(doc.m_title, "Holiday");
    EXPECT_STREQ(doc.m_author, "Ann Example");
    EXPECT_STREQ(doc.m_keywords, "sea");
    EXPECT_EQ(doc.GetNextItemNumber(), 7u);
    EXPECT_TRUE(doc.m_created.m_bValid);
    SRootCategory& root = doc.GetBookRoot();
    ASSERT_EQ(root.GetChildCount(), 2);
    // The two children took the numbers 1 and 2, so the next is 3.
    EXPECT_EQ(root.GetNextNumber(), 3);
    // Pairs of kind and expected count. The root has no objects of its own; the counts are for the
    // tree below it, and categories are not among them.
    for (auto [kind, n] : {std::pair{1, 1}, {2, 1}, {3, 1}, {4, 0}})
        EXPECT_EQ(root.GetKindCount(kind), n) << kind;
    auto* trips = static_cast<SCategory*>(root.GetChild(0));
    EXPECT_STREQ(trips->GetName(), "Trips");
    EXPECT_STREQ(trips->GetDescription(), "Summer");
    auto* bin = static_cast<SCategory*>(trips->GetChild(0));
    ASSERT_EQ(bin->GetChildCount(), 3);
    // GetChild makes the object when it is first asked for, so this check has to stand before
    // GetChild(2) is called below.
    EXPECT_EQ(bin->GetEntries()[2].thing, nullptr); // read on first use only
    auto* wave = static_cast<SOleObject*>(bin->GetChild(1));
    EXPECT_STREQ(wave->GetName(), "Wave");
    EXPECT_STREQ(wave->GetKeywords(), "surf");
    EXPECT_STREQ(wave->GetFileName(), "C:\\SND\\WAVE.WAV");
    EXPECT_STREQ(wave->GetFileTitle(), "WAVE.WAV");
    EXPECT_EQ(wave->GetNumber(), 2);
    EXPECT_TRUE(wave->IsFileOnly());
    // The object keeps no picture after the load. GetThumbnailBitmap fills the caller's bitmap
    // from the stored stream, and the object's own copy must be empty again afterwards, or a book
    // with many objects would keep the pictures of all it had drawn.
    EXPECT_TRUE(wave->GetThumbnail().IsEmpty());
    SDib thumb;
    wave->GetThumbnailBitmap(thumb);
    ASSERT_FALSE(thumb.IsEmpty());
    EXPECT_EQ(thumb.GetHeader()->biWidth, 8);
    EXPECT_EQ(thumb.GetBits()[0], 2);            // the seed painted into blue
    EXPECT_TRUE(wave->GetThumbnail().IsEmpty()); // freed again: nothing shows it
    EXPECT_EQ(wave->GetExtent().cx, 8);
    // Video and other objects stand for themselves with the resource pictures.
    auto* boat = static_cast<SOleObject*>(bin->GetChild(2));
    // Boat was made with a 12 by 6 thumbnail, so a width of 64 shows that the picture did not come
    // from its own one.
    boat->GetThumbnailBitmap(thumb);
    EXPECT_EQ(thumb.GetHeader()->biBitCount, 24);
    EXPECT_EQ(thumb.GetHeader()->biWidth, 64);
    auto* empty = static_cast<SCategory*>(root.GetChild(1));
    EXPECT_EQ(empty->GetChildCount(), 0);
    // Reading children and drawing thumbnails must not mark the document, though both change what
    // the objects hold in memory.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ProjectBook, SavingIntoTheSameFileRewritesOnlyWhatChanged) {
    const std::string path = SavedBook();
    SOrrDoc doc;
    OpenFile(doc, path);
    doc.LoadFromStorage();
    const CTime created = doc.m_created.m_time;
    IStorage* rootCategory = doc.GetBookRoot().GetStorage();
    const std::string tableBefore = Stream(rootCategory, "\005Category Hdr");
    // Mark the stream so that a rewrite would show.
    {
        IStream* s = nullptr;
        ASSERT_EQ(rootCategory->CreateStream("\005Marker", 0x1012, 0, 0, &s), S_OK);
        s->Release();
    }
    // Four extra bytes go behind the set in the root's Thing Hdr. A save that writes the stream
    // again drops them, so the tail shows whether the stream was left alone.
    IStream* hdr = nullptr;
    ASSERT_EQ(rootCategory->OpenStream("\005Thing Hdr", nullptr, 0x12, 0, &hdr), S_OK);
    const char junk[4] = {'J', 'U', 'N', 'K'};
    LARGE_INTEGER end{};
    ASSERT_EQ(hdr->Seek(end, STREAM_SEEK_END, nullptr), S_OK);
    hdr->Write(junk, 4, nullptr);
    hdr->Release();
    const std::string thingBefore = Stream(rootCategory, "\005Thing Hdr");
    doc.SaveToStorage();
    EXPECT_EQ(Stream(rootCategory, "\005Thing Hdr"), thingBefore); // not rewritten
    EXPECT_EQ(doc.m_created.m_time.GetTime(), created.GetTime());
    // The saved time must be the time of this save; five seconds are allowed for a slow run.
    EXPECT_GE(doc.m_lastSaved.m_time.GetTime(), CTime::GetCurrentTime().GetTime() - 5);

    // Removing an object: its storage goes at the next save, and its number is not given again.
    auto* bin = static_cast<SCategory*>(static_cast<SCategory*>(doc.GetBookRoot().GetChild(0))->GetChild(0));
    // Takes out Sea, number 1, from Bin. The change has to mark the categories above it as well:
    // the root's stream is written again at the next save and loses the extra bytes, though the
    // root lies two levels up.
    bin->RemoveChild(0);
    doc.SaveToStorage();
    EXPECT_NE(Stream(rootCategory, "\005Thing Hdr"), thingBefore); // the root was marked this time
    IStorage* gone = nullptr;
    EXPECT_EQ(bin->GetStorage()->OpenStorage("OleObject 1", nullptr, 0x12, nullptr, 0, &gone),
              STG_E_FILENOTFOUND);
    // An object never drawn is saved with its thumbnail and freed again.
    auto* wave = static_cast<SOleObject*>(bin->GetChild(0));
    // The new name marks the object, so the save writes it although its thumbnail was never
    // loaded. The thumbnail must still be in the stream afterwards and must not be replaced by an
    // empty one.
    wave->SetName("Waves");
    doc.SaveToStorage();
    EXPECT_TRUE(wave->GetThumbnail().IsEmpty());
    const std::string thumb = Stream(wave->GetStorage(), "\005Thumbnail");
    // The first five bytes are the leading zero and the size, so a stream shorter than that has no
    // thumbnail; the check also has to come before the first byte is read.
    ASSERT_GE(thumb.size(), 5u);
    EXPECT_EQ(thumb[0], 0);
    bin->AddChild(NewObject("X.BMP", "new"), -1);
    // The numbers 1 to 3 were given and 1 is free again, yet the new object gets 4. A number names
    // a storage, so giving one again could bring a new object together with an old object's
    // storage.
    EXPECT_EQ(bin->GetChild(2)->GetNumber(), 4);
    doc.SaveToStorage();
    doc.DeleteContents();
    CloseFile();

    // Paths of four parts are the storages inside Bin: the root, Trips, Bin and the object.
    const std::string out = Python(R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
print(sorted(e[-1] for e in ole.listdir(streams=False, storages=True) if len(e) == 4))
m = ole.get_metadata()
print(m.create_time < m.last_saved_time or m.create_time == m.last_saved_time)
)");
    EXPECT_EQ(out, "['OleObject 2', 'OleObject 3', 'OleObject 4']\nTrue\n");
}

TEST_F(ProjectBook, HandMadeBooks) {
    const FMTID summaryFmt = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
    const FMTID orrFmt = {0x5B2D8E47, 0xA1C3, 0x4F90, {0x8D, 0x26, 0xE7, 0x3A, 0x05, 0xB1, 0xC9, 0xF4}};
    // A FILETIME counts steps of 100 nanoseconds from the start of 1601. This one is 143905 days
    // later, which gives the year 1995 checked at the end.
    const ULONGLONG time = 124333920000000000ULL;
    const LONG next = 3, wrong = 5;
    // A row leaves out or spoils one part and keeps the others whole, so the error can come from
    // that part alone. A stream or storage that is not there gives STG_E_FILENOTFOUND; a set that
    // is there but lacks a needed property, or has it in another type, gives STG_E_READFAULT.
    struct Case {
        const char* what;
        BOOL withHeader, withSummary, titleAsI4, withCreated, withItemNumber;
        SCODE want;
    } cases[] = {
        {"no book header", FALSE, TRUE, FALSE, TRUE, TRUE, STG_E_FILENOTFOUND},
        {"no summary", TRUE, FALSE, FALSE, TRUE, TRUE, STG_E_FILENOTFOUND},
        {"a title of type VT_I4", TRUE, TRUE, TRUE, TRUE, TRUE, STG_E_READFAULT},
        {"no creation time", TRUE, TRUE, FALSE, FALSE, TRUE, STG_E_READFAULT},
        {"no next item number", TRUE, TRUE, FALSE, TRUE, FALSE, STG_E_READFAULT},
        {"no root category", TRUE, TRUE, FALSE, TRUE, TRUE, STG_E_FILENOTFOUND},
    };
    for (const Case& c : cases) {
        SOrrDoc doc;
        NewFile(doc, std::string(c.what) + ".tav");
        // The book root written by a save first, then the root streams replaced by hand.
        doc.GetBookRoot().SetModified(TRUE);
        doc.SaveToStorage();
        // The category gives up the storage it got from the save, so the load has to open it from
        // the file. The last case depends on this, as it destroys that storage next.
        doc.GetBookRoot().TakeStorage(nullptr);
        if (std::string(c.what) == "no root category") m_root->DestroyElement("Root Category");
        SPropertySet summary, header;
        summary.m_clsid = summaryFmt;
        // Properties in another order than a save writes them, and a section more.
        summary.Set(orrFmt, 9, &wrong, VT_I4);
        if (c.withCreated) summary.Set(summaryFmt, 12, &time, VT_FILETIME);
        summary.Set(summaryFmt, 13, &time, VT_FILETIME);
        if (c.titleAsI4)
            summary.Set(summaryFmt, 2, &wrong, VT_I4);
        else
            summary.Set(summaryFmt, 2, "Found", VT_LPSTR);
        // The streams of the save must go first, or a case without a summary or a header would
        // still find the good ones.
        m_root->DestroyElement("\005SummaryInformation");
        m_root->DestroyElement("\005ORR Hdr");
        if (c.withSummary) PutSet("\005SummaryInformation", summary);
        header.Set(orrFmt, 5, &wrong, VT_I4);
        if (c.withItemNumber) header.Set(orrFmt, 2, &next, VT_I4);
        if (c.withHeader) PutSet("\005ORR Hdr", header);
        EXPECT_EQ(OleError([&] { doc.LoadFromStorage(); }), c.want) << c.what;
        doc.DeleteContents();
        CloseFile();
    }

    // The same sets with everything in place read, in any order and beside an extra section.
    SOrrDoc doc;
    NewFile(doc, "good.tav");
    doc.GetBookRoot().SetModified(TRUE);
    doc.SaveToStorage();
    SPropertySet summary, header;
    summary.m_clsid = summaryFmt;
    summary.Set(orrFmt, 9, &wrong, VT_I4);
    summary.Set(summaryFmt, 13, &time, VT_FILETIME);
    summary.Set(summaryFmt, 2, "Found", VT_LPSTR);
    summary.Set(summaryFmt, 12, &time, VT_FILETIME);
    // Nothing is destroyed beforehand here: creating a stream under a name already in use replaces
    // the saved one, as the title "Found" shows after the load.
    PutSet("\005SummaryInformation", summary);
    header.Set(orrFmt, 5, &wrong, VT_I4);
    header.Set(orrFmt, 2, &next, VT_I4);
    PutSet("\005ORR Hdr", header);
    // An extra storage at the root level goes at the load.
    IStorage* stray = nullptr;
    ASSERT_EQ(m_root->CreateStorage("Embedding 1", 0x1012, 0, 0, &stray), S_OK);
    stray->Release();
    doc.GetBookRoot().TakeStorage(nullptr);
    doc.LoadFromStorage();
    EXPECT_STREQ(doc.m_title, "Found");
    EXPECT_EQ(doc.GetNextItemNumber(), 3u);
    EXPECT_EQ(doc.m_created.m_time.GetYear(), 1995);
    // The load itself cleans the root of the file: the storage made above is gone without a save
    // in between.
    EXPECT_EQ(m_root->OpenStorage("Embedding 1", nullptr, 0x12, nullptr, 0, &stray), STG_E_FILENOTFOUND);
}

TEST_F(ProjectBook, AStoredItemTravelsByteForByteToAnotherFile) {
    const std::string path = SavedBook();
    // The first object made item-backed by hand: file-only FALSE, item 5, and the item's storage.
    {
        SOrrDoc doc;
        OpenFile(doc, path);
        doc.LoadFromStorage();
        auto* bin =
            static_cast<SCategory*>(static_cast<SCategory*>(doc.GetBookRoot().GetChild(0))->GetChild(0));
        // Belongs to the object and is not released here, unlike the storage and the stream
        // created below.
        IStorage* objectStg = bin->GetChild(0)->GetStorage();
        const GUID objectFmt = {0xC17F5A39, 0xE842, 0x4D6B, {0x95, 0xF0, 0x0B, 0x3C, 0x7D, 0x28, 0xA6, 0x14}};
        SPropertySet set;
        const LONG item = 5;
        const BOOL no = FALSE;
        // Property 3 is the file name, 2 the item number and 6 the file-only flag. The link
        // properties 4 and 5 and the code page are left out, so this also shows that an object
        // loads without them.
        set.Set(objectFmt, 3, "C:\\PICS\\SEA.BMP", VT_LPSTR);
        set.Set(objectFmt, 2, &item, VT_I4);
        set.Set(objectFmt, 6, &no, VT_BOOL);
        HandMadeStream(objectStg, "\005OleObject Hdr", set);
        IStorage* itemStg = nullptr;
        // The name carries the item number from property 2; with another number the object would
        // not find its item.
        ASSERT_EQ(objectStg->CreateStorage("Embedding 5", 0x1012, 0, 0, &itemStg), S_OK);
        IStream* s = nullptr;
        ASSERT_EQ(itemStg->CreateStream("\001Ole", 0x1012, 0, 0, &s), S_OK);
        // Ten letters and three control bytes make 13. The length is given by hand because the
        // text has a null in it, and a copy that stopped there would lose the last two bytes.
        s->Write("item bytes\0\1\2", 13, nullptr);
        s->Release();
        itemStg->Commit(STGC_DEFAULT);
        itemStg->Release();
        doc.DeleteContents();
        CloseFile();
    }
    SOrrDoc doc;
    OpenFile(doc, path);
    doc.LoadFromStorage();
    auto* bin = static_cast<SCategory*>(static_cast<SCategory*>(doc.GetBookRoot().GetChild(0))->GetChild(0));
    auto* sea = static_cast<SOleObject*>(bin->GetChild(0));
    EXPECT_FALSE(sea->IsFileOnly());
    EXPECT_EQ(sea->GetItemNumber(), 5);
    // A save into another file: the whole book is written anew, the item's storage copied.
    IStorage* other = nullptr;
    const std::string otherPath = Scratch("other.tav");
    ASSERT_EQ(StgCreateDocfile(otherPath.c_str(), 0x1012, 0, &other), S_OK);
    // The document gives up its reference to the first file and gets one of its own to the second.
    // The local pointer keeps another, so there are two to release: one after DeleteContents, the
    // other through m_lpRootStg further down.
    doc.m_lpRootStg->Release();
    doc.m_lpRootStg = other;
    other->AddRef();
    // Nothing in the tree was changed, so a save that took this for the loaded file would leave
    // the new one without the unchanged parts.
    doc.m_bSameAsLoad = FALSE;
    doc.SaveToStorage();
    doc.DeleteContents();
    other->Release();
    CloseFile();
    // Python hands m_path to the script, so from here on the checks look at the second file.
    m_path = otherPath;
    // The last value asks for the thumbnail of Boat, an object this test never touched, to show
    // that things not yet loaded are copied too.
    const std::string out = Python(R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
base = 'Root Category/Category 1/Category 1/OleObject 1/'
print(ole.openstream(base + 'Embedding 5/\x01Ole').read())
p = ole.getproperties(base + '\x05OleObject Hdr')
print(p[2], p[6], ole.exists('Root Category/Category 1/Category 1/OleObject 3/\x05Thumbnail'))
)");
    EXPECT_EQ(out, "b'item bytes\\x00\\x01\\x02'\n5 False True\n");

    // The last reference to the second file has to go before OnOpenDocument opens the same path,
    // and the pointer is cleared because it no longer owns anything.
    doc.m_lpRootStg->Release();
    doc.m_lpRootStg = nullptr;
    // Opened again through the document: the same item, kept in the book, with its number.
    SOrrDoc again;
    ASSERT_TRUE(again.OnOpenDocument(otherPath.c_str()));
    auto* bin2 =
        static_cast<SCategory*>(static_cast<SCategory*>(again.GetBookRoot().GetChild(0))->GetChild(0));
    auto* sea2 = static_cast<SOleObject*>(bin2->GetChild(0));
    ASSERT_NE(sea2->GetItem(), nullptr);
    EXPECT_EQ(sea2->GetItemNumber(), 5);
    EXPECT_TRUE(sea2->IsEmbedded());
    // An embedded item is part of the book, so DeleteItem must refuse and leave the item in place,
    // which the next line checks.
    EXPECT_FALSE(sea2->DeleteItem());
    EXPECT_NE(sea2->GetItem(), nullptr);
    // An embedded object names no source file; an item whose storage is not there does not load.
    EXPECT_EQ(sea2->GetItem()->GetSourceMoniker(nullptr), E_FAIL);
    EXPECT_EQ(sea2->GetSourceFileName().GetText(), CString(""));
    SOrrCntrItem stray;
    // No storage in this object belongs to number 99; the one there is for item 5. The load must
    // report this and not take the storage it finds.
    stray.m_dwItemNumber = 99;
    EXPECT_EQ(OleError([&] { stray.LoadFromStorage(sea2->GetStorage()); }), STG_E_FILENOTFOUND);
    // Both files hold the same bytes under the item's storage.
    const std::string dump = R"(import sys, olefile
for path in sys.argv[1:]:
    ole = olefile.OleFileIO(path)
    base = 'Root Category/Category 1/Category 1/OleObject 1/Embedding 5'
    print([(e[-1], ole.openstream(e).read()) for e in ole.listdir() if '/'.join(e).startswith(base)])
)";
    // m_path comes first and the first file's path after it, so the output has one line for the
    // copy and one for the original.
    const std::string both = Python(dump, path);
    const size_t cut = both.find('\n');
    ASSERT_NE(cut, std::string::npos);
    // Compares the first line, with its newline, to all that follows. Two empty lists would be
    // equal as well, so the search for "item bytes" below is needed to show that there was
    // something to compare.
    EXPECT_EQ(both.substr(0, cut + 1), both.substr(cut + 1)) << both;
    EXPECT_NE(both.find("item bytes"), std::string::npos) << both;
}

// A category's own streams, written by hand.
class HandMadeCategory : public ProjectBook {
protected:
    // Writes the three streams a category is read from. The count is given apart from the table so
    // that the two can disagree, and the counts stream can be left out.
    void PutCategory(IStorage* stg, const std::vector<BYTE>& table, LONG count, BOOL withCounts) {
        const GUID thingClass = {
            0xE4B93C61, 0x27D5, 0x4A0F, {0x9C, 0x1B, 0xD6, 0xF8, 0x04, 0x3E, 0x72, 0xA5}};
        const GUID thingFmt = {0x9A64C0F2, 0x3D7E, 0x4B15, {0xA0, 0xC8, 0x2F, 0x5E, 0x91, 0xD6, 0xB0, 0x73}};
        const GUID pictav = {0x6D0E2B95, 0xF71A, 0x4C83, {0xB4, 0xE9, 0x58, 0xA2, 0xC6, 0xF1, 0x3D, 0x07}};
        SPropertySet thing, header, counts;
        const LONG number = 1, nextNumber = 9;
        thing.Set(thingFmt, 5, &number, VT_I4);
        thing.Set(thingFmt, 2, "Hand", VT_LPSTR);
        thing.Set(thingFmt, 3, "", VT_LPSTR);
        thing.Set(thingFmt, 4, "", VT_LPSTR);
        HandMadeStream(stg, "\005Thing Hdr", thing);
        header.Set(thingClass, 4, &count, VT_I4);
        header.Set(thingClass, 2, &nextNumber, VT_I4);
        // A VT_BLOB value starts with its length in four bytes. A table of two pairs has 16 bytes,
        // so the blob has 20 and begins with 16.
        std::vector<BYTE> blob(4);
        const DWORD size = DWORD(table.size());
        std::memcpy(blob.data(), &size, 4);
        blob.insert(blob.end(), table.begin(), table.end());
        header.Set(thingClass, 3, blob.data(), VT_BLOB);
        HandMadeStream(stg, "\005Category Hdr", header);
        if (withCounts) {
            for (DWORD id = 2; id <= 5; ++id) {
                // The value equals the property id, so a mix-up of ids shows at once: kind 1 is
                // stored as property 2 and must read as 2.
                const short n = short(id);
                counts.Set(pictav, id, &n, VT_I2);
            }
            HandMadeStream(stg, "\005Category Pictav Hdr", counts);
        }
    }
    // Lays the numbers out as four-byte values and drops cut bytes from the end; cut must not be
    // larger than the table. Four values with a cut of 1 leave 15 bytes.
    static std::vector<BYTE> Table(std::initializer_list<LONG> values, size_t cut = 0) {
        std::vector<BYTE> out(values.size() * 4);
        size_t i = 0;
        for (LONG v : values)
            std::memcpy(&out[4 * i++], &v, 4);
        out.resize(out.size() - cut);
        return out;
    }
};

TEST_F(HandMadeCategory, ShortAndOddTablesAndMissingCounts) {
    // The numbers are the children that must remain. A pair takes 8 bytes, so 15 bytes hold one
    // whole pair and the second is dropped. The lower of the count and the whole pairs decides,
    // and a negative count gives no children. Pairs with a kind other than 1 or 2 are skipped
    // without ending the list: of 4,7 and 5,2 and 6,0 only 5 stays.
    struct Case {
        const char* what;
        std::vector<BYTE> table;
        LONG count;
        BOOL withCounts;
        std::vector<LONG> numbers;
    } cases[] = {
        {"whole", Table({4, 2, 5, 1}), 2, TRUE, {4, 5}},
        {"short by a byte", Table({4, 2, 5, 1}, 1), 2, FALSE, {4}},
        {"shorter than its count", Table({4, 2}), 3, TRUE, {4}},
        {"an odd kind", Table({4, 7, 5, 2, 6, 0}), 3, TRUE, {5}},
        {"empty blob", {}, 2, TRUE, {}},
        {"negative count", Table({4, 2}), -1, TRUE, {}},
    };
    for (const Case& c : cases) {
        SOrrDoc doc;
        NewFile(doc, std::string(c.what) + ".tav");
        PutCategory(doc.GetBookRoot().GetStorage(), c.table, c.count, c.withCounts);
        // Loads the category alone, so the book's own header and summary streams play no part.
        doc.GetBookRoot().Load(doc.GetBookRoot().GetStorage());
        std::vector<LONG> numbers;
        for (const SChildEntry& e : doc.GetBookRoot().GetEntries())
            numbers.push_back(e.number);
        EXPECT_EQ(numbers, c.numbers) << c.what;
        // A missing counts stream is not an error: the category still loads and its counts are
        // zero.
        EXPECT_EQ(doc.GetBookRoot().GetKindCount(1), c.withCounts ? 2 : 0) << c.what;
        // The next number comes from the header even when no child could be read, so new children
        // do not get numbers that the damaged table may have used.
        EXPECT_EQ(doc.GetBookRoot().GetNextNumber(), 9);
        CloseFile();
    }
}

} // namespace
