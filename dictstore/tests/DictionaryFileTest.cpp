/*
 * Checks that a dictionary written to a file comes back the same: it is stored, loaded into a
 * second dictionary and compared with a model or with the source. Store sets the file, writes and
 * forgets it again, while Load leaves the descriptor open, because a loaded dictionary still
 * fetches blocks through it. Some tests patch bytes of a stored file at offsets that Layout works
 * out, others hand the file to a Python reader. The dictionaries differ in buffers and backing
 * room, so blocks stay in memory in some and are swapped out in others.
 */
#include "DictModel.h"

#include <functional>
#include <sstream>

namespace {

class DictionaryFile : public PlatformTestEnv {};

// A missing file is created, but an existing one is not truncated, so bytes outside what a store
// writes stay as they were.
int OpenAt(const std::string& path, off_t pos) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ::lseek(fd, pos, SEEK_SET);
    return fd;
}

int32_t Store(Dict& d, const std::string& path, off_t pos = 0) {
    int fd = OpenAt(path, pos);
    SDSetFile(d, fd, 0);
    // Starts as -1, so a call that leaves it alone does not pass for a success.
    int32_t err = -1;
    storeStrDict(d, &err);
    SDUnsetFile(d);
    ::close(fd);
    return err;
}

// Loads and keeps the file open (blocks are read when first touched); returns the descriptor.
int Load(Dict& d, const std::string& path, int32_t* err, off_t pos = 0) {
    // The caller closes the descriptor, and not before its last access to the dictionary unless
    // SDUnsetFile has come first.
    int fd = OpenAt(path, pos);
    SDSetFile(d, fd, 0);
    *err = -1;
    loadStrDict(d, err);
    return fd;
}

// Lowest byte first. The step through uint8_t keeps a byte such as 0x80 from being sign-extended
// to 0xFFFFFF80 and spoiling the higher bytes.
uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(s[at + size_t(i)])) << (8 * i);
    return v;
}
// Overwrites in place, so the offsets in Layout stay valid; bits of v above the byte count are
// dropped. With 2 bytes, 4097 becomes 01 10.
void PutLe(std::string& s, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
}

// Where the parts of a stored dictionary lie.
struct Layout {
    uint32_t n;
    size_t directory, table;
    // The directory takes n / 1360 blocks, rounded up. For n = 3 it begins at 34 + 3 * 4096 =
    // 12322, and the table one block later, at 16418.
    explicit Layout(const std::string& f) {
        n = uint8_t(f[32]) | uint32_t(uint8_t(f[33])) << 8;
        directory = 34 + size_t(n) * 4096;
        table = directory + (n + 1359) / 1360 * 4096;
    }
    // A table block has a 16-byte head and 255 records of 16 bytes, which fill 4096 exactly; the
    // record count stands in the 4 bytes before the first block. Record 256 is therefore at table
    // + 4 + 4096 + 16 + 16.
    size_t Record(uint32_t i) const { return table + 4 + i / 255 * 4096 + 16 + i % 255 * 16; }
    // The place of a token's record in the table part.
    size_t RecordOf(const std::string& f, uint32_t token) const {
        for (uint32_t i = 0; i < Le32(f, table); ++i)
            if (Le32(f, Record(i)) == token) return Record(i);
        // 0 means not found; no record can be there, since the table lies behind the data.
        return 0;
    }
};

// A dictionary with strings, deletes, and an index: items with registered strings.
void Build(Dict& d, DictModel& model, int steps) {
    for (int i = 0; i < steps; ++i)
        model.Step(d);
    for (int i = 0; i < 30; ++i) {
        // The model does not list these strings, so tests that count tokens add the 30 items and
        // 90 names themselves.
        uint32_t item = d.Enter(1, "item " + std::to_string(i) + " holds words like cat and dog");
        for (int k = 0; k < 3; ++k) {
            Bytes name = R(2, "name " + std::to_string(i) + "." + std::to_string(k));
            // A failed assertion ends Build but not the test that called it, so callers look at
            // HasFatalFailure next.
            ASSERT_EQ(SDregisterString(d, name.data(), item), 1);
        }
    }
}

