/*
 * Keeps a document's summary properties in one allocated record and converts them to and from a
 * property set stream. The record holds a ready-made header and a section image with the times and
 * counts in place, while strings and thumbnail are separate allocations it owns. Writing computes
 * every offset first and then emits the values in that same order. Reading clears the record,
 * finds the summary section and checks each value against the section's end before storing it.
 */
#include "main/SummaryInfo.h"

#include "base/LittleEndian.h"
#include "base/System.h"
#include "storage/StgTypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr BYTE kFmtidSummary[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                    0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr DWORD VT_EMPTY = 0, VT_I4 = 3, VT_LPSTR = 30, VT_FILETIME = 64, VT_CF = 71;
constexpr DWORD kPropertyCount = 18, kFirstId = 2;
constexpr DWORD kThumbnailOffset = SummaryInfoRecord::kFixedSize;
// Strings in the order they are laid out.
constexpr DWORD kStringIds[SummaryInfoRecord::kStrings] = {2, 3, 4, 5, 6, 7, 8, 9, 18};

// The slot is the index into both kStringIds and the record's strings; -1 means the id is not a
// string property.
int StringSlot(DWORD id) {
    for (int i = 0; i < SummaryInfoRecord::kStrings; ++i)
        if (kStringIds[i] == id) return i;
    return -1;
}

// Where a time or count lives in the section, and how long it is; 0 for any other id.
DWORD FixedOffset(DWORD id, DWORD* size) {
    // The section starts with 8 bytes of size and count, then 18 pairs of 8 bytes, so the first
    // value lies at 8 + 144 = 152. Four times of 12 bytes reach 200, three counts of 8 bytes reach
    // 224, and the security value ends at 232.
    if (id >= 10 && id <= 13) return *size = 12, 152 + (id - 10) * 12;
    if (id >= 14 && id <= 16) return *size = 8, 200 + (id - 14) * 8;
    if (id == PID_SECURITY) return *size = 8, 224;
    return *size = 0, 0;
}

DWORD Round4(DWORD n) {
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    return (n + 3) & ~DWORD(3);
}

void FillHeader(SummaryInfoRecord* p) {
    BYTE* h = p->header;
    std::memset(h, 0, sizeof p->header);
    PutLE16(h, 0xFFFE);
    PutLE16(h + 4, WORD(GetVersion() & 0xFFFF));
    std::memcpy(h + 8, kFmtidSummary, 16);
    // One section follows: its format id is at 28 and its offset at 44, pointing right behind the
    // header.
    PutLE32(h + 24, 1);
    std::memcpy(h + 28, kFmtidSummary, 16);
    PutLE32(h + 44, SummaryInfoRecord::kHeaderSize);
}

bool ReadAt(IStream* s, ULONGLONG pos, void* buf, ULONG n) {
    LARGE_INTEGER to{};
    to.QuadPart = LONGLONG(pos);
    if (FAILED(s->Seek(to, STREAM_SEEK_SET, nullptr))) return false;
    ULONG got = 0;
    // A short read counts as failure, so callers never work on a half-filled buffer.
    return SUCCEEDED(s->Read(buf, n, &got)) && got == n;
}

ULONGLONG StreamLength(IStream* s) {
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    // A length of 0 makes ReadSummaryInfo refuse the set, because every value then lies past the
    // end.
    if (FAILED(s->Seek(zero, STREAM_SEEK_END, &end))) return 0;
    return end.QuadPart;
}

void FreeValues(SummaryInfoRecord* p) {
    for (char*& s : p->strings) {
        CoTaskMemFree(s);
        s = nullptr;
    }
    CoTaskMemFree(p->thumbData);
    p->thumbData = nullptr;
}

// One string value at pos: false when the set must be refused there.
bool ReadString(IStream* s, ULONGLONG pos, ULONGLONG end, char** out) {
    BYTE head[8];
    // The type is read alone first, since an empty value is just 4 bytes long and may be the last
    // thing in the section.
    if (pos + 4 > end || !ReadAt(s, pos, head, 4)) return false;
    if (GetLE32(head) == VT_EMPTY) return true;
    if (pos + 8 > end || !ReadAt(s, pos + 4, head + 4, 4)) return false;
    const DWORD type = GetLE32(head), count = GetLE32(head + 4);
    // A count of 1 is the terminator alone; such a text stays null, like a missing one.
    if (count <= 1) return true;
    if (type != VT_LPSTR || count > kSummaryMaxText + 1) return false;
    if (pos + 8 + count > end) return false;
    auto* text = static_cast<char*>(CoTaskMemAlloc(count));
    if (!text || !ReadAt(s, pos + 8, text, count)) {
        CoTaskMemFree(text);
        return false;
    }
    // The text is ended here whatever its last stored byte was, so strlen stays within the
    // allocation.
    text[count - 1] = 0;
    *out = text;
    return true;
}

