// Categories as a calendar shows them, their comparison, and deleting one that is in use.

#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"

#include "EventListSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how styles are resolved, compared and deleted, using one style table, two known
// categories and a calendar. The fixture makes sure a default style exists and adds a second one,
// whose positions the tests hand to events and layouts. One test reads styles back through a
// calendar's layout, one compares altered copies of a style, and one deletes a style that events
// and layouts still point to. Positions in the table are the shared state, so a deleted one has to
// be replaced before it is used again.
class CategoryUsers : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        if (!Table().GetNormalStyle()) Table().SetNormalStyle(Add("Normal"));
        normal = Table().GetNormalStyle();
        work = Add("Work");
        calendar = std::make_unique<CCalendar>();
    }
    // The document is given a raw pointer to the calendar, so it is detached before the calendar
    // is destroyed; the base teardown then runs with no dangling pointer.
    void TearDown() override {
        Doc().SetCalendar(nullptr);
        calendar.reset();
        EventListEnv::TearDown();
    }
    CStyleArray& Table() { return App().m_Categories; }
    POSITION Add(const char* name) {
        auto* s = new CEventStyle;
        s->SetToDefaultNormal();
        s->Name() = name;
        return Table().AddStyle(s);
    }
    WORD Event(WORD list, const char* text, POSITION category, const char* note = "") {
        VLEventRule r = Daily("20240301", "20240302");
        VLBannerData b;
        return L(list).AddEvent(r, text, note, category, b, 1);
    }
    POSITION normal = nullptr, work = nullptr;
    std::unique_ptr<CCalendar> calendar;
};

// One style object is refilled by each call, so every expectation reads the latest call only. Each
// step changes the layout left by the step before, which makes their order part of the test.
TEST_F(CategoryUsers, OccurrenceAndNoteStylesFollowTheLayout) {
    POSITION notes = Add("Notes");
    const WORD l = NewList();
    const WORD e = Event(l, "x", work);
    calendar->SetupLayoutLibraryLinks(2);
    VLLayout& layout = *calendar->GetLayout();
    CEventStyle s;
    s.OccurrenceStyle(*calendar, Id(l, e));
    EXPECT_EQ(s.Name(), CString("Work"));
    s.NoteStyle(*calendar);
    EXPECT_EQ(s.Name(), CString("Normal")) << "no note category: the default";
    layout.noteCategory = notes;
    s.NoteStyle(*calendar);
    EXPECT_EQ(s.Name(), CString("Notes"));
    layout.tableCategory = notes;
    s.OccurrenceStyle(*calendar, Id(l, e));
    EXPECT_EQ(s.Name(), CString("Work")) << "a table category alone changes nothing";
    // With the override on, the table category wins over the event's own. Clearing the note
    // category as well means "Notes" can only come from the table category in both calls.
    layout.overrideCategory = TRUE;
    layout.noteCategory = nullptr;
    s.OccurrenceStyle(*calendar, Id(l, e));
    EXPECT_EQ(s.Name(), CString("Notes"));
    s.NoteStyle(*calendar);
    EXPECT_EQ(s.Name(), CString("Notes"));
    layout.tableCategory = nullptr;
    s.OccurrenceStyle(*calendar, Id(l, e));
    EXPECT_EQ(s.Name(), CString("Work")) << "one category for all, but none named";
}

