/*
 * Checks how imported events merge into those already listed, how runs of days are marked as
 * banners, how text is searched for, how list-box items compare and when the selection buffer
 * goes. The merge tests follow an import: StartMerge makes the lookup table for one list, then
 * Import offers an event to MergeEvent and, if nothing takes it, adds the event and enters it in
 * the table. StartMerge has to come before the first Import. The remaining tests need no table and
 * fill their lists directly.
 */
#include "EventListSupport.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/DateSet.h"
#include "data/EventMerge.h"
#include "data/EventSearch.h"
#include "data/OccurrenceEdits.h"

#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

class EventMergeFind : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the settings and styles are used.
        if (HasFatalFailure()) return;
        Settings().m_bSuppressStyleFileMessage = TRUE;
        InitStyles();
    }
    void TearDown() override {
        if (m_table) GlobalFree(m_table);
        DestroySelectBuffer();
        EventListEnv::TearDown();
    }
    // The importer's step for one event: merged (0), or added and entered in the table (its index).
    WORD Import(WORD list, VLEventRule rule, const char* text, VLBannerData banner = {},
                VLStyleOvride style = {}) {
        CString t = text;
        if (MergeEvent(list, &rule, t, &banner, &style)) return 0;
        const WORD e = L(list).AddEvent(rule, t, "", L(list).GetDefaultStyle(), banner, style, 0);
        // Without this entry a later import of the same event would find nothing to merge with.
        InsertMergeEvent(e);
        return e;
    }
    void StartMerge(WORD list, WORD n) {
        if (m_table) GlobalFree(m_table);
        CEventListPointer target(&App().m_EventLists, list);
        m_table = InitEventMerge(target, n);
        ASSERT_NE(m_table, nullptr);
    }
    WORD Add(WORD list, const char* text, const char* note = "", const char* ymd = "19960505") {
        VLEventRule r = OneDate(ymd);
        return L(list).AddEvent(r, text, note, 0);
    }
    // Owned by the fixture: freed before another table is made and in TearDown, ahead of the base
    // class's clean-up.
    HGLOBAL m_table = nullptr;
};

// 5 May comes in first and gets the slot. 2 May then merges: the rule is rewritten to the earlier
// date and 5 May moves to the added dates, giving 2 occurrences. 1 June makes it 3.
TEST_F(EventMergeFind, AnEarlierDateOfTheSameEventTakesTheStartAndKeepsTheLaterOneAdded) {
    const WORD l = NewList();
    StartMerge(l, 4);
    const WORD e = Import(l, OneDate("19960505"), "Fair");
    ASSERT_NE(e, 0);
    EXPECT_EQ(Import(l, OneDate("19960502"), "Fair"), 0);
    EXPECT_EQ(L(l).GetEventCount(), 1);
    VLEvent* ev = L(l).EventAt(e);
    EXPECT_EQ(ev->rule.startDate.JulianDate(), Day("19960502"));
    EXPECT_EQ(ev->rule.dayOfMonth, 2);
    EXPECT_EQ(ev->rule.months, MakeMonthSet(5));
    EXPECT_EQ(ev->rule.year, 1996);
    EXPECT_EQ(ev->firstDay, Day("19960502"));
    EXPECT_EQ(ev->lastDay, Day("19960505"));
    EXPECT_EQ(ev->occurrenceCount, 2);
    EXPECT_TRUE(DateSetTest(ev->addedDates, Day("19960505")));
    // The start date comes from the rule; keeping it among the added dates too would record one
    // day twice.
    EXPECT_FALSE(DateSetTest(ev->addedDates, Day("19960502")));
    // A later date only joins the added dates.
    EXPECT_EQ(Import(l, OneDate("19960601"), "Fair"), 0);
    EXPECT_EQ(ev->rule.startDate.JulianDate(), Day("19960502"));
    EXPECT_TRUE(DateSetTest(ev->addedDates, Day("19960601")));
    EXPECT_EQ(L(l).GetOccurrenceCount(), 3);
}

