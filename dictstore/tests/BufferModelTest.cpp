/*
 * Drives the buffer pool next to a simple model and compares the bytes after each step, then looks
 * at two tight situations by hand. The model is a map from key to block contents plus the key each
 * slot holds, and from these it predicts whether a pin must succeed. Drops decided by the pool
 * reach the model through the eviction callback, since it cannot foresee them. The two later tests
 * use up all disk slots, and let a callback pin blocks while an eviction is still going on.
 */
#include "PicvaultTestSupport.h"

#include <map>
#include <random>
#include <set>

namespace {

using Block = std::vector<uint8_t>;

struct Model {
    std::map<uint32_t, Block> bytes; // absent: zeros
    uint32_t slotKey[20];
    // All ones marks an empty slot. It cannot clash with a key of the random test, whose object
    // ids are the two ids handed out first.
    Model() { std::fill(std::begin(slotKey), std::end(slotKey), 0xFFFFFFFFu); }
    const Block& Of(uint32_t key) {
        auto it = bytes.find(key);
        // A block asked for the first time is entered as zeros, matching what the pool gives for a
        // block that was not written.
        if (it == bytes.end()) it = bytes.emplace(key, Block(BM_BLOCK_SIZE, 0)).first;
        return it->second;
    }
    // Counts blocks and not slots, because several slots on the same block share one buffer.
    int DistinctPinned() const {
        std::set<uint32_t> s;
        for (uint32_t k : slotKey)
            if (k != 0xFFFFFFFFu) s.insert(k);
        return int(s.size());
    }
    bool Pinned(uint32_t key) const {
        return std::find(std::begin(slotKey), std::end(slotKey), key) != std::end(slotKey);
    }
};

struct Dropped {
    Model* model;
    uint16_t object;
};
int OnDrop(void* data, uint16_t block) {
    auto* d = static_cast<Dropped*>(data);
    // Runs inside the pin that caused the eviction. Forgetting the bytes makes the model expect
    // zeros, and the 0 returned lets the pool drop the block.
    d->model->bytes.erase(BM_KEY(d->object, block));
    return 0;
}

} // namespace