bool ReadThumbnail(IStream* s, ULONGLONG pos, ULONGLONG end, SummaryInfoRecord* p) {
    BYTE head[16];
    if (pos + 4 > end || !ReadAt(s, pos, head, 4)) return false;
    const DWORD type = GetLE32(head);
    // A thumbnail of another type is passed over without refusing the set.
    if (type != VT_CF) return true;
    if (pos + 12 > end || !ReadAt(s, pos + 4, head + 4, 8)) return false;
    const DWORD size = GetLE32(head + 4);
    const LONG tag = LONG(GetLE32(head + 8));
    // Tags -1 and -2 are followed by a 4-byte format id, which makes the head 16 bytes instead of
    // 12.
    const DWORD headSize = (tag == -1 || tag == -2) ? 16 : 12;
    if (headSize == 16 && (pos + 16 > end || !ReadAt(s, pos + 12, head + 12, 4))) return false;
    // The size counts the tag and format id too; the data must lie inside the section.
    if (size < headSize - 8) return false;
    // With tag -1 a size of 108 leaves 108 - 8 = 100 data bytes, starting at pos + 16. The test
    // above keeps this unsigned subtraction from wrapping.
    const DWORD dataSize = size - (headSize - 8);
    if (pos + headSize + ULONGLONG(dataSize) > end) return false;
    BYTE* data = nullptr;
    if (dataSize) {
        data = static_cast<BYTE*>(CoTaskMemAlloc(dataSize));
        if (!data || !ReadAt(s, pos + headSize, data, dataSize)) {
            CoTaskMemFree(data);
            return false;
        }
    }
    // The record is touched only after all reads have succeeded, and it then owns the data.
    p->thumbType = VT_CF;
    p->thumbTag = tag;
    p->thumbFormat = headSize == 16 ? GetLE32(head + 12) : 0;
    p->thumbSize = dataSize;
    p->thumbData = data;
    return true;
}

} // namespace

SummaryInfoRecord* CreateSummaryInfo() {
    auto* p = static_cast<SummaryInfoRecord*>(CoTaskMemAlloc(sizeof(SummaryInfoRecord)));
    if (!p) return nullptr;
    std::memset(p, 0, sizeof *p);
    FillHeader(p);
    return p;
}

void FreeSummaryInfo(SummaryInfoRecord*& pInfo) {
    if (!pInfo) return;
    ClearSummaryInfo(pInfo);
    CoTaskMemFree(pInfo);
    pInfo = nullptr;
}

void ClearSummaryInfo(SummaryInfoRecord* pInfo) {
    if (!pInfo) return;
    // The allocations must go before the memset, which would wipe the only pointers to them.
    FreeValues(pInfo);
    std::memset(pInfo, 0, sizeof *pInfo);
    FillHeader(pInfo);
}

const char* GetSummaryString(const SummaryInfoRecord* pInfo, DWORD id) {
    const int slot = StringSlot(id);
    // The pointer still belongs to the record and is valid until that string is replaced or
    // cleared.
    return pInfo && slot >= 0 ? pInfo->strings[slot] : nullptr;
}

int SetSummaryString(SummaryInfoRecord* pInfo, DWORD id, const char* text) {
    const int slot = StringSlot(id);
    if (!pInfo || slot < 0) return 0;
    // The old text is freed before the new one is copied, so the caller must not pass the record's
    // own string. A null or empty text just clears the slot and counts as success.
    CoTaskMemFree(pInfo->strings[slot]);
    pInfo->strings[slot] = nullptr;
    if (!text || !*text) return 1;
    // Longer texts are cut, so that every value written is one the reader takes back.
    const size_t n = std::min(std::strlen(text), size_t(kSummaryMaxText));
    auto* copy = static_cast<char*>(CoTaskMemAlloc(n + 1));
    if (!copy) return 0;
    std::memcpy(copy, text, n);
    copy[n] = 0;
    pInfo->strings[slot] = copy;
    return 1;
}

