// The objects on the calendar page: on which layouts, forms and dates they show, how they are drawn on
// screen, in draft mode and in print, and how the view hits, selects and forgets them.

#include "ObjectTestSupport.h"
#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CRectItem.h"

#include "main/CEventListDoc.h"

#include "VLDate.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/VLEventRule.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarHitTest.h"
#include "drawing/CCellOccurrence.h"

#include "main/MainIds.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"
#include "base/Arith.h"
#include "ui/CMenu.h"
#include "ui/COleServerDoc.h"
#include "ui/StdCommands.h"
#include "ui/CRectTracker.h"
#include "ui/OleDialogs.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"
#include "ui/WindowShowState.h"
#include "settings/Registry.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace velmain;

namespace {

// A picture offered the way another program puts one on the clipboard.
struct PictureData {
    // Fills a one inch green metafile and offers it through source, with data attached as the
    // receiving side. The tests hand data to the paste code directly, so the system clipboard is
    // not involved.
    PictureData() {
        CMetaFileDC mdc;
        mdc.Create();
        // Scaled to whatever rectangle it is played into.
        mdc.SetWindowOrg(0, 0);
        // The window is 10 by 10 and the fill covers exactly that, so whatever rectangle the
        // metafile is stretched to comes out green to its edges.
        mdc.SetWindowExt(10, 10);
        mdc.FillSolidRect(0, 0, 10, 10, RGB(0, 160, 0));
        // The extents are in HIMETRIC, hundredths of a millimetre. 2540 of them are one inch,
        // which is why an object made from this picture is 100 units wide.
        METAFILEPICT mfp{MM_ANISOTROPIC, 2540, 2540, mdc.Close()};
        HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof mfp);
        std::memcpy(GlobalLock(pict), &mfp, sizeof mfp);
        GlobalUnlock(pict);
        // The cached block belongs to the data source from here on; it must not be freed or
        // changed by this struct.
        source.CacheGlobalData(CF_METAFILEPICT, pict);
        data.Attach(&source);
    }
    // Declared before data, so it is built first and destroyed last: data is attached to it and
    // must not outlive it.
    COleDataSource source;
    COleDataObject data;
};

// The same id as the text in kNotesKey. The registry entry is found by the text and the server is
// registered by this value, so the two have to change together.
constexpr CLSID kNotesClass = {0x7C04D2E8, 0x95AB, 0x4F61, {0xA3, 0xD0, 0x1B, 0x8E, 0x6F, 0x27, 0xC9, 0x45}};
constexpr const char* kNotesKey = "CLSID\\{7C04D2E8-95AB-4F61-A3D0-1B8E6F27C945}";
// Registered as insertable but never given a server, so making an object of this class has to
// fail.
constexpr const char* kBrokenKey = "CLSID\\{0A0B0C0D-0000-4000-8000-000000000001}";

// A notes server inside the test process, whose notes are two inches by one.
class CPageNoteDoc : public COleServerDoc {
    // The document template creates the document from its runtime class alone, which needs the
    // dynamic creation macros and a default constructor.
    DECLARE_DYNCREATE(CPageNoteDoc)
public:
    COleServerItem* OnGetEmbeddedItem() override;
    // A stored note is one zero DWORD, just enough for the storage to hold something. Loading
    // reads nothing back, so a note has no state to lose.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << DWORD(0);
    }
};
IMPLEMENT_DYNCREATE(CPageNoteDoc, COleServerDoc)

class CPageNoteItem : public COleServerItem {
public:
    // TRUE is the auto-delete flag: OnGetEmbeddedItem allocates the item and nothing here deletes
    // it.
    explicit CPageNoteItem(CPageNoteDoc* d) : COleServerItem(d, TRUE) {}
    // The extent is in HIMETRIC: 5080 by 2540 is two inches by one, or 200 by 100 units on the
    // page. The insert test relies on the width of 200.
    BOOL OnGetExtent(DVASPECT, CSize& s) override {
        s = CSize(5080, 2540);
        return TRUE;
    }
    BOOL OnDraw(CDC*, CSize&) override { return TRUE; }
};

// Defined outside the class because CPageNoteItem has to be complete here, while that class in
// turn takes a CPageNoteDoc.
COleServerItem* CPageNoteDoc::OnGetEmbeddedItem() {
    return new CPageNoteItem(this);
}

// The template needs a view class, and CView leaves OnDraw pure virtual, so the empty override is
// what makes this one creatable.
class CPageNoteView : public CView {
    DECLARE_DYNCREATE(CPageNoteView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPageNoteView, CView)

void RegisterInsertable(const char* key, const char* name) {
    // The default value of the class's key is the name shown to the user, and the Insert Object
    // test picks its class by this text.
    RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, name, DWORD(std::strlen(name)));
    // The mere presence of the Insertable subkey marks the class as one to offer. Its value
    // carries nothing and is left empty.
    const std::string insertable = std::string(key) + "\\Insertable";
    RegSetValue(HKEY_CLASSES_ROOT, insertable.c_str(), REG_SZ, "", 0);
}

// Starts the program and works on its current calendar document and that document's view. SetUp
// notes the layout type shown and the first and last day of the period, and the helpers build
// objects that fit exactly that layout and form.
class CalendarObjects : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // A failed ASSERT leaves SetUp at once. The test body is then skipped but TearDown still
        // runs, so the members keep their null defaults until they are known to be good.
        ASSERT_TRUE(Start());
        m_doc = dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc);
        ASSERT_NE(m_doc, nullptr);
        m_view = dynamic_cast<CCalendarView*>(m_doc->Calendar());
        ASSERT_NE(m_view, nullptr);
        m_type = m_view->GetLayoutType();
        // m_type serves as an index into an object's form table and as a bit number in its layout
        // mask, so it has to lie below the number of layout types.
        ASSERT_LT(m_type, CRectItem::kLayoutTypes);
        m_first = GetLayoutJulianStartDate(*m_view);
        m_last = GetLayoutJulianEndDate(*m_view, m_view->GetLayout(), m_type);
        ASSERT_LE(m_first, m_last);
    }
    void TearDown() override {
        // With the flag cleared, closing the document has no changes to ask about. The pointer is
        // null when SetUp stopped early.
        if (m_doc) m_doc->SetModifiedFlag(FALSE);
        VelmainTestEnv::TearDown();
    }
    // A green picture object on the current layout and form, shown whatever the dates.
    CRectItem* AddObject(CRect rect) {
        // The document makes the object and keeps it in its list, so the pointer returned is for
        // use only. A test that wants the object gone calls DeleteItem on the document.
        CRectItem* item = m_doc->CreateItem();
        PictureData picture;
        // The picture lives only until this helper returns, so the object must have taken over its
        // content by the end of CreateFromData.
        EXPECT_TRUE(item->CreateFromData(&picture.data));
        // Page units are hundredths of an inch with y growing upwards. A rectangle of 50, -50,
        // 150, -150 is one inch square and lies half an inch in from the left and from the top.
        item->m_rect = rect;
        // One bit for each layout type: with m_type 2 the mask is 4, and the object shows on that
        // type only.
        item->m_dwLayoutMask = 1u << m_type;
        item->m_dwFlags = CRectItem::kAlways;
        // The form is kept separately for each layout type, so only the entry for the type on
        // screen is set.
        item->m_nFormIndex[m_type] = DWORD(m_view->GetFormIndex());
        return item;
    }
    // Dates() makes the list if the object has none yet. The list holds pointers, so each date is
    // allocated and left to the object.
    void AddDate(CRectItem& item, DWORD day) { item.Dates().AddTail(new VLDate(day)); }
    // The calls of a drawing of the page's objects that paint the pictures' green.
    static int GreenCalls(HDC hdc) {
        // FillSolidRect paints by an ExtTextOut with an opaque background and no text. A green
        // picture played once therefore shows up as one ExtTextOut whose background is the
        // picture's colour.
        int n = 0;
        for (const VLRecordedCall& call : VLRecordedCalls(hdc))
            if (call.name == "ExtTextOut" && call.bkColor == RGB(0, 160, 0)) ++n;
        return n;
    }

    CCalFileDoc* m_doc = nullptr;
    CCalendarView* m_view = nullptr;
    WORD m_type = 0;
    // Julian day numbers of the period on the page, both inclusive.
    DWORD m_first = 0, m_last = 0;
};

