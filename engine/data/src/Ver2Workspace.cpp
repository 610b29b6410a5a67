/*
 * Reads calendar workspaces of the previous generation into the document, either from a file or
 * from a block of memory such as the built-in default. A 48-byte header is followed by records
 * with a type and a length, and their order matters: a layout record opens the next layout, and
 * the text, category and picture description records after it apply to that layout. A checking
 * pass over the record heads can run before the real read. Pictures and categories are reached
 * through shared tables, and picture references count as uses there.
 */
#include "data/Ver2Files.h"

#include "AppLinks.h"
#include "Ver2Fields.h"
#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "data/VLEventRule.h"
#include "data/Ver2Pictures.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"
#include "services/LogFont16.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "resources/Resources.h"
#include "settings/Profile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr UINT kHeaderSize = 48;
constexpr WORD kMagic = 0x93FF;
// A header stores the file type plus this base, so file type 2 would appear as 42.
constexpr WORD kKindBase = 40;
constexpr WORD kLayouts = VLCalDoc::kLayoutTypes;
constexpr WORD kMonthLayout = 2;

enum : WORD {
    kDescriptionRecord = 201,
    kWindowRecord = 202,
    kPrinterRecord = 203,
    kLayoutRecord = 204,
    kFooterRecord = 205,
    kSubtitleRecord = 206,
    kTitleRecord = 207,
    kPictureRecord = 208,
    kCategoriesRecord = 209,
    kFirstDescRecord = 210,
    kLastDescRecord = 212,
};

constexpr UINT kDescriptionBytes = 230;
constexpr UINT kWindowBytes = 2281;
constexpr UINT kPrinterBytes = 134;
constexpr UINT kPictureBytes = 154;
constexpr UINT kCategoryBytes = 60;
constexpr UINT kPrinterNameMax = 128;

constexpr WORD kDefaultResourceType = 31999;
constexpr WORD kDefaultResourceName = 32000;

// Offsets in a layout record.
constexpr UINT kTextBlocks[3] = {101, 164, 227};
// Seven fonts of 50 bytes end at 640, where the seven colours begin.
constexpr UINT kFonts = 290;
constexpr UINT kColors = 640;
// Three blocks of 801 bytes run from 711 to 3114, where the calendar border begins.
constexpr UINT kSetBlocks = 711;
constexpr UINT kSetBlockSize = 801;
constexpr UINT kDescLengths = 740;
constexpr UINT kTextBorders[3] = {3214, 3234, 3254};

void FontAt(CTextStyle& style, const BYTE* p) {
    const tagLOGFONT16 old = LogFont16At(p);
    ConvertOldLogFont(style.GetLogFont(), &old);
}

void BorderAt(CBorder& border, const BYTE* p) {
    BORDER16 old;
    std::memcpy(old.bytes, p, sizeof old.bytes);
    Border16ToBorder(&old, &border);
}

BOOL Bit(BYTE b, int n) {
    return (b >> n) & 1;
}

// Goes through a signed 16-bit type, so 0xFFFF gives -1 and not 65535.
int Signed16(const BYTE* p) {
    return SHORT(GetLE16(p));
}

// Where the records come from: the archive's file or a block of memory. Reads never pass the end of
// either; positions are offsets from the workspace's first byte.
class Ver2Source {
public:
    static Ver2Source File(CFile* f) {
        Ver2Source s;
        s.m_file = f;
        return s;
    }
    static Ver2Source Memory(const char* data, DWORD size) {
        Ver2Source s;
        s.m_data = reinterpret_cast<const BYTE*>(data);
        s.m_size = size;
        return s;
    }
    // The data pointer alone decides the mode; the block stays the caller's and has to outlive the
    // reader.
    bool FromMemory() const { return m_data != nullptr; }
    bool Valid() const { return m_data || m_file; }
    // The data at the current position (memory only).
    const char* Here() const { return reinterpret_cast<const char*>(m_data + m_pos); }
    DWORD Left() const { return FromMemory() ? m_size - m_pos : m_file->GetLength() - Position(); }

