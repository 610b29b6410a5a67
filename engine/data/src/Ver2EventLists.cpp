/*
 * Reads an event list from the previous generation's record format into an engine event list.
 * After a fixed header record comes a run of records, each with a type, a length and its data. An
 * event record opens an event that stays in hand while the notes, texts, overrides and exceptions
 * after it are added; the next event record or the end of the file chains it into the list.
 * Pictures and categories go into the shared tables, whose link numbers are reset at the start,
 * and events look them up as they are read.
 */
#include "data/Ver2Files.h"

#include "AppLinks.h"
#include "Ver2Fields.h"
#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/EngineLinks.h"
#include "data/EventLists.h"
#include "data/Ver2Pictures.h"
#include "services/CVelmainApp.h"

#include "base/LittleEndian.h"
#include "ui/CDocument.h"

#include <cstring>

namespace {

constexpr DWORD kFirstRecord = 48;

enum : WORD {
    kListHeader = 101,
    kCategory = 102,
    kPicture = 103,
    kEvent = 104,
    kExceptions = 105,
    kNote = 106,
    kText = 107,
    kOverride = 108,
};

constexpr UINT kHeaderBytes = 383;
constexpr UINT kCategoryBytes = 100;
constexpr UINT kCategoryLimit = 1024;
constexpr UINT kPictureBytes = 154;
constexpr UINT kEventBytes = 58;
constexpr UINT kOverrideBytes = 42;
constexpr UINT kTextLimit = 1024;
// A first day this far past the rule's start means the stored dates are not to be trusted.
constexpr DWORD kMaxFirstDayLead = 366;

enum : UINT {
    kMsgBadCategory = 10480,
    kMsgBadPicture = 10490,
    kMsgBadOverride = 10520,
    kMsgNoMemory = 10080,
    kMsgTooManyOccurrences = 10390,
};

// A zero-length read counts as whole without touching the file, so empty note and text records
// succeed.
BOOL ReadWhole(CFile* f, BYTE* buf, UINT n) {
    return n == 0 || f->Read(buf, n) == n;
}

void DateAt(VLDate& date, const BYTE* p) {
    date.SetYear(GetLE16(p));
    date.SetMonth(p[2]);
    date.SetDay(p[3]);
    date.SetTime(short(GetLE16(p + 4)));
}

// Unpacks the packed little-endian event record, whose 58 bytes are used up to r[57]. The caller
// resets the event first. The category is resolved at once from its stored reference, while the
// link numbers of this read are still in force.
void EventFromRecord(VLEvent& e, const BYTE* r) {
    e.firstDay = GetLE32(r);
    e.lastDay = GetLE32(r + 4);
    e.occurrenceCount = GetLE16(r + 8);
    e.categoryRef = GetLE16(r + 10);
    VLEventRule& rule = e.rule;
    rule.interval = GetLE16(r + 12);
    rule.months = GetLE16(r + 14);
    rule.year = short(GetLE16(r + 16));
    rule.startTime = short(GetLE16(r + 18));
    rule.endTime = short(GetLE16(r + 20));
    DateAt(rule.startDate, r + 22);
    DateAt(rule.untilDate, r + 28);
    rule.positions = r[34];
    rule.weekdays = r[35];
    // Read as signed, so a stored 0xFF becomes -1 and not 255.
    rule.dayOfMonth = static_cast<signed char>(r[36]);
    rule.priority = r[37];
    // The low three bits are a number, the higher ones single flags. For example 0x13 gives
    // weekendMode 3 and sets intervalMonths alone.
    const BYTE bits = r[38];
    rule.weekendMode = bits & 7;
    rule.intervalYears = (bits >> 3) & 1;
    rule.intervalMonths = (bits >> 4) & 1;
    rule.intervalWeeks = (bits >> 5) & 1;
    rule.strategyGiven = (bits >> 6) & 1;
    e.stepDays = GetLE16(r + 39);
    e.strategy = r[41];
    VLBannerData& b = e.bannerData;
    b.effectColor = GetLE32(r + 42);
    b.dayColor = GetLE32(r + 46);
    b.effectPattern = GetLE16(r + 50);
    b.dayPattern = GetLE16(r + 52);
    // Widened through signed types so that the sign survives: a stored 0xFFFF becomes 0xFFFFFFFF,
    // not 0x0000FFFF.
    b.effect = DWORD(LONG(SHORT(GetLE16(r + 54))));
    b.dayFlags = r[56];
    const BYTE flags = r[57];
    b.reserved1 = flags & 1;
    b.boxDay = (flags >> 1) & 1;
    b.shadeDay = (flags >> 2) & 1;
    b.hidden = (flags >> 3) & 1;
    b.reserved5 = (flags >> 4) & 1;
    b.noteHidden = (flags >> 5) & 1;
    e.category = AppCategories().ResolveStyleReference(e.categoryRef);
}

void OverrideFromRecord(VLStyleOvride& o, const BYTE* r) {
    // The record supplies 22 bytes of name; clearing first leaves no old characters after them.
    std::memset(o.faceName, 0, sizeof o.faceName);
    std::memcpy(o.faceName, r, 22);
    o.pointSize = short(GetLE16(r + 22));
    o.charSet = r[24];
    o.pitchAndFamily = r[25];
    o.textColor = GetLE32(r + 26);
    o.pictureRef = GetLE16(r + 30);
    o.alignment = r[32];
    const GRAPHIC_STYLE16 style = GRAPHIC_STYLE16::FromBytes(r + 33);
    GraphicStyle16ToGraphicStyle(o.graphicStyle, &style);
    const WORD bits = GetLE16(r + 40);
    BOOL* const flags[] = {&o.boldOn,      &o.boldOff,      &o.italicOn, &o.italicOff,
                           &o.underlineOn, &o.underlineOff, &o.strikeOn, &o.strikeOff,
                           &o.colorSet,    &o.pictureSet,   &o.capsOn,   &o.capsOff};
    // Bit i belongs to entry i of the table above, so the table's order is part of the format. For
    // example 0x0101 sets boldOn and colorSet and clears the other ten.
    for (int i = 0; i < 12; ++i)
        *flags[i] = (bits >> i) & 1;
    o.picture = AppEmbeddedPictures().ResolveEmbedReference(o.pictureRef);
}

// An exception block is replayed by its own byte count, so it must agree with the record it came in.
BOOL ExceptionBlockFits(const BYTE* block, UINT length) {
    // The block is a two-byte count followed by a multiple of four bytes, and the count includes
    // itself: a block of 10 bytes must begin with 10.
    return length % 4 == 2 && GetLE16(block) == length;
}

// Carries the state of one read. At most one event is in hand at a time, and it is not part of the
// list's chain until FinishEvent puts it there. Read drives the loop, ReadRecord handles one
// record, and each failure after the wait cursor is shown leaves through Fail.
class Ver2ListReader {
public:
    Ver2ListReader(CArchive& ar, WORD list) : m_ar(ar), m_file(ar.GetFile()), m_given(list) {}
    ~Ver2ListReader() {
        if (m_pending) GlobalFree(m_pending);
    }
    int Read();

private:
    int Fail(int result);
    // Chains the event read last with the exception block that came after it.
    void FinishEvent();
    BOOL ReadRecord(WORD type, WORD length);

