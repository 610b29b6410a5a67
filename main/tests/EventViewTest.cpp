// The event view in the started program: "VLEvents" copy, cut, paste and drop, refused blocks, the
// commands that attach objects to one event and their checks, deleting an event with objects, showing a
// list in the calendar, the sort commands, and the rows as they are drawn.

#include "ObjectTestSupport.h"
#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CClientItem.h"
#include "main/CEventListDoc.h"
#include "main/CEventView.h"
#include "main/CSummaryInfoDlg.h"
#include "main/OutsideLibraries.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "data/VLStyleOvride.h"

#include "VLDate.h"
#include "base/CArchive.h"
#include "base/CSharedFile.h"
#include "ui/CCmdUI.h"
#include "ui/COleDataSource.h"
#include "ui/COleServerDoc.h"
#include "ui/CommCtrl.h"
#include "ui/Menus.h"
#include "ui/OleDialogs.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Records what an update handler decides. It starts as enabled, so a command whose handler says
// nothing counts as enabled.
struct Seen : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = TRUE;
};

// Makes a movable global block, the kind the clipboard passes around. The caller gets the handle
// and either frees it or hands it to a data source.
HGLOBAL BlockOf(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

std::string BytesOf(HGLOBAL h) {
    // The length comes from GlobalSize and not from a terminating zero, as the blocks are binary.
    // The handle still belongs to the caller, who must free it.
    std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    return s;
}

// An archive written by the class library's own object list, as another program would write it.
template <class Fill> std::string Archived(Fill fill) {
    CMemFile file;
    {
        // The archive sits in its own scope because its destructor flushes the buffer. Read before
        // that, the file could still be short or empty.
        CArchive ar(&file, CArchive::store);
        fill(ar);
    }
    std::string s(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(s.data(), UINT(s.size()));
    return s;
}

// Once set on the clipboard, the data source belongs to it, so it is made with new and not deleted
// here. The block goes with it.
void PutOnClipboard(const std::string& bytes) {
    auto* source = new COleDataSource;
    source->CacheGlobalData(CCalendarView::s_cfEvents, BlockOf(bytes));
    source->SetClipboard();
}

} // namespace

class EventView : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // Outside() gives a reference to shared state. It is copied before the program starts and
        // put back in TearDown, so changes made in one test do not reach the next.
        m_saved = Outside();
        ASSERT_TRUE(Start());
        VLClearMessageBoxes();
    }
    void TearDown() override {
        Outside() = m_saved;
        VelmainTestEnv::TearDown();
    }
    CEventListDoc* NewList() {
        return dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
    }
    // Gives the document's first view, or null if the document is null, has no view, or has one of
    // another class. The tests that check which view a template makes rely on that null.
    static CEventView* ViewOf(CDocument* doc) {
        POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
        return pos ? dynamic_cast<CEventView*>(doc->GetNextView(pos)) : nullptr;
    }
    // Adds a one-day event in 2024, in March unless another month is given. It goes straight to
    // the list, so the view hears of it through the list and not through a command.
    static WORD Add(CEventListDoc* doc, const char* text, BYTE day, BYTE month = 3) {
        VLEventRule r;
        SetDefaultEventRule(&r);
        r.startDate.SetDate(VLDate(day, month, 2024).JulianDate());
        r.untilDate.SetDate(VLDate(day, month, 2024).JulianDate());
        return doc->EventList()->AddEvent(r, text, 1);
    }
    // The descriptions in the order the rows show them.
    static Texts Rows(CEventView* view) {
        Texts out;
        // Each row keeps its event's index as item data. Sorting moves the rows but not the
        // events, so this order can differ from what InList gives.
        for (int row = 0; row < view->m_ListCtrl.GetItemCount(); ++row)
            out.push_back(view->GetItemLabel(DWORD(view->m_ListCtrl.GetItemData(row))));
        return out;
    }
    // Gives the texts in the order the events are linked in the list, which the sort commands
    // leave alone.
    static Texts InList(CEventListDoc* doc) {
        Texts out;
        CEventList* list = doc->EventList();
        for (WORD i = list->GetFirstEventIndex(); i; i = list->EventAt(i)->nextInList)
            out.push_back(std::string(list->EventAt(i)->text));
        return out;
    }
    // Clears the selection first, so rows chosen by an earlier step do not stay in. Row numbers
    // refer to the order now shown, which a sort or a deletion changes.
    static void Select(CEventView* view, std::vector<int> rows) {
        for (int row = 0; row < view->m_ListCtrl.GetItemCount(); ++row)
            view->m_ListCtrl.SetItemState(row, 0, LVIS_SELECTED);
        for (int row : rows)
            view->m_ListCtrl.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // SendMessage returns after the command has run, so the result can be checked on the next
    // line. It does not ask whether the command is enabled, which lets a test run Paste while it
    // is greyed.
    static void Run(CEventView* view, UINT id) { view->SendMessage(WM_COMMAND, id); }
    static BOOL Enabled(CEventView* view, UINT id) {
        Seen ui;
        ui.m_nID = id;
        ui.DoUpdate(view, FALSE);
        return ui.enabled;
    }
    // A document with three events, the view's rows sorted by description.
    CEventListDoc* ThreeEvents(CEventView*& view) {
        CEventListDoc* doc = NewList();
        view = ViewOf(doc);
        EXPECT_NE(view, nullptr);
        // Added in an order that is sorted neither by description nor by date, so that list order,
        // description order and date order can be told apart.
        Add(doc, "Cello lesson", 12);
        Add(doc, "Annual review", 3);
        Add(doc, "Boat trip", 20);
        // A fresh list counts as sorted by description already: by date first, then by description.
        Run(view, 769);
        Run(view, 770);
        // Adding events marks the document as modified. The flag is cleared so that a test can
        // tell whether its own step sets it.
        doc->SetModifiedFlag(FALSE);
        return doc;
    }
    // Attaches a picture object to an event by writing the event's index into the item, without a
    // server or a dialog. The icon is a metafile of two pictures, the mask first and the coloured
    // one second. The colour lets the drawing test find the icon by counting pixels.
    CClientItem* AddObject(CEventListDoc* doc, WORD event, COLORREF colour) {
        CClientItem* item = doc->NewClientItem();
        item->m_nEventIndex = event;
        MakePicture(*item, 500, 500);
        const std::string mask = StretchRecord(Dib(1, 0, 0));
        item->SetIconicMetafile(MetaPicture({mask, StretchRecord(Dib(8, 0, colour))}));
        return item;
    }
    static int ItemCount(CEventListDoc* doc) {
        int n = 0;
        // GetNextItem moves pos on by itself, so the loop's step is that call and its result is
        // dropped.
        for (POSITION pos = doc->GetStartPosition(); pos; doc->GetNextItem(pos))
            ++n;
        return n;
    }
    OutsideLibraries m_saved;
};

