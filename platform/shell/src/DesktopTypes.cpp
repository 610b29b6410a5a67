/*
 * Finds the program the desktop would use for an extension by reading its files directly. The
 * extension is first turned into MIME types through the glob tables. Each type is then looked up
 * in the mimeapps.list files and, failing that, in the MimeType lines of installed desktop
 * entries. The first entry that yields a program ends the search. Directories are visited in order
 * of precedence, so their order decides the result. Nothing is cached: each call reads the files
 * again.
 */
#include "DesktopTypes.h"

#include "ShellState.h"

#include "base/CodePage.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace vlshell {

namespace {

// Empty items are dropped, so a list may end in its separator: "a.desktop;b.desktop;" gives two
// ids.
std::vector<std::string> SplitList(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, sep))
        if (!item.empty()) out.push_back(item);
    return out;
}

std::vector<std::string> EnvDirs(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset and gets the fallback.
    return SplitList(v && *v ? v : fallback, ':');
}

// Most important first: the user's own folder, then the system's.
std::vector<std::string> DataDirs() {
    std::vector<std::string> dirs{XdgDataHome()};
    for (const auto& d : EnvDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        dirs.push_back(d);
    return dirs;
}

// The MIME types whose glob is "*<extension>", from globs2 (weight:type:glob[:flags]) or the older globs.
std::vector<std::string> MimeTypesOf(const std::string& extension) {
    // The result is ordered by directory and then by line, and the weight field is not consulted.
    // A type listed in two directories appears twice.
    std::vector<std::string> types;
    for (const auto& dir : DataDirs()) {
        for (const char* file : {"/mime/globs2", "/mime/globs"}) {
            std::ifstream in(dir + file);
            // The older globs file is reached only when globs2 cannot be opened in the same
            // directory; the break below stops after the first file that opens.
            if (!in) continue;
            std::string line;
            while (std::getline(in, line)) {
                if (line.empty() || line[0] == '#') continue;
                std::vector<std::string> f = SplitList(line, ':');
                // "image/png:*.png" becomes "50", "image/png", "*.png", so that the type is f[1]
                // and the glob f[2] for both formats.
                if (std::string(file) == "/mime/globs" && f.size() == 2)
                    f.insert(f.begin(), "50"); // type:glob
                if (f.size() < 3) continue;
                const std::string& glob = f[2];
                const bool caseSensitive = f.size() > 3 && f[3].find("cs") != std::string::npos;
                // The length test demands the whole tail: for ".gz" only a four-character glob can
                // match, so "*.tar.gz" is passed over.
                if (glob.size() != extension.size() + 1 || glob[0] != '*') continue;
                const std::string tail = glob.substr(1);
                if (caseSensitive ? tail == extension : VLCompareNoCase(tail, extension) == 0)
                    types.push_back(f[1]);
            }
            break;
        }
    }
    return types;
}

// The key=value lines of one [group] of an ini-style desktop file.
std::vector<std::pair<std::string, std::string>> Group(const std::string& path, const std::string& group) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(path);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Recomputed at each header, so another group's header ends the wanted one.
            inside = line == "[" + group + "]";
            continue;
        }
        size_t eq = line.find('=');
        // Cut at the first '=', so a value may itself contain more of them.
        if (inside && eq != std::string::npos) out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

std::string DesktopEntryPath(const std::string& id) {
    for (const auto& dir : DataDirs()) {
        std::string path = dir + "/applications/" + id;
        // The first directory holding the entry wins, so a user's copy hides the system's entry of
        // the same id.
        if (std::ifstream(path)) return path;
    }
    return {};
}

// The first word of the entry's Exec line: the program.
std::string ProgramOf(const std::string& entryPath) {
    for (const auto& [key, value] : Group(entryPath, "Desktop Entry")) {
        if (key != "Exec") continue;
        // Only the program is kept: "viewer %U" gives "viewer".
        std::vector<std::string> words = SplitList(value, ' ');
        return words.empty() ? std::string() : words[0];
    }
    return {};
}

} // namespace

std::string DesktopProgramFor(const std::string& extension) {
    const std::vector<std::string> types = MimeTypesOf(extension);
    if (types.empty()) return {};
    // mimeapps.list: the user's configuration first; a removed association is never taken later.
    std::vector<std::string> lists{XdgConfigHome() + "/mimeapps.list"};
    for (const auto& d : EnvDirs("XDG_CONFIG_DIRS", "/etc/xdg"))
        lists.push_back(d + "/mimeapps.list");
    for (const auto& d : DataDirs())
        lists.push_back(d + "/applications/mimeapps.list");
    for (const std::string& type : types) {
        std::set<std::string> removed;
        for (const auto& list : lists) {
            // A list's removals are gathered before its own defaults are read, so they bind this
            // list and the later ones. If the user's list removes a.desktop, a system default of
            // "a.desktop;b.desktop" yields b.desktop.
            for (const auto& [key, value] : Group(list, "Removed Associations"))
                if (key == type)
                    for (const auto& id : SplitList(value, ';'))
                        removed.insert(id);
            for (const char* group : {"Default Applications", "Added Associations"})
                for (const auto& [key, value] : Group(list, group)) {
                    if (key != type) continue;
                    for (const auto& id : SplitList(value, ';')) {
                        if (removed.count(id)) continue;
                        std::string entry = DesktopEntryPath(id);
                        // An id with no installed entry, or whose entry has no Exec program, is
                        // passed over and the search goes on.
                        std::string program = entry.empty() ? std::string() : ProgramOf(entry);
                        if (!program.empty()) return program;
                    }
                }
        }
        // Then any installed entry that says it opens the type.
        for (const auto& dir : DataDirs()) {
            DIR* d = opendir((dir + "/applications").c_str());
            if (!d) continue;
            std::string found;
            // readdir gives no fixed order, so among several entries in one directory that claim
            // the type, any may come first.
            while (dirent* e = readdir(d)) {
                std::string id = e->d_name;
                // The size test comes first because id.size() - 8 would wrap around for a shorter
                // name.
                if (id.size() < 8 || id.compare(id.size() - 8, 8, ".desktop") != 0 || removed.count(id))
                    continue;
                const std::string path = dir + "/applications/" + id;
                for (const auto& [key, value] : Group(path, "Desktop Entry"))
                    if (key == "MimeType")
                        for (const auto& t : SplitList(value, ';'))
                            if (t == type && found.empty()) found = ProgramOf(path);
                // Leaves the loop instead of returning, so that closedir still runs.
                if (!found.empty()) break;
            }
            closedir(d);
            if (!found.empty()) return found;
        }
    }
    return {};
}

} // namespace vlshell
