/*
 * Reads and writes the record stream of a 32-bit .res file. VLParseResBlob walks the blob by the
 * sizes each record states and returns entries whose data are views into that blob, so the blob
 * must outlive them. VLWriteResBlob lays records out in the same form, and the label functions
 * name types and ids for listings.
 */
#include "resformat/ResFile.h"

#include "resformat/ByteIO.h"
#include "resformat/Cp1252.h"

VLResId VLResId::Name(std::u16string s) {
    return VLResId{0, VLUpperName(s)};
}

// Ordinals sort before names, then each kind by its own value, which makes the id usable in the
// key of an ordered map.
bool VLResId::operator<(const VLResId& o) const {
    if (IsOrdinal() != o.IsOrdinal()) return IsOrdinal();
    return IsOrdinal() ? ordinal < o.ordinal : name < o.name;
}

namespace {

VLResId ReadId(VLByteReader& r) {
    // 0xFFFF introduces an ordinal; anything else is the first character of a name.
    size_t at = r.Offset();
    if (r.Word() == 0xFFFF) return VLResId::Ordinal(r.Word());
    r.Seek(at);
    std::u16string s = r.String16();
    if (s.empty()) throw VLFormatError("empty resource name");
    // The name keeps its stored case, unlike one made by VLResId::Name, so a lookup without case
    // must convert it first.
    return VLResId{0, s};
}

void WriteId(VLByteWriter& w, const VLResId& id) {
    if (id.IsOrdinal()) {
        w.Word(0xFFFF);
        w.Word(id.ordinal);
    } else {
        w.String16(id.name);
    }
}

} // namespace

bool VLParseResBlob(std::span<const BYTE> blob, std::vector<VLResEntry>& out, std::string* why) {
    out.clear();
    size_t pos = 0;
    try {
        while (pos < blob.size()) {
            VLByteReader head(blob.subspan(pos));
            DWORD dataSize = head.Dword();
            DWORD headerSize = head.Dword();
            // 32 bytes is the smallest header: two sizes (8), two ordinal ids (8) and the fixed
            // fields (16).
            if (headerSize < 32 || headerSize > head.Size()) throw VLFormatError("header size out of range");
            // Subtracting cannot wrap after the check above, whereas adding the two sizes could.
            if (dataSize > head.Size() - headerSize) throw VLFormatError("data size out of range");
            // The header's own fields must lie inside the header size it states.
            VLByteReader r(blob.subspan(pos, headerSize));
            r.Skip(8);
            VLResEntry e;
            e.type = ReadId(r);
            e.name = ReadId(r);
            r.Align4();
            e.dataVersion = r.Dword();
            e.memoryFlags = r.Word();
            e.language = r.Word();
            e.version = r.Dword();
            e.characteristics = r.Dword();
            e.data = blob.subspan(pos + headerSize, dataSize);
            // Drops empty records of type 0, such as the opening marker.
            bool empty = e.type.IsOrdinal() && e.type.ordinal == 0 && dataSize == 0;
            if (!empty) out.push_back(std::move(e));
            size_t next = pos + headerSize + dataSize;
            // Records start on four-byte boundaries: a 32-byte header with 5 data bytes ends at
            // 37, so the next starts at 40. An unpadded last record may put pos past the end,
            // which ends the loop.
            pos = (next + 3) & ~size_t(3);
        }
    } catch (const VLFormatError& err) {
        if (why) *why = std::string(err.what()) + " at offset " + std::to_string(pos);
        // A failure leaves no entries from the records before it.
        out.clear();
        return false;
    }
    return true;
}

std::vector<BYTE> VLWriteResBlob(const std::vector<VLResRecord>& records) {
    VLByteWriter w;
    // The opening empty record marks a 32-bit .res file.
    const BYTE opening[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    w.Append(opening);
    for (const auto& rec : records) {
        size_t start = w.Size();
        w.Dword(DWORD(rec.data.size()));
        // Holds the place of the header size, which is known only once the ids are written and is
        // patched in below.
        w.Dword(0);
        WriteId(w, rec.type);
        WriteId(w, rec.name);
        w.Align4();
        w.Dword(0);
        w.Word(rec.memoryFlags);
        w.Word(rec.language);
        w.Dword(0);
        w.Dword(0);
        w.PatchDword(start + 4, DWORD(w.Size() - start));
        w.Append(rec.data);
        // The padding is not counted in the data size written above.
        w.Align4();
    }
    return std::move(w.Bytes());
}

std::string VLResTypeLabel(const VLResId& type) {
    if (!type.IsOrdinal()) return VLResIdLabel(type);
    switch (type.ordinal) {
    case VLRT_CURSOR:
        return "RT_CURSOR";
    case VLRT_BITMAP:
        return "RT_BITMAP";
    case VLRT_ICON:
        return "RT_ICON";
    case VLRT_MENU:
        return "RT_MENU";
    case VLRT_DIALOG:
        return "RT_DIALOG";
    case VLRT_STRING:
        return "RT_STRING";
    case VLRT_FONTDIR:
        return "RT_FONTDIR";
    case VLRT_FONT:
        return "RT_FONT";
    case VLRT_ACCELERATOR:
        return "RT_ACCELERATOR";
    case VLRT_RCDATA:
        return "RT_RCDATA";
    case VLRT_MESSAGETABLE:
        return "RT_MESSAGETABLE";
    case VLRT_GROUP_CURSOR:
        return "RT_GROUP_CURSOR";
    case VLRT_GROUP_ICON:
        return "RT_GROUP_ICON";
    case VLRT_VERSION:
        return "RT_VERSION";
    default:
        return std::to_string(type.ordinal);
    }
}

std::string VLResIdLabel(const VLResId& id) {
    if (id.IsOrdinal()) return std::to_string(id.ordinal);
    return "\"" + VLUtf16ToUtf8(id.name) + "\"";
}