TEST_F(CalendarObjects, VisibilityFollowsMaskFormAndDates) {
    // The next layout type, wrapping to 0 after the last, so that the index stays within the
    // table.
    const WORD other = WORD((m_type + 1) % CRectItem::kLayoutTypes);
    const DWORD f = DWORD(m_view->GetFormIndex());
    struct Case {
        const char* what;
        DWORD mask;
        DWORD form;
        DWORD flags;
        std::vector<LONG> days; // from the period's first day; 1000 = its last day
        bool dateList;
        bool visible;
    };
    // The last day as an offset from the first. In a period of 31 days it is 30, so offsets 0 to
    // 30 are inside while -1 and 31 are just outside. It is signed because some cases lie before
    // the period.
    const LONG last = LONG(m_last - m_first);
    const Case cases[] = {
        {"always, own type", 1u << m_type, f, CRectItem::kAlways, {}, false, true},
        {"always, every type", CRectItem::kAllLayouts, f, CRectItem::kAlways, {}, false, true},
        {"always, another type only", 1u << other, f, CRectItem::kAlways, {}, false, false},
        {"no mask", 0, f, CRectItem::kAlways, {}, false, false},
        {"another form", 1u << m_type, f + 1, CRectItem::kAlways, {}, false, false},
        {"no date list", 1u << m_type, f, 0, {}, false, false},
        {"empty date list", 1u << m_type, f, 0, {}, true, false},
        {"only the first day", 1u << m_type, f, 0, {0}, true, true},
        {"only the last day", 1u << m_type, f, 0, {last}, true, true},
        {"all outside", 1u << m_type, f, 0, {-1, last + 1, last + 40}, true, false},
        {"one of several inside", 1u << m_type, f, 0, {-30, last / 2, last + 3}, true, true},
        {"dates inside, another form", CRectItem::kAllLayouts, f + 1, 0, {0}, true, false},
    };
    // Each case gets an object of its own, which is deleted at the end, so no case sees what an
    // earlier one left. The expected results show that mask and form must match even for an object
    // shown always, and that one date inside the period is enough for the others.
    for (const Case& c : cases) {
        CRectItem* item = m_doc->CreateItem();
        item->m_dwLayoutMask = c.mask;
        item->m_nFormIndex[m_type] = c.form;
        item->m_dwFlags = c.flags;
        // Calling Dates() for its side effect alone gives the object a list with nothing in it.
        // That differs from having no list at all, yet neither makes the object visible.
        if (c.dateList) item->Dates();
        for (LONG d : c.days)
            AddDate(*item, DWORD(LONG(m_first) + d));
        EXPECT_EQ(bool(m_view->IsItemVisible(item)), c.visible) << c.what;
        m_doc->DeleteItem(item);
    }
}

TEST_F(CalendarObjects, DraftModeShowsBareTrackersOnScreenAndPrintingIgnoresIt) {
    AddObject(CRect(50, -50, 150, -150));
    CRectItem* elsewhere = AddObject(CRect(200, -50, 300, -150));
    // Its form entry still matches the current form. Normal drawing must leave this object out,
    // while draft mode is expected to show its frame.
    elsewhere->m_dwLayoutMask = 0; // on the current form but another layout type
    HDC hdc = VLCreateRecordingDC(800, 600);
    CDC dc;
    dc.Attach(hdc);
    // Sets the view's mapping on the DC. DrawItems works in page units, so this has to come before
    // it.
    m_view->OnPrepareDC(&dc, nullptr);

    m_view->DrawItems(&dc, FALSE);
    EXPECT_EQ(GreenCalls(hdc), 1) << "only the object shown on this layout has content";

    m_doc->SetDraftMode(TRUE);
    // The recording grows with every drawing, so it is emptied before each one; otherwise the
    // green call of the first drawing would be counted again.
    VLClearRecordedCalls(hdc);
    m_view->DrawItems(&dc, FALSE);
    EXPECT_EQ(GreenCalls(hdc), 0) << "draft mode draws no content";
    // Counts drawing calls with a real width that are not text or solid fills. A tracker may take
    // more than one call, so the test asks for at least two and not for an exact number.
    int frames = 0;
    for (const VLRecordedCall& call : VLRecordedCalls(hdc))
        if (call.name != "ExtTextOut" && call.device.right > call.device.left) ++frames;
    EXPECT_GE(frames, 2) << "both objects of the form show as their trackers";

    VLClearRecordedCalls(hdc);
    // TRUE draws as for the printer. Draft mode is still on at this point, so the one green call
    // shows that printing passes it over.
    m_view->DrawItems(&dc, TRUE);
    EXPECT_EQ(GreenCalls(hdc), 1) << "printing draws content whatever the draft mode";
    m_doc->SetDraftMode(FALSE);
    // The handle is taken back before it is deleted by hand; otherwise the destructor of dc would
    // delete it a second time.
    dc.Detach();
    DeleteDC(hdc);
}

TEST_F(CalendarObjects, TheTopmostObjectIsHitSelectedAndForgottenOnItsWayOut) {
    CRectItem* below = AddObject(CRect(50, -50, 200, -200));
    CRectItem* above = AddObject(CRect(100, -100, 250, -250));
    // Centred on 125, -125, which lies in both objects: the lower one runs from 50 to 200 and the
    // upper one from 100 to 250, and the same downwards.
    CRect inBoth(120, -120, 130, -130);
    // Converts the rectangle in place. HitTestItems takes a client point, so page units must not
    // be passed to it.
    m_view->ObjectToClient(inBoth);
    EXPECT_EQ(m_view->HitTestItems(inBoth.CenterPoint()), above) << "the last in list order wins";
    // Centred on 65, -65, which is before the upper object starts at 100, so only the lower one
    // can be hit.
    CRect onlyBelow(60, -60, 70, -70);
    m_view->ObjectToClient(onlyBelow);
    EXPECT_EQ(m_view->HitTestItems(onlyBelow.CenterPoint()), below);
    CRect none(600, -600, 610, -610);
    m_view->ObjectToClient(none);
    EXPECT_EQ(m_view->HitTestItems(none.CenterPoint()), nullptr);

    // Logical and client units convert both ways; logical rectangles keep top above bottom.
    CRect back = inBoth;
    m_view->ClientToObject(back);
    // Going to whole pixels and back loses a little at each rounding, so the values may be off by
    // up to two units.
    EXPECT_NEAR(back.left, 120, 2);
    EXPECT_NEAR(back.top, -120, 2);
    EXPECT_GT(back.top, back.bottom);

    // Selection decides the tracker's style: the selected object has a solid line and resize
    // handles, the other one has no handles to pull.
    m_view->SetSelection(above, FALSE);
    EXPECT_TRUE(m_view->IsSelected(above));
    CRectTracker tracker;
    m_view->SetupTracker(&tracker, above);
    EXPECT_TRUE(tracker.m_nStyle & CRectTracker::resizeInside);
    EXPECT_TRUE(tracker.m_nStyle & CRectTracker::solidLine);
    m_view->SetupTracker(&tracker, below);
    EXPECT_FALSE(tracker.m_nStyle & CRectTracker::resizeInside);

    // A tiny object still gets a tracker one can take hold of.
    CRectItem* tiny = AddObject(CRect(400, -400, 400, -400));
    m_view->SetupTracker(&tracker, tiny);
    EXPECT_GE(tracker.m_rect.Width(), 8);
    EXPECT_GE(tracker.m_rect.Height(), 8);

    // A hint of 0 together with an object speaks of that object only. Hint 0 without an object is
    // the case that drops the selection.
    m_view->OnUpdate(nullptr, 0, below);
    EXPECT_TRUE(m_view->IsSelected(above)) << "another object's update keeps the selection";
    // Deleting goes through the document, and the view has to let go of the object by then; a
    // selection that stayed would point at memory already freed.
    m_doc->DeleteItem(above);
    EXPECT_FALSE(m_view->IsSelected(above));
    EXPECT_EQ(m_view->m_pSelection, nullptr);
}

// The page with three objects, one selected, then in draft mode, saved for a look; the draft page keeps
// the calendar and loses the pictures.
TEST_F(CalendarObjects, APageWithObjectsAndItsDraft) {
    AddObject(CRect(60, -60, 260, -200));
    CRectItem* selected = AddObject(CRect(220, -160, 420, -320));
    AddObject(CRect(500, -400, 650, -520));
    m_view->SetSelection(selected, FALSE);
    // Draws the whole page into a bitmap, saves it under the given name and returns the colour of
    // one pixel inside the first object. Comparing that pixel is the actual test; the files are
    // for looking at.
    auto render = [&](const char* file) {
        CDC screen;
        screen.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        // Made from the screen DC, because a fresh memory DC holds only a monochrome bitmap of one
        // pixel and anything compatible with it would have no colour.
        bitmap.CreateCompatibleBitmap(&screen, 900, 700);
        CGdiObject* old = dc.SelectObject(&bitmap);
        // A new bitmap has undefined content, so it is painted white before the page goes on top.
        dc.FillSolidRect(0, 0, 900, 700, RGB(255, 255, 255));
        m_view->OnPrepareDC(&dc, nullptr);
        m_view->OnDraw(&dc);
        // OnPrepareDC left the page's mapping on the DC. Going back to plain pixels makes the
        // coordinates given to GetPixel count from the bitmap's corner.
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        EXPECT_TRUE(VLSaveDCAsPng(dc.GetSafeHdc(), file));
        // Inside the first object, which runs from 60 to 260, and clear of the selected one
        // starting at 220, so neither a tracker nor an overlap decides the colour.
        CRect inside(100, -100, 110, -110);
        m_view->ObjectToClient(inside);
        const COLORREF c = dc.GetPixel(inside.CenterPoint().x, inside.CenterPoint().y);
        // A bitmap cannot be deleted while it is selected into a DC, and bitmap is destroyed
        // before dc when the lambda ends.
        dc.SelectObject(old);
        return c;
    };
    EXPECT_EQ(render("objects-page.png"), RGB(0, 160, 0));
    m_doc->SetDraftMode(TRUE);
    EXPECT_NE(render("objects-draft.png"), RGB(0, 160, 0));
    m_doc->SetDraftMode(FALSE);
}