    // Returns the bytes actually read, which may be fewer than asked, so callers compare the count
    // where a short record matters.
    UINT Read(void* buf, UINT n) {
        if (!FromMemory()) return m_file->Read(buf, n);
        // Cannot wrap, because reading and seeking both keep m_pos at or below m_size.
        n = std::min<DWORD>(n, m_size - m_pos);
        std::memcpy(buf, m_data + m_pos, n);
        m_pos += n;
        return n;
    }
    DWORD Position() const { return FromMemory() ? m_pos : DWORD(m_file->GetPosition()); }
    // A target beyond the end is cut to the end, so a record with too large a length makes the
    // next head read come up short.
    void SeekTo(DWORD pos) {
        if (FromMemory()) {
            m_pos = std::min(pos, m_size);
            return;
        }
        m_file->Seek(LONG(std::min(pos, m_file->GetLength())), CFile::begin);
    }

private:
    CFile* m_file = nullptr;
    const BYTE* m_data = nullptr;
    DWORD m_size = 0;
    DWORD m_pos = 0;
};

// Each reference holds one use of its picture, so that resetting the layout later gives back only what
// it took; a replaced reference gives its use back first.
void SetPictureRef(CGraphicSet& set, WORD slot, WORD link) {
    CEmbeddedObjList& pictures = AppEmbeddedPictures();
    if (POSITION old = set.GetGraphicRef(slot)) pictures.DeleteGraphic(old);
    set.SetGraphicRef(slot, pictures.ResolveEmbedLink(link));
}

// Uses the normal style for a name that is not in the table.
POSITION CategoryOrDefault(CString name) {
    CStyleArray& table = AppCategories();
    POSITION pos = table.GetStyleByName(name);
    return pos ? pos : table.GetNormalStyle();
}

} // namespace

// Leaves the file just behind the header on success, where the record check begins, and at the
// start on failure, so that another format can be tried.
BOOL IsVer2File(CArchive& ar, WORD fileType) {
    CFile* f = ar.GetFile();
    if (!f) return FALSE;
    f->Seek(0, CFile::begin);
    BYTE head[kHeaderSize];
    if (f->Read(head, kHeaderSize) == kHeaderSize && GetLE16(head) == kMagic &&
        GetLE16(head + 4) == kKindBase + fileType)
        return TRUE;
    f->Seek(0, CFile::begin);
    return FALSE;
}