// Both list templates must create this program's own view class. With another class ViewOf gives
// null, and the tests below would have no rows to work on.
TEST_F(EventView, ListTemplatesShowTheProgramsEventView) {
    for (CDocTemplate* t : {static_cast<CDocTemplate*>(App().m_pEventListTemplate),
                            static_cast<CDocTemplate*>(App().m_pEventList2Template)}) {
        CDocument* doc = t->OpenDocumentFile(nullptr, TRUE);
        EXPECT_NE(ViewOf(doc), nullptr);
    }
}

TEST_F(EventView, CopyThenPasteAddsTheEventsInTheOrderShownAndCutRemovesThem) {
    CEventView* from = nullptr;
    CEventListDoc* source = ThreeEvents(from);
    ASSERT_EQ(Rows(from), (Texts{"Annual review", "Boat trip", "Cello lesson"}));
    // A second, empty list is the target, so what arrives there can have come only through the
    // clipboard.
    CEventView* to = ViewOf(NewList());
    CEventListDoc* target = to->GetDocument();
    EXPECT_FALSE(Enabled(from, ID_EDIT_COPY)) << "no row selected";
    Select(from, {0, 1, 2});
    EXPECT_TRUE(Enabled(from, ID_EDIT_COPY));
    Run(from, ID_EDIT_COPY);
    EXPECT_TRUE(Enabled(to, ID_EDIT_PASTE));
    Run(to, ID_EDIT_PASTE);
    // The source list holds Cello, Annual, Boat, but the copy arrives as Annual, Boat, Cello: the
    // events are taken in row order.
    EXPECT_EQ(InList(target), (Texts{"Annual review", "Boat trip", "Cello lesson"}));
    EXPECT_TRUE(target->IsModified());
    EXPECT_EQ(Rows(to).size(), 3u) << "the list told its view";

    // Cut: on the clipboard first, then gone from the list.
    Select(from, {1});
    // Row 1 is "Boat trip". The paste below brings it into the other list, which shows that the
    // cut stored the event before removing it.
    Run(from, ID_EDIT_CUT);
    EXPECT_EQ(InList(source), (Texts{"Cello lesson", "Annual review"}));
    EXPECT_EQ(Rows(from), (Texts{"Annual review", "Cello lesson"}));
    Run(to, ID_EDIT_PASTE);
    EXPECT_EQ(InList(target).back(), "Boat trip");
    EXPECT_TRUE(VLMessageBoxes().empty());

    // Text on the clipboard is no event: Paste is greyed and adds nothing.
    auto* text = new COleDataSource;
    // The length of 10 takes in the terminating zero after the nine characters, as CF_TEXT
    // requires.
    text->CacheGlobalData(CF_TEXT, BlockOf(std::string("Boat trip", 10)));
    text->SetClipboard();
    EXPECT_FALSE(Enabled(to, ID_EDIT_PASTE));
    Run(to, ID_EDIT_PASTE);
    // Three events from the first paste and one from the second. The text adds none, even though
    // the command was run while greyed.
    EXPECT_EQ(InList(target).size(), 4u);
    EXPECT_TRUE(VLMessageBoxes().empty());
}

