// The occurrence walk over whole lists against dateutil's expansion of every event (rrule_reference.py),
// sorted by date and the event order.

#include "data/EngineLinks.h"
#include "data/OccurrenceCursors.h"
#include "data/OccurrenceEdits.h"

#include "EventListSupport.h"
#include "RunPython.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <set>

using namespace VLCursors;

namespace {

struct Shape {
    std::function<void(VLEventRule&)> rule;
    const char* rrule;
    bool weeklySeed = false;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {[](VLEventRule&) {}, "FREQ=DAILY"},
        {[](VLEventRule& r) { r.interval = 3; }, "FREQ=DAILY;INTERVAL=3"},
        {[](VLEventRule& r) { r.dayOfMonth = 31; }, "FREQ=MONTHLY;BYMONTHDAY=31"},
        {[](VLEventRule& r) { r.weekdays = Days({TUE}); }, "FREQ=WEEKLY;BYDAY=TU", true},
        {[](VLEventRule& r) {
             r.weekdays = Days({FRI});
             r.positions = Positions({8});
         },
         "FREQ=MONTHLY;BYDAY=-1FR"},
        {[](VLEventRule& r) {
             r.weekdays = Days({MON, TUE, WED, THU, FRI});
         },
         "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", true},
    };
    return shapes;
}

struct Expected {
    DWORD date;
    WORD event;
    WORD eventOccurrence;
};

class OccurrenceCursors : public EventListEnv {
protected:
    // A random list: repeating events of the shapes, singles, added and deleted dates, hidden events,
    // ties of time, priority and text. Fills the oracle's input lines, one per event in index order.
    WORD RandomList(std::mt19937& rng, int repeating, int singles, std::string& input) {
        const WORD l = NewList();
        const DWORD base = Day("19990101");
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const char* texts[] = {"a", "b", "B", "ab", "c"};
        struct Made {
            WORD index;
            std::string line;
        };
        for (int i = 0; i < repeating + singles; ++i) {
            const bool single = i >= repeating;
            const Shape& s = Shapes()[size_t(pick(int(Shapes().size())))];
            const DWORD start = base + DWORD(pick(700));
            const DWORD until = single ? start : start + DWORD(20 + pick(400));
            VLEventRule r;
            SetDefaultEventRule(&r);
            r.startDate.SetDate(start);
            r.untilDate.SetDate(until);
            if (!single) s.rule(r);
            r.priority = BYTE(pick(2));
            if (pick(2)) r.startTime = short(60 * (8 + pick(2)));
            const WORD e = L(l).AddEvent(r, texts[pick(5)], 1);
            // A rule with no date in its span is refused.
            EXPECT_NE(e, 0xFFFF);
            if (!e || e == 0xFFFF) continue;
            VLEvent* ev = L(l).EventAt(e);
            ev->bannerData.hidden = pick(5) == 0;
            std::string added, deleted;
            if (!single && pick(2)) {
                const DWORD a = start + DWORD(pick(int(until - start) + 1));
                VLDate d(a);
                if (AddOccurrence(Id(l, e), d)) added = Ymd(a);
            }
            if (!single && ev->occurrenceCount > 2 && pick(2)) {
                DWORD d = ev->firstDay;
                for (int k = pick(ev->occurrenceCount - 1); k > 0; --k)
                    d = FetchNextEventOccurrence(d, ev);
                VLDate dd(d);
                if (Ymd(d) != added && DeleteOccurrence(Id(l, e), dd)) deleted = Ymd(d);
            }
            const std::string rrule = single ? "FREQ=DAILY" : s.rrule;
            input += rrule + "|" + (!single && s.weeklySeed ? "weekly" : "start") + "|" + Ymd(start) + "|" +
                     Ymd(until) + "|0|" + added + "|" + deleted + "\n";
            indexes.push_back(e);
        }
        return l;
    }

    // Every occurrence of the list in occurrence order, from dateutil's dates.
    std::vector<Expected> Reference(WORD l, const std::string& input) {
        const std::string scratch = Home() + "/cursors.txt";
        std::ofstream(scratch) << input;
        const auto lines = RunPython("rrule_reference.py", "< '" + scratch + "'");
        EXPECT_EQ(lines.size(), indexes.size()) << "the rrule reference did not run (python3-dateutil?)";
        std::vector<Expected> all;
        for (size_t i = 0; i < lines.size() && i < indexes.size(); ++i) {
            WORD n = 0;
            for (const std::string& d : SplitWords(lines[i]))
                all.push_back({Day(d), indexes[i], ++n});
        }
        CEventList& list = L(l);
        std::stable_sort(all.begin(), all.end(), [&](const Expected& x, const Expected& y) {
            if (x.date != y.date) return x.date < y.date;
            return x.event != y.event && EventOrder(list.EventAt(x.event), list.EventAt(y.event)) == 1;
        });
        return all;
    }

