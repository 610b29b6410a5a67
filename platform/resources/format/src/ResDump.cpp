/*
 * Turns a compiled resource blob into a text listing: one heading line for a record, then its
 * decoded body. VLDumpResBlob has the blob parsed into entries, and DumpEntry picks a decoder by
 * ordinal type, falling back to size, hash and leading bytes. The decoders of structured types
 * read fields strictly in stored order through a VLByteReader, so a read dropped or moved shifts
 * everything after it. A VLFormatError thrown by a decoder ends that record's body, not the
 * listing.
 */
#include "resformat/ResDump.h"

#include "resformat/ByteIO.h"
#include "resformat/Cp1252.h"
#include "resformat/ResFile.h"
#include "resformat/VersionBlock.h"

#include <cstdio>
#include <sstream>

namespace {

// The digit count is a minimum width, so no digits are lost: Hex(0x1234, 2) gives 0x1234, while
// Hex(5, 4) gives 0x0005.
std::string Hex(DWORD v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, unsigned(v));
    return buf;
}

std::string Quote(std::u16string_view text) {
    std::string out = "\"";
    for (char c : VLUtf16ToUtf8(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast keeps the lead and trail bytes of multi-byte UTF-8, 0x80 and up, out of
            // this branch; as a signed char they would be negative and be escaped as control
            // characters.
            if (BYTE(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(BYTE(c)));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// A dialog's menu, class or text field: 0x0000 none, 0xFFFF an ordinal, else a string.
std::string SzOrOrd(VLByteReader& r) {
    // The offset is kept because the word read next may already be the first character of a
    // string, which then has to be read again from its start.
    size_t at = r.Offset();
    WORD first = r.Word();
    if (first == 0) return "none";
    if (first == 0xFFFF) return "#" + std::to_string(r.Word());
    r.Seek(at);
    return Quote(r.String16());
}

// Unlike SzOrOrd, a leading zero word has no meaning of its own here and is read as a string.
std::string ClassField(VLByteReader& r) {
    size_t at = r.Offset();
    if (r.Word() == 0xFFFF) {
        WORD atom = r.Word();
        static const char* const names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
        // The range check keeps the index within the six names: 0x82 gives names[2] and prints
        // STATIC(0x0082), while 0x90 prints atom(0x0090).
        std::string s = atom >= 0x80 && atom <= 0x85 ? names[atom - 0x80] : "atom";
        return s + "(" + Hex(atom, 4) + ")";
    }
    r.Seek(at);
    return Quote(r.String16());
}

void DumpStrings(std::ostream& o, const VLResEntry& e) {
    VLByteReader r(e.data);
    // A string block holds sixteen consecutive ids, and its ordinal counts from 1: block 7 covers
    // ids 96 to 111. A block with a name has no number to derive ids from, so its slots are listed
    // from 0.
    int base = e.name.IsOrdinal() ? (e.name.ordinal - 1) * 16 : 0;
    for (int i = 0; i < 16; ++i) {
        WORD n = r.Word();
        std::u16string s;
        for (WORD k = 0; k < n; ++k)
            s.push_back(char16_t(r.Word()));
        // Empty slots are not printed, but they still take a length word and a step of i, which
        // keeps the ids of later strings right.
        if (n) o << "  " << base + i << " " << Quote(s) << "\n";
    }
}

void DumpMenuItems(std::ostream& o, VLByteReader& r, int indent) {
    // Bounds the recursion on nested popups. The top level starts at indent 2 and each level adds
    // 2, so 32 levels pass and the next one throws.
    if (indent > 64) throw VLFormatError("menu nested too deep");
    for (;;) {
        WORD flags = r.Word();
        std::string pad(size_t(indent), ' ');
        // A popup stores no id word, so its text follows the flags directly and its items come
        // right after the text.
        if (flags & 0x0010) {
            std::u16string text = r.String16();
            o << pad << "POPUP " << Quote(text) << " flags=" << Hex(flags, 4) << "\n";
            DumpMenuItems(o, r, indent + 2);
        } else {
            WORD id = r.Word();
            std::u16string text = r.String16();
            // The end-of-menu bit 0x80 is masked out so that a separator closing its menu is still
            // recognised: flags 0x0080 with id 0 and no text qualifies.
            if (id == 0 && text.empty() && (flags & ~0x80) == 0)
                o << pad << "SEPARATOR flags=" << Hex(flags, 4) << "\n";
            else
                o << pad << "MENUITEM " << Quote(text) << " id=" << id << " flags=" << Hex(flags, 4) << "\n";
        }
        // For a popup this tests its own flags after its items are read: the items ended on their
        // own last bit, and this one ends the level that holds the popup.
        if (flags & 0x0080) return;
    }
}

void DumpMenu(std::ostream& o, const VLResEntry& e) {
    VLByteReader r(e.data);
    WORD version = r.Word();
    WORD offset = r.Word();
    o << "  header version=" << version << " offset=" << offset << "\n";
    // The offset counts from the end of these two header words to the first item.
    r.Skip(offset);
    // DumpMenuItems expects at least one item, because it returns only after one with the end bit,
    // so a menu without items has to stop here.
    if (r.AtEnd()) return;
    DumpMenuItems(o, r, 2);
}

std::string Rect(VLByteReader& r) {
    // Separate declarators are initialised from left to right; the same reads as arguments of one
    // call would have no fixed order.
    SHORT x = r.Short(), y = r.Short(), cx = r.Short(), cy = r.Short();
    return "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cx) + "," +
           std::to_string(cy) + ")";
}

void DumpDialog(std::ostream& o, const VLResEntry& e) {
    VLByteReader r(e.data);
    DWORD style = r.Dword();
    DWORD exstyle = r.Dword();
    WORD count = r.Word();
    std::string rect = Rect(r);
    o << "  style=" << Hex(style, 8) << " exstyle=" << Hex(exstyle, 8) << " rect=" << rect
      << " items=" << count << "\n";
    std::string menu = SzOrOrd(r);
    std::string cls = SzOrOrd(r);
    std::u16string caption = r.String16();
    o << "  menu=" << menu << " class=" << cls << " caption=" << Quote(caption) << "\n";
    // This style bit says that a point size and a face name follow. Reading them without it would
    // consume the start of the first control.
    if (style & 0x40) {
        WORD points = r.Word();
        std::u16string face = r.String16();
        o << "  font=" << points << " " << Quote(face) << "\n";
    }
    for (WORD i = 0; i < count; ++i) {
        // Each control starts on a four-byte boundary, and the strings before it can end off one.
        r.Align4();
        DWORD cs = r.Dword();
        DWORD cex = r.Dword();
        std::string crect = Rect(r);
        WORD id = r.Word();
        std::string ccls = ClassField(r);
        std::string text = SzOrOrd(r);
        WORD extra = r.Word();
        // The creation data is stepped over, not decoded; its length is what leads to the next
        // control. The control's line is written only after this, so a control cut short leaves no
        // partial line.
        r.Skip(extra);
        o << "  control id=" << id << " class=" << ccls << " text=" << text << " style=" << Hex(cs, 8)
          << " exstyle=" << Hex(cex, 8) << " rect=" << crect;
        if (extra) o << " extra=" << extra;
        o << "\n";
    }
}

void DumpAccelerators(std::ostream& o, const VLResEntry& e) {
    VLByteReader r(e.data);
    while (!r.AtEnd()) {
        WORD flags = r.Word();
        WORD key = r.Word();
        WORD id = r.Word();
        // The fourth word only fills the entry up to eight bytes.
        r.Word();
        o << "  key=" << Hex(key, 4) << " id=" << id << " flags=" << Hex(flags, 2) << "\n";
        // The entry with bit 0x80 is the last, and whatever follows it is ignored. A table without
        // that bit ends with its data.
        if (flags & 0x80) break;
    }
}

void DumpDib(std::ostream& o, std::span<const BYTE> data, const char* label) {
    VLByteReader r(data);
    DWORD size = r.Dword();
    // A 12-byte header is the old core form with 16-bit dimensions. Any other size is read with
    // the BITMAPINFOHEADER layout.
    if (size == 12) {
        WORD w = r.Word(), h = r.Word();
        r.Word();
        WORD bpp = r.Word();
        o << "  " << label << " core " << w << "x" << h << " bpp=" << bpp;
    } else {
        // The dimensions are signed: a negative height marks a top-down image and is printed with
        // its sign.
        LONG w = LONG(r.Dword()), h = LONG(r.Dword());
        r.Word();
        WORD bpp = r.Word();
        DWORD compression = r.Dword();
        // Passes the image size and the two resolutions to reach the count of colours used.
        r.Skip(12);
        DWORD used = r.Dword();
        o << "  " << label << " header=" << size << " " << w << "x" << h << " bpp=" << bpp
          << " compression=" << compression << " colours=" << used;
    }
    // Size and hash cover the whole span, header included, so a change in the pixels shows
    // although they are not listed.
    o << " bytes=" << data.size() << " fnv=" << Hex(VLFnv1a(data), 8) << "\n";
}

void DumpGroup(std::ostream& o, const VLResEntry& e, bool cursor) {
    VLByteReader r(e.data);
    r.Word();
    WORD type = r.Word();
    WORD count = r.Word();
    o << "  type=" << type << " count=" << count << "\n";
    for (WORD i = 0; i < count; ++i) {
        // Both entry forms take 14 bytes, so the wrong flag would not fail but print wrong
        // numbers: cursors store width and height as words, icons as single bytes.
        if (cursor) {
            WORD w = r.Word(), h = r.Word(), planes = r.Word(), bits = r.Word();
            DWORD bytes = r.Dword();
            WORD id = r.Word();
            o << "  entry id=" << id << " " << w << "x" << h << " planes=" << planes << " bits=" << bits
              << " bytes=" << bytes << "\n";
        } else {
            BYTE w = r.Byte(), h = r.Byte(), colours = r.Byte();
            r.Byte();
            WORD planes = r.Word(), bits = r.Word();
            DWORD bytes = r.Dword();
            WORD id = r.Word();
            // Without the casts the bytes would be printed as characters. An icon width of 0,
            // which the format uses for 256, is printed as 0.
            o << "  entry id=" << id << " " << unsigned(w) << "x" << unsigned(h)
              << " colours=" << unsigned(colours) << " planes=" << planes << " bits=" << bits
              << " bytes=" << bytes << "\n";
        }
    }
}

// Each DWORD carries two parts, high word first: 0x00050002 and 0x00010007 give 5.2.1.7.
std::string Version(DWORD ms, DWORD ls) {
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) +
           "." + std::to_string(ls & 0xFFFF);
}

// Value offsets count from the start of the whole block, so the recursion passes the same block
// down, never a node's part of it.
void DumpVersionNode(std::ostream& o, std::span<const BYTE> block, const VLVersionNode& n, int indent) {
    std::string pad(size_t(indent), ' ');
    auto value = block.subspan(n.valueOffset, n.valueBytes);
    if (n.valueBytes == 0 && n.type == 1) {
        o << pad << "BLOCK " << Quote(n.key) << "\n";
    } else if (n.type == 1) {
        VLByteReader r(value);
        std::u16string s;
        while (!r.AtEnd()) {
            WORD c = r.Word();
            // Stops at the terminator, so it and anything behind it stay out of the listing.
            if (c == 0) break;
            s.push_back(char16_t(c));
        }
        o << pad << "VALUE " << Quote(n.key) << " " << Quote(s) << "\n";
    } else {
        o << pad << "VALUE " << Quote(n.key);
        VLByteReader r(value);
        // Binary values are shown as words; an odd last byte is left out.
        while (r.Left() >= 2)
            o << " " << Hex(r.Word(), 4);
        o << "\n";
    }
    for (const auto& c : n.children)
        DumpVersionNode(o, block, c, indent + 2);
}

void DumpVersion(std::ostream& o, const VLResEntry& e) {
    VLVersionNode root;
    std::string why;
    if (!VLParseVersionBlock(e.data, root, &why)) throw VLFormatError(why);
    VLByteReader r(e.data.subspan(root.valueOffset, root.valueBytes));
    // The thirteen DWORDs of the fixed record in stored order. f[0] is the signature, which the
    // parser has already checked, so it is not printed.
    DWORD f[13];
    for (DWORD& v : f)
        v = r.Dword();
    o << "  fixed struc=" << Hex(f[1], 8) << " file=" << Version(f[2], f[3])
      << " product=" << Version(f[4], f[5]) << " mask=" << Hex(f[6], 2) << " flags=" << Hex(f[7], 2)
      << " os=" << Hex(f[8], 5) << " type=" << f[9] << " subtype=" << f[10] << " date=" << f[11] << "."
      << f[12] << "\n";
    for (const auto& c : root.children)
        DumpVersionNode(o, e.data, c, 2);
}

void DumpBytes(std::ostream& o, std::span<const BYTE> data) {
    o << "  bytes=" << data.size() << " fnv=" << Hex(VLFnv1a(data), 8) << "\n";
    if (data.empty()) return;
    o << "  data";
    char buf[4];
    // Shows at most 16 bytes, and the dots tell that there are more: 16 bytes print without them,
    // 17 with them. The hash above covers all bytes.
    for (size_t i = 0; i < data.size() && i < 16; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", unsigned(data[i]));
        o << " " << buf;
    }
    o << (data.size() > 16 ? " ...\n" : "\n");
}

void DumpEntry(std::ostream& o, const VLResEntry& e) {
    if (!e.type.IsOrdinal()) return DumpBytes(o, e.data);
    switch (e.type.ordinal) {
    case VLRT_STRING:
        return DumpStrings(o, e);
    case VLRT_MENU:
        return DumpMenu(o, e);
    case VLRT_DIALOG:
        return DumpDialog(o, e);
    case VLRT_ACCELERATOR:
        return DumpAccelerators(o, e);
    case VLRT_BITMAP:
        return DumpDib(o, e.data, "dib");
    case VLRT_ICON:
        return DumpDib(o, e.data, "image");
    // A cursor image is a DIB behind two hotspot words, so the DIB starts at byte 4. An icon image
    // has no such prefix.
    case VLRT_CURSOR: {
        VLByteReader r(e.data);
        WORD x = r.Word(), y = r.Word();
        o << "  hotspot=(" << x << "," << y << ")\n";
        return DumpDib(o, e.data.subspan(4), "image");
    }
    case VLRT_GROUP_ICON:
        return DumpGroup(o, e, false);
    case VLRT_GROUP_CURSOR:
        return DumpGroup(o, e, true);
    case VLRT_VERSION:
        return DumpVersion(o, e);
    default:
        return DumpBytes(o, e.data);
    }
}

} // namespace

// 32-bit FNV-1a: the byte is mixed in before the multiplication, which relies on unsigned
// wrap-around. Empty input gives the start value 0x811C9DC5.
DWORD VLFnv1a(std::span<const BYTE> bytes) {
    DWORD h = 0x811C9DC5u;
    for (BYTE b : bytes)
        h = (h ^ b) * 0x01000193u;
    return h;
}

std::string VLDumpResBlob(std::span<const BYTE> blob) {
    std::vector<VLResEntry> entries;
    std::string why;
    // This prefix marks a blob that does not parse as a whole. A listing cannot begin with it,
    // since type labels start with RT_, a digit or a quote.
    if (!VLParseResBlob(blob, entries, &why)) return "malformed: " + why + "\n";
    std::ostringstream o;
    for (const auto& e : entries) {
        o << VLResTypeLabel(e.type) << " " << VLResIdLabel(e.name) << " lang=" << Hex(e.language, 4)
          << " flags=" << Hex(e.memoryFlags, 4) << " size=" << e.data.size() << "\n";
        // A record that does not decode is listed as such; the listing goes on with the next one.
        std::ostringstream body;
        try {
            DumpEntry(body, e);
            o << body.str();
        } catch (const VLFormatError& err) {
            // What was decoded before the failure is kept, ahead of the reason.
            o << body.str() << "  malformed: " << err.what() << "\n";
        }
    }
    return o.str();
}
