// libFuzzer target: the reader walks whatever archive the input makes, extracting into a scratch folder.
// The input is volume 1, or volumes 1 and 2 split at the marker "\nNEXTVOL".

#include "installer/ArchiveFormat.h"
#include "installer/CMultiFileArchive.h"
#include "installer/CMultiFileEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string g_scratch;
constexpr char kMarker[] = "\nNEXTVOL";
// Bigger members are skipped: a hostile size would only make the run slow, not reach new code.
constexpr DWORD kMaxUnpacked = 1 << 20;

class FuzzArchive : public CMultiFileArchive {
public:
    BOOL OnVolumeEnd() override {
        Close();
        if (!m_currentEntry || m_currentEntry->GetContinued() == 0 || ++m_volumes > 4) return TRUE;
        OpenForRead((g_scratch + "/" + NextVolumeName(m_path).str()).c_str());
        ReadArchiveHeader();
        return FALSE;
    }

private:
    int m_volumes = 0;
};

void WriteFile(const std::string& path, const uint8_t* data, size_t n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (n) std::fwrite(data, 1, n, f);
    std::fclose(f);
}

void EmptyFolder(const std::string& dir) {
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = dir + "/" + name;
            ::chmod(path.c_str(), 0600);
            if (::unlink(path.c_str()) != 0) std::abort(); // only plain files may appear here
        }
        ::closedir(d);
    }
}

// Everything in the scratch folder must be one of ours.
void CheckScratch() {
    DIR* d = ::opendir(g_scratch.c_str());
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && name != "out" && name != "set.ar1" && name != "set.ar2" &&
            name != "set.ar3")
            std::abort();
    }
    ::closedir(d);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* s = std::getenv("VL_FUZZ_SCRATCH");
    if (!s || !*s) {
        std::fprintf(stderr, "VL_FUZZ_SCRATCH must name an empty scratch folder\n");
        std::exit(2);
    }
    g_scratch = s;
    ::mkdir((g_scratch + "/out").c_str(), 0700);
    // Relative paths, if any were used, would land here too.
    if (::chdir(g_scratch.c_str()) != 0) std::exit(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string out = g_scratch + "/out";
    EmptyFolder(out);
    const uint8_t* cut = static_cast<const uint8_t*>(memmem(data, size, kMarker, sizeof kMarker - 1));
    size_t first = cut ? size_t(cut - data) : size;
    WriteFile(g_scratch + "/set.ar1", data, first);
    if (cut)
        WriteFile(g_scratch + "/set.ar2", cut + sizeof kMarker - 1, size - first - (sizeof kMarker - 1));
    else
        ::unlink((g_scratch + "/set.ar2").c_str());

    try {
        FuzzArchive archive;
        archive.OpenArchive((g_scratch + "/set.ar1").c_str());
        CMultiFileEntry entry(archive);
        for (int i = 0; i < 32 && archive.ReadNextEntry(entry, FALSE); ++i) {
            CString name = entry.GetTargetName();
            if (name.IsEmpty() || name == "." || name == ".." || name.Find('/') >= 0 || name.Find('\\') >= 0)
                std::abort(); // a name that passed must name a file in the folder
            if (entry.GetUnpackedSize() > kMaxUnpacked) continue;
            entry.SetOutputPath((out + "/" + name.str()).c_str());
            try {
                archive.Extract(entry);
            } catch (const CException&) {
                break;
            }
        }
    } catch (const CException&) {
    }
    CheckScratch();
    return 0;
}
