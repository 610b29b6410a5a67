/*
 * Keeps typed properties in memory, stores them in an OLE property set stream and reads them back.
 * A set owns sections found by format id, and a section owns properties found by id. Each property
 * holds its value as one block in stored form, with any count in front, so writing copies the
 * block as it is. Writers and readers both work with two stream positions: a clone moves through
 * the table of ids and offsets while the stream itself moves through the contents. Offsets in a
 * section count from the section's start, those in the set from the stream's start.
 */
#include "model/SPropertySet.h"

#include "base/LittleEndian.h"
#include "base/System.h"

#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(SProperty, CObject)
IMPLEMENT_DYNAMIC(SPropertySection, CObject)
IMPLEMENT_DYNAMIC(SPropertySet, CObject)

namespace {

constexpr DWORD kSetHeaderSize = 28;
constexpr DWORD kSectionPairSize = 20;
constexpr DWORD kSectionHeaderSize = 8;
constexpr DWORD kPropertyPairSize = 8;
// Byte order, format, system version, class id, section count; format id and offset; size and count;
// property id and offset.
static_assert(kSetHeaderSize == 2 + 2 + 4 + sizeof(GUID) + 4);
static_assert(kSectionPairSize == sizeof(GUID) + 4);
static_assert(kSectionHeaderSize == 4 + 4 && kPropertyPairSize == 4 + 4);

// Tells how a value lies behind its type: fixed has no count, string and counted start with a
// 4-byte count of bytes, and wide starts with a 4-byte count of two-byte characters.
enum class Kind { none, fixed, string, counted, wide, unsupported };

struct TypeInfo {
    Kind kind;
    DWORD size; // for the fixed types
};

// The vector flag is masked off, so the answer describes one element; callers must test VT_VECTOR
// themselves.
TypeInfo InfoOf(DWORD type) {
    switch (type & ~DWORD(VT_VECTOR)) {
    case VT_EMPTY:
        return {Kind::none, 0};
    case VT_I2:
        return {Kind::fixed, 2};
    case VT_I4:
    case VT_R4:
    case VT_BOOL:
        return {Kind::fixed, 4};
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_FILETIME:
        return {Kind::fixed, 8};
    case VT_BSTR:
    case VT_LPSTR:
    case VT_STREAM:
    case VT_STORAGE:
    case VT_STREAMED_OBJECT:
    case VT_STORED_OBJECT:
        return {Kind::string, 0};
    case VT_BLOB:
    case VT_BLOB_OBJECT:
    case VT_CF:
    case VT_CLSID:
        return {Kind::counted, 0};
    case VT_LPWSTR:
        return {Kind::wide, 0};
    default:
        return {Kind::unsupported, 0};
    }
}

// Bytes that a count of a counted element stands for.
ULONGLONG CountedBytes(Kind kind, DWORD count) {
    // Widening before the product keeps a count of 0x80000000 at 0x100000000 bytes, where 32-bit
    // arithmetic would give 0.
    return kind == Kind::wide ? 2 * ULONGLONG(count) : ULONGLONG(count);
}

DWORD Dword(const BYTE* p) {
    return GetLE32(p);
}

bool WriteAll(IStream* s, const void* p, ULONG n) {
    ULONG done = 0;
    return SUCCEEDED(s->Write(p, n, &done)) && done == n;
}

// A read at the end of a stream can succeed with fewer bytes, so the number read is compared too.
bool ReadAll(IStream* s, void* p, ULONG n) {
    ULONG done = 0;
    return SUCCEEDED(s->Read(p, n, &done)) && done == n;
}

bool Tell(IStream* s, ULONGLONG& pos) {
    ULARGE_INTEGER at{};
    LARGE_INTEGER zero{};
    if (FAILED(s->Seek(zero, STREAM_SEEK_CUR, &at))) return false;
    pos = at.QuadPart;
    return true;
}

bool SeekTo(IStream* s, ULONGLONG pos) {
    LARGE_INTEGER to{};
    to.QuadPart = LONGLONG(pos);
    return SUCCEEDED(s->Seek(to, STREAM_SEEK_SET, nullptr));
}

bool Skip(IStream* s, ULONGLONG n) {
    LARGE_INTEGER by{};
    by.QuadPart = LONGLONG(n);
    return SUCCEEDED(s->Seek(by, STREAM_SEEK_CUR, nullptr));
}

struct Released {
    IStream* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

void PutGuid(BYTE* p, const GUID& g) {
    PutLE32(p, g.Data1);
    PutLE16(p + 4, g.Data2);
    PutLE16(p + 6, g.Data3);
    std::memcpy(p + 8, g.Data4, 8);
}

GUID GetGuid(const BYTE* p) {
    GUID g{};
    g.Data1 = GetLE32(p);
    g.Data2 = GetLE16(p + 4);
    g.Data3 = GetLE16(p + 6);
    std::memcpy(g.Data4, p + 8, 8);
    return g;
}

} // namespace

// --- SProperty ---

BOOL SProperty::Set(const void* value) {
    m_value.reset();
    m_size = 0;
    if (!value || m_type == VT_EMPTY) return TRUE;
    const TypeInfo info = InfoOf(m_type);
    if (info.kind == Kind::unsupported || (info.kind == Kind::none && (m_type & VT_VECTOR))) return FALSE;
    const BYTE* src = static_cast<const BYTE*>(value);
    if (!(m_type & VT_VECTOR) && info.kind == Kind::string) {
        const size_t length = std::strlen(static_cast<const char*>(value));
        if (length >= 0xFFFFFFFFu) return FALSE;
        m_size = DWORD(4 + length + 1);
        m_value.reset(new (std::nothrow) BYTE[m_size]);
        if (!m_value) return m_size = 0, FALSE;
        // For "abc" the count is 4, including the ending zero, and m_size is 8.
        PutLE32(m_value.get(), DWORD(length + 1));
        std::memcpy(m_value.get() + 4, value, length + 1);
        return TRUE;
    }
    // The caller's block is in the stored form already: measure it element by element.
    ULONGLONG size = 0;
    auto element = [&](const BYTE* p) -> ULONGLONG {
        return info.kind == Kind::fixed ? info.size : 4 + CountedBytes(info.kind, Dword(p));
    };
    if (m_type & VT_VECTOR) {
        const DWORD count = Dword(src);
        size = 4;
        // The 64-bit sum stops growing once it passes 32 bits, and the test below then refuses it.
        // Two VT_I2 elements give 4 + 2 + 2 = 8.
        for (DWORD i = 0; i < count && size <= 0xFFFFFFFFu; ++i)
            size += element(src + size);
    } else {
        size = element(src);
    }
    if (size > 0xFFFFFFFFu) return FALSE;
    m_value.reset(new (std::nothrow) BYTE[size_t(size)]);
    if (!m_value) return FALSE;
    m_size = DWORD(size);
    std::memcpy(m_value.get(), src, size_t(size));
    return TRUE;
}

// The pointer leads into the block this property owns and is valid at most until the next Set or
// ReadFromStream. Vectors give null. For a counted value it points past the count, and the size is
// in bytes, with a string's ending zero included.
void* SProperty::Get(DWORD* size) const {
    if (size) *size = 0;
    const TypeInfo info = InfoOf(m_type);
    if (!m_value || (m_type & VT_VECTOR) || info.kind == Kind::unsupported || info.kind == Kind::none)
        return nullptr;
    if (info.kind == Kind::fixed) {
        if (size) *size = info.size;
        return m_value.get();
    }
    if (size) *size = DWORD(CountedBytes(info.kind, Dword(m_value.get())));
    return m_value.get() + 4;
}

BOOL SProperty::WriteToStream(IStream* stream) const {
    const TypeInfo info = InfoOf(m_type);
    if (info.kind == Kind::unsupported) return FALSE;
    // A property with a type but no value fails here, and that failure ends the writing of the
    // section and the set too.
    if (!m_value && info.kind != Kind::none) return FALSE;
    BYTE head[4];
    PutLE32(head, m_type);
    if (!WriteAll(stream, head, 4)) return FALSE;
    if (m_size && !WriteAll(stream, m_value.get(), m_size)) return FALSE;
    static const BYTE zeros[4] = {};
    // Rounds the value up to a multiple of 4: a size of 6 takes 2 zeros, a size of 8 none. m_size
    // itself leaves the padding out.
    const ULONG pad = (4 - m_size % 4) % 4;
    return pad == 0 || WriteAll(stream, zeros, pad);
}

// end is an absolute stream position that the value must not pass. The clone runs ahead to measure
// while stream waits just behind the type, so the block can be allocated once and read in one go.
BOOL SProperty::ReadFromStream(IStream* stream, ULONGLONG end) {
    m_value.reset();
    m_size = 0;
    ULONGLONG start = 0;
    BYTE word[4];
    if (!Tell(stream, start) || start + 4 > end || !ReadAll(stream, word, 4)) return FALSE;
    m_type = Dword(word);
    const TypeInfo info = InfoOf(m_type);
    if (info.kind == Kind::unsupported || (info.kind == Kind::none && (m_type & VT_VECTOR))) return FALSE;
    if (info.kind == Kind::none) return TRUE;

    // Measure the value on a clone, never beyond the end of the section or the stream.
    Released clone;
    if (FAILED(stream->Clone(&clone.p))) return FALSE;
    const ULONGLONG left = end - (start + 4);
    ULONGLONG size = 0;
    auto element = [&]() -> bool {
        if (info.kind == Kind::fixed) {
            size += info.size;
            // The size is tested before the skip because a seek can pass the end of a stream
            // without failing.
            return size <= left && Skip(clone.p, info.size);
        }
        BYTE count[4];
        if (size + 4 > left || !ReadAll(clone.p, count, 4)) return false;
        const ULONGLONG bytes = CountedBytes(info.kind, Dword(count));
        size += 4 + bytes;
        return size <= left && Skip(clone.p, bytes);
    };
    if (m_type & VT_VECTOR) {
        BYTE count[4];
        if (left < 4 || !ReadAll(clone.p, count, 4)) return FALSE;
        size = 4;
        const DWORD n = Dword(count);
        // Every element takes at least a byte, so the count cannot be more than what is left.
        if (n > left) return FALSE;
        for (DWORD i = 0; i < n; ++i)
            if (!element()) return FALSE;
    } else if (!element()) {
        return FALSE;
    }
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size_t(size)]());
    if (!block) return FALSE;
    // Reads count and data together, giving the same form that Set builds. The section's size
    // field has 32 bits, so a size within it fits the casts.
    if (!ReadAll(stream, block.get(), ULONG(size))) return FALSE;
    // A string is used as a C string: it must end inside its count.
    if (info.kind == Kind::string && !(m_type & VT_VECTOR)) {
        const DWORD count = Dword(block.get());
        // The zero test comes first: with a count of 0 the index would be 3, a byte of the count
        // itself.
        if (count == 0 || block[4 + count - 1] != 0) return FALSE;
    }
    m_value = std::move(block);
    m_size = DWORD(size);
    return TRUE;
}

