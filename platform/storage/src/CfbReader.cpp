/*
 * Opens a compound file and turns its directory into a tree of nodes whose stream bodies read from
 * the file on demand. Open checks the header first, because the sector size, sector count and FAT
 * locations found there are needed to walk the directory chain. BuildTree then follows the
 * directory links and gives each stream a ChainBody, which normally resolves its sectors at the
 * first read. Streams below the cutoff live in 64-byte mini sectors inside one larger stream, so
 * their reads pass through ReadChain twice.
 */
#include "CfbReader.h"

#include "CfbFormat.h"
#include "LittleEndian.h"
#include "StgError.h"
#include "base/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void Corrupt() {
    ThrowStg(STG_E_DOCFILECORRUPT);
}

// Takes the chain by value, because sorting must not disturb the caller's sector order. A looped
// chain such as 5, 6, 5 sorts to 5, 5, 6 and is caught as a neighbouring pair.
void CheckNoRepeats(std::vector<uint32_t> chain) {
    std::sort(chain.begin(), chain.end());
    if (std::adjacent_find(chain.begin(), chain.end()) != chain.end()) Corrupt();
}

// Rounds up by adding b - 1 before dividing: 100 bytes in 64-byte units need 2, and 0 bytes need
// 0.
ULONGLONG CeilDiv(ULONGLONG a, ULONGLONG b) {
    return (a + b - 1) / b;
}

constexpr uint32_t kMaxDepth = 1000;

// The format forbids empty names, odd name lengths and the four separator characters.
bool NameIsSound(uint16_t nameBytes, const std::u16string& name) {
    // The byte count includes the terminator, so 4 is the shortest real name: one character and a
    // null. The empty check also catches a name whose first character is null.
    if (nameBytes < 4 || nameBytes % 2 || name.empty()) return false;
    for (char16_t c : name)
        if (c == u'\\' || c == u'/' || c == u':' || c == u'!') return false;
    return true;
}

// A caller names elements in cp1252: a name outside it cannot be opened, only enumerated and copied.
bool NameReachable(const std::u16string& name) {
    return VLAnsiToUtf16(VLUtf16ToAnsi(name)) == name;
}

} // namespace

bool CfbFile::HasSignature(ByteSource& src) {
    BYTE sig[8];
    return src.ReadAt(0, sig, sizeof sig) == sizeof sig && std::memcmp(sig, cfb::kSignature, sizeof sig) == 0;
}

std::shared_ptr<CfbFile> CfbFile::Open(std::shared_ptr<ByteSource> src) {
    if (!HasSignature(*src)) ThrowStg(STG_E_FILEALREADYEXISTS);
    // The constructor is private, which rules out make_shared. The object must be owned by a
    // shared_ptr all the same, since MakeNode calls shared_from_this.
    std::shared_ptr<CfbFile> file(new CfbFile(std::move(src)));
    file->ReadHeader();
    file->ReadDirectory();
    return file;
}