    CArchive& m_ar;
    CFile* m_file;
    // The list to refill, or 0 to create a new one.
    WORD m_given;
    // Tells Fail whether the whole list is this read's to destroy.
    BOOL m_created = FALSE;
    CEventListPointer m_list;
    // Slot of the event in hand, 0 when there is none.
    WORD m_event = 0;
    HGLOBAL m_pending = nullptr;
    // Once nonzero it stays so, and the events chained after that are passed on with it.
    int m_recompute = 0;
    // What Read returns when ReadRecord gives FALSE: 0 or -1.
    int m_result = 0;
    WORD m_dropped = 0;
};

// Undoes what can be undone and passes the result through. A list made by this read is destroyed
// whole. A list given by the caller stays, with the events already chained, though its former
// events are gone by then.
int Ver2ListReader::Fail(int result) {
    if (m_pending) GlobalFree(m_pending);
    m_pending = nullptr;
    if (m_created) {
        DestroyEventList(m_list.GetIndex());
    } else if (m_list && m_event) {
        // The event in hand was never chained: its slot goes back.
        m_list->EventAt(m_event)->Reset();
        m_list->FreeSlot(m_event);
    }
    m_event = 0;
    m_list.Unlink();
    AppHideWaitCursor();
    return result;
}

void Ver2ListReader::FinishEvent() {
    if (!m_event) return;
    CEventList* list = m_list.Get();
    VLEvent* e = list->EventAt(m_event);
    if (!m_recompute) {
        // The test for a day before the start comes first, so the unsigned subtraction cannot
        // wrap. A first day 366 days after the start is still accepted; 367 asks for a recompute.
        const DWORD start = e->rule.startDate.JulianDate();
        if (e->firstDay < start || e->firstDay - start > kMaxFirstDayLead) m_recompute = 1;
    }
    e->SetExceptionBlock(m_pending);
    if (!list->ChainInputEvent(m_event, m_recompute)) {
        // Over the list's budget: the event cannot be kept.
        e->Reset();
        list->FreeSlot(m_event);
        ++m_dropped;
    }
    m_event = 0;
}

// FALSE ends the read with m_result.
BOOL Ver2ListReader::ReadRecord(WORD type, WORD length) {
    CEventList* list = m_list.Get();
    switch (type) {
    case kCategory:
        if (length != kCategoryBytes) {
            AppMsgBox(kMsgBadCategory);
            // A wrong length is reported and the record skipped, but from 1024 bytes on the whole
            // read ends.
            if (length >= kCategoryLimit) {
                m_result = 0;
                return FALSE;
            }
            return TRUE;
        }
        if (InputVer2InfileStyle(m_ar, 0) < 0) {
            m_result = -1;
            return FALSE;
        }
        return TRUE;
    case kPicture:
        if (length != kPictureBytes) {
            AppMsgBox(kMsgBadPicture);
            return TRUE;
        }
        // A picture that cannot be had is missing; the events still come.
        AddGraphicFromVer2(m_ar, 0);
        return TRUE;
    case kEvent: {
        // A new event record means that the previous event has all its additions. It is chained
        // before anything here can fail, so Fail will not take it back.
        FinishEvent();
        m_result = 0;
        if (length != kEventBytes) return FALSE;
        BYTE rec[kEventBytes];
        if (!ReadWhole(m_file, rec, kEventBytes)) return FALSE;
        // Slot 0 means that none was available.
        const WORD index = list->AllocateSlot();
        if (!index) return FALSE;
        VLEvent* e = list->EventAt(index);
        e->Reset();
        EventFromRecord(*e, rec);
        m_event = index;
        return TRUE;
    }
    case kExceptions: {
        m_result = 0;
        if (m_pending) GlobalFree(m_pending);
        m_pending = nullptr;
        // Rejects a length of 0 too, so the allocation below has room for at least the count.
        if (length % 4 != 2) return FALSE;
        m_pending = GlobalAlloc(GHND, length);
        BYTE* p = m_pending ? static_cast<BYTE*>(GlobalLock(m_pending)) : nullptr;
        if (!p) {
            AppMsgBox(kMsgNoMemory);
            return FALSE;
        }
        const BOOL ok = ReadWhole(m_file, p, length) && ExceptionBlockFits(p, length);
        GlobalUnlock(m_pending);
        return ok;
    }
    case kNote:
    case kText: {
        // Text longer than the buffer is skipped, and the event goes without it.
        if (length > kTextLimit) return TRUE;
        BYTE buf[kTextLimit];
        if (!ReadWhole(m_file, buf, length)) {
            m_result = 0;
            return FALSE;
        }
        // A note or text before the first event has nowhere to go and is ignored.
        if (!m_event) return TRUE;
        VLEvent* e = list->EventAt(m_event);
        const CString s = FieldText(buf, length);
        if (type == kNote) {
            e->note = s;
        } else {
            e->text = s;
            e->firstLetter = s.IsEmpty() ? char(0) : s[0];
        }
        return TRUE;
    }
    case kOverride: {
        m_result = 0;
        BYTE rec[kOverrideBytes];
        // Unlike a stray note, an override without an event in hand ends the read.
        if (length != kOverrideBytes || !m_event) {
            AppMsgBox(kMsgBadOverride);
            return FALSE;
        }
        if (!ReadWhole(m_file, rec, kOverrideBytes)) return FALSE;
        OverrideFromRecord(list->EventAt(m_event)->styleOverride, rec);
        return TRUE;
    }
    default:
        return TRUE;
    }
}

int Ver2ListReader::Read() {
    CVelmainApp* app = GetVelmainApp();
    CEventListArray* table = AppEventLists();
    // Leaves before the wait cursor is shown, so there is nothing for Fail to hide.
    if (!m_file || !app || !table) return 0;
    AppShowWaitCursor();
    app->m_Settings.m_bReadingVer2 = 0;
    AppEmbeddedPictures().ResetEmbedLinks();
    AppCategories().ResetEmbedLinks();

    m_file->Seek(LONG(kFirstRecord), CFile::begin);
    BYTE head[4];
    BYTE header[kHeaderBytes];
    if (!ReadWhole(m_file, head, sizeof head) || GetLE16(head) != kListHeader || GetLE16(head + 2) != kHeaderBytes ||
        !ReadWhole(m_file, header, kHeaderBytes))
        return Fail(0);
    // Stored dates are used only if the header's year equals the engine's last year; otherwise
    // every event is recomputed.
    m_recompute = GetLE16(header + 236) != EngineLastYear();

    WORD index = m_given;
    if (index) {
        if (!GetEventList(index)) return Fail(0);
        m_list.Set(table, index);
        // The given list keeps its index but loses its events before the first record is read.
        m_list->DestroyAllEvents();
    } else {
        CString path = m_ar.m_pDocument ? m_ar.m_pDocument->GetPathName() : CString();
        if (path.IsEmpty()) path = m_file->GetFilePath();
        index = CreateEventList(FieldText(header, 30), path, GetLE16(header + 226));
        if (!index) return Fail(0);
        m_list.Set(table, index);
        m_created = TRUE;
    }

    CStyleArray& categories = AppCategories();
    POSITION category = nullptr;
    // The value 8 selects a lookup of the default category by name; others use a stored reference.
    // Either way a category that is not found falls back to the normal style.
    if (header[60] == 8) {
        CString name = FieldText(header + 30, 30);
        category = categories.GetStyleByName(name);
    } else {
        category = categories.ResolveStyleReference(GetLE16(header + 244));
    }
    m_list->SetDefaultStyle(category ? category : categories.GetNormalStyle());
    m_list->SetDefaultPriority(header[246]);

    for (;;) {
        // A short record head is taken as the normal end of the list, not as an error.
        if (!ReadWhole(m_file, head, sizeof head)) break;
        const WORD type = GetLE16(head), length = GetLE16(head + 2);
        const DWORD end = m_file->GetPosition() + length;
        if (!ReadRecord(type, length)) return Fail(m_result);
        // Whatever a record's reader took, the next record starts where its length says.
        m_file->Seek(LONG(end), CFile::begin);
    }
    // No further event record follows the last event, so it has to be chained here.
    FinishEvent();
    if (m_pending) GlobalFree(m_pending);
    m_pending = nullptr;
    if (!m_list->IsReadOnly()) m_list->SetChanged(TRUE);
    if (m_dropped) AppMsgBox(kMsgTooManyOccurrences, m_list->Filename());
    AppHideWaitCursor();
    app->SetCurrentEventListIndex(index);
    return index;
}

} // namespace

// Pass 0 to create a new list, or an index to replace that list's events. The result is the list's
// index, or 0 or -1 on failure.
int ReadVer2EventList(CArchive& ar, WORD list) {
    Ver2ListReader reader(ar, list);
    return reader.Read();
}