// --- SPropertySection ---

SProperty* SPropertySection::GetProperty(DWORD id) const {
    for (const auto& p : m_properties)
        if (p->m_id == id) return p.get();
    return nullptr;
}

BOOL SPropertySection::Set(DWORD id, const void* value, DWORD type) {
    SProperty* p = GetProperty(id);
    if (!p) {
        m_properties.push_back(std::make_unique<SProperty>(id, type));
        p = m_properties.back().get();
    }
    // The type must change before the value, since Set measures the value by it.
    p->m_type = type;
    return p->Set(value);
}

void SPropertySection::RemoveAll() {
    m_properties.clear();
    m_count = 0;
}

// Writes the header twice: first with size 0 to hold its place, then with the real size once the
// end is known. With two properties the pairs take bytes 8 to 23, so the first value has offset
// 24.
BOOL SPropertySection::WriteToStream(IStream* stream) {
    m_size = 0;
    m_count = DWORD(m_properties.size());
    ULONGLONG start = 0;
    BYTE head[kSectionHeaderSize];
    PutLE32(head, m_size);
    PutLE32(head + 4, m_count);
    if (!Tell(stream, start) || !WriteAll(stream, head, kSectionHeaderSize)) return FALSE;
    if (m_properties.empty()) return TRUE;
    Released table;
    // The clone starts at the pair table and keeps its own position, so pairs and values can be
    // written in turn.
    if (FAILED(stream->Clone(&table.p))) return FALSE;
    if (!Skip(stream, ULONGLONG(kPropertyPairSize) * m_count)) return FALSE;
    for (const auto& p : m_properties) {
        ULONGLONG at = 0;
        if (!Tell(stream, at) || !p->WriteToStream(stream)) return FALSE;
        BYTE pair[kPropertyPairSize];
        PutLE32(pair, p->m_id);
        PutLE32(pair + 4, DWORD(at - start));
        if (!WriteAll(table.p, pair, kPropertyPairSize)) return FALSE;
    }
    ULONGLONG end = 0;
    if (!Tell(stream, end)) return FALSE;
    m_size = DWORD(end - start);
    PutLE32(head, m_size);
    if (!SeekTo(stream, start) || !WriteAll(stream, head, kSectionHeaderSize)) return FALSE;
    // A further section follows this one, not its header.
    return SeekTo(stream, end);
}