void CfbFile::ReadHeader() {
    BYTE h[cfb::kHeaderSize];
    if (m_src->ReadAt(0, h, sizeof h) != sizeof h) ThrowStg(STG_E_INVALIDHEADER);
    uint16_t major = GetLE16(h + cfb::kHdrMajorVersion);
    uint16_t shift = GetLE16(h + cfb::kHdrSectorShift);
    if (GetLE16(h + cfb::kHdrByteOrder) != 0xFFFE) ThrowStg(STG_E_INVALIDHEADER);
    // Just two pairings are accepted: version 3 with 512-byte sectors (1 << 9) and version 4 with
    // 4096-byte sectors (1 << 12).
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) ThrowStg(STG_E_INVALIDHEADER);
    if (GetLE16(h + cfb::kHdrMiniSectorShift) != 6) ThrowStg(STG_E_INVALIDHEADER);
    if (GetLE32(h + cfb::kHdrMiniCutoff) != cfb::kMiniCutoff) ThrowStg(STG_E_INVALIDHEADER);

    m_sectorShift = shift;
    m_sectorSize = 1u << shift;
    ULONGLONG fileSize = m_src->Size();
    // The header takes up the first sector-sized slot and is not counted. With 512-byte sectors a
    // 1600-byte file has 1088 bytes left, which makes 3 sectors, the last one partial.
    ULONGLONG sectors = fileSize > m_sectorSize ? CeilDiv(fileSize - m_sectorSize, m_sectorSize) : 0;
    // The cap keeps valid numbers below the reserved markers, so a single test against
    // m_sectorCount rejects both out-of-file sectors and markers such as ENDOFCHAIN.
    m_sectorCount = uint32_t(std::min<ULONGLONG>(sectors, cfb::kMaxRegSect));

    uint32_t fatSectors = GetLE32(h + cfb::kHdrFatSectors);
    m_firstDir = GetLE32(h + cfb::kHdrFirstDirSector);
    m_firstMiniFat = GetLE32(h + cfb::kHdrFirstMiniFat);
    m_miniFatSectors = GetLE32(h + cfb::kHdrMiniFatSectors);
    uint32_t firstDifat = GetLE32(h + cfb::kHdrFirstDifat);
    uint32_t difatSectors = GetLE32(h + cfb::kHdrDifatSectors);
    // Bounds the count by the file's real size before it is used to reserve memory.
    if (fatSectors > m_sectorCount) Corrupt();

    m_fatLocations.reserve(fatSectors);
    for (uint32_t i = 0; i < std::min(fatSectors, cfb::kHeaderDifat); ++i) {
        uint32_t loc = GetLE32(h + cfb::kHdrDifat + 4 * i);
        if (loc >= m_sectorCount) Corrupt();
        m_fatLocations.push_back(loc);
    }
    if (fatSectors > cfb::kHeaderDifat) {
        // The last slot of a DIFAT sector holds the number of the next one, leaving 127 of 128
        // slots in a 512-byte sector. With 300 FAT sectors, 191 do not fit in the header and need
        // 2 DIFAT sectors.
        const uint32_t perDifat = m_sectorSize / 4 - 1;
        if (difatSectors > m_sectorCount ||
            ULONGLONG(fatSectors - cfb::kHeaderDifat) > ULONGLONG(difatSectors) * perDifat)
            Corrupt();
        std::vector<BYTE> buf(m_sectorSize);
        std::vector<uint32_t> seen;
        uint32_t s = firstDifat;
        while (m_fatLocations.size() < fatSectors) {
            // The length limit ends the walk even if the links form a loop; CheckNoRepeats
            // afterwards rejects a loop that stayed within the limit.
            if (s >= m_sectorCount || seen.size() >= difatSectors) Corrupt();
            seen.push_back(s);
            ReadSector(s, buf.data());
            for (uint32_t i = 0; i < perDifat && m_fatLocations.size() < fatSectors; ++i) {
                uint32_t loc = GetLE32(buf.data() + 4 * i);
                if (loc >= m_sectorCount) Corrupt();
                m_fatLocations.push_back(loc);
            }
            s = GetLE32(buf.data() + 4 * perDifat);
        }
        CheckNoRepeats(seen);
    }
    // One empty slot per FAT sector, index for index with m_fatLocations; FatNext fills them.
    m_fatCache.resize(m_fatLocations.size());
}

void CfbFile::ReadSector(uint32_t sector, BYTE* buf) {
    // The added one skips the header's slot: with 512-byte sectors, sector 0 starts at byte 512.
    // Widening first keeps the shift from overflowing 32 bits.
    ULONGLONG off = (ULONGLONG(sector) + 1) << m_sectorShift;
    size_t got = m_src->ReadAt(off, buf, m_sectorSize);
    // Only the file's last sector may be cut short; its missing tail reads as zeros.
    if (got < m_sectorSize) std::memset(buf + got, 0, m_sectorSize - got);
}

uint32_t CfbFile::FatNext(uint32_t sector) {
    const uint32_t per = m_sectorSize / 4;
    // A 512-byte FAT sector maps 128 sectors, so the link of sector 300 is entry 44 of FAT sector
    // 2.
    size_t idx = sector / per;
    if (idx >= m_fatLocations.size()) Corrupt();
    if (!m_fatCache[idx]) {
        std::vector<BYTE> buf(m_sectorSize);
        ReadSector(m_fatLocations[idx], buf.data());
        auto entries = std::make_unique<uint32_t[]>(per);
        for (uint32_t i = 0; i < per; ++i)
            entries[i] = GetLE32(buf.data() + 4 * i);
        m_fatCache[idx] = std::move(entries);
    }
    return m_fatCache[idx][sector % per];
}

