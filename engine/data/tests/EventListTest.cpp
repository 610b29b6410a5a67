// Event lists: the tracked tables, the chains and their order, adding, changing and removing events with
// the view's messages, and the application's table of open lists.

#include "EventListSupport.h"

#include "data/DataTestHooks.h"
#include "data/EngineLinks.h"
#include "data/OccurrenceEdits.h"
#include "ui/CMultiDocTemplate.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Rec {
    WORD link = 0;
    int value = 0;
};
// Gives the array the field that carries its free chain: while a slot is free, its link names the
// next free one. The overload is chosen by the record type.
WORD& VLFreeLink(Rec& r) {
    return r.link;
}

// Slots 1 and then 3 are freed, so the free chain runs 3, 1 and they come back in that order. Only
// when the chain is empty does the array go on to slot 4.
TEST(TrackedArray, SlotsComeFromTheFreeChainLastFreedFirstAndIndexZeroIsNeverGiven) {
    CTrackedArray<Rec> t;
    EXPECT_EQ(t.NewSlot(), 1);
    EXPECT_EQ(t.GetSize(), 2);
    EXPECT_EQ(t.NewSlot(), 2);
    EXPECT_EQ(t.NewSlot(), 3);
    t.FreeSlot(1);
    t.FreeSlot(3);
    EXPECT_EQ(t.NewSlot(), 3);
    EXPECT_EQ(t.At(3).link, 0);
    EXPECT_EQ(t.NewSlot(), 1);
    EXPECT_EQ(t.NewSlot(), 4);
    EXPECT_EQ(t.Find(0), nullptr);
    EXPECT_EQ(t.Find(5), nullptr);
}

// The capacity must also cover the record at index 0. Five slots need 6 records and fit a capacity
// of 6; the sixth needs 7, so 4 are added and it becomes 10. With a step of 50, the 50th slot
// needs 51 records and brings the capacity to 100.
TEST(TrackedArray, CapacityGrowsByTheClassLibraryRuleOrByTheGivenStep) {
    struct Case {
        int growBy;
        int slots;
        int capacity;
    };
    // Default: the first storage holds what is asked (2), then + max(4, min(1024, size / 8)).
    for (Case c : {Case{0, 1, 2}, Case{0, 2, 6}, Case{0, 5, 6}, Case{0, 6, 10}, Case{50, 1, 50},
                   Case{50, 49, 50}, Case{50, 50, 100}}) {
        SCOPED_TRACE(testing::Message() << c.growBy << " " << c.slots);
        CTrackedArray<Rec> t(c.growBy);
        for (int i = 0; i < c.slots; ++i)
            t.NewSlot();
        EXPECT_EQ(t.GetCapacity(), c.capacity);
    }
}

// A tracked pointer is counted by its table, and the table nulls it on destruction. The pointer
// kept is declared ahead of both tables, so it outlives the one that is destroyed.
TEST(TrackedArray, PointersFollowTheirTableAndAreNulledWhenItGoes) {
    CTrackedPointer<Rec> kept;
    auto a = std::make_unique<CTrackedArray<Rec>>();
    CTrackedArray<Rec> b;
    a->NewSlot();
    a->NewSlot();
    b.NewSlot();
    a->At(2).value = 7;
    CTrackedPointer<Rec> p(a.get(), 2);
    kept = p;
    EXPECT_EQ(kept->value, 7);
    EXPECT_EQ(a->TrackingPointerCount(), 2);
    // Growth never moves a record: the pointer still names it.
    for (int i = 0; i < 1000; ++i)
        a->NewSlot();
    EXPECT_EQ(kept->value, 7);
    // The assignment takes p off the first table's count and puts it on the other's. The temporary
    // is gone by the end of the statement, so each table then counts one pointer.
    p = CTrackedPointer<Rec>(&b, 1);
    EXPECT_EQ(a->TrackingPointerCount(), 1);
    EXPECT_EQ(b.TrackingPointerCount(), 1);
    a.reset();
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(kept.GetArray(), nullptr);
    EXPECT_NE(p.Get(), nullptr);
}

class EventLists : public EventListEnv {};

