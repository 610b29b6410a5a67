// The objects on the calendar page: on which layouts, forms and dates they show, how they are drawn on
// screen, in draft mode and in print, and how the view hits, selects and forgets them.

#include "ObjectTestSupport.h"
#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CRectItem.h"

#include "VLDate.h"
#include "drawing/CCalendar.h"

#include "main/MainIds.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CRectTracker.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace velmain;

namespace {

// A picture offered the way another program puts one on the clipboard.
struct PictureData {
    PictureData() {
        CMetaFileDC mdc;
        mdc.Create();
        // Scaled to whatever rectangle it is played into.
        mdc.SetWindowOrg(0, 0);
        mdc.SetWindowExt(10, 10);
        mdc.FillSolidRect(0, 0, 10, 10, RGB(0, 160, 0));
        METAFILEPICT mfp{MM_ANISOTROPIC, 2540, 2540, mdc.Close()};
        HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof mfp);
        std::memcpy(GlobalLock(pict), &mfp, sizeof mfp);
        GlobalUnlock(pict);
        source.CacheGlobalData(CF_METAFILEPICT, pict);
        data.Attach(&source);
    }
    COleDataSource source;
    COleDataObject data;
};

class CalendarObjects : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        ASSERT_TRUE(Start());
        m_doc = dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc);
        ASSERT_NE(m_doc, nullptr);
        m_view = dynamic_cast<CCalendarView*>(m_doc->Calendar());
        ASSERT_NE(m_view, nullptr);
        m_type = m_view->GetLayoutType();
        ASSERT_LT(m_type, CRectItem::kLayoutTypes);
        m_first = GetLayoutJulianStartDate(*m_view);
        m_last = GetLayoutJulianEndDate(*m_view, m_view->GetLayout(), m_type);
        ASSERT_LE(m_first, m_last);
    }
    void TearDown() override {
        if (m_doc) m_doc->SetModifiedFlag(FALSE);
        VelmainTestEnv::TearDown();
    }
    // A green picture object on the current layout and form, shown whatever the dates.
    CRectItem* AddObject(CRect rect) {
        CRectItem* item = m_doc->CreateItem();
        PictureData picture;
        EXPECT_TRUE(item->CreateFromData(&picture.data));
        item->m_rect = rect;
        item->m_dwLayoutMask = 1u << m_type;
        item->m_dwFlags = CRectItem::kAlways;
        item->m_nFormIndex[m_type] = DWORD(m_view->GetFormIndex());
        return item;
    }
    void AddDate(CRectItem& item, DWORD day) { item.Dates().AddTail(new VLDate(day)); }
    // The calls of a drawing of the page's objects that paint the pictures' green.
    static int GreenCalls(HDC hdc) {
        int n = 0;
        for (const VLRecordedCall& call : VLRecordedCalls(hdc))
            if (call.name == "ExtTextOut" && call.bkColor == RGB(0, 160, 0)) ++n;
        return n;
    }

    CCalFileDoc* m_doc = nullptr;
    CCalendarView* m_view = nullptr;
    WORD m_type = 0;
    DWORD m_first = 0, m_last = 0;
};

TEST_F(CalendarObjects, VisibilityFollowsMaskFormAndDates) {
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
    for (const Case& c : cases) {
        CRectItem* item = m_doc->CreateItem();
        item->m_dwLayoutMask = c.mask;
        item->m_nFormIndex[m_type] = c.form;
        item->m_dwFlags = c.flags;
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
    elsewhere->m_dwLayoutMask = 0; // on the current form but another layout type
    HDC hdc = VLCreateRecordingDC(800, 600);
    CDC dc;
    dc.Attach(hdc);
    m_view->OnPrepareDC(&dc, nullptr);

    m_view->DrawItems(&dc, FALSE);
    EXPECT_EQ(GreenCalls(hdc), 1) << "only the object shown on this layout has content";

    m_doc->SetDraftMode(TRUE);
    VLClearRecordedCalls(hdc);
    m_view->DrawItems(&dc, FALSE);
    EXPECT_EQ(GreenCalls(hdc), 0) << "draft mode draws no content";
    int frames = 0;
    for (const VLRecordedCall& call : VLRecordedCalls(hdc))
        if (call.name != "ExtTextOut" && call.device.right > call.device.left) ++frames;
    EXPECT_GE(frames, 2) << "both objects of the form show as their trackers";

    VLClearRecordedCalls(hdc);
    m_view->DrawItems(&dc, TRUE);
    EXPECT_EQ(GreenCalls(hdc), 1) << "printing draws content whatever the draft mode";
    m_doc->SetDraftMode(FALSE);
    dc.Detach();
    DeleteDC(hdc);
}

TEST_F(CalendarObjects, TheTopmostObjectIsHitSelectedAndForgottenOnItsWayOut) {
    CRectItem* below = AddObject(CRect(50, -50, 200, -200));
    CRectItem* above = AddObject(CRect(100, -100, 250, -250));
    CRect inBoth(120, -120, 130, -130);
    m_view->ObjectToClient(inBoth);
    EXPECT_EQ(m_view->HitTestItems(inBoth.CenterPoint()), above) << "the last in list order wins";
    CRect onlyBelow(60, -60, 70, -70);
    m_view->ObjectToClient(onlyBelow);
    EXPECT_EQ(m_view->HitTestItems(onlyBelow.CenterPoint()), below);
    CRect none(600, -600, 610, -610);
    m_view->ObjectToClient(none);
    EXPECT_EQ(m_view->HitTestItems(none.CenterPoint()), nullptr);

    // Logical and client units convert both ways; logical rectangles keep top above bottom.
    CRect back = inBoth;
    m_view->ClientToObject(back);
    EXPECT_NEAR(back.left, 120, 2);
    EXPECT_NEAR(back.top, -120, 2);
    EXPECT_GT(back.top, back.bottom);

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

    m_view->OnUpdate(nullptr, 0, below);
    EXPECT_TRUE(m_view->IsSelected(above)) << "another object's update keeps the selection";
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
    auto render = [&](const char* file) {
        CDC screen;
        screen.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 900, 700);
        CGdiObject* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 900, 700, RGB(255, 255, 255));
        m_view->OnPrepareDC(&dc, nullptr);
        m_view->OnDraw(&dc);
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        EXPECT_TRUE(VLSaveDCAsPng(dc.GetSafeHdc(), file));
        CRect inside(100, -100, 110, -110);
        m_view->ObjectToClient(inside);
        const COLORREF c = dc.GetPixel(inside.CenterPoint().x, inside.CenterPoint().y);
        dc.SelectObject(old);
        return c;
    };
    EXPECT_EQ(render("objects-page.png"), RGB(0, 160, 0));
    m_doc->SetDraftMode(TRUE);
    EXPECT_NE(render("objects-draft.png"), RGB(0, 160, 0));
    m_doc->SetDraftMode(FALSE);
}