// Maps the fixed offsets of one layout record onto a layout. It takes a full-size buffer, in which
// the caller has zeroed whatever a shorter record did not supply. Some results are provisional:
// OpenVer2Workspace afterwards replaces the stock index and the layout type, and may change the
// form count, event scale and large picture height.
void ConvertVer2LayoutRecord(const LAYOUT16* record, VLLayout* layout) {
    const BYTE* r = record->bytes;
    CStyleArray& categories = AppCategories();

    layout->stockIndex = GetLE16(r);
    // The offsets are deliberately out of sequence, with 16 before 12 and 18 before 14, because
    // the constructor's order differs from the record's. The last four numbers are constants and
    // do not come from the record.
    layout->paperStock =
        CPaperStock(FieldText(r + 32, 30), GetLE16(r + 2), GetLE16(r + 4), r[6], r[7], Signed16(r + 8),
                    Signed16(r + 10), Signed16(r + 16), Signed16(r + 12), Signed16(r + 18), Signed16(r + 14),
                    GetLE16(r + 20), GetLE16(r + 22), Signed16(r + 24), Signed16(r + 26), Signed16(r + 28),
                    Signed16(r + 30), 75, 50, 75, 50);

    for (int i = 0; i < 4; ++i)
        layout->calendarMargins[i] = Signed16(r + 62 + 2 * i);
    const WORD orientation = GetLE16(r + 70);
    // 2 keeps the stock's orientation: the stock's own flag stands in.
    layout->orientation = orientation == 2 ? GetLE16(r + 20) : orientation;
    layout->formCount = GetLE16(r + 72);
    layout->eventScale = GetLE16(r + 78);
    layout->periodsPerLayout = GetLE16(r + 80);
    layout->weekStart = r[82];
    layout->multiColumn = r[95];
    layout->facingPages = r[96];
    layout->overflowSize = r[97];
    layout->textPeriod = r[98];
    layout->weekendStyle = r[99];
    // The position in this table is the bit number, reserved entries included. For example 0x09
    // sets showSmallCalendars and showNotes. The tables for bytes 693 and 696 work the same way.
    BOOL* const bits100[] = {&layout->showSmallCalendars, &layout->reserved41,  &layout->circleBusyDays,
                             &layout->showNotes,          &layout->scaleEvents, &layout->separateTimeColumn,
                             &layout->reserved46};
    for (int i = 0; i < 7; ++i)
        *bits100[i] = Bit(r[100], i);
    // A categories record following the layout can replace both of these by name.
    layout->tableCategory = categories.ResolveStyleReference(GetLE16(r + 686));
    layout->noteCategory = categories.ResolveStyleReference(GetLE16(r + 688));
    layout->dayStartHour = r[690];
    layout->dayEndHour = r[691];
    layout->timeIncrement = r[692];
    BOOL* const bits693[] = {&layout->overrideCategory,  &layout->showEventPictures,
                             &layout->textShowDayOfWeek, &layout->yearOnOnePage,
                             &layout->showStartTime,     &layout->showEndTime,
                             &layout->timedEventsPlace};
    for (int i = 0; i < 7; ++i)
        *bits693[i] = Bit(r[693], i);
    layout->reserved55 = r[694];
    layout->overflowMinimumSize = r[695];
    BOOL* const bits696[] = {
        &layout->reserved57,        &layout->overflowSmallPictures,   &layout->overflowNoPictures,
        &layout->overflowHideNotes, &layout->overflowReduceLeading,   &layout->overflowReduceText,
        &layout->overflowTruncate,  &layout->overflowRelaxHyphenation};
    for (int i = 0; i < 8; ++i)
        *bits696[i] = Bit(r[696], i);
    layout->textStyles[VLLayout::kDateStyle].SetAlignment(r[697]);
    layout->columns = r[698];
    layout->layoutType = GetLE16(r + 699);
    layout->largePictureHeight = r[710];
    layout->columnSeparator = Bit(r[3294], 2);

    // Styles of the small calendar up to the increment marks.
    for (int i = 0; i < 7; ++i) {
        // Relies on the seven styles being consecutive from kSmallCalStyle. For i = 2 the font is
        // at 390, the colour at 648 and the capitals flag at 705.
        CTextStyle& style = layout->textStyles[VLLayout::kSmallCalStyle + i];
        FontAt(style, r + kFonts + 50 * i);
        style.SetTextColor(GetLE32(r + kColors + 4 * i));
        style.SetAllCaps(r[703 + i]);
    }
    for (int i = 0; i < 5; ++i)
        layout->textStyles[VLLayout::kColumnHeaderStyle + i].SetAlignment(r[3295 + i]);

    for (int s = 0; s < 3; ++s) {
        // The second set, s = 1, starts at 711 + 801 = 1512.
        const BYTE* b = r + kSetBlocks + kSetBlockSize * s;
        CGraphicSet& set = layout->graphicSets[s];
        set.SetNoDisplay(Bit(b[0], 0));
        set.SetMultiple(Bit(b[0], 1));
        set.DescStyle()->SetAllCaps(Bit(b[0], 2));
        set.SetOpt(b[1]);
        set.SetGraphicCount(GetLE16(b + 2));
        const BYTE* br = b + 664;
        // Every field of the set's border, its corner type too.
        *set.GetBorder() =
            CBorder(GetLE32(br), GetLE32(br + 16), SHORT(GetLE16(br + 6)), br[8], br[9], br[11], br[12],
                    br[10], br[13], br[14], Bit(br[15], 0), Bit(br[15], 1), Bit(br[15], 2), Bit(br[15], 3));
        FontAt(*set.DescStyle(), b + 684);
        set.DescStyle()->SetTextColor(GetLE32(b + 734));
        set.DescStyle()->SetAlignment(b[738]);
        set.SetDescLoc(b[739]);
        // The block has room for 55 slots: links from 4 to 114, styles of seven bytes up to 499,
        // then crop bytes at 499, 554 and 609. A larger slot count would read each array into the
        // next one.
        for (WORD p = 0; p < CGraphicSet::kSlots; ++p) {
            SetPictureRef(set, p, GetLE16(b + 4 + 2 * p));
            const GRAPHIC_STYLE16 old = GRAPHIC_STYLE16::FromBytes(b + 114 + GRAPHIC_STYLE16::kSize * p);
            GraphicStyle16ToGraphicStyle(*set.GraphicStyle(p), &old);
            set.SetCropWidth(p, b[499 + p]);
            set.SetCropHeight(p, b[554 + p]);
            set.SetCropType(p, b[609 + p]);
        }
    }

    BorderAt(layout->calendarBorder, r + 3114);
    BorderAt(layout->cellBorder, r + 3134);
    BorderAt(*layout->textStyles[VLLayout::kColumnHeaderStyle].GetBorder(), r + 3154);
    BorderAt(*layout->textStyles[VLLayout::kRowHeaderStyle].GetBorder(), r + 3174);
    BorderAt(*layout->textStyles[VLLayout::kSmallCalStyle].GetBorder(), r + 3194);

    // These two links stand outside the set blocks and take over slot 0. They have to come after
    // the loop, which would otherwise overwrite them; the use that the loop took is given back by
    // SetPictureRef.
    SetPictureRef(layout->graphicSets[VLLayout::kTopLeftPictures], 0, GetLE16(r + 668));
    SetPictureRef(layout->graphicSets[VLLayout::kTopRightPictures], 0, GetLE16(r + 670));

    // The order must match kTextBlocks and kTextBorders, since one index serves all three.
    CTextItem* const items[3] = {&layout->title, &layout->subtitle, &layout->footer};
    for (int i = 0; i < 3; ++i) {
        const BYTE* t = r + kTextBlocks[i];
        CTextStyle& style = *items[i]->GetTextStyle();
        FontAt(style, t);
        style.SetTextColor(GetLE32(t + 50));
        style.SetBackgroundColor(GetLE32(t + 54));
        style.SetAlignment(t[60]);
        style.SetBox(Bit(t[62], 0));
        style.SetDisplay(Bit(t[62], 1));
        style.SetAllCaps(Bit(t[62], 2));
        BorderAt(*style.GetBorder(), r + kTextBorders[i]);
    }
}

