/*
 * Implements the event record: dates, repeat rule, banner data, style override and texts, with its
 * exception dates. Those dates take two forms: the chains addedDates and deletedDates, which
 * storing writes out, and exceptionBlock, the raw bytes that loading leaves behind. Serialize and
 * LoadReportingEmptyBlock share SerializeFields, which sets the archive order.
 */
#include "data/VLEvent.h"

#include "AppLinks.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"

IMPLEMENT_SERIAL(VLEvent, CObject, 3)

namespace {

// Tells deleted dates from added ones in the archive, so a date itself must leave the top bit
// free.
constexpr DWORD kDeletedBit = 0x80000000;

// The value 0 both starts the walk and ends it, so it cannot be a date in the set.
LPBITMONTH CopySet(const tagBITMONTH* from) {
    LPBITMONTH to = nullptr;
    for (DWORD d = DateSetNext(from, 0); d; d = DateSetNext(from, d))
        DateSetInsert(to, d);
    return to;
}

} // namespace

VLEvent::VLEvent() {
    Reset();
}

VLEvent::VLEvent(const VLEvent& other) : CObject() {
    // The assignment leaves the list links, the indexes and categoryRef alone, so they need their
    // start values first.
    Reset();
    *this = other;
}

VLEvent::~VLEvent() {
    FreeExceptionBlock();
    FreeExceptionChains();
}

void VLEvent::Reset() {
    // Freeing comes before clearing, so the block handle and the chains must already be null or
    // valid here.
    FreeExceptionBlock();
    FreeExceptionChains();
    firstDay = lastDay = 0;
    occurrenceCount = 0;
    category = nullptr;
    stepDays = 0;
    strategy = 0;
    nextByDate = prevByDate = nextInList = prevInList = 0;
    reserved = 0;
    searchPosition = 0;
    firstLetter = 0;
    listIndex = eventIndex = 0;
    categoryRef = 0;
    rule.Reset();
    bannerData.Reset();
    styleOverride.Reset();
    text.Empty();
    note.Empty();
}

// Copies the content but not the event's place: the list links, listIndex, eventIndex and
// categoryRef stay the target's own. Exception dates are copied from the chains alone; the
// target's block is freed and the source's block is not duplicated.
VLEvent& VLEvent::operator=(const VLEvent& o) {
    // Without this test, a self-assignment would free the chains before copying them.
    if (this == &o) return *this;
    firstDay = o.firstDay;
    lastDay = o.lastDay;
    occurrenceCount = o.occurrenceCount;
    category = o.category;
    rule = o.rule;
    stepDays = o.stepDays;
    strategy = o.strategy;
    bannerData = o.bannerData;
    styleOverride = o.styleOverride;
    note = o.note;
    text = o.text;
    reserved = o.reserved;
    searchPosition = o.searchPosition;
    firstLetter = o.firstLetter;
    FreeExceptionBlock();
    FreeExceptionChains();
    addedDates = CopySet(o.addedDates);
    deletedDates = CopySet(o.deletedDates);
    return *this;
}

// Takes ownership and nulls the caller's handle, so the block has one owner to free it.
void VLEvent::SetExceptionBlock(HGLOBAL& block) {
    FreeExceptionBlock();
    exceptionBlock = block;
    block = nullptr;
}

void VLEvent::FreeExceptionBlock() {
    if (exceptionBlock) GlobalFree(exceptionBlock);
    exceptionBlock = nullptr;
}

void VLEvent::FreeExceptionChains() {
    DateSetFree(addedDates);
    DateSetFree(deletedDates);
}

void VLEvent::TagStylesAndGraphics() {
    categoryRef = AppCategories().GetSyleReference(category);
    styleOverride.TagGraphic();
}

void VLEvent::SerializeExceptions(CArchive& ar) {
    if (ar.IsLoading())
        InputExceptions(ar);
    else
        OutputExceptions(ar);
}