TEST_F(CalendarObjects, PastedObjectsWithoutAPointStepClearOfEachOther) {
    // Without a point the first object goes to 10, -10. Each further one finds that place taken
    // and steps 10 units right and 10 down until its corner is clear of the earlier ones.
    const CPoint expected[] = {{10, -10}, {20, -20}, {30, -30}};
    for (const CPoint& at : expected) {
        PictureData picture;
        // The null pointer says that no point is given, which is what sets off the stepping.
        CRectItem* item = m_view->DoPasteItem(FALSE, &picture.data, nullptr, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_rect.TopLeft(), at);
        EXPECT_EQ(item->m_rect.Width(), 100) << "an inch wide from the picture's extent";
        EXPECT_EQ(item->m_dwLayoutMask, 1u << m_type) << "only the current layout type";
        EXPECT_EQ(item->m_nFormIndex[m_type], DWORD(m_view->GetFormIndex()));
        // A pasted object is bound to a date and not shown always: its list holds just the view's
        // key date.
        ASSERT_NE(item->m_pDates, nullptr);
        ASSERT_EQ(item->m_pDates->GetCount(), 1);
        EXPECT_EQ(static_cast<VLDate*>(item->m_pDates->GetHead())->JulianDate(),
                  m_view->GetKeyDate().JulianDate());
        EXPECT_TRUE(m_view->IsSelected(item));
        EXPECT_TRUE(m_doc->IsModified());
    }
    // At a point the object goes exactly there.
    PictureData picture;
    // The point is in page units, so y is negative below the top of the page. No stepping is
    // applied to it.
    CPoint point(300, -250);
    CRectItem* item = m_view->DoPasteItem(FALSE, &picture.data, &point, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_rect.TopLeft(), point);
}

// A picture from another program with an object descriptor takes the descriptor's size (HIMETRIC to
// hundredths of an inch); a descriptor without a size leaves it to the picture.
TEST_F(CalendarObjects, APastedPictureTakesTheSizeItsDescriptorGives) {
    // Sizes in HIMETRIC with the page size expected. 5080 by 2540 gives 5080 * 100 / 2540 = 200 by
    // 100, and 254 by 508 gives 10 by 20. With a zero or negative width the picture's own 100 by
    // 100 applies.
    struct Case {
        SIZE size;
        LONG width, height;
    } cases[] = {{{5080, 2540}, 200, 100}, {{254, 508}, 10, 20}, {{0, 2540}, 100, 100}, {{-5080, 2540}, 100, 100}};
    for (const Case& c : cases) {
        PictureData picture;
        // All fields start at zero, so the offsets of the type name and source name say that
        // neither string follows the structure. The block then needs to be no larger than the
        // structure itself.
        OBJECTDESCRIPTOR desc{};
        desc.cbSize = sizeof desc;
        desc.dwDrawAspect = DVASPECT_CONTENT;
        desc.sizel = c.size;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof desc);
        std::memcpy(GlobalLock(block), &desc, sizeof desc);
        GlobalUnlock(block);
        // Added to the source that already offers the picture, so the paste code finds both
        // formats in the same data object.
        picture.source.CacheGlobalData(CLIPFORMAT(CCalendarView::s_cfObjectDescriptor), block);
        CPoint at(100, -100);
        CRectItem* item = m_view->DoPasteItem(FALSE, &picture.data, &at, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_rect.TopLeft(), at);
        EXPECT_EQ(item->m_rect.Width(), c.width) << c.size.cx << " x " << c.size.cy;
        // Top is greater than bottom on the page, so the height is taken this way round to come
        // out positive.
        EXPECT_EQ(item->m_rect.top - item->m_rect.bottom, c.height) << c.size.cx << " x " << c.size.cy;
    }
}

TEST_F(CalendarObjects, DataNoObjectCanBeMadeFromLeavesTheDocumentAlone) {
    // One object is there from the start, so the count that must survive is 1 and a paste that
    // clears the list would show.
    AddObject(CRect(10, -10, 110, -110));
    m_doc->SetModifiedFlag(FALSE);
    const int count = m_doc->GetItemCount();
    struct Case {
        const char* what;
        // A string with a length of its own, because a record may hold zero bytes. The damaged one
        // starts with a zero and is therefore built with an explicit size of 4.
        std::string bytes;
        bool own;
    } cases[] = {
        {"nothing usable offered", "", false},
        {"a damaged own record", std::string("\x00\x55\xff\xff", 4), true},
        {"an empty own record", std::string(), true},
    };
    for (const Case& c : cases) {
        COleDataSource source;
        if (c.own) {
            // At least one byte is asked for: a movable block of size zero has no memory to lock,
            // and the copy needs a pointer even when it copies nothing.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(c.bytes.size(), 1));
            std::memcpy(GlobalLock(block), c.bytes.data(), c.bytes.size());
            GlobalUnlock(block);
            source.CacheGlobalData(CCalFileDoc::s_cfVelloraFile, block);
        } else {
            // Plain text is on offer here, and none of it can become an object.
            source.CacheGlobalData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE, 4));
        }
        COleDataObject data;
        data.Attach(&source);
        CPoint point(50, -50);
        // A failed paste returns null and leaves no trace: no half-made object in the list, no
        // modified flag and no selection.
        EXPECT_EQ(m_view->DoPasteItem(FALSE, &data, &point, 0), nullptr) << c.what;
        EXPECT_EQ(m_doc->GetItemCount(), count) << c.what;
        EXPECT_FALSE(m_doc->IsModified()) << c.what;
        EXPECT_EQ(m_view->m_pSelection, nullptr) << c.what;
    }
}

TEST_F(CalendarObjects, TheOrderCommandsRestackAndMarkTheDocument) {
    CRectItem* a = AddObject(CRect(10, -10, 110, -110));
    CRectItem* b = AddObject(CRect(20, -20, 120, -120));
    CRectItem* c = AddObject(CRect(30, -30, 130, -130));
    // Reads the document's list from first to last, which is from the bottom of the stack to the
    // top. A question mark would show an object that none of the three pointers name.
    auto order = [&] {
        std::string s;
        for (POSITION pos = m_doc->GetStartPosition(); pos;) {
            CDocItem* item = m_doc->GetNextItem(pos);
            s += item == a ? 'a' : item == b ? 'b' : item == c ? 'c' : '?';
        }
        return s;
    };
    // The steps build on each other, starting from abc. Moving c forward when it is already last,
    // and b back when it is already first, leaves the order alone, yet the loop expects the
    // document to be marked as modified even then.
    const std::pair<char, std::pair<UINT, const char*>> steps[] = {
        {'a', {ID_BRING_TO_FRONT, "bca"}}, {'a', {ID_SEND_TO_BACK, "abc"}}, {'a', {ID_MOVE_FORWARD, "bac"}},
        {'c', {ID_MOVE_FORWARD, "bac"}},   {'b', {ID_MOVE_BACK, "bac"}},    {'c', {ID_MOVE_BACK, "bca"}},
    };
    for (const auto& [which, step] : steps) {
        CRectItem* item = which == 'a' ? a : which == 'b' ? b : c;
        // Every order command lets go of its object, so the selection has to be made anew for each
        // step.
        m_view->SetSelection(item, FALSE);
        m_doc->SetModifiedFlag(FALSE);
        // SendMessage returns only after the command has been handled, so the order can be read
        // straight away.
        m_view->SendMessage(WM_COMMAND, step.first);
        EXPECT_EQ(order(), step.second) << which << " " << step.first;
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_view->m_pSelection, nullptr) << "the restacked object is let go";
    }
}

// A right click on a day cell opens the day's menu; Paste there pastes at that day.
TEST_F(CalendarObjects, TheDayMenuHoldsTheCalendarCommands) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(13));
    // The loaded resource is a bar around the real menu; its first submenu is what pops up.
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> ids;
    for (UINT i = 0; i < popup->GetMenuItemCount(); ++i)
        ids.push_back(popup->GetMenuItemID(int(i)));
    // The whole list is compared in order. A separator reports the id 0, so an item added, dropped
    // or moved and a new separator would all show here.
    EXPECT_EQ(ids, (std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_UNLINK_OCCURRENCE,
                                      ID_HIDE_EVENTS, ID_COPY_CALENDAR, ID_EVENT_PROPERTIES}));
}

