/*
 * Finds, creates and destroys event lists, which live in slots of the application's table. The
 * lists in use are linked by their next indexes from the application's first index, and index 0
 * ends that chain. Slots are reused, so lookups also compare the index stored in the record with
 * the one asked for.
 */
#include "data/EventLists.h"

#include "AppLinks.h"
#include "data/EventSearch.h"
#include "drawing/ListGraphics.h"

CLibraryMap::~CLibraryMap() {
    for (POSITION pos = GetStartPosition(); pos;) {
        void* key;
        ConverterInfo* entry;
        GetNextAssoc(pos, key, entry);
        if (!entry) continue;
        // Each entry owns its module handle, so the library is released before the entry holding
        // the handle is deleted.
        if (entry->module) FreeLibrary(entry->module);
        delete entry;
    }
    RemoveAll();
}

CEventList* GetEventList(WORD list) {
    CEventListArray* table = AppEventLists();
    CEventList* l = table ? table->Find(list) : nullptr;
    return l && l->GetListIndex() == list ? l : nullptr;
}

CEventListPointer GetEventListPointer(WORD list) {
    return GetEventList(list) ? CEventListPointer(AppEventLists(), list) : CEventListPointer();
}

// The high word of an id is the list and the low word the event: 0x00030005 is event 5 of list 3.
// Event 0 is refused, as 0 stands for no event in the chains.
VLEvent* GetEventById(DWORD id) {
    CEventList* l = GetEventList(WORD(id >> 16));
    const WORD index = WORD(id);
    return l && index && index < l->Events().GetSize() ? l->EventAt(index) : nullptr;
}

WORD NumberOfEventLists() {
    CEventListArray* table = AppEventLists();
    WORD* first = AppFirstEventList();
    if (!table || !first) return 0;
    WORD n = 0;
    // The comparison with the table's size ends the count even if the links run in a circle.
    for (WORD i = *first; i && n < table->GetSize(); i = table->At(i).GetNext())
        ++n;
    return n;
}

WORD CreateEventList(const CString& description, const CString& file, WORD type) {
    if (NumberOfEventLists() >= kMaxEventLists) return 0;
    CEventListArray* table = AppEventLists();
    WORD* first = AppFirstEventList();
    if (!table || !first) return 0;
    const WORD index = table->NewSlot();
    if (!index) return 0;
    CEventListPointer list(table, index);
    // A new list goes to the head of the chain, so the latest one created comes first.
    list->SetNext(*first);
    *first = index;
    list->SetListType(type);
    list->Description() = description;
    list->Filename() = file;
    list->SetOccurrenceCount(0);
    list->FirstMultiple() = list->LastMultiple() = list->FirstSingle() = list->LastSingle() = 0;
    list->SetFirstEventIndex(0);
    list->SetLastEventIndex(0);
    list->SetEventCount(0);
    list->SetCursor(0);
    list->SetZero(0);
    list->SetDefaultStyle(nullptr);
    list->SetDefaultPriority(26);
    list->SetListIndex(index);
    list->SetChanged(FALSE);
    return index;
}

void DestroyEventList(WORD index) {
    CEventListPointer list(AppEventLists(), index);
    if (!index || !list || list->GetListIndex() != index) return;
    CEventListArray* table = list.GetArray();
    WORD* first = AppFirstEventList();
    FreeEventListGraphics(index);
    list->FreeCursors();
    list->DestroyAllEvents();
    if (*first == index) {
        *first = list->GetNext();
    } else {
        // The links run one way, so the list before this one has to be searched for from the head.
        for (WORD i = *first; i; i = table->At(i).GetNext())
            if (table->At(i).GetNext() == index) {
                table->At(i).SetNext(list->GetNext());
                break;
            }
    }
    // A free record names no list, so the index no longer finds it.
    list->SetListIndex(0);
    list->SetNext(0);
    table->FreeSlot(index);
    // The selection buffer describes a list box of the list's events.
    DestroySelectBuffer();
}

int DeleteEvent(WORD listIndex, WORD event) {
    CEventListPointer list(AppEventLists(), listIndex);
    if (!list || list->GetListIndex() != listIndex) return 1;
    // Cursors hold places in the date chains, so they go before UnchainEvent alters those chains.
    list->FreeCursors();
    // Out of the chains before its text goes: the text is part of the order the chains are sorted by.
    list->UnchainEvent(event);
    VLEvent* e = list->EventAt(event);
    e->text.Empty();
    e->note.Empty();
    e->firstLetter = 0;
    list->FreeSlot(event);
    return 1;
}

void RechainAllLists() {
    CEventListArray* table = AppEventLists();
    WORD* first = AppFirstEventList();
    if (!table || !first) return;
    for (WORD i = *first; i; i = table->At(i).GetNext())
        table->At(i).RechainEventList();
}
