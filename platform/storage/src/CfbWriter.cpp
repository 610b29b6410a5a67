/*
 * Writes a node tree as a version 3 compound file in one forward pass. Layout first flattens the
 * tree into directory items, then Allocate gives each part its sectors, and Emit writes the parts
 * in that same order. The header comes first yet names sectors near the end, so the whole layout
 * must be fixed before the first byte goes out. As each chain occupies consecutive sectors, the
 * tables can be computed from starts and counts alone.
 */
#include "CfbWriter.h"

#include "CfbFormat.h"
#include "LittleEndian.h"
#include "StgError.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSector = cfb::kSectorSize3;
constexpr uint32_t kPerFat = kSector / 4;
// The last slot of a DIFAT sector links to the next one, leaving 127 for FAT locations.
constexpr uint32_t kPerDifat = kPerFat - 1;

// One directory entry to be written; its index in m_items is its id in the file. The node is
// borrowed, so the tree must outlive the layout.
struct DirItem {
    const Node* node = nullptr;
    uint32_t left = cfb::kNoStream;
    uint32_t right = cfb::kNoStream;
    uint32_t child = cfb::kNoStream;
    uint32_t start = cfb::kEndOfChain;
    ULONGLONG size = 0;
    bool mini = false;
};

ULONGLONG CeilDiv(ULONGLONG a, ULONGLONG b) {
    return (a + b - 1) / b;
}

class Layout {
public:
    explicit Layout(const Node& root) {
        // The root must be item 0, because WriteDirectory treats id 0 as the root entry.
        m_items.push_back({&root});
        Flatten(0);
        for (auto& it : m_items) {
            if (it.node->type != STGTY_STREAM) continue;
            // Sizes are taken once here, and all sector numbers derive from them; CopyStream later
            // demands exactly this many bytes.
            it.size = it.node->body ? it.node->body->Size() : 0;
            if (it.size > 0xFFFFFFFFull) ThrowStg(STG_E_DOCFILETOOLARGE);
            // An empty stream is not mini either: it gets no sectors and its start stays
            // ENDOFCHAIN.
            it.mini = it.size > 0 && it.size < cfb::kMiniCutoff;
        }
    }

    // Hands out sector numbers in the order Emit writes: large streams, mini stream, mini FAT,
    // directory, FAT, DIFAT. A change of order in one must be made in the other, or the starts
    // point at the wrong data.
    void Allocate() {
        uint32_t next = 0;
        for (auto& it : m_items) {
            if (it.node->type != STGTY_STREAM || it.size == 0 || it.mini) continue;
            it.start = next;
            next = Add(next, CeilDiv(it.size, kSector));
        }
        uint32_t miniSectors = 0;
        for (auto& it : m_items) {
            if (!it.mini) continue;
            // For a mini stream, start counts 64-byte mini sectors, not file sectors. A first
            // stream of 100 bytes takes 0 and 1, so the next begins at 2.
            it.start = miniSectors;
            miniSectors += uint32_t(CeilDiv(it.size, cfb::kMiniSectorSize));
        }
        m_miniSectors = miniSectors;
        m_miniStreamSize = ULONGLONG(miniSectors) * cfb::kMiniSectorSize;
        m_miniStreamStart = miniSectors ? next : cfb::kEndOfChain;
        next = Add(next, CeilDiv(m_miniStreamSize, kSector));
        m_miniFatCount = uint32_t(CeilDiv(miniSectors, kPerFat));
        m_miniFatStart = m_miniFatCount ? next : cfb::kEndOfChain;
        next = Add(next, m_miniFatCount);
        m_dirCount = uint32_t(CeilDiv(m_items.size(), kSector / cfb::kEntrySize));
        m_dirStart = next;
        next = Add(next, m_dirCount);
        // The FAT must cover itself and the DIFAT sectors that list it.
        uint32_t fat = 1, difat = 0;
        // Adding FAT sectors enlarges the file they must cover, so the counts are raised until
        // they agree. With next at 14000 the first pass asks for 110 FAT and 1 DIFAT sectors, the
        // second for 111 FAT sectors, and the third confirms 111 and 1.
        for (;;) {
            ULONGLONG total = ULONGLONG(next) + fat + difat;
            uint32_t needFat = uint32_t(CeilDiv(total, kPerFat));
            uint32_t needDifat =
                needFat > cfb::kHeaderDifat ? uint32_t(CeilDiv(needFat - cfb::kHeaderDifat, kPerDifat)) : 0;
            if (needFat == fat && needDifat == difat) break;
            fat = std::max(fat, needFat);
            difat = std::max(difat, needDifat);
        }
        m_fatStart = next;
        m_fatCount = fat;
        m_difatStart = difat ? next + fat : cfb::kEndOfChain;
        m_difatCount = difat;
        // The sum is not needed; the call is there to throw if the FAT and DIFAT push the file
        // past the highest sector number.
        Add(next, ULONGLONG(fat) + difat);
    }

