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
bool PlaceBanner(CCalendarCell& cell, CCalendar& calendar, const Candidate& c) {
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
    const int passes = minutes == -1 ? 3 : 1;
    bool firstMade = false;
    for (int pass = minutes == -1 ? 1 : 0; pass < passes; ++pass) {
        // Every candidate of every list, so that which ones fit does not depend on the lists' order.
        candidates.clear();
        int guard = 0;
        for (WORD l = *firstList; l && guard < table->GetSize(); l = table->At(l).GetNext(), ++guard) {
            CEventList& list = table->At(l);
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
                if (Admits(slot, pass, e.fields))
                    candidates.push_back(
                        {DWORD(l) << 16 | at->event, at->eventOccurrence, &e.fields, e.textKey});
                if (!ForwardInWalk(list, c)) break;
            }
        }
        // The event order, with the texts compared by their keys rather than one collation per comparison.
        BOOL showStart = FALSE, showEnd = FALSE, timedAfterUntimed = FALSE;
        EventOrderFlags(showStart, showEnd, timedAfterUntimed);
        const size_t placeable = std::min(candidates.size(), size_t(kMaxCellOccurrences));
        std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(placeable), candidates.end(),
                          [&](const Candidate& x, const Candidate& y) {
                              return x.event != y.event &&
                                     FieldsOrderFirst(*x.fields, *x.textKey, *y.fields, *y.textKey, showStart,
                                                      showEnd, timedAfterUntimed);
                          });
        // The event records the banner check reads, asked for all at once rather than one miss at a time.
        for (size_t i = 0; i < placeable; ++i) {
            const DWORD id = candidates[i].event;
            __builtin_prefetch(&table->At(WORD(id >> 16)).EventAt(WORD(id))->bannerData);
        }
        for (size_t i = 0; i < placeable && cell.GetCellOccurCount() < kMaxCellOccurrences; ++i) {
            const Candidate& c = candidates[i];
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