TEST_F(EventView, DroppedEventsAreAddedAndAViewTakesOnlyEvents) {
    CEventView* view = nullptr;
    CEventListDoc* doc = ThreeEvents(view);
    Select(view, {0, 2});
    CObList picked;
    CEventList* list = doc->EventList();
    // Rows 0 and 2 are "Annual review" and "Cello lesson". The list picked holds pointers to the
    // document's own events, and WriteEvents puts their contents in a block that the data source
    // takes over.
    for (int row : {0, 2})
        picked.AddTail(list->EventAt(WORD(view->m_ListCtrl.GetItemData(row))));
    // An ordinary local, unlike the sources put on the clipboard. It is passed to the drag steps
    // by pointer and must last until the drop is done.
    COleDataSource events;
    events.CacheGlobalData(CCalendarView::s_cfEvents, CEventView::WriteEvents(picked));
    const POINT at{100, 40};
    EXPECT_EQ(VLDragStepForTest(view->m_hWnd, VLDragStep::enter, &events, at), DROPEFFECT(DROPEFFECT_COPY));
    // The flag is set when the drag enters and must be cleared by the drop, or a later drag would
    // begin with an old answer.
    EXPECT_TRUE(view->m_bDropAcceptable);
    EXPECT_EQ(VLDragStepForTest(view->m_hWnd, VLDragStep::drop, &events, at), DROPEFFECT(DROPEFFECT_COPY));
    EXPECT_FALSE(view->m_bDropAcceptable);
    // Dropped into the very list they came from: copies beside the originals.
    EXPECT_EQ(InList(doc),
              (Texts{"Cello lesson", "Annual review", "Boat trip", "Annual review", "Cello lesson"}));
    EXPECT_TRUE(doc->IsModified());

    COleDataSource text;
    text.CacheGlobalData(CF_TEXT, BlockOf(std::string("x", 2)));
    EXPECT_EQ(VLDragStepForTest(view->m_hWnd, VLDragStep::enter, &text, at), DROPEFFECT(DROPEFFECT_NONE));
    EXPECT_EQ(VLDragStepForTest(view->m_hWnd, VLDragStep::over, &text, at), DROPEFFECT(DROPEFFECT_NONE));
    EXPECT_FALSE(view->m_bDropAcceptable);
    VLDragStepForTest(view->m_hWnd, VLDragStep::leave, &text, at);
    // Three original events and two dropped copies. The refused text has added nothing.
    EXPECT_EQ(InList(doc).size(), 5u);
}