    void Emit(ImageSink& sink) {
        WriteHeader(sink);
        std::vector<BYTE> buf(1 << 20);
        for (auto& it : m_items)
            if (it.node->type == STGTY_STREAM && it.size && !it.mini) CopyStream(sink, it, kSector, buf);
        // Each mini stream is padded to 64 bytes, so together they form one continuous mini stream
        // whose offsets match the numbers from Allocate.
        for (auto& it : m_items)
            if (it.mini) CopyStream(sink, it, cfb::kMiniSectorSize, buf);
        // Fills the mini stream's last file sector: 192 bytes of mini sectors are followed by 320
        // zeros.
        Pad(sink, m_miniStreamSize, kSector);
        WriteMiniFat(sink);
        WriteDirectory(sink);
        WriteFat(sink);
        WriteDifat(sink);
    }

private:
    static uint32_t Add(uint32_t a, ULONGLONG b) {
        // Adds in 64 bits, so that an oversized total is seen before it could wrap in 32.
        if (ULONGLONG(a) + b > cfb::kMaxRegSect) ThrowStg(STG_E_DOCFILETOOLARGE);
        return uint32_t(a + b);
    }

    // Children of each storage follow the storage's own subtree in key order; links form a balanced tree.
    void Flatten(size_t index) {
        // Items are addressed by index throughout, since push_back may move m_items; the Node
        // pointer stays valid because the tree itself does not change.
        const Node* node = m_items[index].node;
        if (node->children.empty()) return;
        std::vector<uint32_t> ids;
        // All children of one storage get their ids before any grandchild: a root with two
        // children gives them 1 and 2, and the first child's own children start at 3.
        for (const auto& [k, child] : node->children) {
            ids.push_back(uint32_t(m_items.size()));
            m_items.push_back({child.get()});
        }
        m_items[index].child = Link(ids, 0, ids.size());
        for (uint32_t id : ids)
            Flatten(id);
    }

    uint32_t Link(const std::vector<uint32_t>& ids, size_t lo, size_t hi) {
        if (lo >= hi) return cfb::kNoStream;
        // The middle id becomes the top and the halves its subtrees, so the links keep the
        // children's order. Ids 1, 2, 3 give 2 at the top with 1 on its left and 3 on its right.
        size_t mid = lo + (hi - lo) / 2;
        uint32_t id = ids[mid];
        m_items[id].left = Link(ids, lo, mid);
        m_items[id].right = Link(ids, mid + 1, hi);
        return id;
    }

    static void Pad(ImageSink& sink, ULONGLONG written, ULONGLONG unit) {
        static const BYTE zeros[kSector] = {};
        // The outer remainder turns a full unit into none: 100 bytes in units of 64 need 28 zeros,
        // 128 bytes need 0. The unit may not exceed kSector, the size of the zero block.
        ULONGLONG rest = (unit - written % unit) % unit;
        if (rest) sink.Write(zeros, size_t(rest));
    }

    static void CopyStream(ImageSink& sink, const DirItem& it, ULONGLONG unit, std::vector<BYTE>& buf) {
        ULONGLONG off = 0;
        while (off < it.size) {
            size_t want = size_t(std::min<ULONGLONG>(buf.size(), it.size - off));
            // A short read has to abort the write, because the sectors of everything that follows
            // are already fixed by the expected size.
            if (it.node->body->ReadAt(off, buf.data(), want) != want) ThrowStg(STG_E_DOCFILECORRUPT);
            sink.Write(buf.data(), want);
            off += want;
        }
        Pad(sink, it.size, unit);
    }

