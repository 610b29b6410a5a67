#pragma once
// The events of one event list in several chains at once: list order, single-day events by date,
// repeating events by first and by last date, and events without occurrences. It keeps the list's
// occurrence budget, tells its view about every change and reads and writes the list's archive.

#include "data/TrackedArray.h"
#include "data/VLEvent.h"

#include "velbase/VLPath.h"

#include <memory>
#include <vector>

class CDocument;

// Each slot owns its event for the life of the array; a free slot keeps its (reset) event for reuse.
struct strEventPointer {
    strEventPointer() : event(new VLEvent) {}
    strEventPointer(const strEventPointer&) = delete;
    strEventPointer& operator=(const strEventPointer&) = delete;
    ~strEventPointer() { delete event; }
    WORD link = 0;
    VLEvent* event;
};
inline WORD& VLFreeLink(strEventPointer& slot) {
    return slot.link;
}

using CEventArray = CTrackedArray<strEventPointer>;
using CEventPointer = CTrackedPointer<strEventPointer>;

// A page of the event-list sheet; the list deletes its page when it goes.
class CEventListPage;

class CEventListIndex;

class CEventList : public CObject {
    DECLARE_DYNAMIC(CEventList)
public:
    // The occurrence budget of one list.
    static constexpr WORD kMaxOccurrences = 0xFFF0;
    // View messages, wParam 0 and lParam the event index.
    enum : UINT { kMsgBeforeRemove = 0x466, kMsgAdded = 0x467, kMsgChanged = 0x468 };

    CEventList();
    CEventList(const CEventList&) = delete;
    CEventList& operator=(const CEventList&) = delete;
    ~CEventList() override;

    // Event indexes; 0 = no valid date, 0xFFFF = over the occurrence budget.
    WORD AddEvent(VLEventRule& rule, const CString& text, const CString& note, POSITION category,
                  VLBannerData& bannerData, VLStyleOvride& styleOverride, int quiet);
    WORD AddEvent(VLEventRule& rule, const CString& text, const CString& note, POSITION category,
                  VLBannerData& bannerData, int quiet);
    WORD AddEvent(VLEventRule& rule, const CString& text, const CString& note, POSITION category, int quiet);
    WORD AddEvent(VLEventRule& rule, const CString& text, const CString& note, int quiet);
    WORD AddEvent(VLEventRule& rule, const CString& text, int quiet);
    WORD AddEvent(VLEvent* event, int quiet);