TEST_F(EventView, DamagedOrForeignBlocksAreRefusedWithOneMessageAndNothingAdded) {
    CEventView* view = nullptr;
    CEventListDoc* doc = ThreeEvents(view);
    CEventList* list = doc->EventList();
    VLEvent* first = list->EventAt(list->GetFirstEventIndex());
    CObList one;
    one.AddTail(first);
    HGLOBAL good = CEventView::WriteEvents(one);
    const std::string valid = BytesOf(good);
    GlobalFree(good);
    // count, new-class tag, schema, name length, name
    ASSERT_EQ(valid.substr(0, 6), std::string("\x01\x00\xFF\xFF\x03\x00", 6));
    ASSERT_EQ(valid.substr(8, 7), "VLEvent");

    std::string schema2 = valid;
    schema2[4] = 2;
    std::string countPastEnd = valid;
    // The count's low byte becomes 0xF4, so the block claims 244 events while it holds one.
    countPastEnd[0] = char(0xF4);
    std::string twoCounted = valid;
    // Claims two events where one follows, so reading gets through the first and fails on the
    // second. The first must then not stay in the list.
    twoCounted[0] = 2;
    VLStyleOvride style;
    // A well-formed archive with one object of a different class. Reading it succeeds, so the
    // refusal has to come from checking the object's class.
    const std::string otherClass = Archived([&](CArchive& ar) {
        CObList l;
        l.AddTail(&style);
        l.Serialize(ar);
    });
    // CArchive writes an object in full once and a short reference for the repeat, so reading
    // gives the same pointer twice. Taken as two events, one object would be used, and later
    // deleted, twice.
    const std::string sameEventTwice = Archived([&](CArchive& ar) {
        CObList l;
        l.AddTail(first);
        l.AddTail(first);
        l.Serialize(ar);
    });
    // The replacement is as long as the original, so the stored name length still fits and only
    // the class lookup fails.
    const std::string unknownName = std::string(valid).replace(8, 7, "VLEvenx");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", valid.substr(0, valid.size() - 9)},
        {"another schema", schema2},
        {"a count beyond the block", countPastEnd},
        {"a second event the block does not hold", twoCounted},
        {"another class", otherClass},
        {"a class nobody knows", unknownName},
        {"one event named twice", sameEventTwice},
        {"a null object", std::string("\x01\x00\x00\x00", 4)},
    };
    // Each block goes in by paste and then by drop. The boxes are cleared once per case, hence one
    // message after the paste and two after the drop, with the list still at three events.
    for (const auto& c : cases) {
        VLClearMessageBoxes();
        PutOnClipboard(c.bytes);
        Run(view, ID_EDIT_PASTE);
        EXPECT_EQ(list->GetEventCount(), 3) << c.what;
        EXPECT_FALSE(doc->IsModified()) << c.what;
        ASSERT_EQ(VLMessageBoxes().size(), 1u) << c.what;
        EXPECT_NE(VLMessageBoxes()[0].text.find("nothing was added"), std::string::npos) << c.what;

        COleDataSource dropped;
        dropped.CacheGlobalData(CCalendarView::s_cfEvents, BlockOf(c.bytes));
        VLDragStepForTest(view->m_hWnd, VLDragStep::enter, &dropped, POINT{50, 40});
        EXPECT_EQ(VLDragStepForTest(view->m_hWnd, VLDragStep::drop, &dropped, POINT{50, 40}),
                  DROPEFFECT(DROPEFFECT_NONE))
            << c.what;
        EXPECT_EQ(list->GetEventCount(), 3) << c.what;
        EXPECT_EQ(VLMessageBoxes().size(), 2u) << c.what;
    }
    // The valid block itself goes in.
    PutOnClipboard(valid);
    // The unchanged block is accepted through the same path. The refusals above are therefore due
    // to the changes made and not to the way the blocks are offered.
    Run(view, ID_EDIT_PASTE);
    EXPECT_EQ(list->GetEventCount(), 4);
}

