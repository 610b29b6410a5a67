#include "data/OccurrenceCursors.h"

#include "AppLinks.h"
#include "OccurrenceOrder.h"
#include "base/CollationKey.h"
#include "data/OccurrenceEngine.h"

#include "data/EngineLinks.h"
#include "ui/CWinApp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum : WORD { kSingles = 0, kMultiples = 1, kOneEvent = 2 };
constexpr WORD kBlock = 2048;

// The pools are members of the application, so they stay where they are while it does; looked up once per
// application rather than on every step.
struct Pools {
    CWinApp* app = nullptr;
    CCursorArray* cursors = nullptr;
    CCursorItemArray* items = nullptr;
};
Pools& CurrentPools() {
    static Pools pools;
    if (AfxGetApp() != pools.app) {
        pools.app = AfxGetApp();
        pools.cursors = AppCursors();
        pools.items = AppCursorItems();
    }
    return pools;
}
CCursorArray& Cursors() {
    return *CurrentPools().cursors;
}
CCursorItemArray& Items() {
    return *CurrentPools().items;
}
// Each event's place in the event order among the events of its list, so that a step compares two
// integers where the order would compare texts. Made with a list's base cursor: every change of a list
// frees its cursors, so a list that has a cursor has the ranks of its present events. Remade when the
// layout's ordering flags differ from those it was made under.
// Beside the ranks, each repeating event's steps already taken: a walk passes the same occurrences again
// and again (pages are rebuilt, walks turn back), and the rule arithmetic is the dearest part of a step.
// A slot per event occurrence number holds one date and the rule's answers from it, so it is a plain
// cache of the rule's answers; events whose steps search around added or moved dates are not kept.
constexpr DWORD kUnknown = 0xFFFFFFFF;
struct StepMemo {
    DWORD date = 0;
    DWORD next = kUnknown;
    DWORD prev = kUnknown;
};
// What an event's text key was made from: a key depends on the first letter and the text only, so a key
// whose sources are unchanged is kept when the ranks are made again.
struct KeySource {
    bool known = false;
    char letter = 0;
    std::string text;
    bool Same(const VLEvent& e) const {
        return known && letter == e.firstLetter && std::strcmp(text.c_str(), LPCSTR(e.text)) == 0;
    }
    void Set(const VLEvent& e) {
        known = true;
        letter = e.firstLetter;
        text = LPCSTR(e.text);
    }
};
// What an event's kept steps were taken from: the rule's answers for an event that is kept (Memoised) depend
// on these and on the settings' last year alone, so the steps of an event whose sources are unchanged stay
// when the ranks are made again.
void StepSourceOf(const VLEvent& e, std::vector<DWORD>& out) {
    const VLEventRule& r = e.rule;
    out.clear();
    const auto date = [&](const VLDate& d) {
        out.push_back(d.GetDay());
        out.push_back(d.GetMonth());
        out.push_back(d.GetYear());
        out.push_back(DWORD(WORD(d.GetTime())));
    };
    for (DWORD v : {DWORD(e.firstDay), DWORD(e.occurrenceCount), DWORD(e.stepDays), DWORD(e.strategy),
                    DWORD(r.interval), DWORD(r.months), DWORD(WORD(r.year)), DWORD(WORD(r.startTime)),
                    DWORD(WORD(r.endTime)), DWORD(r.positions), DWORD(r.weekdays), DWORD(BYTE(r.dayOfMonth)),
                    DWORD(r.priority), DWORD(r.weekendMode), DWORD(r.intervalYears), DWORD(r.intervalMonths),
                    DWORD(r.intervalWeeks), DWORD(r.strategyGiven)})
        out.push_back(v);
    date(r.startDate);
    date(r.untilDate);
    for (DWORD d = DateSetNext(e.deletedDates, 0); d; d = DateSetNext(e.deletedDates, d))
        out.push_back(d);
}

struct Ranks {
    // Texts' order keys, made on first use; each stays where it is while the ranks do.
    std::vector<std::unique_ptr<std::string>> textKey;
    std::vector<KeySource> keySource;
    // Per event, what its kept steps were taken from (none when it has none): the events' sources one after
    // another in slot order, and each one's place there.
    std::vector<DWORD> stepSources;
    std::vector<std::pair<DWORD, DWORD>> stepSourceAt;
    std::vector<WalkEvent> events;
    std::vector<StepMemo> memo;
    // The events of the chains in their order when the ranks were made.
    std::vector<WORD> order;
    // Whether each event of the order was found strictly before the next.
    bool orderChecked = false;
    BOOL flags[3] = {};
    // The rules of open events end at the settings' last year.
    WORD lastYear = 0;
    unsigned generation = 0;
};
std::unordered_map<const CEventList*, Ranks>& RankTable() {
    static std::unordered_map<const CEventList*, Ranks> table;
    return table;
}
const WalkEvent* g_events = nullptr;
Ranks* g_ranks = nullptr;

std::string TextKeyOf(const VLEvent& e) {
    std::string key;
    const char letter[2] = {e.firstLetter, 0};
    AppendCollationKey(key, letter, true);
    AppendCollationKey(key, e.text, true);
    AppendCollationKey(key, e.text, false);
    return key;
}

bool Memoised(const VLEvent& e) {
    return !e.addedDates && !(e.rule.weekendMode >= 1 && e.rule.weekendMode <= 3);
}

// The event order as a comparison of its whole tuple: below 0 when x comes first, 0 only when every part
// is equal.
int OrderOf(const WalkEvent& x, const WalkEvent& y, const BOOL flags[3]) {
    const EventOrderFields &a = x.fields, &b = y.fields;
    if (const int r = OrderBeforeTexts(a.startTime, a.endTime, a.priority, b.startTime, b.endTime, b.priority,
                                       flags[0], flags[1], flags[2]))
        return r == 1 ? -1 : 1;
    if (const int t = x.textKey->compare(*y.textKey)) return t > 0 ? -1 : 1;
    if (a.listIndex != b.listIndex) return a.listIndex < b.listIndex ? -1 : 1;
    return a.eventIndex < b.eventIndex ? -1 : a.eventIndex > b.eventIndex ? 1 : 0;
}

// Whether the order the ranks were last made in is still the sorted order of the events: the same events,
// each strictly before the next. The order is then the only one a sort can give, since no two are equal;
// most remakings follow a change of one event or none, and checking costs one comparison an event.
// A pair found in order last time needs no new comparison when neither event's fields or key changed and
// the flags did not: a kept key is the same object, and no new key can take an old one's place while the
// ranks are made, since the old keys live until then.
bool OrderStands(const std::vector<WORD>& order, const std::vector<WORD>& events, const WalkEvent* walk,
                 const BOOL flags[3], const std::vector<WalkEvent>& before, bool checked) {
    if (order.size() != events.size() || events.empty()) return false;
    WORD top = 0;
    for (WORD e : events)
        top = std::max(top, e);
    std::vector<BYTE> seen(size_t(top) + 1, 0);
    for (WORD e : events) {
        if (seen[e]) return false;
        seen[e] = 1;
    }
    for (WORD e : order) {
        if (e > top || seen[e] != 1) return false;
        seen[e] = 2;
    }
    const auto same = [&](WORD e) {
        if (e >= before.size()) return false;
        const EventOrderFields &a = walk[e].fields, &b = before[e].fields;
        return walk[e].textKey == before[e].textKey && a.startTime == b.startTime && a.endTime == b.endTime &&
               a.priority == b.priority && a.listIndex == b.listIndex && a.eventIndex == b.eventIndex;
    };
    bool previous = checked && same(order[0]);
    for (size_t n = 1; n < order.size(); ++n) {
        const bool now = checked && same(order[n]);
        if (!(previous && now) && OrderOf(walk[order[n - 1]], walk[order[n]], flags) >= 0) return false;
        previous = now;
    }
    return true;
}

// How many event records ahead the making of the ranks asks for.
constexpr size_t kAhead = 8;