// Random pins, writes, releases, abandons and id releases against a plain map of block bytes.
TEST(BufferModel, AgreesWithAPlainMap) {
    for (uint16_t buffers = 3; buffers <= 5; ++buffers) {
        SCOPED_TRACE(buffers);
        // The seed is fixed for each pool size, so a failing step can be repeated exactly.
        std::mt19937 rng(1000 + buffers);
        Pool pool = Pool::Debug(buffers);
        BMControl* c = pool;
        Model m;
        // A braced list is evaluated from left to right, so ids[0] is certain to be the first id.
        uint16_t ids[2] = {BMgetID(c), BMgetID(c)};
        ASSERT_EQ(ids[0], 16);
        Dropped drop{&m, ids[1]};
        BMregisterCallback(c, ids[1], &drop, OnDrop); // only the second object drops abandonable blocks
        // Two objects of seven blocks give 14 keys for at most 5 buffers, which keeps evictions
        // frequent.
        auto randomKey = [&] { return BM_KEY(ids[rng() % 2], rng() % 7); };
        auto pinnedSlot = [&]() -> int {
            std::vector<int> held;
            for (int s = 1; s < 8; ++s)
                if (m.slotKey[s] != 0xFFFFFFFFu) held.push_back(s);
            return held.empty() ? -1 : held[rng() % held.size()];
        };
        for (int step = 0; step < 20000; ++step) {
            int op = int(rng() % 100);
            if (op < 35) {
                uint16_t slot = uint16_t(1 + rng() % 7);
                uint32_t key = randomKey();
                uint32_t old = m.slotKey[slot];
                // The slot is emptied before counting, as the pool gives up the old pin first, and
                // it stays empty if the pin fails. With 3 buffers and three different blocks
                // pinned, moving one slot to a fourth block leaves two pinned, so it fits.
                m.slotKey[slot] = 0xFFFFFFFFu;
                bool fits = old == key || m.Pinned(key) || m.DistinctPinned() < buffers;
                ASSERT_EQ(BMsetPointerTo(c, slot, key), fits ? 0 : -1) << "step " << step;
                if (fits) m.slotKey[slot] = key;
            } else if (op < 60) {
                int s = pinnedSlot();
                if (s < 0) continue;
                uint32_t key = m.slotKey[s];
                Block b = m.Of(key);
                for (int i = 0; i < 8; ++i)
                    b[rng() % BM_BLOCK_SIZE] = uint8_t(rng());
                // Overwrites the buffer with the model's block including the changed bytes, so
                // both sides hold the same contents before the mark.
                std::memcpy(c->slots[s].address, b.data(), BM_BLOCK_SIZE);
                ASSERT_EQ(BMmarkBufferDirty(c, uint16_t(s)), 0);
                m.bytes[key] = b;
            } else if (op < 85) {
                int s = pinnedSlot();
                if (s < 0) continue;
                // A successful release answers with the slot number.
                ASSERT_EQ(BMreleasePointer(c, uint16_t(s)), s);
                m.slotKey[s] = 0xFFFFFFFFu;
            } else if (op < 91) {
                uint32_t key = randomKey();
                BMabandonBlock(c, key);
                m.bytes.erase(key);
                for (uint32_t& k : m.slotKey)
                    if (k == key) k = 0xFFFFFFFFu;
            } else if (op < 98) {
                int s = pinnedSlot(); // only blocks in memory: a block on disk alone would lose its bytes
                if (s < 0) continue;
                ASSERT_EQ(BMmarkAbandonable(c, m.slotKey[s]), 0);
            } else {
                if (m.DistinctPinned() >= buffers) continue; // the id bitmap needs a buffer
                int which = int(rng() % 2);
                uint16_t id = ids[which];
                ASSERT_EQ(BMreleaseID(c, id), 0);
                // The object id is the upper 16 bits of the key. erase returns the next element,
                // so the loop stays valid while it removes.
                for (auto it = m.bytes.begin(); it != m.bytes.end();)
                    it = (it->first >> 16) == id ? m.bytes.erase(it) : std::next(it);
                for (uint32_t& k : m.slotKey)
                    if ((k >> 16) == id) k = 0xFFFFFFFFu;
                ASSERT_EQ(BMgetID(c), id) << "the lowest free id comes back";
                // Releasing the id also removed its callback. Without a new registration,
                // abandonable blocks of this object would be written back and no longer dropped.
                if (which == 1) BMregisterCallback(c, id, &drop, OnDrop);
            }
            ASSERT_LE(c->bufferCount, c->maxBuffers);
            for (int s = 1; s < 8; ++s) {
                if (m.slotKey[s] == 0xFFFFFFFFu) continue;
                ASSERT_EQ(std::memcmp(c->slots[s].address, m.Of(m.slotKey[s]).data(), BM_BLOCK_SIZE), 0)
                    << "step " << step << " slot " << s;
            }
        }
        // Empty slots are released as well, so the results are not checked here. Afterwards
        // nothing is pinned and each of the 14 blocks can be brought in.
        for (int s = 1; s < 8; ++s)
            BMreleasePointer(c, uint16_t(s));
        for (int id = 0; id < 2; ++id)
            for (uint16_t b = 0; b < 7; ++b) {
                uint32_t key = BM_KEY(ids[id], b);
                ASSERT_EQ(BMsetPointerTo(c, 1, key), 0);
                EXPECT_EQ(std::memcmp(c->slots[1].address, m.Of(key).data(), BM_BLOCK_SIZE), 0);
            }
        // Makes sure that the run really used the backing file and did not pass from memory alone.
        EXPECT_GT(c->blocksWritten, 0u);
        EXPECT_GT(c->blocksRead, 0u);
    }
}

namespace {
void* CallocBuffer(void*) {
    return calloc(1, BM_BLOCK_SIZE);
}
void FreeBuffer(void* p, void*) {
    free(p);
}
void Stamp(BMControl* c, uint16_t slot, uint8_t v) {
    std::memset(c->slots[slot].address, v, BM_BLOCK_SIZE);
    BMmarkBufferDirty(c, slot);
}
bool Stamped(BMControl* c, uint16_t slot, uint8_t v) {
    for (int i = 0; i < BM_BLOCK_SIZE; ++i)
        if (c->slots[slot].address[i] != v) return false;
    return true;
}
} // namespace

// Three buffers and two disk slots hold five blocks (the id bitmap among them); a sixth cannot be had.
TEST(BufferModel, OutOfDiskSlotsFailsAndLosesNothing) {
    BMControl c{};
    c.initialBuffers = c.maxBuffers = c.savedMaxBuffers = 3;
    c.diskSlots = 2;
    ASSERT_EQ(BMinit(&c, zqMemAlloc, zqMemFree, CallocBuffer, nullptr, BMFileSet, FreeBuffer, 20), 0);
    const uint32_t k[5] = {BM_KEY(16, 0), BM_KEY(16, 1), BM_KEY(16, 2), BM_KEY(16, 3), BM_KEY(16, 4)};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(BMsetPointerTo(&c, 1, k[i]), 0) << i;
        // The stamps start at 1, so a block that came back as zeros cannot be taken for a good
        // one.
        Stamp(&c, 1, uint8_t(i + 1));
        BMreleasePointer(&c, 1);
    }
    // Four data blocks and the id bitmap already fill the three buffers and two disk slots. k[4]
    // would be the sixth block.
    EXPECT_EQ(BMsetPointerTo(&c, 1, k[4]), -1) << "the block to evict would need a third disk slot";
    EXPECT_EQ(BMmarkBufferDirty(&c, 1), -1) << "its slot is left empty";
    for (int i = 1; i < 4; ++i) {
        // k[1] to k[3] are still in memory after the failure, which leaves k[0] and the bitmap in
        // the two disk slots.
        ASSERT_EQ(BMsetPointerTo(&c, uint16_t(i), k[i]), 0) << "in memory, read back at once";
        EXPECT_TRUE(Stamped(&c, uint16_t(i), uint8_t(i + 1)));
    }
    for (int i = 1; i < 4; ++i)
        BMreleasePointer(&c, uint16_t(i));
    // Two buffers become free without anything being written, which is the only way to make room
    // while the disk slots are full.
    BMabandonBlock(&c, k[2]);
    BMabandonBlock(&c, k[3]);
    ASSERT_EQ(BMsetPointerTo(&c, 1, k[0]), 0) << "on disk, read back once buffers are free";
    EXPECT_TRUE(Stamped(&c, 1, 1));
    BMreleasePointer(&c, 1);
    EXPECT_EQ(BMgetID(&c), 16) << "the id bitmap came back from its disk slot";
    BMuninit(&c, BMFileUnset);
}

