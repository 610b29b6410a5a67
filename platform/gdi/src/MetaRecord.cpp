// The WMF recorder.

#include "CallLog.h"
#include "DCImpl.h"
#include "DibCodec.h"
#include "MetaRecorder.h"

#include "gdi/Gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace vlgdi {
namespace {

// Allocated once and left alive to process end, so a recorder destroyed during static teardown can
// still erase itself from the set.
std::set<MetaRecorder*>& Recorders() {
    static std::set<MetaRecorder*>* r = new std::set<MetaRecorder*>;
    return *r;
}

void Gone(GdiObj* o) {
    for (MetaRecorder* r : Recorders())
        r->ObjectGone(o);
}

// A region as scans: bands of equal top and bottom, each with its left/right pairs.
std::vector<WORD> RegionWords(const QRegion& rgn) {
    // The map orders bands by top, then bottom. QRect's right() and bottom() are inclusive, so one
    // is added to get exclusive edges: x 10, width 20 gives 10 and 30.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> bands;
    for (const QRect& q : rgn)
        bands[{q.top(), q.bottom() + 1}].push_back({q.left(), q.right() + 1});
    std::vector<WORD> scans;
    int maxScan = 0;
    for (auto& [tb, xs] : bands) {
        std::sort(xs.begin(), xs.end());
        // The count is of x values, not pairs, and appears before and after the pairs. One
        // rectangle at (10, 20) sized 20 x 5 becomes 2, 20, 25, 10, 30, 2.
        scans.push_back(WORD(xs.size() * 2));
        scans.push_back(WORD(tb.first));
        scans.push_back(WORD(tb.second));
        for (auto& [l, r] : xs)
            scans.push_back(WORD(l)), scans.push_back(WORD(r));
        scans.push_back(WORD(xs.size() * 2));
        maxScan = std::max(maxScan, int(xs.size() * 2));
    }
    QRect b = rgn.boundingRect();
    std::vector<WORD> w{0, 6};
    PushDword(w, 0);
    // The fixed part is 11 words, hence 22 bytes; the single 6-word scan above gives 22 + 12 = 34.
    w.push_back(WORD(22 + scans.size() * 2)); // bytes of the whole region object
    w.push_back(WORD(bands.size()));
    w.push_back(WORD(maxScan));
    w.insert(w.end(),
             {WORD(b.left()), WORD(b.top()), WORD(b.left() + b.width()), WORD(b.top() + b.height())});
    w.insert(w.end(), scans.begin(), scans.end());
    return w;
}

} // namespace

// The first byte goes into the low half of the word, and an odd tail gets a zero high byte: 1, 2,
// 3 becomes 0x0201, 0x0003.
void PushBytes(std::vector<WORD>& w, const BYTE* p, size_t n) {
    for (size_t i = 0; i < n; i += 2)
        w.push_back(WORD(p[i] | ((i + 1 < n ? p[i + 1] : 0) << 8)));
}

void PushString(std::vector<WORD>& w, const std::string& s) {
    PushBytes(w, reinterpret_cast<const BYTE*>(s.data()), s.size());
}

MetaRecorder::MetaRecorder() {
    // Registration is by address, so the destructor must erase the same pointer. The hook is one
    // global that each recorder sets to the same function; with no recorders left, it loops over
    // nothing.
    Recorders().insert(this);
    SetObjectGoneHook(&Gone);
}

MetaRecorder::~MetaRecorder() {
    Recorders().erase(this);
}

// Each parameter is cut to its low 16 bits, so -1 is stored as 0xFFFF. Passing a named vector on
// picks the other overload instead of recursing.
void MetaRecorder::Rec(WORD fn, std::initializer_list<int> params) {
    std::vector<WORD> w;
    w.reserve(params.size());
    for (int p : params)
        w.push_back(WORD(p));
    Rec(fn, w);
}

