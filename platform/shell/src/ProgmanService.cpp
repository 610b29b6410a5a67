/*
 * Carries out program manager commands on the groups stored in progman.ini and on the matching
 * folders of shortcut files. ProgmanExecute loads the whole ini into a Store, applies the parsed
 * commands one by one through Run, and writes everything back with Save if at least one succeeded.
 * Groups and the active group are read afresh on each call; only the log and the pending
 * replacement position stay in memory between calls.
 */
#include "ProgmanService.h"

#include "LinkFile.h"
#include "ProgmanCommand.h"
#include "ShellState.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"
#include "settings/Profile.h"
#include "shell/Dde.h"
#include "shell/ShellHooks.h"

#include <unistd.h>
#include <vector>

namespace vlshell {

namespace {

constexpr const char* kIni = "progman.ini";

std::vector<VLProgmanLogEntry> g_log;

struct Group {
    std::string name;
    // The optional second field of CreateGroup. It is kept and written back, but the folder and
    // link paths are built from name alone.
    std::string file;
    std::vector<ProgmanItem> items;
};

struct Store {
    std::vector<Group> groups;
    std::string active;
    // How many groups Load found, and so how many numbered sections Save has to clear.
    int oldCount = 0;
    // Where the next AddItem of the active group goes after a ReplaceItem; -1 at the end.
    int replaceAt = -1;
};

// Carries Store::replaceAt from one execute string to the next, because the ini does not hold it:
// ReplaceItem and its AddItem may come in separate strings.
int g_replaceAt = -1;

std::string Read(const char* section, const std::string& key) {
    // Longer than any command the parser takes, so a stored item always reads back whole.
    char buf[8192] = {};
    GetPrivateProfileString(section, key.c_str(), "", buf, sizeof buf, kIni);
    return buf;
}

// A value the profile reader would take its outer quotes off keeps them inside another pair.
std::string Quoted(const std::string& v) {
    // A stored "x" with its quotes goes out as ""x"". An item line may begin with a quote but ends
    // in the digit 0 or 1, so it stays unchanged.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return '"' + v + '"';
    return v;
}

Store Load() {
    Store s;
    s.active = Read("Settings", "Active");
    // Groups and items are numbered from 1 without gaps, as Save writes them. The first empty
    // group name ends the groups, and the first empty or unparsable line ends a group's items.
    for (int n = 1;; ++n) {
        std::string name = Read("Groups", "Group" + std::to_string(n));
        if (name.empty()) break;
        Group g;
        g.name = name;
        const std::string section = "Group" + std::to_string(n);
        g.file = Read(section.c_str(), "File");
        for (int k = 1;; ++k) {
            std::string line = Read(section.c_str(), "Item" + std::to_string(k));
            ProgmanItem item;
            if (line.empty() || !ParseProgmanItem(line, item)) break;
            g.items.push_back(item);
        }
        s.groups.push_back(std::move(g));
        s.oldCount = n;
    }
    s.replaceAt = g_replaceAt;
    return s;
}

// Builds the block WritePrivateProfileSection expects: each key=value line ends in a NUL, and one
// more NUL ends the block.
std::string SectionText(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text;
    for (const auto& [k, v] : lines)
        text += k + "=" + Quoted(v) + '\0';
    return text + '\0';
}

void Save(const Store& s) {
    // A null text deletes the section. All old sections go before the new ones are written, so
    // when three groups shrink to two, no Group3 section is left over.
    for (int n = 1; n <= s.oldCount; ++n)
        WritePrivateProfileSection(("Group" + std::to_string(n)).c_str(), nullptr, kIni);
    WritePrivateProfileSection("Settings", nullptr, kIni);
    WritePrivateProfileSection("Groups", nullptr, kIni);
    if (!s.active.empty())
        WritePrivateProfileSection("Settings", SectionText({{"Active", s.active}}).c_str(), kIni);
    if (s.groups.empty()) return;
    std::vector<std::pair<std::string, std::string>> list;
    for (size_t n = 0; n < s.groups.size(); ++n)
        list.emplace_back("Group" + std::to_string(n + 1), s.groups[n].name);
    WritePrivateProfileSection("Groups", SectionText(list).c_str(), kIni);
    for (size_t n = 0; n < s.groups.size(); ++n) {
        std::vector<std::pair<std::string, std::string>> lines;
        if (!s.groups[n].file.empty()) lines.emplace_back("File", s.groups[n].file);
        for (size_t k = 0; k < s.groups[n].items.size(); ++k)
            lines.emplace_back("Item" + std::to_string(k + 1), FormatProgmanItem(s.groups[n].items[k]));
        if (!lines.empty())
            WritePrivateProfileSection(("Group" + std::to_string(n + 1)).c_str(), SectionText(lines).c_str(),
                                       kIni);
    }
}

bool Same(const std::string& a, const std::string& b) {
    return VLCompareNoCase(a, b) == 0;
}

// The pointer leads into s.groups, so adding or erasing a group makes it stale.
Group* FindGroup(Store& s, const std::string& name) {
    for (auto& g : s.groups)
        if (Same(g.name, name)) return &g;
    return nullptr;
}

int FindItem(const Group& g, const std::string& title) {
    for (size_t i = 0; i < g.items.size(); ++i)
        if (Same(g.items[i].title, title)) return int(i);
    return -1;
}

std::string GroupDir(const Group& g) {
    return ProgramsDirDos() + "\\" + g.name;
}

std::string LinkPath(const Group& g, const ProgmanItem& item) {
    return GroupDir(g) + "\\" + item.title + ".lnk";
}

bool WriteItemLink(const Group& g, const ProgmanItem& item) {
    LinkData link;
    link.description = item.title;
    link.path = item.command;
    // Without an icon path of its own, the link takes its icon from the command.
    link.iconPath = item.iconPath.empty() ? item.command : item.iconPath;
    link.iconIndex = item.iconIndex;
    link.workingDir = item.workingDir;
    link.hotkey = item.hotkey < 0 ? 0 : unsigned(item.hotkey);
    link.showCmd = item.minimize ? 2 : 1;
    return SaveLinkFile(LinkPath(g, item), link);
}

bool MakeGroupDir(const Group& g) {
    const std::string programs = VLDosToNative(ProgramsDirDos().c_str());
    if (programs.empty() || !VLMakeDirs(programs)) return false;
    const std::string native = VLDosToNative(GroupDir(g).c_str());
    return !native.empty() && VLMakeDirs(native);
}

bool Run(Store& s, const ProgmanCommand& c) {
    // Must not be used after CreateGroup adds a group, since the vector may move its elements;
    // that case leaves it alone.
    Group* active = s.active.empty() ? nullptr : FindGroup(s, s.active);
    switch (c.op) {
    case ProgmanOp::CreateGroup: {
        Group* g = FindGroup(s, c.name);
        Group fresh{c.name, c.groupFile, {}};
        // The folder comes first, so a failure leaves the Store as it was. For a group that
        // already exists this only makes sure of its folder; the group then becomes active and
        // keeps its stored file field.
        if (!MakeGroupDir(g ? *g : fresh)) return false;
        if (!g) {
            s.groups.push_back(std::move(fresh));
            g = &s.groups.back();
        }
        s.active = g->name;
        s.replaceAt = -1;
        return true;
    }
    case ProgmanOp::DeleteGroup: {
        Group* g = FindGroup(s, c.name);
        if (!g) return false;
        // The links go before the folder, so that a folder holding nothing else is empty by the
        // time rmdir runs.
        for (const auto& item : g->items)
            DeleteLinkFile(LinkPath(*g, item));
        // Only an empty folder goes: files the user put there stay.
        const std::string native = VLDosToNative(GroupDir(*g).c_str());
        if (!native.empty()) rmdir(native.c_str());
        if (Same(s.active, g->name)) s.active.clear();
        // The pointer is turned back into an index for erase. Uses of g have to come before this,
        // as it then points at another group or past the end.
        s.groups.erase(s.groups.begin() + (g - s.groups.data()));
        s.replaceAt = -1;
        return true;
    }
    case ProgmanOp::ReplaceItem:
    case ProgmanOp::DeleteItem: {
        if (!active) return false;
        int at = FindItem(*active, c.name);
        if (at < 0) {
            // Replacing an item that is not there adds the next one at the end.
            s.replaceAt = -1;
            return c.op == ProgmanOp::ReplaceItem;
        }
        DeleteLinkFile(LinkPath(*active, active->items[size_t(at)]));
        active->items.erase(active->items.begin() + at);
        // With items A, B, C, ReplaceItem(B) erases index 1 and keeps 1 here; the next AddItem
        // inserts at 1, giving A, new, C.
        s.replaceAt = c.op == ProgmanOp::ReplaceItem ? at : -1;
        return true;
    }
    case ProgmanOp::AddItem: {
        // Folder and link are made before the list changes, so a failure leaves both the items and
        // a pending replacement untouched.
        if (!active || !MakeGroupDir(*active) || !WriteItemLink(*active, c.item)) return false;
        int at = FindItem(*active, c.item.title);
        if (at >= 0) {
            // A title names one item of its group, as it names one shortcut file.
            active->items[size_t(at)] = c.item;
        } else if (s.replaceAt >= 0 && size_t(s.replaceAt) <= active->items.size()) {
            active->items.insert(active->items.begin() + s.replaceAt, c.item);
        } else {
            active->items.push_back(c.item);
        }
        s.replaceAt = -1;
        return true;
    }
    }
    return false;
}

} // namespace

DWORD ProgmanExecute(std::string_view text) {
    std::vector<ProgmanCommand> cmds;
    DWORD status = DDE_FNOTPROCESSED;
    if (ParseProgmanCommands(text, cmds)) {
        Store s = Load();
        status = DDE_FACK;
        bool changed = false;
        for (const auto& c : cmds) {
            if (!Run(s, c)) {
                status = DDE_FNOTPROCESSED;
                break;
            }
            changed = true;
        }
        // Commands before a failing one are kept, so the Store is saved even when the status
        // reports failure; if the first one fails, the ini is not rewritten.
        if (changed) Save(s);
        // Taken over after a failure too: a DeleteItem that finds nothing still cancels a pending
        // replacement.
        g_replaceAt = s.replaceAt;
    }
    g_log.push_back({std::string(text), status});
    return status;
}

std::string ProgmanGroupList() {
    std::string out;
    // Binding the loop to the groups member keeps the temporary Store alive until the loop ends.
    for (const auto& g : Load().groups)
        out += (out.empty() ? "" : "\r\n") + g.name;
    return out;
}

void ResetProgmanState() {
    g_log.clear();
    g_replaceAt = -1;
}

} // namespace vlshell

// Hands out the live vector, so a later ProgmanExecute may invalidate references to its entries.
const std::vector<VLProgmanLogEntry>& VLProgmanCommandLog() {
    return vlshell::g_log;
}