// Ten daily events of 6500 days bring the list to 65000 occurrences, leaving room for exactly 520.
// A refused event must leave the count, the events and the chains as they were.
TEST_F(EventLists, TheBudgetOf65520RefusesTheEventThatPassesItAndChangesNothing) {
    const WORD l = NewList();
    const DWORD start = Day("20000101");
    for (int k = 0; k < 10; ++k) {
        VLEventRule r = Daily(Ymd(start + 6500 * k).c_str(), Ymd(start + 6500 * k + 6499).c_str());
        ASSERT_EQ(L(l).AddEvent(r, "daily", 0), k + 1);
    }
    ASSERT_EQ(L(l).GetOccurrenceCount(), 65000);
    const DWORD after = start + 65000;
    // Both ends are included, so this is 521 days, and 65000 + 521 = 65521 is one too many. The
    // rule below ends a day earlier and lands exactly on the limit.
    VLEventRule over = Daily(Ymd(after).c_str(), Ymd(after + 520).c_str());
    EXPECT_EQ(L(l).AddEvent(over, "521", 0), 0xFFFF);
    EXPECT_EQ(L(l).GetOccurrenceCount(), 65000);
    EXPECT_EQ(L(l).GetEventCount(), 10);
    EXPECT_EQ(ListOrder(L(l)).size(), 10u);
    // The refused event gave its slot back.
    VLEventRule fits = Daily(Ymd(after).c_str(), Ymd(after + 519).c_str());
    EXPECT_EQ(L(l).AddEvent(fits, "520", 0), 11);
    EXPECT_EQ(L(l).GetOccurrenceCount(), 65520);
    // Event 11 is already chained, and counting its 520 days again would overrun the budget.
    // ChainEvent reports that with 0, where AddEvent gives 0xFFFF.
    EXPECT_EQ(L(l).ChainEvent(11), 0) << "a second chaining passes the budget";
}

// One set of events gives two orders: the date chain has Gamma on 4 May, then the events of 5 May
// by descending text, while the list chain keeps the order of adding.
TEST_F(EventLists, SameDaySinglesFollowTheEventOrderAndAnEarlierOneGoesFirst) {
    const WORD l = NewList();
    CEventList& list = L(l);
    VLEventRule d5 = OneDate("19960505"), d4 = OneDate("19960504");
    const WORD beta = list.AddEvent(d5, "Beta", 0);
    const WORD alpha = list.AddEvent(d5, "Alpha", 0);
    const WORD gamma = list.AddEvent(d4, "Gamma", 0);
    const WORD delta = list.AddEvent(d5, "Delta", 0);
    // On one day the text that sorts later comes first.
    const std::vector<WORD> want = {gamma, delta, beta, alpha};
    EXPECT_EQ(Singles(list), want);
    // The backward walk uses the other set of links and puts its result in forward order, so equal
    // vectors show that both directions agree.
    EXPECT_EQ(SinglesBackward(list), want);
    EXPECT_EQ(ListOrder(list), (std::vector<WORD>{beta, alpha, gamma, delta}));
    EXPECT_EQ(list.GetEventCount(), 4);
    EXPECT_TRUE(list.IsChanged());
    EXPECT_EQ(list.EventAt(alpha)->GetPtrToContainingEventList(), &list);
}

TEST_F(EventLists, MessagesGoToTheFirstViewAndTheDocumentKeepsTheModifiedFlag) {
    CDocument doc;
    // The document lives on the stack. With auto-delete on, taking away its last view would make
    // it delete itself.
    doc.m_bAutoDelete = FALSE;
    RecordingView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
    doc.AddView(&view);
    const WORD l = NewList();
    CEventList& list = L(l);
    EXPECT_FALSE(list.IsModified());
    list.SetDocument(&doc);

    VLEventRule r = OneDate("19960505");
    const WORD a = list.AddEvent(r, "a", 0);
    EXPECT_TRUE(doc.IsModified());
    VLEventRule moved = OneDate("19970101");
    EXPECT_EQ(list.ModifyEvent(list.EventAt(a), moved), 1);
    list.EventAt(a)->NotifyListOfChange();
    EXPECT_EQ(list.RemoveEvent(list.EventAt(a)), 1);
    EXPECT_EQ(list.RemoveEvent(nullptr), 0);
    using M = std::tuple<UINT, WPARAM, LPARAM>;
    // In order: 0x467 for the add, 0x468 for the new rule and for the direct notice, 0x466 for the
    // removal. The event's index travels in lParam, and removing null sent nothing.
    EXPECT_EQ(view.got, (std::vector<M>{{0x467, 0, a}, {0x468, 0, a}, {0x468, 0, a}, {0x466, 0, a}}));
    // The freed slot is the next one handed out.
    EXPECT_EQ(list.AddEvent(r, "b", 0), a);
    doc.SetModifiedFlag(FALSE);
    list.SetDocument(nullptr);
    list.SetModifiedFlag(TRUE);
    EXPECT_FALSE(doc.IsModified());
    doc.RemoveView(&view);
}

