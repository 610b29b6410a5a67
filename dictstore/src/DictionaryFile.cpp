// The dictionary file: signature, data blocks, directory and token table; loading checks every part.

#include "BufferManager.h"
#include "DictionaryInternal.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pv {
namespace {

constexpr char kSignature[] = "Zembrat.2.001.00                "; // 16 characters and 16 spaces
constexpr int kSignatureSize = 32;
// 32 signature bytes and the 16-bit block count, 34 bytes in all; the data blocks follow directly.
constexpr int kHeadSize = kSignatureSize + 2;
static_assert(sizeof kSignature == kSignatureSize + 1, "signature size");

// Repeats until all bytes have moved, since read and write may handle fewer than asked. An
// interrupted call is tried again. A result of 0, such as the end of the file, is a failure, so a
// short read doesn't pass for a full one.
int PosixIo(int fd, void* buffer, uint32_t size, bool write) {
    auto* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < size) {
        ssize_t n = write ? ::write(fd, p + done, size - done) : ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += uint32_t(n);
    }
    return 0;
}

int PosixRead(int fd, void* buffer, uint32_t size) {
    return PosixIo(fd, buffer, size, false);
}
int PosixWrite(int fd, const void* buffer, uint32_t size) {
    return PosixIo(fd, const_cast<void*>(buffer), size, true);
}
int64_t PosixSeek(int fd, int64_t offset, int whence) {
    // Any value other than the first two counts as seeking from the end.
    int w = whence == SC_SEEK_SET ? SEEK_SET : whence == SC_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return int64_t(::lseek(fd, off_t(offset), w));
}
// The table's function pointers carry no size, so each of its two sizes has its own reader and
// writer.
int TableRead4(int fd, void* b) {
    return PosixRead(fd, b, 4);
}
int TableRead4096(int fd, void* b) {
    return PosixRead(fd, b, BM_BLOCK_SIZE);
}
int TableWrite4(int fd, const void* b) {
    return PosixWrite(fd, b, 4);
}
int TableWrite4096(int fd, const void* b) {
    return PosixWrite(fd, b, BM_BLOCK_SIZE);
}

void InstallFunctions(SDDictionary* d) {
    d->store.read = PosixRead;
    d->store.write = PosixWrite;
    d->store.seek = PosixSeek;
    d->table.read4 = TableRead4;
    d->table.read4096 = TableRead4096;
    d->table.write4 = TableWrite4;
    d->table.write4096 = TableWrite4096;
}

bool Usable(SDDictionary* d) {
    return d && d->store.control && d->table.control && !d->table.damaged;
}

// Rounds up: kDirectoryEntries blocks need one directory block, and one block more needs a second.
uint32_t DirectoryBlocks(uint32_t n) {
    return (n + kDirectoryEntries - 1) / kDirectoryEntries;
}

// Back to a new dictionary with the same control block and file handles.
bool Renew(SDDictionary* d) {
    SCStore keep = d->store;
    STTable keepTable = d->table;
    BMControl* c = d->store.control;
    // From here on the old contents are gone, whether or not the load that follows succeeds.
    STuninit(&d->table);
    DropStoreIds(&d->store);
    // Token 0 isn't entered here: Load takes it from the file, and loadStrDict sets up a new
    // dictionary if that fails.
    bool ok = NewStoreIds(&d->store, c) && STinit(&d->table, c) == 0;
    d->store.user = keep.user;
    d->store.readHandle = keep.readHandle;
    d->store.writeHandle = keep.writeHandle;
    d->store.read = keep.read;
    d->store.write = keep.write;
    d->store.seek = keep.seek;
    d->table.readHandle = keepTable.readHandle;
    d->table.writeHandle = keepTable.writeHandle;
    d->table.read4 = keepTable.read4;
    d->table.read4096 = keepTable.read4096;
    d->table.write4 = keepTable.write4;
    d->table.write4096 = keepTable.write4096;
    d->damaged = 0;
    return ok;
}