TEST_F(EventView, ObjectCommandsCheckTheSelectionFirst) {
    CEventView* view = ViewOf(NewList());
    CEventListDoc* doc = view->GetDocument();
    struct Case {
        UINT command;
        int events;
        std::vector<int> selected;
        const char* text;
        const char* caption;
    } cases[] = {
        {1525, 0, {}, "Empty Event List", "Vellora"},
        {1547, 0, {}, "No events...", "Temporary Message "},
        {1525, 2, {0, 1}, "Can't insert object in more than one event...", "Vellora"},
        {1525, 2, {}, "Please select an event first...", "Vellora"},
        {1547, 2, {0, 1}, "Can't insert object in more than one event..", "Temporary Message "},
        {1547, 2, {}, "You need to select an event first...", "Temporary Message "},
    };
    for (const Case& c : cases) {
        // Events are added until the case has as many as it needs, and none are removed. The cases
        // must therefore stay ordered by event count, with the empty-list ones first.
        while (doc->EventList()->GetEventCount() < c.events)
            Add(doc, "Event", BYTE(doc->EventList()->GetEventCount() + 1));
        Select(view, c.selected);
        // Adding events has marked the document, so the flag is cleared here to show that the
        // refused command leaves it alone.
        doc->SetModifiedFlag(FALSE);
        VLClearMessageBoxes();
        Run(view, c.command);
        ASSERT_EQ(VLMessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(VLMessageBoxes()[0].text, c.text);
        EXPECT_EQ(VLMessageBoxes()[0].caption, c.caption);
        EXPECT_EQ(ItemCount(doc), 0) << c.text;
        EXPECT_FALSE(doc->IsModified()) << c.text;
    }
    // The command stays enabled without a selection. The checks are made when it runs, and the
    // user gets a message instead of a greyed entry.
    EXPECT_TRUE(Enabled(view, 1547));
}

TEST_F(EventView, ANoteTheServerCannotMakeLeavesNoItemAndSaysSo) {
    CEventView* view = ViewOf(NewList());
    CEventListDoc* doc = view->GetDocument();
    Add(doc, "Dentist", 4);
    Select(view, {0});
    VLClearMessageBoxes();
    // No notes server is registered in the test root.
    Run(view, 1547);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text,
              "Failed to create object.  Make sure the object is entered in the system registry.");
    // The item exists before its server is started, so a failure has to remove it again. One left
    // behind would be an object without contents.
    EXPECT_EQ(ItemCount(doc), 0);
}

TEST_F(EventView, DeletingAnEventRemovesItsObjectsAndMarksTheList) {
    CEventView* view = nullptr;
    CEventListDoc* doc = ThreeEvents(view);
    CEventList* list = doc->EventList();
    const WORD first = list->GetFirstEventIndex();
    const WORD second = list->EventAt(first)->nextInList;
    AddObject(doc, first, RGB(0, 0, 200));
    AddObject(doc, first, RGB(200, 0, 0));
    CClientItem* kept = AddObject(doc, second, RGB(0, 200, 0));
    doc->SetModifiedFlag(FALSE);
    // first is an index in the list, not a row. "Cello lesson" is first in the list but stands in
    // row 2 of the sorted view, so the row has to be looked up.
    Select(view, {view->ListItemFromEventIndex(first)});
    Run(view, ID_EDIT_CLEAR);
    EXPECT_EQ(list->GetEventCount(), 2);
    EXPECT_EQ(ItemCount(doc), 1);
    POSITION pos = doc->GetStartPosition();
    // Compares the pointer and not merely the count, to show that the object left over is the one
    // of the other event.
    EXPECT_EQ(doc->GetNextItem(pos), kept);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(EventView, ObjectsColumnNumbersItsIconsAndDeleteObjectRemovesTheChosenOne) {
    CEventView* view = nullptr;
    CEventListDoc* doc = ThreeEvents(view);
    // Starts at -1, so left ends one pixel before the seventh column. Distances in the cases below
    // are measured from there.
    int left = -1;
    for (int c = 0; c < 6; ++c)
        left += view->m_ListCtrl.GetColumnWidth(c);
    const int width = view->m_ListCtrl.GetColumnWidth(6);
    // Icons are 16 pixels wide and numbered from 1: distance / 16 + 1, so 15 gives 1, 16 gives 2
    // and 33 gives 3. A distance of 0, or one equal to the column's width, lies outside and gives
    // 0.
    const std::pair<int, int> cases[] = {{left, 0},         {left + 1, 1},
                                         {left + 15, 1},    {left + 16, 2},
                                         {left + 33, 3},    {left + width - 1, (width - 1) / 16 + 1},
                                         {left + width, 0}, {left - 40, 0}};
    for (auto [x, number] : cases)
        EXPECT_EQ(view->ObjectNumberAt(x), number) << x - left;

    const WORD event = WORD(view->m_ListCtrl.GetItemData(1));
    AddObject(doc, event, RGB(0, 0, 200));
    CClientItem* second = AddObject(doc, event, RGB(200, 0, 0));
    // Objects are numbered from 1 in the order they were attached, matching ObjectNumberAt. A
    // number past the last one gives null.
    EXPECT_EQ(view->EventObject(event, 2), second);
    EXPECT_EQ(view->EventObject(event, 3), nullptr);
    EXPECT_FALSE(Enabled(view, 40076));

    // A right click on the second icon offers "Delete Object" for it.
    CRect row;
    view->m_ListCtrl.GetItemRect(1, &row, LVIR_BOUNDS);
    struct Menu {
        std::string first;
    } seen;
    // The script runs while the menu is open, notes its first entry and closes it with Escape. The
    // right click below is a SendMessage, so seen is filled when that call returns.
    VLSetMenuScript(
        [](HWND menuWnd, HMENU menu, void* c) {
            char text[64] = {};
            ::GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
            static_cast<Menu*>(c)->first = text;
            VLPressKeyForTest(menuWnd, VK_ESCAPE);
        },
        &seen);
    // 20 pixels past left gives 20 / 16 + 1 = 2, the second icon. The height is the middle of row
    // 1, whose event has the objects.
    view->m_ListCtrl.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(left + 20, (row.top + row.bottom) / 2));
    // The script holds a pointer to the local seen, so it is removed as soon as the menu is done
    // with.
    VLSetMenuScript(nullptr);
    EXPECT_EQ(seen.first, "Delete Object");
    EXPECT_EQ(view->m_pChosenObject, second);
    EXPECT_TRUE(Enabled(view, 40076));
    doc->SetModifiedFlag(FALSE);
    Run(view, 40076);
    EXPECT_EQ(ItemCount(doc), 1);
    EXPECT_TRUE(doc->IsModified());
    // The item is gone, so the view must not keep pointing at it, or the next use of the command
    // would reach a deleted object.
    EXPECT_EQ(view->m_pChosenObject, nullptr);
}

