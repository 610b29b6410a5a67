#pragma once
// What the cell occurrences need of the walk to order many candidates and to skip needless steps.

#include "data/EventLists.h"

#include <memory>
#include <string>

// The event order up to the texts (times, then priority) under the given flags: 1 x first, 2 y first, 0
// when the texts decide.
inline int OrderBeforeTexts(short xs, short xe, BYTE xp, short ys, short ye, BYTE yp, BOOL showStart,
                            BOOL showEnd, BOOL timedAfterUntimed) {
    const short none = VLTime::NO_TIME;
    if (showStart || showEnd) {
        if (xs != ys) {
            if (xs == none) return timedAfterUntimed ? 1 : 2;
            if (ys == none) return timedAfterUntimed ? 2 : 1;
            return xs < ys ? 1 : 2;
        }
        if (xe != ye) {
            if (xe == none) return 1;
            if (ye == none) return 2;
            return xe < ye ? 1 : 2;
        }
    }
    if (xp != yp) return xp < yp ? 1 : 2;
    return 0;
}

int EventOrderBeforeTexts(const VLEvent* x, const VLEvent* y, BOOL showStart, BOOL showEnd,
                          BOOL timedAfterUntimed);

// EventOrder(x, y) == 1 for two different events, from their text keys (below) under the given flags.
inline bool KeyedOrderFirst(const VLEvent* x, const std::string& xKey, const VLEvent* y, const std::string& yKey,
                            BOOL showStart, BOOL showEnd, BOOL timedAfterUntimed) {
    if (const int r = EventOrderBeforeTexts(x, y, showStart, showEnd, timedAfterUntimed)) return r == 1;
    if (const int t = xKey.compare(yKey)) return t > 0;
    if (x->listIndex != y->listIndex) return x->listIndex < y->listIndex;
    return x->eventIndex <= y->eventIndex;
}

// What the event order and the cells' admission rules read of an event, copied beside the list's ranks so
// that ordering many candidates does not visit the event records.
struct EventOrderFields {
    short startTime;
    short endTime;
    BYTE priority;
    WORD listIndex;
    WORD eventIndex;
};

// What the walk and the cells read of one event, together in one record per event beside the list's ranks,
// since a page's walks visit the events of every list in turn.
struct WalkEvent {
    EventOrderFields fields;
    WORD rank;                   // place in the event order among the list's events, from 1
    DWORD memoBase;              // the event's kept steps (see the cursors)
    DWORD memoLength;
    const std::string* textKey;  // for the events in the chains
};

// KeyedOrderFirst from the copied fields.
inline bool FieldsOrderFirst(const EventOrderFields& x, const std::string& xKey, const EventOrderFields& y,
                             const std::string& yKey, BOOL showStart, BOOL showEnd, BOOL timedAfterUntimed) {
    if (const int r = OrderBeforeTexts(x.startTime, x.endTime, x.priority, y.startTime, y.endTime, y.priority,
                                       showStart, showEnd, timedAfterUntimed))
        return r == 1;
    if (const int t = xKey.compare(yKey)) return t > 0;
    if (x.listIndex != y.listIndex) return x.listIndex < y.listIndex;
    return x.eventIndex <= y.eventIndex;
}

namespace VLCursors {
// The event's texts as one key: of two events whose order the texts decide, the one with the greater key
// comes first. Kept with the list's ranks, so valid while the list has cursors.
const std::string& TextOrderKey(CEventList& list, WORD event);
// Renewed whenever the list's ranks are made: at its first base cursor after any change, and when the
// ordering flags or the settings' last year differ. 0 for a list that never had ranks.
unsigned RanksGeneration(const CEventList& list);
// The cursor faces forward on the first occurrence on or after the day, as WalkToDay would leave it when
// the day has occurrences; known only right after forward steps.
BOOL OnFirstFrom(CEventList& list, WORD cursor, DWORD day);

// A run of steps on one list: Begin checks once what every public step checks (the pools, the list's ranks
// under the present ordering flags), so the steps inside the run skip it. Valid until a step on another
// list or any change of a list.
struct ListWalk {
    const WalkEvent* events;  // per event index
};
ListWalk BeginListWalk(CEventList& list);
int ForwardInWalk(CEventList& list, WORD& cursor);
BOOL WalkToDayInWalk(CEventList& list, WORD& cursor, DWORD day);
// WalkToDayInWalk for a day that does not follow the list's last one: starts from where an earlier jump
// to a day near it left the cursor, when that is nearer than every cursor of the chain.
BOOL JumpToDayInWalk(CEventList& list, WORD& cursor, DWORD day);
BOOL OnFirstFromInWalk(CEventList& list, WORD cursor, DWORD day);
// Asks the memory for what a walk of the list to the day will read first; changes nothing.
void PrefetchDay(CEventList& list, DWORD day);
strCursor& CursorInWalk(WORD cursor);
} // namespace VLCursors
