#include "LinkFile.h"

#include "ShellState.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace vlshell {

namespace {

bool g_linkExport = false;

bool LinkExportOn() {
    return g_linkExport || DesktopExportOn();
}

// A desktop-entry string value: UTF-8 with its escapes; control characters other than the escaped
// ones are dropped.
std::string EntryValue(const std::string& ansi) {
    std::string out;
    for (char c : VLAnsiToUtf8(ansi)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
        }
    }
    if (!out.empty() && out[0] == ' ') out.replace(0, 1, "\\s");
    return out;
}

bool StartsWithNoCase(const std::string& s, const std::string& head) {
    return s.size() >= head.size() && VLCompareNoCase(std::string_view(s).substr(0, head.size()), head) == 0;
}

// The group and the file's stem when the link lies directly in a group of the Start Menu's programs.
bool GroupOf(const std::string& dosPath, std::string& group, std::string& stem) {
    const std::string programs = ProgramsDirDos() + "\\";
    if (!StartsWithNoCase(dosPath, programs)) return false;
    std::string rest = dosPath.substr(programs.size());
    size_t cut = rest.find('\\');
    if (cut == std::string::npos || cut == 0 || rest.find('\\', cut + 1) != std::string::npos) return false;
    group = rest.substr(0, cut);
    stem = rest.substr(cut + 1);
    if (size_t dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
    return !stem.empty();
}

std::string DesktopPrefix(const std::string& group) {
    return "norvane-" + DesktopName(group, '_') + "-";
}

// One argument of an Exec line, quoted by the desktop-entry rules (before the string escapes).
std::string ExecArg(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// DOS command-line words: blanks separate them, double quotes group them.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) words.push_back(cur);
    return words;
}

std::string Escaped(const std::string& utf8) {
    std::string out;
    for (char c : utf8)
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// The group's submenu as xdg-desktop-menu lays it out: a directory entry naming it and a merge file that
// holds the group's entries; both go with the last entry.
void WriteGroupMenu(const std::string& group) {
    const std::string apps = XdgDataHome() + "/applications";
    const std::string prefix = DesktopPrefix(group);
    std::vector<std::string> entries;
    if (DIR* d = opendir(apps.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.compare(0, prefix.size(), prefix) == 0 && n.size() > 8 &&
                n.substr(n.size() - 8) == ".desktop")
                entries.push_back(n);
        }
        closedir(d);
    }
    std::sort(entries.begin(), entries.end());
    const std::string stem = "norvane-" + DesktopName(group, '_');
    const std::string menus = XdgConfigHome() + "/menus/applications-merged";
    const std::string file = menus + "/" + stem + ".menu";
    const std::string directories = XdgDataHome() + "/desktop-directories";
    const std::string directory = directories + "/" + stem + ".directory";
    if (entries.empty()) {
        unlink(file.c_str());
        unlink(directory.c_str());
        return;
    }
    if (!VLMakeDirs(directories) ||
        !WriteWholeFile(directory, "[Desktop Entry]\nType=Directory\nName=" + EntryValue(group) + "\n"))
        return;
    std::string xml = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                      "    \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                      "<Menu>\n    <Name>Applications</Name>\n<Menu>\n    <Name>" +
                      stem + "</Name>\n    <Directory>" + stem + ".directory</Directory>\n    <Include>\n";
    for (const auto& e : entries)
        xml += "    <Filename>" + e + "</Filename>\n";
    xml += "    </Include>\n</Menu>\n</Menu>\n";
    if (VLMakeDirs(menus)) WriteWholeFile(file, xml);
}

// The program of a link as a native path: "VIEW.EXE" runs the program of the same stem, as when it is
// started. Empty when the drive table cannot place it.
std::string NativeProgram(const std::string& dos) {
    std::string program = VLDosToNative(dos.c_str());
    if (!program.empty() && access(program.c_str(), F_OK) != 0 && program.size() > 4 &&
        VLCompareNoCase(std::string_view(program).substr(program.size() - 4), ".exe") == 0 &&
        access(program.substr(0, program.size() - 4).c_str(), F_OK) == 0)
        program.resize(program.size() - 4);
    return program;
}

void ExportLink(const std::string& group, const std::string& stem, const LinkData& link) {
    // A path that names a program as it stands is one word, blanks and all; otherwise it is a command line.
    std::string program = NativeProgram(link.path);
    std::vector<std::string> words;
    if (!program.empty() && access(program.c_str(), F_OK) == 0) {
        words = Words(link.arguments);
        words.insert(words.begin(), link.path);
    } else {
        words = Words(link.path + (link.arguments.empty() ? "" : " " + link.arguments));
        if (words.empty()) return;
        program = NativeProgram(words[0]);
    }
    // A program the drive table cannot place gets no entry: nothing else would run in its stead.
    if (program.empty()) return;
    std::string exec = ExecArg(program);
    for (size_t i = 1; i < words.size(); ++i)
        exec += " " + ExecArg(VLAnsiToUtf8(words[i]));
    std::string text = "[Desktop Entry]\nType=Application\nName=" +
                       EntryValue(link.description.empty() ? stem : link.description) +
                       "\nExec=" + Escaped(exec) + "\n";
    // The desktop hides the entry once the program is gone, as after an uninstall that deleted only the link.
    text += "TryExec=" + Escaped(program) + "\n";
    if (std::string dir = link.workingDir.empty() ? "" : VLDosToNative(link.workingDir.c_str()); !dir.empty())
        text += "Path=" + Escaped(dir) + "\n";
    // Only a picture the desktop can show; a program's icon resource it cannot.
    std::string icon = link.iconPath.empty() ? "" : VLDosToNative(link.iconPath.c_str());
    const std::string_view ext = icon.size() > 4 ? std::string_view(icon).substr(icon.size() - 4) : "";
    if (access(icon.c_str(), R_OK) == 0 &&
        (VLCompareNoCase(ext, ".png") == 0 || VLCompareNoCase(ext, ".svg") == 0 ||
         VLCompareNoCase(ext, ".xpm") == 0 || VLCompareNoCase(ext, ".ico") == 0))
        text += "Icon=" + Escaped(icon) + "\n";
    const std::string apps = XdgDataHome() + "/applications";
    if (!VLMakeDirs(apps)) return;
    WriteWholeFile(apps + "/" + DesktopPrefix(group) + DesktopName(stem, '_') + ".desktop", text);
    WriteGroupMenu(group);
}

} // namespace