TEST_F(EventView, SortCommandsFollowTheHeadingRule) {
    CEventView* view = nullptr;
    CEventListDoc* doc = ThreeEvents(view);
    CEventList* list = doc->EventList();
    // Written straight into the event, with no message to the view. It has no effect on the rows
    // until the sort by priority further down.
    list->EventAt(list->GetFirstEventIndex())->rule.priority = 2;
    EXPECT_EQ(Rows(view), (Texts{"Annual review", "Boat trip", "Cello lesson"}));
    // The rows are already sorted by this column, and choosing it again reverses them. Choosing a
    // different column starts rising, as 769 and 772 show.
    Run(view, 770);
    EXPECT_EQ(Rows(view), (Texts{"Cello lesson", "Boat trip", "Annual review"})) << "again: turned round";
    Run(view, 769);
    EXPECT_EQ(Rows(view), (Texts{"Annual review", "Cello lesson", "Boat trip"})) << "by date, rising";
    Run(view, 769);
    EXPECT_EQ(Rows(view), (Texts{"Boat trip", "Cello lesson", "Annual review"}));
    Run(view, 771);
    EXPECT_EQ(view->m_nSortColumn, 23002);
    // Only the first row is checked, because the other two events have equal priorities and their
    // order is not what this test is about.
    EXPECT_EQ(Rows(view).front(), "Cello lesson") << "priority 2 before the others' default";
    Run(view, 772);
    EXPECT_EQ(view->m_nSortColumn, 23004);
    EXPECT_FALSE(view->m_bDescending);
}

TEST_F(EventView, ShowInCalendarAddsAListOnlyOnce) {
    CEventView* view = ViewOf(NewList());
    CEventListDoc* doc = view->GetDocument();
    const WORD head = App().m_Settings.m_nFirstEventList;
    ASSERT_EQ(head, doc->GetListIndex()) << "a new list is shown at once";
    const WORD next = doc->EventList()->GetNext();
    Run(view, 1545);
    EXPECT_EQ(App().m_Settings.m_nFirstEventList, head);
    EXPECT_EQ(doc->EventList()->GetNext(), next) << "nothing changed";

    // Taken out of the chain, it goes back at the head.
    CEventView* other = ViewOf(NewList());
    CEventListDoc* second = other->GetDocument();
    ASSERT_EQ(App().m_Settings.m_nFirstEventList, second->GetListIndex());
    // The second list stood in front of doc's in the chain. With its next set to 0, doc's list is
    // no longer reachable from the head, though its document stays open.
    second->EventList()->SetNext(0);
    App().m_Settings.m_nFirstEventList = second->GetListIndex();
    Run(view, 1545);
    EXPECT_EQ(App().m_Settings.m_nFirstEventList, doc->GetListIndex());
    EXPECT_EQ(doc->EventList()->GetNext(), second->GetListIndex());
    // Run again while doc's list is at the head. Linking it in a second time would make it its own
    // successor, and a walk that ends at index 0 would not finish.
    Run(view, 1545);
    EXPECT_EQ(doc->EventList()->GetNext(), second->GetListIndex());
}

