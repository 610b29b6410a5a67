/*
 * Implements the shell calls that start programs, open files by their type and set the wallpaper.
 * File names are first joined to the given folder, then the registered command for the file's
 * extension is looked up, and the result is started detached through _spawnvp. ShellExecute passes
 * program files on to WinExec, which answers for progman with the built-in service instead of a
 * process. Results follow the Windows convention that small values are errors. Wallpaper requests
 * are recorded in g_wallpaper.
 */
#include "shell/ShellApi.h"

#include "DesktopTypes.h"
#include "ProgmanService.h"
#include "ShellState.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/Process.h"
#include "ole/Associations.h"
#include "settings/Profile.h"
#include "settings/Registry.h"
#include "shell/ShellHooks.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Callers take a value above 32 as success, so this must stay above it.
constexpr intptr_t kDone = 42;
std::vector<VLWallpaperCall> g_wallpaper;

HINSTANCE Answer(intptr_t v) {
    return reinterpret_cast<HINSTANCE>(v);
}

// The first word of a command line (quotes group blanks, and go) and what follows it.
std::string FirstWord(const std::string& line, std::string* rest = nullptr) {
    // "C:\A B\X.EXE" /s in quotes as shown gives the word C:\A B\X.EXE and the rest /s. An
    // unclosed quote takes everything to the end of the line. Quotes count only at the start of a
    // word, and a blank line leaves rest untouched.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    std::string word;
    size_t end;
    if (line[i] == '"') {
        end = line.find('"', i + 1);
        word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        end = end == std::string::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        word = line.substr(i, end - i);
    }
    if (rest) {
        size_t next = line.find_first_not_of(" \t", end);
        *rest = next == std::string::npos ? std::string() : line.substr(next);
    }
    return word;
}

std::vector<std::string> Words(std::string line) {
    std::vector<std::string> words;
    while (true) {
        std::string rest;
        std::string w = FirstWord(line, &rest);
        // FirstWord gives an empty word both for a blank line and for a quoted empty argument.
        // Only the blank line ends the loop; "" is kept as an argument.
        if (w.empty() && line.find_first_not_of(" \t") == std::string::npos) break;
        words.push_back(w);
        line = rest;
    }
    return words;
}

std::string Extension(const std::string& path) {
    // Taking the leaf first keeps a dot in a folder name, as in C:\A.B\README, from passing for an
    // extension. The result includes the dot.
    std::string leaf = vlshell::LeafOf(path);
    size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? std::string() : leaf.substr(dot);
}

bool IsProgramName(const std::string& path) {
    std::string ext = Extension(path);
    return VLCompareNoCase(ext, ".exe") == 0 || VLCompareNoCase(ext, ".com") == 0 ||
           VLCompareNoCase(ext, ".bat") == 0;
}

// Reads the default value of a key under HKEY_CLASSES_ROOT; a missing key and a failed read both
// give an empty string.
std::string ClassesValue(const std::string& key) {
    char buf[1024] = {};
    LONG cb = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) != ERROR_SUCCESS) return {};
    return buf;
}

// The command the file's type registers for the verb, or empty.
std::string VerbCommand(const std::string& file, const std::string& verb) {
    std::string ext = Extension(file);
    if (ext.empty()) return {};
    // Two lookups: the extension's key names the type, say .txt gives txtfile, and the command is
    // then read from txtfile\shell\open\command.
    std::string type = ClassesValue(ext);
    if (type.empty()) return {};
    return ClassesValue(type + "\\shell\\" + verb + "\\command");
}

std::string InFolder(LPCSTR file, LPCSTR dir) {
    std::string f = file ? file : "";
    // A drive letter or a leading backslash is enough to ignore dir, so C:X.TXT is left as it is
    // too.
    bool rooted = (f.size() >= 2 && f[1] == ':') || (!f.empty() && f[0] == '\\');
    if (rooted || !dir || !*dir) return f;
    std::string d = dir;
    if (d.back() != '\\') d += '\\';
    return d + f;
}

bool Exists(const std::string& dos) {
    std::string native = VLDosToNative(dos.c_str());
    return !native.empty() && access(native.c_str(), F_OK) == 0;
}

} // namespace