// Three rules that can't be accepted must leave the event and its chains untouched. The added 1
// June makes it a two-date event, so it has to stay in the chain of multiples with that last day.
TEST_F(EventLists, ModifyKeepsTheEventWhenTheNewRuleHasNoDateOrPassesTheBudget) {
    const WORD l = NewList();
    CEventList& list = L(l);
    VLEventRule base = OneDate("19960505");
    const WORD a = list.AddEvent(base, "a", "note", 0);
    VLDate added(Day("19960601"));
    ASSERT_EQ(AddOccurrence(Id(l, a), added), 1);
    VLEventRule big = Daily("20000101", "20000101");
    // Start to start + 65530 is 65531 days: over the budget of 65520 but still within a WORD, and
    // the result is 0. The 70001 days of the next rule don't fit a WORD, and the result is 0xFFFF.
    big.untilDate.SetDate(Day("20000101") + 65530);
    VLEventRule huge = Daily("20000101", "20000101");
    huge.untilDate.SetDate(Day("20000101") + 70000);
    VLEventRule none = OneDate("19960505");
    // 30 February never comes, so this rule has no date at all.
    none.dayOfMonth = 30;
    none.months = MakeMonthSet(2);
    struct Case {
        VLEventRule* rule;
        int result;
    };
    for (Case c : {Case{&none, 0}, Case{&big, 0}, Case{&huge, 0xFFFF}}) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(list.ModifyEvent(list.EventAt(a), *c.rule, "changed"), c.result);
        VLEvent* e = list.EventAt(a);
        EXPECT_EQ(e->text, "a");
        EXPECT_EQ(Ymd(e->firstDay), "19960505");
        EXPECT_EQ(Ymd(e->lastDay), "19960601");
        EXPECT_EQ(e->occurrenceCount, 2);
        EXPECT_EQ(list.GetOccurrenceCount(), 2);
        EXPECT_EQ(MultiplesByFirst(list), std::vector<WORD>{a});
    }
    // A change of the text alone keeps the added date.
    VLEventRule same = list.EventAt(a)->rule;
    EXPECT_EQ(list.ModifyEvent(list.EventAt(a), same, "renamed"), 1);
    EXPECT_EQ(list.EventAt(a)->text, "renamed");
    EXPECT_EQ(list.EventAt(a)->note, "note");
    EXPECT_EQ(list.EventAt(a)->occurrenceCount, 2);
    EXPECT_TRUE(IsEventOccurrence(list.EventAt(a), Day("19960601")));
}

TEST_F(EventLists, MoveTakesTheEventToAnotherList) {
    const WORD from = NewList(), to = NewList();
    VLEventRule r = OneDate("19960505");
    const WORD a = L(from).AddEvent(r, "a", 0);
    EXPECT_EQ(L(to).MoveEvent(L(from).EventAt(a)), 1);
    EXPECT_EQ(L(from).GetEventCount(), 0);
    EXPECT_EQ(L(to).EventAt(1)->text, "a");
    EXPECT_EQ(L(to).EventAt(1)->listIndex, to);
    EXPECT_EQ(L(to).MoveEvent(nullptr), 0xFFFF);
}