void MakeRanks(CEventList& list, Ranks& r, const BOOL flags[3], WORD lastYear) {
    const bool sameFlags = flags[0] == r.flags[0] && flags[1] == r.flags[1] && flags[2] == r.flags[2];
    for (int k = 0; k < 3; ++k)
        r.flags[k] = flags[k];
    const bool sameYear = r.lastYear == lastYear;
    r.lastYear = lastYear;
    const size_t size = size_t(list.Events().GetSize());
    // The event records are read in slot order, where the processor overlaps the reads; following the date
    // chains through the records would wait for one record after another.
    std::vector<WORD> link(size);
    for (size_t i = 0; i < size; ++i) {
        if (i + kAhead < size) __builtin_prefetch(&list.EventAt(WORD(i + kAhead))->nextByDate);
        link[i] = list.EventAt(WORD(i))->nextByDate;
    }
    std::vector<WORD> events;
    for (WORD i = list.FirstSingle(); i && i < size; i = link[i])
        events.push_back(i);
    const size_t singles = events.size();
    for (WORD i = list.FirstMultiple(); i && i < size; i = link[i])
        events.push_back(i);
    enum : BYTE { kOff, kSingle, kMultiple };
    std::vector<BYTE> chain(size, kOff);
    for (size_t n = 0; n < events.size(); ++n)
        chain[events[n]] = n < singles ? kSingle : kMultiple;
    std::vector<std::unique_ptr<std::string>> made = std::move(r.textKey);
    r.textKey.clear();
    r.textKey.resize(size);
    r.keySource.resize(size);
    const std::vector<WalkEvent> before = std::move(r.events);
    r.events.assign(size, WalkEvent{});
    static std::vector<DWORD> source;
    std::vector<BYTE> newSource(size, 0);
    std::vector<DWORD> sources;
    sources.reserve(r.stepSources.size());
    std::vector<std::pair<DWORD, DWORD>> sourceAt(size, {0, 0});
    for (size_t i = 0; i < size; ++i) {
        // The records and texts a few events on, asked for before they are read.
        if (i + kAhead < size && chain[i + kAhead] != kOff) {
            const VLEvent* ahead = list.EventAt(WORD(i + kAhead));
            __builtin_prefetch(&ahead->rule);
            __builtin_prefetch(&ahead->text);
            __builtin_prefetch(&ahead->firstLetter);
        }
        if (i + kAhead / 2 < size && chain[i + kAhead / 2] != kOff)
            __builtin_prefetch(LPCSTR(list.EventAt(WORD(i + kAhead / 2))->text));
        if (chain[i] == kOff) continue;
        const VLEvent& e = *list.EventAt(WORD(i));
        if (i < made.size() && made[i] && r.keySource[i].Same(e)) {
            r.textKey[i] = std::move(made[i]);
        } else {
            r.textKey[i] = std::make_unique<std::string>(TextKeyOf(e));
            r.keySource[i].Set(e);
        }
        WalkEvent& w = r.events[i];
        w.fields = {e.rule.startTime, e.rule.endTime, e.rule.priority, e.listIndex, e.eventIndex};
        w.textKey = r.textKey[i].get();
        // Occurrence numbers 1 to the count; the slots either side keep a stray number harmless.
        if (chain[i] == kMultiple && Memoised(e)) {
            w.memoLength = DWORD(e.occurrenceCount) + 2;
            // Read while the record is at hand.
            StepSourceOf(e, source);
            const auto [at, length] =
                i < r.stepSourceAt.size() ? r.stepSourceAt[i] : std::pair<DWORD, DWORD>{0, 0};
            newSource[i] = length != source.size() || !std::equal(source.begin(), source.end(),
                                                                  r.stepSources.begin() + std::ptrdiff_t(at));
            sourceAt[i] = {DWORD(sources.size()), DWORD(source.size())};
            sources.insert(sources.end(), source.begin(), source.end());
        }
    }
    r.stepSources.swap(sources);
    r.stepSourceAt.swap(sourceAt);
    // The kept steps lie in the order of the multiples chain.
    DWORD slots = 0;
    for (size_t n = singles; n < events.size(); ++n) {
        WalkEvent& w = r.events[events[n]];
        if (!w.memoLength) continue;
        w.memoBase = slots;
        slots += w.memoLength;
    }
    // An event's kept steps stay where its slots and sources are as they were.
    const bool keepAny = sameYear && r.memo.size() == slots;
    if (!keepAny) {
        r.memo.assign(slots, StepMemo{});
    } else {
        for (size_t n = singles; n < events.size(); ++n) {
            const WORD i = events[n];
            const WalkEvent& w = r.events[i];
            if (!w.memoLength || (!newSource[i] && i < before.size() && before[i].memoBase == w.memoBase &&
                                  before[i].memoLength == w.memoLength))
                continue;
            std::fill(r.memo.begin() + std::ptrdiff_t(w.memoBase),
                      r.memo.begin() + std::ptrdiff_t(w.memoBase + w.memoLength), StepMemo{});
        }
    }
    // The copied fields answer as the records would, without visiting them again.
    const WalkEvent* walk = r.events.data();
    r.orderChecked = OrderStands(r.order, events, walk, r.flags, before, r.orderChecked && sameFlags);
    if (r.orderChecked) {
        events = r.order;
    } else {
        std::sort(events.begin(), events.end(), [&](WORD x, WORD y) {
            return x != y && FieldsOrderFirst(walk[x].fields, *walk[x].textKey, walk[y].fields,
                                              *walk[y].textKey, r.flags[0], r.flags[1], r.flags[2]);
        });
    }
    r.order = events;
    for (size_t n = 0; n < events.size(); ++n)
        r.events[events[n]].rank = WORD(n + 1);
    static unsigned generations = 0;
    r.generation = ++generations;
}

// The ranks for a walk on the list, remade when they are stale.
unsigned g_generation = 0;
const WalkEvent* RanksOf(CEventList& list, bool fresh) {
    // Steps come in runs on one list; the table's entries stay where they are.
    static const CEventList* lastList = nullptr;
    static Ranks* lastRanks = nullptr;
    if (lastList != &list) {
        lastRanks = &RankTable()[&list];
        lastList = &list;
    }
    Ranks& r = *lastRanks;
    BOOL flags[3];
    EventOrderFlags(flags[0], flags[1], flags[2]);
    const WORD lastYear = EngineLastYear();
    if (fresh || r.events.size() != size_t(list.Events().GetSize()) || flags[0] != r.flags[0] ||
        flags[1] != r.flags[1] || flags[2] != r.flags[2] || lastYear != r.lastYear)
        MakeRanks(list, r, flags, lastYear);
    g_generation = r.generation;
    g_ranks = &r;
    return r.events.data();
}

// The slot of the event's occurrence number n, made to hold that date; null for an event not kept.
StepMemo* MemoOf(WORD event, WORD n, DWORD date) {
    if (event >= g_ranks->events.size()) return nullptr;
    const WalkEvent& w = g_events[event];
    if (n >= w.memoLength) return nullptr;
    StepMemo& m = g_ranks->memo[w.memoBase + n];
    if (m.date != date) m = {date, kUnknown, kUnknown};
    return &m;
}

// FetchNextEventOccurrence / FetchPrevEventOccurrence from the event's occurrence on the date, m being
// that occurrence's slot (MemoOf).
DWORD NextOf(CEventList& list, WORD event, DWORD date, StepMemo* m) {
    if (m && m->next != kUnknown) return m->next;
    const DWORD next = FetchNextEventOccurrence(date, list.EventAt(event));
    if (m) m->next = next;
    return next;
}
DWORD PrevOf(CEventList& list, WORD event, DWORD date, StepMemo* m) {
    if (m && m->prev != kUnknown) return m->prev;
    const DWORD prev = FetchPrevEventOccurrence(date, list.EventAt(event));
    if (m) m->prev = prev;
    return prev;
}