namespace {

// Drops abandonable blocks of one object, noting each drop in a register block of another object, the
// way the dictionary notes dropped data blocks in its directory.
struct Register {
    BMControl* c;
    uint16_t object;
    int refused = 0;
};
// Kept apart from slots 1 and 2, which the test uses, so that the callback does not replace a pin
// of its caller.
constexpr uint16_t kRegisterSlot = 7;
int NoteDrop(void* data, uint16_t block) {
    auto* r = static_cast<Register*>(data);
    // This pin may itself evict an abandonable block and so call NoteDrop again before it returns.
    if (BMsetPointerTo(r->c, kRegisterSlot, BM_KEY(r->object, 0)) != 0) {
        ++r->refused;
        // Any drop that cannot be noted is refused, and the pool then writes the block out. No
        // block is lost without a note.
        return -1;
    }
    r->c->slots[kRegisterSlot].address[block] = 1;
    BMmarkBufferDirty(r->c, kRegisterSlot);
    BMreleasePointer(r->c, kRegisterSlot);
    return 0;
}

} // namespace

// Three buffers, three abandonable blocks and the register on disk: pinning the register makes each
// drop's callback pin it again, nested, until one block must be written out instead. The register is
// then in one buffer only and notes exactly the blocks that were dropped.
TEST(BufferModel, ACallbackThatPinsTheBlockBeingPinnedKeepsOneCopy) {
    Pool pool = Pool::Debug(3);
    BMControl* c = pool;
    uint16_t data = BMgetID(c), reg = BMgetID(c);
    Register r{c, reg};
    BMregisterCallback(c, data, &r, NoteDrop);
    auto put = [&](uint32_t key, uint8_t v, bool abandonable) {
        ASSERT_EQ(BMsetPointerTo(c, 1, key), 0);
        std::memset(c->slots[1].address, v, BM_BLOCK_SIZE);
        BMmarkBufferDirty(c, 1);
        BMreleasePointer(c, 1);
        if (abandonable) BMmarkAbandonable(c, key);
    };
    put(BM_KEY(reg, 0), 0, false);
    for (uint8_t b = 1; b <= 3; ++b)
        put(BM_KEY(data, b), b, true); // the register goes to disk
    // Block 1 is to be dropped, and its callback pins the register, which evicts block 2, whose
    // callback in turn evicts block 3. The third callback finds no buffer, so block 3 is written
    // out, its buffer takes the register, and the two waiting callbacks note their drops in it.
    ASSERT_EQ(BMsetPointerTo(c, 2, BM_KEY(reg, 0)), 0);
    const uint8_t* notes = c->slots[2].address;
    // Copied while the slot is pinned, because the address may serve another block after the
    // release.
    std::vector<uint8_t> noted(notes + 1, notes + 4);
    BMreleasePointer(c, 2);
    EXPECT_EQ(noted, std::vector<uint8_t>({1, 1, 0})) << "the third was written out, not dropped";
    for (uint8_t b = 1; b <= 3; ++b) {
        ASSERT_EQ(BMsetPointerTo(c, 1, BM_KEY(data, b)), 0);
        // A block noted as dropped has to read as zeros, and one not noted must still have its own
        // number in every byte.
        uint8_t want = noted[b - 1] ? 0 : b;
        const uint8_t* p = c->slots[1].address;
        EXPECT_TRUE(std::all_of(p, p + BM_BLOCK_SIZE, [&](uint8_t x) { return x == want; })) << int(b);
        BMreleasePointer(c, 1);
    }
    ASSERT_EQ(BMsetPointerTo(c, 2, BM_KEY(reg, 0)), 0);
    // Reading the data blocks has moved the register about. Its notes must be unchanged, and the
    // count below shows that only one drop was refused.
    EXPECT_EQ(std::vector<uint8_t>(c->slots[2].address + 1, c->slots[2].address + 4), noted);
    EXPECT_EQ(r.refused, 1);
}
