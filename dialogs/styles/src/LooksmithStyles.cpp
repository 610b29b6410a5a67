// Reading the gallery's style records and writing them into layouts.

#include "vellook/LooksmithStyles.h"

#include <cstring>

#include "base/CString.h"
#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "resources/Resources.h"
#include "services/EngineUtil.h"
#include "services/LogFont16.h"

namespace {

// Turns the packed bytes of a style resource into fonts, colours, borders and texts of a
// document's layouts. The resource class finds and holds the bytes, ApplyStyleBytes walks the
// records and measures each one, and ApplyStyleRecord then writes the wanted ones. Records vary in
// length because their texts follow the fixed part, so one can be reached only by stepping over
// those before it. Measuring comes before writing, which is why the writer reads at fixed offsets
// without checking sizes.
constexpr size_t kNameBytes = 30, kTextCount = 3, kStyleCount = 7;
constexpr WORD kLayoutTypes = 11, kMultiMonth = 1;

// Low byte first, put together byte by byte so that odd addresses do not matter: 0x92, 0x03 gives
// 0x0392, which is 914.
WORD Word(const BYTE* p) {
    return WORD(p[0] | p[1] << 8);
}
// Each byte is widened before the shift, so a high byte of 0x80 or more does not run into the sign
// bit of an int.
DWORD Dword(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// The 50-byte 16-bit font with the program's fix: character set 0 always.
tagLOGFONT16 ReadFont(const BYTE* p) {
    tagLOGFONT16 f = LogFont16At(p);
    f.lfCharSet = 0;
    return f;
}

bool IsUltraShadow(const tagLOGFONT16& f) {
    // A name that fills its field may have no terminating NUL, so the length is bounded by the
    // field.
    const size_t n = strnlen(f.lfFaceName, sizeof f.lfFaceName);
    return CString(f.lfFaceName, int(n)).CompareNoCase("Ultra Shadow") == 0;
}

// The converted font; "Ultra Shadow" keeps a variable pitch, which the plain conversion would drop.
void SetFont(CTextStyle& style, const BYTE* p) {
    const tagLOGFONT16 old = ReadFont(p);
    LOGFONT* lf = style.GetLogFont();
    ConvertOldLogFont(lf, &old);
    if (IsUltraShadow(old)) lf->lfPitchAndFamily = 2;
}

void SetBorder(CBorder* border, const BYTE* p) {
    BORDER16 b;
    std::memcpy(b.bytes, p, sizeof b.bytes);
    Border16ToBorder(&b, border);
}

} // namespace

// A failure at any step leaves the object empty, with null data and size 0, which callers see as
// an empty name or a FALSE from ApplyStyle.
CStyleResource::CStyleResource(WORD id) {
    LPCSTR name = MAKEINTRESOURCE(id), type = MAKEINTRESOURCE(kStyleResourceType);
    HINSTANCE module = AfxFindResourceHandle(name, type);
    HRSRC info = module ? FindResource(module, name, type) : nullptr;
    if (!info) return;
    m_hRes = LoadResource(module, info);
    m_pData = m_hRes ? static_cast<const BYTE*>(LockResource(m_hRes)) : nullptr;
    m_nSize = m_pData ? SizeofResource(module, info) : 0;
    if (!m_pData && m_hRes) {
        FreeResource(m_hRes);
        m_hRes = nullptr;
    }
}

CStyleResource::~CStyleResource() {
    if (m_hRes) FreeResource(m_hRes);
}

CString CStyleResource::Name() const {
    if (!m_pData || !m_nSize) return CString();
    // A resource shorter than the name field limits the search; when no NUL is found, all the
    // bytes searched form the name.
    const size_t most = std::min(m_nSize, kNameBytes);
    const auto* nul = static_cast<const BYTE*>(std::memchr(m_pData, 0, most));
    return CString(reinterpret_cast<const char*>(m_pData), int(nul ? size_t(nul - m_pData) : most));
}

// The record starts with three 16-bit text lengths: 8, 0 and 12 make 914 + 20 = 934 bytes. A
// record that fits takes at least 914, so 0 can only mean failure.
size_t StyleRecordLength(const BYTE* record, size_t left) {
    if (!record || left < kStyleRecordSize) return 0;
    size_t n = kStyleRecordSize;
    for (size_t i = 0; i < kTextCount; ++i)
        n += Word(record + 2 * i);
    return n <= left ? n : 0;
}

void ApplyStyleRecord(const BYTE* r, VLLayout* layout, WORD layoutType) {
    CTextItem* items[kTextCount] = {&layout->title, &layout->subtitle, &layout->footer};
    const BYTE* text = r + kStyleRecordSize;
    for (size_t i = 0; i < kTextCount; ++i) {
        CTextStyle& style = *items[i]->GetTextStyle();
        SetFont(style, r + 6 + 50 * i);
        style.SetTextColor(Dword(r + 156 + 4 * i));
        style.SetAlignment(r[168 + i]);
        style.SetAllCaps(r[171 + i]);
        const WORD length = Word(r + 2 * i);
        *items[i]->GetTextStringPtr() = CString(reinterpret_cast<const char*>(text), int(length));
        // The texts lie one after another without separators, so the next one starts where this
        // length ends.
        text += length;
    }
    for (size_t i = 0; i < kStyleCount; ++i) {
        CTextStyle& style = layout->textStyles[VLLayout::kSmallCalStyle + int(i)];
        SetFont(style, r + 174 + 50 * i);
        style.SetTextColor(Dword(r + 674 + 4 * i));
        // The seven 0/1 values after the colours are the styles' all-caps flags.
        style.SetAllCaps(r[714 + i]);
        // The first style, the small calendars', has no alignment byte and keeps its own; the
        // second reads offset 725.
        if (i) style.SetAlignment(r[725 + i - 1]);
    }
    // The order is that of the 20-byte borders in the record: the title's is at index 5, so it is
    // read from 734 + 100 = 834.
    CBorder* borders[] = {&layout->calendarBorder,
                          &layout->cellBorder,
                          layout->textStyles[VLLayout::kColumnHeaderStyle].GetBorder(),
                          layout->textStyles[VLLayout::kRowHeaderStyle].GetBorder(),
                          layout->textStyles[VLLayout::kSmallCalStyle].GetBorder(),
                          layout->title.GetTextStyle()->GetBorder(),
                          layout->subtitle.GetTextStyle()->GetBorder(),
                          layout->footer.GetTextStyle()->GetBorder()};
    for (size_t i = 0; i < std::size(borders); ++i)
        SetBorder(borders[i], r + 734 + 20 * i);
    // The record's sizes are made for the default stock: scale them to the layout's own, which stays.
    const CPaperStock saved = layout->paperStock;
    layout->paperStock.Reset();
    if (layoutType == kMultiMonth) {
        layout->paperStock.calendarWidth = 1000;
        layout->paperStock.calendarHeight = 750;
    }
    // The layout's stock must hold the size the fonts were made for during this call, while the
    // real one is passed as the target. Putting the real stock back afterwards keeps the layout's
    // paper unchanged.
    AdjustLayoutFontsToForm(layout, saved);
    layout->paperStock = saved;
}

BOOL ApplyStyle(WORD id, VLCalDoc& doc, BOOL allLayouts, WORD layoutType) {
    CStyleResource style(id);
    // The style object outlives the call, so the bytes stay loaded while the records are read.
    return ApplyStyleBytes(style.Data(), style.Size(), doc, allLayouts, layoutType);
}

BOOL ApplyStyleBytes(const BYTE* data, size_t size, VLCalDoc& doc, BOOL allLayouts, WORD layoutType) {
    if (!data || size < kStyleHeaderSize) return FALSE;
    // Every record up to the last one used must fit before any layout is written.
    const BYTE* records[kLayoutTypes] = {};
    const BYTE* at = data + kStyleHeaderSize;
    size_t left = size - kStyleHeaderSize;
    // For a single type 3, records 0 to 3 are measured, since the place of the last depends on the
    // lengths of the others; damage after it does not matter.
    const WORD last = allLayouts ? WORD(kLayoutTypes - 1) : layoutType;
    if (last >= kLayoutTypes) return FALSE;
    for (WORD type = 0; type <= last; ++type) {
        const size_t length = StyleRecordLength(at, left);
        if (!length) return FALSE;
        records[type] = at;
        at += length;
        left -= length;
    }
    // A type for which the document has no layout is passed over, and the result is still TRUE.
    for (WORD type = 0; type <= last; ++type)
        if (allLayouts || type == layoutType)
            if (VLLayout* layout = doc.Layouts(type)) ApplyStyleRecord(records[type], layout, type);
    return TRUE;
}
