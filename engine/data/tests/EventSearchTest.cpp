/*
 * Exercises three groups of free functions: matching an event's text against a search string, a
 * selection buffer with one bit per list item, and a merge table that finds events by the hash of
 * their text. Selections travel from a list box into the buffer with GetListboxSelection and back
 * with SetListboxSelection, while counting, walking and replacing work on the buffer alone. Buffer
 * and merge table are shared state that no call names, so a test creates them before use and the
 * fixture destroys the buffer afterwards. In the merge table BeginMergeLookup picks the text to
 * which the following insert or candidate calls refer.
 */
#include "data/EventSearch.h"
#include "DataTestEnv.h"
#include "data/EventMerge.h"

#include "base/LittleEndian.h"
#include "ui/ListControls.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Plays three parts: the start value of a NextSelected walk, its answer when no item is left, and
// the window start that asks for the shifted view.
constexpr WORD kNone = 0xFFFF;

// Gives the tests a parent window for their list boxes and clears the shared selection buffer
// after each of them.
class EventSearch : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // about before going on.
        if (HasFatalFailure()) return;
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "VLSearchParent";
        RegisterClass(&wc);
        m_parent = CreateWindowEx(0, "VLSearchParent", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    }
    void TearDown() override {
        // The buffer outlives a test otherwise, and the cases that expect none would find it.
        DestroySelectBuffer();
        // Destroying the parent takes its child list boxes along, which is why no test destroys
        // its own. The handle is null if SetUp stopped early.
        if (m_parent) DestroyWindow(m_parent);
        DataTestEnv::TearDown();
    }
    // LB_SETSEL works only on list boxes with multiple selection, hence LBS_EXTENDEDSEL.
    HWND ListBox(int items, std::initializer_list<int> selected = {}) {
        HWND h = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 100, 100, m_parent,
                                nullptr, nullptr, nullptr);
        for (int i = 0; i < items; ++i)
            SendMessage(h, LB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>("item")));
        for (int i : selected)
            SendMessage(h, LB_SETSEL, TRUE, LPARAM(i));
        return h;
    }
    // LB_GETSEL answers above 0 for a selected row, 0 for others and LB_ERR, a negative value, on
    // failure; the test for > 0 keeps errors out.
    static std::vector<int> Selection(HWND h) {
        std::vector<int> v;
        for (int i = 0; i < int(SendMessage(h, LB_GETCOUNT, 0, 0)); ++i)
            if (SendMessage(h, LB_GETSEL, WPARAM(i), 0) > 0) v.push_back(i);
        return v;
    }
    static std::vector<int> Buffer(WORD count) {
        std::vector<int> v;
        for (WORD i = 0; i < count; ++i)
            if (IsSelectedItem(i)) v.push_back(i);
        return v;
    }
    // Puts these bytes into the buffer through a block of their own size.
    static void SetBytes(std::initializer_list<BYTE> bytes) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
        auto* p = static_cast<BYTE*>(GlobalLock(h));
        for (BYTE b : bytes)
            *p++ = b;
        GlobalUnlock(h);
        EXPECT_TRUE(ReplaceSelectBuffer(h));
        GlobalFree(h);
    }
    HWND m_parent = nullptr;
};

// Slash and at sign each occur twice, so the 35 characters are 33 different ones.
TEST_F(EventSearch, TheDelimitersAreTheResourcesThirtyFiveCharacters) {
    const CString& d = SearchDelimiters();
    EXPECT_EQ(d.GetLength(), 35);
    EXPECT_EQ(d, " (){}[]<>\".,//?';:@!~`@#$%^&*+=-_|\\");
}

// A whole word needs a delimiter or an end of the text on both sides: the apostrophe in "Ann's"
// will do, the "u" in "Annual" will not. The accented pair shows that ignoring case reaches past
// ASCII.
TEST_F(EventSearch, TextsMatchByCaseAndWholeWords) {
    struct Case {
        const char *text, *search;
        BOOL caseSensitive, wholeWord, match;
    } cases[] = {
        {"Anniversary of Mum", "ANN", FALSE, FALSE, TRUE},
        {"Anniversary of Mum", "ANN", TRUE, FALSE, FALSE},
        {"Ann's party", "Ann", FALSE, TRUE, TRUE},
        {"Annual party", "Ann", FALSE, TRUE, FALSE},
        // A whole word after a first occurrence inside a longer one.
        {"Annual party for Ann", "Ann", FALSE, TRUE, TRUE},
        {"Lunch with ann.", "ANN", FALSE, TRUE, TRUE},
        {"Joanne", "ann", FALSE, TRUE, FALSE},
        {"(Ann)", "ann", FALSE, TRUE, TRUE},
        {"Ann", "Ann", TRUE, TRUE, TRUE},
        {"Dentist", "Ann", FALSE, FALSE, FALSE},
        {"Caf\xE9 day", "CAF\xC9", FALSE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search);
        EXPECT_EQ(TextMatchesSearch(c.text, c.search, c.caseSensitive, c.wholeWord), c.match);
    }
}