    std::vector<WORD> indexes;
};

std::string Describe(const strCursor& c) {
    return Ymd(c.date) + " event " + std::to_string(c.event) + " #" + std::to_string(c.eventOccurrence);
}
std::string Describe(const Expected& x) {
    return Ymd(x.date) + " event " + std::to_string(x.event) + " #" + std::to_string(x.eventOccurrence);
}

TEST_F(OccurrenceCursors, RandomListsAgreeWithDateutilInEveryWalkAndQuery) {
    std::mt19937 rng(20261217);
    // (repeating, singles): tiny, mid-size, over one block of 2,048 and near 3,000 occurrences.
    const std::pair<int, int> sizes[] = {{1, 0}, {0, 1}, {3, 4}, {12, 30}, {25, 200}, {30, 300}};
    for (auto [repeating, singles] : sizes) {
        SCOPED_TRACE(testing::Message() << repeating << " repeating, " << singles << " singles");
        indexes.clear();
        std::string input;
        const WORD l = RandomList(rng, repeating, singles, input);
        const std::vector<Expected> want = Reference(l, input);
        CEventList& list = L(l);
        ASSERT_EQ(list.GetOccurrenceCount(), want.size());
        const WORD count = WORD(want.size());

        // Forward from before the first occurrence, backward from after the last.
        WORD c = NearestCursor(list, 1, 0);
        ASSERT_NE(c, 0);
        // A short list's first cursor stands before the first occurrence.
        if (At(c).listOccurrence == 0) {
            ASSERT_EQ(StepForward(list, c), 1);
        }
        while (StepBackward(list, c)) {
        }
        ASSERT_EQ(At(c).listOccurrence, 1);
        for (WORD n = 2; n <= count; ++n) {
            ASSERT_EQ(StepForward(list, c), 1) << n;
            ASSERT_EQ(At(c).listOccurrence, n);
            ASSERT_EQ(Describe(At(c)), Describe(want[n - 1])) << "forward at " << n;
        }
        EXPECT_EQ(StepForward(list, c), 0);
        EXPECT_EQ(At(c).listOccurrence, count);
        for (WORD n = WORD(count - 1); n >= 1; --n) {
            ASSERT_EQ(StepBackward(list, c), 1) << n;
            ASSERT_EQ(At(c).listOccurrence, n);
            ASSERT_EQ(Describe(At(c)), Describe(want[n - 1])) << "backward at " << n;
        }
        EXPECT_EQ(StepBackward(list, c), 0);

        // A fresh set of cursors: random numbers, random days, then a random mix of steps.
        list.FreeCursors();
        for (int k = 0; k < 300; ++k) {
            const WORD n = WORD(rng() % count);
            const VLOccurrence* o = FetchOccurrence(l, DWORD(n) << 16, 0);
            ASSERT_NE(o, nullptr) << n;
            const Expected& x = want[n];
            ASSERT_EQ(Ymd(o->date.JulianDate()) + " " + std::to_string(o->event) + " #" +
                          std::to_string(o->eventOccurrence),
                      Ymd(x.date) + " " + std::to_string(x.event) + " #" + std::to_string(x.eventOccurrence))
                << "number " << n + 1;
        }
        EXPECT_EQ(FetchOccurrence(l, DWORD(count) << 16, 0), nullptr);
        EXPECT_EQ(FetchOccurrence(0, 0, 0), nullptr);
        const DWORD lo = want.front().date - 5, hi = want.back().date + 5;
        for (int k = 0; k < 300; ++k) {
            const DWORD day = lo + rng() % (hi - lo + 1);
            auto at = std::lower_bound(want.begin(), want.end(), day,
                                       [](const Expected& x, DWORD d) { return x.date < d; });
            const WORD expect = at == want.end() ? count : WORD(at - want.begin() + 1);
            ASSERT_EQ(FetchOccurrenceNearDate(list, day), expect) << Ymd(day);
        }
        WORD m = NearestCursor(list, WORD(1 + rng() % count), 0);
        for (int k = 0; k < 2000; ++k) {
            const WORD before = At(m).listOccurrence;
            const bool forward = rng() % 2;
            const int moved = forward ? StepForward(list, m) : StepBackward(list, m);
            const WORD now = At(m).listOccurrence;
            if (moved) {
                ASSERT_EQ(now, forward ? before + 1 : before - 1);
                ASSERT_EQ(Describe(At(m)), Describe(want[now - 1])) << "mixed step " << k;
            } else {
                ASSERT_EQ(now, before);
                ASSERT_TRUE(forward ? now == count : now <= 1);
            }
        }

        // Day and month questions (this is the only open list).
        std::set<DWORD> visibleDays;
        std::map<WORD, DWORD> months;
        for (const Expected& x : want) {
            if (!list.EventAt(x.event)->bannerData.hidden) visibleDays.insert(x.date);
            VLDate d(x.date);
            months[DATE2BMMONTH(d)] |= DWORD(1) << d.GetDay();
        }
        for (DWORD day = lo; day <= hi; day += 1 + rng() % 7) {
            VLDate d(day);
            ASSERT_EQ(OccurrenceOnDate(d), visibleDays.count(day) ? TRUE : FALSE) << Ymd(day);
        }
        VLDate first(lo), last(hi);
        for (WORD month = WORD(DATE2BMMONTH(first) - 1); month <= DATE2BMMONTH(last) + 1; ++month)
            ASSERT_EQ(FetchMonthOccurrences(month), months.count(month) ? months[month] : 0) << month;
        DestroyEventList(l);
    }
}

