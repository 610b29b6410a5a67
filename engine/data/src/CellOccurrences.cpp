// The occurrence records and banners of one calendar cell, from the occurrence walks of the open lists.

#include "data/OccurrenceCursors.h"

#include "AppLinks.h"
#include "OccurrenceOrder.h"
#include "data/EngineLinks.h"
#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/EventLists.h"
#include "data/OccurrenceEngine.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/VLBanner.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace VLCursors;

namespace {

constexpr int kMaxCellOccurrences = 50;
constexpr short kNone = VLTime::NO_TIME;

struct Candidate {
    DWORD event;
    WORD eventOccurrence;
    const EventOrderFields* fields;
    const std::string* textKey;
};

// What a cell places, in placing order.
struct Placed {
    DWORD event;
    WORD eventOccurrence;
};

struct Slot {
    short start;      // T
    int minutes;      // slot length, 0 whole day, -1 untimed and outside the hours
    int dayStart;
    int dayEnd;
};

bool Admits(const Slot& s, int pass, const EventOrderFields& e) {
    const short S = e.startTime, E = e.endTime;
    if (s.minutes == 0) return true;
    if (s.minutes > 0) {
        if (S != kNone && s.start <= S && S < s.start + s.minutes) return true;
        // The first slot of the day also shows what began before the day and lasts into it.
        return s.start == s.dayStart && S != kNone && S < s.dayStart && E != kNone && E >= s.dayStart;
    }
    if (pass == 1) {
        if (S == kNone) return false;
        if (E == kNone) return S < s.dayStart || S > s.dayEnd;
        return (S < s.dayStart && E < s.dayStart) || (S > s.dayEnd && E > s.dayEnd);
    }
    return pass == 2 && S == kNone;
}

bool ShownAsBanner(const CCalendar& calendar, const VLEvent& e) {
    if (e.bannerData.effect != 2) return false;
    switch (calendar.GetLayoutType()) {
    case 4:
    case 6:
    case 10:
        return false;
    case 5:
    case 9:
        return e.rule.startTime == kNone;
    default:
        return true;
    }
}

// The banner's text as it would read from the cell with the given occurrence number; the banner is made
// the calendar's current banner, as the field codes read it from there.
void BuildBannerTextIn(VLBanner& b, CCalendar& calendar, POSITION cell, WORD occurrence) {
    VLEvent* event = b.GetEventPtr();
    const POSITION first = b.GetCellFirst();
    const WORD own = b.GetOccurNum();
    b.SetCellFirst(cell);
    b.SetOccurNum(occurrence);
    calendar.SetCurrentCell(cell);
    calendar.SetCurrentEvent(event);
    calendar.SetCurrentOccur(nullptr);
    calendar.SetCurrentBanner(b.GetPosition());
    calendar.SetEventHeader(GetEventListPointer(b.GetEventListIndex()));
    CEventStyle style;
    style.OccurrenceStyle(calendar, b.GetEvent());
    b.ConstructOccurrenceText(calendar, event, cell ? calendar.Cells().GetCellAt(cell) : nullptr, 1, 1,
                              style.IsAllCaps(), style.IsAllCaps());
    b.SetCellFirst(first);
    b.SetOccurNum(own);
}

// A date-sensitive banner joins the cell only when its text there reads as in its first cell.
bool SameBannerText(VLBanner& b, CCalendar& calendar, CCalendarCell& cell, WORD occurrence) {
    const CString text = b.Text(), note = b.Note();
    const BOOL sensitive = b.IsDateSensitive();
    BuildBannerTextIn(b, calendar, b.GetCellFirst(), b.GetOccurNum());
    const CString own = b.Text();
    BuildBannerTextIn(b, calendar, cell.GetPosition(), occurrence);
    const bool same = !own.IsEmpty() && own.CompareNoCase(b.Text()) == 0;
    b.Text() = text;
    b.Note() = note;
    b.SetDateSensitive(sensitive);
    return same;
}

// Extends a banner of the event in the cell's row, or starts a new one. FALSE when the row cannot keep
// banners, so that the occurrence is placed in the cell.
bool PlaceBanner(CCalendarCell& cell, CCalendar& calendar, const Placed& c) {
    const short row = cell.GetRow();
    if (row < 0 || row >= CCalendar::kRows) return false;
    VLCells& cells = calendar.Cells();
    VLBanners& banners = calendar.Banners();
    POSITION pos = calendar.GetFirstBannerInRow(WORD(row)), lastOfRow = nullptr;
    for (WORD n = calendar.BannersInRow(WORD(row)); pos && n; --n) {
        lastOfRow = pos;
        VLBanner* b = banners.GetNextBanner(pos);
        if (b->GetEvent() != c.event) continue;
        const CCalendarCell* first = b->GetCellFirst() ? cells.GetCellAt(b->GetCellFirst()) : nullptr;
        const CCalendarCell* last = b->GetCellLast() ? cells.GetCellAt(b->GetCellLast()) : nullptr;
        const bool right = last && last->GetRow() == row && cell.GetCol() == last->GetCol() + 1;
        const bool left = !right && first && first->GetRow() == row && cell.GetCol() == first->GetCol() - 1;
        if (!right && !left) continue;
        if (b->IsDateSensitive() && !SameBannerText(*b, calendar, cell, c.eventOccurrence)) continue;
        (right ? b->SetCellLast(cell.GetPosition()) : b->SetCellFirst(cell.GetPosition()));
        b->IncrementBannerLength();
        return true;
    }
    auto* b = new VLBanner;
    // Kept beside the row's other banners, so that a row's banners stay one run of the list.
    const POSITION at = lastOfRow ? banners.InsertAfter(lastOfRow, b) : banners.AddTail(b);
    if (!calendar.GetFirstBannerInRow(WORD(row))) calendar.SetFirstBannerInRow(WORD(row), at);
    ++calendar.BannersInRow(WORD(row));
    b->SetEvent(c.event);
    b->SetOccurNum(c.eventOccurrence);
    b->SetPosition(at);
    b->SetCellFirst(cell.GetPosition());
    b->SetCellLast(cell.GetPosition());
    b->SetLen(1);
    b->SetOverflow(TRUE);
    b->SetLineCnt(0);
    BuildBannerTextIn(*b, calendar, cell.GetPosition(), c.eventOccurrence);
    return true;
}

// A pass's ordered candidates, kept for the days a page asks again (a month grid shows the ends of the
// months around it). What a pass collects depends on the slot, the ordering flags, the settings' last
// year and the open lists; each list is stamped with the generation of its ranks. Every change of a list
// frees its cursors and its next base cursor makes new ranks, so a list without cursors counts as changed
// and a list with cursors but another generation has changed. Placing still reads the events as they are.
struct ListStamp {
    WORD index;
    const CEventList* list;
    DWORD occurrences;
    int events;
    unsigned generation;
    bool operator==(const ListStamp&) const = default;
};

struct PassKey {
    DWORD day = 0;
    int pass = 0;
    int minutes = 0;
    int start = 0;
    int dayStart = 0;
    int dayEnd = 0;
    BOOL flags[3] = {};
    WORD lastYear = 0;
    bool operator==(const PassKey&) const = default;
};

// The last N answers, each kept with its key and the stamps of the lists it was made from, and given out
// again only while both are the same; the oldest makes room first.
template <class Key, class Value, size_t N>
class StampedAnswers {
public:
    const Value* Find(const Key& key, const std::vector<ListStamp>& lists) const {
        for (const Entry& e : m_kept)
            if (e.valid && e.key == key && e.lists == lists) return &e.value;
        return nullptr;
    }
    void Keep(const Key& key, const std::vector<ListStamp>& lists, const Value& value) {
        Entry& e = m_kept[m_next];
        m_next = (m_next + 1) % N;
        e.key = key;
        e.lists = lists;
        e.value = value;
        e.valid = true;
    }

private:
    struct Entry {
        Key key;
        std::vector<ListStamp> lists;
        Value value;
        bool valid = false;
    };
    std::array<Entry, N> m_kept;
    size_t m_next = 0;
};

// The placed candidates of the last passes.
StampedAnswers<PassKey, std::vector<Placed>, 64>& Kept() {
    static StampedAnswers<PassKey, std::vector<Placed>, 64> k;
    return k;
}

// FALSE when some list has changed since its ranks were made, so that nothing kept can stand for it.
bool StampLists(CEventListArray& table, WORD first, std::vector<ListStamp>& out) {
    out.clear();
    int guard = 0;
    for (WORD l = first; l && guard < table.GetSize(); l = table.At(l).GetNext(), ++guard) {
        CEventList& list = table.At(l);
        const DWORD occurrences = list.GetOccurrenceCount();
        if (occurrences && !list.GetCursor()) return false;
        out.push_back(
            {l, &list, occurrences, int(list.Events().GetSize()), occurrences ? RanksGeneration(list) : 0u});
    }
    return true;
}

// Every occurrence of a day in every list, in walk order, kept for the cells that ask for the same day
// again with another slot: a week's slot cells and untimed passes each take their share of one day, and
// each would otherwise walk the whole day from its start. Stamped as the passes are.
struct DayKey {
    DWORD day = 0;
    BOOL flags[3] = {};
    WORD lastYear = 0;
    bool operator==(const DayKey&) const = default;
};

StampedAnswers<DayKey, std::vector<Candidate>, 16>& Days() {
    static StampedAnswers<DayKey, std::vector<Candidate>, 16> k;
    return k;
}

} // namespace

