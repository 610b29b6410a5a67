/*
 * Checks the buffer pool by pinning more blocks than it has buffers, so that contents must travel
 * to the backing file and back. Small helpers write a seeded pattern into a block and later
 * compare it, going through slot 9 so that the low slots stay free for the pins a case holds
 * itself. The edge cases are a table of lambdas, each run on its own pool, because ids, callbacks
 * and pins would otherwise carry over. Later tests bring their own backing file or counting
 * allocators, to reach a failed write and to balance what was taken against what was given back.
 * The last ones make the heap refuse requests through a test hook, which is global and has to be
 * switched off again.
 */
#include "PicvaultTestSupport.h"
#include "TestHooks.h"

#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <set>
#include <sys/stat.h>

extern "C" int HeaderInCBlockKey(void);

namespace {

class BufferManager : public PlatformTestEnv {};

uint8_t* At(BMControl* c, uint16_t slot) {
    return c->slots[slot].address;
}

bool AllZero(const uint8_t* p) {
    for (int i = 0; i < BM_BLOCK_SIZE; ++i)
        if (p[i]) return false;
    return true;
}

// The byte at i is seed + 7 * i modulo 256, so seed 11 gives 11, 18, 25 and so on. Two different
// seeds differ at every position, which means a mixed-up block cannot pass for the right one.
void Fill(uint8_t* p, uint8_t seed) {
    for (int i = 0; i < BM_BLOCK_SIZE; ++i)
        p[i] = uint8_t(seed + i * 7);
}

bool Holds(const uint8_t* p, uint8_t seed) {
    for (int i = 0; i < BM_BLOCK_SIZE; ++i)
        if (p[i] != uint8_t(seed + i * 7)) return false;
    return true;
}

// Writes a pattern into the block and leaves it unpinned and dirty.
void Put(BMControl* c, uint32_t key, uint8_t seed) {
    // A failed assertion leaves only this helper, not the test that called it; the test goes on
    // with the failure recorded.
    ASSERT_EQ(BMsetPointerTo(c, 9, key), 0);
    Fill(At(c, 9), seed);
    // Must come before the release: marking goes through the slot, and an empty slot is refused.
    BMmarkBufferDirty(c, 9);
    BMreleasePointer(c, 9);
}

// Pins the block, checks the pattern and releases it again.
bool ReadsBack(BMControl* c, uint32_t key, uint8_t seed) {
    // A failed pin also counts as false, so a false answer does not by itself mean wrong bytes.
    if (BMsetPointerTo(c, 9, key) != 0) return false;
    bool ok = Holds(At(c, 9), seed);
    BMreleasePointer(c, 9);
    return ok;
}

bool ReadsZero(BMControl* c, uint32_t key) {
    if (BMsetPointerTo(c, 9, key) != 0) return false;
    bool ok = AllZero(At(c, 9));
    BMreleasePointer(c, 9);
    return ok;
}

// Pins and releases enough other blocks that everything unpinned leaves memory.
void Churn(BMControl* c, int blocks) {
    // The blocks belong to object 900, apart from the objects the cases look at, and are dirty, so
    // evicting them needs disk slots too. Six of them are twice what a pool of three buffers can
    // hold.
    for (int i = 0; i < blocks; ++i)
        Put(c, BM_KEY(900, i), uint8_t(i));
}

// Records which blocks the pool offered for dropping. With answer 0 the block is dropped, with 1
// it is kept and written to the file.
struct EvictLog {
    std::vector<uint16_t> blocks;
    int answer = 0;
};
int LogEviction(void* data, uint16_t block) {
    auto* log = static_cast<EvictLog*>(data);
    log->blocks.push_back(block);
    return log->answer;
}

} // namespace

TEST(PicvaultHeader, CompilesAsC) {
    EXPECT_EQ(HeaderInCBlockKey(), 1);
}

