// Sorted tables: B+-trees of 16-byte records (32-bit key, 12-byte value) in the blocks of one object.

#include "BufferManager.h"
#include "Node.h"
#include "SortedTableOps.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace pv {
namespace {

// Each job has its own slot in the control block, so one pin does not push out another: a leaf
// split can hold the parent in its slot while NewNode, Fill and FreeNode go through the work slot.
constexpr uint16_t kLeafSlot = 2;
constexpr uint16_t kInternalSlot = 3;
constexpr uint16_t kScratchSlot = 4;
constexpr uint16_t kWorkSlot = 16;
constexpr uint16_t kParentSlot = 19;
constexpr uint32_t kMaxBlocks = 32768; // block 32768 would read as a leaf in an internal reference
constexpr uint32_t kMaxLoadRecords = kMaxBlocks * kLargeCapacity;
constexpr int32_t kNoRef = -1;
// More than an insert's path can take: two blocks for each internal level and three for the leaf.
constexpr uint32_t kMostPathBlocks = 64;

// KindOf, KindIsLeaf and KindIsLarge need the same numbering: small kinds are even, each large
// kind is one above its small one, and both leaf kinds come after the internal ones. The kind is
// also the index into freeList.
int KindOf(bool leaf, bool large) {
    return (leaf ? ST_SMALL_LEAF : ST_SMALL_INTERNAL) + (large ? 1 : 0);
}
bool KindIsLeaf(int kind) {
    return kind >= ST_SMALL_LEAF;
}
bool KindIsLarge(int kind) {
    return (kind & 1) != 0;
}

// Beside the tree, every record's key, value and leaf in a hash table: a find needs no descent and a
// change of a value goes straight to its leaf. It is kept in step on every path that writes a record or
// moves it to another leaf; when it cannot grow it is dropped, and the tree alone answers.
struct IndexSlot {
    uint32_t key;
    int32_t leaf;   // the leaf holding the key
    uint16_t place; // where in the leaf the key was last seen
    // Zero marks an empty slot, which is how calloc delivers a new table. Keys are not taken out
    // one at a time, so probing needs no mark for deleted entries.
    uint16_t used;
    uint8_t value[ST_VALUE_SIZE];
};

struct TableIndex {
    IndexSlot* slots;
    // One less than the slot count, so that an AND wraps a probe from the last slot to the first.
    uint32_t mask;
    uint32_t bits; // the table has 2^bits slots
    uint32_t count;
};

constexpr uint32_t kFirstIndexBits = 10;

// Readers get the index through here, so they see none when PlainPaths() holds. The functions that
// maintain it read t->index directly and keep it in step even then.
TableIndex* IndexOf(STTable* t) {
    return PlainPaths() ? nullptr : static_cast<TableIndex*>(t->index);
}

// Takes the top bits of the 32-bit product, so the result is below 2^bits. With bits at 10 the
// shift is 22 and the result lies in 0 to 1023. bits must not be 0, since a 32-bit value cannot be
// shifted by 32.
uint32_t IndexHash(uint32_t key, uint32_t bits) {
    return (key * 0x9E3779B1u) >> (32 - bits);
}

// Linear probing that ends at the key or at the first empty slot. The loop has no other exit, so
// the table must keep at least one slot empty; IndexPut sees to that by growing at three quarters
// full. The pointer returned is good only until the next grow, clear or drop.
IndexSlot* IndexFind(TableIndex* x, uint32_t key) {
    for (uint32_t i = IndexHash(key, x->bits);; i = (i + 1) & x->mask) {
        IndexSlot& slot = x->slots[i];
        if (!slot.used) return nullptr;
        if (slot.key == key) return &slot;
    }
}

void DropIndex(STTable* t) {
    if (auto* x = static_cast<TableIndex*>(t->index)) {
        std::free(x->slots);
        std::free(x);
    }
    t->index = nullptr;
}

// An empty index (a new one when there is none); none when memory runs out.
void ClearIndex(STTable* t) {
    auto* x = static_cast<TableIndex*>(t->index);
    if (!x) {
        x = static_cast<TableIndex*>(std::calloc(1, sizeof(TableIndex)));
        if (!x) return;
        t->index = x;
    }
    std::free(x->slots);
    x->slots = static_cast<IndexSlot*>(std::calloc(size_t(1) << kFirstIndexBits, sizeof(IndexSlot)));
    x->bits = kFirstIndexBits;
    x->mask = (1u << kFirstIndexBits) - 1;
    x->count = 0;
    if (!x->slots) DropIndex(t);
}

// Rehashes into a table of twice the size. The old slots are freed only after the new ones are
// filled, so a false return leaves the index as it was.
bool GrowIndex(TableIndex* x) {
    if (x->bits >= 30) return false;
    uint32_t size = (x->mask + 1) * 2;
    auto* slots = static_cast<IndexSlot*>(std::calloc(size, sizeof(IndexSlot)));
    if (!slots) return false;
    for (uint32_t i = 0; i <= x->mask; ++i) {
        const IndexSlot& from = x->slots[i];
        if (!from.used) continue;
        // The new table has one more hash bit, so every entry needs its place worked out again;
        // the old position cannot be reused.
        uint32_t j = IndexHash(from.key, x->bits + 1);
        while (slots[j].used)
            j = (j + 1) & (size - 1);
        slots[j] = from;
    }
    std::free(x->slots);
    x->slots = slots;
    x->mask = size - 1;
    ++x->bits;
    return true;
}

// Where the key now lies, with its value when one is given.
void IndexPut(STTable* t, uint32_t key, int32_t leaf, int place, const uint8_t* value) {
    auto* x = static_cast<TableIndex*>(t->index);
    if (!x) return;
    IndexSlot* slot = IndexFind(x, key);
    if (!slot) {
        // Keeps the table at most three quarters full. With 1024 slots the 768th key still fits
        // (3072 is not above 3072), while the 769th gives 3076 and doubles the table first.
        if ((x->count + 1) * 4 > (x->mask + 1) * 3 && !GrowIndex(x)) {
            DropIndex(t);
            return;
        }
        // The earlier search may have run on a table that has since been replaced, so the probe
        // for an empty slot starts again with the current bits and mask.
        uint32_t i = IndexHash(key, x->bits);
        while (x->slots[i].used)
            i = (i + 1) & x->mask;
        slot = &x->slots[i];
        slot->key = key;
        slot->used = 1;
        ++x->count;
    }
    slot->leaf = leaf;
    slot->place = uint16_t(place);
    // A null value means that the record only moved and the value held here still stands. A key
    // that is new to the index would be left with zeros.
    if (value) std::memcpy(slot->value, value, ST_VALUE_SIZE);
}

void IndexValue(STTable* t, uint32_t key, const uint8_t* value) {
    auto* x = static_cast<TableIndex*>(t->index);
    if (!x) return;
    if (IndexSlot* slot = IndexFind(x, key))
        std::memcpy(slot->value, value, ST_VALUE_SIZE);
    else
        DropIndex(t); // a record the index does not know: it is not trusted again
}

// Pins the block that holds the node and returns the node's address inside it. The address holds
// only while this slot keeps that block, so a later pin into the same slot ends its use.
uint8_t* PinNode(STTable* t, uint16_t slot, int32_t ref) {
    if (Pin(t->control, slot, BM_KEY(t->objectId, RefBlock(ref))) != 0) return nullptr;
    return SlotAddress(t->control, slot) + RefOffset(ref);
}

// Only computes the address and pins nothing: the slot must already hold the block of ref.
uint8_t* Pinned(STTable* t, uint16_t slot, int32_t ref) {
    return SlotAddress(t->control, slot) + RefOffset(ref);
}

void ReleaseWork(STTable* t) {
    for (uint16_t s : {kLeafSlot, kInternalSlot, kWorkSlot, kParentSlot})
        Release(t->control, s);
}

// An empty node of the kind, from its free list or from a new block cut into nodes of the kind.
int32_t NewNode(STTable* t, int kind) {
    bool leaf = KindIsLeaf(kind), large = KindIsLarge(kind);
    int32_t& head = t->freeList[kind];
    if (head == kNoRef) {
        if (t->blockCount >= kMaxBlocks) return kNoRef;
        uint16_t block = t->blockCount;
        if (Pin(t->control, kWorkSlot, BM_KEY(t->objectId, block)) != 0) return kNoRef;
        // Counted only after the pin has succeeded, so a failed attempt does not use up a block
        // number.
        ++t->blockCount;
        uint8_t* base = SlotAddress(t->control, kWorkSlot);
        // A block is cut into one large node, two small leaves or three small internal nodes.
        // Probe's block counts rest on these numbers.
        int nodes = large ? 1 : (leaf ? 2 : 3);
        int size = leaf ? kSmallLeafBytes : kSmallInternalBytes;
        int32_t next = kNoRef;
        // Runs from the back so that each node can link to the one after it. For three small
        // internal nodes the list becomes offset 0, then size, then twice size, and the head is
        // the node at offset 0.
        for (int i = nodes - 1; i >= 0; --i) {
            Node(base + i * size, leaf).Format(large, next);
            next = MakeRef(block, uint16_t(i * size), leaf);
        }
        head = next;
        MarkDirty(t->control, kWorkSlot);
    }
    int32_t ref = head;
    uint8_t* p = PinNode(t, kWorkSlot, ref);
    if (!p) return kNoRef;
    Node n(p, leaf);
    head = n.Next();
    // The link field also chains the nodes of a level during Load, so a node must leave the free
    // list with its link cleared.
    n.SetNext(kNoRef);
    MarkDirty(t->control, kWorkSlot);
    Release(t->control, kWorkSlot); // callers hold at most one more node pinned
    return ref;
}

// Puts the node at the head of its kind's free list. Its block stays with the object and
// blockCount does not fall. The index is not touched, so records that live on must already have
// been moved with Fill.
bool FreeNode(STTable* t, int32_t ref, int kind) {
    uint8_t* p = PinNode(t, kWorkSlot, ref);
    if (!p) return false;
    Node(p, KindIsLeaf(kind)).Format(KindIsLarge(kind), t->freeList[kind]);
    MarkDirty(t->control, kWorkSlot);
    Release(t->control, kWorkSlot);
    t->freeList[kind] = ref;
    return true;
}

// Overwrites a node with count packed entries, which must fit its capacity. For a leaf it also
// points the index at the new place of every record; the values stay as the index has them,
// because the records only moved.
bool Fill(STTable* t, int32_t ref, const uint8_t* entries, int count) {
    uint8_t* p = PinNode(t, kWorkSlot, ref);
    if (!p) return false;
    Node n(p, RefIsLeaf(ref));
    std::memcpy(n.Entry(0), entries, size_t(count * n.Stride()));
    n.SetCount(uint16_t(count));
    MarkDirty(t->control, kWorkSlot);
    Release(t->control, kWorkSlot);
    if (RefIsLeaf(ref))
        for (int i = 0; i < count; ++i)
            IndexPut(t, Load32(entries + i * kRecordSize), ref, i, nullptr);
    return true;
}

// Finds the key's leaf (pinned in the leaf slot) and place. -1 when a block cannot be had.
int Locate(STTable* t, uint32_t key, Node* leafOut, int* place) {
    int32_t cur = t->root;
    while (!RefIsLeaf(cur)) {
        uint8_t* p = PinNode(t, kInternalSlot, cur);
        if (!p) return -1;
        Node n(p, false);
        // An internal entry holds the largest key below its child, so the first entry not below
        // the key leads to the right child. With entries 20, 50 and the end marker, key 30 goes to
        // the second child. The end marker closes the rightmost path, so running past the last
        // entry means a broken node.
        int i = n.LowerBound(key);
        if (i >= n.Count()) return -1;
        cur = n.Child(i);
    }
    Release(t->control, kInternalSlot);
    uint8_t* p = PinNode(t, kLeafSlot, cur);
    if (!p) return -1;
    *leafOut = Node(p, true);
    *place = leafOut->LowerBound(key);
    return 0;
}

bool Present(const Node& leaf, int place, uint32_t key) {
    return place < leaf.Count() && leaf.Key(place) == key;
}

// The find pass of an insert: whether the key is there, and how many new blocks the enlarging and
// splitting on its path could take at most.
int Probe(STTable* t, uint32_t key, bool* found, uint8_t* value, uint32_t* blocks) {
    *blocks = 0;
    int32_t cur = t->root;
    bool atRoot = true;
    while (!RefIsLeaf(cur)) {
        uint8_t* p = PinNode(t, kInternalSlot, cur);
        if (!p) return -1;
        Node n(p, false);
        // An internal node counts as full one entry early, because a child that splits adds two
        // entries to it. Enlarging a small node takes at most one block. Splitting a large one
        // needs three small internal nodes, which fit one block, and at the root a fourth as the
        // new root, hence two.
        if (n.Count() >= n.Capacity() - 1) *blocks += (n.SizeClass() == 1 && atRoot) ? 2 : 1;
        int i = n.LowerBound(key);
        if (i >= n.Count()) return -1;
        cur = n.Child(i);
        atRoot = false;
    }
    uint8_t* p = PinNode(t, kLeafSlot, cur);
    if (!p) return -1;
    Node leaf(p, true);
    // Splitting a large leaf needs three small leaves at two to a block, so two blocks, and a
    // third for the new internal root when the leaf is itself the root. Enlarging a small leaf
    // takes one.
    if (leaf.Count() >= leaf.Capacity()) *blocks += leaf.SizeClass() == 1 ? (atRoot ? 3 : 2) : 1;
    int i = leaf.LowerBound(key);
    *found = Present(leaf, i, key);
    if (*found) std::memcpy(value, leaf.Entry(i) + 4, ST_VALUE_SIZE);
    return 0;
}

// Inserts a key known to be absent, enlarging or splitting full nodes on the way down.
bool Descend(STTable* t, uint32_t key, const uint8_t* value) {
    BMControl* c = t->control;
    uint8_t copy[BM_BLOCK_SIZE];
    int32_t cur = t->root;
    int32_t parent = kNoRef; // pinned in the parent slot
    int parentPos = 0;
    for (;;) {
        bool leaf = RefIsLeaf(cur);
        uint16_t slot = leaf ? kLeafSlot : kInternalSlot;
        uint8_t* p = PinNode(t, slot, cur);
        if (!p) return false;
        Node n(p, leaf);
        int count = n.Count();
        bool full = leaf ? count >= n.Capacity() : count >= n.Capacity() - 1;
        if (full) {
            bool large = n.SizeClass() == 1;
            int stride = n.Stride();
            // The entries are copied out because the node's slot is released before the
            // replacements are built.
            std::memcpy(copy, n.Entry(0), size_t(count * stride));
            Release(c, slot);
            if (!large) {
                int32_t big = NewNode(t, KindOf(leaf, true));
                // The order matters: the large node is filled, and the index moved to it, before
                // the small one is wiped onto its free list. The parent's entry keeps its key,
                // since the largest key is unchanged, and only its reference is replaced.
                if (big == kNoRef || !Fill(t, big, copy, count) || !FreeNode(t, cur, KindOf(leaf, false)))
                    return false;
                if (parent == kNoRef) {
                    t->root = big;
                } else {
                    Store32(Node(Pinned(t, kParentSlot, parent), false).Entry(parentPos) + 4, uint32_t(big));
                    MarkDirty(c, kParentSlot);
                }
                cur = big;
                continue;
            }
            // The last part takes the remainder: 100 entries become 33, 33 and 34.
            int part[3] = {count / 3, count / 3, count - 2 * (count / 3)};
            int32_t refs[3];
            uint32_t keys[3];
            int from = 0;
            for (int k = 0; k < 3; ++k) {
                refs[k] = NewNode(t, KindOf(leaf, false));
                if (refs[k] == kNoRef || !Fill(t, refs[k], copy + from * stride, part[k])) return false;
                from += part[k];
                // The last key of each part becomes its key in the parent, which keeps the rule
                // that an entry holds its child's largest key.
                keys[k] = Load32(copy + (from - 1) * stride);
            }
            if (!FreeNode(t, cur, KindOf(leaf, true))) return false;
            // The split node was the root, so the tree gains a level: a small internal node with
            // the three parts becomes the root and is pinned as the parent for the rest of the
            // pass.
            if (parent == kNoRef) {
                uint8_t entries[3 * kEntrySize];
                for (int k = 0; k < 3; ++k) {
                    Store32(entries + k * kEntrySize, keys[k]);
                    Store32(entries + k * kEntrySize + 4, uint32_t(refs[k]));
                }
                int32_t root = NewNode(t, ST_SMALL_INTERNAL);
                if (root == kNoRef || !Fill(t, root, entries, 3) || !PinNode(t, kParentSlot, root))
                    return false;
                t->root = root;
                parent = root;
                parentPos = 0;
            } else {
                Node pn(Pinned(t, kParentSlot, parent), false);
                for (int k = 0; k < 3; ++k) {
                    // The first part takes over the old entry and the other two are opened after
                    // it. A split at position 4 fills 4, 5 and 6, and entry 6 ends with the key
                    // the old entry had, because the last part keeps the largest key.
                    if (k > 0) pn.OpenAt(parentPos + k);
                    Store32(pn.Entry(parentPos + k), keys[k]);
                    Store32(pn.Entry(parentPos + k) + 4, uint32_t(refs[k]));
                }
                MarkDirty(c, kParentSlot);
            }
            // Picks the part whose range takes the key and moves parentPos along with it, so that
            // a later change to that node reaches the right entry.
            int which = key <= keys[0] ? 0 : (key <= keys[1] ? 1 : 2);
            parentPos += which;
            cur = refs[which];
            continue;
        }
        int i = n.LowerBound(key);
        if (leaf) {
            n.OpenAt(i);
            Store32(n.Entry(i), key);
            std::memcpy(n.Entry(i) + 4, value, ST_VALUE_SIZE);
            MarkDirty(c, kLeafSlot);
            // Records behind the new one have shifted by one place, but their index entries are
            // not touched. That is why the stored place is only a hint, while the leaf must be
            // exact.
            IndexPut(t, key, cur, i, value);
            return true;
        }
        if (i >= count) return false;
        int32_t child = n.Child(i);
        // Makes the parent slot hold this node's block too, so that the node stays pinned as the
        // parent when the next round puts another block into the internal slot.
        if (PinSame(c, kParentSlot, kInternalSlot) != 0) return false;
        parent = cur;
        parentPos = i;
        cur = child;
    }
}

// Hands the records to the visitor leaf by leaf, in key order, as copies: no block stays pinned while
// the visitor runs, so it may use this table or others on the same control block. The visitor answers
// 0 to go on, 1 to stop, -1 to fail.
template <class V> bool Walk(STTable* t, V visit, uint32_t from = 0) {
    uint8_t batch[BM_BLOCK_SIZE];
    // Each round starts again at the root, because the visitor may have split or enlarged nodes
    // and a remembered position could be stale.
    for (;;) {
        int32_t cur = t->root;
        while (!RefIsLeaf(cur)) {
            uint8_t* p = PinNode(t, kParentSlot, cur);
            if (!p) return false;
            Node n(p, false);
            int i = n.LowerBound(from);
            if (i >= n.Count()) return false;
            cur = n.Child(i);
        }
        uint8_t* p = PinNode(t, kWorkSlot, cur);
        if (!p) return false;
        Node leaf(p, true);
        int i = leaf.LowerBound(from), count = leaf.Count();
        if (i >= count) return false;
        std::memcpy(batch, leaf.Entry(i), size_t((count - i) * kRecordSize));
        uint32_t last = leaf.Key(count - 1);
        // Both slots are let go before the visitor runs; it works on the batch alone.
        Release(t->control, kWorkSlot);
        Release(t->control, kParentSlot);
        int rc = visit(batch, count - i);
        if (rc < 0) return false;
        if (rc > 0 || last == ST_END_KEY) return true;
        // The next descent looks for the first key above this leaf: after a leaf ending in 40 it
        // searches from 41. The leaf with the end marker has already returned above.
        from = last + 1;
    }
}

// Builds an empty table: one small leaf holding only the end marker. The table's index pointer
// must be null or valid on entry, since DropIndex frees what it finds. When no id or leaf can be
// had, the object id is left at 0, which makes Usable refuse the table.
bool InitFresh(STTable* t, BMControl* control) {
    DropIndex(t);
    t->control = control;
    t->objectId = GetID(control);
    t->blockCount = 0;
    for (int32_t& f : t->freeList)
        f = kNoRef;
    // The end marker's key stands for an empty cache, so cache lookups must exclude that key.
    t->cacheKey = ST_END_KEY;
    std::memset(t->cacheValue, 0, ST_VALUE_SIZE);
    t->recordCount = 0;
    t->root = kNoRef;
    t->scratchId = 0;
    t->damaged = 0;
    if (t->objectId == 0) return false;
    int32_t root = NewNode(t, ST_SMALL_LEAF);
    uint8_t* p = root == kNoRef ? nullptr : PinNode(t, kLeafSlot, root);
    if (!p) {
        ReleaseWork(t);
        ReleaseID(control, t->objectId);
        t->objectId = 0;
        return false;
    }
    Node leaf(p, true);
    Store32(leaf.Entry(0), ST_END_KEY);
    std::memset(leaf.Entry(0) + 4, 0, ST_VALUE_SIZE);
    leaf.SetCount(1);
    MarkDirty(control, kLeafSlot);
    ReleaseWork(t);
    t->root = root;
    // The end marker counts as a record, so an empty table has a count of 1. STload tests for
    // this, and the stored form includes it.
    t->recordCount = 1;
    ClearIndex(t);
    IndexPut(t, ST_END_KEY, root, 0, leaf.Entry(0) + 4);
    return true;
}

// Back to the state STinit leaves, keeping the file functions.
bool Reset(STTable* t) {
    STTable keep = *t;
    ReleaseWork(t);
    // The working pins are released before the id they belong to is given up.
    if (t->objectId) ReleaseID(t->control, t->objectId);
    bool ok = InitFresh(t, keep.control);
    t->readHandle = keep.readHandle;
    t->writeHandle = keep.writeHandle;
    t->read4 = keep.read4;
    t->read4096 = keep.read4096;
    t->write4 = keep.write4;
    t->write4096 = keep.write4096;
    if (!ok) t->damaged = 1;
    return ok;
}

void SetCache(STTable* t, uint32_t key, const uint8_t* value) {
    t->cacheKey = key;
    std::memcpy(t->cacheValue, value, ST_VALUE_SIZE);
}

// Gate for the public calls. damaged is set when an insert breaks off midway or a reset fails, and
// from then on the tree is not entered.
bool Usable(const STTable* t) {
    return t && t->control && t->objectId && !t->damaged;
}

// May be called again after the scratch block is gone: the zeroed id makes the second call do
// nothing. Load ends it early on success and STload calls it for the failure paths.
void EndScratch(STTable* t) {
    if (!t->scratchId) return;
    Release(t->control, kScratchSlot);
    ReleaseID(t->control, t->scratchId);
    t->scratchId = 0;
}

// Reads the stored form into a table that holds only its end marker.
bool Load(STTable* t) {
    BMControl* c = t->control;
    if (!t->read4 || !t->read4096) return false;
    uint8_t word[4];
    if (t->read4(t->readHandle, word) != 0) return false;
    uint32_t count = Load32(word);
    // The count includes the end marker, so a valid stored table has at least one record.
    if (count == 0 || count > kMaxLoadRecords) return false;
    // The stored form brings its own end marker, so the leaf made by InitFresh is given back and
    // its index entry cleared.
    if (!FreeNode(t, t->root, ST_SMALL_LEAF)) return false;
    t->root = kNoRef;
    ClearIndex(t);
    t->scratchId = GetID(c);
    if (t->scratchId == 0 || Pin(c, kScratchSlot, BM_KEY(t->scratchId, 0)) != 0) return false;
    uint8_t* scratch = SlotAddress(c, kScratchSlot);

    int32_t leafRef = kNoRef, firstLeaf = kNoRef;
    uint8_t* leafPtr = nullptr;
    int leafCap = 0, leafCount = 0;
    uint32_t leaves = 0, remaining = count, previous = 0;
    bool first = true;
    while (remaining > 0) {
        if (t->read4096(t->readHandle, scratch) != 0) return false;
        uint32_t inBlock = remaining < kLargeCapacity ? remaining : kLargeCapacity;
        for (uint32_t r = 0; r < inBlock; ++r, --remaining) {
            // Each 4096-byte block has the layout of a large leaf: a node head, which is skipped
            // here, and then the packed records.
            const uint8_t* rec = scratch + kNodeHead + r * kRecordSize;
            uint32_t key = Load32(rec);
            // Keys must rise strictly, as the searches in the nodes depend on order; equal keys
            // are refused too. The first flag lets the first key be 0, which would otherwise fail
            // against the starting value of previous.
            if (!first && key <= previous) return false;
            first = false;
            previous = key;
            if (leafRef == kNoRef || leafCount == leafCap) {
                // remaining still counts the current record, so 128 or more records to place give
                // a large leaf and 127 a small one.
                bool large = remaining >= 128;
                int32_t next = NewNode(t, large ? ST_LARGE_LEAF : ST_SMALL_LEAF);
                if (next == kNoRef) return false;
                if (leafRef == kNoRef) {
                    firstLeaf = next;
                } else {
                    // The finished leaf must get its link before the next pin: leafPtr points into
                    // the leaf slot, which is about to take another block. NewNode leaves this
                    // slot alone.
                    Node(leafPtr, true).SetNext(next);
                    MarkDirty(c, kLeafSlot);
                }
                if (!(leafPtr = PinNode(t, kLeafSlot, next))) return false;
                leafRef = next;
                leafCap = large ? kLargeCapacity : kSmallCapacity;
                leafCount = 0;
                ++leaves;
            }
            Node leaf(leafPtr, true);
            std::memcpy(leaf.Entry(leafCount), rec, kRecordSize);
            IndexPut(t, key, leafRef, leafCount, rec + 4);
            leaf.SetCount(uint16_t(++leafCount));
            MarkDirty(c, kLeafSlot);
        }
    }
    // The last record must be the end marker, or descents for high keys would run past the last
    // entry.
    if (previous != ST_END_KEY) return false;
    EndScratch(t);
    Release(c, kLeafSlot);

    int32_t head = firstLeaf;
    uint32_t nodes = leaves;
    bool leafLevel = true;
    // Builds the tree upwards, one level in each round. The nodes of a level hang together by
    // their links; each gives its largest key and its reference to a parent, and the parents are
    // chained the same way for the next round. A single leaf skips this and is the root itself.
    while (nodes > 1) {
        int32_t child = head, parentRef = kNoRef, firstParent = kNoRef;
        uint8_t* parentPtr = nullptr;
        int parentCap = 0, parentCount = 0;
        uint32_t parents = 0, left = nodes;
        while (child != kNoRef) {
            uint8_t* p = PinNode(t, kWorkSlot, child);
            if (!p) return false;
            Node cn(p, leafLevel);
            if (cn.Count() == 0) return false;
            uint32_t key = cn.Key(cn.Count() - 1);
            // The link is read before it is cleared; otherwise the rest of the level would be
            // lost.
            int32_t next = cn.Next();
            cn.SetNext(kNoRef);
            MarkDirty(c, kWorkSlot);
            if (parentRef == kNoRef || parentCount == parentCap) {
                bool large = left >= 128;
                int32_t np = NewNode(t, large ? ST_LARGE_INTERNAL : ST_SMALL_INTERNAL);
                if (np == kNoRef) return false;
                if (parentRef == kNoRef) {
                    firstParent = np;
                } else {
                    Node(parentPtr, false).SetNext(np);
                    MarkDirty(c, kInternalSlot);
                }
                if (!(parentPtr = PinNode(t, kInternalSlot, np))) return false;
                parentRef = np;
                parentCap = large ? kLargeCapacity : kSmallCapacity;
                parentCount = 0;
                ++parents;
            }
            Node pn(parentPtr, false);
            Store32(pn.Entry(parentCount), key);
            Store32(pn.Entry(parentCount) + 4, uint32_t(child));
            pn.SetCount(uint16_t(++parentCount));
            MarkDirty(c, kInternalSlot);
            child = next;
            --left;
        }
        head = firstParent;
        nodes = parents;
        // Only the first round reads leaves. The later ones read internal nodes, whose entries
        // have another size.
        leafLevel = false;
    }
    t->root = head;
    t->recordCount = int32_t(count);
    return true;
}

bool Store(STTable* t) {
    BMControl* c = t->control;
    if (!t->write4 || !t->write4096) return false;
    uint8_t word[4];
    Store32(word, uint32_t(t->recordCount));
    if (t->write4(t->writeHandle, word) != 0) return false;
    t->scratchId = GetID(c);
    if (t->scratchId == 0 || Pin(c, kScratchSlot, BM_KEY(t->scratchId, 0)) != 0) return false;
    uint8_t* scratch = SlotAddress(c, kScratchSlot);
    int inBlock = 0;
    int32_t written = 0;
    bool ok = Walk(t, [&](const uint8_t* recs, int n) {
        for (int i = 0; i < n; ++i) {
            std::memcpy(scratch + kNodeHead + inBlock * kRecordSize, recs + i * kRecordSize, kRecordSize);
            ++written;
            // A full block is written at once and the scratch area zeroed, so that a shorter block
            // after it carries no records left over from the one before.
            if (++inBlock == kLargeCapacity) {
                if (t->write4096(t->writeHandle, scratch) != 0) return -1;
                std::memset(scratch, 0, BM_BLOCK_SIZE);
                inBlock = 0;
            }
        }
        return 0;
    });
    if (ok && inBlock > 0) ok = t->write4096(t->writeHandle, scratch) == 0;
    // The count went out before the records, so the result is good only if the walk delivered
    // exactly that many.
    return ok && written == t->recordCount;
}

} // namespace