void VLEvent::OutputExceptions(CArchive& ar) {
    const DWORD n = DateSetCount(addedDates) + DateSetCount(deletedDates);
    // The length is a 16-bit word that counts itself, so at most 16383 dates fit: 4 * 16383 + 2 is
    // 65534. Three dates give a length of 14.
    if (n > (0xFFFF - 2) / 4) AfxThrowArchiveException(CArchiveException::generic);
    ar << WORD(4 * n + 2);
    for (DWORD d = DateSetNext(addedDates, 0); d; d = DateSetNext(addedDates, d))
        ar << d;
    for (DWORD d = DateSetNext(deletedDates, 0); d; d = DateSetNext(deletedDates, d))
        ar << DWORD(d | kDeletedBit);
}

// Keeps the entries undecoded in exceptionBlock and leaves the chains alone. A length of 0 gives
// no block. A length of 2 means an empty list: with emptyReported it gives TRUE and no block,
// otherwise a block holding just the length word.
BOOL VLEvent::InputExceptions(CArchive& ar, bool emptyReported) {
    WORD bytes = 0;
    ar >> bytes;
    FreeExceptionBlock();
    if (bytes == 0) return FALSE;
    // A count that is not 4n + 2, or entries the file does not hold, is a damaged archive: refuse it
    // before anything is allocated, so the rest of the archive is never read out of step.
    if (bytes % 4 != 2) AfxThrowArchiveException(CArchiveException::generic);
    if (bytes == 2 && emptyReported) return TRUE;
    ar.CheckAvailable(bytes - 2u);
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (!block) AfxThrowMemoryException();
    auto* p = static_cast<BYTE*>(GlobalLock(block));
    // The length goes back in front of the entries, so the block has the same layout as the
    // archive.
    std::memcpy(p, &bytes, sizeof bytes);
    const UINT want = bytes - 2u;
    const UINT got = ar.Read(p + 2, want);
    GlobalUnlock(block);
    if (got != want) {
        // The event does not own the block yet, so it has to be freed before the throw.
        GlobalFree(block);
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    exceptionBlock = block;
    return FALSE;
}

void VLEvent::Serialize(CArchive& ar) {
    SerializeFields(ar, false);
}

BOOL VLEvent::LoadReportingEmptyBlock(CArchive& ar) {
    return SerializeFields(ar, true);
}

BOOL VLEvent::SerializeFields(CArchive& ar, bool emptyReported) {
    bannerData.Serialize(ar);
    styleOverride.Serialize(ar);
    rule.Serialize(ar);
    BOOL empty = FALSE;
    if (ar.IsLoading())
        empty = InputExceptions(ar, emptyReported);
    else
        OutputExceptions(ar);
    if (ar.IsStoring()) {
        // The link the category got when the store tagged it.
        const CEventStyle* style = AppCategories().GetStylePtr(category);
        ar << WORD(style ? style->GetEmbedLink() : 0);
        ar << firstDay << lastDay << stepDays << note << text << occurrenceCount << strategy << searchPosition
           << firstLetter << eventIndex << listIndex;
    } else {
        ar >> categoryRef;
        category = AppCategories().ResolveStyleReference(categoryRef);
        // The stored indexes go into the origin fields because eventIndex and listIndex say where
        // the event sits now; NotifyListOfChange uses them to reach its list.
        ar >> firstDay >> lastDay >> stepDays >> note >> text >> occurrenceCount >> strategy >>
            searchPosition >> firstLetter >> originEventIndex >> originListIndex;
    }
    return empty;
}

CEventList* VLEvent::GetPtrToContainingEventList() const {
    // A listIndex of 0 means the event is in no list, and NotifyListOfChange then does nothing.
    return listIndex ? GetEventList(listIndex) : nullptr;
}

void VLEvent::NotifyListOfChange() {
    if (CEventList* list = GetPtrToContainingEventList()) list->OnEventChanged(eventIndex, 0);
}