bool WriteHead(SDDictionary* d, int fd) {
    uint8_t head[kHeadSize];
    std::memcpy(head, kSignature, kSignatureSize);
    Store16(head + kSignatureSize, d->store.blockCount);
    return d->store.write(fd, head, kHeadSize) == 0;
}

// The directory blocks one after another, with every flag written as 0.
bool WriteDirectory(SDDictionary* d, int fd) {
    SCStore* s = &d->store;
    for (uint32_t b = 0; b < DirectoryBlocks(s->blockCount); ++b) {
        if (Pin(s->control, kDirectorySlot, BM_KEY(s->directoryId, b)) != 0) return false;
        uint8_t out[BM_BLOCK_SIZE];
        // Works on a copy, because clearing the flags in the block itself would lose which blocks
        // are changed or only on the file.
        std::memcpy(out, SlotAddress(s->control, kDirectorySlot), BM_BLOCK_SIZE);
        for (int i = 0; i < kDirectoryEntries; ++i)
            out[kBlockHead + 3 * i + 2] = 0;
        if (s->write(fd, out, BM_BLOCK_SIZE) != 0) return false;
    }
    return true;
}

bool WriteTable(SDDictionary* d, int fd) {
    int keep = d->table.writeHandle;
    // STstore writes to the table's own handle, so fd is put there for the call and the old one
    // restored, on failure as well.
    d->table.writeHandle = fd;
    int32_t err = 1;
    STstore(&d->table, &err);
    d->table.writeHandle = keep;
    return err == 0;
}

struct LoadCheck {
    SDDictionary* d;
    // The callback's return value only says whether it changed the record, so a bad entry is
    // reported here.
    bool bad = false;
};

// Every loaded entry: deleted ones lose count and length, live ones point inside a block's fill.
int CheckLoadedEntry(uint8_t* rec, void* data) {
    auto* lc = static_cast<LoadCheck*>(data);
    uint32_t key = Load32(rec);
    if (key == kSerialCounter) return 0; // its handle field holds a number
    Entry e = Entry::Decode(rec + 4);
    if (e.handle == -1) {
        if (e.useCount == 0 && e.length == 0) return 0;
        e.useCount = 0;
        e.length = 0;
        e.Encode(rec + 4);
        return 1;
    }
    uint32_t block = HandleBlock(e.handle), off = HandleOffset(e.handle);
    DirEntry dir;
    // Live entries must name an existing block and an offset past its head, with room for at least
    // a record head before the fill; later reads rely on this.
    if (block >= lc->d->store.blockCount || off < kBlockHead || !ReadDir(&lc->d->store, block, &dir) ||
        off + kRecordHead > dir.fill) {
        lc->bad = true;
        return 0;
    }
    // A live entry must not keep a count of 0, since SizeOfString and SDzString would treat its
    // token as having no string.
    if (e.useCount != 0) return 0;
    e.useCount = 15;
    e.Encode(rec + 4);
    return 1;
}

