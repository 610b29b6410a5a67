// The copy engine installing from one archive: 2,000 files of 2 KB, with and without their log lines,
// and one 40 MB member, stored and lh5-packed; the stored one also with the copy page shown offscreen,
// its gauge and percentage redrawn at every step.

#include "velsetup/CCopyProgressDialog.h"
#include "velsetup/CInstallApp.h"

#include "installer/CInstallServices.h"
#include "installer/CLzhCodec.h"

#include "base/DosPath.h"
#include "base/Drives.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// An isolated root of the layer: C: is its home folder.
const std::string& Root() {
    // The root is made by the first call and kept for the whole process, so every later call
    // returns the same folder.
    static const std::string root = [] {
        // mkdtemp replaces the X's inside the string's own buffer, so from the next line on
        // pattern holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "vlinstallbench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("NORVANE_ROOT", pattern.c_str(), 1);
        setenv("HOME", (pattern + "/home").c_str(), 1);
        fs::create_directories(pattern + "/home/SRC");
        // The reset follows both environment changes, so a table built from here on sees the new
        // root.
        VLResetDriveTable();
        std::atexit([] { fs::remove_all(Root()); });
        return pattern;
    }();
    return root;
}

// Collects what the encoder writes. It has no input, so a read reports zero bytes.
class CMemoryOut : public CMultiFile {
public:
    UINT ReadRaw(void*, UINT) override { return 0; }
    void WriteRaw(const void* buffer, UINT n) override { data.append(static_cast<const char*>(buffer), n); }
    std::string data;
};

// Feeds a string to the encoder. It keeps a reference, not a copy, so the string must outlive it.
class CMemoryIn : public CMultiFile {
public:
    explicit CMemoryIn(const std::string& d) : data(d) {}
    UINT ReadRaw(void* buffer, UINT n) override {
        // The last read is cut to what is left: with 5,000 bytes and pos at 4,096, a request for
        // 4,096 gives 904, and the next one gives 0.
        size_t k = std::min<size_t>(n, data.size() - pos);
        std::memcpy(buffer, data.data() + pos, k);
        pos += k;
        return UINT(k);
    }
    void WriteRaw(const void*, UINT) override {}
    const std::string& data;
    size_t pos = 0;
};

// Builds one archive member in memory, its header followed directly by its body. The checksum is
// over the unpacked data in both forms: a stored member computes it directly, a packed one takes
// it from the input file once Encode has read the data through it.
std::string Entry(const std::string& name, const std::string& data, bool lh5) {
    CMultiFileEntry e;
    e.SetHeaderName(name.c_str());
    e.SetUnpackedSize(DWORD(data.size()));
    std::string body = data;
    CMemoryIn in(data);
    if (lh5) {
        CMemoryOut out;
        CLzhCodec codec;
        codec.Encode(&in, &out);
        body = out.data;
        e.SetMethod(ArchiveFormat::kMethodLzh);
    } else {
        e.SetMethod(ArchiveFormat::kMethodStored);
        CMultiFileCrc crc;
        crc.Update(data.data(), data.size());
        e.SetChecksum(crc.Value());
    }
    if (lh5) e.SetChecksum(in.Crc().Value());
    // Taken from body after the branch, so a stored member gets equal packed and unpacked sizes.
    e.SetPackedSize(DWORD(body.size()));
    return std::string(reinterpret_cast<const char*>(e.HeaderBytes()), ArchiveFormat::kEntryHeaderSize) +
           body;
}

// Repeatable filler text: the same n and seed give the same bytes, so runs can be compared. The
// index uses the upper half of the seed because the low bits of such a generator repeat quickly,
// and 42 is the length of the sentence with its newline. Seed 0 becomes 12345, which shifts down
// to 0 and picks 't'.
std::string Data(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245 + 12345;
        s[i] = "the quick brown fox jumps over a lazy dog\n"[(seed >> 16) % 42];
    }
    return s;
}

// The length 8 is given explicitly, since a plain C string would end at the first zero after
// "mflh". The temporary stream closes at the end of the statement, so the file is complete on
// return.
void WriteArchive(const std::string& name, const std::string& entries) {
    std::ofstream(Root() + "/home/SRC/" + name, std::ios::binary)
        << std::string("mflh\0\0\0\0", 8) << entries;
}