    void WriteHeader(ImageSink& sink) {
        // Zeroed, so header fields not set below are written as 0.
        BYTE h[cfb::kHeaderSize] = {};
        std::memcpy(h, cfb::kSignature, sizeof cfb::kSignature);
        PutLE16(h + cfb::kHdrMinorVersion, 0x003E);
        PutLE16(h + cfb::kHdrMajorVersion, 3);
        PutLE16(h + cfb::kHdrByteOrder, 0xFFFE);
        PutLE16(h + cfb::kHdrSectorShift, 9);
        PutLE16(h + cfb::kHdrMiniSectorShift, 6);
        PutLE32(h + cfb::kHdrFatSectors, m_fatCount);
        PutLE32(h + cfb::kHdrFirstDirSector, m_dirStart);
        PutLE32(h + cfb::kHdrMiniCutoff, cfb::kMiniCutoff);
        PutLE32(h + cfb::kHdrFirstMiniFat, m_miniFatStart);
        PutLE32(h + cfb::kHdrMiniFatSectors, m_miniFatCount);
        PutLE32(h + cfb::kHdrFirstDifat, m_difatStart);
        PutLE32(h + cfb::kHdrDifatSectors, m_difatCount);
        // FAT sectors are consecutive, so slot i is simply m_fatStart + i. Those beyond the first
        // 109 are listed by WriteDifat.
        for (uint32_t i = 0; i < cfb::kHeaderDifat; ++i)
            PutLE32(h + cfb::kHdrDifat + 4 * i, i < m_fatCount ? m_fatStart + i : cfb::kFreeSect);
        sink.Write(h, sizeof h);
    }

    // Writes a table of 32-bit entries a sector at a time; entries past the end are FREESECT.
    template <typename F> static void WriteTable(ImageSink& sink, ULONGLONG sectors, F&& entry) {
        BYTE buf[kSector];
        for (ULONGLONG s = 0; s < sectors; ++s) {
            // The callback receives an index into the whole table, not the sector: entry 5 of
            // sector 2 is 2 * 128 + 5 = 261.
            for (uint32_t i = 0; i < kPerFat; ++i)
                PutLE32(buf + 4 * i, entry(s * kPerFat + i));
            sink.Write(buf, sizeof buf);
        }
    }

    void WriteMiniFat(ImageSink& sink) {
        // Mini sectors of one stream are consecutive, so each chain's next is its neighbour.
        std::vector<uint32_t> next(m_miniSectors, cfb::kFreeSect);
        for (auto& it : m_items) {
            if (!it.mini) continue;
            // A 200-byte stream that starts at mini sector 3 takes 4 of them: entries 3, 4 and 5
            // point to 4, 5 and 6, and entry 6 ends the chain.
            uint32_t n = uint32_t(CeilDiv(it.size, cfb::kMiniSectorSize));
            for (uint32_t k = 0; k < n; ++k)
                next[it.start + k] = k + 1 < n ? it.start + k + 1 : cfb::kEndOfChain;
        }
        WriteTable(sink, m_miniFatCount,
                   [&](ULONGLONG i) { return i < next.size() ? next[size_t(i)] : cfb::kFreeSect; });
    }

    void WriteDirectory(ImageSink& sink) {
        BYTE e[cfb::kEntrySize];
        // Runs to the end of the last directory sector, four entries to a sector, so the FAT that
        // follows starts on a sector boundary.
        for (size_t id = 0; id < size_t(m_dirCount) * (kSector / cfb::kEntrySize); ++id) {
            std::memset(e, 0, sizeof e);
            // Filler entries keep type 0 but need explicit links, since a link of 0 would name the
            // root.
            if (id >= m_items.size()) {
                PutLE32(e + cfb::kEntLeft, cfb::kNoStream);
                PutLE32(e + cfb::kEntRight, cfb::kNoStream);
                PutLE32(e + cfb::kEntChild, cfb::kNoStream);
                sink.Write(e, sizeof e);
                continue;
            }
            const DirItem& it = m_items[id];
            const Node& n = *it.node;
            // The conditional yields a temporary string, which the const reference keeps alive for
            // the rest of the iteration.
            const std::u16string& name = id == 0 ? std::u16string(u"Root Entry") : n.name;
            for (size_t i = 0; i < name.size(); ++i)
                PutLE16(e + 2 * i, name[i]);
            // Includes the terminator, whose zero bytes come from the memset: "Root Entry" has 10
            // characters and gives 22. The name field holds 31 characters at most, which gives 64.
            PutLE16(e + cfb::kEntNameLength, uint16_t(2 * (name.size() + 1)));
            e[cfb::kEntType] = id == 0                  ? cfb::kTypeRoot
                               : n.type == STGTY_STREAM ? cfb::kTypeStream
                                                        : cfb::kTypeStorage;
            e[cfb::kEntColor] = cfb::kBlack;
            PutLE32(e + cfb::kEntLeft, it.left);
            PutLE32(e + cfb::kEntRight, it.right);
            PutLE32(e + cfb::kEntChild, it.child);
            if (n.type != STGTY_STREAM) {
                PutGuid(e + cfb::kEntClsid, n.clsid);
                PutLE32(e + cfb::kEntStateBits, n.stateBits);
                // The root's times belong to the file itself.
                if (id != 0) {
                    PutFileTime(e + cfb::kEntCtime, n.ctime);
                    PutFileTime(e + cfb::kEntMtime, n.mtime);
                }
            }
            // The root entry carries the start and size of the mini stream, which is where a
            // reader finds it.
            if (id == 0) {
                PutLE32(e + cfb::kEntStart, m_miniStreamStart);
                PutLE64(e + cfb::kEntSize, m_miniStreamSize);
            } else if (n.type == STGTY_STREAM) {
                PutLE32(e + cfb::kEntStart, it.start);
                PutLE64(e + cfb::kEntSize, it.size);
            }
            sink.Write(e, sizeof e);
        }
    }