HINSTANCE FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult) {
    if (lpResult) *lpResult = 0;
    const std::string file = lpFile ? lpFile : "";
    // A bare extension such as ".txt" asks for the program of a type, so no file has to exist. A
    // second dot, a separator or a colon makes it a file name again.
    if (file.size() > 1 && file[0] == '.' && file.find_first_of(".\\/:", 1) == std::string::npos) {
        std::string program = FirstWord(VerbCommand(file, "open"));
        if (program.empty()) {
            program = vlshell::DesktopProgramFor(file);
            // The desktop's answer may be a native path, while callers expect a DOS one.
            if (!program.empty() && program[0] == '/') program = VLNativeToDos(program).str();
        }
        if (program.empty()) return Answer(SE_ERR_NOASSOC);
        // Cuts the name to fit MAX_PATH with its terminator; the caller's buffer must be that
        // large.
        if (lpResult) lstrcpyn(lpResult, program.c_str(), MAX_PATH);
        return Answer(kDone);
    }
    const std::string path = InFolder(lpFile, lpDirectory);
    if (path.empty() || !Exists(path)) return Answer(SE_ERR_FNF);
    // A program file is its own executable and needs no association.
    std::string program = IsProgramName(path) ? path : FirstWord(VerbCommand(path, "open"));
    if (program.empty()) return Answer(SE_ERR_NOASSOC);
    if (lpResult) lstrcpyn(lpResult, program.c_str(), MAX_PATH);
    return Answer(kDone);
}

UINT WinExec(LPCSTR lpCmdLine, UINT) {
    std::vector<std::string> words = Words(lpCmdLine ? lpCmdLine : "");
    // The first word can be empty although there are words, when the line starts with "".
    if (words.empty() || words[0].empty()) return SE_ERR_FNF;
    const std::string leaf = vlshell::LeafOf(words[0]);
    if (VLCompareNoCase(leaf, "progman.exe") == 0 || VLCompareNoCase(leaf, "progman") == 0)
        return vlshell::StartProgman() ? 33 : SE_ERR_FNF;
    std::vector<const char*> argv;
    // The pointers lead into the strings of words, which must stay unchanged until _spawnvp
    // returns.
    for (const auto& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return _spawnvp(_P_DETACH, argv[0], argv.data()) < 0 ? SE_ERR_FNF : 33;
}

HINSTANCE ShellExecute(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                       INT nShowCmd) {
    const std::string verb = lpOperation && *lpOperation ? lpOperation : "open";
    const std::string file = InFolder(lpFile, lpDirectory);
    if (file.empty()) return Answer(SE_ERR_FNF);
    const bool open = VLCompareNoCase(verb, "open") == 0;
    // Other verbs on a program file go through the association lookup below.
    if (IsProgramName(file) && open) {
        // The quotes keep a path with blanks as one word when WinExec splits the line; the
        // parameters are added as given, so they are split into separate arguments.
        std::string line = "\"" + file + "\"";
        if (lpParameters && *lpParameters) line += std::string(" ") + lpParameters;
        UINT rc = WinExec(line.c_str(), UINT(nShowCmd));
        // WinExec's 33 becomes kDone, while an error code passes through unchanged.
        return Answer(rc > 31 ? kDone : intptr_t(rc));
    }
    if (!Exists(file)) return Answer(SE_ERR_FNF);
    // The file stays one argument whatever its name holds.
    std::vector<std::string> words = VLAssociatedCommand(file, verb);
    if (words.empty()) {
        // Only "open" can fall back to the desktop's own handler. RunDesktopTool returns no
        // result, so this path reports success whatever the tool does.
        if (!open) return Answer(SE_ERR_NOASSOC);
        vlshell::RunDesktopTool({"xdg-open", VLDosToNative(file.c_str())});
        return Answer(kDone);
    }
    std::vector<const char*> argv;
    for (const auto& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return Answer(_spawnvp(_P_DETACH, argv[0], argv.data()) < 0 ? intptr_t(SE_ERR_FNF) : kDone);
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT fWinIni) {
    if (uiAction != SPI_SETDESKWALLPAPER) return FALSE;
    const char* path = static_cast<const char*>(pvParam);
    g_wallpaper.push_back({path ? path : "", fWinIni});
    // The request is recorded in either case, but it reaches the profile only when the caller asks
    // with SPIF_UPDATEINIFILE. A null path is stored as an empty one.
    if (fWinIni & SPIF_UPDATEINIFILE) WriteProfileString("Desktop", "Wallpaper", path ? path : "");
    return TRUE;
}

const std::vector<VLWallpaperCall>& VLWallpaperCalls() {
    return g_wallpaper;
}