    // 1 changed, 0 no valid date, 0xFFFF over the budget; the event stays as it was unless 1.
    int ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note,
                    POSITION category, VLBannerData& bannerData, VLStyleOvride& styleOverride);
    int ModifyEvent(VLEvent* event, VLEventRule& rule);
    int ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text);
    int ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note);
    int ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note,
                    POSITION category);
    int ModifyEvent(VLEvent* event, VLEventRule& rule, const CString& text, const CString& note,
                    POSITION category, VLBannerData& bannerData);
    WORD MoveEvent(VLEvent* event);
    int RemoveEvent(VLEvent* event);
    int OnEventChanged(WORD eventIndex, int unused);

    VLEvent* EventAt(WORD index) { return m_events.At(index).event; }
    CEventArray& Events() { return m_events; }

    // 1 chained, 0 refused (over the budget); nothing changes when refused.
    int ChainEvent(WORD index);
    void UnchainEvent(WORD index);
    // After loading an event: replays its exception block; 0 when it stays unchained.
    int ChainInputEvent(WORD index, int recompute);
    void RechainEventList();
    int UpdateLastYear();
    void DestroyAllEvents();
    void FreeCursors();
    // A slot for a new event, 0 when none can be had.
    WORD AllocateSlot();
    void FreeSlot(WORD index) { m_events.FreeSlot(index); }

    void Serialize(CArchive& ar) override;

    WORD GetNext() const { return m_next; }
    void SetNext(WORD next) { m_next = next; }
    WORD& NextEventList() { return m_next; }
    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* doc) { m_pDocument = doc; }
    CString& Description() { return m_strDescription; }
    VLPath& Filename() { return m_Filename; }
    VLDate& CreationDate() { return m_CreationDate; }
    VLDate& EarliestDate() { return m_EarliestDate; }
    VLDate& LatestDate() { return m_LatestDate; }
    CEventListPage* GetListPage() const { return m_pListPage; }
    void SetListPage(CEventListPage* page) { m_pListPage = page; }
    WORD GetListType() const { return m_nListType; }
    void SetListType(WORD type) { m_nListType = type; }
    WORD GetEventCount() const { return m_nEventCount; }
    void SetEventCount(WORD n) { m_nEventCount = n; }
    void IncrementEventCount() { ++m_nEventCount; }
    void DecrementEventCount() {
        if (m_nEventCount) --m_nEventCount;
    }
    WORD& FirstMultiple() { return m_nFirstMultiple; }
    WORD& LastMultiple() { return m_nLastMultiple; }
    WORD& FirstSingle() { return m_nFirstSingle; }
    WORD& LastSingle() { return m_nLastSingle; }
    WORD GetFirstEventIndex() const { return m_nFirstEvent; }
    void SetFirstEventIndex(WORD i) { m_nFirstEvent = i; }
    WORD GetLastEventIndex() const { return m_nLastEvent; }
    void SetLastEventIndex(WORD i) { m_nLastEvent = i; }
    WORD GetOccurrenceCount() const { return m_nOccurrenceCount; }
    void SetOccurrenceCount(WORD n) { m_nOccurrenceCount = n; }
    WORD GetCursor() const { return m_nCursor; }
    void SetCursor(WORD c) { m_nCursor = c; }
    WORD GetZero() const { return m_nZero; }
    void SetZero(WORD z) { m_nZero = z; }
    POSITION GetDefaultStyle() const { return m_DefaultCategory; }
    void SetDefaultStyle(POSITION category) { m_DefaultCategory = category; }
    // The default category's name.
    CString DefaultStyle() const;
    BYTE GetDefaultPriority() const { return m_nDefaultPriority; }
    void SetDefaultPriority(BYTE p) { m_nDefaultPriority = p; }
    WORD GetListIndex() const { return m_nListIndex; }
    void SetListIndex(WORD i) { m_nListIndex = i; }
    BOOL IsChanged() const { return m_bChanged; }
    void SetChanged(BOOL b) { m_bChanged = b; }
    BOOL IsFromFile() const { return m_bFromFile; }
    void SetFromFile(BOOL b) { m_bFromFile = b; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(BOOL b) { m_bReadOnly = b; }
    BOOL IsPassworded() const { return m_bPassworded; }
    void SetPassworded(BOOL b) { m_bPassworded = b; }
    BOOL IsImported() const { return m_bImported; }
    void SetImported(BOOL b) { m_bImported = b; }
    BOOL IsDOSBannered() const { return m_bDosBannered; }
    void SetDOSBannered(BOOL b) { m_bDosBannered = b; }
    BOOL IsDOSCombined() const { return m_bDosCombined; }
    void SetDOSCombined(BOOL b) { m_bDosCombined = b; }
    // Through the list's document: nothing, and FALSE, without one.
    void SetModifiedFlag(BOOL modified);
    BOOL IsModified() const;

    CString FetchEventListName();
    static CString MakeQuickListName(WORD list);

    // Events kept in their slots because loading could not chain them: neither shown nor counted, but
    // written back after the list's events so that a save loses nothing. Head of their chain.
    WORD GetHeld() const { return m_nHeld; }
    WORD HeldCount() const;

private:
    friend class CEventListIndex;
    WORD ActualAddEvent(VLEventRule& rule, const CString& text, const CString& note, POSITION category,
                        VLBannerData& bannerData, VLStyleOvride& styleOverride, int quiet);
    void SendToView(UINT message, WORD eventIndex);
    void NotifyCalendar(WORD eventIndex);
    void ResetChains();
    void HoldEvent(WORD index);
    void ReplayExceptions(WORD index, HGLOBAL block);
    void ReplayEntries(WORD index, const std::vector<DWORD>& entries);
    // ChainInputEvent for an event read with an empty exception block that was not made (emptyBlock).
    int ChainReadEvent(WORD index, int recompute, BOOL emptyBlock);
    void AppendToListOrder(WORD index);
    // While loading into empty date chains: events are counted, held and put in list order as they come,
    // and their date links and the index are made at once at the end, the same as placing each would make
    // them. Nothing may walk the date chains in between. Lists with dated events load as before.
    void BeginDeferredDates();
    void FinishDeferredDates();

    CEventArray m_events{50};
    WORD m_next = 0;
    CDocument* m_pDocument = nullptr;
    CString m_strDescription;
    VLPath m_Filename;
    VLDate m_CreationDate;
    CEventListPage* m_pListPage = nullptr;
    WORD m_nListType = 7;
    WORD m_nEventCount = 0;
    WORD m_nFirstMultiple = 0;
    WORD m_nLastMultiple = 0;
    WORD m_nFirstSingle = 0;
    WORD m_nLastSingle = 0;
    WORD m_nFirstEvent = 0;
    WORD m_nLastEvent = 0;
    WORD m_nOccurrenceCount = 0;
    VLDate m_EarliestDate;
    VLDate m_LatestDate;
    WORD m_nCursor = 0;
    WORD m_nZero = 0;
    POSITION m_DefaultCategory = nullptr;
    WORD m_nDefaultCategoryRef = 0;
    BYTE m_nDefaultPriority = 0;
    WORD m_nListIndex = 0;
    BOOL m_bChanged = FALSE;
    BOOL m_bFromFile = FALSE;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bPassworded = FALSE;
    BOOL m_bImported = FALSE;
    BOOL m_bDosBannered = FALSE;
    BOOL m_bDosCombined = FALSE;
    VLDate m_ReservedDate;
    CString m_strReservedText;
    WORD m_nReservedWord = 0;
    // Held events, chained through nextByDate.
    WORD m_nHeld = 0;
    WORD m_nHeldTail = 0;
    // Ordered copies of the date chains, so that placing an event costs a search instead of a walk.
    std::unique_ptr<CEventListIndex> m_pIndex;
    bool m_bDeferDates = false;
};

inline WORD& VLFreeLink(CEventList& list) {
    return list.NextEventList();
}