TEST_F(EventView, PropertiesEditTheSummaryAndTheTitleBecomesTheDescription) {
    CEventView* view = ViewOf(NewList());
    CEventListDoc* doc = view->GetDocument();
    // The script fills in the dialog and presses OK while the command is running, so the command
    // returns with the dialog closed and the document updated.
    VLSetModalScript(CSummaryInfoDlg::IDD, [](HWND dlg, void*) {
        SetDlgItemText(dlg, CSummaryInfoDlg::IDC_TITLE, "Family birthdays");
        SetDlgItemText(dlg, CSummaryInfoDlg::IDC_AUTHOR, "Ines");
        VLClickButtonForTest(GetDlgItem(dlg, IDOK));
    });
    Run(view, 40047);
    EXPECT_EQ(std::string(doc->m_strTitle), "Family birthdays");
    EXPECT_EQ(std::string(doc->m_strAuthor), "Ines");
    // The title is kept twice, in the document's summary and as the list's description, and the
    // command must update both.
    EXPECT_EQ(std::string(doc->EventList()->Description()), "Family birthdays");
}

TEST_F(EventView, RowsShowHiddenEventsGreyWithTheirPictureBannerAndObjectIcons) {
    CEventListDoc* doc = NewList();
    CEventView* view = ViewOf(doc);
    CEventList* list = doc->EventList();
    const WORD hidden = Add(doc, "Hidden from the calendar", 2);
    const WORD picture = Add(doc, "With its own picture", 3);
    const WORD banner = Add(doc, "Banner across the week", 4);
    const WORD objects = Add(doc, "Two objects attached", 5);
    VLEvent* h = list->EventAt(hidden);
    h->bannerData.hidden = TRUE;
    h->styleOverride.pictureSet = TRUE;
    list->EventAt(picture)->styleOverride.pictureSet = TRUE;
    list->EventAt(banner)->bannerData.effect = 2;
    AddObject(doc, objects, RGB(0, 0, 200));
    AddObject(doc, objects, RGB(200, 0, 0));
    // The flags above were written directly into the events, which tells the view nothing. This
    // call makes it rebuild its rows before they are drawn.
    view->EventListChanged();
    CFrameWnd* frame = view->GetParentFrame();
    frame->MoveWindow(0, 0, 900, 200);
    // Lets the messages from resizing and painting run, so the picture taken next shows the
    // finished window.
    VLPumpMessages();

    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(view->m_hWnd, px, cx, cy));
    // Row rectangles come in the list control's coordinates, but the picture is of the whole view.
    // The row's middle is converted through the screen, and the strip built around it is as wide
    // as the picture.
    auto rowOf = [&](WORD event) {
        CRect r;
        view->m_ListCtrl.GetItemRect(view->ListItemFromEventIndex(event), &r, LVIR_BOUNDS);
        POINT p{0, (r.top + r.bottom) / 2};
        view->m_ListCtrl.ClientToScreen(&p);
        view->ScreenToClient(&p);
        return CRect(0, p.y - (r.Height() / 2), cx, p.y + (r.Height() / 2));
    };
    // Counts the pixels of one colour, with the rectangle cut to the picture so that no index
    // falls outside px. The mask drops the top byte, and the rest is 0x00RRGGBB.
    auto count = [&](const CRect& r, DWORD colour) {
        int n = 0;
        for (int y = std::max(0L, long(r.top)); y < std::min(long(cy), long(r.bottom)); ++y)
            for (int x = std::max(0L, long(r.left)); x < std::min(long(cx), long(r.right)); ++x)
                n += (px[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF) == colour;
        return n;
    };
    // Adds up columns 0 to 4, so attributes is the left edge of the attribute column and
    // objectsLeft, one column further, that of the object icons.
    int attributes = 0;
    for (int c = 0; c < 5; ++c)
        attributes += view->m_ListCtrl.GetColumnWidth(c);
    const int objectsLeft = attributes + view->m_ListCtrl.GetColumnWidth(5);
    auto column = [&](CRect r, int from, int to) { return CRect(from, r.top, to, r.bottom); };
    const int descriptionEnd = view->m_ListCtrl.GetColumnWidth(0);
    CRect label;
    view->m_ListCtrl.GetItemRect(0, &label, LVIR_LABEL);
    // Taken from the label's rectangle, so that the picture beside the description is not counted
    // as text.
    const int textLeft = label.left;
    // Grey text on the hidden row's description, black on the others.
    EXPECT_GT(count(column(rowOf(hidden), textLeft, descriptionEnd), 0x808080), 10);
    EXPECT_EQ(count(column(rowOf(hidden), textLeft, descriptionEnd), 0x000000), 0);
    EXPECT_GT(count(column(rowOf(picture), textLeft, descriptionEnd), 0x000000), 10);
    // Attribute pictures only where the event has them; object icons only on their row, two of them.
    const int attrEnd = objectsLeft;
    // The white pixels equal the cell's full area, so nothing at all was drawn there. The picture
    // and banner rows below must have fewer.
    EXPECT_EQ(count(column(rowOf(objects), attributes, attrEnd), 0xFFFFFF),
              column(rowOf(objects), attributes, attrEnd).Width() * rowOf(objects).Height())
        << "no attribute picture";
    EXPECT_LT(count(column(rowOf(picture), attributes, attrEnd), 0xFFFFFF),
              column(rowOf(picture), attributes, attrEnd).Width() * rowOf(picture).Height());
    // Starts 16 pixels in, so this looks for the banner's picture past the first picture's place.
    EXPECT_LT(count(column(rowOf(banner), attributes + 16, attrEnd), 0xFFFFFF),
              column(rowOf(banner), attributes + 16, attrEnd).Width() * rowOf(banner).Height());
    const CRect icons = column(rowOf(objects), objectsLeft, objectsLeft + 40);
    // 200 is 0xC8. A COLORREF keeps red in its low byte while the picture keeps blue there, so
    // RGB(0, 0, 200) is looked for as 0x0000C8 and RGB(200, 0, 0) as 0xC80000.
    EXPECT_GT(count(CRect(objectsLeft, icons.top, objectsLeft + 16, icons.bottom), 0x0000C8), 20)
        << "the first object's blue icon (0x00RRGGBB)";
    EXPECT_GT(count(CRect(objectsLeft + 16, icons.top, objectsLeft + 32, icons.bottom), 0xC80000), 20)
        << "the second's red one, 16 pixels on";
    EXPECT_EQ(count(column(rowOf(banner), objectsLeft, objectsLeft + 40), 0x0000C8), 0);

    ::mkdir(VL_SCREENS_DIR, 0755);
    EXPECT_TRUE(VLSaveWindowAsPng(view->m_hWnd, VL_SCREENS_DIR "/event_rows.png"));
}