void FetchCellOccurrences(CCalendarCell& cell, CCalendar& calendar, int minutes) {
    const DWORD day = cell.Date().JulianDate();
    const VLLayout* layout = calendar.GetLayout();
    Slot slot;
    slot.start = cell.Date().GetTime();
    slot.minutes = minutes;
    slot.dayStart = layout ? layout->dayStartHour * 60 : 0;
    slot.dayEnd = layout ? layout->dayEndHour * 60 + 59 : 59;
    cell.SetCellOccurCount(0);

    CEventListArray* table = AppEventLists();
    WORD* firstList = AppFirstEventList();
    if (!table || !firstList || !AppCursors() || !AppCursorItems()) return;

    std::vector<Candidate> candidates;
    std::vector<ListStamp> stamps;
    std::vector<Placed> placed;
    auto& kept = Kept();
    auto& days = Days();
    std::vector<Candidate> wholeDay;
    // A whole-day cell asks for its day once; only slots and untimed passes share one.
    const bool byDay = minutes != 0;
    const int passes = minutes == -1 ? 3 : 1;
    bool firstMade = false;
    for (int pass = minutes == -1 ? 1 : 0; pass < passes; ++pass) {
        PassKey key;
        key.day = day;
        key.pass = pass;
        key.minutes = minutes;
        key.start = slot.start;
        key.dayStart = slot.dayStart;
        key.dayEnd = slot.dayEnd;
        EventOrderFlags(key.flags[0], key.flags[1], key.flags[2]);
        key.lastYear = EngineLastYear();
        bool known = false;
        if (StampLists(*table, *firstList, stamps)) {
            if (const std::vector<Placed>* k = kept.Find(key, stamps)) {
                placed = *k;
                known = true;
            }
        }
        if (!known) {
            // Every candidate of every list, so that which ones fit does not depend on the lists' order.
            candidates.clear();
            const std::vector<Candidate>* keptDay = nullptr;
            const DayKey dayKey{day, {key.flags[0], key.flags[1], key.flags[2]}, key.lastYear};
            if (byDay && StampLists(*table, *firstList, stamps)) keptDay = days.Find(dayKey, stamps);
            if (keptDay) {
                for (const Candidate& o : *keptDay)
                    if (Admits(slot, pass, *o.fields)) candidates.push_back(o);
            } else {
                std::vector<Candidate>* all = nullptr;
                if (byDay) {
                    wholeDay.clear();
                    all = &wholeDay;
                }
                int guard = 0;
                for (WORD l = *firstList; l && guard < table->GetSize(); l = table->At(l).GetNext(), ++guard) {
                    CEventList& list = table->At(l);
                    // The next list's streams are asked for while this one is walked.
                    if (const WORD n = list.GetNext(); n && guard + 1 < table->GetSize())
                        PrefetchDay(table->At(n), day);
                    if (!list.GetOccurrenceCount()) continue;
                    // Cells of consecutive days find the cursor already on the day: no steps back and forth.
                    WORD c = NearestCursor(list, 0, day);
                    const ListWalk walk = BeginListWalk(list);
                    if (OnFirstFromInWalk(list, c, day)) {
                        if (CursorInWalk(c).date != day) continue;
                    } else if (!JumpToDayInWalk(list, c, day)) {
                        continue;
                    }
                    for (const strCursor* at = &CursorInWalk(c); at->date == day; at = &CursorInWalk(c)) {
                        const WalkEvent& e = walk.events[at->event];
                        const Candidate o{DWORD(l) << 16 | at->event, at->eventOccurrence, &e.fields, e.textKey};
                        if (all) all->push_back(o);
                        if (Admits(slot, pass, e.fields)) candidates.push_back(o);
                        if (!ForwardInWalk(list, c)) break;
                    }
                }
                if (all && StampLists(*table, *firstList, stamps)) days.Keep(dayKey, stamps, *all);
            }
            // The event order, with the texts compared by their keys rather than one collation per
            // comparison.
            const BOOL showStart = key.flags[0], showEnd = key.flags[1], timedAfterUntimed = key.flags[2];
            const size_t placeable = std::min(candidates.size(), size_t(kMaxCellOccurrences));
            std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(placeable),
                              candidates.end(), [&](const Candidate& x, const Candidate& y) {
                                  return x.event != y.event &&
                                         FieldsOrderFirst(*x.fields, *x.textKey, *y.fields, *y.textKey,
                                                          showStart, showEnd, timedAfterUntimed);
                              });
            placed.clear();
            for (size_t i = 0; i < placeable; ++i)
                placed.push_back({candidates[i].event, candidates[i].eventOccurrence});
            // Stamped after the walks, which made the ranks of lists that had no cursors.
            if (StampLists(*table, *firstList, stamps)) kept.Keep(key, stamps, placed);
        }
        // The event records the banner check reads, asked for all at once rather than one miss at a time.
        for (const Placed& c : placed)
            __builtin_prefetch(&table->At(WORD(c.event >> 16)).EventAt(WORD(c.event))->bannerData);
        for (size_t i = 0; i < placed.size() && cell.GetCellOccurCount() < kMaxCellOccurrences; ++i) {
            const Placed& c = placed[i];
            const VLEvent& record = *table->At(WORD(c.event >> 16)).EventAt(WORD(c.event));
            if (ShownAsBanner(calendar, record) && PlaceBanner(cell, calendar, c)) continue;
            auto* o = new CCellOccurrence;
            const POSITION at = calendar.CellOccurrences().AddTail(o);
            o->SetEvent(c.event);
            o->SetOccurNum(c.eventOccurrence);
            o->SetPosition(at);
            o->SetOverflow(FALSE);
            if (!firstMade) {
                cell.SetFirstCellOccur(at);
                firstMade = true;
            }
            cell.IncrementCellOccurCount();
        }
    }
}
