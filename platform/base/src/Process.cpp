/*
 * Starts other programs for callers that use DOS-style names and spawn modes. The public calls
 * gather their arguments and hand them to Spawn, which checks the mode, then either records the
 * request or has Resolve turn the name into a file, builds argv and starts it by exec, double fork
 * or posix_spawn. Batch files run through /bin/sh. Failures come back as -1 with errno set. The
 * recording switch and its list are shared state, so recording must be turned on before the spawns
 * it is to catch.
 */
#include "base/Process.h"

#include "base/DosPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool g_recording = false;
std::vector<VLSpawnRecord> g_records;

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && EqualNoCase(s.substr(s.size() - tail.size()), tail);
}

// A batch file needs only read permission, since /bin/sh reads it; anything else must be
// executable. stat follows links, so a link to a regular file counts.
bool IsProgramFile(const std::string& path, bool needExec) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return access(path.c_str(), needExec ? X_OK : R_OK) == 0;
}

// The file in dir named exactly, else the first in sorted order that matches without case.
std::string FindInDir(const std::string& dir, const std::string& name, bool needExec) {
    std::string exact = dir.empty() ? name : dir + "/" + name;
    if (IsProgramFile(exact, needExec)) return exact;
    std::vector<std::string> matches;
    if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent* e = readdir(d))
            if (EqualNoCase(e->d_name, name)) matches.emplace_back(e->d_name);
        closedir(d);
    }
    // readdir gives no fixed order, so sorting makes the choice repeatable: with Play and PLAY
    // both present and play asked for, PLAY is tried first.
    std::sort(matches.begin(), matches.end());
    for (auto& m : matches) {
        std::string path = dir.empty() ? m : dir + "/" + m;
        if (IsProgramFile(path, needExec)) return path;
    }
    return {};
}

bool IsDosPath(std::string_view name) {
    bool drive = name.size() >= 2 && name[1] == ':' &&
                 ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return drive || name.find('\\') != std::string_view::npos;
}

struct Program {
    std::string path;
    bool batch = false;
};

// Finds the program a name stands for; an empty path (errno ENOENT) when there is none.
Program Resolve(const char* cmdname, bool searchPath) {
    Program prog;
    std::string name = cmdname ? cmdname : "";
    if (name.empty()) {
        errno = ENOENT;
        return prog;
    }
    if (IsDosPath(name)) {
        // The folder goes through the drive table; the name keeps its own rules (.EXE, .BAT) below.
        size_t cut = name.find_last_of("\\/");
        std::string dosDir = cut == std::string::npos ? name.substr(0, 2) : name.substr(0, cut + 1);
        std::string nativeDir = VLDosToNative(dosDir.c_str());
        if (nativeDir.empty()) {
            errno = ENOENT;
            return prog;
        }
        if (nativeDir.back() != '/') nativeDir += '/';
        name = nativeDir + (cut == std::string::npos ? name.substr(2) : name.substr(cut + 1));
    }
    size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "" : name.substr(0, slash == 0 ? 1 : slash);
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    prog.batch = EndsWithNoCase(file, ".BAT");
    if (EndsWithNoCase(file, ".EXE")) file.resize(file.size() - 4);
    if (file.empty()) {
        errno = ENOENT;
        return prog;
    }
    bool needExec = !prog.batch;
    if (slash != std::string::npos || !searchPath) {
        prog.path = FindInDir(dir, file, needExec);
    } else {
        // PATH only: the current directory is never searched, nor is any relative or empty entry,
        // which would stand for it.
        const char* path = std::getenv("PATH");
        std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
        size_t start = 0;
        while (prog.path.empty() && start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string entry = list.substr(start, end - start);
            if (!entry.empty() && entry[0] == '/') prog.path = FindInDir(entry, file, needExec);
            start = end + 1;
        }
    }
    if (prog.path.empty()) errno = ENOENT;
    return prog;
}

intptr_t Spawn(int mode, const char* cmdname, const std::vector<const char*>& args, bool searchPath) {
    if (mode != _P_WAIT && mode != _P_OVERLAY && mode != _P_DETACH) {
        errno = EINVAL;
        return -1;
    }
    // Comes after the mode check, so a bad mode fails while recording too, but before Resolve, so
    // a recorded program need not exist. The arguments are copied into strings because the
    // caller's pointers may not outlive the call.
    if (g_recording) {
        g_records.push_back(
            {mode, cmdname ? cmdname : "", std::vector<std::string>(args.begin(), args.end())});
        return 0;
    }
    Program prog = Resolve(cmdname, searchPath);
    if (prog.path.empty()) return -1;

    std::vector<char*> argv;
    std::string shell = "/bin/sh";
    if (prog.batch) {
        // args[0] gives way to the script path: X.BAT with argument a becomes /bin/sh, the
        // resolved path, a. The pointers lead into shell and prog, which must outlive the exec.
        argv.push_back(shell.data());
        argv.push_back(prog.path.data());
        for (size_t i = 1; i < args.size(); ++i)
            argv.push_back(const_cast<char*>(args[i]));
    } else {
        for (const char* a : args)
            argv.push_back(const_cast<char*>(a));
        if (argv.empty()) argv.push_back(prog.path.data());
    }
    argv.push_back(nullptr);
    const std::string& exe = prog.batch ? shell : prog.path;

    if (mode == _P_OVERLAY) {
        // A successful exec throws away unwritten stdio buffers, so they go out first; execv
        // returns only on failure, with errno set.
        std::fflush(nullptr);
        execv(exe.c_str(), argv.data());
        return -1;
    }
    if (mode == _P_DETACH) {
        // The middle process ends at once, so the program is nobody's child here and leaves no zombie.
        // Between fork and exec only async-signal-safe calls are made.
        std::fflush(nullptr);
        pid_t mid = fork();
        if (mid < 0) return -1;
        if (mid == 0) {
            if (fork() == 0) {
                setsid();
                execve(exe.c_str(), argv.data(), environ);
            }
            // Reached by the middle process and by a grandchild whose execve failed. _exit skips
            // exit handlers and static destructors, which belong to the parent.
            _exit(0);
        }
        int st = 0;
        while (waitpid(mid, &st, 0) == -1)
            if (errno != EINTR) return -1;
        return 0;
    }
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno.
    int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) == -1)
        if (errno != EINTR) return -1;
    // An exit code of 3 returns 3; death by signal 9 returns 137.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

} // namespace

intptr_t _spawnvp(int mode, const char* cmdname, const char* const* argv) {
    std::vector<const char*> args;
    for (size_t i = 0; argv && argv[i]; ++i)
        args.push_back(argv[i]);
    return Spawn(mode, cmdname, args, true);
}

// The list must end with a null pointer, or va_arg reads past the arguments. With no PATH search,
// a bare name is looked for in the current directory.
intptr_t _spawnl(int mode, const char* cmdname, const char* arg0, ...) {
    std::vector<const char*> args;
    va_list ap;
    va_start(ap, arg0);
    for (const char* a = arg0; a; a = va_arg(ap, const char*))
        args.push_back(a);
    va_end(ap);
    return Spawn(mode, cmdname, args, false);
}

void VLRecordSpawns(bool on) {
    // Switching on and switching off both empty the list, so read the records before turning
    // recording off.
    g_recording = on;
    g_records.clear();
}

const std::vector<VLSpawnRecord>& VLRecordedSpawns() {
    return g_records;
}
