/*
 * Holds the events of one list in numbered slots and links them by slot number, with 0 as the end
 * of a chain. Adding, changing and reading follow one path: fill the slot, have the first day,
 * last day and occurrence count ready, let ChainEvent link the event, then replay its exceptions
 * on the linked event. ChainEvent, UnchainEvent and HoldEvent keep chain heads, counters and the
 * index's state for the slot in step. Open cursors are given back before the chains change. While
 * a file loads, the date links can be put off and made together at the end.
 */
#include "data/CEventList.h"

#include "AppLinks.h"
#include "EventListIndex.h"
#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/DataTestHooks.h"
#include "data/EngineLinks.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "drawing/TextChars.h"
#include "services/CEventListSheet.h"
#include "services/CVelmainApp.h"
#include "services/SerializeBool.h"
#include "velbase/VLString.h"

#include "base/CodePage.h"
#include "ui/CDocument.h"
#include "ui/CView.h"

#include <vector>

IMPLEMENT_DYNAMIC(CEventList, CObject)

namespace {

enum : UINT { kUntitled = 56, kTooManyOccurrences = 10390 };
constexpr WORD kListMarker = 100;
// Top bit of an exception entry: set for a deleted occurrence, clear for an added one. The other
// 31 bits are the Julian day.
constexpr DWORD kDeletedBit = 0x80000000;
// At most this many items of one cursor go back to the pool: a damaged chain cannot hold the list.
constexpr int kMaxCursorItems = 10000;

using Chain = CEventListIndex::Chain;

// Governs both shortcuts of a load: the date links made at the end and the read that reports an
// empty exception block instead of building it.
bool g_bulkLoading = true;

// firstLetter repeats the first character of the text and has to change with it; an empty text
// gives 0.
void SetTexts(VLEvent* e, const CString& text, const CString& note) {
    e->text = text;
    e->firstLetter = text.IsEmpty() ? char(0) : text[0];
    if (note.IsEmpty())
        e->note.Empty();
    else
        e->note = note;
}

// Works from the event's rule, so it has to follow every assignment of the rule. Only strategy 9
// has a step; the others store 0.
void SetStrategy(VLEvent* e) {
    e->strategy = EventStrategy(&e->rule);
    e->stepDays = e->strategy == 9 ? EventStepDays(&e->rule) : WORD(0);
}

// What an event whose file holds no exceptions was read with: a count word of 2 and nothing after it.
HGLOBAL EmptyExceptionBlock() {
    HGLOBAL block = GlobalAlloc(GHND, 2);
    if (!block) AfxThrowMemoryException();
    const WORD bytes = 2;
    std::memcpy(GlobalLock(block), &bytes, sizeof bytes);
    GlobalUnlock(block);
    return block;
}

// Exception-block entries in file order; dates the calendar cannot hold are left out.
std::vector<DWORD> BlockEntries(HGLOBAL block) {
    std::vector<DWORD> out;
    if (!block) return out;
    const auto* p = static_cast<const BYTE*>(GlobalLock(block));
    if (!p) return out;
    WORD bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const DWORD size = GlobalSize(block);
    // The count word includes its own two bytes and is capped by the real size of the block. A
    // word of 10 gives (10 - 2) / 4 = 2 entries, 0 or 1 gives none, and a word larger than the
    // block does not lead past its end.
    const DWORD n = (std::min<DWORD>(bytes, size) - std::min<DWORD>(2, bytes)) / 4;
    static const DWORD lo = VLDate(1, 1, 100).JulianDate(), hi = VLDate(31, 12, 3000).JulianDate();
    for (DWORD i = 0; i < n; ++i) {
        DWORD v;
        std::memcpy(&v, p + 2 + 4 * i, sizeof v);
        const DWORD day = v & ~kDeletedBit;
        if (day >= lo && day <= hi) out.push_back(v);
    }
    GlobalUnlock(block);
    return out;
}

} // namespace

void VLSetBulkListLoading(BOOL enabled) {
    g_bulkLoading = enabled != FALSE;
}

CEventList::CEventList() : m_pIndex(std::make_unique<CEventListIndex>(*this)) {
    m_CreationDate.SetDateToday(FALSE);
}

CEventList::~CEventList() {
    DestroyAllEvents();
    m_strDescription.Empty();
    m_Filename.Empty();
    m_strReservedText.Empty();
    delete m_pListPage;
    m_pListPage = nullptr;
}

// ---------------------------------------------------------------- adding, changing, removing

WORD CEventList::AllocateSlot() {
    FreeCursors();
    // An index of 0 means no slot could be had; callers treat it as failure.
    return m_events.NewSlot();
}