TEST_F(CalendarObjects, PastedObjectsWithoutAPointStepClearOfEachOther) {
    const CPoint expected[] = {{10, -10}, {20, -20}, {30, -30}};
    for (const CPoint& at : expected) {
        PictureData picture;
        CRectItem* item = m_view->DoPasteItem(FALSE, &picture.data, nullptr, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_rect.TopLeft(), at);
        EXPECT_EQ(item->m_rect.Width(), 100) << "an inch wide from the picture's extent";
        EXPECT_EQ(item->m_dwLayoutMask, 1u << m_type) << "only the current layout type";
        EXPECT_EQ(item->m_nFormIndex[m_type], DWORD(m_view->GetFormIndex()));
        ASSERT_NE(item->m_pDates, nullptr);
        ASSERT_EQ(item->m_pDates->GetCount(), 1);
        EXPECT_EQ(static_cast<VLDate*>(item->m_pDates->GetHead())->JulianDate(),
                  m_view->GetKeyDate().JulianDate());
        EXPECT_TRUE(m_view->IsSelected(item));
        EXPECT_TRUE(m_doc->IsModified());
    }
    // At a point the object goes exactly there.
    PictureData picture;
    CPoint point(300, -250);
    CRectItem* item = m_view->DoPasteItem(FALSE, &picture.data, &point, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_rect.TopLeft(), point);
}

TEST_F(CalendarObjects, DataNoObjectCanBeMadeFromLeavesTheDocumentAlone) {
    AddObject(CRect(10, -10, 110, -110));
    m_doc->SetModifiedFlag(FALSE);
    const int count = m_doc->GetItemCount();
    struct Case {
        const char* what;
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
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(c.bytes.size(), 1));
            std::memcpy(GlobalLock(block), c.bytes.data(), c.bytes.size());
            GlobalUnlock(block);
            source.CacheGlobalData(CCalFileDoc::s_cfVelloraFile, block);
        } else {
            source.CacheGlobalData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE, 4));
        }
        COleDataObject data;
        data.Attach(&source);
        CPoint point(50, -50);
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
    auto order = [&] {
        std::string s;
        for (POSITION pos = m_doc->GetStartPosition(); pos;) {
            CDocItem* item = m_doc->GetNextItem(pos);
            s += item == a ? 'a' : item == b ? 'b' : item == c ? 'c' : '?';
        }
        return s;
    };
    const std::pair<char, std::pair<UINT, const char*>> steps[] = {
        {'a', {ID_BRING_TO_FRONT, "bca"}}, {'a', {ID_SEND_TO_BACK, "abc"}}, {'a', {ID_MOVE_FORWARD, "bac"}},
        {'c', {ID_MOVE_FORWARD, "bac"}},   {'b', {ID_MOVE_BACK, "bac"}},    {'c', {ID_MOVE_BACK, "bca"}},
    };
    for (const auto& [which, step] : steps) {
        CRectItem* item = which == 'a' ? a : which == 'b' ? b : c;
        m_view->SetSelection(item, FALSE);
        m_doc->SetModifiedFlag(FALSE);
        m_view->SendMessage(WM_COMMAND, step.first);
        EXPECT_EQ(order(), step.second) << which << " " << step.first;
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_view->m_pSelection, nullptr) << "the restacked object is let go";
    }
}

} // namespace
