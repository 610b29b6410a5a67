// A drag held over a Month page of 500 events and 20 objects: each step is one OnDragOver of the calendar
// view, for event data (a hit test of the day cells) and for object data (the feedback rectangle moved).
// Run by hand with VL_BIN_DIR pointing at the build's bin folder (velres and the layouts).

#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CEventListDoc.h"
#include "main/CRectItem.h"

#include "data/CEventList.h"
#include "data/EventSetup.h"

#include "gdi/CMetaFileDC.h"
#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Times the calendar view's response to a drag moving over it. Page starts the program, fills the
// current calendar with events and picture objects, paints it once, and prepares two data sources:
// one event record and one object's clipboard data. DragOver attaches one of them and plays a
// whole drag, entering once, moving once per iteration and leaving at the end. The page is built
// before the timed loop and closed after it.
class BenchEnv : public VelmainTestEnv {
public:
    void Begin() {
        SetUp();
        if (!Start()) {
            std::fprintf(stderr, "the program did not start\n");
            std::abort();
        }
    }
    void End() { TearDown(); }
    void TestBody() override {}
    using VelmainTestEnv::App;
};

struct Page {
    BenchEnv env;
    CCalFileDoc* doc = nullptr;
    CCalendarView* view = nullptr;
    CEventListDoc* list = nullptr;
    std::unique_ptr<COleDataSource> events, object;

    Page() {
        env.Begin();
        doc = dynamic_cast<CCalFileDoc*>(env.App().m_pCurrentCalDoc);
        view = dynamic_cast<CCalendarView*>(doc->Calendar());
        list = dynamic_cast<CEventListDoc*>(env.App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
        const VLDate key = view->GetKeyDate();
        for (int i = 0; i < 500; ++i) {
            VLEventRule r;
            SetDefaultEventRule(&r);
            // Each event lasts one day in the month of the view's key date. 500 events over 28
            // days put 18 on each of days 1 to 24 and 17 on days 25 to 28.
            r.startDate = r.untilDate = VLDate(BYTE(1 + i % 28), key.GetMonth(), key.GetYear());
            CString text;
            text.Format("Event %03d", i);
            list->EventList()->AddEvent(r, text, CString(""), TRUE);
        }
        const WORD t = view->GetLayoutType();
        for (int i = 0; i < 20; ++i) {
            CRectItem* item = doc->CreateItem();
            CMetaFileDC mdc;
            mdc.Create();
            mdc.FillSolidRect(0, 0, 10, 10, RGB(0, 160, 0));
            // For this mapping mode the extents are in hundredths of a millimetre: 1270 is 12.7
            // mm, or half an inch.
            METAFILEPICT mfp{MM_ANISOTROPIC, 1270, 1270, mdc.Close()};
            HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof mfp);
            std::memcpy(GlobalLock(pict), &mfp, sizeof mfp);
            GlobalUnlock(pict);
            COleDataSource src;
            // The data source takes over the handle, so pict isn't freed here. src lives until the
            // end of this pass, which covers CreateFromData.
            src.CacheGlobalData(CF_METAFILEPICT, pict);
            COleDataObject data;
            data.Attach(&src);
            item->CreateFromData(&data);
            // The objects step diagonally down the page, with y growing negative downwards: item 2
            // covers 80, -60 to 130, -110.
            item->m_rect = CRect(20 + 30 * i, -20 - 20 * i, 70 + 30 * i, -70 - 20 * i);
            // The layout type serves as a bit number here and as an array index below; type 2
            // would give the mask 4.
            item->m_dwLayoutMask = 1u << t;
            item->m_dwFlags = CRectItem::kAlways;
            item->m_nFormIndex[t] = DWORD(view->GetFormIndex());
        }
        view->ZapCalendar(1);
        view->RebuildCalendar(0);
        view->InvalidateRect(nullptr, TRUE);
        // No message loop runs in the benchmark, so the repaint is forced here; otherwise it would
        // still be pending when the drag begins.
        view->UpdateWindow();
        events = std::make_unique<COleDataSource>();
        VLEvent* first = list->EventList()->EventAt(list->EventList()->GetFirstEventIndex());
        events->CacheGlobalData(CLIPFORMAT(CCalendarView::s_cfEvents), CCalendarView::EventRecord(*first));
        CPoint offset(200, 200);
        CSize size(1270, 1270);
        // The loop runs to the end of the list, so held is left on the last item.
        CRectItem* held = nullptr;
        for (POSITION pos = doc->GetStartPosition(); pos;)
            held = dynamic_cast<CRectItem*>(doc->GetNextItem(pos));
        object.reset(held->OnGetClipboardData(TRUE, &offset, &size));
    }
    ~Page() {
        // Both documents count as changed after the set-up; clearing the flags keeps closing from
        // asking whether to save.
        doc->SetModifiedFlag(FALSE);
        list->SetModifiedFlag(FALSE);
        env.End();
    }
};

void DragOver(benchmark::State& state, bool withEvents) {
    Page page;
    COleDataObject data;
    data.Attach(withEvents ? page.events.get() : page.object.get());
    CRect client;
    page.view->GetClientRect(&client);
    page.view->OnDragEnter(&data, MK_LBUTTON_STATE, client.CenterPoint());
    int step = 0, droppable = 0;
    // The offsets wrap within the client area less 40 pixels, so points stay at least 20 pixels
    // from each edge. With a width of 800, step 21 gives 777 % 760 = 17, or x = left + 37. The
    // client area must be more than 40 pixels wide and high.
    for (auto _ : state) {
        // The pointer wanders over the page, a new point each step.
        CPoint p(client.left + 20 + (step * 37) % (client.Width() - 40),
                 client.top + 20 + (step * 53) % (client.Height() - 40));
        ++step;
        const DWORD effect = page.view->OnDragOver(&data, MK_LBUTTON_STATE, p);
        if (effect != DROPEFFECT_NONE) ++droppable;
    }
    page.view->OnDragLeave();
    // Over day cells (events) or anywhere in the window (an object) the drop is taken.
    state.counters["droppable_share"] = step ? double(droppable) / step : 0.0;
    state.counters["objects"] = double(page.doc->GetItemCount());
}

void BM_DragOverEventsOnMonthPage(benchmark::State& state) {
    DragOver(state, true);
}
void BM_DragOverObjectOnMonthPage(benchmark::State& state) {
    DragOver(state, false);
}
BENCHMARK(BM_DragOverEventsOnMonthPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragOverObjectOnMonthPage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