// Returns the new slot, 0 when there is no slot or the dates cannot be set up, or 0xFFFF when the
// number of occurrences is refused.
WORD CEventList::ActualAddEvent(VLEventRule& rule, const CString& text, const CString& note,
                                POSITION category, VLBannerData& bannerData, VLStyleOvride& styleOverride,
                                int quiet) {
    const WORD index = AllocateSlot();
    if (!index) return 0;
    VLEvent* e = EventAt(index);
    e->Reset();
    e->rule = rule;
    e->bannerData = bannerData;
    e->styleOverride = styleOverride;
    SetTexts(e, text, note);
    e->category = category;
    SetStrategy(e);
    // The texts are emptied by hand, since a freed slot stays in the table for reuse.
    auto giveBack = [&] {
        e->text.Empty();
        e->note.Empty();
        e->firstLetter = 0;
        FreeSlot(index);
    };
    if (!EventDateSetup(e, FALSE)) {
        giveBack();
        return 0;
    }
    // A refused event goes back too: left in its slot it would be neither chained nor free.
    if (e->occurrenceCount == 0xFFFF) {
        giveBack();
        return 0xFFFF;
    }
    e->FreeExceptionChains();
    if (!ChainEvent(index)) {
        giveBack();
        return 0xFFFF;
    }
    // quiet holds back only the calendar's notice; the view and the modified flag are served
    // either way. Both notices come after chaining, so a receiver finds the event in place.
    if (!quiet) NotifyCalendar(index);
    SendToView(kMsgAdded, index);
    SetModifiedFlag(TRUE);
    return index;
}

WORD CEventList::AddEvent(VLEventRule& rule, const CString& text, const CString& note, POSITION category,
                          VLBannerData& bannerData, VLStyleOvride& styleOverride, int quiet) {
    return ActualAddEvent(rule, text, note, category, bannerData, styleOverride, quiet);
}

// The shorter forms each supply one missing argument and pass the call on: an empty style override
// here, then default banner data, the normal category and an empty note.
WORD CEventList::AddEvent(VLEventRule& rule, const CString& text, const CString& note, POSITION category,
                          VLBannerData& bannerData, int quiet) {
    VLStyleOvride styleOverride;
    return ActualAddEvent(rule, text, note, category, bannerData, styleOverride, quiet);
}

WORD CEventList::AddEvent(VLEventRule& rule, const CString& text, const CString& note, POSITION category,
                          int quiet) {
    VLBannerData bannerData;
    return AddEvent(rule, text, note, category, bannerData, quiet);
}

WORD CEventList::AddEvent(VLEventRule& rule, const CString& text, const CString& note, int quiet) {
    return AddEvent(rule, text, note, AppCategories().GetNormalStyle(), quiet);
}

WORD CEventList::AddEvent(VLEventRule& rule, const CString& text, int quiet) {
    return AddEvent(rule, text, CString(), quiet);
}

// Takes the rule, texts, category and styling of the source; the new event starts without
// exceptions.
WORD CEventList::AddEvent(VLEvent* event, int quiet) {
    // Copies first: the source may be an event of this list.
    VLEventRule rule = event->rule;
    VLBannerData bannerData = event->bannerData;
    VLStyleOvride styleOverride = event->styleOverride;
    const CString text = event->text, note = event->note;
    return ActualAddEvent(rule, text, note, event->category, bannerData, styleOverride, quiet);
}

// Returns 1 when the event was changed, 0 when the new rule cannot be set up or chained, and
// 0xFFFF when its occurrence count is refused. After a failure the kept copy is put back. Since
// the event is unchained and chained again, it ends up last in the list order, whether the change
// succeeded or was undone.
int CEventList::ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note,
                            POSITION category, VLBannerData& bannerData, VLStyleOvride& styleOverride) {
    const WORD index = event->eventIndex;
    // The arguments may be the event's own members, which are overwritten below.
    const VLEventRule newRule = rule;
    VLBannerData newBanner = bannerData;
    VLStyleOvride newOverride = styleOverride;
    const CString newText = text, newNote = note;

    VLEvent kept(*event);
    // The exceptions are saved before the dates change, to be replayed on the dates of the new
    // rule.
    HGLOBAL block = CreateExceptionBlock(event);
    FreeCursors();
    // Has to come before the new rule is set: unchaining subtracts the old occurrence count and
    // follows the old links.
    UnchainEvent(index);

    event->rule = newRule;
    event->bannerData = newBanner;
    event->styleOverride = newOverride;
    SetTexts(event, newText, newNote);
    event->category = category;
    SetStrategy(event);

    // Links that come back with the copy do not matter, because ChainEvent sets them anew.
    auto restore = [&] {
        *event = kept;
        ChainEvent(index);
        if (block) GlobalFree(block);
    };
    const int setup = EventDateSetup(event, FALSE);
    if (setup && event->occurrenceCount == 0xFFFF) {
        restore();
        return 0xFFFF;
    }
    if (setup && ChainEvent(index)) {
        ReplayExceptions(index, block);
        if (block) GlobalFree(block);
        OnEventChanged(index, 0);
        return 1;
    }
    restore();
    return 0;
}