// Returns texts in a set, so results from different dictionaries compare without regard to order,
// and a name met twice counts once.
std::set<std::string> Found(Dict& d, const std::string& pattern) {
    Bytes p = R(1, pattern);
    SCQuery q{};
    q.pattern = p.data();
    std::set<std::string> out;
    if (SCdoQuery(&d->store, &q, d) != 1) return out;
    for (int32_t t; (t = SCgetToken(d, &q)) != -1;)
        out.insert(d.Text(uint32_t(t)));
    SCendQuery(&q, d);
    return out;
}

} // namespace

// Store, load, change in place (deletes, removes, list appends), store over it, load again.
TEST_F(DictionaryFile, StoreAndReloadReproduceEverything) {
    std::string file = Scratch("dict");
    DictModel model(99);
    Dict a = Dict::Win(8, 20000);
    Build(a, model, 3000);
    ASSERT_FALSE(HasFatalFailure());
    std::set<std::string> cats = Found(a, "cat");
    ASSERT_EQ(cats.size(), 90u);
    ASSERT_EQ(Store(a, file), 0);

    // Loads into fewer buffers than the source had. With PVDBG set in the environment, a Debug
    // dictionary runs the same checks instead.
    Dict b = getenv("PVDBG") ? Dict::Debug(3000) : Dict::Win(4, 20000);
    int32_t err;
    int fd = Load(b, file, &err);
    ASSERT_EQ(err, 0);
    model.Check(b);
    EXPECT_EQ(Found(b, "cat"), cats);
    for (int i = 0; i < 1500; ++i)
        model.Step(b);
    ASSERT_FALSE(HasFatalFailure());
    // Entering a text that is present returns its token, so the new name joins the list of a
    // loaded item, and the query must give 91 names after the next load.
    uint32_t item = b.Enter(1, "item 3 holds words like cat and dog");
    Bytes extra = R(2, "late name");
    ASSERT_EQ(SDregisterString(b, extra.data(), item), 1);
    cats.insert("late name");
    ::lseek(fd, 0, SEEK_SET);
    // Load left this descriptor set. After the seek to 0 the new copy goes over the old one, from
    // which untouched blocks still have to come.
    ASSERT_EQ(storeStrDict(b, &err), 0);
    ::close(fd);

    Dict c = Dict::Win(4, 20000);
    fd = Load(c, file, &err);
    ASSERT_EQ(err, 0);
    model.Check(c);
    EXPECT_EQ(Found(c, "cat"), cats);
    EXPECT_EQ(SDvalidate(c), 0);
    ::close(fd);
}

