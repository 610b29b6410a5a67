// Output bytes per second of the lh5 decoder (checksum included) against zlib's inflate, memory to
// memory, and of Extract from an archive file to a file.

#include "installer/CLzhCodec.h"
#include "installer/CMultiFileArchive.h"
#include "installer/CMultiFileEntry.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
// 16,777,216 bytes of plain text, the amount that each round of every benchmark here produces.
constexpr size_t kSize = 16 * 1024 * 1024;

// Word-like text that is the same in every run, since the generator starts from a fixed value. The
// first step gives 1103527590, whose upper half is 16838; modulo 30 words that is 8, so the text
// begins with "print".
std::string MakeText(size_t n) {
    static const char* const words[] = {
        "calendar", "event",   "the",    "of",       "month",       "week",    "holiday", "and",
        "print",    "layout",  "a",      "picture",  "birthday",    "note",    "year",    "day",
        "to",       "in",      "setup",  "archive",  "diskette",    "\r\n",    ", ",      ". ",
        "1995",     "January", "Monday", "reminder", "appointment", "category"};
    std::string s;
    // The last word may overshoot n: the longest has 11 letters and a space follows, so the text
    // ends at most 11 bytes past n. The 16 spare bytes cover that, and the string never
    // reallocates.
    s.reserve(n + 16);
    unsigned x = 1;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % (sizeof words / sizeof words[0])];
        s += ' ';
    }
    s.resize(n);
    return s;
}

// Raw transfers to and from memory; the counting, cutting and checksum stay as in an extraction.
class MemFile : public CMultiFile {
public:
    // The caller sets in and inSize for a source. For a target, a non-null out must point to room
    // for the whole output, as writes to it are not bounded here; with out left null the bytes
    // collect in grown.
    const char* in = nullptr;
    size_t inSize = 0, inPos = 0;
    char* out = nullptr;
    size_t outPos = 0;
    UINT ReadRaw(void* buffer, UINT n) override {
        // At the end of the input a read gives fewer bytes than asked for, and then none.
        size_t take = std::min<size_t>(n, inSize - inPos);
        std::memcpy(buffer, in + inPos, take);
        inPos += take;
        return UINT(take);
    }
    void WriteRaw(const void* buffer, UINT n) override {
        if (out)
            std::memcpy(out + outPos, buffer, n);
        else
            grown.append(static_cast<const char*>(buffer), n);
        outPos += n;
    }
    std::string grown;
};

const std::string& Text() {
    static const std::string text = MakeText(kSize);
    return text;
}

// Packs the text once per process; dst.out stays null because the packed size is not known
// beforehand.
const std::string& Packed() {
    static const std::string packed = [] {
        MemFile src, dst;
        src.in = Text().data();
        src.inSize = Text().size();
        CLzhCodec codec;
        codec.Encode(&src, &dst);
        return dst.grown;
    }();
    return packed;
}

void BM_LzhDecode(benchmark::State& state) {
    const std::string& packed = Packed();
    CMultiFileCrc textCrc;
    // The expected checksum is computed once, outside the loop, and each round's output is
    // compared with it.
    textCrc.Update(Text().data(), kSize);
    std::string out(kSize, '\0');
    for (auto _ : state) {
        // Files and codec are new in each round, so positions and the running checksum start from
        // zero.
        MemFile src, dst;
        src.SetBlockSize(4096);
        src.in = packed.data();
        src.inSize = packed.size();
        dst.out = out.data();
        CLzhCodec codec;
        codec.Decode(&src, &dst, DWORD(packed.size()), DWORD(kSize));
        // Both length and checksum must match. The checksum is the one dst kept while the decoder
        // wrote, so its cost is part of the measured time.
        if (dst.outPos != kSize || dst.Crc().Value() != textCrc.Value()) state.SkipWithError("bad output");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    // Packed size over plain size: 0.25 would mean a quarter of the original.
    state.counters["ratio"] = double(packed.size()) / double(kSize);
}
BENCHMARK(BM_LzhDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    static const std::string packed = [] {
        // compressBound gives the largest size the result can have. compress2 then replaces n with
        // the real size, and the string is cut to it.
        uLongf n = compressBound(uLong(kSize));
        std::string out(n, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(Text().data()),
                  uLong(kSize), 6);
        out.resize(n);
        return out;
    }();
    std::string out(kSize, '\0');
    for (auto _ : state) {
        // Holds the room available before the call and the length produced after it, so it is set
        // again each round.
        uLongf n = uLongf(kSize);
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                       reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK ||
            n != kSize)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    state.counters["ratio"] = double(packed.size()) / double(kSize);
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

// Writes one archive volume holding the text as an lh5 member, the header filled field by field.
std::string WriteArchive(const std::string& dir) {
    CMultiFileEntry header;
    header.SetHeaderName("TEXT.TXT");
    header.SetMethod(3);
    header.SetUnpackedSize(DWORD(kSize));
    header.SetPackedSize(DWORD(Packed().size()));
    CMultiFileCrc crc;
    crc.Update(Text().data(), kSize);
    // The checksum covers the plain text, not the packed bytes, matching what the decoder's output
    // is checked against above.
    header.SetChecksum(crc.Value());
    header.SetTimeStamp(820454400);
    std::string path = dir + "/SET.AR1";
    std::ofstream f(path, std::ios::binary);
    // The explicit length keeps the four zero bytes that follow the letters.
    f.write("mflh\0\0\0\0", 8);
    f.write(reinterpret_cast<const char*>(header.HeaderBytes()), 346);
    f.write(Packed().data(), std::streamsize(Packed().size()));
    return path;
}

void BM_ExtractFileToFile(benchmark::State& state) {
    // The process number in the folder name keeps two runs at the same time from using each
    // other's files.
    std::string dir =
        (std::filesystem::temp_directory_path() / ("lzhbench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    std::string archivePath = WriteArchive(dir);
    std::string outPath = dir + "/text.txt";
    // Opening, reading the header, extracting and closing are all timed, and each round writes to
    // the same output path.
    for (auto _ : state) {
        CMultiFileArchive archive;
        archive.OpenArchive(archivePath.c_str());
        CMultiFileEntry entry(archive);
        // Reading fills the entry from the member's header; Extract then needs both that and the
        // output path set next.
        archive.ReadNextEntry(entry, FALSE);
        entry.SetOutputPath(outPath.c_str());
        archive.Extract(entry);
        archive.Close();
    }
    // Counts plain bytes written, not archive bytes read, so the rate can be set beside the
    // in-memory ones.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ExtractFileToFile)->Unit(benchmark::kMillisecond);
} // namespace