// The shorter forms fill the missing arguments from the event itself, so the full form may receive
// references into the event it overwrites.
int CEventList::ModifyEvent(VLEvent* event, VLEventRule& rule) {
    return ModifyEvent(event, rule, event->text);
}

int CEventList::ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text) {
    return ModifyEvent(event, rule, text, event->note);
}

int CEventList::ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note) {
    return ModifyEvent(event, rule, text, note, event->category);
}

int CEventList::ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note,
                            POSITION category) {
    return ModifyEvent(event, rule, text, note, category, event->bannerData);
}

int CEventList::ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note,
                            POSITION category, VLBannerData& bannerData) {
    return ModifyEvent(event, rule, text, note, category, bannerData, event->styleOverride);
}

WORD CEventList::MoveEvent(VLEvent* event) {
    if (!event) return 0xFFFF;
    const WORD index = AddEvent(event, 0);
    if (CEventList* from = event->GetPtrToContainingEventList()) from->RemoveEvent(event);
    return index;
}

int CEventList::RemoveEvent(VLEvent* event) {
    if (!event) return 0;
    const WORD index = event->eventIndex;
    // The view hears of the removal while the event is still chained and has its text; after
    // FreeSlot the index may belong to another event.
    SendToView(kMsgBeforeRemove, index);
    FreeCursors();
    UnchainEvent(index);
    event->text.Empty();
    event->note.Empty();
    FreeSlot(index);
    return 1;
}

int CEventList::OnEventChanged(WORD eventIndex, int) {
    SetModifiedFlag(TRUE);
    NotifyCalendar(eventIndex);
    SendToView(kMsgChanged, eventIndex);
    return 1;
}

void CEventList::NotifyCalendar(WORD eventIndex) {
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    // The calendar gets the list index in the high word and the slot in the low word: event 5 of
    // list 3 is 0x00030005. With no application, document or calendar nothing is sent.
    if (CCalendar* calendar = doc ? doc->Calendar() : nullptr)
        calendar->EventChanged(DWORD(m_nListIndex) << 16 | eventIndex);
}

void CEventList::SendToView(UINT message, WORD eventIndex) {
    if (!m_pDocument) return;
    POSITION pos = m_pDocument->GetFirstViewPosition();
    // Only the first view of the document is told, and only once it has a window.
    CView* view = pos ? m_pDocument->GetNextView(pos) : nullptr;
    if (view && view->GetSafeHwnd()) view->SendMessage(message, 0, LPARAM(eventIndex));
}

void CEventList::SetModifiedFlag(BOOL modified) {
    if (m_pDocument) m_pDocument->SetModifiedFlag(modified);
}

BOOL CEventList::IsModified() const {
    return m_pDocument ? m_pDocument->IsModified() : FALSE;
}

// ---------------------------------------------------------------- chains