// Edge cases and decided behaviours, each on a fresh pool of three buffers.
TEST_F(BufferManager, EdgeCases) {
    // Three keys belong to object 16 and d to object 17, so a callback registered for 16 does not
    // concern d.
    const uint32_t a = BM_KEY(16, 1), b = BM_KEY(16, 2), cKey = BM_KEY(16, 3), d = BM_KEY(17, 0);
    struct Case {
        const char* name;
        std::function<void(BMControl*)> run;
    };
    const Case cases[] = {
        {"a block never written reads as zeros", [&](BMControl* c) { EXPECT_TRUE(ReadsZero(c, a)); }},
        {"pinning the key a slot holds keeps the pin count",
         [&](BMControl* c) {
             ASSERT_EQ(BMsetPointerTo(c, 1, a), 0);
             // If this second pin were counted, the single release below would leave a pinned, and
             // b, cKey and d would not all fit.
             ASSERT_EQ(BMsetPointerTo(c, 1, a), 0);
             BMreleasePointer(c, 1); // a is unpinned now, so three more blocks fit in three buffers
             EXPECT_EQ(BMsetPointerTo(c, 2, b), 0);
             EXPECT_EQ(BMsetPointerTo(c, 3, cKey), 0);
             EXPECT_EQ(BMsetPointerTo(c, 4, d), 0);
             // b, cKey and d now pin all three buffers, so there is nothing to evict.
             EXPECT_EQ(BMsetPointerTo(c, 5, BM_KEY(17, 1)), -1)
                 << "a fourth pinned block needs a fourth buffer";
             EXPECT_EQ(BMmarkBufferDirty(c, 5), -1) << "the failed pin leaves its slot empty";
         }},
        {"the first ids are 16 and 17",
         [&](BMControl* c) {
             EXPECT_EQ(BMgetID(c), 16);
             EXPECT_EQ(BMgetID(c), 17);
         }},
        {"a released id comes back before any higher one",
         [&](BMControl* c) {
             for (int i = 16; i <= 19; ++i)
                 ASSERT_EQ(BMgetID(c), i);
             // The ids are released in descending order, so a plain first-in, first-out list would
             // give 18 first; the test wants the lowest, 17. After 18 comes 20, because 19 is
             // still in use.
             EXPECT_EQ(BMreleaseID(c, 18), 0);
             EXPECT_EQ(BMreleaseID(c, 17), 0);
             EXPECT_EQ(BMgetID(c), 17);
             EXPECT_EQ(BMgetID(c), 18);
             EXPECT_EQ(BMgetID(c), 20);
         }},
        {"a dirty block evicted and pinned again has its bytes",
         [&](BMControl* c) {
             Put(c, a, 11);
             // Compared with the counter after the read, to prove that the pattern did not simply
             // stay in memory.
             uint32_t before = c->blocksRead;
             Churn(c, 6);
             EXPECT_TRUE(ReadsBack(c, a, 11));
             EXPECT_GT(c->blocksRead, before) << "it came back from the backing file";
         }},
        {"an abandoned block reads as zeros",
         [&](BMControl* c) {
             Put(c, a, 12);
             BMabandonBlock(c, a);
             EXPECT_TRUE(ReadsZero(c, a));
             Put(c, b, 13);
             Churn(c, 6); // b is on disk only
             // Abandoning must also forget the copy in the file, otherwise the next pin would
             // bring seed 13 back.
             BMabandonBlock(c, b);
             EXPECT_TRUE(ReadsZero(c, b));
         }},
        {"abandoning empties every slot that held the block",
         [&](BMControl* c) {
             ASSERT_EQ(BMsetPointerTo(c, 1, a), 0);
             // Slot 2 pins the block that slot 1 holds, so one buffer now has two slots pointing
             // at it.
             ASSERT_EQ(BMsetPointerToPointer(c, 2, 1), 0);
             BMabandonBlock(c, a);
             EXPECT_EQ(BMmarkBufferDirty(c, 1), -1);
             EXPECT_EQ(BMmarkBufferDirty(c, 2), -1);
         }},
        {"one block pinned in all twenty slots stays pinned until the last release",
         [&](BMControl* c) {
             ASSERT_EQ(BMsetPointerTo(c, 0, a), 0);
             Fill(At(c, 0), 21);
             BMmarkBufferDirty(c, 0);
             for (uint16_t s = 1; s < 20; ++s)
                 ASSERT_EQ(BMsetPointerToPointer(c, s, 0), 0);
             // Slot 0 is left out on purpose: it holds the one pin that must still keep the block
             // in memory.
             for (uint16_t s = 1; s < 20; ++s)
                 BMreleasePointer(c, s);
             ASSERT_EQ(BMsetPointerTo(c, 1, b), 0);
             ASSERT_EQ(BMsetPointerTo(c, 2, cKey), 0);
             // a, b and cKey each pin a buffer, so d has to wait for the release of slot 0, after
             // which a is the only block that can be evicted.
             EXPECT_EQ(BMsetPointerTo(c, 3, d), -1) << "a is still pinned once";
             BMreleasePointer(c, 0);
             EXPECT_EQ(BMsetPointerTo(c, 3, d), 0);
             BMreleasePointer(c, 1);
             BMreleasePointer(c, 2);
             BMreleasePointer(c, 3);
             // The block was marked once, before the other nineteen pins. Pinning d pushed it out,
             // so the pattern is there only if that mark led to a write.
             EXPECT_TRUE(ReadsBack(c, a, 21)) << "the dirty flag survived twenty pins";
         }},
        {"when every id is in use the answer is 0",
         [&](BMControl* c) {
             std::set<uint16_t> ids;
             for (int i = 16; i < 32768; ++i)
                 ids.insert(BMgetID(c));
             // Ids 16 to 32767 make 32752 values. A repeated id would make the set smaller, and a
             // 0 would show up as its first element.
             EXPECT_EQ(ids.size(), 32768u - 16u);
             EXPECT_EQ(*ids.begin(), 16);
             EXPECT_EQ(*ids.rbegin(), 32767);
             EXPECT_EQ(BMgetID(c), 0);
             BMreleaseID(c, 4000);
             // 4000 is the only free id at this point, so the search has to find a single gap
             // among all the others.
             EXPECT_EQ(BMgetID(c), 4000);
         }},
        {"ids below 16 cannot be released", [&](BMControl* c) { EXPECT_EQ(BMreleaseID(c, 3), -1); }},
        {"callback keys are not blocks",
         [&](BMControl* c) {
             EXPECT_EQ(BMsetPointerTo(c, 1, BM_KEY(1, 16)), -1);
             EXPECT_EQ(BMsetPointerTo(c, 1, BM_KEY(2, 16)), -1);
         }},
        {"an abandonable block with a callback is dropped and reported",
         [&](BMControl* c) {
             EvictLog log;
             ASSERT_EQ(BMregisterCallback(c, 16, &log, LogEviction), 0);
             Put(c, b, 31);
             BMmarkAbandonable(c, b);
             Churn(c, 6);
             // The callback receives the block number within its object, here 2 from BM_KEY(16,
             // 2), and not the whole key.
             EXPECT_EQ(log.blocks, std::vector<uint16_t>{2});
             EXPECT_TRUE(ReadsZero(c, b));
         }},
        {"a callback that keeps the block has it written back",
         [&](BMControl* c) {
             EvictLog log;
             log.answer = 1;
             BMregisterCallback(c, 16, &log, LogEviction);
             Put(c, b, 32);
             BMmarkAbandonable(c, b);
             Churn(c, 6);
             // The block is offered once. The answer 1 sends it to the file, and from there it
             // reads back with its pattern.
             EXPECT_EQ(log.blocks.size(), 1u);
             EXPECT_TRUE(ReadsBack(c, b, 32));
         }},
        {"an abandonable block without a callback is written back",
         [&](BMControl* c) {
             // d is in object 17, which has no callback to report a drop to, so its bytes must be
             // kept.
             Put(c, d, 33);
             BMmarkAbandonable(c, d);
             Churn(c, 6);
             EXPECT_TRUE(ReadsBack(c, d, 33));
         }},
        {"marking dirty takes back abandonable",
         [&](BMControl* c) {
             EvictLog log;
             BMregisterCallback(c, 16, &log, LogEviction);
             Put(c, b, 34);
             BMmarkAbandonable(c, b);
             // The second Put marks the block dirty again after it was declared abandonable. The
             // newer bytes count, so the callback must stay silent and seed 35 must survive.
             Put(c, b, 35);
             Churn(c, 6);
             EXPECT_TRUE(log.blocks.empty());
             EXPECT_TRUE(ReadsBack(c, b, 35));
         }},
        {"releasing an id drops its blocks and its callback",
         [&](BMControl* c) {
             EvictLog log;
             ASSERT_EQ(BMgetID(c), 16);
             BMregisterCallback(c, 16, &log, LogEviction);
             Put(c, a, 36);
             Put(c, BM_KEY(17, 5), 37);
             ASSERT_EQ(BMreleaseID(c, 16), 0);
             // Getting 16 again puts the same keys back in use, so anything left over from the
             // object's earlier life would show in the checks below.
             ASSERT_EQ(BMgetID(c), 16);
             EXPECT_TRUE(ReadsZero(c, a));
             Put(c, b, 38);
             BMmarkAbandonable(c, b);
             Churn(c, 6);
             // b is abandonable once more, but the old callback went with the released id. It is
             // therefore written back like a block without a callback.
             EXPECT_TRUE(log.blocks.empty());
             EXPECT_TRUE(ReadsBack(c, b, 38));
             EXPECT_TRUE(ReadsBack(c, BM_KEY(17, 5), 37)) << "other objects keep their blocks";
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Pool pool = Pool::Debug(3);
        ASSERT_NE(pool.get(), nullptr);
        k.run(pool);
        EXPECT_LE(pool.get()->bufferCount, pool.get()->maxBuffers);
    }
}

TEST_F(BufferManager, FreezeAndThawCounts) {
    struct Case {
        uint16_t maxBuffers;
        int frozen;
    };
    // A pool of 40 shrinks to 20 when frozen, while a pool of 5 is already small and keeps all its
    // buffers.
    for (Case k : {Case{40, 20}, Case{5, 5}}) {
        SCOPED_TRACE(k.maxBuffers);
        Pool pool = Pool::Win(k.maxBuffers, 200);
        ASSERT_NE(pool.get(), nullptr);
        // One block for each allowed buffer, which makes the pool grow to its limit. Put releases
        // each one, so freezing is free to evict them.
        for (int i = 0; i < k.maxBuffers; ++i)
            Put(pool, BM_KEY(16, i), uint8_t(i));
        EXPECT_EQ(pool.get()->bufferCount, k.maxBuffers);
        EXPECT_EQ(BMFreezeBufferCount(pool), k.frozen);
        EXPECT_EQ(pool.get()->bufferCount, k.frozen);
        // In the first case 40 blocks are read through at most 20 buffers, so a good part of them
        // must have been written out when the pool shrank.
        for (int i = 0; i < k.maxBuffers; ++i)
            EXPECT_TRUE(ReadsBack(pool, BM_KEY(16, i), uint8_t(i)));
        EXPECT_LE(pool.get()->bufferCount, k.frozen);
        EXPECT_EQ(BMThawBufferCount(pool), k.maxBuffers);
        for (int i = 0; i < k.maxBuffers; ++i)
            EXPECT_TRUE(ReadsBack(pool, BM_KEY(16, i), uint8_t(i)));
        // The peak covers the whole run, so it would also reveal a moment above the limit that the
        // counts in between do not show.
        EXPECT_LE(pool.get()->peakBuffers, k.maxBuffers);
    }
}

namespace {

// Descriptors open on deleted files whose name begins with the prefix.
std::vector<int> DeletedFilesUnder(const std::string& prefix) {
    // Linux shows every open descriptor as a link in this folder and adds " (deleted)" to the
    // target once the file has lost its name. That is how an unlinked file can still be found
    // here.
    std::vector<int> fds;
    DIR* d = opendir("/proc/self/fd");
    while (dirent* e = readdir(d)) {
        char target[4096];
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        // The entries "." and ".." are not links, so readlink fails on them and they are passed
        // over.
        if (n <= 0) continue;
        // readlink writes no terminating zero; the buffer size was given one short to leave room
        // for it.
        target[n] = 0;
        std::string t(target);
        // The suffix is 10 characters long. The size test comes before substr, whose start would
        // otherwise wrap round for a short target.
        if (t.rfind(prefix, 0) == 0 && t.size() > 10 && t.substr(t.size() - 10) == " (deleted)")
            fds.push_back(atoi(e->d_name));
    }
    closedir(d);
    return fds;
}

} // namespace

TEST_F(BufferManager, BackingFileIsPrivateScratch) {
    std::string prefix = std::string(std::getenv("TMPDIR")) + "/SD";
    BMControl* c = BMWinSetup(3, 50);
    ASSERT_NE(c, nullptr);
    std::vector<int> fds = DeletedFilesUnder(prefix);
    ASSERT_EQ(fds.size(), 1u) << "one unlinked file under $TMPDIR with the prefix SD";
    struct stat st;
    ASSERT_EQ(fstat(fds[0], &st), 0);
    // The mask leaves only the permission bits: read and write for the owner. The link count of 0
    // below confirms that no name in any folder leads to the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 0u);
    Put(c, BM_KEY(16, 0), 1);
    Churn(c, 5);
    EXPECT_EQ(fstat(fds[0], &st), 0);
    EXPECT_EQ(st.st_size % BM_BLOCK_SIZE, 0);
    // One block and five more make six, and three buffers hold at most three of them, so at least
    // three must have been written.
    EXPECT_GE(st.st_size, 3 * BM_BLOCK_SIZE);
    EXPECT_TRUE(ReadsBack(c, BM_KEY(16, 0), 1));
    BMuninit(c, BMFileUnset);
    // The control block is freed on its own and last, because BMuninit still works with it.
    zqMemFree(c, nullptr);
    EXPECT_TRUE(DeletedFilesUnder(prefix).empty());
    EXPECT_EQ(fcntl(fds[0], F_GETFD), -1) << "the descriptor is closed";
}

TEST_F(BufferManager, SetUpFailsWithoutATemporaryFolder) {
    // mkostemp cannot create a file in a folder that does not exist, so opening the backing file
    // fails and the whole set-up has to fail with it.
    setenv("TMPDIR", (Root() + "/missing").c_str(), 1);
    EXPECT_EQ(BMWinSetup(10, 10), nullptr);
}

namespace {

// A backing file whose writes fail from a given slot on, as on a full disk.
struct FullDisk {
    // The position is kept here, because pread and pwrite take an explicit offset and leave the
    // descriptor's own position alone.
    int fd = -1;
    off_t pos = 0;
    uint32_t firstBadSlot = 0xFFFF;
};
int FullRead(void* d, void* b) {
    auto* f = static_cast<FullDisk*>(d);
    return pread(f->fd, b, 4096, f->pos) == 4096 ? 0 : -1;
}
int FullSeek(void* d, uint32_t off) {
    static_cast<FullDisk*>(d)->pos = off;
    return 0;
}
int FullWrite(void* d, const void* b) {
    auto* f = static_cast<FullDisk*>(d);
    // The slot number comes from the byte offset: with firstBadSlot 2, offset 4096 is slot 1 and
    // is written, while 8192 is slot 2 and fails.
    if (uint32_t(f->pos / 4096) >= f->firstBadSlot) return -1;
    return pwrite(f->fd, b, 4096, f->pos) == 4096 ? 0 : -1;
}
int FullClose(void* d) {
    return close(static_cast<FullDisk*>(d)->fd);
}
// OpenFullDisk takes the disk from here, so it must be set before BMinit runs.
FullDisk* g_disk = nullptr;
int OpenFullDisk(BMControl* c, void*) {
    c->file = BMFile{g_disk, FullRead, FullSeek, FullWrite, FullClose};
    return 0;
}
int CloseFullDisk(BMControl* c, void*) {
    return c->file.close(c->file.data);
}
void* TestBufferAlloc(void*) {
    return calloc(1, 4096);
}
void TestBufferFree(void* p, void*) {
    free(p);
}

} // namespace

// Two buffers, four disk slots of which only the first two can be written.
TEST_F(BufferManager, AFailedWriteMarksTheFileFullAndTriesAnotherSlot) {
    FullDisk disk;
    disk.fd = open(Scratch("disk").c_str(), O_RDWR | O_CREAT, 0600);
    disk.firstBadSlot = 2;
    g_disk = &disk;
    BMControl c{};
    c.initialBuffers = c.maxBuffers = c.savedMaxBuffers = 2;
    c.diskSlots = 4;
    ASSERT_EQ(BMinit(&c, zqMemAlloc, zqMemFree, TestBufferAlloc, nullptr, OpenFullDisk, TestBufferFree, 20),
              0);
    const uint32_t a = BM_KEY(16, 0), b = BM_KEY(16, 1), k = BM_KEY(16, 2);
    Put(&c, a, 1);              // bitmap and a fill both buffers
    Put(&c, b, 2);              // the bitmap goes to slot 0
    ASSERT_EQ(BMgetID(&c), 16); // the bitmap comes back from slot 0 (kept there), a goes to slot 1
    ASSERT_EQ(BMsetPointerTo(&c, 1, k), 0) << "b fails at slot 2, then takes the bitmap's slot 0";
    // One failed write moves the next fresh slot to the end, so no further new slots are tried and
    // only slots already given out can serve again.
    EXPECT_EQ(c.nextSlot, c.diskSlots);
    Fill(At(&c, 1), 3);
    BMmarkBufferDirty(&c, 1);
    BMreleasePointer(&c, 1);
    BMabandonBlock(&c, k); // frees a buffer without needing a slot
    EXPECT_TRUE(ReadsBack(&c, a, 1));
    EXPECT_TRUE(ReadsBack(&c, b, 2)) << "the bitmap takes a's slot from the in-memory list";
    EXPECT_EQ(BMgetID(&c), 17) << "the bitmap survived its moves";
    BMuninit(&c, CloseFullDisk);
}

TEST_F(BufferManager, ControlBlockGivesBackEverythingItTook) {
    struct Counts {
        int allocs = 0, frees = 0, buffers = 0;
    } n;
    // The lambdas are passed as plain function pointers and so cannot capture n. A static pointer
    // can be used without a capture.
    static Counts* counts;
    counts = &n;
    auto alloc = [](uint16_t size, void*) -> void* {
        ++counts->allocs;
        return calloc(1, size);
    };
    auto release = [](void* p, void*) {
        ++counts->frees;
        free(p);
    };
    auto balloc = [](void*) -> void* {
        // Unlike the two counters above, this one goes down again on a free, so it tells how many
        // buffers are held at the moment.
        ++counts->buffers;
        return calloc(1, 4096);
    };
    auto bfree = [](void* p, void*) {
        --counts->buffers;
        free(p);
    };
    BMControl c{};
    c.initialBuffers = 2;
    c.maxBuffers = c.savedMaxBuffers = 6;
    c.diskSlots = 100;
    ASSERT_EQ(BMinit(&c, alloc, release, balloc, nullptr, BMFileSet, bfree, 20), 0);
    // Thirty different blocks spread over three objects, for example i = 4 is block 4 of object
    // 17.
    for (int i = 0; i < 30; ++i)
        Put(&c, BM_KEY(16 + i % 3, i), uint8_t(i));
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(ReadsBack(&c, BM_KEY(16 + i % 3, i), uint8_t(i)));
    // The pool started with 2 buffers and grew to its limit of 6, no further.
    EXPECT_EQ(n.buffers, 6);
    BMuninit(&c, BMFileUnset);
    // Without this, the comparison below would also hold if the allocator had not been called at
    // all.
    EXPECT_GT(n.allocs, 0);
    EXPECT_EQ(n.allocs, n.frees);
    EXPECT_EQ(n.buffers, 0);
}

TEST(PicvaultMemory, ZeroedAndSixteenBitSizes) {
    // The ends of the 16-bit range are included: a request for 0 bytes must still give a pointer,
    // and 65535 is the largest that can be asked for.
    for (uint16_t size : {uint16_t(0), uint16_t(1), uint16_t(4096), uint16_t(65535)}) {
        auto* p = static_cast<uint8_t*>(zqMemAlloc(size, nullptr));
        ASSERT_NE(p, nullptr);
        for (uint32_t i = 0; i < size; ++i)
            ASSERT_EQ(p[i], 0);
        if (size) p[size - 1] = 1;
        zqMemFree(p, nullptr);
    }
    zqMemFree(nullptr, nullptr);
}

TEST(PicvaultMemory, WithoutTheReserveARefusedHeapGivesNull) {
    Pool pool = Pool::Debug(4); // the debug set-up makes no reserve
    pvTestRefuseHeap(1);
    EXPECT_EQ(zqMemAlloc(16, nullptr), nullptr);
    pvTestRefuseHeap(0);
}

TEST(PicvaultMemory, TheReserveServesWhenTheHeapRefuses) {
    Pool pool = Pool::Win(30, 100);
    ASSERT_NE(pool.get(), nullptr);
    // Taken while the heap still answers, so that the last line can free a heap block while a
    // reserve exists.
    void* heap = zqMemAlloc(100, nullptr);
    pvTestRefuseHeap(1);
    std::vector<uint8_t*> got;
    while (uint8_t* p = static_cast<uint8_t*>(zqMemAlloc(1000, nullptr))) {
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(p[i], 0);
        std::memset(p, 0xAB, 1000);
        got.push_back(p);
        // Ends the loop with a failure if the reserve kept handing out memory without end.
        ASSERT_LT(got.size(), 40u);
    }
    // Each request takes 1016 bytes with its head. 31 of them take 31496, and the 504 bytes left
    // are too few for another.
    EXPECT_EQ(got.size(), 31u) << "32000 bytes hold 31 requests of 1000 bytes and a 16-byte head";
    for (uint8_t* p : got)
        zqMemFree(p, nullptr);
    uint8_t* again = static_cast<uint8_t*>(zqMemAlloc(30000, nullptr));
    EXPECT_NE(again, nullptr) << "freed reserve blocks are reclaimed";
    // The first request took 30016 of the 32000 bytes, so a second one cannot fit.
    EXPECT_EQ(zqMemAlloc(30000, nullptr), nullptr);
    zqMemFree(again, nullptr);
    pvTestRefuseHeap(0);
    zqMemFree(heap, nullptr); // a heap block, told apart from reserve blocks
}