    void WriteFat(ImageSink& sink) {
        // Every chain is a run of consecutive sectors; runs are listed by their first sector.
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        for (auto& it : m_items)
            if (it.node->type == STGTY_STREAM && it.size && !it.mini)
                runs.emplace_back(it.start, uint32_t(CeilDiv(it.size, kSector)));
        if (m_miniStreamSize)
            runs.emplace_back(m_miniStreamStart, uint32_t(CeilDiv(m_miniStreamSize, kSector)));
        if (m_miniFatCount) runs.emplace_back(m_miniFatStart, m_miniFatCount);
        runs.emplace_back(m_dirStart, m_dirCount);
        // Sized to whole FAT sectors; entries beyond the end of the file stay FREESECT.
        std::vector<uint32_t> fat(size_t(m_fatCount) * kPerFat, cfb::kFreeSect);
        for (auto [start, count] : runs)
            for (uint32_t k = 0; k < count; ++k)
                fat[start + k] = k + 1 < count ? start + k + 1 : cfb::kEndOfChain;
        // FAT and DIFAT sectors belong to no chain in this table, so they carry markers that show
        // them as taken.
        for (uint32_t k = 0; k < m_fatCount; ++k)
            fat[m_fatStart + k] = cfb::kFatSect;
        for (uint32_t k = 0; k < m_difatCount; ++k)
            fat[m_difatStart + k] = cfb::kDifSect;
        WriteTable(sink, m_fatCount, [&](ULONGLONG i) { return fat[size_t(i)]; });
    }

    void WriteDifat(ImageSink& sink) {
        BYTE buf[kSector];
        for (uint32_t d = 0; d < m_difatCount; ++d) {
            for (uint32_t i = 0; i < kPerDifat; ++i) {
                // Continues where the header's 109 slots stop: the first slot of DIFAT sector 1
                // lists FAT sector 109 + 127 = 236.
                ULONGLONG f = cfb::kHeaderDifat + ULONGLONG(d) * kPerDifat + i;
                PutLE32(buf + 4 * i, f < m_fatCount ? m_fatStart + uint32_t(f) : cfb::kFreeSect);
            }
            PutLE32(buf + 4 * kPerDifat, d + 1 < m_difatCount ? m_difatStart + d + 1 : cfb::kEndOfChain);
            sink.Write(buf, sizeof buf);
        }
    }

    std::vector<DirItem> m_items;
    uint32_t m_miniSectors = 0;
    // Counts whole mini sectors, padding included, and so is a multiple of 64.
    ULONGLONG m_miniStreamSize = 0;
    uint32_t m_miniStreamStart = cfb::kEndOfChain;
    uint32_t m_miniFatStart = cfb::kEndOfChain, m_miniFatCount = 0;
    uint32_t m_dirStart = 0, m_dirCount = 0;
    uint32_t m_fatStart = 0, m_fatCount = 0;
    uint32_t m_difatStart = cfb::kEndOfChain, m_difatCount = 0;
};

} // namespace

// Finish is reached only if nothing threw; after a failure the sink holds a partial image without
// that call.
void WriteCompoundFile(const Node& root, ImageSink& sink) {
    Layout layout(root);
    layout.Allocate();
    layout.Emit(sink);
    sink.Finish();
}