// The ranks are made again after every change from what the last ranks kept (text keys, the order and which
// of its neighbours were found in order) and from the slots read in their own order: after edits that free,
// reuse and reorder slots and change texts, times and priorities, a walk must still give each event's own
// dates in the order the event comparison gives. Each round also remakes the ranks of an unchanged list,
// then changes one event alone, so that a remaking starts from an order found to stand.
TEST_F(OccurrenceCursors, EditedListsWalkInTheOrderOfEachEventsOwnDates) {
    std::mt19937 rng(20261218);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::string input;
    const WORD l = RandomList(rng, 20, 120, input);
    CEventList& list = L(l);
    std::set<WORD> live(indexes.begin(), indexes.end());
    const char* texts[] = {"a", "b", "B", "ab", "c", "co-op", "coop", "\xe9t\xe9"};
    const DWORD base = Day("19990101");
    const auto anyLive = [&] {
        auto at = live.begin();
        std::advance(at, pick(int(live.size())));
        return at;
    };
    const auto edit = [&](int kind, std::set<WORD>::iterator at) {
        VLEvent* ev = list.EventAt(*at);
        VLEventRule r = ev->rule;
        switch (kind) {
        case 0:
            ASSERT_EQ(list.RemoveEvent(ev), 1);
            live.erase(at);
            break;
        case 1:
            ASSERT_EQ(list.ModifyEvent(ev, r, CString(texts[pick(8)])), 1);
            break;
        case 2:
            r.priority = BYTE(pick(3));
            r.startTime = pick(2) ? short(60 * (8 + pick(3))) : VLTime::NO_TIME;
            ASSERT_EQ(list.ModifyEvent(ev, r), 1);
            break;
        default: {
            SetDefaultEventRule(&r);
            const DWORD start = base + DWORD(pick(700));
            r.startDate.SetDate(start);
            r.untilDate.SetDate(start + DWORD(pick(3) ? 0 : 10 + pick(60)));
            const WORD added = list.AddEvent(r, texts[pick(8)], 1);
            ASSERT_GT(added, 0);
            ASSERT_NE(added, 0xFFFF);
            live.insert(added);
        }
        }
    };
    const auto walkMatches = [&] {
        std::vector<Expected> want;
        for (WORD e : live) {
            VLEvent* ev = list.EventAt(e);
            DWORD d = ev->firstDay;
            for (WORD n = 1; n <= ev->occurrenceCount && d; ++n, d = FetchNextEventOccurrence(d, ev))
                want.push_back({d, e, n});
        }
        std::stable_sort(want.begin(), want.end(), [&](const Expected& x, const Expected& y) {
            if (x.date != y.date) return x.date < y.date;
            return x.event != y.event && EventOrder(list.EventAt(x.event), list.EventAt(y.event)) == 1;
        });
        ASSERT_EQ(list.GetOccurrenceCount(), want.size());
        WORD c = NearestCursor(list, 1, 0);
        ASSERT_NE(c, 0);
        if (At(c).listOccurrence == 0) {
            ASSERT_EQ(StepForward(list, c), 1);
        }
        for (size_t n = 0; n < want.size(); ++n) {
            ASSERT_EQ(Describe(At(c)), Describe(want[n])) << "at " << n + 1;
            ASSERT_EQ(StepForward(list, c), n + 1 < want.size() ? 1 : 0);
        }
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int k = 0; k < 8 && !live.empty(); ++k)
            edit(pick(4), anyLive());
        walkMatches();
        list.FreeCursors();
        walkMatches();
        edit(1 + round % 2, anyLive());
        walkMatches();
    }
}