// Returns 0 when found, 1 when absent and -1 when a block cannot be had. The pointer leads into
// the block pinned in the leaf slot, so the caller must finish with it before calling ReleaseWork
// or TableReleaseSlots. With an index, a missing key is answered without touching the tree.
int TableFindPtr(STTable* t, uint32_t key, uint8_t** value) {
    if (TableIndex* x = IndexOf(t)) {
        IndexSlot* slot = IndexFind(x, key);
        if (!slot) return 1;
        uint8_t* p = PinNode(t, kLeafSlot, slot->leaf);
        if (!p) return -1;
        Node leaf(p, true);
        int place = slot->place;
        // Tries the remembered place first. If an insert has shifted the record from place 5 to 6,
        // place 5 shows another key, and the search within the leaf finds 6, which is then
        // remembered.
        if (place >= leaf.Count() || leaf.Key(place) != key) place = leaf.LowerBound(key);
        if (Present(leaf, place, key)) {
            slot->place = uint16_t(place);
            *value = leaf.Entry(place) + 4;
            return 0;
        }
        DropIndex(t); // out of step: the tree answers from now on
    }
    Node leaf(nullptr, true);
    int place = 0;
    if (Locate(t, key, &leaf, &place) != 0) return -1;
    if (!Present(leaf, place, key)) return 1;
    *value = leaf.Entry(place) + 4;
    return 0;
}

