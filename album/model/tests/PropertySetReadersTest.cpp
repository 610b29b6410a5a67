// Property sets written here, read by outside readers: python3-olefile and gsf.

#include "model/SPropertySet.h"

#include "storage/Storage.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

const FMTID kSummary = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
// Serves twice in MakeFile: as the class id in the header set's m_clsid and as the format id of
// its one section.
const FMTID kThing = {0x7A3C51E2, 0x1B44, 0x4C8D, {0x9E, 0x21, 0x5F, 0x60, 0x3B, 0x8A, 0x14, 0xC7}};

// 1 January 1995 and 2 March 1996 10:30, in 100-ns units since 1601.
constexpr ULONGLONG kCreated = 124333920000000000ULL, kSaved = 124702362000000000ULL;

// Must return void, because ASSERT_EQ leaves the function with a plain return. A failed create
// therefore ends PutSet before the null stream is used, and the caller goes on.
void PutSet(IStorage* root, const char* name, SPropertySet& set) {
    IStream* s = nullptr;
    ASSERT_EQ(root->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    // EXPECT rather than ASSERT, so that a failed write still reaches the Release.
    EXPECT_TRUE(set.WriteToStream(s));
    s->Release();
}

class PropertySetReaders : public PlatformTestEnv {
protected:
    // Returns a value, so its checks can only be EXPECT: a failed one is recorded and the file is
    // still built to the end.
    std::string MakeFile() {
        const std::string path = Scratch("book.tav");
        IStorage* root = nullptr;
        EXPECT_EQ(StgCreateDocfile(path.c_str(), 0x11012, 0, &root), S_OK);
        SPropertySet summary;
        // The strings below are plain bytes; the script decodes them as cp1252, in step with this
        // property.
        const short codePage = 1252;
        summary.Set(kSummary, 1, &codePage, VT_I2);
        summary.Set(kSummary, 2, "Holiday pictures", VT_LPSTR);
        summary.Set(kSummary, 3, "The coast in spring", VT_LPSTR);
        summary.Set(kSummary, 4, "Ann Example", VT_LPSTR);
        summary.Set(kSummary, 5, "sea; boats", VT_LPSTR);
        summary.Set(kSummary, 6, "Taken from the pier", VT_LPSTR);
        summary.Set(kSummary, 8, "Bo Sample", VT_LPSTR);
        // Ids 12 and 13 come back as create_time and last_saved_time. 1 January 1995 is 143905
        // days after 1 January 1601, and 143905 * 864000000000 gives kCreated.
        summary.Set(kSummary, 12, &kCreated, VT_FILETIME);
        summary.Set(kSummary, 13, &kSaved, VT_FILETIME);
        // An octal escape ends after three digits, so the name is the byte 5 followed by
        // "SummaryInformation".
        PutSet(root, "\005SummaryInformation", summary);

        SPropertySet thing;
        thing.m_clsid = kThing;
        const LONG kind = 1;
        const short flags = 5;
        const BOOL shown = TRUE;
        // A wide string is passed in its stored form: a four-byte count, low byte first, then the
        // characters. The count 4 is S, u, n and the NUL. VT_LPSTR takes a bare C string instead.
        const BYTE wide[] = {4, 0, 0, 0, 'S', 0, 'u', 0, 'n', 0, 0, 0};
        thing.Set(kThing, 1, &kind, VT_I4);
        thing.Set(kThing, 2, "C:\\PICS\\SUNSET.BMP", VT_LPSTR);
        thing.Set(kThing, 3, &flags, VT_I2);
        thing.Set(kThing, 4, &shown, VT_BOOL);
        thing.Set(kThing, 5, wide, VT_LPWSTR);
        PutSet(root, "\005Thing Hdr", thing);
        // Commit and Release come before the path is returned, because the readers are other
        // processes that open the file by name.
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        root->Release();
        return path;
    }
};

} // namespace

TEST_F(PropertySetReaders, OlefileReadsTheSummaryAndAHeaderSet) {
    const std::string path = MakeFile();
    const std::string script = Scratch("read.py");
    // In a raw string the escapes \x05 and \0 reach the script untouched and are resolved by
    // Python. Sorting the ids makes the output independent of the dictionary's order.
    WriteNativeFile(script, R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
m = ole.get_metadata()
for name in ('title', 'subject', 'author', 'keywords', 'comments', 'last_saved_by'):
    print(name, getattr(m, name).decode('cp1252'))
print('codepage', m.codepage)
print('create_time', m.create_time.isoformat())
print('last_saved_time', m.last_saved_time.isoformat())
props = ole.getproperties('\x05Thing Hdr', convert_time=True)
for k in sorted(props):
    v = props[k]
    # A wide string's count takes in its NUL, which olefile keeps.
    print('thing', k, v.decode('cp1252') if isinstance(v, bytes) else v.rstrip('\0') if isinstance(v, str) else v)
)");
    // Starts at -1 so that a command that never sets it fails the check below. The 2>&1 puts
    // Python's traceback into out, which the failed assertion prints.
    int rc = -1;
    const std::string out = RunCommand(PythonPath() + " " + script + " " + path + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "title Holiday pictures\n"
                   "subject The coast in spring\n"
                   "author Ann Example\n"
                   "keywords sea; boats\n"
                   "comments Taken from the pier\n"
                   "last_saved_by Bo Sample\n"
                   "codepage 1252\n"
                   "create_time 1995-01-01T00:00:00\n"
                   "last_saved_time 1996-03-02T10:30:00\n"
                   "thing 1 1\n"
                   "thing 2 C:\\PICS\\SUNSET.BMP\n"
                   "thing 3 5\n"
                   "thing 4 True\n"
                   "thing 5 Sun\n");
}

TEST_F(PropertySetReaders, GsfListsAndPrintsTheSummary) {
    // "command -v" prints nothing when the shell can't find the program, so empty output means
    // skip, not failure.
    if (RunCommand("command -v gsf").empty()) GTEST_SKIP() << "gsf is not installed";
    const std::string path = MakeFile();
    int rc = -1;
    std::string out = RunCommand("gsf listprops " + path + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;
    // Looks just for the names: the layout and order of gsf's listing are left open.
    for (const char* name : {"dc:title", "dc:subject", "dc:creator", "dc:keywords", "dc:description",
                             "gsf:last-saved-by", "meta:creation-date", "msole:codepage"})
        EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
    // Asks for the values by name. They are matched as substrings, the creation date to the day
    // only, so the way gsf prints the time doesn't matter.
    out = RunCommand("gsf props " + path +
                         " dc:title dc:subject dc:creator dc:keywords dc:description "
                         "gsf:last-saved-by meta:creation-date msole:codepage 2>&1",
                     &rc);
    ASSERT_EQ(rc, 0) << out;
    for (const char* want : {"Holiday pictures", "The coast in spring", "Ann Example", "sea; boats",
                             "Taken from the pier", "Bo Sample", "1995-01-01"})
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
}
