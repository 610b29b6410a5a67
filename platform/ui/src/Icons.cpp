// Icons from RT_GROUP_ICON and RT_ICON resources: the colour image and the AND mask of the entry nearest
// the size asked for, kept as pixels and drawn through the mask.

#include "ui/Icons.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "SystemIcons.h"
#include "base/DosPath.h"
#include "base/Handle.h"
#include "base/LittleEndian.h"
#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "gdi/Surface.h"
#include "resformat/ElfSection.h"
#include "resformat/ResFile.h"

#include <fstream>
#include <iterator>

namespace {

// Turns icons from several sources into plain colour and transparency arrays, kept in a
// process-wide table under numbered handles. Resources, modules, icon files, raw bits and the
// drawn system pictures all end in Register, which makes the handle; drawing, size queries and
// destruction look it up again. For stored icons Nearest picks a directory entry, its id or offset
// leads to the image bytes, and Decode unpacks them. Both vectors of an Icon hold cx * cy
// elements, top row first, and clear is true where nothing is drawn.
struct Icon {
    int cx = 0, cy = 0;
    std::vector<COLORREF> pixels;
    std::vector<bool> clear;
};

// The map is allocated once and not freed, so destructors of static objects can still use icons at
// exit.
std::map<DWORD, Icon>& Icons() {
    static auto* icons = new std::map<DWORD, Icon>;
    return *icons;
}

// inst works both ways: a null one is replaced by the module found. VLLoadIconSized relies on this
// to fetch the image from the same module as its group. size is set only once the resource is
// found.
const BYTE* Resource(HINSTANCE& inst, LPCSTR name, LPCSTR type, DWORD& size) {
    if (!inst) inst = AfxFindResourceHandle(name, type);
    HRSRC r = FindResource(inst, name, type);
    if (!r) return nullptr;
    HGLOBAL g = LoadResource(inst, r);
    size = SizeofResource(inst, r);
    return g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
}

// Decodes one RT_ICON entry: a DIB of twice the icon's height, the colour rows, then the 1-bit AND rows.
bool Decode(const BYTE* p, DWORD n, Icon& icon) {
    if (n < 40 || GetLE32(p) < 40) return false;
    int w = int(GetLE32(p + 4)), h2 = int(GetLE32(p + 8));
    WORD bits = GetLE16(p + 14);
    // The header's height counts the colour and the AND rows together: 64 means an icon 32 high.
    int h = h2 / 2;
    if (w <= 0 || w > 256 || h <= 0 || h > 256) return false;
    DWORD headerSize = GetLE32(p);
    DWORD used = GetLE32(p + 32);
    // A zero colour count means the full palette for the depth, such as 16 entries at 4 bits.
    // Deeper images get no palette here.
    DWORD colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    // DIB rows are padded to four bytes. At 32 pixels and 4 bits, a colour row takes 16 bytes and
    // an AND row 4; at 33 pixels the AND row grows to 8.
    size_t xorRow = ((size_t(w) * bits + 31) / 32) * 4, andRow = ((size_t(w) + 31) / 32) * 4;
    size_t xorStart = headerSize + colours * 4, andStart = xorStart + xorRow * size_t(h);
    // A 32-bit entry carries its transparency in the alpha bytes and may leave the AND rows out.
    bool alpha = bits == 32;
    if (andStart > n || (!alpha && andStart + andRow * size_t(h) > n)) return false;
    // The copy stops before the AND rows and gets the halved height, so the bitmap code sees an
    // ordinary DIB. The mask is still read from p.
    std::vector<BYTE> dib(p, p + andStart);
    dib[8] = BYTE(h), dib[9] = BYTE(h >> 8), dib[10] = dib[11] = 0;
    // The old image size no longer fits the halved height; zero leaves it to be worked out from
    // the dimensions.
    std::memset(dib.data() + 20, 0, 4); // biSizeImage
    HBITMAP bm = VLCreateBitmapFromPackedDib(nullptr, dib.data(), DWORD(dib.size()));
    if (!bm) return false;
    icon.cx = w;
    icon.cy = h;
    icon.pixels.resize(size_t(w) * size_t(h));
    icon.clear.resize(icon.pixels.size());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = size_t(y) * size_t(w) + size_t(x);
            icon.pixels[at] = GetPixel(dc, x, y) & 0xFFFFFF;
            if (alpha) {
                // Rows are stored bottom-up, hence h - 1 - y. Alpha is reduced to a yes or no:
                // below 128 is transparent, anything else fully opaque.
                icon.clear[at] = p[xorStart + xorRow * size_t(h - 1 - y) + size_t(x) * 4 + 3] < 128;
            } else {
                const BYTE* row = p + andStart + andRow * size_t(h - 1 - y);
                // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
                icon.clear[at] = (row[x / 8] >> (7 - x % 8)) & 1;
            }
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
    return true;
}

// The entry of an icon directory (group entries of `stride` bytes after a 6-byte header) nearest the size.
int Nearest(const BYTE* g, size_t size, size_t stride, int cx, int cy) {
    if (size < 6) return -1;
    WORD count = GetLE16(g + 4);
    int best = -1, bestScore = 0;
    // A directory cut short ends the loop at the last entry that fits completely, whatever its
    // count says.
    for (WORD i = 0; i < count && 6 + size_t(i + 1) * stride <= size; ++i) {
        const BYTE* e = g + 6 + i * stride;
        // Sizes are single bytes, so 256 is stored as 0.
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        int score = std::abs(w - cx) + std::abs(h - cy);
        // The strict comparison keeps the first of equals: for 32 by 32, a 16 by 16 entry and a 48
        // by 48 entry both score 32. Colour depth plays no part.
        if (best < 0 || score < bestScore) best = i, bestScore = score;
    }
    return best;
}

HICON Register(Icon icon) {
    // Numbering starts above the 16-bit range, so an early handle cannot be mistaken for the value
    // 1 that ExtractIcon may return.
    static DWORD next = 0x10000;
    DWORD v = next++;
    Icons()[v] = std::move(icon);
    return VLHandleFromDword<HICON>(v);
}

// The system icon of an IDI_ value, made once and kept for the process (Win32's are shared too).
HICON SystemIcon(uintptr_t id) {
    static std::map<uintptr_t, HICON> made;
    if (id < 32512 || id > 32517) return nullptr;
    if (auto it = made.find(id); it != made.end()) return it->second;
    constexpr int kSize = 32;
    constexpr DWORD kClear = 0x00010203; // a colour none of the pictures use
    // The surface starts out filled with the marker colour; whatever the drawing leaves untouched
    // becomes transparent below.
    std::vector<DWORD> bits(kSize * kSize, kClear);
    HDC dc = VLCreateSurfaceDC(bits.data(), kSize, kSize, kSize * 4);
    if (!dc) return nullptr;
    const RECT r{0, 0, kSize, kSize};
    // Indexed by id - 32512. A zero stands for the application picture, used by the first and the
    // last id.
    const UINT shapes[] = {0, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK, 0};
    if (UINT shape = shapes[id - 32512]) {
        VLDrawSystemIconShape(dc, shape, r);
    } else {
        // The application icon: a window with a title bar.
        RECT win{2, 4, 30, 28}, bar{3, 5, 29, 10};
        FillRect(dc, &win, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dc, &win, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(dc, &bar, blue);
        DeleteObject(blue);
    }
    DeleteDC(dc);
    Icon icon;
    icon.cx = icon.cy = kSize;
    icon.pixels.resize(bits.size());
    icon.clear.resize(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) {
        DWORD p = bits[i] & 0xFFFFFF;
        icon.clear[i] = p == kClear;
        // The surface keeps red in the high byte and COLORREF in the low one, so the channels are
        // swapped: 0x000080 becomes 0x800000, still dark blue.
        icon.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    return made[id] = Register(std::move(icon));
}

} // namespace

HICON VLLoadIconSized(HINSTANCE inst, LPCSTR name, int cx, int cy) {
    if (!name) return nullptr;
    // A "#123" name means the number 123. The pointer is compared first because an integer
    // resource name must not be read as a string.
    if (reinterpret_cast<uintptr_t>(name) >= 0x10000 && name[0] == '#')
        name = MAKEINTRESOURCE(std::atoi(name + 1));
    // Only a call without a module can get a system icon; ids outside that range go on to the
    // resource search.
    if (!inst && IS_INTRESOURCE(name))
        if (HICON sys = SystemIcon(reinterpret_cast<uintptr_t>(name))) return sys;
    if (cx <= 0) cx = 32;
    if (cy <= 0) cy = 32;
    DWORD size = 0;
    const BYTE* g = Resource(inst, name, RT_GROUP_ICON, size);
    if (!g) return nullptr;
    int best = Nearest(g, size, 14, cx, cy);
    if (best < 0) return nullptr;
    // A group entry in a resource is 14 bytes long and ends with the id of its RT_ICON.
    WORD id = GetLE16(g + 6 + best * 14 + 12);
    DWORD n = 0;
    const BYTE* p = Resource(inst, MAKEINTRESOURCE(id), RT_ICON, n);
    Icon icon;
    if (!p || !Decode(p, n, icon)) return nullptr;
    return Register(std::move(icon));
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name) {
    return VLLoadIconSized(inst, name, 32, 32);
}

// Reports success for a system icon but keeps it, since SystemIcon hands the same handle to later
// callers. The search also draws those not yet made.
BOOL DestroyIcon(HICON h) {
    // The system's shared icons stay.
    for (uintptr_t id = 32512; id <= 32517; ++id)
        if (h && SystemIcon(id) == h) return TRUE;
    return Icons().erase(VLHandleToDword(h)) ? TRUE : FALSE;
}

BOOL VLGetIconSize(HICON h, int* cx, int* cy) {
    auto it = Icons().find(VLHandleToDword(h));
    if (it == Icons().end()) return FALSE;
    if (cx) *cx = it->second.cx;
    if (cy) *cy = it->second.cy;
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON h) {
    auto it = Icons().find(VLHandleToDword(h));
    if (it == Icons().end() || !dc) return FALSE;
    const Icon& icon = it->second;
    for (int py = 0; py < icon.cy; ++py)
        for (int px = 0; px < icon.cx; ++px) {
            size_t at = size_t(py) * size_t(icon.cx) + size_t(px);
            if (!icon.clear[at]) SetPixelV(dc, x + px, y + py, icon.pixels[at]);
        }
    return TRUE;
}

// Scales by picking the nearest source pixel: for a 32-pixel icon drawn 16 wide, column 5 comes
// from column 10. A zero or negative size means the icon's own, and the unnamed arguments are
// ignored.
BOOL DrawIconEx(HDC dc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH, UINT) {
    auto it = Icons().find(VLHandleToDword(h));
    if (it == Icons().end() || !dc) return FALSE;
    const Icon& icon = it->second;
    if (cx <= 0) cx = icon.cx;
    if (cy <= 0) cy = icon.cy;
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px) {
            const size_t at = size_t(py * icon.cy / cy) * size_t(icon.cx) + size_t(px * icon.cx / cx);
            if (!icon.clear[at]) SetPixelV(dc, x + px, y + py, icon.pixels[at]);
        }
    return TRUE;
}

namespace {

const VLResEntry* FindEntry(const std::vector<VLResEntry>& entries, WORD type, WORD id) {
    for (const auto& e : entries)
        if (e.type.IsOrdinal() && e.type.ordinal == type && e.name.IsOrdinal() && e.name.ordinal == id)
            return &e;
    return nullptr;
}

HICON IconOfModule(const std::vector<VLResEntry>& entries, int index) {
    const VLResEntry* group = nullptr;
    int n = 0;
    for (const auto& e : entries) {
        if (!e.type.IsOrdinal() || e.type.ordinal != VLRT_GROUP_ICON) continue;
        // A negative index names a group by its ordinal, so -5 finds ordinal 5. Otherwise groups
        // are counted from 0 in the order of the entries.
        if (index < 0 ? (e.name.IsOrdinal() && int(e.name.ordinal) == -index) : n++ == index) {
            group = &e;
            break;
        }
    }
    if (!group) return nullptr;
    int best = Nearest(group->data.data(), group->data.size(), 14, 32, 32);
    if (best < 0) return nullptr;
    const VLResEntry* image = FindEntry(entries, VLRT_ICON, GetLE16(group->data.data() + 6 + best * 14 + 12));
    Icon icon;
    if (!image || !Decode(image->data.data(), DWORD(image->data.size()), icon)) return nullptr;
    return Register(std::move(icon));
}

HICON IconOfIconFile(const std::vector<BYTE>& file) {
    int best = Nearest(file.data(), file.size(), 16, 32, 32);
    if (best < 0) return nullptr;
    // Entries in an icon file are 16 bytes, with the image's length at 8 and its file offset at 12
    // in place of a resource id.
    const BYTE* e = file.data() + 6 + best * 16;
    size_t bytes = GetLE32(e + 8), at = GetLE32(e + 12);
    Icon icon;
    // The offset is checked first so that the subtraction cannot wrap below zero.
    if (at > file.size() || bytes > file.size() - at || !Decode(file.data() + at, DWORD(bytes), icon))
        return nullptr;
    return Register(std::move(icon));
}

} // namespace

HICON ExtractIcon(HINSTANCE, LPCSTR path, UINT nIconIndex) {
    if (!path || !*path) return nullptr;
    const std::string native = VLDosToNative(path);
    std::ifstream in(native, std::ios::binary);
    if (!in) return nullptr;
    char head[4] = {};
    in.read(head, 4);
    // The cast brings back a negative index passed as UINT, which IconOfModule treats as an
    // ordinal.
    const int index = int(nIconIndex);
    if (in.gcount() == 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0) {
        // An icon file counts as a single icon, whatever number of sizes it holds.
        if (index != 0) return nullptr;
        in.seekg(0);
        std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return IconOfIconFile(file);
    }
    std::vector<BYTE> section;
    std::vector<VLResEntry> entries;
    // The value 1 says that no resources could be read from the file; null says that the icon
    // asked for was not found or could not be decoded.
    if (!VLReadElfSection(native, ".vlrsrc", section) || !VLParseResBlob(section, entries))
        return reinterpret_cast<HICON>(uintptr_t(1));
    return IconOfModule(entries, index);
}

HICON CreateIcon(HINSTANCE, int w, int h, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
    if (w <= 0 || h <= 0 || w > 256 || h > 256 || planes != 1 || !andBits || !xorBits) return nullptr;
    if (bitsPixel != 1 && bitsPixel != 16 && bitsPixel != 24 && bitsPixel != 32) return nullptr;
    // A set AND bit reads back as white, and the loop below marks each pixel that is not black as
    // clear.
    HBITMAP mask = CreateBitmap(w, h, 1, 1, andBits);
    HBITMAP image = CreateBitmap(w, h, 1, bitsPixel, xorBits);
    HICON result = nullptr;
    if (mask && image) {
        Icon icon;
        icon.cx = w;
        icon.cy = h;
        icon.pixels.resize(size_t(w) * size_t(h));
        icon.clear.resize(icon.pixels.size());
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, mask);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                icon.clear[size_t(y) * size_t(w) + size_t(x)] = (GetPixel(dc, x, y) & 0xFFFFFF) != 0;
        SelectObject(dc, image);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                icon.pixels[size_t(y) * size_t(w) + size_t(x)] = GetPixel(dc, x, y) & 0xFFFFFF;
        // Both bitmaps must be out of the DC before they are deleted: selecting the image released
        // the mask, and this releases the image.
        SelectObject(dc, old);
        DeleteDC(dc);
        result = Register(std::move(icon));
    }
    if (mask) DeleteObject(mask);
    if (image) DeleteObject(image);
    return result;
}