// The order of the two calls matters: the first one leaves the file at the first record, where the
// second one starts.
BOOL VLCalDoc::IsVer2WorkspaceFile(CArchive& ar) {
    return IsVer2File(ar, kVer2Workspace) && AreAllVer2WorkspaceRecordsValid(ar, 0);
}

// Walks the record heads without reading their contents. A description may not follow a layout,
// texts and picture descriptions need a layout before them, and the other known types may stand
// anywhere. A type outside 201 to 212 makes the file invalid. Starts at the file's current
// position and ends behind the header if valid, else at 0.
BOOL VLCalDoc::AreAllVer2WorkspaceRecordsValid(CArchive& ar, int) {
    CFile* f = ar.GetFile();
    if (!f) return FALSE;
    bool layoutSeen = false;
    bool valid = true;
    BYTE head[4];
    // Fewer than four bytes at the end stop the walk without making the file invalid.
    while (valid && f->Read(head, sizeof head) == sizeof head) {
        const WORD type = GetLE16(head);
        if (type < kDescriptionRecord || type > kLastDescRecord)
            valid = false;
        else if (type == kDescriptionRecord)
            valid = !layoutSeen;
        else if (type == kLayoutRecord)
            layoutSeen = true;
        else if ((type >= kFooterRecord && type <= kTitleRecord) || type >= kFirstDescRecord)
            valid = layoutSeen;
        const DWORD next = DWORD(f->GetPosition()) + GetLE16(head + 2);
        // Cut to the file's length, so an overlong last record ends the walk at the next read.
        f->Seek(LONG(std::min(next, DWORD(f->GetLength()))), CFile::begin);
    }
    f->Seek(valid ? LONG(kHeaderSize) : 0, CFile::begin);
    return valid;
}