// The ordered index must give exactly the chains that the walks along them give.
TEST_F(EventLists, TheOrderedIndexGivesTheChainsOfTheWalks) {
    // The switch is set before each list is made, and again before each rechain below, so that one
    // list walks its chains and the other uses the index.
    VLSetEventListIndexing(FALSE);
    const WORD walked = NewList();
    VLSetEventListIndexing(TRUE);
    const WORD indexed = NewList();
    std::mt19937 rng(19);
    const char* texts[] = {"a", "B", "b", "c", ""};
    const DWORD base = Day("19990101");
    // Applies one operation to both lists. Random values are drawn before the call, since drawing
    // inside it would give the lists different events. Equal histories keep the slot numbers
    // equal, so one victim index serves both.
    auto both = [&](auto&& fn) {
        fn(L(walked));
        fn(L(indexed));
    };
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Singles(L(walked)), Singles(L(indexed)));
        EXPECT_EQ(SinglesBackward(L(walked)), SinglesBackward(L(indexed)));
        EXPECT_EQ(MultiplesByFirst(L(walked)), MultiplesByFirst(L(indexed)));
        EXPECT_EQ(MultiplesByLast(L(walked)), MultiplesByLast(L(indexed)));
        EXPECT_EQ(ListOrder(L(walked)), ListOrder(L(indexed)));
        EXPECT_EQ(L(walked).GetOccurrenceCount(), L(indexed).GetOccurrenceCount());
    };
    // Enough events that the index's blocks split and empty.
    for (int i = 0; i < 4000; ++i) {
        const DWORD day = base + rng() % 300;
        VLEventRule r =
            rng() % 3 ? OneDate(Ymd(day).c_str()) : Daily(Ymd(day).c_str(), Ymd(day + rng() % 9 + 1).c_str());
        r.priority = BYTE(rng() % 3);
        r.startTime = rng() % 2 ? short(rng() % 3 * 60) : short(-2);
        const char* text = texts[rng() % 5];
        both([&](CEventList& l) { l.AddEvent(r, text, 0); });
        if (i % 4 == 3) {
            // The size takes in index 0 and freed slots, so the draw can miss a live event; the
            // conditions below then skip the removal.
            const WORD victim = WORD(rng() % L(indexed).Events().GetSize());
            if (victim && L(indexed).EventAt(victim)->listIndex &&
                L(indexed).EventAt(victim)->occurrenceCount)
                both([&](CEventList& l) { l.RemoveEvent(l.EventAt(victim)); });
        }
    }
    same("added and removed");
    // Times now count in the order: the chains are no longer sorted under it, so the index steps aside.
    EngineLinks().orderFlags = [](BOOL& s, BOOL& e, BOOL& t) {
        s = TRUE;
        e = FALSE;
        t = FALSE;
    };
    for (int i = 0; i < 100; ++i) {
        VLEventRule r = OneDate(Ymd(base + rng() % 40).c_str());
        r.startTime = short(rng() % 4 * 30);
        both([&](CEventList& l) { l.AddEvent(r, "t", 0); });
    }
    same("after the order changed");
    VLSetEventListIndexing(FALSE);
    L(walked).RechainEventList();
    VLSetEventListIndexing(TRUE);
    L(indexed).RechainEventList();
    same("rechained");
    // The hook is shared state: left set, it would go on changing the order after this test.
    EngineLinks().orderFlags = nullptr;
}

// With all 50 records in use the next list gets 0. Destroying list 17 frees a record, which the
// next list takes; that list goes to the head of the chain and must not show the old event.
TEST_F(EventLists, TheTableHoldsFiftyListsNewestFirstAndReusesAFreedRecord) {
    for (WORD i = 1; i <= 50; ++i)
        ASSERT_EQ(NewList(), i);
    EXPECT_EQ(NewList(), 0);
    EXPECT_EQ(NumberOfEventLists(), 50);
    VLEventRule r = OneDate("19960505");
    L(17).AddEvent(r, "x", 0);
    DestroyEventList(17);
    DestroyEventList(0);
    EXPECT_EQ(NumberOfEventLists(), 49);
    EXPECT_EQ(GetEventList(17), nullptr);
    EXPECT_EQ(GetEventById(Id(17, 1)), nullptr);
    EXPECT_EQ(NewList("again"), 17);
    EXPECT_EQ(App().m_Settings.m_nFirstEventList, 17);
    EXPECT_EQ(L(17).GetEventCount(), 0);
    EXPECT_EQ(L(17).Description(), "again");
    EXPECT_EQ(L(17).GetDefaultPriority(), 26);
    // Deleting and rechaining every list.
    const WORD e = L(3).AddEvent(r, "y", 0);
    EXPECT_EQ(DeleteEvent(3, e), 1);
    EXPECT_EQ(L(3).GetEventCount(), 0);
    EXPECT_TRUE(L(3).EventAt(e)->text.IsEmpty());
    EXPECT_EQ(L(3).AddEvent(r, "z", 0), e);
    RechainAllLists();
    EXPECT_EQ(Singles(L(3)), std::vector<WORD>{e});
}

// Stands in for the list template: it makes a list, sets it as current and counts the calls. It
// returns null, so the application has to find the new list through the current index.
class ListTemplate : public CMultiDocTemplate {
public:
    ListTemplate() : CMultiDocTemplate(11, RUNTIME_CLASS(CDocument), nullptr, nullptr) {}
    // A new untitled list document makes its list current.
    CDocument* OpenDocumentFile(LPCSTR, BOOL) override {
        ++opened;
        GetVelmainApp()->SetCurrentEventListIndex(CreateEventList("", "", 7));
        return nullptr;
    }
    int opened = 0;
};