// The item pool of the walk in progress, set by every entry point so that a step does not look it up
// once per stream.
CCursorItemArray* g_items = nullptr;
inline strCursorItem& Item(WORD i) {
    return g_items->At(i);
}

// Beside each cursor's linked items, their dates and ranks in contiguous arrays, so that choosing the
// next stream reads a few cache lines rather than one pool record per stream. Rebuilt from the items
// whenever it was made for another list or under other ranks.
// Date and rank in one integer each way, so that choosing is one comparison per stream; a stream with no
// occurrence that way has a key no other key passes. One array per way, so a choice reads only its own.
constexpr uint64_t kNoForward = ~uint64_t(0), kNoBackward = 0;
struct Streams {
    std::vector<uint64_t> forward;
    std::vector<uint64_t> backward;
    std::vector<WORD> item;
    // The kept steps of the stream's event as it was entered (a one-event stream keeps its event), so that
    // a move finds its slot without the event's record.
    std::vector<WORD> memoEvent;
    std::vector<DWORD> memoBase;
    std::vector<DWORD> memoLength;
    // The stream's forward occurrence number as last seen: only a hint of which kept step comes next.
    std::vector<WORD> forwardNumber;
    size_t size() const { return item.size(); }
    void clear() {
        forwardNumber.clear();
        forward.clear();
        backward.clear();
        item.clear();
        memoEvent.clear();
        memoBase.clear();
        memoLength.clear();
    }
};
struct CursorStreams {
    const CEventList* list = nullptr;
    unsigned generation = 0;
    Streams streams;
    // The kept steps of the list when the streams were made; for hints only.
    const StepMemo* memo = nullptr;
    // The date of the occurrence before the one the cursor faces forward on, when its last step was one
    // forward (0 before the first occurrence).
    DWORD before = 0;
    bool haveBefore = false;
};
std::vector<CursorStreams>& StreamTable() {
    static std::vector<CursorStreams> table;
    return table;
}
Streams* g_streams = nullptr;
// What the move in progress chose, added and removed.
WORD g_chosen = 0, g_added = 0, g_removed = 0;

// Where each item's entry sits in its cursor's arrays; checked before use, since an entry can be stale.
std::vector<WORD>& SlotOf() {
    static std::vector<WORD> slots;
    return slots;
}
void NoteSlot(WORD item, size_t k) {
    std::vector<WORD>& slots = SlotOf();
    if (slots.size() <= item) slots.resize(size_t(item) + 1);
    slots[item] = WORD(k);
}

uint64_t ForwardKey(const strCursorItem& it) {
    return it.forwardDate ? uint64_t(it.forwardDate) << 16 | g_events[it.forwardEvent].rank : kNoForward;
}
uint64_t BackwardKey(const strCursorItem& it) {
    return it.backwardDate ? uint64_t(it.backwardDate) << 16 | g_events[it.backwardEvent].rank : kNoBackward;
}

void Append(Streams& v, WORD i) {
    const strCursorItem& it = Item(i);
    NoteSlot(i, v.size());
    v.forward.push_back(ForwardKey(it));
    v.backward.push_back(BackwardKey(it));
    v.item.push_back(i);
    const bool one = it.kind == kOneEvent && it.forwardEvent < g_ranks->events.size();
    v.memoEvent.push_back(one ? it.forwardEvent : WORD(0));
    v.memoBase.push_back(one ? g_events[it.forwardEvent].memoBase : 0);
    v.memoLength.push_back(one ? g_events[it.forwardEvent].memoLength : 0);
    v.forwardNumber.push_back(it.forwardOccurrence);
}

Streams& StreamsOf(const CEventList& list, WORD cursor, const strCursor& c) {
    std::vector<CursorStreams>& table = StreamTable();
    if (table.size() <= cursor) table.resize(size_t(cursor) + 1);
    CursorStreams& cs = table[cursor];
    if (cs.list != &list || cs.generation != g_generation) {
        cs.list = &list;
        cs.generation = g_generation;
        cs.haveBefore = false;
        cs.memo = g_ranks->memo.data();
        cs.streams.clear();
        for (WORD i = c.firstItem; i; i = Item(i).next)
            Append(cs.streams, i);
    }
    return cs.streams;
}

void ForgetStreams(WORD cursor) {
    if (cursor < StreamTable().size()) StreamTable()[cursor].list = nullptr;
}

// After a move: the entries of the items it touched follow them (or go with them).
void Refresh(WORD item, bool removed) {
    if (!item || !g_streams) return;
    Streams& v = *g_streams;
    size_t k = item < SlotOf().size() ? SlotOf()[item] : v.size();
    if (k >= v.size() || v.item[k] != item)
        for (k = 0; k < v.size() && v.item[k] != item; ++k) {
        }
    if (k < v.size()) {
        if (removed) {
            v.forward[k] = v.forward.back();
            v.backward[k] = v.backward.back();
            v.item[k] = v.item.back();
            v.memoEvent[k] = v.memoEvent.back();
            v.memoBase[k] = v.memoBase.back();
            v.memoLength[k] = v.memoLength.back();
            v.forwardNumber[k] = v.forwardNumber.back();
            v.forward.pop_back();
            v.backward.pop_back();
            v.item.pop_back();
            v.memoEvent.pop_back();
            v.memoBase.pop_back();
            v.memoLength.pop_back();
            v.forwardNumber.pop_back();
            if (k < v.size()) NoteSlot(v.item[k], k);
        } else {
            const strCursorItem& it = Item(item);
            v.forward[k] = ForwardKey(it);
            v.backward[k] = BackwardKey(it);
            v.forwardNumber[k] = it.forwardOccurrence;
        }
        return;
    }
    if (!removed) Append(v, item);
}

// Where the stream chosen last sits in the arrays.
size_t g_chosenAt = 0;

// The first entry with the best key: four running bests over interleaved entries, so that each comparison
// need not wait for the one before it, then the best of the four, the earlier entry on a tie.
template <class Better> inline size_t FirstBest(const uint64_t* key, size_t n, uint64_t none, Better better) {
    uint64_t b0 = none, b1 = none, b2 = none, b3 = none;
    size_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const uint64_t k0 = key[k], k1 = key[k + 1], k2 = key[k + 2], k3 = key[k + 3];
        const bool c0 = better(k0, b0), c1 = better(k1, b1), c2 = better(k2, b2), c3 = better(k3, b3);
        b0 = c0 ? k0 : b0;
        a0 = c0 ? k : a0;
        b1 = c1 ? k1 : b1;
        a1 = c1 ? k + 1 : a1;
        b2 = c2 ? k2 : b2;
        a2 = c2 ? k + 2 : a2;
        b3 = c3 ? k3 : b3;
        a3 = c3 ? k + 3 : a3;
    }
    for (; k < n; ++k) {
        const bool c = better(key[k], b0);
        b0 = c ? key[k] : b0;
        a0 = c ? k : a0;
    }
    const auto pick = [&](uint64_t& b, size_t& a, uint64_t ob, size_t oa) {
        if (better(ob, b) || (ob == b && oa < a)) {
            b = ob;
            a = oa;
        }
    };
    pick(b0, a0, b1, a1);
    pick(b0, a0, b2, a2);
    pick(b0, a0, b3, a3);
    return b0 == none ? 0 : a0;
}

// The first stream with the smallest forward key (the largest backward key); 0 when none has one.
WORD SelectForward() {
    const uint64_t* key = g_streams->forward.data();
    const size_t n = g_streams->size();
    const size_t at = FirstBest(key, n, kNoForward, [](uint64_t x, uint64_t y) { return x < y; });
    g_chosenAt = at;
    if (at >= n || key[at] == kNoForward) return 0;
    // The kept step the move will read, asked for beside the item's record rather than after it.
    const Streams& v = *g_streams;
    if (v.forwardNumber[at] < v.memoLength[at])
        __builtin_prefetch(&g_ranks->memo[v.memoBase[at] + v.forwardNumber[at]]);
    return v.item[at];
}