// The same calls give the same bytes, whether the blocks stayed in memory or went through the backing
// file; a Python reader written from the layout lists every token and string.
TEST_F(DictionaryFile, SameCallsSameBytesAndAnOutsideReaderAgrees) {
    std::string one = Scratch("one"), two = Scratch("two"), as = Scratch("as");
    // Equal seeds give both dictionaries the same calls in the same order, which the byte
    // comparison depends on.
    DictModel m1(5), m2(5);
    Dict a = Dict::Debug(3000), b = Dict::Win(4, 20000);
    Build(a, m1, 2500);
    Build(b, m2, 2500);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Store(a, one), 0);
    ASSERT_EQ(Store(b, two), 0);
    std::string bytes = ReadFile(one);
    EXPECT_EQ(bytes, ReadFile(two));
    int fd = ::open(as.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    SDSetOutFile(a, fd);
    int32_t err = -1;
    SDStoreAs(a, &err);
    ::close(fd);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ReadFile(as), bytes) << "store-as writes the same complete file";

    int rc = -1;
    std::istringstream out(RunPython("pvdict.py", one, &rc));
    ASSERT_EQ(rc, 0) << out.str().substr(0, 200);
    std::map<uint32_t, std::string> listed;
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "blocks " + std::to_string(a->store.blockCount));
    // The token is read as hex; the text from " use " on is compared whole with the one built from
    // the model.
    while (std::getline(out, line)) {
        std::istringstream f(line);
        std::string word, hex;
        uint32_t token;
        f >> word >> std::hex >> token >> std::dec;
        listed[token] = line.substr(line.find(" use "));
    }
    std::map<uint32_t, std::string> want;
    for (auto& [t, s] : m1.Live()) {
        std::string hex;
        for (unsigned char ch : s.text) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", ch);
            hex += h;
        }
        want[t] = " use " + std::to_string(s.uses) + " user " + std::to_string(s.user) + " tag " +
                  std::to_string(s.tag) + " " + hex;
    }
    for (auto& [t, s] : want) {
        ASSERT_EQ(listed.count(t), 1u) << std::hex << t;
        EXPECT_EQ(listed[t], s) << std::hex << t;
    }
    // The loop above finds tokens that are missing, this count finds extra ones.
    EXPECT_EQ(listed.size(), want.size() + 1 + 30 + 90) << "and token 0, the items and their names";
}

// Placement and list growth as the reader sees them in the file.
TEST_F(DictionaryFile, ChunksAndListsLieWhereTheRulesPutThem) {
    std::string file = Scratch("dict");
    Dict d = Dict::Debug(200);
    uint32_t big = d.Enter(4, std::string(10000, 'z'));
    // These lengths lie on either side of the limit for one record: a 4096-byte block less its
    // 16-byte head and the record's own 8 bytes leaves 4072.
    uint32_t whole = d.Enter(4, std::string(4072, 'w')), split = d.Enter(4, std::string(4073, 's'));
    uint32_t item = d.Enter(1, "owner");
    for (int i = 0; i < 1500; ++i) {
        Bytes r = R(1, "registered " + std::to_string(i));
        ASSERT_EQ(SDregisterString(d, r.data(), item), 1);
        // Registering the same string again succeeds but adds no entry: the total below is 1500,
        // not 1501.
        if (i == 7) {
            ASSERT_EQ(SDregisterString(d, r.data(), item), 1) << "the same token twice in a row";
        }
    }
    ASSERT_EQ(Store(d, file), 0);
    int rc = -1;
    std::string out = RunPython("pvdict.py", file + " --layout", &rc);
    ASSERT_EQ(rc, 0) << out.substr(0, 300);
    char line[128];
    // Block 0 holds token 0 (24 bytes used): the first chunk fills it, the second a new block, the rest
    // goes first fit, and the chunk list after it.
    std::snprintf(line, sizeof line, "token %08x use 1 user 0 tag 4 ", big);
    // A place reads block:offset:length. The lengths 4064 + 4072 + 1864 make up the 10000 bytes,
    // and the first chunk ends its block: 24 + 8 + 4064 = 4096.
    size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos);
    size_t where = out.find("  at ", at);
    EXPECT_EQ(out.substr(where, out.find('\n', where) - where), "  at 0:24:4064 1:16:4072 2:16:1864");
    auto placeOf = [&](uint32_t token) {
        char head[64];
        std::snprintf(head, sizeof head, "token %08x ", token);
        size_t at = out.find("  at ", out.find(head));
        return out.substr(at + 5, out.find('\n', at) - at - 5);
    };
    EXPECT_EQ(placeOf(whole), "3:16") << "one record, in a new block";
    // Block 2 has 2146 bytes free after the list of the first string: a chunk fills it.
    EXPECT_EQ(placeOf(split), "2:1950:2138 4:16:1935");
    // The list goes by the item's token with 07 in the top byte. It needs two pieces, whose rooms
    // of 1009 + 495 = 1504 take the 1500 entries.
    std::snprintf(line, sizeof line, "list %08x total 1500 rooms 1009,495 ", 0x07000000u | item);
    EXPECT_NE(out.find(line), std::string::npos) << out.substr(out.find("list 07"), 80);
}

