// Fuzz target of the program manager service: each line of the input is one execute string, carried out
// in turn over a fresh scratch root. Nothing may crash or hang, every group must stay a plain name, and
// no file may appear outside progman.ini and the Start Menu's programs.

#include "ProgmanCommand.h"
#include "ProgmanService.h"

#include "base/StateDirs.h"
#include "settings/SettingsHooks.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Made once per process, on the first input, and shared by the later ones. The variables are set
// here so that they are in place before the first command runs.
const std::string& Root() {
    static const std::string root = [] {
        std::string dir = fs::temp_directory_path().string() + "/progman-fuzz-XXXXXX";
        // mkdtemp replaces the X's in the string itself, so dir holds the real name afterwards.
        if (!mkdtemp(dir.data())) std::abort();
        setenv("NORVANE_ROOT", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        // atexit takes a plain function, so the lambda cannot capture dir and reads the path back
        // from the environment.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(std::getenv("NORVANE_ROOT"), ec);
        });
        return dir;
    }();
    return root;
}

// Aborts on the first entry that is not on the lists below, which the fuzzer reports as a crash.
void CheckTree(const std::string& root) {
    const fs::path windows = fs::path(root) / "Windows";
    const std::string programs = (windows / "Start Menu" / "Programs").string() + "/";
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string p = it->path().string();
        // The slash added to p lets "Programs" itself match as well as the folders in it, while a
        // sibling such as "Programs2" does not.
        if (it->is_directory()) {
            if (p == windows.string() || p == (windows / "Start Menu").string() ||
                p == (windows / "System").string() || (p + "/").compare(0, programs.size(), programs) == 0 ||
                p == root + "/registry")
                continue;
            std::abort();
        }
        const bool allowed = p.compare(0, programs.size(), programs) == 0 ||
                             p == (windows / "progman.ini").string() ||
                             p.compare(0, (fs::path(root) / "registry").string().size(),
                                       (fs::path(root) / "registry").string()) == 0 ||
                             p == (windows / "WIN.INI").string();
        if (!allowed) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = Root();
    std::error_code ec;
    // Clears away the groups and links of the previous input, so that a finding depends on this
    // input alone.
    fs::remove_all(fs::path(root) / "Windows", ec);
    VLRebindSettingsStore();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // "a\n\nb" runs "a", an empty command and "b"; a newline at the very end adds nothing.
    while (!input.empty()) {
        size_t cut = input.find('\n');
        vlshell::ProgmanExecute(input.substr(0, cut));
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    }
    const std::string list = vlshell::ProgmanGroupList();
    size_t start = 0;
    // Names are separated by CRLF. Stepping past the last one puts start beyond the size, which
    // ends the loop before substr could throw.
    while (!list.empty() && start <= list.size()) {
        size_t end = list.find("\r\n", start);
        if (end == std::string::npos) end = list.size();
        if (!vlshell::IsPlainName(std::string_view(list).substr(start, end - start))) std::abort();
        start = end + 2;
    }
    CheckTree(root);
    return 0;
}