WORD SelectBackward() {
    const uint64_t* key = g_streams->backward.data();
    const size_t n = g_streams->size();
    const size_t at = FirstBest(key, n, kNoBackward, [](uint64_t x, uint64_t y) { return x > y; });
    g_chosenAt = at;
    return at < n && key[at] != kNoBackward ? g_streams->item[at] : WORD(0);
}

// MemoOf for the stream just chosen, from the arrays when they hold its event.
StepMemo* ChosenMemo(WORD item, WORD event, WORD n, DWORD date) {
    const Streams& v = *g_streams;
    const size_t k = g_chosenAt;
    if (k >= v.size() || v.item[k] != item || v.memoEvent[k] != event) return MemoOf(event, n, date);
    if (n >= v.memoLength[k]) return nullptr;
    StepMemo& m = g_ranks->memo[v.memoBase[k] + n];
    if (m.date != date) m = {date, kUnknown, kUnknown};
    return &m;
}

WORD NewItem(WORD kind) {
    const WORD i = Items().NewSlot();
    if (i) {
        Item(i) = strCursorItem{};
        Item(i).kind = kind;
    }
    return i;
}

void AppendItem(strCursor& c, WORD i) {
    strCursorItem& it = Item(i);
    it.next = 0;
    it.prev = c.lastItem;
    (c.lastItem ? Item(c.lastItem).next : c.firstItem) = i;
    c.lastItem = i;
}

void PrependItem(strCursor& c, WORD i) {
    strCursorItem& it = Item(i);
    it.prev = 0;
    it.next = c.firstItem;
    (c.firstItem ? Item(c.firstItem).prev : c.lastItem) = i;
    c.firstItem = i;
}

void RemoveItem(strCursor& c, WORD i) {
    strCursorItem& it = Item(i);
    (it.prev ? Item(it.prev).next : c.firstItem) = it.next;
    (it.next ? Item(it.next).prev : c.lastItem) = it.prev;
    if (c.multiplesItem == i) c.multiplesItem = 0;
    Items().FreeSlot(i);
}

void FreeItems(strCursor& c) {
    while (c.firstItem)
        RemoveItem(c, c.firstItem);
}

// One move of the merge onto the next (or previous) occurrence, without the numbering.
int MoveForwardItems(CEventList& list, strCursor& c) {
    WORD best = SelectForward();
    if (!best) return 0;
    g_chosen = best;
    strCursorItem* it = &Item(best);
    c.event = it->forwardEvent;
    c.eventOccurrence = it->forwardOccurrence;
    if (it->kind == kSingles) {
        const VLEvent* e = list.EventAt(it->forwardEvent);
        it->backwardEvent = it->forwardEvent;
        it->backwardDate = c.date = e->firstDay;
        it->backwardOccurrence = 1;
        it->forwardEvent = e->nextByDate;
        it->forwardDate = e->nextByDate ? list.EventAt(e->nextByDate)->firstDay : 0;
        c.eventOccurrence = 1;
        return 1;
    }
    if (it->kind == kMultiples) {
        const WORD passed = it->forwardEvent;
        const VLEvent* e = list.EventAt(passed);
        it->forwardEvent = e->nextByDate;
        it->forwardDate = e->nextByDate ? list.EventAt(e->nextByDate)->firstDay : 0;
        it->forwardOccurrence = 1;
        const WORD n = NewItem(kOneEvent);
        if (!n) return 0;
        AppendItem(c, n);
        g_added = n;
        it = &Item(n);
        it->forwardEvent = passed;
        it->forwardDate = e->firstDay;
        it->forwardOccurrence = 1;
        best = n;
    }
    c.date = it->forwardDate;
    it->backwardEvent = it->forwardEvent;
    it->backwardDate = it->forwardDate;
    it->backwardOccurrence = it->forwardOccurrence;
    it->forwardDate = NextOf(list, it->backwardEvent, it->backwardDate,
                             ChosenMemo(best, it->backwardEvent, it->backwardOccurrence, it->backwardDate));
    if (it->forwardDate) {
        ++it->forwardOccurrence;
    } else {
        // Used up going forward: the multiples stream takes it as its latest ended event.
        if (c.multiplesItem) {
            const VLEvent* e = list.EventAt(it->backwardEvent);
            strCursorItem& m = Item(c.multiplesItem);
            m.backwardEvent = it->backwardEvent;
            m.backwardDate = e->lastDay;
            m.backwardOccurrence = e->occurrenceCount;
        }
        RemoveItem(c, best);
        g_removed = best;
    }
    return 1;
}

int MoveBackwardItems(CEventList& list, strCursor& c) {
    WORD best = SelectBackward();
    if (!best) return 0;
    g_chosen = best;
    strCursorItem* it = &Item(best);
    c.event = it->backwardEvent;
    c.eventOccurrence = it->backwardOccurrence;
    if (it->kind == kSingles) {
        const VLEvent* e = list.EventAt(it->backwardEvent);
        it->forwardEvent = it->backwardEvent;
        it->forwardDate = c.date = e->firstDay;
        it->forwardOccurrence = 1;
        it->backwardEvent = e->prevByDate;
        it->backwardDate = e->prevByDate ? list.EventAt(e->prevByDate)->firstDay : 0;
        c.eventOccurrence = 1;
        return 1;
    }
    if (it->kind == kMultiples) {
        const WORD passed = it->backwardEvent;
        const VLEvent* e = list.EventAt(passed);
        const VLEvent* prev = e->prevByDate ? list.EventAt(e->prevByDate) : nullptr;
        it->backwardEvent = e->prevByDate;
        it->backwardDate = prev ? prev->lastDay : 0;
        it->backwardOccurrence = prev ? prev->occurrenceCount : 0;
        const WORD n = NewItem(kOneEvent);
        if (!n) return 0;
        AppendItem(c, n);
        g_added = n;
        it = &Item(n);
        it->backwardEvent = passed;
        it->backwardDate = e->lastDay;
        it->backwardOccurrence = e->occurrenceCount;
        c.eventOccurrence = e->occurrenceCount;
        best = n;
    }
    c.date = it->backwardDate;
    it->forwardEvent = it->backwardEvent;
    it->forwardDate = it->backwardDate;
    it->forwardOccurrence = it->backwardOccurrence;
    it->backwardDate = PrevOf(list, it->forwardEvent, it->forwardDate,
                              ChosenMemo(best, it->forwardEvent, it->forwardOccurrence, it->forwardDate));
    if (it->backwardDate) {
        --it->backwardOccurrence;
    } else {
        // Used up going backward: the multiples stream takes it as its earliest event not begun.
        if (c.multiplesItem) {
            const VLEvent* e = list.EventAt(it->forwardEvent);
            strCursorItem& m = Item(c.multiplesItem);
            m.forwardEvent = it->forwardEvent;
            m.forwardDate = e->firstDay;
            m.forwardOccurrence = 1;
        }
        RemoveItem(c, best);
        g_removed = best;
    }
    return 1;
}

// A move, with the cursor's stream array following the items it touched.
template <class Move> int Moved(CEventList& list, strCursor& c, Move move) {
    g_chosen = g_added = g_removed = 0;
    const WORD multiples = c.multiplesItem;
    const int moved = move(list, c);
    if (!moved) return 0;
    Refresh(g_chosen, g_chosen == g_removed);
    // Another stream changes the multiples stream only when it is used up and hands its event over.
    if (multiples && multiples != g_chosen && g_removed) Refresh(multiples, false);
    if (g_added && g_added != g_chosen) Refresh(g_added, g_added == g_removed);
    return moved;
}
int MoveForward(CEventList& list, strCursor& c) {
    return Moved(list, c, MoveForwardItems);
}
int MoveBackward(CEventList& list, strCursor& c) {
    return Moved(list, c, MoveBackwardItems);
}

