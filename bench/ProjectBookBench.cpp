// A project book of 10,000 objects (100 categories of one bin of 100 objects each): opened (the book
// root's header and table, and the category headers its marks are cleared through), and saved into its
// own file after 50 objects were added.

#include "model/SOleObject.h"
#include "model/SOrrDoc.h"

#include "storage/Storage.h"
#include "storage/StorageHooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Measures opening a large project book and saving it after a small change. BookPath builds the
// book once, on first use, and hands the same path to both benchmarks. Opening works on that file
// directly, while saving works on a copy, so the shared book keeps its 10,000 objects. In each
// case a document is given the root storage first and only then loads or saves through it.
const std::string& BookPath() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "vl_bench_book.tav").string();
        SOrrDoc doc;
        IStorage* root = nullptr;
        StgCreateDocfile(p.c_str(), 0x1012, 0, &root);
        doc.m_lpRootStg = root; // the document lets it go when it is destroyed
        // The root is a newly created storage, not one this book was loaded from.
        doc.m_bSameAsLoad = FALSE;
        for (int c = 0; c < 100; ++c) {
            auto* category = new SCategory;
            doc.GetBookRoot().AddChild(category, -1);
            auto* bin = new SCategory;
            category->AddChild(bin, -1);
            for (int i = 0; i < 100; ++i) {
                auto* o = new SOleObject;
                o->SetFilePath("C:\\PICTURES\\HOLIDAY\\PICTURE.BMP");
                o->GetThumbnail().Create(8, 32, 24);
                bin->AddChild(o, -1);
            }
        }
        doc.SaveToStorage();
        doc.DeleteContents();
        return p;
    }();
    return path;
}

void BM_OpenBook(benchmark::State& state) {
    const std::string& path = BookPath();
    ULONGLONG bytes = 0;
    for (auto _ : state) {
        SOrrDoc doc;
        IStorage* root = nullptr;
        // Zeroed before the open and read right after the load, so the counter shows the bytes of
        // one pass, not a running total.
        VLStgResetBytesRead();
        StgOpenStorage(path.c_str(), nullptr, 0x12, nullptr, 0, &root);
        doc.m_lpRootStg = root;
        doc.LoadFromStorage();
        bytes = VLStgBytesRead();
        benchmark::DoNotOptimize(doc.GetBookRoot().GetChildCount());
        doc.DeleteContents();
    }
    state.counters["bytes_read"] = double(bytes);
}
BENCHMARK(BM_OpenBook)->Unit(benchmark::kMillisecond);

void BM_SaveAfterAdding50(benchmark::State& state) {
    const std::string& path = BookPath();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string copy = path + ".copy";
        // A fresh copy each pass makes every save go from 10,000 to 10,050 objects; reusing one
        // file would let the book grow by 50 a time.
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        SOrrDoc doc;
        IStorage* root = nullptr;
        StgOpenStorage(copy.c_str(), nullptr, 0x12, nullptr, 0, &root);
        doc.m_lpRootStg = root;
        doc.LoadFromStorage();
        // The first category's only bin. The casts rely on the shape BookPath builds, where the
        // two upper levels are SCategory.
        auto* bin =
            static_cast<SCategory*>(static_cast<SCategory*>(doc.GetBookRoot().GetChild(0))->GetChild(0));
        for (int i = 0; i < 50; ++i) {
            auto* o = new SOleObject;
            o->SetFilePath("C:\\PICTURES\\NEW.BMP");
            o->GetThumbnail().Create(8, 32, 24);
            bin->AddChild(o, -1);
        }
        // Only the save is timed; copying, loading and adding objects are not.
        state.ResumeTiming();
        doc.SaveToStorage();
        state.PauseTiming();
        doc.DeleteContents();
        std::remove(copy.c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAfterAdding50)->Unit(benchmark::kMillisecond);

} // namespace
