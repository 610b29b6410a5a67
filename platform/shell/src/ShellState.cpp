/*
 * Holds what the shell code shares: export switches, desktop folders, starting desktop tools, name
 * and text conversion, and replacing whole files. The main shared state is g_sandbox. While it
 * names a folder, the XDG paths lie below it and RunDesktopTool records commands instead of
 * starting them; an empty string brings back the normal behaviour.
 */
#include "ShellState.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/Process.h"
#include "base/StateDirs.h"
#include "settings/Profile.h"
#include "shell/ShellHooks.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vlshell {

namespace {

std::string g_sandbox;
std::vector<std::vector<std::string>> g_sandboxCommands;

bool ExportFlag(const char* key) {
    const CString ini = VLNativeToDos(VLRootDir() + "/shell.ini");
    // Only the value 1 turns a switch on; a missing file or key reads as 0, so export is off by
    // default.
    return GetPrivateProfileInt("Export", key, 0, ini) == 1;
}

std::string Home(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    // A relative or empty value is ignored, as the XDG rules ask, and the folder under HOME is
    // used.
    if (v && *v == '/') return v;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + fallback;
}

} // namespace

bool DesktopExportOn() {
    return ExportFlag("Desktop");
}

bool MailHandOffOn() {
    return ExportFlag("Mail");
}

std::string XdgDataHome() {
    return g_sandbox.empty() ? Home("XDG_DATA_HOME", "/.local/share") : g_sandbox + "/data";
}

std::string XdgConfigHome() {
    return g_sandbox.empty() ? Home("XDG_CONFIG_HOME", "/.config") : g_sandbox + "/config";
}

// argv must hold at least the program name, since args[0] is what gets started.
void RunDesktopTool(const std::vector<std::string>& argv) {
    if (!g_sandbox.empty()) {
        g_sandboxCommands.push_back(argv);
        return;
    }
    std::vector<const char*> args;
    for (const auto& a : argv)
        args.push_back(a.c_str());
    args.push_back(nullptr);
    _spawnvp(_P_DETACH, args[0], args.data());
}

std::string ProgramsDirDos() {
    std::string win(VLNativeToDos(VLWindowsDirNative()));
    // Without this, a Windows folder given with a trailing backslash would give a doubled one in
    // the result.
    if (!win.empty() && win.back() == '\\') win.pop_back();
    return win + "\\Start Menu\\Programs";
}

std::string LeafOf(const std::string& path, bool dropExtension) {
    size_t cut = path.find_last_of("\\/:");
    std::string leaf = cut == std::string::npos ? path : path.substr(cut + 1);
    // Only the last extension goes: "a.b.txt" becomes "a.b", and ".txt" becomes empty.
    if (size_t dot = leaf.rfind('.'); dropExtension && dot != std::string::npos) leaf.resize(dot);
    return leaf;
}

// Works byte by byte, so the length stays the same: "My Game!" with '-' gives "my-game-".
// Different names can give the same result.
std::string DesktopName(const std::string& name, char filler) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        out += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? char(c) : filler;
    }
    return out;
}

std::string XmlText(const std::string& ansi) {
    std::string out;
    for (char c : VLAnsiToUtf8(ansi)) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out;
}

bool WriteWholeFile(const std::string& native, const std::string& text) {
    // The text goes to a neighbour file that is renamed over the target, so a failed write leaves
    // the old file intact. It sits in the same folder because rename cannot cross file systems.
    const std::string tmp = native + ".tmp~";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    // close stands first so that it runs even after a failed write; the other way round, the
    // descriptor would stay open.
    ok = close(fd) == 0 && ok;
    if (ok && rename(tmp.c_str(), native.c_str()) == 0) return true;
    unlink(tmp.c_str());
    return false;
}

} // namespace vlshell

std::string VLOutboxDirNative() {
    return VLRootDir() + "/Outbox";
}

void VLSetXdgSandbox(const std::string& nativeDir) {
    vlshell::g_sandbox = nativeDir;
    // Each call starts a new record, also when it turns the sandbox off.
    vlshell::g_sandboxCommands.clear();
}

const std::vector<std::vector<std::string>>& VLXdgSandboxCommands() {
    return vlshell::g_sandboxCommands;
}