// The pools as they stand, to be put back so that two walks start from the same slots.
template <class T> struct PoolCopy {
    std::vector<T> records;
    std::vector<WORD> free;
    void Save(CTrackedArray<T>& pool) {
        records.clear();
        free.clear();
        for (int k = 0; k < pool.GetSize(); ++k)
            records.push_back(pool.At(WORD(k)));
        for (WORD f = pool.GetFreeHead(); f; f = VLFreeLink(pool.At(f)))
            free.push_back(f);
    }
    void Restore(CTrackedArray<T>& pool) const {
        pool.RemoveAll();
        while (records.size() >= 2 && pool.GetSize() < int(records.size()))
            pool.NewSlot();
        for (auto f = free.rbegin(); f != free.rend(); ++f)
            pool.FreeSlot(*f);
        for (size_t k = 0; k < records.size(); ++k)
            pool.At(WORD(k)) = records[k];
    }
};

// Every cursor of the list with every field and its items slot by slot, and both pools' free slots in
// order: what later walks start from.
std::string PoolState(CEventList& list, CCursorArray& cursors, CCursorItemArray& items) {
    std::string out;
    auto add = [&](long v) { out += std::to_string(v) + ","; };
    for (WORD i = list.GetCursor(); i; i = cursors.At(i).next) {
        const strCursor& c = cursors.At(i);
        out += "\ncursor ";
        for (long v : {long(i), long(c.next), long(c.date), long(c.listOccurrence), long(c.blockMark),
                       long(c.event), long(c.firstItem), long(c.lastItem), long(c.multiplesItem),
                       long(c.backward), long(c.head), long(c.eventOccurrence)})
            add(v);
        for (WORD k = c.firstItem; k; k = items.At(k).next) {
            const strCursorItem& it = items.At(k);
            out += "\n  item ";
            for (long v : {long(k), long(it.next), long(it.prev), long(it.forwardEvent),
                           long(it.backwardEvent), long(it.forwardDate), long(it.backwardDate), long(it.kind),
                           long(it.forwardOccurrence), long(it.backwardOccurrence)})
                add(v);
        }
    }
    out += "\nfree cursors ";
    for (WORD f = cursors.GetFreeHead(); f; f = cursors.At(f).next)
        add(f);
    out += "\nfree items ";
    for (WORD f = items.GetFreeHead(); f; f = items.At(f).next)
        add(f);
    return out;
}