int CEventList::ChainEvent(WORD index) {
    // The occurrence count chooses the chain: none goes to the zero chain, one to the single
    // chain, more to the multiple chain. Returns 1 when linked and 0 when refused.
    VLEvent* e = EventAt(index);
    e->listIndex = m_nListIndex;
    e->eventIndex = index;
    // The limit is tested before any link or counter changes, so after a refusal the caller can
    // free or hold the slot as it is.
    if (DWORD(m_nOccurrenceCount) + e->occurrenceCount > kMaxOccurrences) return 0;
    FreeCursors();
    CEventListIndex& ix = *m_pIndex;
    // An event without occurrences goes to the front of the zero chain only. It is not added to
    // m_nEventCount and does not join the list order.
    if (e->occurrenceCount == 0) {
        e->prevByDate = 0;
        e->nextByDate = m_nZero;
        if (m_nZero) EventAt(m_nZero)->prevByDate = index;
        m_nZero = index;
        ix.State(index) = Chain::kZero;
        return 1;
    }
    m_nOccurrenceCount = WORD(m_nOccurrenceCount + e->occurrenceCount);
    ++m_nEventCount;
    e->searchPosition = e->rule.startDate.JulianDate();

    if (m_bDeferDates) {
        // Linked with the others when the load ends; their order then is the one placing gives now.
        e->prevByDate = e->nextByDate = 0;
        ix.State(index) = e->occurrenceCount == 1 ? Chain::kSingle : Chain::kMultiple;
        AppendToListOrder(index);
        return 1;
    }
    // While the index is usable it finds the neighbours without a walk. The walks below are the
    // other way to the same place and have to agree with it, since one chain can be built by both.
    const bool fast = ix.Usable();
    // Walk back from the latest end: the first event that ends before the new one, or on the same day
    // unless the new one comes first.
    auto walkBack = [&](WORD from) {
        WORD at = from;
        while (at) {
            const VLEvent* x = EventAt(at);
            // With last days 10, 20 and 30 in the chain and a new event ending on 20, the walk
            // passes 30 and stops at 20, so the new event follows it. If EventOrder puts the new
            // event first, the walk goes on to 10 and the event lands between 10 and 20.
            if (x->lastDay < e->lastDay || (x->lastDay == e->lastDay && EventOrder(e, x) != 1)) break;
            at = x->prevByDate;
        }
        return at;
    };
    if (e->occurrenceCount == 1) {
        WORD prev, next;
        if (fast) {
            ix.PlaceSingle(index, prev, next);
        } else {
            prev = walkBack(m_nLastSingle);
            next = prev ? EventAt(prev)->nextByDate : m_nFirstSingle;
        }
        // The neighbours are linked to the event next; where one is missing, the chain's first or
        // last index takes the slot number instead.
        e->prevByDate = prev;
        e->nextByDate = next;
        (next ? EventAt(next)->prevByDate : m_nLastSingle) = index;
        (prev ? EventAt(prev)->nextByDate : m_nFirstSingle) = index;
        ix.State(index) = Chain::kSingle;
    } else {
        // An event with several occurrences stands in two orders at once: prevByDate leads down
        // the last days from m_nLastMultiple, nextByDate up the first days from m_nFirstMultiple.
        // The two links are therefore not each other's reverse, and each order needs its own pair
        // of neighbours. With A on days 1 to 30 and B on days 5 to 10, both orders lead from A to
        // B.
        WORD prevLast, nextLast, prevFirst, nextFirst;
        if (fast) {
            ix.PlaceMultiple(index, prevLast, nextLast, prevFirst, nextFirst);
        } else {
            // The backward order has no forward links: remember the successor of the walk.
            nextLast = 0;
            prevLast = m_nLastMultiple;
            while (prevLast) {
                const VLEvent* x = EventAt(prevLast);
                if (x->lastDay < e->lastDay || (x->lastDay == e->lastDay && EventOrder(e, x) != 1)) break;
                nextLast = prevLast;
                prevLast = x->prevByDate;
            }
            // Forward from the earliest start: the first event that starts after the new one, or on the
            // same day when the new one comes first.
            prevFirst = 0;
            nextFirst = m_nFirstMultiple;
            while (nextFirst) {
                const VLEvent* x = EventAt(nextFirst);
                if (x->firstDay > e->firstDay || (x->firstDay == e->firstDay && EventOrder(x, e) != 1)) break;
                prevFirst = nextFirst;
                nextFirst = x->nextByDate;
            }
        }
        e->prevByDate = prevLast;
        (nextLast ? EventAt(nextLast)->prevByDate : m_nLastMultiple) = index;
        e->nextByDate = nextFirst;
        (prevFirst ? EventAt(prevFirst)->nextByDate : m_nFirstMultiple) = index;
        ix.State(index) = Chain::kMultiple;
    }
    AppendToListOrder(index);
    return 1;
}

// The list order is the order of chaining and has nothing to do with dates. Serialize writes the
// chained events in this order, so it is also their order in the file.
void CEventList::AppendToListOrder(WORD index) {
    VLEvent* e = EventAt(index);
    e->nextInList = 0;
    e->prevInList = m_nLastEvent;
    (m_nLastEvent ? EventAt(m_nLastEvent)->nextInList : m_nFirstEvent) = index;
    m_nLastEvent = index;
    SetChanged(TRUE);
}

void CEventList::BeginDeferredDates() {
    // Only into empty date chains, and only where the index answers for the order: the links made at the
    // end are then the ones each placing would have made.
    m_bDeferDates = g_bulkLoading && !m_nFirstSingle && !m_nLastSingle && !m_nFirstMultiple &&
                    !m_nLastMultiple && m_pIndex->Usable();
}

// Has to run on every way out of a load that began deferring, or the events read would be counted
// but missing from the date chains. Without a deferral it does nothing.
void CEventList::FinishDeferredDates() {
    if (!m_bDeferDates) return;
    m_bDeferDates = false;
    m_pIndex->LinkDeferred();
}