void MetaRecorder::Rec(WORD fn, const std::vector<WORD>& params) {
    // Sizes count words and include the record's own two size words and function word, so a record
    // with one parameter has size 4.
    DWORD size = DWORD(3 + params.size());
    PushDword(m_words, size);
    m_words.push_back(fn);
    m_words.insert(m_words.end(), params.begin(), params.end());
    m_maxRecord = std::max(m_maxRecord, size);
}

// Objects are matched by address, and their contents are written once, on first use. The create
// record goes into the stream before the slot is returned, so a caller's record that uses the slot
// follows it.
int MetaRecorder::SlotFor(GdiObj* o) {
    if (!o) return -1;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] == o) return int(i);
    std::vector<WORD> w;
    WORD fn = 0;
    switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
        auto* p = static_cast<PenObj*>(o);
        fn = META_CREATEPENINDIRECT;
        // The width is stored as a point, so a zero y word follows it. The mask drops the pen type
        // bits above the low word.
        w = {WORD(p->style & 0xFFFF), WORD(p->width), 0};
        PushDword(w, p->color);
        break;
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<BrushObj*>(o);
        if (b->style == BS_PATTERN || b->style == BS_DIBPATTERNPT) {
            fn = META_DIBCREATEPATTERNBRUSH;
            // A monochrome pattern keeps its text- and background-colour meaning as BS_PATTERN.
            bool mono = b->style == BS_PATTERN && b->patternMono;
            w = {WORD(mono ? BS_PATTERN : BS_DIBPATTERNPT), WORD(DIB_RGB_COLORS)};
            // The DIB is encoded afresh from the decoded tile, whichever way the brush was made.
            std::vector<BYTE> dib = EncodePackedDib(b->pattern, mono);
            PushBytes(w, dib.data(), dib.size());
        } else {
            fn = META_CREATEBRUSHINDIRECT;
            w = {WORD(b->style)};
            PushDword(w, b->color);
            w.push_back(WORD(b->hatch));
        }
        break;
    }
    case OBJ_FONT: {
        const LOGFONT& lf = static_cast<FontObj*>(o)->lf;
        fn = META_CREATEFONTINDIRECT;
        w = {WORD(lf.lfHeight), WORD(lf.lfWidth), WORD(lf.lfEscapement), WORD(lf.lfOrientation),
             WORD(lf.lfWeight)};
        BYTE bytes[8 + LF_FACESIZE];
        bytes[0] = lf.lfItalic, bytes[1] = lf.lfUnderline, bytes[2] = lf.lfStrikeOut, bytes[3] = lf.lfCharSet;
        bytes[4] = lf.lfOutPrecision, bytes[5] = lf.lfClipPrecision, bytes[6] = lf.lfQuality;
        bytes[7] = lf.lfPitchAndFamily;
        memcpy(bytes + 8, lf.lfFaceName, LF_FACESIZE);
        PushBytes(w, bytes, sizeof bytes);
        break;
    }
    case OBJ_PAL: {
        auto* p = static_cast<PaletteObj*>(o);
        fn = META_CREATEPALETTE;
        // The palette version and entry count come first, then four bytes, or two words, per
        // entry.
        w = {0x300, WORD(p->entries.size())};
        PushBytes(w, reinterpret_cast<const BYTE*>(p->entries.data()),
                  p->entries.size() * sizeof(PALETTEENTRY));
        break;
    }
    case OBJ_REGION:
        fn = META_CREATEREGION;
        w = RegionWords(static_cast<RegionObj*>(o)->rgn);
        break;
    default:
        return -1;
    }
    Rec(fn, w);
    // A player puts each created object into its lowest free slot, so the same choice must be made
    // here or later indexes would refer to other objects. With slots pen, empty, font, the new
    // object gets 1.
    auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
    if (free != m_slots.end()) {
        *free = o;
        return int(free - m_slots.begin());
    }
    m_slots.push_back(o);
    return int(m_slots.size() - 1);
}

void MetaRecorder::Select(GdiObj* o) {
    int slot = SlotFor(o);
    // Null and types without a create record, such as bitmaps, give -1 and leave the stream
    // untouched.
    if (slot < 0) return;
    Rec(o->type == OBJ_PAL ? META_SELECTPALETTE : META_SELECTOBJECT, {slot});
}