// Walks to far days take each stream's dates before the day at once. Run both ways from the same pools, every
// answer, every cursor left behind (slot for slot, the checkpoints included) and every step after must be
// the same: over several blocks of 2,048, with many events starting and ending on one day, ties, deleted
// dates, and the chains made under other ordering flags than the walk's (so that a chain's order on one day
// is not the event order).
TEST_F(OccurrenceCursors, FarWalksTakeTheStreamsAtOnceAndLeaveTheCursorsOfPlainSteps) {
    std::mt19937 rng(20261219);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const WORD l = NewList();
    CEventList& list = L(l);
    const DWORD base = Day("20100101");
    const char* texts[] = {"a", "b", "B", "ab", "c"};
    for (int i = 0; i < 560; ++i) {
        const bool single = i >= 200;
        const Shape& s = Shapes()[size_t(pick(int(Shapes().size())))];
        // Few start days, so that many events start and end on one day.
        const DWORD start = base + DWORD(7 * pick(60) + pick(2));
        const DWORD until = single ? start : start + DWORD(7 * (3 + pick(30)) + pick(2));
        VLEventRule r;
        SetDefaultEventRule(&r);
        r.startDate.SetDate(start);
        r.untilDate.SetDate(until);
        if (!single) s.rule(r);
        r.priority = BYTE(pick(2));
        if (pick(2)) r.startTime = short(60 * (8 + pick(3)));
        const WORD e = list.AddEvent(r, texts[pick(5)], 1);
        ASSERT_NE(e, 0xFFFF);
        if (!e) continue;
        VLEvent* ev = list.EventAt(e);
        if (!single && ev->occurrenceCount > 3 && pick(3) == 0) {
            DWORD d = ev->firstDay;
            for (int k = 1 + pick(ev->occurrenceCount - 2); k > 0; --k)
                d = FetchNextEventOccurrence(d, ev);
            VLDate dd(d);
            DeleteOccurrence(Id(l, e), dd);
        }
    }
    ASSERT_GT(list.GetOccurrenceCount(), 3 * 2048);
    const DWORD first = list.EventAt(list.FirstSingle())->firstDay;

    CCursorArray& cursors = App().m_Cursors;
    CCursorItemArray& items = App().m_CursorItems;
    // One run of walks: far days, then steps either way and walks back and on from there.
    auto run = [&](const std::vector<DWORD>& days, std::mt19937 steps) {
        std::string out;
        for (DWORD day : days) {
            WORD c = 0;
            const BOOL found = WalkToDay(list, c, day);
            out += "\nday " + Ymd(day) + (found ? " found " : " none ") + std::to_string(c) + " " +
                   std::to_string(At(c).listOccurrence) + " " + Describe(At(c));
            for (int k = 0; k < 40; ++k) {
                const int moved = steps() % 3 ? StepForward(list, c) : StepBackward(list, c);
                out += "\n " + std::to_string(moved) + " " + std::to_string(At(c).listOccurrence) + " " +
                       Describe(At(c));
            }
        }
        return out + PoolState(list, cursors, items);
    };
    struct Flags {
        BOOL showStart, showEnd, timedAfterUntimed;
    };
    static Flags flags;
    EngineLinks().orderFlags = [](BOOL& s, BOOL& e, BOOL& t) {
        s = flags.showStart;
        e = flags.showEnd;
        t = flags.timedAfterUntimed;
    };
    const DWORD skippedBefore = StepsSkipped();
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        flags = {round % 3 == 1, FALSE, round % 3 == 2};
        std::vector<DWORD> days;
        for (int k = 1 + pick(4); k > 0; --k)
            days.push_back(first - 20 + DWORD(pick(k == 1 ? 1000 : 400)));
        if (round % 4 == 0) std::sort(days.begin(), days.end());
        const std::mt19937 steps(rng());
        list.FreeCursors();
        PoolCopy<strCursor> keptCursors;
        PoolCopy<strCursorItem> keptItems;
        keptCursors.Save(cursors);
        keptItems.Save(items);
        WalkOneByOne(true);
        const std::string plain = run(days, steps);
        WalkOneByOne(false);
        list.FreeCursors();
        keptCursors.Restore(cursors);
        keptItems.Restore(items);
        const std::string skipped = run(days, steps);
        ASSERT_EQ(skipped, plain);
    }
    EngineLinks().orderFlags = nullptr;
    // The runs above took the fast way for most of the way.
    EXPECT_GT(StepsSkipped() - skippedBefore, 24u * 1000u);
}