// Takes the event out of the chain that its state names and leaves the state at kNone, so a second
// call does nothing. The event must still have the occurrence count it was chained with.
void CEventList::UnchainEvent(WORD index) {
    CEventListIndex& ix = *m_pIndex;
    VLEvent* e = EventAt(index);
    const BYTE state = ix.State(index);
    if (state == Chain::kNone) return;
    if (state == Chain::kZero) {
        // Newest first: prevByDate is the newer neighbour, nextByDate the older.
        (e->prevByDate ? EventAt(e->prevByDate)->nextByDate : m_nZero) = e->nextByDate;
        if (e->nextByDate) EventAt(e->nextByDate)->prevByDate = e->prevByDate;
        e->nextByDate = e->prevByDate = 0;
        ix.State(index) = Chain::kNone;
        return;
    }
    // Held events were never counted or put into the list order, so the links and the state are
    // all there is to undo.
    if (state == Chain::kHeld) {
        (e->prevByDate ? EventAt(e->prevByDate)->nextByDate : m_nHeld) = e->nextByDate;
        (e->nextByDate ? EventAt(e->nextByDate)->prevByDate : m_nHeldTail) = e->prevByDate;
        e->nextByDate = e->prevByDate = 0;
        ix.State(index) = Chain::kNone;
        return;
    }
    // The smaller value is subtracted so that the unsigned total cannot wrap: 5 less an event of 8
    // gives 0.
    m_nOccurrenceCount = WORD(m_nOccurrenceCount - std::min(m_nOccurrenceCount, e->occurrenceCount));
    DecrementEventCount();
    const bool fast = !m_bDeferDates && ix.Usable();
    if (m_bDeferDates) {
        // Not linked yet: nothing points at it.
    } else if (state == Chain::kSingle) {
        if (fast) ix.RemoveSingle(index);
        (e->nextByDate ? EventAt(e->nextByDate)->prevByDate : m_nLastSingle) = e->prevByDate;
        (e->prevByDate ? EventAt(e->prevByDate)->nextByDate : m_nFirstSingle) = e->nextByDate;
    } else {
        // holder: the event whose prevByDate names this one (its successor by last day); prevFirst: the one
        // whose nextByDate names it.
        WORD holder = 0, prevFirst = 0;
        if (fast) {
            ix.RemoveMultiple(index, holder, prevFirst);
        } else {
            // A multiple event does not name the events that point at it, so both orders are
            // walked from their starts. If the backward order is 7, 4, 9 and 4 is to go, holder
            // ends as 7, whose prevByDate then becomes 9.
            for (WORD at = m_nLastMultiple; at && at != index; at = EventAt(at)->prevByDate)
                holder = at;
            for (WORD at = m_nFirstMultiple; at && at != index; at = EventAt(at)->nextByDate)
                prevFirst = at;
        }
        (holder ? EventAt(holder)->prevByDate : m_nLastMultiple) = e->prevByDate;
        (prevFirst ? EventAt(prevFirst)->nextByDate : m_nFirstMultiple) = e->nextByDate;
    }
    e->nextByDate = e->prevByDate = 0;
    (e->nextInList ? EventAt(e->nextInList)->prevInList : m_nLastEvent) = e->prevInList;
    (e->prevInList ? EventAt(e->prevInList)->nextInList : m_nFirstEvent) = e->nextInList;
    e->nextInList = e->prevInList = 0;
    ix.State(index) = Chain::kNone;
    SetChanged(TRUE);
}

// Keeps a refused event at the tail of its own chain, in the order of reading. It shows in no date
// chain or counter, yet Serialize writes it, so saving the list does not lose it. The event must
// not be in another chain.
void CEventList::HoldEvent(WORD index) {
    VLEvent* e = EventAt(index);
    e->nextByDate = 0;
    e->prevByDate = m_nHeldTail;
    (m_nHeldTail ? EventAt(m_nHeldTail)->nextByDate : m_nHeld) = index;
    m_nHeldTail = index;
    m_pIndex->State(index) = Chain::kHeld;
}

WORD CEventList::HeldCount() const {
    WORD n = 0;
    for (WORD i = m_nHeld; i; i = m_events.At(i).event->nextByDate)
        ++n;
    return n;
}

void CEventList::ReplayExceptions(WORD index, HGLOBAL block) {
    ReplayEntries(index, BlockEntries(block));
}

// Applies the entries in file order to an event that is already chained. The list is passed along
// here, while UpdateLastYear passes null for its copies, which are in no chain.
void CEventList::ReplayEntries(WORD index, const std::vector<DWORD>& entries) {
    VLEvent* e = EventAt(index);
    for (DWORD v : entries) {
        if (v & kDeletedBit)
            DeleteOccurrenceFrom(this, e, v & ~kDeletedBit);
        else
            AddExceptionTo(this, e, v);
    }
}