// Leaves a copy of the cursor at its block's mark, so that later walks start near here.
void Checkpoint(WORD& cursor) {
    strCursor& c = VLCursors::At(cursor);
    const WORD mark = WORD(c.listOccurrence & ~(kBlock - 1));
    WORD target = 0, last = 0;
    for (WORD i = c.head; i; i = VLCursors::At(i).next) {
        last = i;
        if (VLCursors::At(i).blockMark == mark) {
            target = i;
            break;
        }
    }
    if (target == cursor) return;
    if (target) ForgetStreams(target);
    if (target) {
        FreeItems(VLCursors::At(target));
    } else {
        target = Cursors().NewSlot();
        if (!target) return;
        strCursor& t = VLCursors::At(target);
        t = strCursor{};
        ForgetStreams(target);
        t.blockMark = mark;
        t.head = c.head;
        if (last) VLCursors::At(last).next = target;
    }
    strCursor& t = VLCursors::At(target);
    t.date = c.date;
    t.listOccurrence = c.listOccurrence;
    t.event = c.event;
    t.backward = c.backward;
    t.eventOccurrence = c.eventOccurrence;
    t.firstItem = t.lastItem = t.multiplesItem = 0;
    for (WORD i = c.firstItem; i; i = Item(i).next) {
        const WORD n = Items().NewSlot();
        if (!n) break;
        const strCursorItem& from = Item(i);
        strCursorItem& to = Item(n);
        to = from;
        AppendItem(t, n);
        if (i == c.multiplesItem) t.multiplesItem = n;
    }
    cursor = target;
}

// Where cells began their walks on a list by a jump: a copy of the cursor as it stood after walking to each
// such day, outside the chain. A page rebuilt starts from these rather than walking back from where its
// last cell left the cursor. Valid under the ranks they were made with: every change of a list frees its
// cursors, and the next base cursor makes new ranks.
constexpr size_t kSavedPerList = 16;
struct SavedCursor {
    DWORD day = 0; // the day walked to
    strCursor cursor;
    std::vector<strCursorItem> items;
    size_t multiples = SIZE_MAX; // which of the items walks the multiples chains
    unsigned used = 0;
};
struct SavedCursors {
    unsigned generation = 0;
    unsigned clock = 0;
    std::vector<SavedCursor> saved;
};
std::unordered_map<const CEventList*, SavedCursors>& SavedTable() {
    static std::unordered_map<const CEventList*, SavedCursors> table;
    return table;
}

void SaveCursor(SavedCursor& s, DWORD day, const strCursor& c) {
    s.day = day;
    s.cursor = c;
    s.items.clear();
    s.multiples = SIZE_MAX;
    for (WORD i = c.firstItem; i; i = Item(i).next) {
        if (i == c.multiplesItem) s.multiples = s.items.size();
        s.items.push_back(Item(i));
    }
}

// Puts the saved position back in the chain, on the record a checkpoint of it would use, so that the chain
// keeps one cursor per block mark. FALSE, with the chain untouched, when the pools are full.
bool RestoreCursor(CEventList& list, const SavedCursor& s, WORD& cursor) {
    const WORD mark = WORD(s.cursor.listOccurrence & ~(kBlock - 1));
    const WORD head = list.GetCursor();
    WORD target = 0, last = 0;
    for (WORD i = head; i; i = VLCursors::At(i).next) {
        last = i;
        if (VLCursors::At(i).blockMark == mark) {
            target = i;
            break;
        }
    }
    std::vector<WORD> fresh;
    fresh.reserve(s.items.size());
    for (size_t k = 0; k < s.items.size(); ++k) {
        const WORD n = Items().NewSlot();
        if (!n) {
            for (WORD f : fresh)
                Items().FreeSlot(f);
            return false;
        }
        fresh.push_back(n);
    }
    if (target) {
        FreeItems(VLCursors::At(target));
    } else {
        target = Cursors().NewSlot();
        if (!target) {
            for (WORD f : fresh)
                Items().FreeSlot(f);
            return false;
        }
        strCursor& t = VLCursors::At(target);
        t = strCursor{};
        t.blockMark = mark;
        t.head = head;
        if (last) VLCursors::At(last).next = target;
    }
    ForgetStreams(target);
    strCursor& t = VLCursors::At(target);
    t.date = s.cursor.date;
    t.listOccurrence = s.cursor.listOccurrence;
    t.event = s.cursor.event;
    t.backward = s.cursor.backward;
    t.eventOccurrence = s.cursor.eventOccurrence;
    t.firstItem = t.lastItem = t.multiplesItem = 0;
    for (size_t k = 0; k < fresh.size(); ++k) {
        Item(fresh[k]) = s.items[k];
        AppendItem(t, fresh[k]);
        if (k == s.multiples) t.multiplesItem = fresh[k];
    }
    cursor = target;
    return true;
}

} // namespace

