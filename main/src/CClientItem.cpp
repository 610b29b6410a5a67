/*
 * Keeps an OLE object of an event list document together with its event index and position, and
 * can rebuild an icon from the object's iconic metafile. GetIconFromMetafile plays the metafile's
 * records through IconRecord, with IconBuild carrying state from one call to the next. The first
 * bitmap record becomes the mask and the second the image. RecordDib checks each such record
 * before BitsOf lets GDI convert it.
 */
#include "main/CClientItem.h"

#include "main/CEventListDoc.h"

#include "base/CArchive.h"
#include "base/GlobalMemory.h"
#include "base/LittleEndian.h"
#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "ui/Icons.h"

#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CClientItem, COleClientItem, 0)

CClientItem::CClientItem(CEventListDoc* pContainer) : COleClientItem(pContainer) {}

CClientItem::~CClientItem() = default;

void CClientItem::Serialize(CArchive& ar) {
    COleClientItem::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << m_nEventIndex << m_nStoredPosition;
        return;
    }
    WORD version = 0;
    ar >> version >> m_nEventIndex >> m_nStoredPosition;
    // Checked after all three fields are read. Any other version ends the load with an exception.
    if (version != kVersion) AfxThrowArchiveException(CArchiveException::generic);
}

void CClientItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) {
    COleClientItem::OnChange(nCode, dwParam);
    // Only changes that can alter the picture cause a redraw; a notice such as OLE_SAVED does not.
    if (nCode == OLE_CHANGED || nCode == OLE_CHANGED_STATE || nCode == OLE_CHANGED_ASPECT) Invalidate();
}

// Closes the object as soon as its user interface goes, so it does not stay active without one.
void CClientItem::OnDeactivateUI(BOOL bUndoable) {
    COleClientItem::OnDeactivateUI(bUndoable);
    Close();
}

void CClientItem::Invalidate() {
    // Passing this item as the hint tells the views which object changed.
    if (COleDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0, this);
}

namespace {

// A non-null andBits means the mask has been read and the next bitmap record is the image.
struct IconBuild {
    HDC screen = nullptr;
    HGLOBAL andBits = nullptr;
    int andWidth = 0, andHeight = 0;
    HICON icon = nullptr;
};

// Rows are padded to 16 bits, as in device bitmaps, not to 32 as in a DIB: 33 pixels at 1 bit give
// 3 words, or 6 bytes.
LONG RowBytes(int width, int bits) {
    return LONG(((width * bits + 15) / 16) * 2);
}

// The packed DIB a block-transfer record carries and the record's source size; NULL when the record
// does not hold a well-formed one. Every size is checked against the record.
const BYTE* RecordDib(const METARECORD* rec, DWORD* dibBytes, int* width, int* height) {
    const bool stretch = rec->rdFunction == META_DIBSTRETCHBLT;
    const size_t paramWords = stretch ? 10 : 8;
    // rdSize counts 16-bit words. The parameters begin after 6 bytes of size and function, so the
    // DIB starts at byte 26 for a stretch and 22 otherwise.
    const size_t recordBytes = size_t(rec->rdSize) * 2, at = 6 + paramWords * 2;
    if (recordBytes < at + 40) return nullptr;
    const auto* params = reinterpret_cast<const BYTE*>(rec) + 6;
    // Arguments are stored last first, so height comes before width.
    auto word = [&](size_t i) { return short(GetLE16(params + 2 * i)); };
    *width = stretch ? word(3) : word(5);
    *height = stretch ? word(2) : word(4);
    // The limit also keeps later products small: 256 by 256 at 32 bits is 262144 bytes.
    if (*width <= 0 || *height <= 0 || *width > 256 || *height > 256) return nullptr;
    const BYTE* dib = reinterpret_cast<const BYTE*>(rec) + at;
    const DWORD bytes = DWORD(recordBytes - at);
    const DWORD header = GetLE32(dib);
    const WORD bits = GetLE16(dib + 14);
    const DWORD compression = GetLE32(dib + 16), used = GetLE32(dib + 32);
    if (header < 40 || header > bytes) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
    // Colour entries: the used count, else three masks for bit fields, none above 8 bits, else 2^bits.
    ULONGLONG colours = used ? used : compression == BI_BITFIELDS ? 3 : bits > 8 ? 0 : 1u << bits;
    if (bits <= 8 && colours > (1u << bits)) return nullptr;
    VLDibLayout layout;
    // The pixels must follow the colour table directly. A 4-bit DIB with a 40-byte header and no
    // used count has 16 entries, so they start at 40 + 64 = 104.
    if (header + colours * 4 > bytes || !VLParsePackedDib(dib, bytes, &layout) ||
        layout.bitsOffset != header + colours * 4)
        return nullptr;
    *dibBytes = bytes;
    return dib;
}

// Returns the converted bits in a block the caller must free, or null on failure, and fills info
// with the bitmap's real format. It relies on RecordDib having checked the DIB.
HGLOBAL BitsOf(HDC screen, const BYTE* dib, DWORD dibBytes, int w, int h, bool mono, BITMAP* info) {
    HBITMAP bm = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(screen, w, h);
    if (!bm) return nullptr;
    HGLOBAL block = nullptr;
    VLDibLayout layout;
    VLParsePackedDib(dib, dibBytes, &layout);
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(dib);
    if (SetDIBits(screen, bm, 0, UINT(layout.height), dib + layout.bitsOffset, bmi, DIB_RGB_COLORS) != 0 &&
        GetObject(bm, sizeof *info, info)) {
        // With no buffer, GetBitmapBits returns the size needed.
        const LONG bytes = GetBitmapBits(bm, 0, nullptr);
        block = bytes > 0 ? GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes)) : nullptr;
        if (block) {
            GetBitmapBits(bm, bytes, GlobalLock(block));
            GlobalUnlock(block);
        }
    }
    DeleteObject(bm);
    return block;
}