int CEventList::ChainInputEvent(WORD index, int recompute) {
    return ChainReadEvent(index, recompute, FALSE);
}

// Chains an event just read and replays its exceptions; 0 means it was refused and is for the
// caller to hold. With recompute the dates come from the rule again, otherwise the stored ones are
// used. emptyBlock says the file had an exception block without entries that was not built.
int CEventList::ChainReadEvent(WORD index, int recompute, BOOL emptyBlock) {
    VLEvent* e = EventAt(index);
    HGLOBAL block = e->GetExceptionBlock();
    if (block) {
        // The lock is only a test: a block that cannot be locked refuses the event before anything
        // in it has changed.
        if (!GlobalLock(block)) return 0;
        GlobalUnlock(block);
    }
    e->FreeExceptionChains();
    const std::vector<DWORD> entries = BlockEntries(block);
    auto refused = [&] {
        // Held with the block it was read with.
        if (emptyBlock) {
            HGLOBAL made = EmptyExceptionBlock();
            e->SetExceptionBlock(made);
        }
        return 0;
    };
    if (recompute) {
        if (!EventDateSetup(e, FALSE)) e->occurrenceCount = 0;
        if (e->occurrenceCount == 0xFFFF) return refused();
    } else if (block || emptyBlock) {
        // The stored counts include the exceptions, which the replay applies again.
        e->firstDay = e->rule.startDate.JulianDate();
        // Undoes each exception in the stored figures. If ten occurrences lost their last one, the
        // file says 9 with an earlier last day; the deleted entry raises both here, to 10 and the
        // deleted day, and the replay takes it away again. An added occurrence lowers the count,
        // and the replay adds it back.
        for (DWORD v : entries) {
            if (v & kDeletedBit) {
                const DWORD day = v & ~kDeletedBit;
                if (day > e->lastDay) e->lastDay = day;
                ++e->occurrenceCount;
            } else if (v == e->lastDay) {
                // When the last day is itself an added one, the figures do not tell where the rule
                // ends. The dates are then worked out from the rule, which makes the remaining
                // entries needless here.
                if (!EventDateSetup(e, FALSE)) e->occurrenceCount = 0;
                break;
            } else {
                --e->occurrenceCount;
            }
        }
    }
    if (!ChainEvent(index)) return refused();
    HGLOBAL own = block;
    // The event lets go of its block before the exceptions are applied again, and the local handle
    // frees it afterwards. A refused event has left above and keeps its block.
    e->exceptionBlock = nullptr;
    ReplayEntries(index, entries);
    if (own) GlobalFree(own);
    return 1;
}

// Clears the counters, the date chains and the list order, but not the zero and held chains or the
// index. DestroyAllEvents empties those itself, and RechainEventList carries them over.
void CEventList::ResetChains() {
    m_nOccurrenceCount = 0;
    m_nEventCount = 0;
    m_nFirstMultiple = m_nLastMultiple = m_nFirstSingle = m_nLastSingle = 0;
    m_nFirstEvent = m_nLastEvent = 0;
}

void CEventList::RechainEventList() {
    // The order is noted down first, since chaining overwrites the nextInList links that the walk
    // follows.
    std::vector<WORD> order;
    for (WORD i = m_nFirstEvent; i; i = EventAt(i)->nextInList)
        order.push_back(i);
    ResetChains();
    // The zero and held chains stay as they are.
    std::vector<std::pair<WORD, BYTE>> keep;
    for (WORD i = m_nZero; i; i = EventAt(i)->nextByDate)
        keep.emplace_back(i, Chain::kZero);
    for (WORD i = m_nHeld; i; i = EventAt(i)->nextByDate)
        keep.emplace_back(i, Chain::kHeld);
    // The states of the zero and held events are noted above and set again below, because
    // UnchainEvent relies on them to find the right chain.
    m_pIndex->Clear();
    for (auto [i, state] : keep)
        m_pIndex->State(i) = state;
    // Each chaining appends to the list order, so taking the slots in the noted order keeps that
    // order while the date chains are built anew.
    for (WORD i : order)
        ChainEvent(i);
}

