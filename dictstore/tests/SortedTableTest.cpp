/*
 * Checks the sorted table at the sizes where its nodes change form or split, and at the edges of
 * its key range, its stored form and its block numbers. Most cases build an exact tree, either by
 * inserting ascending keys or by loading hand-written bytes, make one more call and read the shape
 * back through ReadTree. Values are mostly derived from their keys with MakeValue, so a record can
 * be checked without keeping a copy. The last test puts a backing file with switchable write
 * failures under the table to break an insert half way.
 */
#include "PicvaultTestSupport.h"

#include <functional>

namespace {

class SortedTable : public PlatformTestEnv {};

// A stored form written from the layout: count, then blocks of 255 records after a zero head.
std::string StoredForm(std::vector<uint32_t> keys) {
    // The marker is added here, so callers pass real keys only, and the stored count includes it:
    // 299 keys give a count of 300 and two blocks, 4 + 2 * 4096 bytes.
    keys.push_back(ST_END_KEY);
    std::string out(4, '\0');
    uint32_t n = uint32_t(keys.size());
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = char(n >> (8 * i));
    for (size_t first = 0; first < keys.size(); first += 255) {
        std::string block(4096, '\0');
        for (size_t i = first; i < keys.size() && i < first + 255; ++i) {
            // A head of 16 bytes and 255 records of 16 bytes fill the 4096 bytes exactly. Each
            // record is a key, low byte first, and 12 bytes of value.
            char* rec = &block[16 + (i - first) * 16];
            for (int b = 0; b < 4; ++b)
                rec[b] = char(keys[i] >> (8 * b));
            // The end marker's value stays zero.
            if (keys[i] != ST_END_KEY) std::memcpy(rec + 4, MakeValue(keys[i]).data(), 12);
        }
        out += block;
    }
    return out;
}

// The default step leaves gaps, 16, 32, 48, so that a test can place a further key before or
// between the existing ones.
std::vector<uint32_t> Ascending(size_t n, uint32_t step = 16) {
    std::vector<uint32_t> k(n);
    for (size_t i = 0; i < n; ++i)
        k[i] = uint32_t((i + 1) * step);
    return k;
}

// The value follows from the key, so MakeValue(key) tells what a find must return. The return code
// is 0 for a key already present too; only the flag in r tells the two apart.
int Insert(STTable& t, uint32_t key, STResult* r = nullptr) {
    STResult scratch;
    Value12 v = MakeValue(key);
    return STinsert(&t, key, v.data(), r ? r : &scratch);
}

std::vector<int> Counts(const std::vector<NodeInfo>& level) {
    std::vector<int> c;
    for (const NodeInfo& n : level)
        c.push_back(n.count);
    return c;
}

// The destructor body runs before the members are destroyed, so the table is released while its
// pool still exists.
struct Fixture {
    Pool pool = Pool::Debug(400);
    STTable t{};
    Fixture() { EXPECT_EQ(STinit(&t, pool), 0); }
    ~Fixture() { STuninit(&t); }
};

} // namespace

