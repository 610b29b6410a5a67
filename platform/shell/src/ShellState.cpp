#include "ShellState.h"

#include "base/DosPath.h"
#include "base/Process.h"
#include "base/StateDirs.h"
#include "settings/Profile.h"
#include "shell/ShellHooks.h"

#include <cstdlib>

namespace vlshell {

namespace {

std::string g_sandbox;
std::vector<std::vector<std::string>> g_sandboxCommands;

bool ExportFlag(const char* key) {
    const CString ini = VLNativeToDos(VLRootDir() + "/shell.ini");
    return GetPrivateProfileInt("Export", key, 0, ini) == 1;
}

std::string Home(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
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
    if (!win.empty() && win.back() == '\\') win.pop_back();
    return win + "\\Start Menu\\Programs";
}

} // namespace vlshell

std::string VLOutboxDirNative() {
    return VLRootDir() + "/Outbox";
}

void VLSetXdgSandbox(const std::string& nativeDir) {
    vlshell::g_sandbox = nativeDir;
    vlshell::g_sandboxCommands.clear();
}

const std::vector<std::vector<std::string>>& VLXdgSandboxCommands() {
    return vlshell::g_sandboxCommands;
}