bool Load(SDDictionary* d) {
    SCStore* s = &d->store;
    int fd = s->readHandle;
    if (fd < 0 || !s->read || !s->seek || !d->table.read4) return false;
    // The dictionary begins at the file's current position, which need not be 0. The size is found
    // by seeking to the end and back.
    int64_t start = s->seek(fd, 0, SC_SEEK_CUR);
    int64_t size = s->seek(fd, 0, SC_SEEK_END);
    if (start < 0 || size < 0 || s->seek(fd, start, SC_SEEK_SET) != start) return false;
    uint8_t head[kHeadSize];
    if (s->read(fd, head, kHeadSize) != 0) return false;
    // The character at index 8 may be '1' as well as '2'; all others must match exactly.
    for (int i = 0; i < kSignatureSize; ++i)
        if (head[i] != uint8_t(kSignature[i]) && !(i == 8 && head[i] == '1')) return false;
    uint32_t n = Load16(head + kSignatureSize);
    uint32_t dirBlocks = DirectoryBlocks(n);
    // Checked before anything is read on the strength of the count. One data block needs one
    // directory block, so with 4096-byte blocks at least 34 + 8192 + 4 = 8230 bytes must follow
    // the start. Zero blocks can't be right, as token 0 has a record.
    if (n == 0 || size - start < kHeadSize + int64_t(n + dirBlocks) * BM_BLOCK_SIZE + 4) return false;
    s->dataStart = start + kHeadSize;
    // Data blocks aren't read now: the directory marks them as on the file only, and dataStart
    // tells where to find them.
    if (s->seek(fd, s->dataStart + int64_t(n) * BM_BLOCK_SIZE, SC_SEEK_SET) < 0) return false;
    for (uint32_t b = 0; b < dirBlocks; ++b) {
        if (Pin(s->control, kDirectorySlot, BM_KEY(s->directoryId, b)) != 0) return false;
        uint8_t* dir = SlotAddress(s->control, kDirectorySlot);
        if (s->read(fd, dir, BM_BLOCK_SIZE) != 0) return false;
        uint32_t most = 0;
        for (uint32_t i = 0; i < kDirectoryEntries; ++i) {
            uint8_t* e = dir + kBlockHead + 3 * i;
            uint32_t block = b * kDirectoryEntries + i;
            if (block >= n) {
                std::memset(e, 0, 3); // never used
                // An entry beyond the block count stands for a whole free block, so this directory
                // block's largest free space is at its maximum.
                most = BM_BLOCK_SIZE;
                continue;
            }
            uint16_t fill = Load16(e);
            if (fill < kBlockHead || fill > BM_BLOCK_SIZE) return false;
            e[2] = kOnFileOnly;
            // A fill of 1000 in a 4096-byte block leaves 3096; the largest such value goes to
            // maxFree.
            if (uint32_t(BM_BLOCK_SIZE - fill) > most) most = BM_BLOCK_SIZE - fill;
        }
        std::memset(dir, 0, kBlockHead);
        MarkDirty(s->control, kDirectorySlot);
        s->maxFree[b] = uint16_t(most);
        for (uint32_t g = 0; g < SC_FIT_GROUPS; ++g)
            s->groupFree[b * SC_FIT_GROUPS + g] = BM_BLOCK_SIZE;
    }
    // Has to be set before the entries are checked, because CheckLoadedEntry compares their blocks
    // with it.
    s->blockCount = uint16_t(n);
    int32_t err = 1;
    // The file position is now just behind the directory, where the table begins.
    STload(&d->table, &err);
    if (err != 0) return false;
    LoadCheck lc{d};
    if (STforEach(&d->table, CheckLoadedEntry, &lc) != 0 || lc.bad) return false;
    Entry zero;
    // Token 0 must exist and be empty, since Lookup returns it for an empty string without
    // checking.
    return GetEntry(d, 0, &zero) == 0 && zero.handle != -1 && zero.length == 0;
}