// Sets one of a layout's three texts, with which being 0 for title, 1 for subtitle and 2 for
// footer. Returns 0 when done and 1 when the text could not be read whole. An index out of range
// also gives 0, so the caller carries on. With data given, length bytes must be readable there.
int VLCalDoc::InputVer2StockText(CArchive* ar, const char* data, WORD layout, WORD which, WORD length) {
    if (layout >= kLayouts || which > 2) return 0;
    VLLayout* l = Layouts(layout);
    CTextItem* items[3] = {&l->title, &l->subtitle, &l->footer};
    CString& text = *items[which]->GetTextStringPtr();
    if (data) {
        text = FieldText(reinterpret_cast<const BYTE*>(data), length);
        return 0;
    }
    CFile* f = ar ? ar->GetFile() : nullptr;
    if (!f) return 1;
    std::vector<BYTE> buf(length);
    const UINT got = length ? f->Read(buf.data(), length) : 0;
    // Only the bytes received are used, so a cut text is kept as far as it goes although the call
    // reports failure.
    text = FieldText(buf.data(), got);
    return got < length ? 1 : 0;
}

void VLCalDoc::InputVer2LayoutGraphicDesc(CArchive* ar, const char* data, const LAYOUT16& record, WORD layout,
                                          WORD set, WORD length) {
    // Memory blocks get no picture descriptions; the caller steps over the record.
    if (data || set > 2) return;
    CFile* f = ar ? ar->GetFile() : nullptr;
    if (!f) return;
    const BYTE* lengths = record.bytes + kSetBlocks + kSetBlockSize * set + kDescLengths;
    // The slot lengths are the layout's; the record's own length bounds what is read.
    UINT left = length;
    // The texts stand back to back without separators. With a record of 10 bytes and slot lengths
    // 4, 0 and 8, the first slot gets 4 bytes, the second is left alone and the third gets the
    // remaining 6.
    for (WORD p = 0; p < CGraphicSet::kSlots && left > 0; ++p) {
        const UINT want = std::min<UINT>(lengths[p], left);
        if (want == 0) continue;
        // A slot length is a single byte, so 255 is the most that can be asked for.
        BYTE buf[255];
        const UINT got = f->Read(buf, want);
        left -= want;
        if (layout < kLayouts) *Layouts(layout)->graphicSets[set].Text(p) = FieldText(buf, got);
        if (got < want) break;
    }
}

