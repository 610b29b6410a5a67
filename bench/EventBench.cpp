// Occurrence stepping: a year of occurrences of many events of mixed rules, and a daily rule's month masks.

#include "data/EventSetup.h"
#include "data/OccurrenceEngine.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Compares the occurrence engine with libical on the same work: 50,000 events cycling through
// twenty rule shapes, each walked through 2024. MixedRule and kRules describe the shapes in the
// same order, so a shape changed in one must be changed in the other, along with its seed day.
// Both sides build their events before the timed loop and report occurrences per pass, which lets
// the two counts be checked against each other. A last benchmark times the month masks of a plain
// daily rule by themselves.
constexpr int kEvents = 50000;

tagDAYOFWEEKSET Day(int d) {
    return MakeDayOfWeek(d);
}

// The rule shapes of the engine's reference table, one after another.
void MixedRule(int i, VLEventRule& r) {
    switch (i % 20) {
    case 0:
        r.dayOfMonth = 31;
        break;
    case 1:
        r.dayOfMonth = 29, r.months = MakeMonthSet(2);
        break;
    case 2:
        // Position 8 pairs with -1FR in kRules, the last Friday, and position 7 in the next case
        // with -2FR, the one before it.
        r.weekdays = Day(6), r.positions = MakePosition(8);
        break;
    case 3:
        r.weekdays = Day(6), r.positions = MakePosition(7);
        break;
    case 4:
        r.weekdays = Day(2), r.positions = MakePosition(5);
        break;
    case 5:
        r.dayOfMonth = -1;
        break;
    case 6:
        // Negative days count from the month's end: in 2024 these are 27 February, 28 June and 28
        // November.
        r.dayOfMonth = -3, r.months = MakeMonthSet(2) | MakeMonthSet(6) | MakeMonthSet(11);
        break;
    case 7:
        // Both conditions must hold, which in 2024 leaves 13 September and 13 December.
        r.dayOfMonth = 13, r.weekdays = Day(6);
        break;
    case 8:
        r.interval = 10;
        break;
    case 9:
        r.weekdays = Day(3);
        break;
    case 10:
        r.weekdays = Day(3), r.interval = 3, r.intervalWeeks = TRUE;
        break;
    case 11:
        r.weekdays = Day(2), r.months = MakeMonthSet(3);
        break;
    case 12:
        r.weekdays = Day(2), r.positions = MakePosition(1) | MakePosition(3);
        break;
    case 13:
        r.weekdays = Day(5), r.positions = MakePosition(2) | MakePosition(8);
        break;
    case 14:
        r.weekdays = Day(3) | Day(5);
        break;
    case 15:
        // The position applies to each weekday by itself: the first Monday and the first
        // Wednesday. The matching RRULE says this with month days 1 to 7.
        r.weekdays = Day(2) | Day(4), r.positions = MakePosition(1);
        break;
    case 16:
        r.weekdays = Day(2) | Day(4), r.interval = 2, r.intervalWeeks = TRUE;
        break;
    case 17:
        r.dayOfMonth = 15, r.interval = 3, r.intervalMonths = TRUE;
        break;
    case 18:
        r.months = MakeMonthSet(12);
        break;
    default:
        break; // daily
    }
    // Every seventh event takes the next weekend mode: 0 at i = 0, 1 at 7, 5 at 35, 0 again at 42.
    // MakeIcalEvents repeats this expression, and the two must stay equal.
    r.weekendMode = BYTE(i % 7 == 0 ? (i / 7) % 6 : 0);
}

// The same shapes as RRULEs (the seed of the week-interval rules is their first matching day).
const char* const kRules[20] = {
    "FREQ=MONTHLY;BYMONTHDAY=31",
    "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
    "FREQ=MONTHLY;BYDAY=-1FR",
    "FREQ=MONTHLY;BYDAY=-2FR",
    "FREQ=MONTHLY;BYDAY=+5MO",
    "FREQ=MONTHLY;BYMONTHDAY=-1",
    "FREQ=YEARLY;BYMONTH=2,6,11;BYMONTHDAY=-3",
    "FREQ=MONTHLY;BYMONTHDAY=13;BYDAY=FR",
    "FREQ=DAILY;INTERVAL=10",
    "FREQ=WEEKLY;BYDAY=TU",
    "FREQ=WEEKLY;INTERVAL=3;BYDAY=TU;WKST=SU",
    "FREQ=YEARLY;BYMONTH=3;BYDAY=MO",
    "FREQ=MONTHLY;BYDAY=+1MO,+3MO",
    "FREQ=MONTHLY;BYDAY=+2TH,-1TH",
    "FREQ=WEEKLY;BYDAY=TU,TH",
    "FREQ=MONTHLY;BYDAY=MO,WE;BYMONTHDAY=1,2,3,4,5,6,7",
    "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;WKST=SU",
    "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=15",
    "FREQ=DAILY;BYMONTH=12",
    "FREQ=DAILY",
};
const int kSeedDay[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};

