#pragma once
// Text search over events, and the process-wide selection buffer behind long event list boxes: one bit
// per item, the most significant bit of a byte first, so a list box can show a window of the items.

#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "ui/ListControls.h"
#include "ui/WinUser.h"

class VLEvent;

// The characters that end a word (velres string 1452), loaded on first use.
const CString& SearchDelimiters();
// TRUE when the text holds the search text (whole words only with wholeWord); without caseSensitive both
// are compared upper-cased.
BOOL TextMatchesSearch(const CString& text, const CString& search, BOOL caseSensitive, BOOL wholeWord);

// The next event whose text (or note, with searchNotes) holds the text: after `after` in its list, then,
// with allLists, through the following open lists from their first events; null at the end.
VLEvent* FindEventWithString(CString& text, WORD list, VLEvent* after, BOOL allLists, BOOL caseSensitive,
                             BOOL wholeWord, BOOL searchNotes);
// The order of two owner-drawn items of events (item data list << 16 | event; -99 an item of no event):
// by item id, or by content in sort kind 1 (text first), 2 (priority first) or 3 (category first).
int CompareEventListboxItems(WORD list, COMPAREITEMSTRUCT* items, BOOL byContent, BYTE sortKind);

// Zero-filled, count / 8 + 1 bytes; an earlier buffer goes first.
BOOL CreateSelectBuffer(WORD count);
void DestroySelectBuffer();
// A new moveable block with the bits, or null.
HGLOBAL CopySelectBuffer();
// Copies as much of the block as both hold.
BOOL ReplaceSelectBuffer(HGLOBAL hBlock);
WORD CountSelect();
void ClearSelect();
// The highest selected item below from (below the count for 0xFFFF); 0xFFFF for none.
WORD NextSelected(WORD from);
// Item i's bit; FALSE without a buffer.
BOOL IsSelectedItem(WORD item);
// The list box shows buffer items start .. start + n - 1; with start 0xFFFF, buffer item k is list-box
// item k + 64 and n - 64 items are shown.
void GetListboxSelection(HWND hListBox, WORD start, WORD n);
void SetListboxSelection(HWND hListBox, WORD start, WORD n);
