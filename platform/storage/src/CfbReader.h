#pragma once
// Reads compound files of versions 3 and 4 without trusting them: every count, index and chain is
// checked against the file, so a damaged file fails with STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT.

#include "StorageTree.h"

#include <memory>
#include <vector>

class CfbFile : public std::enable_shared_from_this<CfbFile> {
public:
    // Reads the header, the sector tables it needs and the whole directory. A source that does not
    // start with the signature throws STG_E_FILEALREADYEXISTS; the caller decides what that means.
    static std::shared_ptr<CfbFile> Open(std::shared_ptr<ByteSource> src);
    static bool HasSignature(ByteSource& src);

    // The element tree, each stream reading from this file.
    std::shared_ptr<Node> BuildTree();

    // The checked sector chain of a stream, and reads through it.
    std::vector<uint32_t> StreamChain(uint32_t start, ULONGLONG size, bool mini);
    size_t ReadChain(const std::vector<uint32_t>& chain, bool mini, ULONGLONG off, void* buf, size_t n);

private:
    struct Entry {
        std::u16string name;
        uint16_t nameBytes = 0;
        uint8_t type = 0;
        uint32_t left = 0, right = 0, child = 0;
        CLSID clsid = CLSID_NULL;
        DWORD stateBits = 0;
        FILETIME ctime{0, 0}, mtime{0, 0};
        uint32_t start = 0;
        ULONGLONG size = 0;
    };

    explicit CfbFile(std::shared_ptr<ByteSource> src) : m_src(std::move(src)) {}
    void ReadHeader();
    void ReadDirectory();
    uint32_t FatNext(uint32_t sector);
    uint32_t MiniFatNext(uint32_t sector);
    void LoadMiniStream();
    std::vector<uint32_t> WalkChain(uint32_t start, size_t want, bool mini);
    void ReadSector(uint32_t sector, BYTE* buf);
    std::shared_ptr<Node> MakeNode(const Entry& e, bool reachable);

    std::shared_ptr<ByteSource> m_src;
    uint32_t m_sectorShift = 9;
    uint32_t m_sectorSize = 512;
    uint32_t m_sectorCount = 0;
    uint32_t m_firstDir = 0;
    uint32_t m_firstMiniFat = 0;
    uint32_t m_miniFatSectors = 0;
    std::vector<uint32_t> m_fatLocations;
    // FAT sectors are read when first needed, so that opening a large file reads little of it.
    std::vector<std::unique_ptr<uint32_t[]>> m_fatCache;
    std::vector<Entry> m_entries;
    bool m_miniLoaded = false;
    std::vector<uint32_t> m_miniFat;
    std::vector<uint32_t> m_miniStreamChain;
    ULONGLONG m_miniStreamSize = 0;
};

// A stream stored in a compound file; its chain is walked and checked when it is first needed.
class ChainBody final : public StreamBody {
public:
    ChainBody(std::shared_ptr<CfbFile> file, uint32_t start, ULONGLONG size, bool mini)
        : m_file(std::move(file)), m_start(start), m_size(size), m_mini(mini) {}
    ULONGLONG Size() const override { return m_size; }
    size_t ReadAt(ULONGLONG off, void* buf, size_t n) override;
    void Prepare() override;

private:
    std::shared_ptr<CfbFile> m_file;
    uint32_t m_start;
    ULONGLONG m_size;
    bool m_mini;
    bool m_ready = false;
    std::vector<uint32_t> m_chain;
};
