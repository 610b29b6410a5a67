/*
 * Keeps one selection bit per item in a single global memory block and moves those bits to and
 * from list boxes. CreateSelectBuffer has to succeed first; without a buffer the other calls do
 * nothing or answer FALSE, 0, null or 0xFFFF. GetListboxSelection and SetListboxSelection both go
 * through WindowOf, which maps a slice of the buffer to list-box positions. CopySelectBuffer and
 * ReplaceSelectBuffer save and restore the whole set.
 */
#include "data/EventSearch.h"

#include "ui/ListControls.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr WORD kNone = 0xFFFF;
// With start 0xFFFF buffer item k is list-box item k + 64.
constexpr WORD kShifted = 0xFFFF;
constexpr int kShift = 64;
constexpr int kLocalItems = 50;

HGLOBAL g_hBuffer = nullptr;
BYTE* g_bits = nullptr;
WORD g_count = 0;

// The extra byte holds a partial last byte and keeps the block from being empty: 0 items take 1
// byte, 17 items take 3.
DWORD BufferBytes(WORD count) {
    return DWORD(count) / 8 + 1;
}

// Item 0 is the highest bit of its byte, so item 10 is bit 0x20 of byte 1.
BYTE Mask(int item) {
    return BYTE(0x80 >> (item % 8));
}

// The buffer items a list-box window shows, [first, end), and the list-box item of buffer item 0.
struct Window {
    int first;
    int end;
    int offset;
    int ListItem(int item) const { return item + offset; }
    int BufferItem(int listItem) const { return listItem - offset; }
};

// With start 100 and n 50, buffer items 100 to 149 are list-box items 0 to 49. With start 0xFFFF
// and n 200, buffer items 0 to 135 are list-box items 64 to 199; an n below 64 gives a negative
// end and so an empty window.
Window WindowOf(WORD start, WORD n) {
    Window w;
    if (start == kShifted) {
        w = {0, int(n) - kShift, kShift};
    } else {
        w = {start, int(start) + n, -int(start)};
    }
    w.end = std::min(w.end, int(g_count));
    return w;
}

} // namespace

// The previous buffer is gone even when this fails.
BOOL CreateSelectBuffer(WORD count) {
    DestroySelectBuffer();
    // GHND zero-fills the block, so a new buffer starts with nothing selected.
    HGLOBAL h = GlobalAlloc(GHND, BufferBytes(count));
    if (!h) return FALSE;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return FALSE;
    }
    g_hBuffer = h;
    // The block stays locked while the buffer exists, which keeps g_bits valid until
    // DestroySelectBuffer unlocks it.
    g_bits = p;
    g_count = count;
    return TRUE;
}

void DestroySelectBuffer() {
    if (g_hBuffer) {
        GlobalUnlock(g_hBuffer);
        GlobalFree(g_hBuffer);
    }
    g_hBuffer = nullptr;
    g_bits = nullptr;
    g_count = 0;
}

// The caller owns the returned block, which is unlocked and holds only the raw bits, not the item
// count.
HGLOBAL CopySelectBuffer() {
    if (!g_bits) return nullptr;
    const DWORD size = BufferBytes(g_count);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, g_bits, size);
    GlobalUnlock(h);
    return h;
}

BOOL ReplaceSelectBuffer(HGLOBAL hBlock) {
    if (!g_bits || !hBlock) return FALSE;
    const void* p = GlobalLock(hBlock);
    if (!p) return FALSE;
    // A block of another size is copied only as far as both go.
    std::memcpy(g_bits, p, std::min(GlobalSize(hBlock), BufferBytes(g_count)));
    GlobalUnlock(hBlock);
    return TRUE;
}

BOOL IsSelectedItem(WORD item) {
    return g_bits && item < BufferBytes(g_count) * 8 && (g_bits[item / 8] & Mask(item)) != 0;
}

