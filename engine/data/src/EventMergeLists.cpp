/*
 * Folds a new one-date event into an existing event with the same text and look, by adding its
 * date there as an occurrence. InitEventMerge sets the target list and the hash table that
 * MergeEvent then searches; a result of 0 means that nothing was merged. BannerEventGroups
 * separately marks the events that have occurrences on adjacent days.
 */
#include "data/EventMerge.h"

#include "AppLinks.h"
#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"

#include "base/CodePage.h"

namespace {

// The list the merge table's events belong to; nulled with the table of lists.
CEventListPointer& MergeTarget() {
    static CEventListPointer target;
    return target;
}

// Accepts only a rule that names one day, one month and a definite year; a year of -2 leaves the
// year open.
bool OneDateRule(const VLEventRule& r) {
    const BYTE month = GetMonthFromMonthSet(r.months);
    return r.interval == 0 && r.positions == 0 && r.dayOfMonth > 0 && r.year != -2 && month >= 1 &&
           month <= 12 && r.weekdays == 0;
}

bool SameLook(const VLEvent& e, const VLEventRule& rule, const VLBannerData* banner, const VLStyleOvride& style) {
    const VLStyleOvride& o = e.styleOverride;
    if (o.picture != style.picture || o.graphicStyle.GetFormat() != style.graphicStyle.GetFormat() ||
        o.pictureSet != style.pictureSet)
        return false;
    if (e.rule.startTime != rule.startTime || e.rule.endTime != rule.endTime || e.rule.priority != rule.priority)
        return false;
    // Without banner data from the caller, the event's banner settings are not compared.
    if (banner) {
        const VLBannerData& b = e.bannerData;
        if (b.hidden != banner->hidden || b.shadeDay != banner->shadeDay || b.boxDay != banner->boxDay)
            return false;
    }
    return true;
}

} // namespace

HGLOBAL InitEventMerge(CEventListPointer& target, WORD n) {
    MergeTarget() = target;
    return InitEventMergeTable(n);
}

int MergeEvent(WORD list, VLEventRule* rule, CString& text, VLBannerData* banner, VLStyleOvride* style) {
    // The lookup comes before the rule is checked, so even a refused rule leaves the hash and
    // position set for InsertMergeEvent.
    BeginMergeLookup(text);
    if (!rule || !OneDateRule(*rule)) return 0;
    CEventList* target = MergeTarget().Get();
    // A target that is gone, or whose index was zeroed when it was destroyed, gives way to the
    // list passed in.
    if (!target || !target->GetListIndex()) target = GetEventList(list);
    if (!target) return 0;
    const VLStyleOvride none;
    const VLStyleOvride& look = style ? *style : none;
    const WORD events = WORD(target->Events().GetSize());
    for (WORD candidate = NextMergeCandidate(); candidate; candidate = NextMergeCandidate()) {
        if (candidate >= events) continue;
        VLEvent* e = target->EventAt(candidate);
        // The table holds bare indexes, so the record must still be that event of this list before
        // its text counts.
        if (e->eventIndex != candidate || e->GetContainingEventList() != target->GetListIndex()) continue;
        // Different texts can share a hash, so the texts themselves decide.
        if (_mbscmp(reinterpret_cast<const unsigned char*>(LPCSTR(e->text)),
                    reinterpret_cast<const unsigned char*>(LPCSTR(text))) != 0)
            continue;
        if (!SameLook(*e, *rule, banner, look)) continue;
        // A date before the event's start becomes its start, the old start an added date.
        VLDate date(BYTE(rule->dayOfMonth), GetMonthFromMonthSet(rule->months), WORD(rule->year));
        AddOccurrence(DWORD(target->GetListIndex()) << 16 | candidate, date);
        return 1;
    }
    return 0;
}

void BannerEventGroups(WORD listIndex) {
    CEventListPointer list(AppEventLists(), listIndex);
    if (!list || list->GetListIndex() != listIndex) return;
    for (WORD i = list->GetFirstEventIndex(); i; i = list->EventAt(i)->nextInList) {
        VLEvent* e = list->EventAt(i);
        e->bannerData.effect = 0;
        if (!e->occurrenceCount) continue;
        // Stops at the first pair of adjacent days: occurrences on days 100, 102 and 103 set the
        // effect on the second pass. A next day of 0 ends the walk.
        for (DWORD day = e->firstDay, next; (next = FetchNextEventOccurrence(day, e)) > day; day = next) {
            if (next == day + 1) {
                e->bannerData.effect = 2;
                break;
            }
        }
    }
}
