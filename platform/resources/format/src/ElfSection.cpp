/*
 * Finds a named section in an ELF file by reading only the header, the section table, the section
 * names and then the section itself. Each offset and size taken from the file is checked against
 * the file's length before it is used for a read. The version reader builds on this: it takes the
 * .vlrsrc section, parses it as resource records, picks a version record and hands back a copy of
 * its checked block. Failures come back as false or 0, with a reason when the caller asked for
 * one.
 */
#include "resformat/ElfSection.h"

#include "resformat/ByteIO.h"
#include "resformat/ResFile.h"
#include "resformat/VersionBlock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kElfHeader = 64;
constexpr size_t kSectionHeader = 64;
constexpr uint32_t SHT_NOBITS_ = 8;
// Anything larger is not a resource section of ours.
constexpr uint64_t kMaxSection = 64u << 20;
constexpr uint64_t kMaxNames = 1u << 20;

// Closes the descriptor on every return path. Copying is deleted because two owners would close
// the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Fills out with exactly n bytes or fails. pread may deliver fewer than asked, so the loop
// continues from what is done; a result of 0 means the file ended early. On failure out keeps its
// full size, so its contents must not be used.
bool ReadAt(int fd, uint64_t offset, size_t n, std::vector<BYTE>& out) {
    out.resize(n);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, out.data() + done, n - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

uint64_t Qword(VLByteReader& r) {
    // Two statements fix the order, low half first; inside one expression the compiler could make
    // the two reads in either order.
    uint64_t lo = r.Dword();
    uint64_t hi = r.Dword();
    return lo | (hi << 32);
}

// A range inside the file, without overflow.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
    // The first test keeps the subtraction from wrapping. With a file of 100 bytes, offset 90 and
    // size 20, 20 <= 10 fails; offset + size could overflow and pass.
    return offset <= fileSize && size <= fileSize - offset;
}

bool Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

} // namespace

bool VLReadElfSection(const std::string& nativePath, const char* name, std::vector<BYTE>& out,
                      std::string* why) {
    out.clear();
    Fd fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Fail(why, "cannot open the file");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
    uint64_t fileSize = uint64_t(st.st_size);
    if (fileSize < kElfHeader) return Fail(why, "too short for an ELF header");

    std::vector<BYTE> head;
    if (!ReadAt(fd.get(), 0, kElfHeader, head)) return Fail(why, "cannot read the ELF header");
    if (std::memcmp(head.data(),
                    "\x7F"
                    "ELF",
                    4) != 0)
        return Fail(why, "not an ELF file");
    // Identification bytes 4, 5 and 6 hold the class, byte order and version; the fixed field
    // offsets below hold only for the 64-bit layout.
    if (head[4] != 2 || head[5] != 1 || head[6] != 1) return Fail(why, "not a 64-bit little-endian ELF file");
    try {
        VLByteReader h(head);
        h.Seek(0x28);
        uint64_t shoff = Qword(h);
        h.Seek(0x3A);
        WORD shentsize = h.Word();
        WORD shnum = h.Word();
        WORD shstrndx = h.Word();
        // section() does not check its index, so the names index must be below the count here.
        if (shnum == 0 || shentsize != kSectionHeader || shstrndx >= shnum)
            return Fail(why, "no usable section table");
        // A WORD count bounds the table at 65535 * 64 bytes, just under 4 MB.
        uint64_t tableSize = uint64_t(shnum) * kSectionHeader;
        if (!Inside(shoff, tableSize, fileSize)) return Fail(why, "section table outside the file");
        std::vector<BYTE> table;
        if (!ReadAt(fd.get(), shoff, size_t(tableSize), table))
            return Fail(why, "cannot read the section table");

        struct Section {
            uint32_t nameOffset, type;
            uint64_t offset, size;
        };
        auto section = [&](WORD i) {
            VLByteReader s(std::span<const BYTE>(table).subspan(size_t(i) * kSectionHeader, kSectionHeader));
            Section sec{};
            sec.nameOffset = s.Dword();
            sec.type = s.Dword();
            s.Seek(0x18);
            sec.offset = Qword(s);
            sec.size = Qword(s);
            return sec;
        };
        Section names = section(shstrndx);
        // A NOBITS section occupies no file bytes, so its offset and size say nothing about
        // readable data.
        if (names.type == SHT_NOBITS_ || names.size > kMaxNames ||
            !Inside(names.offset, names.size, fileSize))
            return Fail(why, "section names outside the file");
        std::vector<BYTE> strtab;
        if (!ReadAt(fd.get(), names.offset, size_t(names.size), strtab))
            return Fail(why, "cannot read section names");

        size_t wanted = std::strlen(name);
        for (WORD i = 0; i < shnum; ++i) {
            Section sec = section(i);
            // A section with a bad name offset is passed over; it does not fail the search.
            if (sec.nameOffset >= strtab.size()) continue;
            const BYTE* p = strtab.data() + sec.nameOffset;
            size_t left = strtab.size() - sec.nameOffset;
            // The name needs its terminator inside the table: ".vlrsrc" is 7 characters, so at
            // least 8 bytes must be left. The test for 0 rejects longer names that merely begin
            // the same way.
            if (left <= wanted || std::memcmp(p, name, wanted) != 0 || p[wanted] != 0) continue;
            if (sec.type == SHT_NOBITS_) return Fail(why, "section has no bytes in the file");
            if (sec.size > kMaxSection || !Inside(sec.offset, sec.size, fileSize))
                return Fail(why, "section outside the file");
            if (!ReadAt(fd.get(), sec.offset, size_t(sec.size), out)) {
                out.clear();
                return Fail(why, "cannot read the section");
            }
            return true;
        }
    } catch (const VLFormatError& e) {
        return Fail(why, e.what());
    }
    return Fail(why, "no such section");
}

size_t VLReadFileVersionBlock(const std::string& nativePath, std::vector<BYTE>& block, std::string* why) {
    block.clear();
    std::vector<BYTE> section;
    if (!VLReadElfSection(nativePath, ".vlrsrc", section, why)) return 0;
    std::vector<VLResEntry> entries;
    if (!VLParseResBlob(section, entries, why)) return 0;
    // Version 1 is the usual name; any other version record serves when it is missing.
    const VLResEntry* pick = nullptr;
    for (const auto& e : entries)
        if (e.type.IsOrdinal() && e.type.ordinal == VLRT_VERSION) {
            // The first version record is the fallback: names 5, 7 give 5, while 5, 1 give 1.
            if (!pick) pick = &e;
            if (e.name.IsOrdinal() && e.name.ordinal == 1) {
                pick = &e;
                break;
            }
        }
    if (!pick) {
        if (why) *why = "no version resource";
        return 0;
    }
    VLVersionNode root;
    size_t length = VLParseVersionBlock(pick->data, root, why);
    if (!length) return 0;
    // Copies only the block's own length, leaving out anything after it in the record. The copy is
    // needed because pick->data points into section, which ends with this function.
    block.assign(pick->data.begin(), pick->data.begin() + std::ptrdiff_t(length));
    return length;
}
