#pragma once
// The table behind the merge of imported one-day events: {text hash, event index} entries kept sorted by
// hash in one block sized up front, so a new text is compared only with events of the same hash.

#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "data/EventLists.h"

// h += character + position + 1 over signed bytes, then length + h * 16, in 16 bits.
WORD EventMergeHash(const CString& text);

// A zero-filled table of n entries, kept locked; the caller frees it when the import ends. A later table
// replaces it without freeing it. Null when it cannot be had.
HGLOBAL InitEventMergeTable(WORD n);
// The lookup of a text: its hash becomes the last hash and the search starts at that hash's first entry.
void BeginMergeLookup(const CString& text);
// The next entry's event of the last hash, or 0 when there is none.
WORD NextMergeCandidate();
// Enters the event under the last hash after the entries of the same or a smaller hash; nothing when
// the table is full.
void InsertMergeEvent(WORD event);
WORD MergeTableCount();

// The import into target of up to n events: a new table (see InitEventMergeTable).
HGLOBAL InitEventMerge(CEventListPointer& target, WORD n);
// 1 when a one-day event joined an event of the same text, times, priority, picture and banner flags
// as an added date (an earlier date becomes its start); 0 when the caller adds it.
int MergeEvent(WORD list, VLEventRule* rule, CString& text, VLBannerData* banner, VLStyleOvride* style);
// Each event of the list is a banner (effect 2) when two of its occurrences fall on consecutive days.
void BannerEventGroups(WORD list);