// Reads a whole workspace, from memory if data is given and otherwise from the archive's file. A
// memory block supplies layouts, texts and categories, while the description, printer names and
// pictures are taken from files alone. FALSE means that the data ended early or there was no
// source; what was read up to then stays in the document.
BOOL VLCalDoc::OpenVer2Workspace(CArchive* ar, BOOL forceBigPicture, const char* data, DWORD dataSize) {
    CVelmainApp* app = GetVelmainApp();
    Ver2Source src =
        data ? Ver2Source::Memory(data, dataSize) : Ver2Source::File(ar ? ar->GetFile() : nullptr);
    if (!src.Valid()) return FALSE;
    const bool memory = src.FromMemory();
    if (app) app->m_Settings.m_bReadingVer2 = memory ? 1 : 0;
    if (!memory) src.SeekTo(0);
    BYTE header[kHeaderSize];
    if (src.Read(header, kHeaderSize) < kHeaderSize) return FALSE;
    // Link numbers are valid within one file, so those of an earlier read must go before this
    // file's pictures set theirs.
    if (!memory) {
        AppCategories().ResetEmbedLinks();
        AppEmbeddedPictures().ResetEmbedLinks();
    }

    // A count of 0 reads to the end of the data.
    const WORD count = GetLE16(header + 6);
    // Counts the layout records seen, including those beyond kLayouts. The layout in hand is n -
    // 1.
    int n = 0;
    int pendingType = -1;
    // Lives outside the loop because the picture description records need the slot lengths of the
    // layout record before them.
    auto buffer = std::make_unique<LAYOUT16>();
    std::memset(buffer->bytes, 0, sizeof buffer->bytes);

    for (DWORD done = 0; count == 0 || done < count; ++done) {
        BYTE head[4];
        if (src.Read(head, sizeof head) < sizeof head) {
            // With no count given, the end of the data is the normal finish; with a count it means
            // that records are lacking.
            if (count == 0) break;
            return FALSE;
        }
        const WORD type = GetLE16(head);
        const WORD length = GetLE16(head + 2);
        const DWORD start = src.Position();
        // A record of a memory block ends within it, as one of a file must be read whole.
        if (memory && length > src.Left()) return FALSE;

        switch (type) {
        case kDescriptionRecord:
            if (!memory) {
                BYTE buf[kDescriptionBytes] = {};
                src.Read(buf, std::min<UINT>(length, kDescriptionBytes));
                SetZoomPercent(GetLE16(buf + 223));
                m_strDesc = FieldText(buf, 223);
                m_nEventListCount = 0;
                m_bFromFile = TRUE;
            }
            break;
        case kWindowRecord:
            // The window record of a memory block is not decoded: it stands for zoom 5 and the
            // month layout.
            if (memory) {
                SetZoom(5);
                pendingType = kMonthLayout;
            } else {
                BYTE buf[kWindowBytes] = {};
                const UINT want = std::min<UINT>(length, kWindowBytes);
                if (src.Read(buf, want) < want) return FALSE;
                pendingType = GetLE16(buf + 2);
                // Translates the stored zoom code into the document's, which differ: 3 becomes 5,
                // while 1, 2 and 4 keep their value and anything else gives 0.
                switch (GetLE16(buf + 1852)) {
                case 1:
                    SetZoom(1);
                    break;
                case 2:
                    SetZoom(2);
                    break;
                case 3:
                    SetZoom(5);
                    break;
                case 4:
                    SetZoom(4);
                    break;
                default:
                    SetZoom(0);
                    break;
                }
            }
            break;
        case kPrinterRecord:
            if (!memory) {
                BYTE buf[kPrinterBytes] = {};
                const UINT want = std::min<UINT>(length, kPrinterBytes);
                if (src.Read(buf, want) < want) return FALSE;
                // The name ends at its NUL or the buffer's end; what the record did not give is zeros.
                const CString name = FieldText(buf + 2, kPrinterBytes - 2);
                // Skips names that are empty or begin with a space. The buffer can yield up to 132
                // characters, so names of 129 to 132 are dropped here.
                if (buf[2] != 0 && buf[2] != ' ' && UINT(name.GetLength()) <= kPrinterNameMax) {
                    m_bPrinterNames = TRUE;
                    m_PrinterNames.AddTail(name);
                }
            }
            break;
        case kLayoutRecord:
            if (n < kLayouts) {
                VLLayout* layout = Layouts(WORD(n));
                layout->Reset();
                // Without this a short record would take over the tail of the previous layout's
                // bytes.
                std::memset(buffer->bytes, 0, sizeof buffer->bytes);
                const UINT want = std::min<UINT>(length, LAYOUT16::kSize);
                if (src.Read(buffer->bytes, want) < want) return FALSE;
                ConvertVer2LayoutRecord(buffer.get(), layout);
                // The texts come in records of their own after the layout, so one that has no such
                // record ends up empty.
                layout->title.GetTextStringPtr()->Empty();
                layout->subtitle.GetTextStringPtr()->Empty();
                layout->footer.GetTextStringPtr()->Empty();
                // The stored index is replaced by a lookup of the stock's name.
                layout->stockIndex = WORD(FindStock(layout->paperStock.name));
                // Facing pages give 2 forms except for layouts 0 and 7. Layout 1 without facing
                // pages gets 3, and the rest keep the record's number.
                if (layout->facingPages && n != 0 && n != 7)
                    layout->formCount = 2;
                else if (n == 1)
                    layout->formCount = 3;
                // A layout's type is its place among the layout records, whatever the record
                // itself says.
                layout->layoutType = WORD(n);
                if (layout->eventScale == 0) layout->eventScale = 100;
                if (app && (layout->largePictureHeight == 0 || memory || forceBigPicture))
                    layout->largePictureHeight = app->m_Settings.m_nBigPicturePercent;
                // Slot 0 of the two corner sets gets format 2 if it has a picture and 0 if not, in
                // place of the converted format.
                for (int s : {VLLayout::kTopRightPictures, VLLayout::kTopLeftPictures}) {
                    CGraphicSet& set = layout->graphicSets[s];
                    set.GraphicStyle(0)->SetFormat(set.GetGraphicRef(0) ? 2 : 0);
                }
            }
            // Advances for surplus layouts too, so that their texts and descriptions fail the
            // range tests below and do not land on the last real layout.
            ++n;
            break;
        case kFooterRecord:
        case kSubtitleRecord:
        case kTitleRecord:
            // The subtraction turns 207, 206 and 205 into 0, 1 and 2 for title, subtitle and
            // footer.
            if (n > 0 && n <= kLayouts &&
                InputVer2StockText(ar, memory ? src.Here() : nullptr, WORD(n - 1), WORD(kTitleRecord - type),
                                   length) != 0)
                return FALSE;
            break;
        case kPictureRecord:
            // Type 0 is passed because the head is already consumed. Layouts look up their picture
            // links while being converted, so a picture has to come before the layouts that use
            // it. A picture that fails to load does not stop the read.
            if (!memory && length == kPictureBytes) AddGraphicFromVer2(*ar, 0);
            break;
        case kCategoriesRecord:
            if (n > 0 && n <= kLayouts) {
                std::vector<BYTE> buf(length);
                if (length && src.Read(buf.data(), length) < length) return FALSE;
                // The record is two names of 30 bytes each, table category first; with any other
                // length the layout keeps the categories it has.
                if (length == kCategoryBytes) {
                    VLLayout* layout = Layouts(WORD(n - 1));
                    layout->tableCategory = CategoryOrDefault(FieldText(buf.data(), 30));
                    layout->noteCategory = CategoryOrDefault(FieldText(buf.data() + 30, 30));
                }
            }
            break;
        case kFirstDescRecord:
        case kFirstDescRecord + 1:
        case kLastDescRecord:
            if (n > 0 && n <= kLayouts)
                InputVer2LayoutGraphicDesc(ar, memory ? src.Here() : nullptr, *buffer, WORD(n - 1),
                                           WORD(type - kFirstDescRecord), length);
            break;
        default:
            break;
        }
        // Whatever the record used of itself, the next one starts after its whole length.
        src.SeekTo(start + length);
    }

    if (app) {
        ++app->m_Settings.m_nVer2ImportCount;
    }
    // Without a window record no type was given: Month.
    SetLayoutType(pendingType < 0 ? kMonthLayout : WORD(pendingType));
    if (!memory) {
        if (app)
            for (WORD t = 0; t < kLayouts; ++t)
                InitLayoutPaperStock(*Layouts(t), app->m_Settings);
        // Comes after the layouts are filled and given their paper stock, so a workspace just
        // opened does not count as modified.
        SetModifiedFlag(FALSE);
        if (app)
            for (WORD& flag : app->m_Settings.m_wVer2ImportState)
                flag = 0;
    }
    return TRUE;
}