int SetSummaryThumbnail(SummaryInfoRecord* pInfo, LONG kind, DWORD format, const BYTE* data, DWORD size) {
    if (!pInfo) return 0;
    // The old thumbnail goes first, so a failed allocation leaves the record with none, and data
    // must not point into it.
    CoTaskMemFree(pInfo->thumbData);
    pInfo->thumbData = nullptr;
    pInfo->thumbType = VT_EMPTY;
    pInfo->thumbTag = 0;
    pInfo->thumbFormat = 0;
    pInfo->thumbSize = 0;
    if (kind == kClearThumbnail) return 1;
    BYTE* copy = nullptr;
    if (size) {
        copy = static_cast<BYTE*>(CoTaskMemAlloc(size));
        if (!copy) return 0;
        std::memcpy(copy, data, size);
    }
    pInfo->thumbType = VT_CF;
    pInfo->thumbTag = kind;
    pInfo->thumbFormat = format;
    pInfo->thumbSize = size;
    pInfo->thumbData = copy;
    return 1;
}

int WriteSummaryInfo(IStream* pStream, SummaryInfoRecord* pInfo) {
    if (!pStream || !pInfo) return 0;
    BYTE* sec = pInfo->section;
    // Indexed by property id; ids run from 2 to 19, hence 20 places. Offsets count from the start
    // of the section.
    DWORD offsets[20] = {};
    for (DWORD id = kFirstId; id < kFirstId + kPropertyCount; ++id) {
        DWORD size = 0;
        offsets[id] = FixedOffset(id, &size);
    }
    offsets[PID_THUMBNAIL] = kThumbnailOffset;
    const bool thumb = pInfo->thumbType == VT_CF;
    const DWORD thumbHead = (pInfo->thumbTag == -1 || pInfo->thumbTag == -2) ? 16 : 12;
    // Ten bytes of data with tag -1 take 16 + 12 = 28 bytes; no thumbnail takes 4 for the empty
    // type.
    DWORD at = kThumbnailOffset + (thumb ? thumbHead + Round4(pInfo->thumbSize) : 4);
    for (int i = 0; i < SummaryInfoRecord::kStrings; ++i) {
        offsets[kStringIds[i]] = at;
        const char* s = pInfo->strings[i];
        // Type and count take 8 bytes, then the text with its terminator is padded: "abcd" needs 8
        // + 8 = 16. A missing string takes 4.
        at += s ? 8 + Round4(DWORD(std::strlen(s) + 1)) : 4;
    }
    // The running offset has now passed the last value, so it is the section size.
    PutLE32(sec, at);
    PutLE32(sec + 4, kPropertyCount);
    for (DWORD i = 0; i < kPropertyCount; ++i) {
        PutLE32(sec + 8 + 8 * i, kFirstId + i);
        PutLE32(sec + 12 + 8 * i, offsets[kFirstId + i]);
    }

    std::vector<BYTE> out(pInfo->header, pInfo->header + SummaryInfoRecord::kHeaderSize);
    out.insert(out.end(), sec, sec + SummaryInfoRecord::kFixedSize);
    auto put32 = [&](DWORD v) {
        BYTE b[4];
        PutLE32(b, v);
        out.insert(out.end(), b, b + 4);
    };
    // This rounds the whole buffer, which agrees with the offsets above as long as the header and
    // fixed part are multiples of four.
    auto pad = [&] { out.resize(Round4(DWORD(out.size())), 0); };
    if (thumb) {
        put32(VT_CF);
        // The stored size counts from the tag on: 100 data bytes with a 16-byte head give 108.
        put32(pInfo->thumbSize + thumbHead - 8);
        put32(DWORD(pInfo->thumbTag));
        if (thumbHead == 16) put32(pInfo->thumbFormat);
        if (pInfo->thumbSize) out.insert(out.end(), pInfo->thumbData, pInfo->thumbData + pInfo->thumbSize);
        pad();
    } else {
        put32(VT_EMPTY);
    }
    // The order must stay that of the offset loop above, or the table would point at the wrong
    // values.
    for (const char* s : pInfo->strings) {
        if (!s) {
            put32(VT_EMPTY);
            continue;
        }
        const DWORD count = DWORD(std::strlen(s) + 1);
        put32(VT_LPSTR);
        put32(count);
        out.insert(out.end(), s, s + count);
        pad();
    }

    LARGE_INTEGER zero{};
    if (FAILED(pStream->Seek(zero, STREAM_SEEK_SET, nullptr))) return 0;
    ULONG written = 0;
    if (FAILED(pStream->Write(out.data(), ULONG(out.size()), &written)) || written != out.size()) return 0;
    // A shorter set written over a longer one leaves no old bytes behind.
    ULARGE_INTEGER size{};
    size.QuadPart = out.size();
    return SUCCEEDED(pStream->SetSize(size)) ? 1 : 0;
}

