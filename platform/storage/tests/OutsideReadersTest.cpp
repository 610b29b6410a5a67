// Our files against outside readers, and an outside writer's file against ours.

#include "StorageTestUtil.h"
#include "testing/PlatformTestEnv.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Must stay the same class as the text handed to the checker in the first test. The first three
// fields are printed as numbers, the last eight bytes in order, so 0xB8, 0x17 becomes the group
// B817 and the other six the last group.
constexpr CLSID kAlbumClass = {0x3E9B71A6, 0x0C5F, 0x4A2D, {0xB8, 0x17, 0x64, 0xC2, 0xF0, 0x9E, 0x5D, 0x3A}};

// One element: a path below the root ("a/b/c"); a storage when bytes is null.
struct Element {
    std::string path;
    // Borrowed, not owned: the string has to live until Build returns.
    const std::string* bytes;
};

class OutsideReaders : public PlatformTestEnv {
protected:
    // Writes the elements as our compound file and as a mirror folder (storages as folders).
    void Build(const std::string& file, const std::string& folder, const std::vector<Element>& elements,
               const CLSID& clsid) {
        // Released when Build returns, so the exclusive share from the create is gone before an
        // outside reader opens the file.
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), 0x11012, 0, &root), S_OK);
        ASSERT_EQ(WriteClassStg(root.get(), clsid), S_OK);
        fs::create_directories(folder);
        for (const auto& e : elements) {
            std::vector<std::string> parts;
            // Splits at each slash. "Category 1/OleObject 2" is 22 characters with its slash at
            // 10: the first part is 0 to 10, the second 11 to 22, then at becomes 23 and the loop
            // ends. A path without a slash gives one part.
            for (size_t at = 0, next; at <= e.path.size(); at = next + 1) {
                next = e.path.find('/', at);
                if (next == std::string::npos) next = e.path.size();
                parts.push_back(e.path.substr(at, next - at));
            }
            // Open (or make) each storage on the way, then the element itself.
            std::vector<IStorage*> chain{root.get()};
            // Only OpenStorage is called here, so a parent storage has to stand before its
            // children in the list. A missing one ends Build with the path in the message.
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                IStorage* sub = nullptr;
                ASSERT_EQ(chain.back()->OpenStorage(parts[i].c_str(), nullptr, 0x12, nullptr, 0, &sub), S_OK)
                    << e.path;
                chain.push_back(sub);
            }
            if (e.bytes) {
                ASSERT_EQ(PutStream(chain.back(), parts.back().c_str(), *e.bytes), S_OK) << e.path;
                WriteNativeFile(folder + "/" + e.path, *e.bytes);
            } else {
                IStorage* sub = nullptr;
                ASSERT_EQ(chain.back()->CreateStorage(parts.back().c_str(), 0x1012, 0, 0, &sub), S_OK)
                    << e.path;
                sub->Release();
                // A storage without children still gets its folder, so the mirror shows empty
                // storages too.
                fs::create_directories(folder + "/" + e.path);
            }
            // Releases from the deepest storage upwards. Entry 0 is the root, which the Ref owns,
            // so the loop stops before it: with three entries it releases 2 and 1.
            for (size_t i = chain.size(); i-- > 1;)
                chain[i]->Release();
        }
        // The root is transacted, so this commit is what carries the elements into the file.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    // Runs the checker with one reader; a reader that is not installed skips the test.
    void ExpectReaderAgrees(const char* reader, const std::string& file, const std::string& folder,
                            const char* clsid) {
        // Error output is folded into the same text, so a warning from the reader also breaks the
        // exact comparison with "ok" below.
        std::string cmd = PythonPath() + " '" + std::getenv("VL_TEST_DATA") + "/cfb_check.py' " + reader +
                          " '" + file + "' '" + folder + "' " + clsid + " 2>&1";
        int rc = 0;
        std::string out = RunCommand(cmd, &rc);
        // The skip returns from this helper only. The caller's loop still runs the remaining
        // readers, and a failure in one of them outweighs the skip.
        if (rc == 77) GTEST_SKIP() << out;
        EXPECT_EQ(rc, 0) << reader << ": " << out;
        EXPECT_EQ(out, "ok\n") << reader;
    }
};

} // namespace

TEST_F(OutsideReaders, ListOurFileExactlyWithClassAndBytes) {
    // The 428 and 212 byte streams lie below the 4096 byte cut-off and go to the mini stream; the
    // 100 KB one takes regular sectors.
    const std::string summary = Pattern(428, 1), contents = Pattern(100 * 1024, 2), thing = Pattern(212, 3);
    std::string file = Scratch("book.tav"), folder = Scratch("mirror");
    Build(file, folder,
          {{"\005SummaryInformation", &summary},
           {"Contents", &contents},
           {"Category 1", nullptr},
           {"Category 1/OleObject 2", nullptr},
           {"Category 1/OleObject 2/\005Thing Hdr", &thing}},
          kAlbumClass);
    for (const char* reader : {"olefile", "gsf", "cfb"})
        ExpectReaderAgrees(reader, file, folder, "3E9B71A6-0C5F-4A2D-B817-64C2F09E5D3A");
}