uint32_t CfbFile::MiniFatNext(uint32_t sector) {
    if (sector >= m_miniFat.size()) Corrupt();
    return m_miniFat[sector];
}

std::vector<uint32_t> CfbFile::WalkChain(uint32_t start, size_t want, bool mini) {
    // A mini sector must lie inside the mini stream and also have a mini FAT entry, so the smaller
    // of the two bounds applies. LoadMiniStream must have run, or the empty table makes this limit
    // zero.
    const ULONGLONG limit =
        mini ? std::min<ULONGLONG>(CeilDiv(m_miniStreamSize, cfb::kMiniSectorSize), m_miniFat.size())
             : m_sectorCount;
    std::vector<uint32_t> chain;
    uint32_t s = start;
    // want == 0: a chain of unknown length, ended by ENDOFCHAIN.
    while (want ? chain.size() < want : s != cfb::kEndOfChain) {
        // A chain cannot hold more distinct sectors than exist, so the length test stops an
        // endless loop when want is 0. When want is set, a chain that ends early fails here too,
        // because ENDOFCHAIN is above the limit.
        if (s >= limit || chain.size() >= limit) Corrupt();
        chain.push_back(s);
        // Leaves before looking up the link after the last wanted sector, so that link is neither
        // read nor checked.
        if (want && chain.size() == want) break;
        s = mini ? MiniFatNext(s) : FatNext(s);
    }
    CheckNoRepeats(chain);
    return chain;
}

void CfbFile::ReadDirectory() {
    std::vector<uint32_t> chain = WalkChain(m_firstDir, 0, false);
    if (chain.empty()) Corrupt();
    const uint32_t perSector = m_sectorSize / cfb::kEntrySize;
    m_entries.reserve(chain.size() * perSector);
    // The directory is read whole, a run of neighbouring sectors at a time.
    std::vector<BYTE> buf;
    for (size_t i = 0; i < chain.size();) {
        size_t j = i + 1;
        // A run stops at 256 sectors to bound the buffer: 128 KB with 512-byte sectors, 1 MB with
        // 4096-byte ones.
        while (j < chain.size() && chain[j] == chain[j - 1] + 1 && j - i < 256)
            ++j;
        // Zeroed first, so that a short read at the end of the file leaves entries of type 0
        // instead of bytes from the previous run.
        buf.assign((j - i) * m_sectorSize, 0);
        m_src->ReadAt((ULONGLONG(chain[i]) + 1) << m_sectorShift, buf.data(), buf.size());
        i = j;
        for (size_t k = 0; k < buf.size() / cfb::kEntrySize; ++k) {
            const BYTE* p = buf.data() + k * cfb::kEntrySize;
            Entry e;
            uint16_t nameBytes = GetLE16(p + cfb::kEntNameLength);
            if (nameBytes > 64) Corrupt();
            e.nameBytes = nameBytes;
            // Stops one short to leave out the terminator: a length of 10 bytes yields at most 4
            // characters. Lengths 0 to 3 yield none.
            for (uint32_t ch = 0; ch + 1 < uint32_t(nameBytes / 2); ++ch) {
                char16_t c = char16_t(GetLE16(p + 2 * ch));
                if (c == 0) break;
                e.name.push_back(c);
            }
            e.type = p[cfb::kEntType];
            e.left = GetLE32(p + cfb::kEntLeft);
            e.right = GetLE32(p + cfb::kEntRight);
            e.child = GetLE32(p + cfb::kEntChild);
            e.clsid = GetGuid(p + cfb::kEntClsid);
            e.stateBits = GetLE32(p + cfb::kEntStateBits);
            e.ctime = GetFileTime(p + cfb::kEntCtime);
            e.mtime = GetFileTime(p + cfb::kEntMtime);
            e.start = GetLE32(p + cfb::kEntStart);
            // Version 3 keeps sizes in 32 bits; the high half may hold anything.
            e.size = m_sectorShift == 9 ? GetLE32(p + cfb::kEntSize) : GetLE64(p + cfb::kEntSize);
            // The position in m_entries is the id used by left, right and child, so unused entries
            // are kept as well. Names and types are judged later, when BuildTree reaches an entry.
            m_entries.push_back(std::move(e));
        }
    }
    const Entry& root = m_entries[0];
    if (root.type != cfb::kTypeRoot) Corrupt();
    // The root entry's start and size describe the mini stream, not data of the root itself.
    m_miniStreamSize = root.size;
    if (m_miniStreamSize > ULONGLONG(m_sectorCount) * m_sectorSize) Corrupt();
    if (m_miniStreamSize && root.start >= m_sectorCount) Corrupt();
}