bool Store(SDDictionary* d) {
    SCStore* s = &d->store;
    // Writes to the file the dictionary is read from, since unchanged blocks are left where they
    // lie on it.
    int fd = s->readHandle;
    if (fd < 0 || !s->write || !s->seek) return false;
    int64_t pos = s->seek(fd, 0, SC_SEEK_CUR);
    if (pos < 0) return false;
    // Blocks that are on the file only stay where they are; if the dictionary moves, all are rewritten.
    bool whole = s->dataStart != pos + kHeadSize;
    // Blocks that are only on the file are brought into memory before the first write, which could
    // otherwise overwrite them at their old place.
    if (whole && s->dataStart >= 0 && !PullInFileBlocks(s, &d->table)) return false;
    if (s->seek(fd, pos, SC_SEEK_SET) != pos || !WriteHead(d, fd)) return false;
    s->dataStart = pos + kHeadSize;
    for (uint32_t b = 0; b < s->blockCount; ++b) {
        DirEntry e;
        if (!ReadDir(s, b, &e)) return false;
        if (!whole && !(e.flags & (kCreated | kChanged))) continue;
        uint8_t* p = UseBlock(s, &d->table, b, kDataSlot);
        // Seeks for each block, because skipped blocks leave gaps between the ones written.
        if (!p || s->seek(fd, s->dataStart + int64_t(b) * BM_BLOCK_SIZE, SC_SEEK_SET) < 0 ||
            s->write(fd, p, BM_BLOCK_SIZE) != 0)
            return false;
        e.flags = uint8_t(e.flags & ~(kCreated | kChanged));
        if (!WriteDir(s, b, e)) return false;
        // Now on the file: it may leave memory without taking room in the backing file.
        Release(s->control, kDataSlot);
        MarkAbandonable(s->control, BM_KEY(s->dataId, b));
    }
    return s->seek(fd, s->dataStart + int64_t(s->blockCount) * BM_BLOCK_SIZE, SC_SEEK_SET) >= 0 &&
           WriteDirectory(d, fd) && WriteTable(d, fd);
}

// Writes a full copy from the write handle's current position, one part after another without
// seeking. Flags and dataStart stay as they are, so the dictionary goes on living on its read
// handle and its changes still count as not stored there.
bool StoreAs(SDDictionary* d) {
    SCStore* s = &d->store;
    int fd = s->writeHandle;
    if (fd < 0 || !s->write || !WriteHead(d, fd)) return false;
    for (uint32_t b = 0; b < s->blockCount; ++b) {
        uint8_t* p = UseBlock(s, &d->table, b, kDataSlot);
        if (!p || s->write(fd, p, BM_BLOCK_SIZE) != 0) return false;
    }
    return WriteDirectory(d, fd) && WriteTable(d, fd);
}

struct Seen {
    // Holds every token for which SDvalidate came across a record.
    STTable* marks;
    bool damaged = false;
};

// The reverse of the record check in SDvalidate: each live entry must have had its record found.
// It returns 0 throughout, as it changes no entry.
int CheckEntryHasRecord(uint8_t* rec, void* data) {
    auto* seen = static_cast<Seen*>(data);
    uint32_t key = Load32(rec);
    // Result lists may live in another store.
    if (key == kSerialCounter || SD_KIND(key) == kKindResult) return 0;
    if (Entry::Decode(rec + 4).handle == -1) return 0;
    STResult r;
    if (STfind(seen->marks, key, &r) != 0 || r.flag != 0) seen->damaged = true;
    return 0;
}

} // namespace

} // namespace pv

using namespace pv;