// Sizes around the mini-stream cut-off, an empty stream, many storages, and a stream large enough that
// the FAT needs DIFAT sectors.
TEST_F(OutsideReaders, ReadOurLargerTreeAcrossCutOffAndDifat) {
    std::vector<std::string> blobs;
    // The elements keep pointers to these strings, so the vector must not reallocate. It receives
    // 7 + 1 + 36 = 44 strings; raise the reserve before going past 64.
    blobs.reserve(64);
    std::vector<Element> elements;
    // 63 and 64 lie at the end of one 64 byte mini sector. 4095 is the largest size kept in the
    // mini stream and 4096 the first one outside it.
    for (size_t size :
         {size_t(0), size_t(1), size_t(63), size_t(64), size_t(4095), size_t(4096), size_t(4097)}) {
        blobs.push_back(Pattern(size, unsigned(size)));
        elements.push_back({"s" + std::to_string(size), &blobs.back()});
    }
    // With 512 byte sectors this takes 18432 sectors and so 144 FAT sectors of 128 entries. The
    // header has room for 109, and the rest must be listed in DIFAT sectors.
    blobs.push_back(Pattern(9 * 1024 * 1024, 9));
    elements.push_back({"Huge", &blobs.back()});
    for (int c = 1; c <= 12; ++c) {
        std::string cat = "Category " + std::to_string(c);
        elements.push_back({cat, nullptr});
        for (int o = 1; o <= 3; ++o) {
            // Sizes run from 1400 (c 1, o 1) to 6900 (c 12, o 3), so the streams fall on both
            // sides of the cut-off.
            blobs.push_back(Pattern(size_t(c * 300 + o * 1100), unsigned(c * 10 + o)));
            elements.push_back({cat + "/OleObject " + std::to_string(o), &blobs.back()});
        }
    }
    std::string file = Scratch("big.tav"), folder = Scratch("mirror");
    Build(file, folder, elements, CLSID_NULL);
    for (const char* reader : {"olefile", "gsf", "cfb"})
        ExpectReaderAgrees(reader, file, folder, "00000000-0000-0000-0000-000000000000");
}

TEST_F(OutsideReaders, FileMadeByGsfReadsBackByteEqual) {
    if (RunCommand("command -v gsf").empty()) GTEST_SKIP() << "gsf is not installed";
    std::string src = Scratch("src");
    struct Want {
        std::string path;
        std::string bytes;
    };
    // A new top-level name must also be added to the gsf command line and to the expected element
    // list below; files under Sub come along with that folder.
    const std::vector<Want> files = {
        {"a.txt", "hello"},
        {"empty", ""},
        {"cut4095", Pattern(4095, 5)},
        {"cut4096", Pattern(4096, 6)},
        {"big.bin", Pattern(70000, 7)},
        {"Sub/big", Pattern(5000, 8)},
        {"Sub/Inner/tiny", Pattern(100, 9)},
    };
    for (const auto& f : files)
        WriteNativeFile(src + "/" + f.path, f.bytes);
    std::string file = Scratch("gsf.ole");
    int rc = 0;
    std::string out = RunCommand(
        "cd '" + src + "' && gsf createole '" + file + "' a.txt empty cut4095 cut4096 big.bin Sub 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;

    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
    // The expected order is the directory's, not that of the command line: shorter names first,
    // equal lengths by upper-case comparison. The plus marks a storage and is not part of the
    // name.
    EXPECT_EQ(ElementNames(root.get()),
              (std::vector<std::string>{"+Sub", "a.txt", "empty", "big.bin", "cut4095", "cut4096"}));
    for (const auto& f : files) {
        IStorage* at = root.get();
        // Declared outside the branches because at only borrows from them: the storages have to
        // stay open until the stream has been read.
        Ref<IStorage> sub, inner;
        std::string name = f.path;
        if (name.rfind("Sub/", 0) == 0) {
            ASSERT_EQ(root->OpenStorage("Sub", nullptr, 0x10, nullptr, 0, &sub), S_OK);
            at = sub.get();
            // "Sub/Inner/tiny" becomes "Inner/tiny" here and "tiny" after the second cut.
            name = name.substr(4);
            if (name.rfind("Inner/", 0) == 0) {
                ASSERT_EQ(sub->OpenStorage("Inner", nullptr, 0x10, nullptr, 0, &inner), S_OK);
                at = inner.get();
                name = name.substr(6);
            }
        }
        // GetStream returns no bytes both for an empty stream and for a failed open, so the file
        // "empty" is proved only by the status.
        HRESULT hr = E_FAIL;
        EXPECT_EQ(GetStream(at, name.c_str(), &hr), f.bytes) << f.path;
        EXPECT_EQ(hr, S_OK) << f.path;
    }
}

TEST_F(OutsideReaders, DirectoryIsABlackTreeInLengthThenUpperCaseOrder) {
    const std::string x = "x";
    std::vector<Element> elements;
    // "aaaa" must come before "AAAB" although raw byte order says otherwise. A hex escape runs on
    // through following hex digits; these two end because r and u are none.
    std::vector<std::string> names = {"Contents",    "zeta",       "Alpha",       "\005SummaryInformation",
                                      "alphA2",      "\xC4rger",   "b",           "B1",
                                      "Category 10", "Category 9", "OleObject 2", "\x8Cuvre",
                                      "aaaa",        "AAAB",       "Settings"};
    for (const auto& n : names)
        elements.push_back({n, &x});
    elements.push_back({"Sub", nullptr});
    // 37 and 41 have no common factor, so the 40 numbers are distinct and arrive out of order: 0,
    // 37, 33, 29 and so on. A repeated name would replace the earlier stream.
    for (int i = 0; i < 40; ++i)
        elements.push_back({"Sub/Item " + std::to_string(i * 37 % 41), &x});
    std::string file = Scratch("order.vl3");
    Build(file, Scratch("mirror"), elements, CLSID_NULL);
    int rc = 0;
    std::string out =
        RunCommand(PythonPath() + " '" + std::getenv("VL_TEST_DATA") + "/dir_order.py' '" + file + "'", &rc);
    EXPECT_EQ(rc, 0) << out;
    // Needs "ok" as a line of its own after at least one earlier line of output.
    EXPECT_NE(out.find("\nok\n"), std::string::npos) << out;
}