// Edge cases and decided behaviours, each on a fresh table.
TEST_F(SortedTable, EdgeCases) {
    std::string file = Scratch("table");
    struct Case {
        const char* name;
        std::function<void(STTable&)> run;
    };
    const Case cases[] = {
        {"a new table stores as a count of 1 and one block holding the end marker",
         [&](STTable& t) {
             int32_t err = -1;
             std::string bytes = StoreToFile(t, file, &err);
             EXPECT_EQ(err, 0);
             // 4 bytes of count and one whole block of 4096, although only one record is in use.
             EXPECT_EQ(bytes.size(), 4100u);
             int rc;
             EXPECT_EQ(RunPython("pvtable.py", file, &rc), "count 1\nblocks 1 1\n");
             EXPECT_EQ(rc, 0);
         }},
        {"inserting an existing key leaves its value and reports it",
         [&](STTable& t) {
             Value12 first = MakeValue(1), second = MakeValue(2);
             STResult r;
             ASSERT_EQ(STinsert(&t, 77, first.data(), &r), 0);
             EXPECT_EQ(r.flag, 0);
             ASSERT_EQ(STinsert(&t, 77, second.data(), &r), 0);
             EXPECT_EQ(r.flag, 1);
             EXPECT_EQ(ValueOf(r), first);
             STfind(&t, 77, &r);
             EXPECT_EQ(ValueOf(r), first);
             EXPECT_EQ(t.recordCount, 2);
         }},
        {"a small leaf of 127 becomes a large leaf at the next insertion",
         [&](STTable& t) {
             // 126 keys and the end marker make the 127 records.
             for (uint32_t k : Ascending(126))
                 Insert(t, k);
             TreeShape before = ReadTree(t);
             ASSERT_EQ(before.levels.size(), 1u);
             EXPECT_FALSE(before.levels[0][0].large);
             EXPECT_EQ(before.levels[0][0].count, 127);
             Insert(t, 5);
             TreeShape after = ReadTree(t);
             EXPECT_TRUE(after.levels[0][0].large);
             EXPECT_EQ(after.levels[0][0].count, 128);
             EXPECT_EQ(after.fault, "");
         }},
        {"a large leaf of 255 splits into three small leaves of 85",
         [&](STTable& t) {
             for (uint32_t k : Ascending(254))
                 Insert(t, k);
             ASSERT_EQ(ReadTree(t).levels[0][0].count, 255);
             Insert(t, 5); // lands in the first third
             TreeShape s = ReadTree(t);
             ASSERT_EQ(s.levels.size(), 2u);
             EXPECT_EQ(Counts(s.levels[0]), std::vector<int>({3}));
             EXPECT_FALSE(s.levels[0][0].large);
             // 255 records split into 85 each, and key 5, smaller than the first key 16, makes the
             // first leaf 86.
             EXPECT_EQ(Counts(s.levels[1]), std::vector<int>({86, 85, 85}));
             for (const NodeInfo& n : s.levels[1])
                 EXPECT_FALSE(n.large);
             EXPECT_EQ(s.fault, "");
         }},
        {"a small internal node of 126 becomes large at the next insertion through it",
         [&](STTable& t) {
             // Loading fills leaves to 255, so this gives 125 full leaves and one with the last 9
             // keys and the end marker: 126 children under the root.
             std::vector<uint32_t> keys = Ascending(125 * 255 + 9);
             WriteFile(file, StoredForm(keys));
             int32_t err;
             ASSERT_EQ(LoadFromFile(t, file, &err), 0);
             TreeShape s = ReadTree(t);
             ASSERT_EQ(s.levels.size(), 2u);
             EXPECT_FALSE(s.levels[0][0].large);
             EXPECT_EQ(s.levels[0][0].count, 126);
             Insert(t, keys.back() + 1); // into the last, small leaf
             s = ReadTree(t);
             EXPECT_TRUE(s.levels[0][0].large);
             // The count stays at 126 because the last leaf had room and did not split. Passing
             // through the full small node is enough to change its form.
             EXPECT_EQ(s.levels[0][0].count, 126);
             EXPECT_EQ(s.levels[1].back().count, 11);
             EXPECT_EQ(s.fault, "");
         }},
        {"a large internal node of 254 splits into 84, 84 and 86",
         [&](STTable& t) {
             // 253 full leaves and one of 10 records give the root its 254 children.
             std::vector<uint32_t> keys = Ascending(253 * 255 + 9);
             WriteFile(file, StoredForm(keys));
             int32_t err;
             ASSERT_EQ(LoadFromFile(t, file, &err), 0);
             TreeShape s = ReadTree(t);
             ASSERT_EQ(s.levels.size(), 2u);
             EXPECT_TRUE(s.levels[0][0].large);
             EXPECT_EQ(s.levels[0][0].count, 254);
             Insert(t, keys.back() + 1);
             s = ReadTree(t);
             ASSERT_EQ(s.levels.size(), 3u);
             EXPECT_EQ(Counts(s.levels[0]), std::vector<int>({3}));
             // The three counts still add up to 254: no leaf was split, only the node above them,
             // and a new root of 3 was put on top.
             EXPECT_EQ(Counts(s.levels[1]), std::vector<int>({84, 84, 86}));
             EXPECT_EQ(s.fault, "");
         }},
        {"inserting key 0xFFFFFFFF finds the end marker and its zero value",
         [&](STTable& t) {
             STResult r;
             Value12 v = MakeValue(9);
             ASSERT_EQ(STinsert(&t, ST_END_KEY, v.data(), &r), 0);
             EXPECT_EQ(r.flag, 1);
             EXPECT_EQ(ValueOf(r), Value12{});
             EXPECT_EQ(t.recordCount, 1);
         }},
        {"256 records store in two blocks and load as a large leaf of 255 and a small leaf of 1",
         [&](STTable& t) {
             // 255 keys and the end marker make 256 records, one more than a block holds. The step
             // of 3 leaves key 4 free between 3 and 6.
             for (uint32_t k : Ascending(255, 3))
                 Insert(t, k);
             int32_t err;
             StoreToFile(t, file, &err);
             int rc;
             EXPECT_EQ(RunPython("pvtable.py", file, &rc), "count 256\nblocks 2 255 1\n");
             Pool other = Pool::Debug(50);
             STTable u{};
             ASSERT_EQ(STinit(&u, other), 0);
             ASSERT_EQ(LoadFromFile(u, file, &err), 0);
             TreeShape s = ReadTree(u);
             ASSERT_EQ(s.levels.size(), 2u);
             ASSERT_EQ(s.levels[1].size(), 2u);
             EXPECT_TRUE(s.levels[1][0].large);
             EXPECT_EQ(s.levels[1][0].count, 255);
             EXPECT_FALSE(s.levels[1][1].large);
             EXPECT_EQ(s.levels[1][1].count, 1);
             EXPECT_EQ(s.fault, "");
             Insert(u, 4); // the loaded leaf is full and splits at once
             s = ReadTree(u);
             // Key 4 falls in the first third of the full leaf. The last leaf, with the end marker
             // alone, is untouched.
             EXPECT_EQ(Counts(s.levels[1]), std::vector<int>({86, 85, 85, 1}));
             // These are 256 real keys, the 255 loaded and key 4, as Records does not list the end
             // marker.
             EXPECT_EQ(Records(u).size(), 256u);
             STuninit(&u);
         }},
        {"keys from 0x80000000 up sort after smaller keys",
         [&](STTable& t) {
             // Inserted out of order and from both halves of the range: a signed comparison would
             // put 0x80000000 before 1.
             for (uint32_t k : {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFEu, 1u, 0x80000001u})
                 Insert(t, k);
             std::vector<uint32_t> order;
             for (auto& [k, v] : Records(t))
                 order.push_back(k);
             EXPECT_EQ(order,
                       std::vector<uint32_t>({1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu}));
         }},
        {"an update is what the next find and insert report",
         [&](STTable& t) {
             STResult r;
             Insert(t, 40);
             Value12 v = MakeValue(1234);
             ASSERT_EQ(STupdate(&t, 40, v.data(), &r), 0);
             EXPECT_EQ(r.flag, 0);
             EXPECT_EQ(ValueOf(r), MakeValue(40));
             STfind(&t, 40, &r);
             EXPECT_EQ(ValueOf(r), v);
             Insert(t, 40, &r);
             EXPECT_EQ(r.flag, 1);
             EXPECT_EQ(ValueOf(r), v);
             // A missing key is not an error: the call returns 0 and reports the absence in the
             // flag.
             EXPECT_EQ(STupdate(&t, 41, v.data(), &r), 0);
             EXPECT_EQ(r.flag, 1);
             EXPECT_EQ(STupdate(&t, ST_END_KEY, v.data(), &r), 0);
             EXPECT_EQ(r.flag, 1) << "the end marker keeps its value";
         }},
        {"a value changed by an iteration is what the next find reports",
         [&](STTable& t) {
             STResult r;
             Insert(t, 50);
             Insert(t, 60);
             // This find comes first on purpose: a result remembered from it would be out of date
             // after the iteration, and the find below would show it.
             STfind(&t, 50, &r);
             STforEach(
                 &t,
                 [](uint8_t* rec, void*) {
                     // Byte 0 is the low byte of the key, enough to tell 50 from 60, and the value
                     // begins at byte 4.
                     if (rec[0] != 50) return 0;
                     rec[4] ^= 0xFF;
                     return 1;
                 },
                 nullptr);
             STfind(&t, 50, &r);
             Value12 want = MakeValue(50);
             want[0] ^= 0xFF;
             EXPECT_EQ(ValueOf(r), want);
             STfind(&t, 60, &r);
             EXPECT_EQ(ValueOf(r), MakeValue(60));
         }},
        {"a missing key is reported as missing",
         [&](STTable& t) {
             STResult r;
             Insert(t, 10);
             ASSERT_EQ(STfind(&t, 11, &r), 0);
             EXPECT_EQ(r.flag, 1);
         }},
        {"loading and storing without file functions fail",
         [&](STTable& t) {
             int32_t err = 0;
             EXPECT_EQ(STstore(&t, &err), -1);
             EXPECT_EQ(err, 1);
             // Reset so that the 1 checked below has to come from the load and not from the store
             // before it.
             err = 0;
             EXPECT_EQ(STload(&t, &err), -1);
             EXPECT_EQ(err, 1);
             EXPECT_EQ(Insert(t, 3), 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new pool and table for each case. A failed ASSERT leaves only the case's own function,
        // so the remaining cases still run.
        Fixture f;
        k.run(f.t);
    }
}

TEST_F(SortedTable, CorruptedStoredFormsFailCleanly) {
    // 300 records with the end marker, 255 in the first block and 45 in the second, so that faults
    // can be placed across the block boundary.
    std::string good = StoredForm(Ascending(299));
    // Works on its own copy, so good stays intact and calls can be nested to change two places.
    auto patch32 = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + size_t(i)] = char(v >> (8 * i));
        return s;
    };
    // Offset of record i in the file: record 0 is at 20, record 254 at 4084 and record 255, the
    // first of the second block, at 4 + 4096 + 16 = 4116.
    auto rec = [](size_t i) { return 4 + (i / 255) * 4096 + 16 + (i % 255) * 16; };
    auto keyAt = [&](size_t i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= uint32_t(uint8_t(good[rec(i) + size_t(b)])) << (8 * b);
        return v;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The faults are kept single where possible. A count of 555 needs three blocks where two
    // follow, and 0xFFFFFFF0 in place of the end marker still keeps the keys ascending, so only
    // the missing marker can be the reason to refuse.
    const Case cases[] = {
        {"the untouched form", good, true},
        {"count 0", patch32(good, 0, 0), false},
        {"a count beyond the blocks that follow", patch32(good, 0, 300 + 255), false},
        {"count 0xFFFFFFFF", patch32(good, 0, 0xFFFFFFFFu), false},
        {"a count short of the end marker", patch32(good, 0, 100), false},
        {"two keys swapped", patch32(patch32(good, rec(10), keyAt(11)), rec(11), keyAt(10)), false},
        {"a repeated key", patch32(good, rec(11), keyAt(10)), false},
        {"a repeated key across blocks", patch32(good, rec(255), keyAt(254)), false},
        {"the end marker in the middle", patch32(good, rec(50), ST_END_KEY), false},
        {"no end marker", patch32(good, rec(299), 0xFFFFFFF0u), false},
        {"cut inside the first block", good.substr(0, 4 + 2000), false},
        {"cut inside the count", good.substr(0, 2), false},
        {"an empty file", "", false},
    };
    std::string file = Scratch("table");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fixture f;
        // No multiple of 16, so key 3 cannot come from the file and finding it later would mean
        // that old contents survived.
        Insert(f.t, 3);
        WriteFile(file, k.bytes);
        int32_t err = -1;
        int rc = LoadFromFile(f.t, file, &err);
        EXPECT_EQ(rc, k.loads ? 0 : -1);
        EXPECT_EQ(err, k.loads ? 0 : 1);
        STResult r;
        ASSERT_EQ(STfind(&f.t, 3, &r), 0);
        EXPECT_EQ(r.flag, 1) << "what was there before the load is gone either way";
        if (k.loads) {
            EXPECT_EQ(Records(f.t).size(), 299u);
            continue;
        }
        EXPECT_TRUE(Records(f.t).empty()) << "a failed load leaves the table as new";
        EXPECT_EQ(f.t.recordCount, 1);
        EXPECT_EQ(Insert(f.t, 8), 0);
        ASSERT_EQ(STfind(&f.t, 8, &r), 0);
        EXPECT_EQ(r.flag, 0);
        EXPECT_EQ(ReadTree(f.t).fault, "");
    }
}

// An internal reference has room for blocks below 32768 only: the insert that could need block 32768
// is refused, and the table stays whole.
TEST_F(SortedTable, RefusesTheInsertThatWouldNeedBlock32768) {
    Pool pool = Pool::Win(256, 40000);
    STTable t{};
    ASSERT_EQ(STinit(&t, pool), 0);
    uint32_t n = 0;
    // Ascending even keys leave each odd key free for the checks below. The loop ends at the first
    // refusal, with n the number of keys accepted; the bound only keeps it finite.
    while (n < 10000000 && Insert(t, 2 * (n + 1)) == 0)
        ++n;
    ASSERT_LT(n, 10000000u);
    EXPECT_GT(n, 5000000u);
    EXPECT_LE(t.blockCount, 32768);
    EXPECT_GT(t.blockCount, 32760);
    STResult r;
    // The first, a middle and the last accepted key; halving n before doubling keeps the middle
    // one even.
    for (uint32_t k : {2u, 2 * (n / 2), 2 * n}) {
        ASSERT_EQ(STfind(&t, k, &r), 0);
        EXPECT_EQ(r.flag, 0);
        EXPECT_EQ(ValueOf(r), MakeValue(k));
    }
    EXPECT_EQ(Insert(t, 3), 0) << "a leaf with room takes a key without a new block";
    EXPECT_EQ(Insert(t, 2, &r), 0);
    EXPECT_EQ(r.flag, 1);
    TreeShape s = ReadTree(t);
    EXPECT_EQ(s.fault, "");
    // The n even keys, key 3 and the end marker; inserting key 2 again added nothing.
    EXPECT_EQ(s.keys.size(), size_t(n) + 2);
    STuninit(&t);
}

namespace {

// A backing file whose writes can be made to fail.
struct FlakyDisk {
    int fd = -1;
    off_t pos = 0;
    bool failWrites = false;
};
// OpenFlaky takes its disk from here, so this has to be set before BMinit is given that function.
FlakyDisk* g_flaky;
// A short transfer counts as a failure. pread does not move pos, so the position is whatever the
// last seek set.
int FlakyRead(void* d, void* b) {
    auto* f = static_cast<FlakyDisk*>(d);
    return pread(f->fd, b, 4096, f->pos) == 4096 ? 0 : -1;
}
int FlakySeek(void* d, uint32_t off) {
    static_cast<FlakyDisk*>(d)->pos = off;
    return 0;
}
int FlakyWrite(void* d, const void* b) {
    auto* f = static_cast<FlakyDisk*>(d);
    if (f->failWrites) return -1;
    return pwrite(f->fd, b, 4096, f->pos) == 4096 ? 0 : -1;
}
int FlakyClose(void* d) {
    return close(static_cast<FlakyDisk*>(d)->fd);
}
int OpenFlaky(BMControl* c, void*) {
    c->file = BMFile{g_flaky, FlakyRead, FlakySeek, FlakyWrite, FlakyClose};
    return 0;
}
int CloseFlaky(BMControl* c, void*) {
    return c->file.close(c->file.data);
}
void* BufAlloc(void*) {
    return calloc(1, 4096);
}
void BufFree(void* p, void*) {
    free(p);
}

} // namespace

// Three buffers: the split of a full root leaf gets two nodes from memory and fails on the third,
// which needs a buffer that cannot be written out.
TEST_F(SortedTable, AnInsertThatFailsPartWayLeavesTheTableRefusingUntilUninit) {
    FlakyDisk disk;
    disk.fd = open(Scratch("disk").c_str(), O_RDWR | O_CREAT, 0600);
    g_flaky = &disk;
    BMControl c{};
    c.initialBuffers = c.maxBuffers = c.savedMaxBuffers = 3;
    c.diskSlots = 4;
    ASSERT_EQ(BMinit(&c, zqMemAlloc, zqMemFree, BufAlloc, nullptr, OpenFlaky, BufFree, 20), 0);
    STTable t{};
    ASSERT_EQ(STinit(&t, &c), 0);
    // With the end marker the root leaf now holds 255 records, so the next new key must split it.
    for (uint32_t k : Ascending(254))
        ASSERT_EQ(Insert(t, k), 0);
    disk.failWrites = true;
    EXPECT_EQ(Insert(t, 8), -1);
    // Writes work again before the calls below, so their -1 comes from the table's own refusal and
    // not from the disk.
    disk.failWrites = false;
    STResult r;
    Value12 v{};
    // Key 16 was inserted above. A key that is merely missing would give 0 with flag 1, not -1.
    EXPECT_EQ(STfind(&t, 16, &r), -1);
    EXPECT_EQ(Insert(t, 9), -1);
    EXPECT_EQ(STupdate(&t, 16, v.data(), &r), -1);
    EXPECT_EQ(STforEach(
                  &t, [](uint8_t*, void*) { return 0; }, nullptr),
              -1);
    int32_t err = 0;
    EXPECT_EQ(STstore(&t, &err), -1);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(STuninit(&t), 0);
    // The same control serves the new table, so the failed insert has not made the buffers
    // unusable.
    ASSERT_EQ(STinit(&t, &c), 0);
    EXPECT_EQ(Insert(t, 16), 0);
    ASSERT_EQ(STfind(&t, 16, &r), 0);
    EXPECT_EQ(r.flag, 0);
    STuninit(&t);
    // The control goes after the table that uses it, and CloseFlaky closes the descriptor.
    BMuninit(&c, CloseFlaky);
}