// The object menu's "Move  Object" items reach the view's order commands.
TEST_F(CalendarObjects, TheObjectMenuRestacksTheSelectedObject) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(18));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    CMenu* order = nullptr;
    // GetSubMenu gives null for an ordinary item, so the loop ends at the first item that opens a
    // submenu.
    for (UINT i = 0; i < popup->GetMenuItemCount() && !order; ++i)
        order = popup->GetSubMenu(int(i));
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->GetMenuItemCount(), 4u);
    CRectItem* a = AddObject(CRect(10, -10, 110, -110));
    CRectItem* b = AddObject(CRect(20, -20, 120, -120));
    CRectItem* c = AddObject(CRect(30, -30, 130, -130));
    auto stack = [&] {
        std::string s;
        for (POSITION pos = m_doc->GetStartPosition(); pos;) {
            CDocItem* item = m_doc->GetNextItem(pos);
            s += item == a ? 'a' : item == b ? 'b' : item == c ? 'c' : '?';
        }
        return s;
    };
    // Bring To Front, Move Forward, Move Back, Send To Back, each on b of a, b, c.
    const char* expected[] = {"acb", "acb", "bac", "bac"};
    // Each command starts again from a, b, c. With b in the middle, one step and all the way end
    // at the same place, so the first two items expect acb and the last two bac.
    for (int i = 0; i < 4; ++i) {
        // RemoveItem only takes an object off the list and does not delete it, so the same three
        // can be appended again in the wanted order.
        for (CDocItem* item : {static_cast<CDocItem*>(a), static_cast<CDocItem*>(b), static_cast<CDocItem*>(c)})
            m_doc->RemoveItem(item);
        for (CDocItem* item : {static_cast<CDocItem*>(a), static_cast<CDocItem*>(b), static_cast<CDocItem*>(c)})
            m_doc->AddItem(item);
        m_view->SetSelection(b, FALSE);
        // The id comes from the menu itself, so the test fails if the menu sends a command that
        // the view does not handle.
        m_view->SendMessage(WM_COMMAND, order->GetMenuItemID(i));
        EXPECT_EQ(stack(), expected[i]) << "item " << i << ", id " << order->GetMenuItemID(i);
    }
}

// Events of a list with a document of its own, the day cells they lie in, and data carried by the
// clipboard and by drags.
class CalendarTransfer : public CalendarObjects {
protected:
    void SetUp() override {
        CalendarObjects::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so it has to be
        // asked about here before m_view is used.
        if (HasFatalFailure()) return;
        m_listDoc = dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
        ASSERT_NE(m_listDoc, nullptr);
        m_list = m_listDoc->EventList();
        ASSERT_NE(m_list, nullptr);
        m_key = m_view->GetKeyDate().JulianDate();
        // The whole page in the window, so that every day cell can be pointed at.
        m_view->SendMessage(WM_COMMAND, 1530);
        // Boxes shown during the start are forgotten, so a test counts only its own.
        VLClearMessageBoxes();
    }
    void TearDown() override {
        if (m_listDoc) m_listDoc->SetModifiedFlag(FALSE);
        // Whatever box the closing still raises is answered with 1, which is IDOK, instead of
        // waiting for somebody to press a button.
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return 1; });
        CalendarObjects::TearDown();
    }
    // An event on the key date, repeated weekly when count > 1.
    VLEvent* AddEvent(const char* text, int count) {
        // The rule starts from the defaults with start and end on the key date, which gives a
        // single occurrence. Only the fields set below differ from those defaults.
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = rule.untilDate = m_view->GetKeyDate();
        if (count > 1) {
            // The last occurrence, inclusive. For a count of 3 this is the key date plus 14, so
            // the event falls on the key date and 7 and 14 days after it.
            rule.untilDate.SetDate(m_key + 7 * DWORD(count - 1));
            rule.weekdays = MakeDayOfWeek(m_view->GetKeyDate().Weekday() + 1);
        }
        VLEvent* event = m_list->EventAt(m_list->AddEvent(rule, CString(text), CString(""), TRUE));
        // The new event has no occurrence on the page until it is laid out again, and
        // SelectOccurrence looks for exactly those.
        Relayout();
        // Adding the event is preparation. With the flag cleared, a later IsModified speaks only
        // of what the test itself did.
        m_listDoc->SetModifiedFlag(FALSE);
        return event;
    }
    void Relayout() {
        // Discards the layout, builds it again and repaints at once through UpdateWindow. Tests
        // call it after changing events and before they look for cells or occurrences, which are
        // found afresh after each call.
        m_view->ZapCalendar(1);
        m_view->RebuildCalendar(0);
        m_view->InvalidateRect(nullptr, TRUE);
        m_view->UpdateWindow();
    }
    // The first client point whose calendar hit satisfies pred; the calendar's selection stays.
    template <class P> bool FindPoint(P pred, CPoint& found) {
        // Tries client points row by row from the top left in steps of 3 pixels, so a target
        // narrower than that can be missed. When nothing fits it returns false and leaves found as
        // it was.
        CRect client;
        m_view->GetClientRect(&client);
        // Clear of the border where a drag scrolls the page.
        for (int y = client.top + 12; y < client.bottom - 12; y += 3)
            for (int x = client.left + 12; x < client.right - 12; x += 3) {
                CPoint logical(x, y);
                m_view->ClientToLogical(logical);
                CCalendarHitTest hit;
                // pred is asked only about points that hit some part of the calendar, so it never
                // sees an empty result. The hit goes into a local object and not into the view's
                // last hit.
                if (m_view->CheckCalendarObjectsForHit(logical, hit) && pred(hit)) {
                    found = CPoint(x, y);
                    return true;
                }
            }
        return false;
    }
    CPoint FreeDayPoint(DWORD day) {
        // Stays at -1, -1 when no point is found. The EXPECT then marks the test as failed, since
        // a function that returns a value cannot use ASSERT.
        CPoint p(-1, -1);
        EXPECT_TRUE(FindPoint(
            [&](const CCalendarHitTest& h) {
                // Inside the day's cell but not on an event, so that a drop or paste there is
                // aimed at the day itself.
                return h.WithinCell() && !h.WithinOccur() && h.GetCellDate().JulianDate() == day;
            },
            p))
            << "a free part of day " << day;
        return p;
    }
    // FindPoint passes on only points that hit the calendar, so this one lies on a part of it
    // outside the day cells and not beside the calendar.
    CPoint NoDayPoint() {
        CPoint p(-1, -1);
        EXPECT_TRUE(FindPoint([](const CCalendarHitTest& h) { return !h.WithinCell(); }, p));
        return p;
    }
    // Makes the occurrence of the event on the day the calendar's last hit, as a click on it leaves it.
    void SelectOccurrence(VLEvent* event, DWORD day) {
        // A repeating event has several occurrences sharing one event pointer, so both the event
        // and the date of the cell must match. Occurrences without a cell are passed over.
        for (POSITION pos = m_view->CellOccurrences().GetHeadPosition(); pos;) {
            CCellOccurrence* o = m_view->CellOccurrences().GetNextOccurrence(pos);
            POSITION c = o->CellFromOccurrence(*m_view);
            CCalendarCell* cell = c ? m_view->Cells().GetCellAt(c) : nullptr;
            if (o->GetEventPtr() != event || !cell || cell->Date().JulianDate() != day) continue;
            CCalendarHitTest* last = m_view->LastHitTestResult();
            // Cleared first, so that nothing of an earlier hit is left among the fields filled in
            // below.
            last->Reset();
            last->SetCell(cell);
            last->SetCellLocation(CCalendarCell::CL_OCCURRENCE);
            last->SetOccurrence(o);
            last->SetObjectLocation(CCalendarObj::OL_INSIDE);
            last->SetHit(TRUE);
            // Confirms that the view reads its current event from this very result; the commands
            // sent afterwards depend on it.
            ASSERT_EQ(m_view->HitEvent(), event);
            ASSERT_EQ(last->GetCellDate().JulianDate(), day);
            return;
        }
        // FAIL ends only this helper. The test that called it runs on, already marked as failed.
        FAIL() << "no occurrence on " << day;
    }
    // The days of the period shown on which the event occurs.
    std::vector<DWORD> Days(VLEvent* event) {
        // Asks the event's rule day by day and not the cells on the page, so it is right even
        // before a Relayout. Days outside the period shown are not reported.
        std::vector<DWORD> out;
        for (DWORD d = m_first; d <= m_last; ++d)
            if (IsEventOccurrence(event, d)) out.push_back(d);
        return out;
    }
    static HGLOBAL Block(const std::string& bytes) {
        // Never less than one byte, so that an empty string still gives a block that can be
        // locked. The handle passes to whoever receives it, the data source or the clipboard.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        return h;
    }
    static std::string Bytes(HGLOBAL h) {
        // Takes the size of the block, which the system may have rounded up, so bytes may follow
        // the record proper.
        std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
        GlobalUnlock(h);
        return s;
    }
    // Plays the three calls that OLE makes on a drop target, in their order, and returns the
    // effect of the drop itself. By default only the left button is held.
    DROPEFFECT Drop(COleDataSource& source, CPoint p, DWORD keys = MK_LBUTTON_STATE) {
        VLDragStepForTest(m_view->m_hWnd, VLDragStep::enter, &source, p, keys);
        VLDragStepForTest(m_view->m_hWnd, VLDragStep::over, &source, p, keys);
        return VLDragStepForTest(m_view->m_hWnd, VLDragStep::drop, &source, p, keys);
    }

    CEventListDoc* m_listDoc = nullptr;
    // Belongs to m_listDoc, as the list that document keeps.
    CEventList* m_list = nullptr;
    // Julian day of the view's key date. The tests give all their days as offsets from it.
    DWORD m_key = 0;
};