// To be called after writing through the pointer from TableFindPtr, while the leaf is still
// pinned. It brings the one-record cache and the index in line with the leaf.
void TableValueChanged(STTable* t, uint32_t key, const uint8_t* value) {
    MarkDirty(t->control, kLeafSlot);
    if (t->cacheKey == key) SetCache(t, key, value);
    IndexValue(t, key, value);
}

bool TableIndexed(STTable* t) {
    return IndexOf(t) != nullptr;
}

// Works in two passes so that the fetches of the hash slots overlap before the first one is read.
// Nothing is pinned and the place may be stale; these are hints that change no result.
void TablePrefetch(STTable* t, const uint32_t* keys, int n) {
    TableIndex* x = IndexOf(t);
    if (!x) return;
    for (int i = 0; i < n; ++i)
        __builtin_prefetch(&x->slots[IndexHash(keys[i], x->bits)]);
    for (int i = 0; i < n; ++i) {
        const IndexSlot* slot = IndexFind(x, keys[i]);
        const uint8_t* block =
            slot ? PeekBlock(t->control, BM_KEY(t->objectId, RefBlock(slot->leaf))) : nullptr;
        if (block) __builtin_prefetch(block + RefOffset(slot->leaf) + kNodeHead + slot->place * kRecordSize);
    }
}

