// Compound files: a lookup among 10,000 child storages, what opening a large file reads, and the
// whole-file commit.

#include "storage/Storage.h"
#include "storage/StorageHooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Times lookups, opens and commits on compound files that it generates itself. MakeAlbum writes an
// album under BenchDir the first time a name is asked for, and later calls reuse the file, so
// benchmarks that pass the same name share it. Storage calls go through Check, which ends the
// program on a failure, so no figure comes from a failed call. Interfaces are released by hand,
// children before the root.
std::string BenchDir() {
    static std::string dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "vl-storage-bench-XXXXXX").string();
        std::string made = mkdtemp(tmpl.data());
        if (!std::getenv("VL_BENCH_KEEP")) std::atexit([] { fs::remove_all(BenchDir()); });
        return made;
    }();
    return dir;
}

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: %08X\n", what, unsigned(hr));
        std::exit(1);
    }
}

// STGM_CREATE replaces a stream that already has this name, which lets the commit benchmark put
// the same stream on every pass.
void PutStream(IStorage* stg, const char* name, const std::vector<char>& bytes) {
    IStream* s = nullptr;
    Check(stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s),
          "CreateStream");
    Check(s->Write(bytes.data(), ULONG(bytes.size()), nullptr), "Write");
    s->Release();
}

// An album-shaped file: "Root Category" holding `objects` object storages, each with a header stream and
// a thumbnail of `thumbnail` bytes.
std::string MakeAlbum(const char* name, int objects, size_t thumbnail) {
    std::string path = BenchDir() + "/" + name;
    // Only the name is compared: callers sharing a file must pass the same object count and
    // thumbnail size, or the later one gets the earlier one's album.
    if (fs::exists(path)) return path;
    IStorage* root = nullptr;
    Check(StgCreateDocfile(path.c_str(), 0x11012, 0, &root), "StgCreateDocfile");
    IStorage* book = nullptr;
    Check(root->CreateStorage("Root Category", 0x1012, 0, 0, &book), "CreateStorage");
    std::vector<char> header(120, 'h'), thumb(thumbnail);
    // A varying byte pattern, cut to eight bits: i = 10 gives 310 + 1 = 311, stored as 55.
    for (size_t i = 0; i < thumb.size(); ++i)
        thumb[i] = char(i * 31 + i / 7);
    for (int i = 1; i <= objects; ++i) {
        IStorage* obj = nullptr;
        // Numbering starts at 1, and the lookup benchmark builds its names to match.
        Check(book->CreateStorage(("OleObject " + std::to_string(i)).c_str(), 0x1012, 0, 0, &obj), "object");
        PutStream(obj, "\005Thing Hdr", header);
        PutStream(obj, "\005Thumbnail", thumb);
        obj->Release();
    }
    book->Release();
    // The child storages and their streams are all released by now; the commit covers the whole
    // tree, and the root goes last.
    Check(root->Commit(STGC_DEFAULT), "Commit");
    root->Release();
    return path;
}

void BM_LookupAmong10000ChildStorages(benchmark::State& state) {
    std::string path = MakeAlbum("lookup.tav", 10000, 200);
    IStorage* root = nullptr;
    IStorage* book = nullptr;
    // The root and the book stay open across the loop, so a pass times just one child's open and
    // release.
    Check(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), "open");
    Check(root->OpenStorage("Root Category", nullptr, 0x10, nullptr, 0, &book), "open book");
    int i = 0;
    for (auto _ : state) {
        IStorage* obj = nullptr;
        std::string name = "OleObject " + std::to_string(1 + (i++ * 7919) % 10000);
        Check(book->OpenStorage(name.c_str(), nullptr, 0x10, nullptr, 0, &obj), "lookup");
        obj->Release();
    }
    book->Release();
    root->Release();
}
BENCHMARK(BM_LookupAmong10000ChildStorages)->Unit(benchmark::kMicrosecond);

// Opening reads the header, the FAT sectors on the directory's chain and the directory; no stream.
void BM_Open300MBFile(benchmark::State& state) {
    std::string path = MakeAlbum("big.tav", 1000, 300 * 1024);
    for (auto _ : state) {
        // Resetting on every pass leaves the count of the last open alone for read_KB below.
        VLStgResetBytesRead();
        IStorage* root = nullptr;
        Check(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), "open");
        root->Release();
    }
    // The thumbnails alone come to 1000 x 307,200 bytes, about 293 in these units of 1 << 20.
    state.counters["file_MB"] = double(fs::file_size(path)) / (1 << 20);
    state.counters["read_KB"] = double(VLStgBytesRead()) / 1024;
}
BENCHMARK(BM_Open300MBFile)->Unit(benchmark::kMillisecond);

void BM_Open10000ObjectAlbum(benchmark::State& state) {
    // Each object takes three directory entries (its storage, header and thumbnail), so this album
    // has about 30,000 against 3,000 in big.tav. The file is far smaller, but there is much more
    // directory to read on opening.
    std::string path = MakeAlbum("lookup.tav", 10000, 200);
    for (auto _ : state) {
        VLStgResetBytesRead();
        IStorage* root = nullptr;
        Check(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), "open");
        root->Release();
    }
    state.counters["file_MB"] = double(fs::file_size(path)) / (1 << 20);
    state.counters["read_KB"] = double(VLStgBytesRead()) / 1024;
}
BENCHMARK(BM_Open10000ObjectAlbum)->Unit(benchmark::kMillisecond);

// A save of the large file: one changed stream, every other stream copied into a new file.
void BM_Commit300MBFile(benchmark::State& state) {
    std::string path = MakeAlbum("big.tav", 1000, 300 * 1024);
    std::vector<char> bytes(1000, 'x');
    for (auto _ : state) {
        // The open is part of the timed pass. Commits go to the shared big.tav itself, so from the
        // second pass on the stream is already there and gets replaced.
        IStorage* root = nullptr;
        Check(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), "open");
        PutStream(root, "\005SummaryInformation", bytes);
        Check(root->Commit(STGC_DEFAULT), "commit");
        root->Release();
    }
}
// The count is fixed at three, since each pass rewrites the whole file.
BENCHMARK(BM_Commit300MBFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