TEST_F(CalendarTransfer, ClearDeletesASingleOccurrenceEventAtOnceAndAsksForARepeatingOne) {
    VLEvent* single = AddEvent("Dentist", 1);
    VLEvent* weekly = AddEvent("Choir", 3);
    // The indexes are kept because the single event is about to be deleted and is then looked up
    // by its slot, no longer through the pointer.
    const WORD singleIndex = single->eventIndex, weeklyIndex = weekly->eventIndex;
    SelectOccurrence(single, m_key);
    m_view->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    EXPECT_TRUE(VLMessageBoxes().empty()) << "no question for one occurrence";
    EXPECT_TRUE(m_engineMessages.empty()) << "no question for one occurrence";
    // The slot stays in the list with an empty text. The index of the other event is therefore
    // still good after the deletion.
    EXPECT_TRUE(m_list->EventAt(singleIndex)->text.IsEmpty()) << "the event is gone";
    EXPECT_TRUE(m_listDoc->IsModified());

    struct Answer {
        int button;
        bool kept;
        std::string text;
    } answers[] = {{IDNO, true, {}}, {IDYES, false, {}}};
    // No comes first, because Yes deletes the event and would leave nothing to ask about.
    for (Answer& a : answers) {
        Relayout();
        SelectOccurrence(weekly, m_key + 7);
        // Runs when box 686 opens inside the command below. The function captures nothing, so the
        // answer to give and the text to bring back travel through the pointer to a.
        VLSetModalScript(
            686,
            [](HWND box, void* c) {
                auto* answer = static_cast<Answer*>(c);
                char text[256] = {};
                GetDlgItemText(box, 687, text, sizeof text);
                answer->text = text;
                // The box's buttons carry their answers as command codes.
                SendMessage(box, WM_COMMAND, WPARAM(answer->button), 0);
            },
            &a);
        // Returns only once the box has been answered, so a.text is already filled in on the next
        // line.
        m_view->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
        EXPECT_EQ(a.text, "Delete ALL occurrences of the event - Choir?");
        EXPECT_EQ(m_list->EventAt(weeklyIndex)->text == "Choir", a.kept) << a.button;
    }
    // The script above points at a local of this test, so box 686 is handed to the recorder before
    // that local goes away.
    VLSetModalScript(686, RecordEngineMessage, &m_engineMessages);
    EXPECT_TRUE(m_listDoc->IsModified());
}

TEST_F(CalendarTransfer, CutThenPasteOnTheSameDayRestoresTheOccurrences) {
    VLEvent* weekly = AddEvent("Choir", 3);
    const std::vector<DWORD> before = Days(weekly);
    // All three weeks must fall within the period shown, since Days reports nothing beyond it.
    ASSERT_EQ(before.size(), 3u);
    SelectOccurrence(weekly, m_key + 7);
    m_view->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    // Only the occurrence that was selected is taken out. The ones before and after it stay, and
    // so does the event.
    EXPECT_EQ(Days(weekly), (std::vector<DWORD>{m_key, m_key + 14}));
    EXPECT_TRUE(m_listDoc->IsModified()) << "the cut is kept at close";
    COleDataObject clip;
    clip.AttachClipboard();
    EXPECT_TRUE(clip.IsDataAvailable(CLIPFORMAT(CCalendarView::s_cfEvents)));
    EXPECT_FALSE(clip.IsDataAvailable(CCalFileDoc::s_cfVelloraFile)) << "only the event travels";

    Relayout();
    // The cut marked the document; it is cleared so that the check after the paste speaks of the
    // paste alone.
    m_listDoc->SetModifiedFlag(FALSE);
    // The paste command takes its day from the last right click, so setting the point stands in
    // for opening the day's menu there.
    m_view->m_lastRightClick = FreeDayPoint(m_key + 7);
    m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(Days(weekly), before);
    EXPECT_TRUE(m_listDoc->IsModified());
    EXPECT_EQ(m_doc->GetItemCount(), 0) << "no object was made of the event";
}

TEST_F(CalendarTransfer, DroppingAnOccurrenceOnAnotherDayAddsThatDayAndKeepsTheOthers) {
    VLEvent* weekly = AddEvent("Choir", 2);
    COleDataSource source;
    source.CacheGlobalData(CLIPFORMAT(CCalendarView::s_cfEvents), CCalendarView::EventRecord(*weekly));
    const DWORD target = m_key + 3;
    EXPECT_EQ(Drop(source, FreeDayPoint(target)), DROPEFFECT(DROPEFFECT_MOVE));
    // The effect says move, but the drop itself only adds the target day: from the key date and 7
    // days on, the event now also falls on day 3. No occurrence is removed by the drop.
    EXPECT_EQ(Days(weekly), (std::vector<DWORD>{m_key, target, m_key + 7}));
    EXPECT_TRUE(m_listDoc->IsModified()) << "the list's document asks to save at close";

    // A day that is already an occurrence stays one, once.
    Relayout();
    EXPECT_EQ(Drop(source, FreeDayPoint(m_key + 7)), DROPEFFECT(DROPEFFECT_MOVE));
    EXPECT_EQ(Days(weekly), (std::vector<DWORD>{m_key, target, m_key + 7}));
}

TEST_F(CalendarTransfer, WhatDragOverShowsForEachKindOfData) {
    VLEvent* event = AddEvent("Dentist", 1);
    COleDataSource events;
    events.CacheGlobalData(CLIPFORMAT(CCalendarView::s_cfEvents), CCalendarView::EventRecord(*event));
    COleDataSource text;
    // Eight bytes take in the terminating zero that CF_TEXT calls for.
    text.CacheGlobalData(CF_TEXT, Block(std::string("Dentist", 8)));
    CRectItem* item = AddObject(CRect(10, -10, 110, -110));
    CPoint offset(0, 0);
    CSize size(2540, 2540);
    // The caller owns the data source returned here, hence the unique_ptr. Offset and size are in
    // HIMETRIC.
    std::unique_ptr<COleDataSource> object(item->OnGetClipboardData(TRUE, &offset, &size));
    ASSERT_NE(object, nullptr);
    const CPoint day = FreeDayPoint(m_key + 1), noDay = NoDayPoint();
    CRect client;
    m_view->GetClientRect(&client);
    // The keys choose the effect: none moves, Ctrl copies, and Ctrl with Shift links. They count
    // only where the data can be taken at all, as the text cases show.
    const DWORD none = MK_LBUTTON_STATE, ctrl = none | MK_CONTROL_STATE, both = ctrl | MK_SHIFT_STATE;
    struct Case {
        const char* what;
        COleDataSource* data;
        CPoint at;
        DWORD keys;
        DROPEFFECT effect;
    } cases[] = {
        {"events on a day", &events, day, none, DROPEFFECT_MOVE},
        {"events on a day, Ctrl", &events, day, ctrl, DROPEFFECT_COPY},
        {"events on a day, Ctrl+Shift", &events, day, both, DROPEFFECT_LINK},
        {"events on no day", &events, noDay, none, DROPEFFECT_NONE},
        {"text on a day", &text, day, none, DROPEFFECT_NONE},
        {"text on a day, Ctrl", &text, day, ctrl, DROPEFFECT_NONE},
        {"an object inside", object.get(), client.CenterPoint(), none, DROPEFFECT_MOVE},
        {"an object inside, Ctrl", object.get(), client.CenterPoint(), ctrl, DROPEFFECT_COPY},
        {"an object inside, Ctrl+Shift", object.get(), client.CenterPoint(), both, DROPEFFECT_LINK},
        {"an object on no day", object.get(), noDay, none, DROPEFFECT_MOVE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VLDragStepForTest(m_view->m_hWnd, VLDragStep::enter, c.data, c.at, c.keys), c.effect) << c.what;
        // One pixel further on, so the pointer has really moved while the effect has to stay the
        // same.
        EXPECT_EQ(VLDragStepForTest(m_view->m_hWnd, VLDragStep::over, c.data, c.at + CSize(1, 1), c.keys),
                  c.effect)
            << c.what;
        // Every enter needs its leave, or the next case would begin with the feedback of this one
        // still showing.
        VLDragStepForTest(m_view->m_hWnd, VLDragStep::leave, c.data, c.at, c.keys);
        EXPECT_EQ(m_view->m_prevDropEffect, 0u) << c.what << ": leaving takes the feedback away";
    }
    // A text drop takes nothing, so a source that moves its text keeps it.
    EXPECT_EQ(Drop(text, day), DROPEFFECT(DROPEFFECT_NONE));
    EXPECT_EQ(Days(event), (std::vector<DWORD>{m_key}));
}