// Works out again the events whose rule has an until date in the year 3000. Returns 0 when an
// event's count or the new total is refused, otherwise 1. The affected events move to the end of
// the list order.
int CEventList::UpdateLastYear() {
    // Everything is worked out on copies first, so a refusal leaves the list as it was.
    struct Affected {
        WORD index;
        HGLOBAL block;
    };
    std::vector<Affected> affected;
    DWORD total = m_nOccurrenceCount;
    bool fits = true;
    for (WORD i = m_nFirstEvent; i; i = EventAt(i)->nextInList) {
        VLEvent* e = EventAt(i);
        if (e->rule.untilDate.GetYear() != 3000) continue;
        HGLOBAL block = CreateExceptionBlock(e);
        // Noted before the count is checked, so a refusal frees this block along with the others.
        affected.push_back({i, block});
        VLEvent copy(*e);
        EventDateSetup(&copy, FALSE);
        if (copy.occurrenceCount == 0xFFFF) {
            fits = false;
            break;
        }
        for (DWORD v : BlockEntries(block)) {
            if (v & kDeletedBit)
                DeleteOccurrenceFrom(nullptr, &copy, v & ~kDeletedBit);
            else
                AddExceptionTo(nullptr, &copy, v);
        }
        // The new count takes the place of the old: with a total of 1000, an event that goes from
        // 50 to 60 occurrences makes it 1010.
        total = total - e->occurrenceCount + copy.occurrenceCount;
    }
    if (!fits || total > kMaxOccurrences) {
        for (const Affected& a : affected)
            if (a.block) GlobalFree(a.block);
        return 0;
    }
    FreeCursors();
    // All affected events leave before the first one returns, so their old counts no longer weigh
    // against the limit in ChainEvent.
    for (const Affected& a : affected)
        UnchainEvent(a.index);
    for (const Affected& a : affected) {
        VLEvent* e = EventAt(a.index);
        EventDateSetup(e, FALSE);
        ChainEvent(a.index);
        ReplayExceptions(a.index, a.block);
        if (a.block) GlobalFree(a.block);
    }
    return 1;
}

void CEventList::DestroyAllEvents() {
    for (WORD i = m_nFirstEvent; i; i = EventAt(i)->nextInList) {
        EventAt(i)->text.Empty();
        EventAt(i)->note.Empty();
    }
    // From here on the stored slot numbers lead nowhere, so every chain head and the index are
    // cleared as well.
    m_events.RemoveAll();
    FreeCursors();
    ResetChains();
    m_nCursor = 0;
    m_nZero = 0;
    m_nHeld = m_nHeldTail = 0;
    m_pIndex->Clear();
    m_strDescription.Empty();
    m_Filename.Empty();
}

void CEventList::FreeCursors() {
    if (!m_nCursor) return;
    WORD c = m_nCursor;
    // Cleared before the walk, so the list has let go of its cursors even when there are no pools
    // or the chain breaks off.
    m_nCursor = 0;
    CCursorArray* cursors = AppCursors();
    CCursorItemArray* items = AppCursorItems();
    if (!cursors || !items) return;
    // A chain cannot be longer than its pool, so this bound ends the walk if damaged links form a
    // ring.
    for (int guard = 0; c && guard < cursors->GetSize(); ++guard) {
        strCursor* cursor = cursors->Find(c);
        if (!cursor) break;
        // The link is read before the slot is given back, as its content cannot be relied on
        // afterwards; the items below are handled the same way.
        const WORD next = cursor->next;
        WORD item = cursor->firstItem;
        for (int n = 0; item && n < kMaxCursorItems; ++n) {
            strCursorItem* it = items->Find(item);
            if (!it) break;
            const WORD nextItem = it->next;
            items->FreeSlot(item);
            item = nextItem;
        }
        cursors->FreeSlot(c);
        c = next;
    }
}

// ---------------------------------------------------------------- names

CString CEventList::DefaultStyle() const {
    const CEventStyle* style = AppCategories().GetStylePtr(m_DefaultCategory);
    return style ? style->Name() : CString();
}

CString CEventList::FetchEventListName() {
    if (!m_strDescription.IsEmpty()) return m_strDescription;
    if (!m_Filename.IsEmpty()) return m_Filename;
    // The untitled text is stored as the description, so later calls return it from there and a
    // save writes it with the list.
    m_strDescription.LoadString(kUntitled);
    return m_strDescription;
}

// Makes a short display name from the file name or else the description. A list that does not
// exist gives "!", one with neither name gives "?".
CString CEventList::MakeQuickListName(WORD list) {
    CEventList* l = AppEventLists() ? GetEventList(list) : nullptr;
    if (!l) return "!";
    CString name;
    if (!l->m_Filename.IsEmpty()) {
        name = l->m_Filename.GetFileStem();
    } else if (l->m_strDescription.IsEmpty()) {
        return "?";
    } else if (int at = l->m_strDescription.Find(".VLI"); at >= 0) {
        name = l->m_strDescription.Left(at);
    } else {
        name = l->m_strDescription;
        VLString::Trim(name);
    }
    // Names without extended characters get a single capital: a description of "SCHOOL.VLI" is cut
    // to "SCHOOL" and becomes "School". Others keep their case.
    if (!ExtendedCharsInString(name) && !name.IsEmpty()) {
        const int length = name.GetLength();
        LPSTR p = name.GetBuffer(length);
        CharLowerBuff(p, DWORD(length));
        CharUpperBuff(p, 1);
        name.ReleaseBuffer(length);
    }
    return name;
}