TEST_F(DictionaryFile, CorruptedFilesFailAndLeaveAWorkingEmptyDictionary) {
    std::string file = Scratch("dict"), bad = Scratch("bad");
    Dict src = Dict::Debug(200);
    uint32_t pine = src.Enter(1, "pine");
    // Too long for one record, so the file also has chunks, and the table has the third record
    // that the swap below needs.
    src.Enter(1, std::string(5000, 'p'));
    ASSERT_EQ(Store(src, file), 0);
    const std::string good = ReadFile(file);
    Layout l(good);
    size_t pineAt = l.RecordOf(good, pine);
    ASSERT_NE(pineAt, 0u);
    auto patch = [&](size_t at, uint32_t v, int bytes) {
        std::string s = good;
        PutLe(s, at, v, bytes);
        return s;
    };
    // Whole 16-byte records change places, so both stay intact and just the order is broken.
    std::string swapped = good;
    for (int i = 0; i < 16; ++i)
        std::swap(swapped[l.Record(1) + size_t(i)], swapped[l.Record(2) + size_t(i)]);
    std::string digitOne = good;
    digitOne[8] = '1';
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // A handle has the block in its upper 16 bits and the offset in the lower, so block l.n is the
    // first past the end, and offset 8 falls inside the 16-byte head. Fills of 15 and 4097 lie
    // just outside the range from head to block end. Adding 300 to the table count calls for
    // another block, as one holds 255 records.
    const Case cases[] = {
        {"the file as stored", good, true},
        {"signature digit 1", digitOne, true},
        {"signature digit 3", patch(8, '3', 1), false},
        {"another signature byte", patch(0, 'z', 1), false},
        {"N beyond the file", patch(32, l.n + 10, 2), false},
        {"N of 0", patch(32, 0, 2), false},
        {"a directory fill below the head", patch(l.directory + 16, 15, 2), false},
        {"a directory fill beyond the block", patch(l.directory + 16, 4097, 2), false},
        {"a handle at offset 4095", patch(pineAt + 4, 0x0FFF, 4), false},
        {"a handle in a block past N", patch(pineAt + 4, uint32_t(l.n) << 16 | 16, 4), false},
        {"a handle at offset 8", patch(pineAt + 4, 8, 4), false},
        {"a record past its fill", patch(l.directory + 16, 16, 2), false},
        {"unsorted table", swapped, false},
        {"a table count beyond its blocks", patch(l.table, Le32(good, l.table) + 300, 4), false},
        {"cut in the head", good.substr(0, 20), false},
        {"cut in the data", good.substr(0, 34 + 100), false},
        {"cut in the directory", good.substr(0, l.directory + 10), false},
        {"cut in the table", good.substr(0, l.table + 4 + 100), false},
        {"empty", "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteFile(bad, k.bytes);
        Dict d = Dict::Win(8, 100);
        // Entered before the load to show what a failure leaves behind: an empty dictionary that
        // still takes strings, this one included.
        d.Enter(1, "before");
        int32_t err;
        int fd = Load(d, bad, &err);
        EXPECT_EQ(err, k.loads ? 0 : 1);
        if (k.loads) {
            EXPECT_EQ(d.Text(pine), "pine");
        } else {
            EXPECT_EQ(d.Text(0), "");
            uint32_t t = d.Enter(1, "after");
            EXPECT_EQ(d.Text(t), "after");
            Bytes before = R(1, "before");
            SDResult res{};
            String2Token(d, before.data(), &res);
            EXPECT_NE(d.Text(res.value.token), "<error 1>") << "entered anew";
            EXPECT_EQ(SDvalidate(d), 0);
        }
        ::close(fd);
    }
}

// A data block is checked when it is first read: a record running past the fill fails the access.
TEST_F(DictionaryFile, ABadDataBlockFailsWhenFirstRead) {
    std::string file = Scratch("dict");
    Dict src = Dict::Debug(100);
    uint32_t a = src.Enter(1, "alder"), b = src.Enter(1, "birch");
    ASSERT_EQ(Store(src, file), 0);
    std::string bytes = ReadFile(file);
    int32_t h = 0;
    SDhCache(src, b, &h);
    // The patch counts the offset from the start of the data, which is right for block 0 alone.
    ASSERT_EQ(h >> 16, 0);
    PutLe(bytes, 34 + size_t(h & 0xFFFF) + 6, 200, 2); // birch's length now runs past the fill
    WriteFile(file, bytes);
    Dict d = Dict::Win(8, 100);
    int32_t err;
    int fd = Load(d, file, &err);
    EXPECT_EQ(err, 0) << "data blocks are read later";
    // The record of alder is unharmed, but the check covers the whole block it shares with birch.
    // The failure marks the dictionary damaged, and storing is then refused.
    EXPECT_EQ(d.Text(a), "<error 1>");
    EXPECT_EQ(d->damaged, 1);
    EXPECT_EQ(storeStrDict(d, &err), -1);
    ::close(fd);
}

// The handle's position is where the dictionary begins; a store at another place rewrites every block.
TEST_F(DictionaryFile, PositionsAreTheCallers) {
    std::string file = Scratch("dict");
    WriteFile(file, std::string(100, '#'));
    DictModel model(31);
    Dict a = Dict::Win(8, 20000);
    Build(a, model, 1500);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Store(a, file, 100), 0);
    EXPECT_EQ(ReadFile(file).substr(0, 100), std::string(100, '#'));
    Dict b = Dict::Win(4, 20000);
    int32_t err;
    int fd = Load(b, file, &err, 100);
    ASSERT_EQ(err, 0);
    for (int i = 0; i < 300; ++i)
        model.Step(b);
    ::lseek(fd, 300, SEEK_SET);
    // Position 300 is inside the copy at 100 that b was loaded from, so the reload below also
    // shows that no block was lost by being overwritten before it was read.
    ASSERT_EQ(storeStrDict(b, &err), 0);
    ::close(fd);
    Dict c = Dict::Win(4, 20000);
    fd = Load(c, file, &err, 300);
    ASSERT_EQ(err, 0);
    model.Check(c);
    ::close(fd);
}

