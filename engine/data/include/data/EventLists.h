#pragma once
// The application's table of open event lists, the two pools of the occurrence cursors, the library map,
// and the functions that open and close lists and delete events.

#include "data/CEventList.h"

#include "base/CMap.h"
#include "modules/Modules.h"

using CEventListArray = CTrackedArray<CEventList>;
using CEventListPointer = CTrackedPointer<CEventList>;

// A cursor over a list's occurrences (twelve words; the walk that fills it is the cursors' own).
struct strCursor {
    WORD next = 0;
    DWORD date = 0;
    WORD listOccurrence = 0;
    WORD blockMark = 0;
    WORD event = 0;
    WORD firstItem = 0;
    WORD lastItem = 0;
    WORD multiplesItem = 0;
    WORD backward = 0;
    WORD head = 0;
    WORD eventOccurrence = 0;
};
inline WORD& VLFreeLink(strCursor& c) {
    return c.next;
}

// One stream of occurrences of a cursor (eleven words).
struct strCursorItem {
    WORD next = 0;
    WORD prev = 0;
    WORD forwardEvent = 0;
    WORD backwardEvent = 0;
    DWORD forwardDate = 0;
    DWORD backwardDate = 0;
    WORD kind = 0;
    WORD forwardOccurrence = 0;
    WORD backwardOccurrence = 0;
};
inline WORD& VLFreeLink(strCursorItem& item) {
    return item.next;
}

using CCursorArray = CTrackedArray<strCursor>;
using CCursorPointer = CTrackedPointer<strCursor>;
using CCursorItemArray = CTrackedArray<strCursorItem>;
using CCursorItemPointer = CTrackedPointer<strCursorItem>;

// An accepted converter plug-in: what its ImportType answered, its module (freed with the map) and its bare
// file name.
struct ConverterInfo {
    int kind = 0;
    HMODULE module = nullptr;
    int reserved = 0;
    CString name;
};

// Each converter's document template to its converter.
class CLibraryMap : public CMap<void*, void*, ConverterInfo*, ConverterInfo*> {
public:
    CLibraryMap() : CMap(10) { InitHashTable(17, FALSE); }
    ~CLibraryMap() override;
};

// The list index, 0 when 50 lists are open or no record could be had.
WORD CreateEventList(const CString& description, const CString& file, WORD type);
void DestroyEventList(WORD list);
int DeleteEvent(WORD list, WORD event);
WORD NumberOfEventLists();
void RechainAllLists();

// The open list with that index, null for 0, for a free record or without an application.
CEventList* GetEventList(WORD list);
// A tracked reference to an open list; a null one when the index names none.
CEventListPointer GetEventListPointer(WORD list);
// The event of an event id (list << 16 | event), null when the list is not open.
VLEvent* GetEventById(DWORD id);

// The most lists that can be open at once.
constexpr WORD kMaxEventLists = 50;
