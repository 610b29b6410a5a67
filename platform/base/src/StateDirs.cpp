/*
 * Works out where per-user state lives and makes the folders on the way. Environment variables
 * choose the root, temp and runtime places, with defaults when they are unset or empty; without a
 * runtime variable the temp folder serves. Temp and runtime folders pass through PrivateDir, which
 * can answer with a different name or an empty string, so callers must use the path they get back.
 */
#include "base/StateDirs.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

std::string Home() {
    std::string h = Env("HOME");
    return h.empty() ? std::string("/tmp") : h;
}

// A private folder: made 0700 and ours. When the name is taken by a link, a file or another user's folder,
// a fresh folder beside it serves this process instead.
std::string PrivateDir(const std::string& path) {
    static std::map<std::string, std::string> fallback;
    auto known = fallback.find(path);
    if (known != fallback.end()) return known->second;
    VLMakeDirs(path, 0700);
    struct stat st {};
    // lstat looks at the name itself, so a link fails the test even when it leads to a folder of
    // ours.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
        if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), 0700);
        return path;
    }
    std::string tmpl = path + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return std::string();
    fallback[path] = tmpl;
    return tmpl;
}

} // namespace

bool VLMakeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    auto slash = path.find_last_of('/');
    // The result is not checked, as a missing parent makes the mkdir below fail.
    if (slash != std::string::npos && slash > 0) VLMakeDirs(path.substr(0, slash), 0755);
    if (::mkdir(path.c_str(), mode_t(mode)) == 0) return true;
    // EEXIST means another process may have made the name since the first stat; a folder there
    // still counts.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string VLRootDir() {
    std::string root = Env("NORVANE_ROOT");
    if (root.empty()) {
        std::string config = Env("XDG_CONFIG_HOME");
        if (config.empty()) config = Home() + "/.config";
        root = config + "/Norvane";
    }
    VLMakeDirs(root, 0700);
    return root;
}

std::string VLWindowsDirNative() {
    std::string dir = VLRootDir() + "/Windows";
    VLMakeDirs(dir + "/System");
    return dir;
}

std::string VLTempDirNative() {
    std::string tmp = Env("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    return PrivateDir(tmp + "/norvane-" + std::to_string(::getuid()));
}

std::string VLRuntimeDirNative() {
    std::string run = Env("XDG_RUNTIME_DIR");
    if (run.empty()) return VLTempDirNative();
    return PrivateDir(run + "/norvane");
}