TEST_F(CategoryUsers, EqualLooksIgnoreNameSizeAndBackground) {
    CEventStyle base;
    base.SetToDefaultNormal();
    std::strcpy(base.GetLogFont()->lfFaceName, "Times New Roman");
    struct Row {
        const char* what;
        void (*change)(CEventStyle&);
        BOOL equal;
    } rows[] = {
        {"face name in other case", [](CEventStyle& s) { std::strcpy(s.GetLogFont()->lfFaceName, "TIMES new roman"); },
         TRUE},
        {"name", [](CEventStyle& s) { s.Name() = "Other"; }, TRUE},
        {"point size", [](CEventStyle& s) { s.SetPointSize(30); }, TRUE},
        {"background", [](CEventStyle& s) { s.SetBackgroundColor(RGB(1, 2, 3)); }, TRUE},
        {"output precision", [](CEventStyle& s) { s.GetLogFont()->lfOutPrecision = 3; }, TRUE},
        {"face name", [](CEventStyle& s) { std::strcpy(s.GetLogFont()->lfFaceName, "Arial"); }, FALSE},
        {"height", [](CEventStyle& s) { s.GetLogFont()->lfHeight = -14; }, FALSE},
        {"weight", [](CEventStyle& s) { s.GetLogFont()->lfWeight = 700; }, FALSE},
        {"quality", [](CEventStyle& s) { s.GetLogFont()->lfQuality = 2; }, FALSE},
        {"capitals", [](CEventStyle& s) { s.SetAllCaps(TRUE); }, FALSE},
        {"text colour", [](CEventStyle& s) { s.SetTextColor(RGB(255, 0, 0)); }, FALSE},
        {"alignment", [](CEventStyle& s) { s.SetAlignment(2); }, FALSE},
    };
    // Each row alters one attribute of a copy while the other copy stays as the base. Comparing
    // both ways round also checks that equality is symmetric.
    for (const Row& r : rows) {
        CEventStyle a(base), b(base);
        r.change(b);
        EXPECT_EQ(a == b, r.equal) << r.what;
        EXPECT_EQ(b == a, r.equal) << r.what;
    }
    // Stale bytes after a face name's end do not count.
    CEventStyle a(base), b(base);
    // "Times New Roman" ends with its terminator at index 15, so index 20 lies beyond the name but
    // still inside the 32-character array.
    b.GetLogFont()->lfFaceName[20] = 'x';
    EXPECT_TRUE(a == b);
}

TEST_F(CategoryUsers, DeletingACategoryMovesItsUsersToTheDefault) {
    enum World { kCalendar, kNoCalendar, kNoDocument };
    for (World world : {kCalendar, kNoCalendar, kNoDocument}) {
        SCOPED_TRACE(world);
        // The first pass uses the category from the setup; later passes need a new one, because
        // each pass deletes it and clears the position at its end.
        if (!work) work = Add("Work");
        const WORD a = NewList(), b = NewList();
        const WORD inA = Event(a, "a", work);
        const WORD none = Event(b, "b", nullptr);
        const WORD plain = Event(b, "c", normal);
        const WORD noted = Event(b, "d", work, "with a note");
        Doc().Layouts(3)->noteCategory = work;
        Doc().Layouts(3)->tableCategory = work;
        // Set again in each pass: the deletion turns this null into the default, and a value left
        // from an earlier pass would break the last one, which expects no change.
        Doc().Layouts(4)->noteCategory = nullptr;
        Doc().Layouts(4)->tableCategory = normal;
        if (world == kCalendar) {
            Doc().SetCalendar(calendar.get());
            calendar->SetupLayoutLibraryLinks(3);
            calendar->GetLayout()->showNotes = TRUE;
        }
        VLCalDoc* current = App().m_pCurrentCalDoc;
        if (world == kNoDocument) App().m_pCurrentCalDoc = nullptr;
        // Adding events may have marked the lists, so the flags are cleared to let the later
        // checks see only what the deletions do.
        L(a).SetChanged(FALSE);
        L(b).SetChanged(FALSE);
        const int count = Table().GetCount();

        Table().DeleteStyle(normal);
        Table().DeleteStyle(nullptr);
        EXPECT_EQ(Table().GetCount(), count) << "the default stays";
        EXPECT_FALSE(L(a).IsChanged());

        Table().DeleteStyle(work);
        App().m_pCurrentCalDoc = current;
        EXPECT_EQ(Table().GetCount(), count - 1);
        for (auto [list, event] : {std::pair{a, inA}, {b, none}, {b, plain}, {b, noted}})
            EXPECT_EQ(L(list).EventAt(event)->category, normal) << event;
        EXPECT_TRUE(L(a).IsChanged());
        EXPECT_TRUE(L(b).IsChanged());
        // Events are moved in every case, but layouts only when there is a current document during
        // the deletion; a calendar is not needed for either.
        const bool layoutsMended = world != kNoDocument;
        EXPECT_EQ(Doc().Layouts(3)->noteCategory == normal, layoutsMended);
        EXPECT_EQ(Doc().Layouts(3)->tableCategory == normal, layoutsMended);
        EXPECT_EQ(Doc().Layouts(4)->noteCategory == normal, layoutsMended);
        for (WORD t = 0; t < 11 && layoutsMended; ++t)
            EXPECT_NE(Doc().Layouts(t)->noteCategory, work);
        Doc().SetCalendar(nullptr);
        DestroyEventList(a);
        DestroyEventList(b);
        work = nullptr;
    }
}

} // namespace