BOOL SPropertySection::ReadFromStream(IStream* stream, ULONGLONG streamSize) {
    RemoveAll();
    ULONGLONG start = 0;
    BYTE head[kSectionHeaderSize];
    if (!Tell(stream, start) || start + kSectionHeaderSize > streamSize ||
        !ReadAll(stream, head, kSectionHeaderSize))
        return FALSE;
    m_size = Dword(head);
    m_count = Dword(head + 4);
    const ULONGLONG end = start + m_size < streamSize ? start + m_size : streamSize;
    // Each property takes its pair and at least its type.
    if (ULONGLONG(m_count) * (kPropertyPairSize + 4) > end - start) return FALSE;
    Released table;
    if (FAILED(stream->Clone(&table.p))) return FALSE;
    for (DWORD i = 0; i < m_count; ++i) {
        BYTE pair[kPropertyPairSize];
        if (!ReadAll(table.p, pair, kPropertyPairSize)) return FALSE;
        auto p = std::make_unique<SProperty>(Dword(pair));
        const ULONGLONG at = start + Dword(pair + 4);
        // An offset into the header, or at or past the end, is not followed. The property is kept
        // without a value then, and also when its own read fails, so one bad entry doesn't stop
        // the others.
        if (at >= start + kSectionHeaderSize && at < end && SeekTo(stream, at))
            p->ReadFromStream(stream, end);
        m_properties.push_back(std::move(p));
    }
    return TRUE;
}