// Copies records from the key onwards, but only to the end of its leaf: with 10 records, the key
// at place 7 and most at 8, it gives 3. The end marker can be among them. Returns 1 when the key
// is absent and -1 when there is no index or it fails, so that the caller can take another way.
int TableRecordsFrom(STTable* t, uint32_t key, uint8_t* out, int most, int* count) {
    TableIndex* x = IndexOf(t);
    if (!x) return -1;
    IndexSlot* slot = IndexFind(x, key);
    if (!slot) return 1;
    uint8_t* p = PinNode(t, kLeafSlot, slot->leaf);
    if (!p) return -1;
    Node leaf(p, true);
    int place = slot->place;
    if (place >= leaf.Count() || leaf.Key(place) != key) place = leaf.LowerBound(key);
    if (!Present(leaf, place, key)) {
        ReleaseWork(t);
        DropIndex(t); // out of step: the tree answers from now on
        return -1;
    }
    slot->place = uint16_t(place);
    int n = leaf.Count() - place < most ? leaf.Count() - place : most;
    std::memcpy(out, leaf.Entry(place), size_t(n * kRecordSize));
    *count = n;
    ReleaseWork(t);
    return 0;
}

void TableReleaseSlots(STTable* t) {
    ReleaseWork(t);
}

bool TableWalk(STTable* t, uint32_t from, int (*visit)(const uint8_t*, int, void*), void* data) {
    if (!Usable(t)) return false;
    bool ok = Walk(
        t, [&](uint8_t* recs, int n) { return visit(recs, n, data); }, from);
    ReleaseWork(t);
    return ok;
}

} // namespace pv