extern "C" {

int SDSetFile(SDDictionary* d, int handle, int) {
    if (!d || !d->store.control || handle < 0) return -1;
    bool ok = true;
    // Blocks that exist only on the old file must come into memory before its handle is replaced.
    if (d->store.readHandle >= 0 && d->store.readHandle != handle)
        ok = PullInFileBlocks(&d->store, &d->table);
    // No file position matches -1, so the next storeStrDict writes every block to the new file.
    if (d->store.readHandle != handle) d->store.dataStart = -1;
    d->store.readHandle = d->store.writeHandle = handle;
    d->table.readHandle = d->table.writeHandle = handle;
    InstallFunctions(d);
    return ok ? 0 : -1;
}

// Changes only where SDStoreAs writes; reading and storeStrDict stay with the handle given to
// SDSetFile.
int SDSetOutFile(SDDictionary* d, int handle) {
    if (!d || !d->store.control || handle < 0) return -1;
    d->store.writeHandle = handle;
    InstallFunctions(d);
    return 0;
}

int SDUnsetFile(SDDictionary* d) {
    if (!d || !d->store.control) return -1;
    // After this nothing can be fetched from the file, so the blocks still lying there are brought
    // in first.
    bool ok = PullInFileBlocks(&d->store, &d->table);
    d->store.readHandle = -1;
    d->table.readHandle = -1;
    return ok ? 0 : -1;
}

int loadStrDict(SDDictionary* d, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    if (!d || !d->store.control || !d->table.control) return -1;
    ForgetAll(d);
    bool ok = Renew(d) && Load(d);
    ReleaseStoreSlots(&d->store);
    if (ok) {
        *error = 0;
        return 0;
    }
    // A working empty dictionary, as if just set up, on the same file.
    SCStore keep = d->store;
    int32_t err;
    // Clears the dictionary's fields, which is why the control block and the handles were copied
    // before.
    uninitStrDict(d, &err);
    if (initStrDict(d, keep.control, nullptr, nullptr, keep.user, &err) == 0 && keep.readHandle >= 0) {
        SDSetFile(d, keep.readHandle, 0);
        // SDSetFile sets both handles to the same file, so a separate output handle has to be put
        // back after it.
        if (keep.writeHandle >= 0) SDSetOutFile(d, keep.writeHandle);
    }
    return -1;
}

int storeStrDict(SDDictionary* d, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    if (!Usable(d) || d->damaged) return -1; // a damaged dictionary is not written
    bool ok = Store(d);
    ReleaseStoreSlots(&d->store);
    if (!ok) return -1;
    *error = 0;
    return 0;
}

int SDStoreAs(SDDictionary* d, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    if (!Usable(d) || d->damaged) return -1;
    bool ok = StoreAs(d);
    ReleaseStoreSlots(&d->store);
    if (!ok) return -1;
    *error = 0;
    return 0;
}

// Checks in two passes: each record in the blocks must be the one its token's entry points to,
// then each live entry must have had a record. Returns 0 if all agrees, 1 if damage was found and
// -1 if the check itself could not be carried out.
int SDvalidate(SDDictionary* d) {
    if (!Usable(d)) return -1;
    // Starts afresh, so an earlier damage mark is lifted if this pass finds nothing wrong.
    d->damaged = 0;
    STTable marks{};
    if (STinit(&marks, d->store.control) != 0) return -1;
    SCStore* s = &d->store;
    bool damaged = false, ok = true;
    uint8_t zero[ST_VALUE_SIZE] = {};
    for (uint32_t b = 0; b < s->blockCount && ok; ++b) {
        DirEntry dir;
        uint8_t* p = UseBlock(s, &d->table, b, kDataSlot);
        if (!p || !ReadDir(s, b, &dir)) {
            damaged = true; // unreadable, or its records do not match the table
            continue;
        }
        for (uint32_t off = kBlockHead; off < dir.fill;) {
            uint32_t size = kRecordHead + RecLength(p + off);
            // The length comes from the record itself, so one that would run past the fill ends
            // this block's walk; where the next record starts can't be known then.
            if (off + size > dir.fill) {
                damaged = true;
                break;
            }
            uint32_t token = RecToken(p + off);
            Entry e;
            STResult r;
            // The entry must lead back to this very record, which also exposes a second record for
            // the same token.
            if (GetEntry(d, token, &e) != 0 || e.handle != MakeHandle(b, off)) damaged = true;
            if (STinsert(&marks, token, zero, &r) != 0) ok = false;
            // The table calls above go through the same control block, so the slot's address is
            // fetched again before the next record is read.
            p = SlotAddress(s->control, kDataSlot);
            off += size;
        }
    }
    ReleaseStoreSlots(s);
    Seen seen{&marks};
    if (ok) ok = STforEach(&d->table, CheckEntryHasRecord, &seen) == 0;
    // The marks table is released before the result is looked at, so a failed check doesn't leave
    // it behind.
    STuninit(&marks);
    if (!ok) return -1;
    d->damaged = damaged || seen.damaged;
    return d->damaged ? 1 : 0;
}

} // extern "C"