WORD CountSelect() {
    if (!g_bits) return 0;
    int n = 0;
    // Whole bytes are counted at once and the rest bit by bit: with 20 items, bytes 0 and 1, then
    // items 16 to 19.
    for (int byte = 0; byte < g_count / 8; ++byte)
        n += std::popcount(unsigned(g_bits[byte]));
    // Bits past the count, from a replaced block, are no items.
    for (int item = g_count / 8 * 8; item < g_count; ++item)
        n += (g_bits[item / 8] & Mask(item)) ? 1 : 0;
    return WORD(n);
}

void ClearSelect() {
    if (g_bits) std::memset(g_bits, 0, BufferBytes(g_count));
}

// Walks downwards and answers the highest selected item below from. Start with 0xFFFF and pass
// each answer back in until 0xFFFF returns.
WORD NextSelected(WORD from) {
    if (!g_bits) return kNone;
    int item = from == kNone ? g_count : std::min<int>(from, g_count);
    while (--item >= 0) {
        // An empty byte is skipped whole: from item 23 this goes to 16, and the loop's decrement
        // then moves to 15.
        if (item % 8 == 7 && g_bits[item / 8] == 0) {
            item -= 7;
            continue;
        }
        if (g_bits[item / 8] & Mask(item)) return WORD(item);
    }
    return kNone;
}

void GetListboxSelection(HWND hListBox, WORD start, WORD n) {
    if (!g_bits) return;
    const Window w = WindowOf(start, n);
    const LRESULT selected = SendMessage(hListBox, LB_GETSELCOUNT, 0, 0);
    // A single-selection list box answers LB_ERR; the bits then stay as they were.
    if (selected == LB_ERR) return;
    const int count = int(selected);
    int local[kLocalItems];
    int* items = local;
    HGLOBAL hItems = nullptr;
    if (count > kLocalItems) {
        hItems = GlobalAlloc(GMEM_MOVEABLE, DWORD(count) * sizeof(int));
        items = hItems ? static_cast<int*>(GlobalLock(hItems)) : nullptr;
        // Returning before any bit is cleared keeps the old selection when memory runs out.
        if (!items) {
            if (hItems) GlobalFree(hItems);
            return;
        }
    }
    const int got = count > 0 ? int(SendMessage(hListBox, LB_GETSELITEMS, WPARAM(count),
                                                LPARAM(reinterpret_cast<intptr_t>(items))))
                              : 0;
    // Only the window's own items are cleared: items outside it keep their bits.
    for (int item = std::max(w.first, 0); item < w.end; ++item)
        g_bits[item / 8] &= BYTE(~Mask(item));
    for (int i = 0; i < got; ++i) {
        const int item = w.BufferItem(items[i]);
        // With start 0xFFFF, list-box items 0 to 63 map to negative buffer items and are dropped
        // here.
        if (item >= std::max(w.first, 0) && item < w.end) g_bits[item / 8] |= Mask(item);
    }
    if (hItems) {
        GlobalUnlock(hItems);
        GlobalFree(hItems);
    }
}

void SetListboxSelection(HWND hListBox, WORD start, WORD n) {
    if (!g_bits) return;
    const Window w = WindowOf(start, n);
    // An index of -1 deselects the whole list box, so only the selected items need a message
    // below.
    SendMessage(hListBox, LB_SETSEL, FALSE, -1);
    const int first = std::max(w.first, 0);
    for (int item = first; item < w.end;) {
        const int byteEnd = item / 8 * 8 + 8;
        // A byte of eight selected items inside the window is one range.
        if (item % 8 == 0 && byteEnd <= w.end && g_bits[item / 8] == 0xFF) {
            SendMessage(hListBox, LB_SELITEMRANGE, TRUE, MAKELPARAM(w.ListItem(item), w.ListItem(item + 7)));
            item = byteEnd;
            continue;
        }
        if (g_bits[item / 8] & Mask(item)) SendMessage(hListBox, LB_SETSEL, TRUE, LPARAM(w.ListItem(item)));
        ++item;
    }
}