// While an object is dragged over the page a focus rectangle of its size follows the pointer, less the
// offset it is held by; leaving takes it away and leaves the page as it was.
TEST_F(CalendarTransfer, TheFeedbackRectangleFollowsTheDragAndGoesAgain) {
    CRectItem* item = AddObject(CRect(10, -10, 110, -110));
    // Pixels to HIMETRIC at 96 dpi: the hold of 10 pixels becomes 265, and the size of 96 by 48
    // pixels becomes 2540 by 1270.
    CPoint offset(MulDiv(10, 2540, 96), MulDiv(10, 2540, 96));
    CSize size(MulDiv(96, 2540, 96), MulDiv(48, 2540, 96));
    std::unique_ptr<COleDataSource> source(item->OnGetClipboardData(TRUE, &offset, &size));
    // Something has drawn on the window's DC with the page's own mapping first.
    CRect any(0, 0, 10, 10);
    m_view->ObjectToClient(any);
    m_view->UpdateWindow();
    // Returns the colours of one row of the window as composed for display, from x0 up to but not
    // including x1. A row below the window gives an empty result.
    auto row = [&](int y, int x0, int x1) {
        std::vector<DWORD> pixels;
        int cx = 0, cy = 0;
        EXPECT_TRUE(VLComposeWindowForTest(m_view->m_hWnd, pixels, cx, cy));
        std::vector<DWORD> out;
        for (int x = x0; x < x1 && y < cy; ++x)
            out.push_back(pixels[size_t(y) * cx + x]);
        return out;
    };
    CRect client;
    m_view->GetClientRect(&client);
    // Half the rectangle's size up and left of the centre, which keeps the whole rectangle well
    // inside the window.
    const CPoint at = client.CenterPoint() - CSize(48, 24);
    // The rectangle's top edge: 96 pixels from the pointer less the 10-pixel hold.
    const std::vector<DWORD> before = row(at.y - 10 + 5, at.x - 10 + 5, at.x - 10 + 5 + 96);
    VLDragStepForTest(m_view->m_hWnd, VLDragStep::enter, source.get(), at);
    VLDragStepForTest(m_view->m_hWnd, VLDragStep::over, source.get(), at + CSize(5, 5));
    const std::vector<DWORD> during = row(at.y - 10 + 5, at.x - 10 + 5, at.x - 10 + 5 + 96);
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += during[i] != before[i];
    // The edge is dotted, so only about every second of its 96 pixels changes; 30 leaves room for
    // the pattern.
    EXPECT_GT(changed, 30) << "a dotted edge along the top " << m_view->m_prevDropEffect << " at "
                           << m_view->m_dragPoint.x << "," << m_view->m_dragPoint.y << " size "
                           << m_view->m_dragSize.cx << "x" << m_view->m_dragSize.cy;
    VLDragStepForTest(m_view->m_hWnd, VLDragStep::leave, source.get(), at);
    // A focus rectangle is drawn by XOR and goes away when drawn again in the same place. Even one
    // pixel of difference in position or size would leave marks in this row.
    EXPECT_EQ(row(at.y - 10 + 5, at.x - 10 + 5, at.x - 10 + 5 + 96), before);

    // A scroll takes the rectangle away first.
    VLDragStepForTest(m_view->m_hWnd, VLDragStep::enter, source.get(), at + CSize(5, 5));
    ASSERT_NE(m_view->m_prevDropEffect, 0u);
    // The rectangle has to go before the page moves. Scrolling would carry its pixels along, and
    // drawing it again at the old place would then add marks instead of removing them.
    m_view->OnScrollBy(CSize(0, 10), TRUE);
    EXPECT_EQ(m_view->m_prevDropEffect, 0u);
}

TEST_F(CalendarTransfer, EventRecordsThatNoLongerNameTheirEventChangeNothing) {
    VLEvent* keep = AddEvent("Choir", 1);
    // The bytes are taken while each event is still as the record describes it. What happens to
    // the events afterwards is what makes the later records stale.
    const std::string record = Bytes(CCalendarView::EventRecord(*keep));
    VLEvent* gone = AddEvent("Dentist", 1);
    const std::string goneRecord = Bytes(CCalendarView::EventRecord(*gone));
    m_list->RemoveEvent(gone);
    VLEvent* renamed = AddEvent("Yoga", 1);
    const std::string renamedRecord = Bytes(CCalendarView::EventRecord(*renamed));
    // The slot still holds an event, but no longer the one the record tells of, so finding
    // something at the index is not enough for the drop to accept it.
    renamed->text = "Pilates";
    Relayout();
    const CPoint target = FreeDayPoint(m_key + 2);
    // The last record has its first two bytes, the count, replaced by 65535, far more than the
    // block can hold. Reading must stop at the block's end and not trust the number.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the event was removed", goneRecord},
        {"another event holds the slot", renamedRecord},
        {"a damaged record", record.substr(0, record.size() / 2)},
        {"a count far past the block", std::string("\xff\xff", 2) + record.substr(2)},
    };
    for (const Case& c : cases) {
        COleDataSource source;
        source.CacheGlobalData(CLIPFORMAT(CCalendarView::s_cfEvents), Block(c.bytes));
        const size_t beeps = VLBeepValues().size();
        EXPECT_EQ(Drop(source, target), DROPEFFECT(DROPEFFECT_NONE)) << c.what;
        // A refused drop beeps exactly once. The enter and over steps before it make no sound.
        EXPECT_EQ(VLBeepValues().size(), beeps + 1) << c.what;
        EXPECT_FALSE(m_listDoc->IsModified()) << c.what;
        for (VLEvent* e : {keep, renamed})
            EXPECT_EQ(Days(e), (std::vector<DWORD>{m_key})) << c.what;
    }

    // The same record put on the clipboard by another program: nothing here may take its indexes.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The block passes to the system here and must not be freed afterwards.
    SetClipboardData(CCalendarView::s_cfEvents, Block(record));
    CloseClipboard();
    m_view->m_lastRightClick = target;
    m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(Days(keep), (std::vector<DWORD>{m_key}));
    EXPECT_FALSE(m_listDoc->IsModified());
    // From this program the same record adds the day.
    auto* own = new COleDataSource;
    own->CacheGlobalData(CLIPFORMAT(CCalendarView::s_cfEvents), Block(record));
    own->SetClipboard();
    // m_lastRightClick still points at the key date plus 2, so that is the day added.
    m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(Days(keep), (std::vector<DWORD>{m_key, m_key + 2}));
}

TEST_F(CalendarTransfer, AnObjectDraggedWithinTheViewMovesWithoutACopy) {
    CRectItem* item = AddObject(CRect(50, -50, 150, -150));
    m_view->SetSelection(item, FALSE);
    CRect device = item->m_rect;
    m_view->ObjectToClient(device);
    // The pointer is 10 pixels right of and below the object's corner when the drag starts.
    const CPoint held(10, 10);
    CSize size(device.Width(), device.Height());
    std::unique_ptr<COleDataSource> source;
    {
        CPoint off = held;
        CSize sz = size;
        // As the item's drag puts it: HIMETRIC at the screen's 96 dpi.
        off = CPoint(MulDiv(off.x, 2540, 96), MulDiv(off.y, 2540, 96));
        sz = CSize(MulDiv(sz.cx, 2540, 96), MulDiv(sz.cy, 2540, 96));
        source.reset(item->OnGetClipboardData(TRUE, &off, &sz));
    }
    m_doc->SetModifiedFlag(FALSE);
    const int count = m_doc->GetItemCount();
    // The drop takes the hold off the pointer's position again. Adding it here moves the corner by
    // exactly 120 by 80 pixels.
    const CPoint to = device.TopLeft() + CSize(120, 80) + CSize(held.x, held.y);
    // Marks this view as the source of the drag. The drop clears it after moving the object
    // itself, which tells the dragging code not to delete the object as it would after a move to
    // another place.
    m_view->m_bInDrag = TRUE;
    Drop(*source, to);
    EXPECT_FALSE(m_view->m_bInDrag) << "the dragging code learns that the drop was here";
    EXPECT_EQ(m_doc->GetItemCount(), count);
    EXPECT_TRUE(m_doc->IsModified());
    CRect moved = item->m_rect;
    m_view->ObjectToClient(moved);
    EXPECT_NEAR(moved.left, device.left + 120, 2);
    EXPECT_NEAR(moved.top, device.top + 80, 2);
    EXPECT_EQ(item->m_rect.Width(), 100) << "the same size";

    // With Ctrl, or from elsewhere, the drop is a new object where it lands.
    m_view->m_bInDrag = FALSE;
    EXPECT_EQ(Drop(*source, to, MK_LBUTTON_STATE | MK_CONTROL_STATE), DROPEFFECT(DROPEFFECT_COPY));
    EXPECT_EQ(m_doc->GetItemCount(), count + 1);
    ASSERT_NE(m_view->m_pSelection, nullptr);
    EXPECT_NE(m_view->m_pSelection, item);
    EXPECT_EQ(m_view->m_pSelection->m_rect.TopLeft(), item->m_rect.TopLeft());
}