// A walk starts with kNone and hands each answer back as the next start, which is itself left out:
// kNone gives 17, 17 gives 3, 3 gives kNone. A start beyond the last item, such as 500, acts like
// kNone. No buffer and an empty one both end at once.
TEST_F(EventSearch, NextSelectedWalksDownFromItsStart) {
    EXPECT_EQ(NextSelected(kNone), kNone);
    ASSERT_TRUE(CreateSelectBuffer(20));
    EXPECT_EQ(NextSelected(0), kNone);
    EXPECT_EQ(NextSelected(kNone), kNone);
    HWND lb = ListBox(20, {3, 17});
    GetListboxSelection(lb, 0, 20);
    EXPECT_EQ(CountSelect(), 2);
    EXPECT_EQ(NextSelected(kNone), 17);
    EXPECT_EQ(NextSelected(17), 3);
    EXPECT_EQ(NextSelected(3), kNone);
    EXPECT_EQ(NextSelected(0), kNone);
    EXPECT_EQ(NextSelected(500), 17);
}

TEST_F(EventSearch, TheBufferHoldsOneBitPerItemFirstItemInTheHighBit) {
    ASSERT_TRUE(CreateSelectBuffer(10));
    HWND lb = ListBox(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    GetListboxSelection(lb, 0, 10);
    EXPECT_EQ(CountSelect(), 10);
    HGLOBAL copy = CopySelectBuffer();
    ASSERT_NE(copy, nullptr);
    // Ten items need two bytes. Item i is bit 0x80 >> (i % 8) of byte i / 8, so items 8 and 9 make
    // the second byte 0xC0.
    ASSERT_EQ(GlobalSize(copy), 2u);
    const auto* bits = static_cast<const BYTE*>(GlobalLock(copy));
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[1], 0xC0);
    GlobalUnlock(copy);

    ClearSelect();
    EXPECT_EQ(CountSelect(), 0);
    EXPECT_TRUE(ReplaceSelectBuffer(copy));
    EXPECT_EQ(CountSelect(), 10);
    // Copying and replacing both leave this block with the caller.
    GlobalFree(copy);

    // Bits past the count are no items.
    SetBytes({0x00, 0xFF});
    EXPECT_EQ(CountSelect(), 2);
}

TEST_F(EventSearch, ReplacingCopiesOnlyWhatBothBlocksHold) {
    HGLOBAL big = GlobalAlloc(GHND, 100);
    std::memset(GlobalLock(big), 0xFF, 100);
    GlobalUnlock(big);
    // Replacing fills an existing buffer and never creates one.
    EXPECT_FALSE(ReplaceSelectBuffer(big));
    EXPECT_EQ(CopySelectBuffer(), nullptr);

    ASSERT_TRUE(CreateSelectBuffer(12));
    EXPECT_TRUE(ReplaceSelectBuffer(big));
    // The buffer of 12 items takes two of the 100 bytes, and the four spare bits of the second are
    // not counted.
    EXPECT_EQ(CountSelect(), 12);
    GlobalFree(big);

    // Needed because the single byte set next does not reach items 8 to 11, which are still
    // selected.
    ClearSelect();
    SetBytes({0x81});
    EXPECT_EQ(Buffer(12), (std::vector<int>{0, 7}));
    EXPECT_FALSE(ReplaceSelectBuffer(nullptr));
}

