/*
 * Turns a file and a verb into an argument vector through the registry and starts it detached. The
 * extension leads to a type, the type to a command line, and that line is split before the path
 * goes in. With nothing registered, only the open verb falls back to the desktop's opener, which
 * the recording switch replaces by a list.
 */
#include "ole/Associations.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/Process.h"
#include "settings/Registry.h"

#include <unistd.h>

namespace {

bool g_recordDesktop = false;
std::vector<std::string> g_desktopOpens;

// A missing key and an empty value both come back empty, so callers test only for that.
std::string ClassesValue(const std::string& key) {
    char buf[1024] = {};
    LONG cb = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) != ERROR_SUCCESS) return {};
    return buf;
}

// The folder part goes first, so a dot in a folder name does not count: C:\a.b\file has no
// extension, while x.tar.gz gives .gz.
std::string ExtensionOf(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    std::string leaf = cut == std::string::npos ? path : path.substr(cut + 1);
    size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? std::string() : leaf.substr(dot);
}

// The registered line's words as the command-line convention has them: blanks part words, quotes group
// them and go.
std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone starts a word, so a pair of quotes with nothing between them still
            // yields an empty argument.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

} // namespace

std::vector<std::string> VLAssociatedCommand(const std::string& dosFile, const std::string& verb) {
    const std::string ext = ExtensionOf(dosFile);
    if (ext.empty()) return {};
    const std::string type = ClassesValue(ext);
    if (type.empty()) return {};
    std::vector<std::string> words = SplitLine(ClassesValue(type + "\\shell\\" + verb + "\\command"));
    if (words.empty() || words[0].empty()) return {};
    bool placed = false;
    // Starts at 1: the program's own word is not subject to replacement.
    for (size_t i = 1; i < words.size(); ++i) {
        for (size_t at = words[i].find("%1"); at != std::string::npos; at = words[i].find("%1", at)) {
            words[i].replace(at, 2, dosFile);
            // Continues behind the inserted path, since a file name that itself contains %1 would
            // otherwise be replaced again without end.
            at += dosFile.size();
            placed = true;
        }
    }
    if (!placed) words.push_back(dosFile);
    return words;
}

UINT VLStartAssociated(const std::string& dosFile, const std::string& verb) {
    const std::string native = VLDosToNative(dosFile.c_str());
    if (native.empty() || access(native.c_str(), F_OK) != 0) return 2;
    std::vector<std::string> words = VLAssociatedCommand(dosFile, verb);
    const bool registered = !words.empty();
    if (!registered) {
        if (VLCompareNoCase(verb, "open") != 0) return 31;
        if (g_recordDesktop) {
            g_desktopOpens.push_back(native);
            return 42;
        }
        words = {"xdg-open", native};
    }
    // These pointers borrow from words, which must stay unchanged until the spawn call returns.
    std::vector<const char*> argv;
    for (const auto& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    if (_spawnvp(_P_DETACH, argv[0], argv.data()) < 0) return registered ? 2 : 31;
    return 42;
}

void VLRecordDesktopOpens(bool on) {
    // Both switching on and switching off empty the list, so read it before turning recording off.
    g_recordDesktop = on;
    g_desktopOpens.clear();
}

const std::vector<std::string>& VLRecordedDesktopOpens() {
    return g_desktopOpens;
}