using namespace pv;

extern "C" {

int STinit(STTable* t, BMControl* control) {
    if (!t || !control) return -1;
    // The old contents are wiped without being looked at, which also gives InitFresh the null
    // index it needs. A table in use must go through STuninit first.
    std::memset(t, 0, sizeof(STTable));
    t->readHandle = t->writeHandle = -1;
    return InitFresh(t, control) ? 0 : -1;
}

int STuninit(STTable* t) {
    if (!t || !t->control) return -1;
    ReleaseWork(t);
    if (t->objectId) ReleaseID(t->control, t->objectId);
    DropIndex(t);
    t->objectId = 0;
    t->root = kNoRef;
    t->recordCount = 0;
    t->blockCount = 0;
    for (int32_t& f : t->freeList)
        f = kNoRef;
    t->cacheKey = ST_END_KEY;
    t->damaged = 0;
    return 0;
}

// Flag 1 means the key was already there: the stored value is returned and nothing is changed.
// Flag 0 means it was inserted. STfind uses 0 for found, so the two must not be mixed up.
int STinsert(STTable* t, uint32_t key, const uint8_t* value, STResult* result) {
    if (!Usable(t) || !value || !result) return -1;
    if (key == t->cacheKey && key != ST_END_KEY) {
        result->flag = 1;
        std::memcpy(result->value, t->cacheValue, ST_VALUE_SIZE);
        return 0;
    }
    bool found = false;
    uint8_t stored[ST_VALUE_SIZE];
    uint32_t blocks = 0;
    // With 64 as the margin, the index alone decides up to a blockCount of 32704. Beyond that, or
    // without an index, Probe walks the path and counts.
    if (TableIndex* x = IndexOf(t); x && t->blockCount + kMostPathBlocks <= kMaxBlocks) {
        // Far from the block limit the path's count of new blocks cannot matter: no descent to count them.
        if (IndexSlot* slot = IndexFind(x, key)) {
            found = true;
            std::memcpy(stored, slot->value, ST_VALUE_SIZE);
        }
    } else {
        int rc = Probe(t, key, &found, stored, &blocks);
        ReleaseWork(t);
        if (rc != 0) return -1;
    }
    if (found) {
        SetCache(t, key, stored);
        result->flag = 1;
        std::memcpy(result->value, stored, ST_VALUE_SIZE);
        return 0;
    }
    // Checked before anything is changed, because Descend cannot undo a half-done split. A refusal
    // here leaves the table intact and usable.
    if (t->blockCount + blocks > kMaxBlocks) return -1;
    bool ok = Descend(t, key, value);
    ReleaseWork(t);
    if (!ok) {
        t->damaged = 1;
        return -1;
    }
    ++t->recordCount;
    SetCache(t, key, value);
    result->flag = 0;
    std::memcpy(result->value, value, ST_VALUE_SIZE);
    return 0;
}

int STfind(STTable* t, uint32_t key, STResult* result) {
    if (!Usable(t) || !result) return -1;
    if (key == t->cacheKey && key != ST_END_KEY) {
        result->flag = 0;
        std::memcpy(result->value, t->cacheValue, ST_VALUE_SIZE);
        return 0;
    }
    // Answers from the index alone, so no block is pinned and there is nothing to release.
    if (TableIndex* x = IndexOf(t)) {
        IndexSlot* slot = IndexFind(x, key);
        result->flag = slot ? 0 : 1;
        if (slot) {
            std::memcpy(result->value, slot->value, ST_VALUE_SIZE);
            SetCache(t, key, slot->value);
        } else {
            std::memset(result->value, 0, ST_VALUE_SIZE);
        }
        return 0;
    }
    uint8_t* value = nullptr;
    int rc = TableFindPtr(t, key, &value);
    if (rc == 0) {
        std::memcpy(result->value, value, ST_VALUE_SIZE);
        // Must come before ReleaseWork, since value points into the pinned leaf.
        SetCache(t, key, value);
    }
    ReleaseWork(t);
    if (rc < 0) return -1;
    result->flag = rc == 0 ? 0 : 1;
    if (rc != 0) std::memset(result->value, 0, ST_VALUE_SIZE);
    return 0;
}

int STupdate(STTable* t, uint32_t key, const uint8_t* value, STResult* result) {
    if (!Usable(t) || !value || !result) return -1;
    uint8_t* stored = nullptr;
    // The end marker is reported as absent, so its record cannot be altered through this call.
    int rc = key == ST_END_KEY ? 1 : TableFindPtr(t, key, &stored);
    if (rc == 0) {
        // The caller gets the old value, so it is copied out before the new one overwrites it.
        std::memcpy(result->value, stored, ST_VALUE_SIZE);
        std::memcpy(stored, value, ST_VALUE_SIZE);
        MarkDirty(t->control, kLeafSlot);
        SetCache(t, key, value);
        IndexValue(t, key, value);
    }
    ReleaseWork(t);
    if (rc < 0) return -1;
    result->flag = rc == 0 ? 0 : 1;
    if (rc != 0) std::memset(result->value, 0, ST_VALUE_SIZE);
    return 0;
}

int STforEach(STTable* t, STForEachFn function, void* data) {
    if (!Usable(t) || !function) return -1;
    bool ok = Walk(t, [&](uint8_t* recs, int n) {
        for (int i = 0; i < n; ++i) {
            uint8_t* rec = recs + i * kRecordSize;
            // Saved before the call, since the function gets the whole record and may alter its
            // key as well.
            uint32_t key = Load32(rec);
            if (key == ST_END_KEY) break;
            // Zero means the record was left alone; any other answer asks for the changed copy to
            // be written back.
            if (function(rec, data) == 0) continue;
            // The value changed: write it back under the key it had.
            uint8_t* stored = nullptr;
            // Looked up afresh because the records are copies and the function may itself have
            // used the table and moved them.
            int rc = TableFindPtr(t, key, &stored);
            if (rc == 0) {
                std::memcpy(stored, rec + 4, ST_VALUE_SIZE);
                MarkDirty(t->control, kLeafSlot);
                IndexValue(t, key, rec + 4);
            }
            ReleaseWork(t);
            // Empties the cache, which could still hold the value from before the change.
            t->cacheKey = ST_END_KEY;
            if (rc < 0) return -1;
        }
        return 0;
    });
    ReleaseWork(t);
    return ok ? 0 : -1;
}

int STload(STTable* t, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    if (!Usable(t)) return -1;
    // Load needs a table with only its end marker, so a filled table is reset first and its
    // records are gone even if the load then fails.
    if (t->recordCount != 1 && !Reset(t)) return -1;
    bool ok = Load(t);
    EndScratch(t);
    ReleaseWork(t);
    t->cacheKey = ST_END_KEY;
    if (!ok) {
        // Clears away a partly built tree, so that a failed load leaves an empty table.
        Reset(t);
        return -1;
    }
    *error = 0;
    return 0;
}

int STstore(STTable* t, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    if (!Usable(t)) return -1;
    bool ok = Store(t);
    // Runs after success and failure alike, because Store leaves its scratch block in place on
    // every return.
    EndScratch(t);
    ReleaseWork(t);
    if (!ok) return -1;
    *error = 0;
    return 0;
}

int STUnsetFile(STTable*) {
    return 0;
}

} // extern "C"