void CfbFile::LoadMiniStream() {
    if (m_miniLoaded) return;
    if (m_miniFatSectors) {
        std::vector<uint32_t> chain = WalkChain(m_firstMiniFat, m_miniFatSectors, false);
        const uint32_t per = m_sectorSize / 4;
        std::vector<BYTE> buf(m_sectorSize);
        m_miniFat.reserve(size_t(chain.size()) * per);
        for (uint32_t s : chain) {
            ReadSector(s, buf.data());
            for (uint32_t i = 0; i < per; ++i)
                m_miniFat.push_back(GetLE32(buf.data() + 4 * i));
        }
    }
    // The mini stream is itself stored in ordinary sectors, hence a FAT chain and the full sector
    // size here.
    if (m_miniStreamSize)
        m_miniStreamChain =
            WalkChain(m_entries[0].start, size_t(CeilDiv(m_miniStreamSize, m_sectorSize)), false);
    m_miniLoaded = true;
}

std::vector<uint32_t> CfbFile::StreamChain(uint32_t start, ULONGLONG size, bool mini) {
    // An empty stream owns no sectors, so its start value is ignored.
    if (size == 0) return {};
    if (mini) {
        LoadMiniStream();
        if (size > m_miniStreamSize) Corrupt();
        return WalkChain(start, size_t(CeilDiv(size, cfb::kMiniSectorSize)), true);
    }
    ULONGLONG want = CeilDiv(size, m_sectorSize);
    if (want > m_sectorCount) Corrupt();
    return WalkChain(start, size_t(want), false);
}

size_t CfbFile::ReadChain(const std::vector<uint32_t>& chain, bool mini, ULONGLONG off, void* buf, size_t n) {
    const ULONGLONG unit = mini ? cfb::kMiniSectorSize : m_sectorSize;
    auto* dst = static_cast<BYTE*>(buf);
    size_t done = 0;
    while (done < n) {
        // Splits the offset into a chain index and a remainder: offset 150 in 64-byte mini sectors
        // is index 2, byte 22.
        ULONGLONG i = off / unit;
        ULONGLONG within = off % unit;
        if (i >= chain.size()) break;
        // Neighbouring sectors are read in one go.
        ULONGLONG j = i;
        // Extends the run while sectors are adjacent in the file and the bytes covered so far
        // still fall short of the request.
        while (j + 1 < chain.size() && chain[j + 1] == chain[j] + 1 &&
               (j + 1 - i) * unit < within + (n - done))
            ++j;
        size_t run = size_t(std::min<ULONGLONG>((j - i + 1) * unit - within, n - done));
        size_t got;
        // A mini sector number is a position in the mini stream, with no header to skip. The inner
        // call passes false, so the recursion goes one level deep.
        if (mini)
            got = ReadChain(m_miniStreamChain, false, ULONGLONG(chain[i]) * unit + within, dst + done, run);
        else
            got = m_src->ReadAt(((ULONGLONG(chain[i]) + 1) << m_sectorShift) + within, dst + done, run);
        // Bytes the source could not supply become zeros and still count as read; the result falls
        // short only when the chain itself ends.
        if (got < run) std::memset(dst + done + got, 0, run - got);
        done += run;
        off += run;
    }
    return done;
}

