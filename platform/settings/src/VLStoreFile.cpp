/*
 * Reads, replaces and locks files that several processes share. VLReplaceFile writes a temporary
 * file in the same directory, flushes it and renames it over the target, so an open reader keeps
 * the version it started with. VLStoreLock locks the target itself, and since a rename gives the
 * path a new inode, Acquire checks after the wait that it still holds the file the path names.
 * Stamps tell callers which version they have seen.
 */
#include "VLStoreFile.h"

#include "settings/SettingsHooks.h"

#include <cerrno>
#include <dirent.h>
#include <string_view>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

VLFileStamp StampFrom(const struct stat& st) {
    VLFileStamp s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

std::string DirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The test hook's step count: the process dies just before the step it names.
int g_crashAtStep = 0;
int g_steps = 0;

void Step() {
    // Steps count only while a crash step is set. _exit runs no destructors or exit handlers, so
    // the temporary file stays behind as it would after a real crash.
    if (g_crashAtStep > 0 && ++g_steps == g_crashAtStep) ::_exit(kVLSettingsCrashExit);
}

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        Step();
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Temporary files of path's earlier saves that died before their rename. The caller holds the file's
// lock, so no other save of it is under way.
void RemoveLeftovers(const std::string& dir, const std::string& base) {
    const std::string prefix = "." + base + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        // The six extra characters are those mkstemp puts in place of XXXXXX.
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            ::unlink((dir + "/" + std::string(name)).c_str());
    }
    ::closedir(d);
}

} // namespace

void VLCrashSettingsSaveAtStep(int step) {
    g_crashAtStep = step;
    g_steps = 0;
}

VLFileStamp VLStampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return VLFileStamp{};
    return StampFrom(st);
}

bool VLReadWholeFile(const std::string& path, std::string& bytes, VLFileStamp& stamp) {
    bytes.clear();
    stamp = VLFileStamp{};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is success with no bytes and a stamp whose exists is false.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Taken from the open descriptor, not the path, so the stamp belongs to the file being read
    // even if a rename happens meanwhile.
    stamp = StampFrom(st);
    bytes.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

bool VLReplaceFile(const std::string& path, const std::string& bytes, VLFileStamp* stamp) {
    std::string dir = DirOf(path);
    std::string base = path.substr(path.find_last_of('/') + 1);
    RemoveLeftovers(dir, base);
    std::string tmp = dir + "/." + base + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    struct stat old {};
    // mkstemp makes the file private to its owner, so the old file's permissions are carried over;
    // a new file gets 0644.
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size());
    Step();
    ok = ok && ::fsync(fd) == 0;
    // The rename keeps inode, size and mtime, so this stamp will match what VLStampOf reports for
    // path afterwards.
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0;
    // close comes first in the expression so that the descriptor is closed even when an earlier
    // step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok) Step();
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    Step();
    // The new version is already in place here, so failing to open the directory does not fail the
    // save.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (stamp) *stamp = StampFrom(st);
    return true;
}

bool VLStoreLock::Acquire(const std::string& path) {
    Release();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd);
            return false;
        }
        struct stat held {};
        struct stat named {};
        // If the two differ, the lock is on a file that has been replaced and would not keep out a
        // writer of the current one.
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            m_fd = fd;
            return true;
        }
        // Another writer renamed a new version in while we waited: lock that one instead.
        ::close(fd);
    }
    return false;
}

void VLStoreLock::Release() {
    // Closing the descriptor gives up the flock; the reset to -1 makes a second Release harmless.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