// --- SPropertySet ---

SPropertySet::SPropertySet() {
    // The running system's version in the low word; 2 = 32-bit Windows in the high word.
    m_osVersion = (GetVersion() & 0xFFFF) | (DWORD(2) << 16);
}

SPropertySection* SPropertySet::GetSection(const FMTID& fmtid) const {
    for (const auto& s : m_sections)
        if (std::memcmp(&s->m_fmtid, &fmtid, sizeof fmtid) == 0) return s.get();
    return nullptr;
}

BOOL SPropertySet::Set(const FMTID& fmtid, DWORD id, const void* value, DWORD type) {
    SPropertySection* s = GetSection(fmtid);
    if (!s) {
        m_sections.push_back(std::make_unique<SPropertySection>(fmtid));
        s = m_sections.back().get();
    }
    s->Set(id, value, type);
    return TRUE;
}

void SPropertySet::RemoveAll() {
    m_sections.clear();
    m_sectionCount = 0;
}

BOOL SPropertySet::WriteToStream(IStream* stream) {
    m_sectionCount = DWORD(m_sections.size());
    BYTE head[kSetHeaderSize];
    PutLE16(head, m_byteOrder);
    PutLE16(head + 2, m_format);
    PutLE32(head + 4, m_osVersion);
    PutGuid(head + 8, m_clsid);
    PutLE32(head + 24, m_sectionCount);
    if (!WriteAll(stream, head, kSetHeaderSize)) return FALSE;
    if (m_sections.empty()) return TRUE;
    Released table;
    if (FAILED(stream->Clone(&table.p))) return FALSE;
    if (!Skip(stream, ULONGLONG(kSectionPairSize) * m_sectionCount)) return FALSE;
    for (const auto& s : m_sections) {
        ULONGLONG at = 0;
        if (!Tell(stream, at) || !s->WriteToStream(stream)) return FALSE;
        BYTE pair[kSectionPairSize];
        PutGuid(pair, s->m_fmtid);
        // The offset stored for a section is its absolute stream position: with one section it is
        // 28 + 20 = 48 when the set starts at 0.
        PutLE32(pair + 16, DWORD(at));
        if (!WriteAll(table.p, pair, kSectionPairSize)) return FALSE;
    }
    return TRUE;
}

BOOL SPropertySet::ReadFromStream(IStream* stream) {
    RemoveAll();
    STATSTG st{};
    if (FAILED(stream->Stat(&st, STATFLAG_NONAME))) return FALSE;
    const ULONGLONG streamSize = st.cbSize.QuadPart;
    BYTE head[kSetHeaderSize];
    if (!ReadAll(stream, head, kSetHeaderSize)) return FALSE;
    m_byteOrder = GetLE16(head);
    m_format = GetLE16(head + 2);
    m_osVersion = GetLE32(head + 4);
    m_clsid = GetGuid(head + 8);
    const DWORD count = GetLE32(head + 24);
    ULONGLONG at = 0;
    // The subtraction is done only when positive, as unsigned arithmetic would wrap to a huge
    // limit and let too large a count through.
    if (!Tell(stream, at) || ULONGLONG(count) * kSectionPairSize > (streamSize > at ? streamSize - at : 0))
        return FALSE;
    m_sectionCount = count;
    Released table;
    if (FAILED(stream->Clone(&table.p))) return FALSE;
    for (DWORD i = 0; i < count; ++i) {
        BYTE pair[kSectionPairSize];
        if (!ReadAll(table.p, pair, kSectionPairSize)) return FALSE;
        auto s = std::make_unique<SPropertySection>(GetGuid(pair));
        const ULONGLONG offset = GetLE32(pair + 16);
        // A section with an offset past the stream stays in the list empty, and a failed section
        // read doesn't fail the set.
        if (offset < streamSize && SeekTo(stream, offset)) s->ReadFromStream(stream, streamSize);
        m_sections.push_back(std::move(s));
    }
    return TRUE;
}