// The page without its run: the benchmark copies the item itself.
class CBenchCopyPage : public CCopyProgressDialog {
public:
    UINT DoWork() override { return 0; }
};

// The loop shared by the install benchmarks. Each round gets a new services object, group and
// item, prepared with the clock stopped; the timed part is the copy and the clean-up at the end of
// the round. The archive must already have been written by Setup.
void Install(benchmark::State& state, const char* archive, bool logged, int files, size_t bytes,
             CCopyProgressDialog* page = nullptr) {
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the last round's output makes every round create its files anew instead of
        // replacing them.
        fs::remove_all(Root() + "/home/APP");
        CInstallServices services(CFileSpec("C:\\SRC\\"));
        services.m_destinations.SetPath(0, "C:\\APP\\");
        services.m_logFile = CFileSpec("C:\\APP\\default.log");
        services.m_interface.FileCopyDelayInterval = 0;
        auto* group = new CInstallGroup;
        group->name = "Program";
        group->selected = 1;
        services.m_groups.Add(group);
        auto* item = new CInstallArchive;
        item->m_fileName = archive;
        item->m_kind = 1;
        item->m_diskette = 1;
        // The group is in the services and selected either way; only the item's link to it differs
        // between the logged and unlogged runs.
        item->m_group = logged ? group : nullptr;
        services.m_installList.Add(item);
        // One page serves all rounds, so the byte count and gauge left by the previous copy are
        // put back first.
        if (page) {
            page->m_bytesDone = 0;
            page->m_gauge.SetRange(1, LONG(bytes));
            page->m_gauge.SetPosition(0, FALSE);
        }
        state.ResumeTiming();
        item->Copy(services, page);
        if (services.IsCancelled()) state.SkipWithError("the copy was cancelled");
    }
    // Three rounds of 2,000 files count as 6,000 items. The bytes are unpacked sizes, so stored
    // and packed archives give comparable rates.
    state.SetItemsProcessed(state.iterations() * files);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

// Writes the three archives once per process, whichever benchmark runs first; the flag turns later
// calls into no-ops.
void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Root();
    std::string small;
    // The file number is also the seed, so the members differ in content as well as in name.
    for (int i = 0; i < 2000; ++i)
        small += Entry("F" + std::to_string(i) + ".TXT", Data(2048, unsigned(i)), true);
    WriteArchive("SMALL.AR1", small);
    // 41,943,040 bytes, used for both large archives, so the stored and packed runs produce the
    // same output file.
    std::string big = Data(40u << 20, 7);
    WriteArchive("BIGSTORE.AR1", Entry("BIG.BIN", big, false));
    WriteArchive("BIGLH5.AR1", Entry("BIG.BIN", big, true));
}

void BM_Install2000SmallFiles(benchmark::State& state) {
    Setup();
    Install(state, "SMALL.AR1", true, 2000, 2000 * 2048);
}
void BM_Install2000SmallFilesWithoutLog(benchmark::State& state) {
    Setup();
    Install(state, "SMALL.AR1", false, 2000, 2000 * 2048);
}
void BM_InstallOne40MBStored(benchmark::State& state) {
    Setup();
    Install(state, "BIGSTORE.AR1", true, 1, 40u << 20);
}
void BM_InstallOne40MBStoredWithCopyPage(benchmark::State& state) {
    Setup();
    // Qt reads this variable when its application object is created, so it has to be set before
    // that.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The page asks the application for its texts.
    static CInstallApp* app = new CInstallApp;
    (void)app;
    auto* page = new CBenchCopyPage;
    // The page is created before Install is called, because Install sets the gauge before the
    // first copy.
    if (!page->CreatePage(nullptr)) {
        state.SkipWithError("the copy page could not be made");
        return;
    }
    Install(state, "BIGSTORE.AR1", true, 1, 40u << 20, page);
    page->DestroyWindow();
}
void BM_InstallOne40MBLh5(benchmark::State& state) {
    Setup();
    Install(state, "BIGLH5.AR1", true, 1, 40u << 20);
}

// The round count is fixed at three; otherwise the library would choose it from the measured time.
BENCHMARK(BM_Install2000SmallFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Install2000SmallFilesWithoutLog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InstallOne40MBStored)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InstallOne40MBStoredWithCopyPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InstallOne40MBLh5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