std::shared_ptr<Node> CfbFile::MakeNode(const Entry& e, bool reachable) {
    if (!NameIsSound(e.nameBytes, e.name)) Corrupt();
    auto node = NewNode(e.name, e.type == cfb::kTypeStorage ? STGTY_STORAGE : STGTY_STREAM);
    node->clsid = e.clsid;
    node->stateBits = e.stateBits;
    node->ctime = e.ctime;
    node->mtime = e.mtime;
    if (e.type == cfb::kTypeStream) {
        bool mini = e.size < cfb::kMiniCutoff;
        // The start of an empty stream is not tested, matching StreamChain, which never uses it.
        if (e.size) {
            if (mini) {
                if (e.size > m_miniStreamSize || e.start >= CeilDiv(m_miniStreamSize, cfb::kMiniSectorSize))
                    Corrupt();
            } else if (CeilDiv(e.size, m_sectorSize) > m_sectorCount || e.start >= m_sectorCount) {
                Corrupt();
            }
        }
        node->body = std::make_shared<ChainBody>(shared_from_this(), e.start, e.size, mini);
        // Nobody can open such a stream to find its damage, yet a commit copies it: check it now, so
        // that a file which opens also commits.
        if (!reachable) node->body->Prepare();
    }
    return node;
}

std::shared_ptr<Node> CfbFile::BuildTree() {
    const Entry& rootEntry = m_entries[0];
    auto root = NewNode(u"Root Entry", STGTY_STORAGE);
    root->clsid = rootEntry.clsid;
    root->stateBits = rootEntry.stateBits;
    root->ctime = rootEntry.ctime;
    root->mtime = rootEntry.mtime;

    // Every entry may be reached once only: a cycle, a sibling loop or a shared subtree is corrupt.
    std::vector<bool> visited(m_entries.size());
    visited[0] = true;
    struct Pending {
        Node* parent;
        uint32_t top;
        uint32_t depth;
        bool reachable;
    };
    // Two explicit stacks replace recursion: storages holds sibling trees still to visit, pending
    // the entries of the current one. A long one-sided sibling tree therefore costs heap, not call
    // stack.
    std::vector<Pending> storages{{root.get(), rootEntry.child, 0, true}};
    std::vector<uint32_t> pending;
    while (!storages.empty()) {
        auto [parent, top, depth, reachable] = storages.back();
        storages.pop_back();
        // Deeper nesting than any real file has would only make the tree's users recurse too far.
        if (depth > kMaxDepth) Corrupt();
        if (top != cfb::kNoStream) pending.push_back(top);
        while (!pending.empty()) {
            uint32_t id = pending.back();
            pending.pop_back();
            if (id >= m_entries.size() || visited[id]) Corrupt();
            visited[id] = true;
            const Entry& e = m_entries[id];
            if (e.type != cfb::kTypeStorage && e.type != cfb::kTypeStream) Corrupt();
            // Inherited downwards: below a storage that cannot be named, nothing can be opened by
            // path, whatever its own name is.
            const bool named = reachable && NameReachable(e.name);
            auto node = MakeNode(e, named);
            // Taken before the move, since a storage's own children still need its address as
            // their parent.
            Node* raw = node.get();
            if (!parent->AddChild(std::move(node))) Corrupt();
            if (e.left != cfb::kNoStream) pending.push_back(e.left);
            if (e.right != cfb::kNoStream) pending.push_back(e.right);
            if (e.type == cfb::kTypeStorage && e.child != cfb::kNoStream)
                storages.push_back({raw, e.child, depth + 1, named});
        }
    }
    return root;
}

void ChainBody::Prepare() {
    if (m_ready) return;
    m_chain = m_file->StreamChain(m_start, m_size, m_mini);
    // Set after the walk returns, so a chain that throws is not remembered as ready.
    m_ready = true;
}

size_t ChainBody::ReadAt(ULONGLONG off, void* buf, size_t n) {
    Prepare();
    if (off >= m_size) return 0;
    // Clips to the stream's size, which hides the unused tail of its last sector. The test before
    // it keeps the subtraction from wrapping.
    n = size_t(std::min<ULONGLONG>(n, m_size - off));
    return m_file->ReadChain(m_chain, m_mini, off, buf, n);
}
