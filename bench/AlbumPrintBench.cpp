// Print preview of an album catalogue of 1,000 objects with 128 x 128 thumbnails: page 40 shown after pages
// 1-39, on the virtual printer's 600-dpi page drawn onto a screen bitmap as the preview window draws it.
// Run by hand with VL_BIN_DIR pointing at the build's bin folder (the album's resource library is there).

#include "BookFixtures.h"

#include "print/SPrintJob.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "storage/Storage.h"
#include "ui/CPreviewDC.h"
#include "ui/CPrintInfo.h"
#include "ui/PrinterSettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times how fast an album document pages through print preview. Start builds the document in a
// compound file held in memory, then opens the printer DC and a bitmap to draw the preview on.
// Each benchmark makes a print job on the printer DC and passes it, with one CPrintInfo, through
// Preview page by page, so whatever the two carry from one page to the next is kept. Start has to
// come before the first Preview, and Stop after the job is gone.
class Catalogue : public BookTest {
public:
    void Start() {
        if (!std::getenv("VL_BIN_DIR")) std::abort();
        SetUp();
        VLSetDeterministicFont(FALSE);
        doc = std::make_unique<SOrrDoc>();
        doc->m_bAutoDelete = FALSE;
        CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
        StgCreateDocfileOnILockBytes(bytes, kStgCreate, 0, &stg);
        doc->m_lpRootStg = stg;
        IStorage* root = nullptr;
        stg->CreateStorage("Root Category", kStgCreate, 0, 0, &root);
        doc->GetBookRoot().TakeStorage(root);
        doc->SetTitle("Bench");
        const char* kinds[] = {"BMP", "WAV", "BMP", "AVI", "BMP"};
        for (int c = 0; c < 10; ++c) {
            SCategory* category = NewCategory(("Category " + std::to_string(c)).c_str());
            category->SetDescription("Pictures and sounds of one year");
            doc->GetBookRoot().AddChild(category, -1);
            list.AddTail(category);
            for (int b = 0; b < 10; ++b) {
                SCategory* bin = NewCategory("Bin");
                category->AddChild(bin, -1);
                for (int o = 0; o < 10; ++o) {
                    // Numbers run from 0 to 999 without gaps: category 3, bin 4, object 5 gives
                    // 345, a BMP (5 % 5 = 0) with 345 % 256 = 89 as its third argument.
                    const int n = (c * 10 + b) * 10 + o;
                    const std::string path = "C:\\ALBUM\\OBJECT" + std::to_string(n) + "." + kinds[o % 5];
                    SOleObject* object = NewObject(path.c_str(), "An object", n % 256, 128, 128);
                    object->SetDescription(
                        "A few words about the object, long enough to wrap once or twice on "
                        "the page beside its picture, as descriptions do");
                    object->SetKeywords("bench, album");
                    bin->AddChild(object, -1);
                }
            }
        }
        printer = CreateDC("WINSPOOL", "Vellora PDF", nullptr, nullptr);
        surface = CreateCompatibleDC(nullptr);
        // The bitmap is made from a screen context because a new memory DC holds a monochrome
        // bitmap, and one compatible with it would be monochrome too.
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        bitmap = CreateCompatibleBitmap(screen, 680, 880);
        DeleteDC(screen);
        old = SelectObject(surface, bitmap);
    }
    void Stop() {
        // A bitmap can't be deleted while a DC has it selected, so the old one goes back first.
        SelectObject(surface, old);
        DeleteObject(bitmap);
        DeleteDC(surface);
        DeleteDC(printer);
        doc->DeleteContents();
        // The document was given stg without an added reference, so its pointer is cleared before
        // it is destroyed, and stg is released only afterwards.
        doc->m_lpRootStg = nullptr;
        doc.reset();
        stg->Release();
        bytes->Release();
        TearDown();
    }
    void TestBody() override {}

    // One page as print preview draws it; FALSE when there is no such page.
    BOOL Preview(SPrintJob& job, CPrintInfo& info, UINT page) {
        CPreviewDC dc;
        dc.SetPreview(printer, surface, RECT{10, 10, 670, 864});
        info.m_nCurPage = page;
        // The same info serves page after page, so a FALSE left by an earlier PreparePage would
        // otherwise carry over and hide this page.
        info.m_bContinuePrinting = TRUE;
        job.PreparePage(&dc, &info);
        const BOOL shown = info.m_bContinuePrinting;
        if (shown) job.PrintPage(&dc, &info, &list);
        dc.ReleasePreview();
        return shown;
    }

    std::unique_ptr<SOrrDoc> doc;
    SThingList list;
    ILockBytes* bytes = nullptr;
    IStorage* stg = nullptr;
    HDC printer = nullptr, surface = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

void BM_PreviewPage40AfterPages1To39(benchmark::State& state) {
    Catalogue album;
    album.Start();
    for (auto _ : state) {
        state.PauseTiming();
        CPrintInfo info;
        CDC begin;
        begin.Attach(album.printer);
        auto job = std::make_unique<SPrintJob>(&begin, &info, album.doc.get());
        // A CDC deletes the handle it still holds when it is destroyed; detaching keeps the
        // printer DC alive for Preview and the next iteration.
        begin.Detach();
        for (UINT p = 1; p < 40; ++p)
            if (!album.Preview(*job, info, p)) std::abort();
        state.ResumeTiming();
        if (!album.Preview(*job, info, 40)) std::abort();
        // Destroying the job stays out of the timing. The clock must be running again when the
        // iteration ends, because the library stops it itself after the last one.
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
    album.Stop();
}
BENCHMARK(BM_PreviewPage40AfterPages1To39)->Unit(benchmark::kMillisecond);

// The whole way there: pages 1 to 40 shown one after the other.
void BM_PreviewPages1To40(benchmark::State& state) {
    Catalogue album;
    album.Start();
    for (auto _ : state) {
        // Nothing is paused here, so building and destroying the job count along with the forty
        // pages.
        CPrintInfo info;
        CDC begin;
        begin.Attach(album.printer);
        SPrintJob job(&begin, &info, album.doc.get());
        begin.Detach();
        for (UINT p = 1; p <= 40; ++p)
            if (!album.Preview(job, info, p)) std::abort();
    }
    album.Stop();
}
BENCHMARK(BM_PreviewPages1To40)->Unit(benchmark::kMillisecond);

} // namespace