// The steps a walk keeps stay for the events whose rules did not change when a list's cursors go: rules
// changed in place, several times between walks, so that events keep their slots and counts (a deleted date
// given back for another, every day for every other day, dates moved by whole weeks), must walk their new
// dates.
TEST_F(OccurrenceCursors, RulesChangedInPlaceWalkTheirNewDatesAfterTheirStepsWereKept) {
    std::mt19937 rng(20261220);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const WORD l = NewList();
    CEventList& list = L(l);
    const DWORD base = Day("20050103");
    std::vector<WORD> repeating;
    for (int i = 0; i < 90; ++i) {
        const bool single = i >= 40;
        VLEventRule r;
        SetDefaultEventRule(&r);
        const DWORD start = base + DWORD(pick(300));
        r.startDate.SetDate(start);
        r.untilDate.SetDate(single ? start : start + DWORD(30 + pick(200)));
        if (!single && pick(2)) r.weekdays = MakeDayOfWeek(1 + pick(7));
        r.priority = BYTE(pick(2));
        const WORD e = list.AddEvent(r, pick(2) ? "a" : "b", 1);
        ASSERT_GT(e, 0);
        ASSERT_NE(e, 0xFFFF);
        if (!single) repeating.push_back(e);
    }
    const auto walkMatches = [&] {
        std::vector<Expected> want;
        for (WORD e = list.GetFirstEventIndex(); e; e = list.EventAt(e)->nextInList) {
            VLEvent* ev = list.EventAt(e);
            DWORD d = ev->firstDay;
            for (WORD n = 1; n <= ev->occurrenceCount && d; ++n, d = FetchNextEventOccurrence(d, ev))
                want.push_back({d, e, n});
        }
        std::stable_sort(want.begin(), want.end(), [&](const Expected& x, const Expected& y) {
            if (x.date != y.date) return x.date < y.date;
            return x.event != y.event && EventOrder(list.EventAt(x.event), list.EventAt(y.event)) == 1;
        });
        ASSERT_EQ(list.GetOccurrenceCount(), want.size());
        WORD c = NearestCursor(list, 1, 0);
        ASSERT_NE(c, 0);
        if (At(c).listOccurrence == 0) {
            ASSERT_EQ(StepForward(list, c), 1);
        }
        for (size_t n = 0; n < want.size(); ++n) {
            ASSERT_EQ(Describe(At(c)), Describe(want[n])) << "forward at " << n + 1;
            ASSERT_EQ(StepForward(list, c), n + 1 < want.size() ? 1 : 0);
        }
        for (size_t n = want.size(); n-- > 0;) {
            ASSERT_EQ(Describe(At(c)), Describe(want[n])) << "backward at " << n + 1;
            ASSERT_EQ(StepBackward(list, c), n > 0 ? 1 : 0);
        }
        // And far walks, which take the streams' kept dates at once.
        for (int k = 0; k < 6; ++k) {
            const DWORD day = want.front().date + DWORD(pick(int(want.back().date - want.front().date) + 1));
            list.FreeCursors();
            WORD w = 0;
            const BOOL found = WalkToDay(list, w, day);
            const auto at = std::lower_bound(want.begin(), want.end(), day,
                                             [](const Expected& x, DWORD d) { return x.date < d; });
            ASSERT_EQ(found, at != want.end() && at->date == day ? TRUE : FALSE) << Ymd(day);
            if (found) {
                ASSERT_EQ(Describe(At(w)), Describe(*at)) << Ymd(day);
            }
        }
    };
    walkMatches();
    // The date of the event's occurrence number n.
    const auto nth = [&](VLEvent* ev, int n) {
        DWORD d = ev->firstDay;
        for (; n > 1 && d; --n)
            d = FetchNextEventOccurrence(d, ev);
        return d;
    };
    std::map<WORD, DWORD> deleted;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Several changes before the next walk, so that an event can end up with its old count and slots.
        for (int k = 0; k < 6; ++k) {
            const WORD index = repeating[size_t(pick(int(repeating.size())))];
            VLEvent* ev = list.EventAt(index);
            VLEventRule r = ev->rule;
            switch (pick(3)) {
            case 0: {
                // Another date deleted in place of the one deleted before: the dates before both stay.
                if (ev->occurrenceCount < 5) break;
                VLDate other(nth(ev, 2 + pick(ev->occurrenceCount - 3)));
                if (deleted.count(index)) {
                    VLDate back(deleted[index]);
                    ASSERT_EQ(AddOccurrence(Id(l, index), back), 1);
                }
                if (other.JulianDate() != deleted[index] && DeleteOccurrence(Id(l, index), other))
                    deleted[index] = other.JulianDate();
                break;
            }
            case 1: {
                // Every day or every other day, the count kept: the first date stays, the next one moves.
                if (GetDayOfWeek(r.weekdays) != 1 || deleted.count(index)) break;
                const WORD count = ev->occurrenceCount;
                r.interval = WORD(r.interval == 1 ? 2 : 1);
                r.untilDate.SetDate(ev->firstDay + DWORD(count - 1) * r.interval);
                ASSERT_EQ(list.ModifyEvent(ev, r), 1);
                break;
            }
            default: {
                const DWORD weeks = DWORD(7 * (1 + pick(3)));
                r.startDate.SetDate(r.startDate.JulianDate() + weeks);
                r.untilDate.SetDate(r.untilDate.JulianDate() + weeks);
                ASSERT_EQ(list.ModifyEvent(ev, r), 1);
                deleted.erase(index);
                break;
            }
            }
        }
        walkMatches();
        list.FreeCursors();
        walkMatches();
    }
}