// ---------------------------------------------------------------- archive

void CEventList::Serialize(CArchive& ar) {
    CStyleArray& categories = AppCategories();
    CEmbeddedObjList& pictures = AppEmbeddedPictures();
    // Links first: tagging after the reset is what numbers the tables written below.
    categories.ResetEmbedLinks();
    pictures.ResetEmbedLinks();
    std::vector<WORD> written;
    if (ar.IsStoring()) {
        // The chained events come first and the held ones after them; events in the zero chain are
        // not written.
        for (WORD i = m_nFirstEvent; i; i = EventAt(i)->nextInList)
            written.push_back(i);
        for (WORD i = m_nHeld; i; i = EventAt(i)->nextByDate)
            written.push_back(i);
        for (WORD i : written)
            EventAt(i)->TagStylesAndGraphics();
        m_nDefaultCategoryRef = categories.GetSyleReference(m_DefaultCategory);
    }
    // The tables stand before the events in the file, so that the links in the default category
    // and the events can be resolved while reading.
    pictures.SerializeEmbeddedGraphics(ar);
    categories.SerializeEmbeddedStyles(ar);
    SerializeBool(ar, m_bChanged);
    SerializeBool(ar, m_bFromFile);
    SerializeBool(ar, m_bReadOnly);
    SerializeBool(ar, m_bPassworded);
    SerializeBool(ar, m_bImported);
    SerializeBool(ar, m_bDosBannered);
    SerializeBool(ar, m_bDosCombined);
    if (ar.IsStoring()) {
        ar << m_strDescription << static_cast<CString&>(m_Filename);
        m_CreationDate.Serialize(ar);
        // The number of records includes the held events, whereas m_nOccurrenceCount covers the
        // chained ones only.
        ar << m_nListType << WORD(written.size()) << m_nOccurrenceCount << m_nDefaultPriority;
        m_ReservedDate.Serialize(ar);
        ar << m_strReservedText << m_nReservedWord;
        ar << m_nDefaultCategoryRef << kListMarker << EngineLastYear();
        for (WORD i : written)
            EventAt(i)->Serialize(ar);
        return;
    }
    WORD count = 0, occurrences = 0, marker = 0, lastYear = 0;
    ar >> m_strDescription >> static_cast<CString&>(m_Filename);
    m_CreationDate.Serialize(ar);
    // The stored total only has to be read past; ChainEvent adds up the occurrences again as the
    // events arrive.
    ar >> m_nListType >> count >> occurrences >> m_nDefaultPriority;
    m_ReservedDate.Serialize(ar);
    ar >> m_strReservedText >> m_nReservedWord;
    ar >> m_nDefaultCategoryRef >> marker >> lastYear;
    m_DefaultCategory = categories.ResolveStyleReference(m_nDefaultCategoryRef);
    // The stored dates and counts hold for the last year they were worked out with. If the engine
    // now has another one, every event is set up from its rule.
    const int recompute = lastYear != EngineLastYear();
    int held = 0;
    // Placing events one by one into the date chains costs a search and scattered stores each; the chains
    // are linked at the end instead, also when the archive breaks off.
    BeginDeferredDates();
    try {
        for (WORD n = 0; n < count; ++n) {
            // Taken before the allocation to tell a reused slot from a new one: an index below
            // this size was already in the table.
            const int size = m_events.GetSize();
            const WORD index = AllocateSlot();
            if (!index) AfxThrowArchiveException(CArchiveException::generic);
            VLEvent* e = EventAt(index);
            // A new record is as Reset leaves it; a reused one may hold what its last event left.
            if (index < size) e->Reset();
            BOOL emptyBlock = FALSE;
            try {
                if (g_bulkLoading)
                    emptyBlock = e->LoadReportingEmptyBlock(ar);
                else
                    e->Serialize(ar);
            } catch (...) {
                // The half-read event is not chained yet, so its slot can simply be given back.
                // The events read before it stay in the list while the exception travels on.
                e->Reset();
                FreeSlot(index);
                throw;
            }
            if (!ChainReadEvent(index, recompute, emptyBlock)) {
                HoldEvent(index);
                ++held;
            }
        }
    } catch (...) {
        FinishDeferredDates();
        throw;
    }
    FinishDeferredDates();
    // One message serves the whole load, however many events were held.
    if (held) AppMsgBox(kTooManyOccurrences, m_Filename);
}