std::vector<std::unique_ptr<VLEvent>> MakeEvents() {
    std::vector<std::unique_ptr<VLEvent>> events;
    for (int i = 0; i < kEvents; ++i) {
        auto e = std::make_unique<VLEvent>();
        // Defaults come first because MixedRule sets only the fields its shape needs.
        SetDefaultEventRule(&e->rule);
        e->rule.startDate.SetDate(1, 1, 2024);
        e->rule.untilDate.SetDate(31, 12, 2024);
        MixedRule(i, e->rule);
        // Both values are derived from the finished rule, so they follow MixedRule.
        e->strategy = EventStrategy(&e->rule);
        e->stepDays = EventStepDays(&e->rule);
        // An event whose setup fails is dropped, so the result can hold fewer than kEvents.
        if (EventDateSetup(e.get(), FALSE)) events.push_back(std::move(e));
    }
    return events;
}

void BM_YearOfOccurrences(benchmark::State& state) {
    auto events = MakeEvents();
    int64_t n = 0, pass = 0;
    for (auto _ : state) {
        pass = 0;
        for (auto& e : events) {
            // The event carries its search position from one pass to the next, so each walk puts
            // it back to the start.
            e->searchPosition = e->rule.startDate.JulianDate();
            for (DWORD d = e->firstDay; d; d = FetchNextEventOccurrence(d, e.get()))
                ++pass;
        }
        // n sums all iterations for the rates, while pass holds a single walk.
        n += pass;
    }
    state.SetItemsProcessed(n);
    state.counters["per pass"] = double(pass);
    state.counters["occurrences/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YearOfOccurrences)->Unit(benchmark::kMillisecond);

// libical's iterator over the equivalent RRULEs; weekend modes are applied to its dates the same way
// (4 drops weekend dates, 5 keeps only them, 1-3 move them and a date moved onto the last one counts once).
struct IcalEvent {
    icalrecurrencetype rule;
    icaltimetype start;
    int mode;
};

std::vector<IcalEvent> MakeIcalEvents() {
    std::vector<IcalEvent> events;
    for (int i = 0; i < kEvents; ++i) {
        std::string text = std::string(kRules[i % 20]) + ";UNTIL=20241231";
        // The seed day is pasted in as one digit, so kSeedDay entries must stay between 1 and 9.
        const std::string start = "2024010" + std::to_string(kSeedDay[i % 20]);
        IcalEvent e{icalrecurrencetype_from_string(text.c_str()), icaltime_from_string(start.c_str()),
                    i % 7 == 0 ? (i / 7) % 6 : 0};
        events.push_back(e);
    }
    return events;
}

int64_t IcalYear(const std::vector<IcalEvent>& events) {
    int64_t n = 0;
    for (const auto& e : events) {
        icalrecur_iterator* it = icalrecur_iterator_new(e.rule, e.start);
        // No counted day equals -1: the first weekend day of 2024 is 6 January, so moved days
        // never fall below 5.
        int last = -1;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            const int wd = icaltime_day_of_week(t); // 1 = Sunday
            const bool weekend = wd == 1 || wd == 7;
            if ((e.mode == 4 && weekend) || (e.mode == 5 && !weekend)) continue;
            int doy = icaltime_day_of_year(t);
            // Mode 1 moves both weekend days back to Friday, mode 2 both on to Monday, and mode 3
            // Saturday to Friday and Sunday to Monday.
            if (e.mode >= 1 && e.mode <= 3 && weekend)
                doy += wd == 7 ? (e.mode == 2 ? 2 : -1) : (e.mode == 1 ? -2 : 1);
            // Comparing with the last day alone is enough because moved days never run backwards.
            // A daily rule in mode 2 turns days 5, 6, 7, 8 into 5, 8, 8, 8 and counts two.
            if (doy != last) ++n, last = doy;
        }
        icalrecur_iterator_free(it);
    }
    return n;
}

void BM_YearOfOccurrencesLibical(benchmark::State& state) {
    const auto events = MakeIcalEvents();
    int64_t n = 0, pass = 0;
    for (auto _ : state) {
        pass = IcalYear(events);
        n += pass;
    }
    state.SetItemsProcessed(n);
    state.counters["occurrences/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    state.counters["per pass"] = double(pass);
}
BENCHMARK(BM_YearOfOccurrencesLibical)->Unit(benchmark::kMillisecond);

void BM_DailyRuleTwelveMonthMasks(benchmark::State& state) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.startDate.SetDate(1, 1, 2024);
    const WORD first = WORD(2024 * 12);
    for (auto _ : state) {
        DWORD all = 0;
        // XOR folds the twelve masks into one value so that each call's result is used; the value
        // itself has no meaning.
        for (WORD m = first; m < first + 12; ++m)
            all ^= FetchMonthRuleOccurrences(m, &r);
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_DailyRuleTwelveMonthMasks)->Unit(benchmark::kMillisecond);

} // namespace