// One side of the events' trip between two programs on one display (driven by events_between_processes.py):
// "put" copies three events and serves the clipboard until the stop file shows; "get" pastes them into an
// empty list. Each prints what it holds.
TEST_F(EventView, OneSideOfACopyBetweenProcesses) {
    const char* role = std::getenv("VL_EVENTS_PEER");
    if (!role)
        GTEST_SKIP() << "run by the two-process script";
    if (std::string(role) == "put") {
        CEventView* view = nullptr;
        ThreeEvents(view);
        // Rows 0 and 2 are copied, "Annual review" and "Cello lesson", while the loop below prints
        // each row of the view.
        Select(view, {0, 2});
        Run(view, ID_EDIT_COPY);
        for (const std::string& text : Rows(view))
            std::printf("row %s\n", text.c_str());
        std::printf("ready\n");
        // Output to a pipe is buffered. Without the flush, "ready" could stay in this process
        // while the other side waits for it.
        std::fflush(stdout);
        const char* stop = std::getenv("VL_EVENTS_STOP");
        // The clipboard is served while this process runs its messages.
        MSG m;
        // 3000 rounds of 20 ms are about a minute, which ends the process even if the stop file
        // does not appear. Messages are handled in each round, because the other program's paste
        // is answered through them.
        for (int ticks = 0; ticks < 3000 && !(stop && ::access(stop, F_OK) == 0); ++ticks) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
            ::usleep(20000);
        }
        return;
    }
    CEventListDoc* doc = NewList();
    CEventView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // Stops at once if no events are on offer, for example because the "put" side is not running,
    // instead of printing an empty result.
    ASSERT_TRUE(Enabled(view, ID_EDIT_PASTE)) << "no events offered";
    Run(view, ID_EDIT_PASTE);
    for (const std::string& text : InList(doc))
        std::printf("got %s\n", text.c_str());
    std::fflush(stdout);
}