TEST_F(CalendarTransfer, PasteSpecialPlacesThenShiftsEachObject) {
    auto* source = new COleDataSource;
    {
        PictureData picture;
        // The source gets a copy of its own, because picture and the block it holds are gone at
        // the end of this scope.
        source->CacheGlobalData(CF_METAFILEPICT, picture.source.VLCopyData(CF_METAFILEPICT));
    }
    source->SetClipboard();
    // Setting a list box's selection by message sends no notification. The script therefore sends
    // LBN_SELCHANGE itself, so that the dialog notices the choice before OK is pressed.
    VLSetModalScript(VL_IDD_PASTESPECIAL, [](HWND dlg, void*) {
        HWND list = GetDlgItem(dlg, VL_PS_FORMATS);
        SendMessage(list, LB_SETCURSEL, 0, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(VL_PS_FORMATS, LBN_SELCHANGE), LPARAM(reinterpret_cast<intptr_t>(list)));
        VLClickButtonForTest(GetDlgItem(dlg, IDOK));
    });
    // Both objects end at 30, -30, the second on top of the first, so the place does not depend on
    // how many were pasted before.
    for (int i = 0; i < 2; ++i) {
        m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE_SPECIAL);
        ASSERT_EQ(m_doc->GetItemCount(), i + 1);
        ASSERT_NE(m_view->m_pSelection, nullptr);
        EXPECT_EQ(m_view->m_pSelection->m_rect.TopLeft(), CPoint(30, -30)) << i;
        EXPECT_EQ(m_view->m_pSelection->m_dwLayoutMask, 1u << m_type);
        EXPECT_TRUE(m_doc->IsModified());
    }
    VLClearModalScripts();
}

// What the script is to choose, and the names it found in the list, handed back to the test.
struct InsertPick {
    const char* name;
    std::vector<std::string> listed;
};