void MetaRecorder::ObjectGone(GdiObj* o) {
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] == o) {
            Rec(META_DELETEOBJECT, {int(i)});
            // Clearing the slot frees it for reuse and keeps a later object allocated at the same
            // address from being taken for this one. The vector does not shrink, so its size
            // remains the peak slot count that Finish writes.
            m_slots[i] = nullptr;
        }
}

std::vector<BYTE> MetaRecorder::Finish() {
    std::vector<WORD> all{1, 9, 0x300};
    // The total is in words: 9 for the header, the records, and 3 for the end record. An empty
    // recording gives 12 words, or 24 bytes.
    DWORD total = DWORD(9 + m_words.size() + 3);
    PushDword(all, total);
    all.push_back(WORD(m_slots.size()));
    PushDword(all, m_maxRecord);
    all.push_back(0);
    all.insert(all.end(), m_words.begin(), m_words.end());
    all.insert(all.end(), {3, 0, 0});
    std::vector<BYTE> bytes(all.size() * 2);
    // Splitting each word by hand puts the low byte first whatever the host's byte order.
    for (size_t i = 0; i < all.size(); ++i)
        bytes[2 * i] = BYTE(all[i]), bytes[2 * i + 1] = BYTE(all[i] >> 8);
    return bytes;
}

HMETAFILE NewMetaFile(std::vector<BYTE> bits) {
    auto m = std::make_unique<MetaFileObj>();
    m->type = OBJ_METAFILE;
    m->bits = std::move(bits);
    return MakeH<HMETAFILE>(AddHandle(std::move(m)));
}

} // namespace vlgdi

using namespace vlgdi;

HDC CreateMetaFile(LPCSTR lpszFile) {
    // A file name is refused; recordings are kept in memory.
    if (lpszFile) return nullptr;
    auto dc = std::make_unique<DCImpl>(DCKind::MetaFile);
    dc->caps = ScreenCaps();
    dc->caps.technology = DT_METAFILE;
    dc->meta = std::make_unique<MetaRecorder>();
    return NewDC(std::move(dc));
}

HMETAFILE CloseMetaFile(HDC hdc) {
    DCImpl* dc = DC(hdc);
    if (!dc || !dc->meta) return nullptr;
    // The bits must be taken before the recorder is reset, and the recorder must go before the
    // DC's handle is removed.
    std::vector<BYTE> bits = dc->meta->Finish();
    dc->meta.reset(); // objects released by the DC below are no longer recorded
    RemoveHandle(dc->handle);
    return NewMetaFile(std::move(bits));
}

HDC VLCreateRecordingDC(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto dc = std::make_unique<DCImpl>(DCKind::Recording);
    dc->caps = ScreenCaps();
    dc->caps.horzRes = cx;
    dc->caps.vertRes = cy;
    // Pixels become millimetres at 96 per inch, so 960 pixels give 254. The 64-bit product avoids
    // overflow for large sizes, and the minimum of 1 keeps tiny sizes from becoming zero.
    dc->caps.horzSize = int(vlmax<int64_t>(1, RoundDiv(int64_t(cx) * 254, 960)));
    dc->caps.vertSize = int(vlmax<int64_t>(1, RoundDiv(int64_t(cy) * 254, 960)));
    dc->log = std::make_unique<CallLog>();
    return NewDC(std::move(dc));
}

const std::vector<VLRecordedCall>& VLRecordedCalls(HDC hdc) {
    // An invalid DC, or one without a log, yields this shared empty list, so a reference can be
    // returned in both cases. Otherwise the reference is to the DC's live log, which
    // VLClearRecordedCalls empties.
    static const std::vector<VLRecordedCall> none;
    DCImpl* dc = DC(hdc);
    return dc && dc->log ? dc->log->calls : none;
}

void VLClearRecordedCalls(HDC hdc) {
    DCImpl* dc = DC(hdc);
    if (dc && dc->log) dc->log->calls.clear();
}