void SetLinkExport(bool on) {
    g_linkExport = on;
}

std::string LinkFileText(const LinkData& link) {
    std::string exec = link.path;
    if (!link.arguments.empty()) exec += " " + link.arguments;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + EntryValue(link.description) +
                       "\nExec=" + EntryValue(exec) + "\n";
    if (!link.workingDir.empty()) text += "Path=" + EntryValue(link.workingDir) + "\n";
    if (!link.iconPath.empty()) text += "Icon=" + EntryValue(link.iconPath) + "\n";
    text += "X-Norvane-IconIndex=" + std::to_string(link.iconIndex) + "\n";
    text += "X-Norvane-Hotkey=" + std::to_string(link.hotkey) + "\n";
    text += "X-Norvane-ShowCmd=" + std::to_string(link.showCmd) + "\n";
    return text;
}

bool SaveLinkFile(const std::string& dosPath, const LinkData& link) {
    const std::string native = VLDosToNative(dosPath.c_str());
    if (native.empty()) return false;
    if (!WriteWholeFile(native, LinkFileText(link))) return false;
    std::string group, stem;
    if (LinkExportOn() && GroupOf(dosPath, group, stem)) ExportLink(group, stem, link);
    return true;
}

bool DeleteLinkFile(const std::string& dosPath) {
    const std::string native = VLDosToNative(dosPath.c_str());
    if (native.empty()) return false;
    const bool gone = unlink(native.c_str()) == 0 || access(native.c_str(), F_OK) != 0;
    std::string group, stem;
    // The twin goes whoever exported it, so that no entry outlives its link.
    if (GroupOf(dosPath, group, stem)) {
        unlink((XdgDataHome() + "/applications/" + DesktopPrefix(group) + DesktopName(stem, '_') + ".desktop")
                   .c_str());
        WriteGroupMenu(group);
    }
    return gone;
}

} // namespace vlshell