namespace VLCursors {

strCursor& At(WORD cursor) {
    return Cursors().At(cursor);
}

WORD BaseCursor(CEventList& list) {
    if (list.GetCursor()) return list.GetCursor();
    if (!CurrentPools().cursors || !CurrentPools().items) return 0;
    g_items = CurrentPools().items;
    g_events = RanksOf(list, true);
    if (!list.FirstMultiple() && !list.FirstSingle()) return 0;
    const WORD first = Cursors().NewSlot();
    if (!first) return 0;
    At(first) = strCursor{};
    At(first).head = first;
    list.SetCursor(first);
    if (const WORD m = list.FirstMultiple()) {
        const WORD i = NewItem(kMultiples);
        if (i) {
            Item(i).forwardEvent = m;
            Item(i).forwardDate = list.EventAt(m)->firstDay;
            Item(i).forwardOccurrence = 1;
            AppendItem(At(first), i);
            At(first).multiplesItem = i;
        }
    }
    if (const WORD s = list.FirstSingle()) {
        const WORD i = NewItem(kSingles);
        if (i) {
            Item(i).forwardEvent = s;
            Item(i).forwardDate = list.EventAt(s)->firstDay;
            Item(i).forwardOccurrence = 1;
            PrependItem(At(first), i);
        }
    }
    const WORD count = list.GetOccurrenceCount();
    if (count >= kBlock) {
        const WORD end = Cursors().NewSlot();
        if (end) {
            strCursor& c = At(end);
            c = strCursor{};
            c.head = first;
            c.blockMark = WORD(count & ~(kBlock - 1));
            c.listOccurrence = WORD(count + 1);
            c.backward = 1;
            At(first).next = end;
            if (const WORD m = list.LastMultiple()) {
                const WORD i = NewItem(kMultiples);
                if (i) {
                    const VLEvent* e = list.EventAt(m);
                    Item(i).backwardEvent = m;
                    Item(i).backwardDate = e->lastDay;
                    Item(i).backwardOccurrence = e->occurrenceCount;
                    AppendItem(At(end), i);
                    At(end).multiplesItem = i;
                }
            }
            if (const WORD s = list.LastSingle()) {
                const WORD i = NewItem(kSingles);
                if (i) {
                    Item(i).backwardEvent = s;
                    Item(i).backwardDate = list.EventAt(s)->firstDay;
                    Item(i).backwardOccurrence = 1;
                    PrependItem(At(end), i);
                }
            }
            WORD f = first, b = end;
            StepForward(list, f);
            StepBackward(list, b);
        }
    }
    return first;
}

WORD NearestCursor(CEventList& list, WORD n, DWORD day) {
    const WORD first = BaseCursor(list);
    WORD best = 0;
    DWORD bestDistance = 0;
    for (WORD i = first; i; i = At(i).next) {
        const strCursor& c = At(i);
        const DWORD distance =
            n ? DWORD(WORD(c.listOccurrence > n ? c.listOccurrence - n : n - c.listOccurrence))
              : (c.date > day ? c.date - day : day - c.date);
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {
CCursorArray* g_cursors = nullptr;
// What every public step checks first: the pools and the list's ranks.
void Prepare(CEventList& list) {
    g_items = &Items();
    g_cursors = &Cursors();
    g_events = RanksOf(list, false);
}
int BackwardInWalk(CEventList& list, WORD& cursor);
} // namespace

strCursor& CursorInWalk(WORD cursor) {
    return g_cursors->At(cursor);
}

int ForwardInWalk(CEventList& list, WORD& cursor) {
    strCursor& c = CursorInWalk(cursor);
    StreamsOf(list, cursor, c);
    CursorStreams& cs = StreamTable()[cursor];
    g_streams = &cs.streams;
    cs.haveBefore = false;
    const DWORD from = c.date;
    if (!MoveForward(list, c)) return 0;
    if (c.backward) {
        // The move only passed the occurrence the cursor stood on.
        c.backward = 0;
        return ForwardInWalk(list, cursor);
    }
    ++c.listOccurrence;
    if (c.listOccurrence % kBlock == 0) Checkpoint(cursor);
    // A checkpoint's copy has no streams yet (a new one not even an entry); it learns its own on its next
    // step.
    if (cursor >= StreamTable().size()) return 1;
    CursorStreams& now = StreamTable()[cursor];
    if (now.list == &list && now.generation == g_generation) {
        now.before = from;
        now.haveBefore = true;
    }
    return 1;
}

namespace {
int BackwardInWalk(CEventList& list, WORD& cursor) {
    strCursor& c = CursorInWalk(cursor);
    StreamsOf(list, cursor, c);
    CursorStreams& cs = StreamTable()[cursor];
    g_streams = &cs.streams;
    cs.haveBefore = false;
    if (!MoveBackward(list, c)) return 0;
    if (!c.backward) {
        c.backward = 1;
        return BackwardInWalk(list, cursor);
    }
    const WORD before = c.listOccurrence--;
    if (before % kBlock == kBlock - 1) Checkpoint(cursor);
    return 1;
}
} // namespace

int StepForward(CEventList& list, WORD& cursor) {
    Prepare(list);
    return ForwardInWalk(list, cursor);
}

int StepBackward(CEventList& list, WORD& cursor) {
    Prepare(list);
    return BackwardInWalk(list, cursor);
}

BOOL OnFirstFromInWalk(CEventList& list, WORD cursor, DWORD day) {
    if (!cursor || cursor >= StreamTable().size()) return FALSE;
    const CursorStreams& cs = StreamTable()[cursor];
    const strCursor& c = CursorInWalk(cursor);
    return cs.list == &list && cs.generation == g_generation && cs.haveBefore && !c.backward &&
           cs.before < day && c.date >= day;
}

void PrefetchDay(CEventList& list, DWORD day) {
    // Only what is there: a list without cursors gets none made here.
    const WORD first = list.GetCursor();
    if (!first || !CurrentPools().cursors || !CurrentPools().items) return;
    CCursorArray& cursors = Cursors();
    WORD best = 0;
    DWORD bestDistance = 0;
    for (WORD i = first; i; i = cursors.At(i).next) {
        const strCursor& c = cursors.At(i);
        const DWORD distance = c.date > day ? c.date - day : day - c.date;
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    const std::vector<CursorStreams>& table = StreamTable();
    if (best >= table.size() || table[best].list != &list) return;
    const Streams& v = table[best].streams;
    // The streams that have an occurrence on the day are the ones its steps will move.
    const uint64_t last = uint64_t(day) << 16 | 0xFFFF;
    CCursorItemArray& items = Items();
    const StepMemo* memo = table[best].memo;
    for (size_t k = 0; k < v.size(); ++k) {
        if (v.forward[k] > last || v.item[k] >= items.GetSize()) continue;
        __builtin_prefetch(&items.At(v.item[k]));
        if (memo && v.forwardNumber[k] < v.memoLength[k])
            __builtin_prefetch(memo + v.memoBase[k] + v.forwardNumber[k]);
    }
}

BOOL OnFirstFrom(CEventList& list, WORD cursor, DWORD day) {
    Prepare(list);
    return OnFirstFromInWalk(list, cursor, day);
}

ListWalk BeginListWalk(CEventList& list) {
    Prepare(list);
    return {g_events};
}

unsigned RanksGeneration(const CEventList& list) {
    const auto& table = RankTable();
    const auto at = table.find(&list);
    return at == table.end() ? 0 : at->second.generation;
}

const std::string& TextOrderKey(CEventList& list, WORD event) {
    static const CEventList* lastList = nullptr;
    static Ranks* lastRanks = nullptr;
    if (lastList != &list) {
        lastRanks = &RankTable()[&list];
        lastList = &list;
    }
    Ranks& r = *lastRanks;
    if (event >= r.textKey.size()) r.textKey.resize(size_t(event) + 1);
    if (event >= r.keySource.size()) r.keySource.resize(size_t(event) + 1);
    if (!r.textKey[event]) {
        r.textKey[event] = std::make_unique<std::string>(TextKeyOf(*list.EventAt(event)));
        r.keySource[event].Set(*list.EventAt(event));
    }
    return *r.textKey[event];
}

namespace {
// Skipping ahead: the occurrences a forward walk would pass before a day, taken stream by stream instead of
// one merged step at a time, with the same rule calls, the same items made, freed and reused in the same
// order, and the same cursor at the end. A stream's own dates do not depend on the others; the merge only
// decides the numbering, which of two ends or starts on one day comes first, and where a block mark falls,
// and those are found from the dates measured here. A block mark on the way is reached by plain steps, so
// that its checkpoint is made as ever.
bool g_oneByOne = false;
DWORD g_skipped = 0;
// Nearer days are walked step by step: measuring first costs more than it saves there.
constexpr DWORD kSkipDays = 8;

// One stream's occurrences before the boundary: a one-event item's, or an event the multiples stream
// starts (item 0).
struct SkipRun {
    WORD event;
    WORD item;
    WORD first; // the event occurrence number of the first date
    WORD rank;
    DWORD begin; // the dates, in SkipState::dates
    DWORD end;
    DWORD after; // the next date once these are passed; 0 when the event is used up
    WORD made;   // the item made for a started event
};
struct SkipOp {
    DWORD date;
    WORD rank;
    bool start;
    size_t run;
};
struct SkipState {
    std::vector<SkipRun> runs;
    std::vector<DWORD> dates;
    std::vector<DWORD> scratch;
    std::vector<SkipOp> ops;
    WORD singles = 0, multiples = 0;
    // The dates the two chain streams face once the measured ones are passed.
    DWORD singlesAfter = 0, multiplesAfter = 0;
};
SkipState& Skipping() {
    static SkipState s;
    return s;
}

// A stream's next date must follow its last, or the merge order found here would not be the walk's.
bool StepsOn(SkipState& s, CEventList& list, SkipRun& r, DWORD from, WORD n, DWORD day) {
    DWORD d = from;
    while (d && d < day) {
        s.dates.push_back(d);
        const DWORD next = NextOf(list, r.event, d, MemoOf(r.event, n, d));
        if (next && next <= d) return false;
        d = next;
        ++n;
    }
    r.end = DWORD(s.dates.size());
    r.after = d;
    return true;
}

// The streams of a cursor facing forward, measured up to the day. FALSE when some stream is not one this
// can follow exactly (the walk then steps).
bool MeasureSkip(SkipState& s, CEventList& list, const strCursor& c, DWORD day) {
    s.runs.clear();
    s.dates.clear();
    s.singles = s.multiples = 0;
    s.singlesAfter = s.multiplesAfter = 0;
    const size_t size = g_ranks->events.size();
    const auto plain = [&](WORD e) { return e && e < size && Memoised(*list.EventAt(e)); };
    for (WORD i = c.firstItem; i; i = Item(i).next) {
        const strCursorItem& it = Item(i);
        if (it.forwardDate && it.forwardDate < c.date) return false;
        if (it.kind == kSingles) {
            if (s.singles) return false;
            s.singles = i;
            DWORD d = it.forwardDate;
            for (WORD e = it.forwardEvent; d && d < day;) {
                if (!e || e >= size) return false;
                s.dates.push_back(d);
                e = list.EventAt(e)->nextByDate;
                const DWORD next = e ? list.EventAt(e)->firstDay : 0;
                if (next && next < d) return false;
                d = next;
            }
            s.singlesAfter = d;
        } else if (it.kind == kMultiples) {
            if (s.multiples || i != c.multiplesItem) return false;
            s.multiples = i;
            DWORD d = it.forwardDate;
            for (WORD e = it.forwardEvent; d && d < day;) {
                if (!plain(e)) return false;
                const VLEvent* ev = list.EventAt(e);
                if (ev->firstDay != d) return false;
                s.runs.push_back({e, 0, 1, g_events[e].rank, DWORD(s.dates.size()), 0, 0, 0});
                if (!StepsOn(s, list, s.runs.back(), d, 1, day)) return false;
                e = ev->nextByDate;
                const DWORD next = e ? list.EventAt(e)->firstDay : 0;
                if (next && next < d) return false;
                d = next;
            }
            s.multiplesAfter = d;
        } else if (it.kind == kOneEvent) {
            if (!it.forwardDate) continue;
            if (!plain(it.forwardEvent)) return false;
            s.runs.push_back({it.forwardEvent, i, it.forwardOccurrence, g_events[it.forwardEvent].rank,
                              DWORD(s.dates.size()), 0, 0, 0});
            if (!StepsOn(s, list, s.runs.back(), it.forwardDate, it.forwardOccurrence, day)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The dates of the run before the boundary.
DWORD PassedOf(const SkipState& s, const SkipRun& r, DWORD boundary) {
    return DWORD(std::lower_bound(s.dates.begin() + r.begin, s.dates.begin() + r.end, boundary) -
                 (s.dates.begin() + r.begin));
}

// Whether the run's event is used up before the boundary.
bool EndsBefore(const SkipRun& r, DWORD passed) {
    return passed && passed == r.end - r.begin && !r.after;
}

// Moves the cursor over every measured occurrence before the boundary, as that many forward steps would
// (none of which may reach a block mark). FALSE, with nothing changed, when the pool could not hold the
// items the steps would make.
bool CommitSkip(SkipState& s, CEventList& list, WORD cursor, DWORD boundary) {
    strCursor& c = CursorInWalk(cursor);
    // The items made and freed, in the order the steps would make and free them: by date; on one day the
    // multiples stream starts its events in its chain's order, the ends come in the event order, and an end
    // comes before a start when it comes before any of the starts up to that one in the event order (the
    // merge compares the two streams' heads).
    s.ops.clear();
    size_t starts = 0;
    for (size_t k = 0; k < s.runs.size(); ++k) {
        const SkipRun& r = s.runs[k];
        const DWORD passed = PassedOf(s, r, boundary);
        if (!passed) continue;
        if (!r.item) {
            s.ops.push_back({s.dates[r.begin], r.rank, true, k});
            ++starts;
            // Used up on its first date: gone in the step that starts it.
            if (passed == 1 && EndsBefore(r, passed)) continue;
        }
        if (EndsBefore(r, passed)) s.ops.push_back({s.dates[r.begin + passed - 1], r.rank, false, k});
    }
    if (size_t(Items().GetSize()) + starts > size_t(CCursorItemArray::kMaxIndex)) return false;
    // Starts keep the chain order among themselves (the runs were measured in it).
    std::stable_sort(s.ops.begin(), s.ops.end(), [](const SkipOp& x, const SkipOp& y) {
        if (x.date != y.date) return x.date < y.date;
        if (x.start != y.start) return x.start;
        return !x.start && x.rank < y.rank;
    });
    const auto start = [&](size_t k) {
        SkipRun& r = s.runs[k];
        r.made = NewItem(kOneEvent);
        AppendItem(c, r.made);
        const DWORD passed = PassedOf(s, r, boundary);
        if (passed == 1 && EndsBefore(r, passed)) {
            if (c.multiplesItem) {
                const VLEvent* e = list.EventAt(r.event);
                strCursorItem& m = Item(c.multiplesItem);
                m.backwardEvent = r.event;
                m.backwardDate = e->lastDay;
                m.backwardOccurrence = e->occurrenceCount;
            }
            RemoveItem(c, r.made);
            r.made = 0;
        }
    };
    const auto end = [&](size_t k) {
        SkipRun& r = s.runs[k];
        const WORD item = r.item ? r.item : r.made;
        if (c.multiplesItem) {
            const VLEvent* e = list.EventAt(r.event);
            strCursorItem& m = Item(c.multiplesItem);
            m.backwardEvent = r.event;
            m.backwardDate = e->lastDay;
            m.backwardOccurrence = e->occurrenceCount;
        }
        RemoveItem(c, item);
    };
    for (size_t a = 0; a < s.ops.size();) {
        size_t b = a;
        while (b < s.ops.size() && s.ops[b].date == s.ops[a].date)
            ++b;
        size_t e = a;
        while (e < b && s.ops[e].start)
            ++e;
        // [a, e) the day's starts in chain order, [e, b) its ends in the event order.
        WORD highest = 0;
        size_t next = e;
        for (size_t k = a; k < e; ++k) {
            highest = std::max(highest, s.ops[k].rank);
            while (next < b && s.ops[next].rank < highest)
                end(s.ops[next++].run);
            start(s.ops[k].run);
        }
        for (; next < b; ++next)
            end(s.ops[next].run);
        a = b;
    }
    // The streams' sides as the last step over each left them.
    DWORD count = 0, last = 0;
    for (const SkipRun& r : s.runs) {
        const DWORD passed = PassedOf(s, r, boundary);
        count += passed;
        if (!passed) continue;
        last = std::max(last, s.dates[r.begin + passed - 1]);
        if (EndsBefore(r, passed)) continue;
        const WORD item = r.item ? r.item : r.made;
        strCursorItem& it = Item(item);
        it.forwardEvent = it.backwardEvent = r.event;
        it.backwardDate = s.dates[r.begin + passed - 1];
        it.backwardOccurrence = WORD(r.first + passed - 1);
        it.forwardDate = r.begin + passed < r.end ? s.dates[r.begin + passed] : r.after;
        it.forwardOccurrence = WORD(r.first + passed);
    }
    if (s.singles) {
        strCursorItem& it = Item(s.singles);
        while (it.forwardDate && it.forwardDate < boundary) {
            const VLEvent* e = list.EventAt(it.forwardEvent);
            ++count;
            last = std::max(last, e->firstDay);
            it.backwardEvent = it.forwardEvent;
            it.backwardDate = e->firstDay;
            it.backwardOccurrence = 1;
            it.forwardEvent = e->nextByDate;
            it.forwardDate = e->nextByDate ? list.EventAt(e->nextByDate)->firstDay : 0;
        }
    }
    if (s.multiples) {
        strCursorItem& it = Item(s.multiples);
        while (it.forwardDate && it.forwardDate < boundary) {
            const VLEvent* e = list.EventAt(it.forwardEvent);
            it.forwardEvent = e->nextByDate;
            it.forwardDate = e->nextByDate ? list.EventAt(e->nextByDate)->firstDay : 0;
            it.forwardOccurrence = 1;
        }
    }
    g_skipped += count;
    if (count) {
        c.listOccurrence = WORD(c.listOccurrence + count);
        c.date = last;
    }
    ForgetStreams(cursor);
    return true;
}

// Passes every occurrence before the day, leaving the cursor on the last of them facing one more: as
// forward steps from a cursor facing forward would, and left to them when anything is out of the common.
void SkipBefore(CEventList& list, WORD& cursor, DWORD day) {
    if (g_oneByOne) return;
    SkipState& s = Skipping();
    for (;;) {
        const strCursor& c = CursorInWalk(cursor);
        if (c.backward || c.date >= day || day - c.date < kSkipDays) return;
        if (!MeasureSkip(s, list, c, day) || s.dates.empty()) return;
        const DWORD mark = (DWORD(c.listOccurrence) / kBlock + 1) * kBlock;
        // Past the last number a cursor can hold the plain steps decide.
        if (mark > 0xFFFF && DWORD(c.listOccurrence) + s.dates.size() >= mark) return;
        if (DWORD(c.listOccurrence) + s.dates.size() < mark) {
            // One step must remain for the walk: it sets the cursor's event and numbers as the last step
            // before the day would have.
            bool more = s.singlesAfter || s.multiplesAfter;
            for (const SkipRun& r : s.runs)
                more = more || r.after;
            if (!more) return;
            CommitSkip(s, list, cursor, day);
            return;
        }
        // The step onto the mark is a plain one, so that its checkpoint is made as ever: pass the days
        // before the mark's own day, then step.
        const size_t nth = mark - DWORD(c.listOccurrence) - 1;
        s.scratch.assign(s.dates.begin(), s.dates.end());
        std::nth_element(s.scratch.begin(), s.scratch.begin() + std::ptrdiff_t(nth), s.scratch.end());
        const DWORD markDay = s.scratch[nth];
        if (!CommitSkip(s, list, cursor, markDay)) return;
        while (CursorInWalk(cursor).listOccurrence < mark)
            if (!ForwardInWalk(list, cursor)) return;
    }
}

BOOL WalkFromInWalk(CEventList& list, WORD& cursor, DWORD day) {
    if (CursorInWalk(cursor).date < day) SkipBefore(list, cursor, day);
    while (CursorInWalk(cursor).date < day)
        if (!ForwardInWalk(list, cursor)) break;
    while (CursorInWalk(cursor).date > day)
        if (!BackwardInWalk(list, cursor)) break;
    if (CursorInWalk(cursor).date != day) return FALSE;
    while (CursorInWalk(cursor).date == day)
        if (!BackwardInWalk(list, cursor)) break;
    if (CursorInWalk(cursor).date != day) ForwardInWalk(list, cursor);
    return TRUE;
}

DWORD DaysApart(DWORD a, DWORD b) {
    return a > b ? a - b : b - a;
}
} // namespace

void WalkOneByOne(bool on) {
    g_oneByOne = on;
}

DWORD StepsSkipped() {
    return g_skipped;
}

BOOL WalkToDayInWalk(CEventList& list, WORD& cursor, DWORD day) {
    cursor = NearestCursor(list, 0, day);
    if (!cursor) return FALSE;
    return WalkFromInWalk(list, cursor, day);
}

BOOL JumpToDayInWalk(CEventList& list, WORD& cursor, DWORD day) {
    cursor = NearestCursor(list, 0, day);
    if (!cursor) return FALSE;
    SavedCursors& table = SavedTable()[&list];
    if (table.generation != g_generation) {
        table.saved.clear();
        table.generation = g_generation;
    }
    SavedCursor* nearest = nullptr;
    SavedCursor* same = nullptr;
    DWORD distance = DaysApart(CursorInWalk(cursor).date, day);
    for (SavedCursor& s : table.saved) {
        if (s.day == day) same = &s;
        const DWORD d = DaysApart(s.cursor.date, day);
        if (d < distance) {
            nearest = &s;
            distance = d;
        }
    }
    if (nearest && RestoreCursor(list, *nearest, cursor)) nearest->used = ++table.clock;
    const BOOL found = WalkFromInWalk(list, cursor, day);
    if (same) {
        same->used = ++table.clock;
        return found;
    }
    SavedCursor* slot = nullptr;
    if (table.saved.size() < kSavedPerList) {
        slot = &table.saved.emplace_back();
    } else {
        slot = &*std::min_element(table.saved.begin(), table.saved.end(),
                                  [](const SavedCursor& x, const SavedCursor& y) { return x.used < y.used; });
    }
    SaveCursor(*slot, day, CursorInWalk(cursor));
    slot->used = ++table.clock;
    return found;
}

BOOL WalkToDay(CEventList& list, WORD& cursor, DWORD day) {
    if (!BaseCursor(list)) return FALSE;
    Prepare(list);
    return WalkToDayInWalk(list, cursor, day);
}

} // namespace VLCursors

using namespace VLCursors;

VLOccurrence* FetchOccurrence(WORD listIndex, DWORD index, WORD offset) {
    static VLOccurrence shared;
    CEventList* list = listIndex ? GetEventList(listIndex) : nullptr;
    if (!list || !list->GetOccurrenceCount()) return nullptr;
    const DWORD n = (index >> 16) + offset + 1;
    if (n > list->GetOccurrenceCount()) return nullptr;
    WORD c = NearestCursor(*list, WORD(n), 0);
    if (!c) return nullptr;
    Prepare(*list);
    while (CursorInWalk(c).listOccurrence < n)
        if (!ForwardInWalk(*list, c)) break;
    while (CursorInWalk(c).listOccurrence > n)
        if (!BackwardInWalk(*list, c)) break;
    const strCursor& at = CursorInWalk(c);
    if (at.listOccurrence != n) return nullptr;
    shared.date.SetDate(at.date);
    shared.event = at.event;
    shared.eventOccurrence = at.eventOccurrence;
    return &shared;
}

WORD FetchOccurrenceNearDate(CEventList& list, DWORD day) {
    if (!list.GetOccurrenceCount()) return 0;
    WORD c = NearestCursor(list, 0, day);
    if (!c) return 0;
    Prepare(list);
    if (CursorInWalk(c).date < day) {
        while (CursorInWalk(c).date < day)
            if (!ForwardInWalk(list, c)) break;
        return CursorInWalk(c).listOccurrence;
    }
    WORD answer = 0;
    while (CursorInWalk(c).date >= day) {
        answer = CursorInWalk(c).listOccurrence;
        if (!BackwardInWalk(list, c)) break;
    }
    return answer;
}

namespace {
// The open lists in their table order.
template <class F> void ForEachOpenList(F&& f) {
    CEventListArray* table = AppEventLists();
    WORD* first = AppFirstEventList();
    if (!table || !first || !AppCursors() || !AppCursorItems()) return;
    int guard = 0;
    for (WORD i = *first; i && guard < table->GetSize(); i = table->At(i).GetNext(), ++guard)
        if (!f(table->At(i))) return;
}
} // namespace

BOOL OccurrenceOnDate(VLDate& date) {
    const DWORD day = date.JulianDate();
    BOOL found = FALSE;
    ForEachOpenList([&](CEventList& list) {
        if (!list.GetOccurrenceCount()) return true;
        WORD c = 0;
        if (!WalkToDay(list, c, day)) return true;
        while (CursorInWalk(c).date == day) {
            if (!list.EventAt(CursorInWalk(c).event)->bannerData.hidden) {
                found = TRUE;
                return false;
            }
            if (!ForwardInWalk(list, c)) break;
        }
        return true;
    });
    return found;
}

DWORD FetchMonthOccurrences(WORD month) {
    VLDate firstDate;
    BMMONTH2DATE(month, 1, firstDate);
    const DWORD first = firstDate.JulianDate();
    const DWORD last = first + firstDate.DaysInMonth() - 1;
    DWORD mask = 0;
    ForEachOpenList([&](CEventList& list) {
        if (!list.GetOccurrenceCount()) return true;
        WORD c = NearestCursor(list, 0, first);
        if (!c) return true;
        Prepare(list);
        while (CursorInWalk(c).date > first)
            if (!BackwardInWalk(list, c)) break;
        while (CursorInWalk(c).date < first)
            if (!ForwardInWalk(list, c)) break;
        while (CursorInWalk(c).date >= first && CursorInWalk(c).date <= last) {
            mask |= DWORD(1) << (CursorInWalk(c).date - first + 1);
            if (!ForwardInWalk(list, c)) break;
        }
        return true;
    });
    return mask;
}