TEST_F(EventSearch, AWindowOfTheListBoxChangesOnlyItsOwnItems) {
    ASSERT_TRUE(CreateSelectBuffer(40));
    // Items 1 and 20 lie outside the window 3-18; item 5 inside it.
    SetBytes({0x44, 0x00, 0x08});
    HWND lb = ListBox(16, {0, 15});
    GetListboxSelection(lb, 3, 16);
    // Rows 0 and 15 become items 3 and 18. Item 5 is cleared since its row 2 is not selected; 1
    // and 20 stay.
    EXPECT_EQ(Buffer(40), (std::vector<int>{1, 3, 18, 20}));

    // Eight selected items of one byte, a single one, and a list-box item that was selected before.
    SetBytes({0x00, 0xFF, 0x40});
    HWND shown = ListBox(16, {12});
    SetListboxSelection(shown, 8, 16);
    // Items 8 to 15 land on rows 0 to 7 and item 17 on row 9. Row 12 stands for item 20, which is
    // not in the buffer, so it is deselected.
    EXPECT_EQ(Selection(shown), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    // A window that starts inside a byte maps each item back.
    HWND offset = ListBox(10);
    SetListboxSelection(offset, 5, 10);
    // The window covers items 5 to 14, of which 8 to 14 are selected; less 5, these are rows 3 to
    // 9.
    EXPECT_EQ(Selection(offset), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(EventSearch, TheShiftedWindowShowsBufferItemsFrom64On) {
    ASSERT_TRUE(CreateSelectBuffer(10));
    // 64 rows in front plus one for each of the ten buffer items. Row 64 is item 0 and row 70 item
    // 6; row 3 belongs to no item, so it is ignored on reading and deselected on writing.
    HWND lb = ListBox(74, {3, 64, 70});
    GetListboxSelection(lb, kNone, 74);
    EXPECT_EQ(Buffer(10), (std::vector<int>{0, 6}));
    HWND shown = ListBox(74, {3});
    SetListboxSelection(shown, kNone, 74);
    EXPECT_EQ(Selection(shown), (std::vector<int>{64, 70}));
}

TEST_F(EventSearch, ListBoxesWithoutABufferAreLeftAlone) {
    HWND lb = ListBox(5, {1});
    SetListboxSelection(lb, 0, 5);
    GetListboxSelection(lb, 0, 5);
    EXPECT_EQ(Selection(lb), (std::vector<int>{1}));
    EXPECT_EQ(CountSelect(), 0);

    // Creating a buffer while one exists must free the old block, so two calls raise the number of
    // blocks by one.
    const DWORD blocks = VLGlobalBlockCount();
    ASSERT_TRUE(CreateSelectBuffer(8));
    ASSERT_TRUE(CreateSelectBuffer(16));
    EXPECT_EQ(VLGlobalBlockCount(), blocks + 1);
    DestroySelectBuffer();
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
    EXPECT_FALSE(IsSelectedItem(0));
    EXPECT_EQ(NextSelected(kNone), kNone);

    VLFailGlobalAllocsAfter(0);
    EXPECT_FALSE(CreateSelectBuffer(8));
    VLFailGlobalAllocsAfter(-1);
    EXPECT_EQ(CopySelectBuffer(), nullptr);
}

// The last case covers a byte above 0x7F, which is -23 as a signed char and 233 as an unsigned
// one.
TEST_F(EventSearch, TheMergeHashIsSixteenBitsOverSignedBytes) {
    struct Case {
        const char* text;
        WORD hash;
    } cases[] = {{"abc", 4803}, {"", 0}, {"\xE9", 65185}};
    for (const Case& c : cases)
        EXPECT_EQ(EventMergeHash(c.text), c.hash) << c.text;
}

TEST_F(EventSearch, TheMergeTableStaysSortedAndNeverPassesItsSize) {
    HGLOBAL table = InitEventMergeTable(4);
    ASSERT_NE(table, nullptr);
    // Four bytes per entry: the hash, then the event number, both little-endian words.
    ASSERT_EQ(GlobalSize(table), 16u);
    const char* texts[] = {"b", "a", "b", "c", "a"};
    for (WORD i = 0; i < 5; ++i) {
        BeginMergeLookup(texts[i]);
        // Files the number under the text of the last BeginMergeLookup. Numbers start at 1 because
        // 0 means that no candidate is left.
        InsertMergeEvent(WORD(i + 1));
    }
    // The fifth entry does not fit.
    EXPECT_EQ(MergeTableCount(), 4);
    const auto* e = static_cast<const BYTE*>(GlobalLock(table));
    const WORD a = EventMergeHash("a"), b = EventMergeHash("b"), c = EventMergeHash("c");
    // Sorted by hash; entries with the same hash stay in the order they were inserted, so 1 comes
    // before 3 for "b".
    const WORD want[4][2] = {{a, 2}, {b, 1}, {b, 3}, {c, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GetLE16(e + 4 * i), want[i][0]) << i;
        EXPECT_EQ(GetLE16(e + 4 * i + 2), want[i][1]) << i;
    }
    GlobalUnlock(table);

    BeginMergeLookup("b");
    // Entries hold no text, so these are events with an equal hash, not proven equal texts.
    EXPECT_EQ(NextMergeCandidate(), 1);
    EXPECT_EQ(NextMergeCandidate(), 3);
    EXPECT_EQ(NextMergeCandidate(), 0);
    BeginMergeLookup("zzz");
    EXPECT_EQ(NextMergeCandidate(), 0);

    // A new table starts empty; the old block is the caller's.
    HGLOBAL next = InitEventMergeTable(2);
    EXPECT_EQ(MergeTableCount(), 0);
    BeginMergeLookup("a");
    EXPECT_EQ(NextMergeCandidate(), 0);
    // Gives back the lock that InitEventMergeTable leaves on its block; the lock taken above to
    // read the entries was already undone.
    GlobalUnlock(table);
    GlobalFree(table);
    GlobalUnlock(next);
    GlobalFree(next);
}

} // namespace