int ReadSummaryInfo(IStream* pStream, SummaryInfoRecord* pInfo) {
    if (!pStream || !pInfo) return 0;
    // Old values are dropped first. If the set is refused part-way, the record can still hold
    // values read up to then.
    ClearSummaryInfo(pInfo);
    const ULONGLONG streamEnd = StreamLength(pStream);
    BYTE h[SummaryInfoRecord::kHeaderSize];
    if (!ReadAt(pStream, 0, h, sizeof h)) return 0;
    if (GetLE16(h) != 0xFFFE || GetLE16(h + 2) != 0) return 0;

    const DWORD sections = GetLE32(h + 24);
    ULONGLONG secOffset = 0;
    bool found = false;
    BYTE entry[20];
    std::memcpy(entry, h + 28, 20);
    for (DWORD i = 0; i < sections; ++i) {
        // Section entries are 20 bytes long. The first came with the header at 28, so the second
        // is at 48 and the third at 68.
        if (i > 0 && !ReadAt(pStream, 48 + 20ull * (i - 1), entry, 20)) return 0;
        if (std::memcmp(entry, kFmtidSummary, 16) == 0) {
            secOffset = GetLE32(entry + 16);
            found = true;
            break;
        }
    }
    if (!found) return 0;

    BYTE head[16];
    if (!ReadAt(pStream, secOffset, head, 16)) return 0;
    const DWORD count = GetLE32(head + 4);
    if (count < 1 || count > kPropertyCount) return 0;
    // The section's own size is not relied on beyond the real end of the stream.
    const ULONGLONG secEnd = std::min(secOffset + GetLE32(head), streamEnd);
    DWORD id = GetLE32(head + 8), offset = GetLE32(head + 12);
    for (DWORD handled = 0;;) {
        const ULONGLONG pos = secOffset + offset;
        if (pos >= secEnd) return 0;
        DWORD size = 0;
        const DWORD fixed = FixedOffset(id, &size);
        // Ids that are neither strings, fixed values nor the thumbnail fall through this chain and
        // are ignored.
        if (StringSlot(id) >= 0) {
            if (!ReadString(pStream, pos, secEnd, &pInfo->strings[StringSlot(id)])) return 0;
        } else if (fixed) {
            BYTE value[12] = {};
            if (pos + size > secEnd || !ReadAt(pStream, pos, value, size)) return 0;
            const DWORD type = GetLE32(value);
            // An empty value is stored as zeros, whatever bytes followed its type in the stream.
            if (type == VT_EMPTY)
                std::memset(value, 0, sizeof value);
            else if (type != (size == 12 ? VT_FILETIME : VT_I4))
                return 0;
            // The value goes to the place the writer uses, wherever it lay in the stream read.
            std::memcpy(pInfo->section + fixed, value, size);
        } else if (id == PID_THUMBNAIL) {
            if (!ReadThumbnail(pStream, pos, secEnd, pInfo)) return 0;
        }
        if (++handled == count) break;
        BYTE pair[8];
        // The first pair was read with the section head, so after one handled property the next
        // pair is at section offset 16.
        const ULONGLONG pairAt = secOffset + 8 + 8ull * handled;
        if (pairAt + 8 > secEnd || !ReadAt(pStream, pairAt, pair, 8)) return 0;
        id = GetLE32(pair);
        offset = GetLE32(pair + 4);
    }
    const BYTE* security = pInfo->section + 224;
    // A set whose security value is the integer 1 is refused, even though everything else was
    // read.
    return GetLE32(security) == VT_I4 && GetLE32(security + 4) == 1 ? 0 : 1;
}