// Returning 1 goes on to the next record and 0 ends the enumeration.
int CALLBACK IconRecord(HDC, HANDLETABLE*, METARECORD* rec, int, LPARAM lParam) {
    auto* build = reinterpret_cast<IconBuild*>(lParam);
    if (rec->rdFunction != META_DIBBITBLT && rec->rdFunction != META_DIBSTRETCHBLT) return 1;
    DWORD dibBytes = 0;
    int w = 0, h = 0;
    const BYTE* dib = RecordDib(rec, &dibBytes, &w, &h);
    if (!dib) return 0;
    BITMAP info{};
    if (!build->andBits) {
        build->andBits = BitsOf(build->screen, dib, dibBytes, w, h, true, &info);
        build->andWidth = w;
        build->andHeight = h;
        return build->andBits ? 1 : 0;
    }
    const WORD bits = GetLE16(dib + 14);
    HGLOBAL xorBits = BitsOf(build->screen, dib, dibBytes, w, h, bits == 1 || bits > 8, &info);
    // The mask must cover the image it is applied to.
    if (xorBits && w <= build->andWidth && h <= build->andHeight &&
        GlobalSize(build->andBits) >= DWORD(RowBytes(w, 1) * h) &&
        GlobalSize(xorBits) >= DWORD(RowBytes(w, info.bmBitsPixel) * h)) {
        // The mask may be wider than the image, so its rows are repacked: a 48-pixel mask has
        // 6-byte rows, of which a 32-pixel image takes 4.
        std::vector<BYTE> mask(size_t(RowBytes(w, 1)) * size_t(h));
        const auto* whole = static_cast<const BYTE*>(GlobalLock(build->andBits));
        for (int y = 0; y < h; ++y)
            std::memcpy(mask.data() + size_t(y) * size_t(RowBytes(w, 1)),
                        whole + size_t(y) * size_t(RowBytes(build->andWidth, 1)), size_t(RowBytes(w, 1)));
        GlobalUnlock(build->andBits);
        build->icon = CreateIcon(AfxGetInstanceHandle(), w, h, BYTE(info.bmPlanes), BYTE(info.bmBitsPixel),
                                 mask.data(), static_cast<const BYTE*>(GlobalLock(xorBits)));
        GlobalUnlock(xorBits);
    }
    if (xorBits) GlobalFree(xorBits);
    GlobalFree(build->andBits);
    // Cleared so that GetIconFromMetafile does not free the mask a second time.
    build->andBits = nullptr;
    return 0;
}

} // namespace

// Returns null if there is no iconic picture or its records yield no icon. A returned icon belongs
// to the caller.
HICON CClientItem::GetIconFromMetafile() {
    HGLOBAL picture = GetIconicMetafile();
    if (!picture || GlobalSize(picture) < sizeof(METAFILEPICT)) return nullptr;
    METAFILEPICT mfp;
    std::memcpy(&mfp, GlobalLock(picture), sizeof mfp);
    GlobalUnlock(picture);
    IconBuild build;
    build.screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (!build.screen) return nullptr;
    EnumMetaFile(build.screen, mfp.hMF, IconRecord, reinterpret_cast<LPARAM>(&build));
    // Still set if the metafile ended after the mask or the second bitmap was rejected.
    if (build.andBits) GlobalFree(build.andBits);
    DeleteDC(build.screen);
    return build.icon;
}