// Unchanged blocks read from the file are dropped from memory, not written to the backing file.
TEST_F(DictionaryFile, BlocksReadFromTheFileNeedNoBackingRoom) {
    std::string file = Scratch("dict");
    Dict a = Dict::Debug(2000);
    std::vector<std::pair<uint32_t, std::string>> strings;
    for (int i = 0; i < 3000; ++i) {
        std::string s = "string " + std::to_string(i) + std::string(size_t(60 + i % 40), char('a' + i % 26));
        strings.emplace_back(a.Enter(1, s), s);
    }
    ASSERT_EQ(Store(a, file), 0);
    // The test needs more blocks than the 4 buffers and 40 backing places of b can hold together.
    ASSERT_GT(a->store.blockCount, 60);
    Dict b = Dict::Win(4, 40); // the table and directory need about 16; the data blocks alone 60 more
    int32_t err;
    int fd = Load(b, file, &err);
    ASSERT_EQ(err, 0);
    // The second round meets blocks that the first has pushed out of the buffers, so they must be
    // read from the file again.
    for (int round = 0; round < 2; ++round)
        for (auto& [t, s] : strings)
            ASSERT_EQ(b.Text(t), s);
    EXPECT_EQ(b->damaged, 0);
    ::close(fd);
}

// Forgetting the file first reads in what is only there, so nothing is lost when it closes.
TEST_F(DictionaryFile, UnsettingTheFileKeepsEveryString) {
    std::string file = Scratch("dict"), other = Scratch("other");
    DictModel model(12);
    Dict a = Dict::Debug(2000);
    for (int i = 0; i < 2000; ++i)
        model.Step(a);
    ASSERT_EQ(Store(a, file), 0);
    Dict b = Dict::Win(4, 20000);
    int32_t err;
    int fd = Load(b, file, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(SDUnsetFile(b), 0);
    ::close(fd);
    // With the file emptied, a block that b had not read in yet would fail the check that follows.
    WriteFile(file, "");
    model.Check(b);
    ASSERT_EQ(Store(b, other), 0);
    Dict c = Dict::Win(8, 20000);
    fd = Load(c, other, &err);
    ASSERT_EQ(err, 0);
    model.Check(c);
    ::close(fd);
}

TEST_F(DictionaryFile, OutOfDiskSlotsFailsWithError1AndTheDictionaryIsNotStored) {
    Dict d = Dict::Win(4, 2);
    SDResult res{};
    int i = 0;
    // The number at the end makes the strings differ, so each needs its own record. The limit of
    // 5000 just ends the loop if the expected failure does not come.
    for (; i < 5000; ++i) {
        Bytes r = R(1, std::string(1000, char('a' + i % 26)) + std::to_string(i));
        if (String2Token(d, r.data(), &res) != 0) break;
    }
    ASSERT_LT(i, 5000);
    EXPECT_EQ(res.error, 1);
    EXPECT_EQ(d->damaged, 1);
    int32_t err = 0;
    int fd = ::open(Scratch("dict").c_str(), O_RDWR | O_CREAT, 0600);
    SDSetFile(d, fd, 0);
    EXPECT_EQ(storeStrDict(d, &err), -1);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(::lseek(fd, 0, SEEK_END), 0) << "nothing written";
    ::close(fd);
}

// Changes that only rewrite a block in place (a record deleted, an entry appended to a list) are saved.
TEST_F(DictionaryFile, ChangesInPlaceAreStored) {
    std::string file = Scratch("dict");
    Dict a = Dict::Debug(500);
    std::vector<std::pair<uint32_t, std::string>> strings;
    for (int i = 0; i < 400; ++i) {
        std::string s = "entry " + std::to_string(i) + std::string(size_t(20 + i % 30), 'e');
        strings.emplace_back(a.Enter(1, s), s);
    }
    uint32_t item = a.Enter(1, "a lonely item"), other = a.Enter(1, "another item");
    Bytes first = R(2, "first name"), second = R(2, "second name");
    ASSERT_EQ(SDregisterString(a, first.data(), item), 1);
    // Registered here so that its string is already in the file when b adds it to the list of the
    // other item.
    ASSERT_EQ(SDregisterString(a, second.data(), other), 1);
    ASSERT_EQ(Store(a, file), 0);

    Dict b = Dict::Win(8, 2000);
    int32_t err;
    int fd = Load(b, file, &err);
    ASSERT_EQ(err, 0);
    DeleteString(b, strings[3].first, &err); // in block 0, with records after it that move
    ASSERT_EQ(err, 0);
    ASSERT_EQ(SDregisterString(b, second.data(), item), 1); // no new record: an entry in place
    ::lseek(fd, 0, SEEK_SET);
    ASSERT_EQ(storeStrDict(b, &err), 0);
    ::close(fd);

    Dict c = Dict::Win(8, 2000);
    fd = Load(c, file, &err);
    ASSERT_EQ(err, 0);
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(c.Text(strings[i].first), i == 3 ? "<error 1>" : strings[i].second) << i;
    // The second name can come from the appended entry alone, because the text "another item" does
    // not contain "lonely".
    EXPECT_EQ(Found(c, "lonely"), std::set<std::string>({"first name", "second name"}));
    EXPECT_EQ(SDvalidate(c), 0);
    ::close(fd);
}