TEST_F(OccurrenceCursors, ThreeThousandSinglesAnsweredFromTheEndCursorAndMetOnceGoingBack) {
    const WORD l = NewList();
    const DWORD first = Day("20000101");
    for (int i = 0; i < 3000; ++i) {
        VLEventRule r = Daily(Ymd(first + DWORD(i / 3)).c_str(), Ymd(first + DWORD(i / 3)).c_str());
        const std::string text = "e" + std::to_string(1000 + i);
        ASSERT_GT(L(l).AddEvent(r, text.c_str(), 1), 0);
    }
    CEventList& list = L(l);
    ASSERT_EQ(list.GetOccurrenceCount(), 3000);
    const WORD base = BaseCursor(list);
    const WORD end = At(base).next;
    ASSERT_NE(end, 0);
    EXPECT_EQ(At(base).listOccurrence, 1);
    EXPECT_EQ(At(end).listOccurrence, 3000);
    EXPECT_EQ(At(end).blockMark, 2048);
    EXPECT_EQ(At(end).head, base);
    const VLOccurrence* o = FetchOccurrence(l, DWORD(2998) << 16, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->date.JulianDate(), first + 999);
    EXPECT_EQ(At(base).listOccurrence, 1) << "walked from the start";
    EXPECT_EQ(At(end).listOccurrence, 2999);
    // The middle one of the last day's three (later text first).
    EXPECT_EQ(std::string(list.EventAt(o->event)->text), "e3998");

    WORD c = end;
    while (StepForward(list, c)) {
    }
    std::set<WORD> met;
    int steps = 0;
    DWORD previous = 0xFFFFFFFF;
    do {
        ++steps;
        EXPECT_TRUE(met.insert(At(c).event).second) << "met twice: " << At(c).event;
        EXPECT_LE(At(c).date, previous);
        previous = At(c).date;
    } while (StepBackward(list, c));
    EXPECT_EQ(steps, 3000);
    EXPECT_EQ(met.size(), 3000u);
    // One cursor per block mark at most, whatever the walks left behind.
    std::set<WORD> marks;
    for (WORD i = base; i; i = At(i).next)
        EXPECT_TRUE(marks.insert(At(i).blockMark).second) << At(i).blockMark;
    // Any change of the list gives every cursor and item back.
    auto freeCursors = [&] {
        CCursorArray& pool = App().m_Cursors;
        int n = 0;
        for (WORD i = pool.GetFreeHead(); i && n < 100000; i = pool.At(i).next)
            ++n;
        return n;
    };
    const int freeCursorsBefore = freeCursors();
    list.RemoveEvent(list.EventAt(1));
    EXPECT_EQ(list.GetCursor(), 0);
    EXPECT_EQ(freeCursors(), freeCursorsBefore + int(marks.size()));
}

// A forward walk that passes a block no cursor marks yet leaves a new cursor there and walks on from it
// (a cursor the walk's tables have not met before).
TEST_F(OccurrenceCursors, AForwardWalkIntoAnUnmarkedBlockLeavesACursorThereAndWalksOn) {
    const WORD l = NewList();
    const DWORD first = Day("20000101");
    VLEventRule r = Daily("20000101", Ymd(first + 4999).c_str());
    ASSERT_GT(L(l).AddEvent(r, "daily", 1), 0);
    CEventList& list = L(l);
    ASSERT_EQ(list.GetOccurrenceCount(), 5000);
    const WORD base = BaseCursor(list);
    ASSERT_EQ(At(At(base).next).blockMark, 4096);
    WORD c = base;
    int steps = 1;
    while (StepForward(list, c)) {
        ++steps;
        ASSERT_EQ(At(c).date, first + DWORD(steps - 1));
        ASSERT_EQ(At(c).listOccurrence, steps);
    }
    EXPECT_EQ(steps, 5000);
    std::set<WORD> marks;
    for (WORD i = base; i; i = At(i).next)
        EXPECT_TRUE(marks.insert(At(i).blockMark).second) << At(i).blockMark;
    EXPECT_EQ(marks, (std::set<WORD>{0, 2048, 4096}));
}

} // namespace
