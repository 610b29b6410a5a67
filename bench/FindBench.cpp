// Find over a project book of 10,000 objects (100 categories of one bin of 100 objects each) whose only
// match is the last object: the walk reads the things' headers as it goes, never a thumbnail. The
// counters give the bytes read, what the thumbnails alone would have cost, and the resident and heap
// memory the search added.

#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SRMSearchContext.h"

#include "storage/Storage.h"
#include "storage/StorageHooks.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Measures one search through a book stored on disk. BookPath() writes the book once per process;
// each iteration then opens it afresh with the clock stopped, times a single SearchNext, and
// checks the hit and the memory figures with the clock stopped again.
constexpr int kCategories = 100, kObjects = 100;
constexpr int kThumbWidth = 64, kThumbHeight = 48;

const std::string& BookPath() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "vl_bench_find.tav").string();
        SOrrDoc doc;
        IStorage* root = nullptr;
        StgCreateDocfile(p.c_str(), 0x1012, 0, &root);
        doc.m_lpRootStg = root;
        doc.m_bSameAsLoad = FALSE;
        for (int c = 0; c < kCategories; ++c) {
            auto* category = new SCategory;
            category->SetName("Holidays");
            doc.GetBookRoot().AddChild(category, -1);
            auto* bin = new SCategory;
            category->AddChild(bin, -1);
            for (int i = 0; i < kObjects; ++i) {
                auto* o = new SOleObject;
                o->SetFilePath("C:\\PICTURES\\HOLIDAY\\PICTURE.BMP");
                // Only object 99 of category 99 matches, so the search has to pass all the others
                // first. The query is in lower case, so the match must ignore case.
                const bool last = c == kCategories - 1 && i == kObjects - 1;
                o->SetName(last ? "Lighthouse at dawn" : "Beach with boats");
                o->SetDescription("A summer day by the sea");
                o->GetThumbnail().Create(24, kThumbWidth, kThumbHeight);
                bin->AddChild(o, -1);
            }
        }
        doc.SaveToStorage();
        // The document lets its root storage go with itself.
        doc.DeleteContents();
        return p;
    }();
    return path;
}

// Counts bytes in use in malloc's arenas; large blocks that malloc maps separately are not
// included.
double HeapInUse() {
    return double(mallinfo2().uordblks);
}

double ResidentBytes() {
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second field is the resident size in pages. A failed open or read gives 0.
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

void BM_FindTheLastObject(benchmark::State& state) {
    const std::string& path = BookPath();
    ULONGLONG bytes = 0;
    double grown = 0, heap = 0;
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        SOrrDoc doc;
        IStorage* root = nullptr;
        StgOpenStorage(path.c_str(), nullptr, 0x12, nullptr, 0, &root);
        doc.m_lpRootStg = root;
        doc.LoadFromStorage();
        SRMSearchContext find;
        find.m_strQuery = "lighthouse";
        find.m_query.Parse("lighthouse");
        find.m_nField = SRMSearchContext::kName;
        // Objects sit three levels below the root: category, bin, object.
        find.m_depthLimit = 3;
        find.SetPosition(nullptr);
        // Both baselines and the byte counter are set after loading, so the figures cover the
        // search alone.
        const double before = ResidentBytes(), heapBefore = HeapInUse();
        VLStgResetBytesRead();
        state.ResumeTiming();

        SThing* hit = doc.GetBookRoot().SearchNext(0, &find);

        state.PauseTiming();
        bytes = VLStgBytesRead();
        grown = ResidentBytes() - before;
        heap = HeapInUse() - heapBefore;
        auto* object = dynamic_cast<SOleObject*>(hit);
        // Looks at the hit before DeleteContents() empties the document. One failed iteration
        // keeps found false to the end.
        found = found && object && object->GetThumbnail().IsEmpty();
        // Emptied here because the document's destructor runs after the clock restarts.
        doc.DeleteContents();
        state.ResumeTiming();
    }
    if (!found) state.SkipWithError("the last object was not found, or its thumbnail was read");
    state.counters["bytes_read"] = double(bytes);
    // 64 * 3 * 48 is 9,216 bytes a picture, 92,160,000 in all. Rows of 192 bytes need no padding
    // to four bytes; another width might.
    state.counters["thumbnail_bytes"] = double(kCategories) * kObjects * kThumbWidth * 3 * kThumbHeight;
    state.counters["rss_growth"] = grown;
    state.counters["heap_growth"] = heap;
}
BENCHMARK(BM_FindTheLastObject)->Unit(benchmark::kMillisecond);

} // namespace