// Each case takes an event on 2 May that would otherwise merge with the one on 5 May and alters
// one thing, so a failure points to the comparison concerned.
TEST_F(EventMergeFind, EventsThatDifferInAnythingTheMergeComparesStaySeparate) {
    using Change = std::function<void(VLEventRule&, CString&, VLBannerData&, VLStyleOvride&)>;
    struct Case {
        const char* what;
        Change change;
    } cases[] = {
        {"text case", [](VLEventRule&, CString& t, VLBannerData&, VLStyleOvride&) { t = "fair"; }},
        {"start time", [](VLEventRule& r, CString&, VLBannerData&, VLStyleOvride&) { r.startTime = 600; }},
        {"end time", [](VLEventRule& r, CString&, VLBannerData&, VLStyleOvride&) { r.endTime = 700; }},
        {"priority", [](VLEventRule& r, CString&, VLBannerData&, VLStyleOvride&) { r.priority = 3; }},
        {"hidden", [](VLEventRule&, CString&, VLBannerData& b, VLStyleOvride&) { b.hidden = TRUE; }},
        {"shaded", [](VLEventRule&, CString&, VLBannerData& b, VLStyleOvride&) { b.shadeDay = TRUE; }},
        {"boxed", [](VLEventRule&, CString&, VLBannerData& b, VLStyleOvride&) { b.boxDay = TRUE; }},
        {"picture set", [](VLEventRule&, CString&, VLBannerData&, VLStyleOvride& s) { s.pictureSet = TRUE; }},
        {"picture format",
         [](VLEventRule&, CString&, VLBannerData&, VLStyleOvride& s) { s.graphicStyle.SetFormat(2); }},
        // Not one date: every year on 2 May.
        {"yearly", [](VLEventRule& r, CString&, VLBannerData&, VLStyleOvride&) { r.year = -2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WORD l = NewList();
        StartMerge(l, 2);
        ASSERT_NE(Import(l, OneDate("19960505"), "Fair"), 0);
        VLEventRule r = OneDate("19960502");
        CString t = "Fair";
        VLBannerData b;
        VLStyleOvride s;
        c.change(r, t, b, s);
        EXPECT_EQ(MergeEvent(l, &r, t, &b, &s), 0);
        DestroyEventList(l);
    }
}

// Daily runs three days in a row and Two days has 10 and 11 May, so both get effect 2. Weekly
// falls on one weekday, seven days apart, and One has a single date, so both get 0.
TEST_F(EventMergeFind, BannerGroupsMarkEventsWithOccurrencesOnConsecutiveDays) {
    const WORD l = NewList();
    VLEventRule daily = Daily("19960501", "19960503");
    VLEventRule weekly = Daily("19960501", "19960531");
    weekly.weekdays = MakeDayOfWeek(4);
    VLEventRule one = OneDate("19960510");
    const WORD a = L(l).AddEvent(daily, "Daily", 0);
    const WORD b = L(l).AddEvent(weekly, "Weekly", 0);
    const WORD c = L(l).AddEvent(one, "One", 0);
    const WORD d = L(l).AddEvent(one, "Two days", 0);
    VLDate next(11, 5, 1996);
    ASSERT_EQ(AddOccurrence(Id(l, d), next), 1);
    // The values set beforehand show that the pass also clears the effect where there is no run of
    // days.
    L(l).EventAt(b)->bannerData.effect = 2;
    L(l).EventAt(c)->bannerData.effect = 1;
    BannerEventGroups(l);
    EXPECT_EQ(L(l).EventAt(a)->bannerData.effect, 2u);
    EXPECT_EQ(L(l).EventAt(b)->bannerData.effect, 0u);
    EXPECT_EQ(L(l).EventAt(c)->bannerData.effect, 0u);
    EXPECT_EQ(L(l).EventAt(d)->bannerData.effect, 2u);
}

// Each match goes back in as the starting point of the next search, which crosses from the newer
// list to the older. The matches are Annual fair, Ann's party and Anniversary; Meeting has the
// text only in its note, and notes are off.
TEST_F(EventMergeFind, FindNextOverAllListsMeetsEveryMatchOnceThenNothing) {
    const WORD first = NewList("First");
    Add(first, "Ann's party");
    Add(first, "Dentist");
    Add(first, "Anniversary", "", "19960601");
    const WORD second = NewList("Second");
    Add(second, "Annual fair");
    Add(second, "Meeting", "with ann");
    Add(second, "Plumber");
    // Lists are searched newest first, each in list order.
    std::vector<CString> expected;
    for (WORD l : {second, first})
        for (WORD i : ListOrder(L(l)))
            if (L(l).EventAt(i)->text.Find("Ann") >= 0) expected.push_back(L(l).EventAt(i)->text);
    ASSERT_EQ(expected.size(), 3u);

    CString text = "ANN";
    std::vector<CString> found;
    VLEvent* e = nullptr;
    // Ten rounds are more than the three matches need, so a search that never ends fails here
    // instead of hanging.
    for (int n = 0; n < 10; ++n) {
        e = FindEventWithString(text, 0, e, TRUE, FALSE, FALSE, FALSE);
        if (!e) break;
        found.push_back(e->text);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(e, nullptr);

    // Only within the given list; an event of another list as `after` starts at the list's first event.
    VLEvent* dentist = FindEventWithString(*std::make_unique<CString>("Dentist"), first, nullptr, FALSE, TRUE,
                                           FALSE, FALSE);
    ASSERT_NE(dentist, nullptr);
    ASSERT_EQ(dentist->text, "Dentist");
    EXPECT_EQ(FindEventWithString(text, second, dentist, FALSE, FALSE, FALSE, FALSE)->text, "Annual fair");
    EXPECT_EQ(FindEventWithString(text, first, dentist, FALSE, FALSE, FALSE, FALSE)->text, "Anniversary");
}

// Ann isn't a whole word in Annual or Anniversary, so nothing is found until notes are on and the
// note of Meeting matches. With whole words off, a part such as versary is enough.
TEST_F(EventMergeFind, CaseWholeWordsAndNotesDecideWhatIsFound) {
    const WORD l = NewList();
    Add(l, "Annual fair");
    Add(l, "Meeting", "with Ann");
    Add(l, "Anniversary");
    struct Case {
        const char* text;
        BOOL caseSensitive, wholeWord, notes;
        const char* found;
    } cases[] = {
        {"ANN", FALSE, FALSE, FALSE, "Annual fair"}, {"ANN", TRUE, FALSE, FALSE, nullptr},
        {"Ann", TRUE, TRUE, FALSE, nullptr},         {"Ann", TRUE, TRUE, TRUE, "Meeting"},
        {"ann", FALSE, TRUE, TRUE, "Meeting"},       {"versary", FALSE, FALSE, FALSE, "Anniversary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString t = c.text;
        VLEvent* e = FindEventWithString(t, l, nullptr, FALSE, c.caseSensitive, c.wholeWord, c.notes);
        if (!c.found) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text, c.found);
    }
}

TEST_F(EventMergeFind, ListBoxItemsCompareByTheirSortKindsKeys) {
    const WORD l = NewList();
    POSITION work = CreateStyle(*[] {
        // Static because the lambda returns the object's address, which must stay valid after the
        // call.
        static CEventStyle s;
        s.SetToDefaultNormal();
        s.Name() = "Aardvark";
        return &s;
    }());
    auto add = [&](const char* text, BYTE priority, const char* ymd, short start, POSITION category) {
        VLEventRule r = OneDate(ymd);
        r.priority = priority;
        r.startTime = start;
        VLBannerData b;
        VLStyleOvride s;
        return L(l).AddEvent(r, text, "", category ? category : L(l).GetDefaultStyle(), b, s, 0);
    };
    const WORD ann = add("ann", 5, "19960505", -2, nullptr);
    const WORD bob = add("Bob", 1, "19960505", -2, nullptr);
    const WORD ann2 = add("Ann", 5, "19960505", -2, nullptr);
    const WORD early = add("ann", 5, "19960101", -2, nullptr);
    const WORD timed = add("ann", 5, "19960505", 600, nullptr);
    const WORD zed = add("Zed", 9, "19960505", -2, work);
    // Compares two events as a list box would ask for it: itemData holds the list in the high word
    // and the event in the low word. The item ids 7 and 3 decide when content is FALSE.
    auto cmp = [&](WORD a, WORD b, BYTE kind, BOOL content = TRUE) {
        COMPAREITEMSTRUCT c{};
        c.itemID1 = 7;
        c.itemID2 = 3;
        c.itemData1 = DWORD(l) << 16 | a;
        c.itemData2 = DWORD(l) << 16 | b;
        return CompareEventListboxItems(l, &c, content, kind);
    };
    // Texts equal but for case fall to the layer's case-sensitive order.
    const int caseOrder = lstrcmp("ann", "Ann") < 0 ? -1 : 1;
    ASSERT_NE(lstrcmp("ann", "Ann"), 0);
    // Kind 1 goes by text, then date and time. Kind 2 puts the lower priority number first, so Bob
    // with 1 precedes ann with 5. Kind 3 puts Zed ahead through its category Aardvark.
    struct Case {
        WORD a, b;
        BYTE kind;
        int expected;
    } cases[] = {
        {ann, bob, 1, -1},   {ann, bob, 2, 1},    {ann, ann2, 1, caseOrder}, {ann2, ann, 1, -caseOrder},
        {early, ann, 1, -1}, {timed, ann, 1, -1}, {zed, ann, 3, -1},   {zed, ann, 1, 1},
        {ann, ann, 1, 0},    {bob, ann, 0, 1},    {ann, bob, 0, -1},   {timed, early, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " kind " << int(c.kind));
        EXPECT_EQ(cmp(c.a, c.b, c.kind), c.expected);
    }
    // By item id, the -99 item, and items of two lists.
    EXPECT_EQ(cmp(ann, bob, 1, FALSE), 1);
    COMPAREITEMSTRUCT c{};
    // The cast to DWORD keeps -99 to 32 bits, without sign extension on a 64-bit build.
    c.itemData1 = ULONG_PTR(DWORD(-99));
    c.itemData2 = DWORD(l) << 16 | ann;
    EXPECT_EQ(CompareEventListboxItems(l, &c, TRUE, 1), 0);
    c.itemData1 = DWORD(l + 1) << 16 | ann;
    EXPECT_EQ(CompareEventListboxItems(l, &c, TRUE, 1), -1);
    std::swap(c.itemData1, c.itemData2);
    // Items of two lists give -1 whichever comes first, so the result doesn't order them.
    EXPECT_EQ(CompareEventListboxItems(l, &c, TRUE, 1), -1);
}

// The first copy proves that a buffer exists, so the null at the end is due to closing the list. A
// copy belongs to the caller, who frees it.
TEST_F(EventMergeFind, ClosingAListDropsTheSelectionBuffer) {
    const WORD l = NewList();
    ASSERT_TRUE(CreateSelectBuffer(10));
    ClearSelect();
    HGLOBAL copy = CopySelectBuffer();
    ASSERT_NE(copy, nullptr);
    GlobalFree(copy);
    DestroyEventList(l);
    EXPECT_EQ(CopySelectBuffer(), nullptr);
    EXPECT_EQ(CountSelect(), 0);
}

} // namespace