// Modal script for the Insert Object dialog. It notes every listed name, selects the wanted one,
// tells the dialog of the change and presses OK.
void PickInsertable(HWND dlg, void* c) {
    auto* pick = static_cast<InsertPick*>(c);
    HWND list = GetDlgItem(dlg, VL_IO_TYPES);
    pick->listed.clear();
    // Stays -1 when the name is not listed, and LB_SETCURSEL with -1 clears the selection, so no
    // other class is inserted in its place.
    int chosen = -1;
    for (int i = 0; i < int(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
        char buf[256] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
        pick->listed.emplace_back(buf);
        if (pick->listed.back() == pick->name) chosen = i;
    }
    SendMessage(list, LB_SETCURSEL, WPARAM(chosen), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(VL_IO_TYPES, LBN_SELCHANGE), LPARAM(reinterpret_cast<intptr_t>(list)));
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

TEST_F(CalendarTransfer, InsertObjectAndAddANoteMakeObjectsOfRegisteredClassesOnly) {
    RegisterInsertable(kNotesKey, "Page Note");
    RegisterInsertable(kBrokenKey, "Broken Drawing");
    // A failed attempt leaves no object and no modified flag, and shows one message. The messages
    // are cleared at the end because the next attempt again expects exactly one.
    auto failed = [&](const char* what) {
        EXPECT_EQ(m_doc->GetItemCount(), 0) << what;
        EXPECT_FALSE(m_doc->IsModified()) << what;
        ASSERT_EQ(VLMessageBoxes().size(), 1u) << what;
        EXPECT_NE(VLMessageBoxes()[0].text.find("Failed to create object."), std::string::npos) << what;
        VLClearMessageBoxes();
    };
    // No server for either class yet.
    m_doc->SetModifiedFlag(FALSE);
    m_view->SendMessage(WM_COMMAND, ID_ADD_NOTE);
    failed("a note without a notes server");
    InsertPick broken{"Broken Drawing", {}};
    VLSetModalScript(VL_IDD_INSERTOBJECT, &PickInsertable, &broken);
    m_view->SendMessage(WM_COMMAND, ID_INSERT_OBJECT);
    // Both registered classes are listed even though neither has a server, so being listed depends
    // on the registry alone.
    EXPECT_NE(std::find(broken.listed.begin(), broken.listed.end(), "Page Note"), broken.listed.end());
    failed("a listed class without a server");

    auto* notes = new CMultiDocTemplate(3, RUNTIME_CLASS(CPageNoteDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(CPageNoteView));
    // From here on the notes class can be made. Only kNotesClass gets a server; the other class
    // stays without one.
    VLRegisterItemServer(kNotesClass, notes);
    // Both commands leave the new object selected, so it is found through the selection. It must
    // be bound to the current layout, form and key date exactly like a pasted object.
    auto placed = [&](const char* what) {
        CRectItem* item = m_view->m_pSelection;
        ASSERT_NE(item, nullptr) << what;
        EXPECT_EQ(item->m_dwLayoutMask, 1u << m_type) << what;
        EXPECT_EQ(item->m_nFormIndex[m_type], DWORD(m_view->GetFormIndex())) << what;
        ASSERT_NE(item->m_pDates, nullptr) << what;
        ASSERT_EQ(item->m_pDates->GetCount(), 1) << what;
        EXPECT_EQ(static_cast<VLDate*>(item->m_pDates->GetHead())->JulianDate(), m_key) << what;
        EXPECT_EQ(item->m_rect.Width(), 200) << what << ": two inches wide from the note's extent";
        EXPECT_TRUE(m_view->IsItemVisible(item)) << what;
        EXPECT_TRUE(m_doc->IsModified()) << what;
        EXPECT_TRUE(VLMessageBoxes().empty()) << what;
    };
    m_view->SendMessage(WM_COMMAND, ID_ADD_NOTE);
    placed("Add a Note");
    InsertPick note{"Page Note", {}};
    // Replaces the script that pointed at the earlier pick, so the dialog now chooses the notes
    // class.
    VLSetModalScript(VL_IDD_INSERTOBJECT, &PickInsertable, &note);
    m_view->SendMessage(WM_COMMAND, ID_INSERT_OBJECT);
    placed("Insert Object");
    EXPECT_EQ(m_doc->GetItemCount(), 2);
    VLClearModalScripts();
    // The notes are served from this process. They are closed first, then the server is
    // unregistered and only then is its template deleted, since an open note still depends on
    // both.
    for (POSITION pos = m_doc->GetStartPosition(); pos;)
        if (auto* item = dynamic_cast<CRectItem*>(m_doc->GetNextItem(pos))) item->Close(OLECLOSE_NOSAVE);
    VLRegisterItemServer(kNotesClass, nullptr);
    delete notes;
}

TEST_F(CalendarTransfer, TypingBeepsAndAPlainHintRepaintsWithoutForgettingTheSelection) {
    CRectItem* item = AddObject(CRect(50, -50, 150, -150));
    m_view->SetSelection(item, FALSE);
    // Over a handle of the selected object its tracker sets the cursor; elsewhere the default does.
    CRectTracker tracker;
    m_view->SetupTracker(&tracker, item);
    CRect handle;
    // Handle 2 is the bottom right corner in the tracker's numbering.
    tracker.GetHandleRect(2, &handle);
    auto cursorAt = [&](CPoint p) {
        m_view->ClientToScreen(&p);
        VLSetCursorPosForTest(p.x, p.y);
        // The low word 1 is HTCLIENT. A nonzero answer means that the view has set the cursor
        // itself, and 0 that it was left to the default.
        return m_view->SendMessage(WM_SETCURSOR, WPARAM(m_view->m_hWnd), MAKELPARAM(1, WM_MOUSEMOVE));
    };
    EXPECT_NE(cursorAt(handle.CenterPoint()), 0);
    EXPECT_EQ(cursorAt(tracker.m_rect.BottomRight() + CSize(40, 40)), 0);
    const size_t beeps = VLBeepValues().size();
    m_view->SendMessage(WM_CHAR, 'a', 1);
    ASSERT_EQ(VLBeepValues().size(), beeps + 1);
    // The value 0 is MB_OK, the plain default beep.
    EXPECT_EQ(VLBeepValues().back(), 0u);
    CRect part(0, 0, 20, 20);
    // The hint may be the address of a rectangle to repaint or a small number. Both kinds keep the
    // selection here; only a hint of 0 without an object forgets it.
    m_view->OnUpdate(nullptr, LPARAM(&part), nullptr);
    m_view->OnUpdate(nullptr, 1, nullptr);
    EXPECT_TRUE(m_view->IsSelected(item));
    m_view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(m_view->m_pSelection, nullptr);
}

} // namespace

// The page worked by a person under a real display (the script check_calendar_objects.py): a note added,
// moved and resized, an object inserted, restacked, an occurrence cut and pasted, and one dragged to
// another day. Where things are on the screen is told on request; what came of it at the end.
TEST_F(CalendarTransfer, TriedByAPerson) {
    // Without this variable the test is skipped, so an ordinary run never waits for a person. Its
    // value is the path of the final report and the stem of the other file names.
    const char* state = std::getenv("VL_TRYOUT_STATE");
    if (!state) GTEST_SKIP() << "for a person under a real display";
    // The script creates .ask to have positions written to .where, and .stop to end the session.
    const std::string ask = std::string(state) + ".ask", where = std::string(state) + ".where",
                      stop = std::string(state) + ".stop";
    RegisterInsertable(kNotesKey, "Page Note");
    auto* notes = new CMultiDocTemplate(3, RUNTIME_CLASS(CPageNoteDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(CPageNoteView));
    VLRegisterItemServer(kNotesClass, notes);
    VLEvent* event = AddEvent("Choir", 2);
    // The automatic answers are taken away, so that dialogs and message boxes stay open for the
    // person to answer.
    VLClearModalScripts();
    VLSetMessageBoxAnswerer(nullptr);
    VLSetUnansweredModalHandler(nullptr);
    VLSetDeterministicFont(FALSE);
    if (CWnd* frame = AfxGetMainWnd()) {
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->UpdateWindow();
    }
    // The calendar's window in front, filling the frame; the list's window stays behind it.
    if (CFrameWnd* child = m_view->GetParentFrame()) {
        child->ActivateFrame(SW_SHOWMAXIMIZED);
        child->SetActiveView(m_view);
    }
    // The calendar's last hit stays what the person made it.
    auto tell = [&] {
        CCalendarHitTest* last = m_view->LastHitTestResult();
        const CCalendarHitTest kept = *last;
        std::string out;
        auto screen = [&](CPoint p) {
            m_view->ClientToScreen(&p);
            return std::to_string(p.x) + " " + std::to_string(p.y);
        };
        int n = 0;
        for (POSITION pos = m_doc->GetStartPosition(); pos;)
            if (auto* item = dynamic_cast<CRectItem*>(m_doc->GetNextItem(pos))) {
                // A copy is converted, because ObjectToClient changes the rectangle it is given
                // and the object itself must stay where it is.
                CRect r = item->m_rect;
                m_view->ObjectToClient(r);
                out += "obj " + std::to_string(n++) + " " + screen(r.TopLeft()) + " " + screen(r.BottomRight()) +
                       (m_view->IsSelected(item) ? " selected" : "") + "\n";
            }
        for (DWORD d : {m_key, m_key + 2, m_key + 3, m_key + 8}) {
            CPoint p;
            if (FindPoint([&](const CCalendarHitTest& h) {
                    return h.WithinCell() && !h.WithinOccur() && h.GetCellLocation() == CCalendarCell::CL_INSIDE &&
                           h.GetCellDate().JulianDate() == d;
                }, p))
                out += "day " + std::to_string(d - m_key) + " " + screen(p) + "\n";
        }
        CPoint p;
        if (FindPoint([&](const CCalendarHitTest& h) {
                return h.WithinOccur() && h.GetOccurrence() && h.GetOccurrence()->GetEventPtr() == event &&
                       h.GetCellDate().JulianDate() == m_key;
            }, p))
            out += "occ 0 " + screen(p) + "\n";
        *last = kept;
        WriteNativeFile(where, out);
    };
    MSG m;
    // Each round sleeps 10 ms, so 15000 rounds end the session after about 150 seconds at the
    // earliest if nobody stops it.
    for (int ticks = 0; ticks < 15000 && ::access(stop.c_str(), F_OK) != 0; ++ticks) {
        // As the program's own loop: menus' keys and accelerators first.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!App().PreTranslateMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        // Idle work updates the commands' states, and doing it every 20 rounds, roughly five times
        // a second, is enough for that.
        if (ticks % 20 == 0) App().OnIdle(0);
        if (::access(ask.c_str(), F_OK) == 0) {
            // The positions are written before the request file is removed, so its disappearance
            // tells the script that the answer is complete.
            tell();
            ::unlink(ask.c_str());
        }
        ::usleep(10000);
    }
    std::string out = "objects " + std::to_string(m_doc->GetItemCount()) + "\nmodified " +
                      std::to_string(m_doc->IsModified()) + "\nlist modified " +
                      std::to_string(m_listDoc->IsModified()) + "\ndays";
    for (DWORD d : Days(event))
        out += " " + std::to_string(d - m_key);
    out += "\n";
    for (POSITION pos = m_doc->GetStartPosition(); pos;)
        if (auto* item = dynamic_cast<CRectItem*>(m_doc->GetNextItem(pos))) {
            out += "object " + std::string(item->GetUserTypeName()) + " " + std::to_string(item->m_rect.left) +
                   " " + std::to_string(item->m_rect.top) + " " + std::to_string(item->m_rect.Width()) + " " +
                   std::to_string(item->m_rect.Height()) + " mask " + std::to_string(item->m_dwLayoutMask) + "\n";
            // The report needs the object's type name and rectangle, so it is closed only after
            // its line has been built.
            item->Close(OLECLOSE_NOSAVE);
        }
    WriteNativeFile(state, out);
    VLRegisterItemServer(kNotesClass, nullptr);
    delete notes;
}

// One of two programs on one display (the script objects_between_processes.py): "here" holds an object and
// an event, "there" an event at the same list and slot. The object is dragged from here to there with the
// real mouse; then there's event goes on the clipboard and here pastes it.
TEST_F(CalendarTransfer, OneSideOfADragBetweenProcesses) {
    const char* role = std::getenv("VL_DRAG_PEER");
    const char* dir = std::getenv("VL_DRAG_DIR");
    if (!role || !dir) GTEST_SKIP() << "run by the two-process script";
    // Any role other than "here" plays the receiving side.
    const bool here = std::string(role) == "here";
    const std::string base = std::string(dir) + "/" + role;
    VLEvent* event = AddEvent("Choir", 1);
    // Only this side has an object to drag, so an object counted on the other side can only have
    // come by the drop.
    if (here) AddObject(CRect(40, -40, 240, -190));
    VLClearModalScripts();
    VLSetUnansweredModalHandler(nullptr);
    if (CWnd* frame = AfxGetMainWnd()) {
        // The two programs stand side by side, each 512 pixels wide, so the mouse can go from one
        // to the other without a window in between.
        frame->MoveWindow(here ? 0 : 512, 0, 512, 760);
        frame->ShowWindow(SW_SHOW);
    }
    if (CFrameWnd* child = m_view->GetParentFrame()) {
        child->ActivateFrame(SW_SHOWMAXIMIZED);
        child->SetActiveView(m_view);
    }
    m_view->InvalidateRect(nullptr, TRUE);
    m_view->UpdateWindow();
    const CPoint day = FreeDayPoint(m_key + 3);
    // The day is given in client coordinates, unlike the object and window lines, which are in
    // screen coordinates.
    std::string where = "day " + std::to_string(day.x) + " " + std::to_string(day.y) + "\n";
    for (POSITION pos = m_doc->GetStartPosition(); pos;)
        if (auto* item = dynamic_cast<CRectItem*>(m_doc->GetNextItem(pos))) {
            CRect r = item->m_rect;
            m_view->ObjectToClient(r);
            CPoint centre = r.CenterPoint();
            m_view->ClientToScreen(&centre);
            where += "object " + std::to_string(centre.x) + " " + std::to_string(centre.y) + "\n";
        }
    // The middle of a frame 512 by 760. For the right-hand program 512 is added, which gives 768,
    // 380 on the screen.
    CPoint middle(256, 380);
    where += "window " + std::to_string(middle.x + (here ? 0 : 512)) + " " + std::to_string(middle.y) + "\n";
    WriteNativeFile(base + ".where", where);
    // Beeps made while starting are left out of the report by counting from here.
    const size_t beeps = VLBeepValues().size();
    MSG m;
    auto exists = [](const std::string& f) { return ::access(f.c_str(), F_OK) == 0; };
    // At 10 ms a round this gives up after about a minute if the stop file never comes.
    for (int ticks = 0; ticks < 6000 && !exists(std::string(dir) + "/stop"); ++ticks) {
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!App().PreTranslateMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        // The script's copy file stays in place, so the .copied file serves both as the answer and
        // as the mark that keeps this from happening in every round.
        if (!here && exists(std::string(dir) + "/copy") && !exists(base + ".copied")) {
            auto* source = new COleDataSource;
            source->CacheGlobalData(CLIPFORMAT(CCalendarView::s_cfEvents), CCalendarView::EventRecord(*event));
            source->SetClipboard();
            WriteNativeFile(base + ".copied", "");
        }
        if (here && exists(std::string(dir) + "/paste") && !exists(base + ".pasted")) {
            // Aims the paste at the free day three days after the key date. If the other program's
            // record were accepted, a 3 would appear among the days in the report.
            m_view->m_lastRightClick = day;
            m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
            WriteNativeFile(base + ".pasted", "");
        }
        ::usleep(10000);
    }
    // Nothing is asserted on either side. The script compares the two reports once both programs
    // have ended their loops.
    std::string report = "objects " + std::to_string(m_doc->GetItemCount()) + "\ndays";
    for (DWORD d : Days(event))
        report += " " + std::to_string(d - m_key);
    report += "\nbeeps " + std::to_string(VLBeepValues().size() - beeps) + "\nmodified " +
              std::to_string(m_doc->IsModified()) + "\n";
    WriteNativeFile(base + ".report", report);
}