// Loads the built-in workspace from the resource module and then sets the first day of the week
// from the user's country setting. Without the module or the resource it returns early and the
// document stays as it was.
void VLCalDoc::SetCalendarToVer2Default() {
    CVelmainApp* app = GetVelmainApp();
    HINSTANCE module = app ? app->m_Settings.m_hResourceModule : nullptr;
    if (!module) return;
    HRSRC info =
        FindResource(module, MAKEINTRESOURCE(kDefaultResourceName), MAKEINTRESOURCE(kDefaultResourceType));
    HGLOBAL res = info ? LoadResource(module, info) : nullptr;
    if (!res) return;
    const char* data = static_cast<const char*>(LockResource(res));
    if (data) OpenVer2Workspace(nullptr, FALSE, data, SizeofResource(module, info));
    // Released only after the read, which works directly on the locked resource bytes.
    FreeResource(res);

    // A missing setting counts as 1, which is among the codes that start the week on Sunday.
    const UINT country = GetProfileInt(app->m_Settings.m_strIntlSection, "iCountry", 1);
    const bool sunday = country == 1 || country == 31 || country == 55 || country == 61 || country == 64;
    const tagDAYOFWEEKSET start = MakeDayOfWeek(sunday ? 1 : 2);
    // Has to follow the read, because each converted layout brings its own week start from the
    // record.
    for (WORD t = 0; t < kLayouts; ++t)
        Layouts(t)->weekStart = start;
}