TEST_F(EventLists, TheCurrentListIsMadeOnceThroughTheTemplateAndAStaleIndexIsReplaced) {
    EXPECT_EQ(App().GetCurrentEventListPtr(), nullptr) << "no template yet";
    ListTemplate tmpl;
    App().m_pEventListTemplate = &tmpl;
    CEventList* made = App().GetCurrentEventListPtr();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(App().GetCurrentEventListPtr(), made);
    EXPECT_EQ(tmpl.opened, 1);
    const WORD oldest = made->GetListIndex();
    NewList();
    NewList();
    // No list 40 is open. New lists go to the head of the chain, so falling back to its end finds
    // the list made first, and the stored index is corrected too.
    App().SetCurrentEventListIndex(40);
    EXPECT_EQ(App().GetCurrentEventListPtr(), made) << "the last list of the chain";
    EXPECT_EQ(App().GetCurrentEventListIndex(), oldest);
    App().m_pEventListTemplate = nullptr;
}

// FreeCursors must follow both the chain of cursors and the items of each. The second half leaves
// a cursor on the list while the application is destroyed: the list's cursors go back to the
// pools, so the pools must still exist at that point.
TEST_F(EventLists, TheApplicationTakesCursorsBackBeforeItsPoolsGo) {
    const WORD l = NewList();
    CCursorArray& cursors = App().m_Cursors;
    CCursorItemArray& items = App().m_CursorItems;
    const WORD c1 = cursors.NewSlot(), c2 = cursors.NewSlot();
    const WORD i1 = items.NewSlot(), i2 = items.NewSlot(), i3 = items.NewSlot();
    cursors.At(c1) = {c2, 0, 0, 0, 0, i1, i2, 0, 0, c1, 0};
    cursors.At(c2) = {0, 0, 0, 0, 0, i3, i3, 0, 0, c1, 0};
    items.At(i1).next = i2;
    L(l).SetCursor(c1);
    L(l).FreeCursors();
    EXPECT_EQ(L(l).GetCursor(), 0);
    // Everything is back on the free chains: the next slots are the freed ones.
    EXPECT_EQ(cursors.NewSlot(), c2);
    EXPECT_EQ(cursors.NewSlot(), c1);
    std::vector<WORD> back = {items.NewSlot(), items.NewSlot(), items.NewSlot()};
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (std::vector<WORD>{i1, i2, i3}));

    cursors.At(c1) = {};
    cursors.At(c1).firstItem = i1;
    items.At(i1).next = 0;
    L(l).SetCursor(c1);
    CCursorPointer tracked(&cursors, c1);
    m_doc.reset();
    m_app.reset();
    EXPECT_EQ(tracked.Get(), nullptr);
}

// A quick name drops the path and the extension, trims blanks, then capitalises the first letter
// and lowers the rest. The last two rows mark a difference: the name with byte E9 keeps its
// capitals, the one with byte 80 is lowered.
TEST_F(EventLists, QuickNamesAndTheUntitledName) {
    struct Case {
        const char* file;
        const char* description;
        const char* name;
    };
    for (Case c : {Case{"C:\\LISTS\\HOLIDAYS.VE3", "ignored", "Holidays"}, Case{"", "", "?"},
                   Case{"", "  my LIST  ", "My list"}, Case{"", "Work.VLI more", "Work"},
                   Case{"", "Caf\xE9 LIST", "Caf\xE9 LIST"}, Case{"", "\x80 LIST", "\x80 list"}}) {
        SCOPED_TRACE(c.description);
        const WORD l = NewList(c.description, c.file);
        EXPECT_EQ(CEventList::MakeQuickListName(l), c.name);
        DestroyEventList(l);
    }
    EXPECT_EQ(CEventList::MakeQuickListName(33), "!");
    const WORD l = NewList();
    EXPECT_EQ(L(l).FetchEventListName(), "untitled");
    EXPECT_EQ(L(l).Description(), "untitled");
    L(l).Description() = "";
    L(l).Filename() = "C:\\A.VE3";
    // The full name keeps the whole path, unlike the quick name.
    EXPECT_EQ(L(l).FetchEventListName(), "C:\\A.VE3");
}

} // namespace
