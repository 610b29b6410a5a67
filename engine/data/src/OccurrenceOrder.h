#pragma once
// What the cell occurrences need of the walk to order many candidates and to skip needless steps.

#include "data/EventLists.h"

#include <string>

// The event order up to the texts under the given flags: 1 x first, 2 y first, 0 when the texts decide.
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

namespace VLCursors {
// The event's texts as one key: of two events whose order the texts decide, the one with the greater key
// comes first. Kept with the list's ranks, so valid while the list has cursors.
const std::string& TextOrderKey(CEventList& list, WORD event);
// The cursor faces forward on the first occurrence on or after the day, as WalkToDay would leave it when
// the day has occurrences; known only right after forward steps.
BOOL OnFirstFrom(CEventList& list, WORD cursor, DWORD day);
} // namespace VLCursors
