/*
 * Opens native files under Win32 rules and writes to them through one choke point. OpenNative
 * turns a disposition into POSIX opens, then checks the file's type and owner write bit, takes
 * share locks, and truncates last, so a refused open leaves an existing file's contents alone.
 * WriteAll charges a process-wide byte budget that VLFailWritesAfter and VLDieWritesAfter set,
 * which lets a caller stage a full disk or a sudden death in mid-write. AttributesOf and
 * ApplyReadOnly both map the read-only attribute onto the owner write bit.
 */
#include "FileCore.h"

#include "base/Exceptions.h"
#include "base/ShareLock.h"

#include "DriveTable.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vl_files_detail {

namespace {

// Bytes WriteAll may still write; negative means no limit.
LONGLONG g_writeBudget = -1;
// Exit code once the budget is exceeded; negative makes the write fail instead.
int g_dieExitCode = -1;

// Write-only opens take a read-write descriptor when they can, because share locks need read access.
int TryOpen(const std::string& native, int acc, int extra, mode_t mode, bool writeOnly, bool* pLockable) {
    *pLockable = true;
    // Non-blocking, so that a named pipe cannot hang the open; it is refused below.
    int fd = ::open(native.c_str(), acc | extra | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    // The file may grant write but not read. The retry gives up share locking, which the caller
    // learns through pLockable.
    if (fd < 0 && errno == EACCES && writeOnly) {
        fd = ::open(native.c_str(), O_WRONLY | extra | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
        *pLockable = false;
    }
    return fd;
}

} // namespace

int OpenNative(const std::string& native, const OpenSpec& s, LONG* pErr, bool* pExisted) {
    DWORD disp = s.disposition;
    bool create = disp == CREATE_NEW || disp == CREATE_ALWAYS || disp == OPEN_ALWAYS;
    bool truncate = disp == CREATE_ALWAYS || disp == TRUNCATE_EXISTING;
    if (disp < CREATE_NEW || disp > TRUNCATE_EXISTING) {
        *pErr = ERROR_INVALID_PARAMETER;
        return -1;
    }
    // ftruncate needs a writable descriptor, so truncating asks for write access even when the
    // caller did not.
    int acc = s.write || truncate ? O_RDWR : O_RDONLY;
    bool writeOnly = s.write && !s.read;
    mode_t mode = s.readOnlyAttr ? 0444 : 0666;
    int fd = -1;
    bool existed = true, lockable = true;
    // Creating and opening race with other processes' deletes; a few rounds settle it.
    for (int round = 0; round < 8 && fd < 0; ++round) {
        // O_EXCL settles whether this call made the file. EEXIST leads to a plain open, and ENOENT
        // there means the file vanished in between, so the round starts over.
        if (create) {
            fd = TryOpen(native, acc, O_CREAT | O_EXCL, mode, writeOnly, &lockable);
            if (fd >= 0) {
                existed = false;
                break;
            }
            if (errno != EEXIST || disp == CREATE_NEW) break;
        }
        fd = TryOpen(native, acc, 0, 0, writeOnly, &lockable);
        if (fd < 0 && !(create && errno == ENOENT)) break;
    }
    if (fd < 0) {
        *pErr = errno == EEXIST ? ERROR_FILE_EXISTS : PathErrno(errno, native);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *pErr = VLErrnoToWin32(errno);
        ::close(fd);
        return -1;
    }
    // Root may write anything; the owner write bit still decides, as the read-only attribute would.
    bool special = S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    // A new file is exempt from the write-bit test, since readOnlyAttr may just have created it as
    // 0444.
    if (special || (existed && (s.write || truncate) && !(st.st_mode & S_IWUSR))) {
        *pErr = ERROR_ACCESS_DENIED;
        ::close(fd);
        return -1;
    }
    if (lockable) {
        LONG e = VLTakeShareLocks(fd, s.read, s.write, s.shareRead, s.shareWrite);
        if (e != ERROR_SUCCESS) {
            *pErr = e;
            ::close(fd);
            return -1;
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A file created above is already empty.
    if (existed && truncate && ::ftruncate(fd, 0) != 0) {
        *pErr = VLErrnoToWin32(errno);
        ::close(fd);
        return -1;
    }
    if (pExisted) *pExisted = existed;
    *pErr = ERROR_SUCCESS;
    return fd;
}

// Loops over short writes and EINTR. With a budget of 10, a first write of 6 bytes leaves 4; a
// second of 6 puts 4 bytes in the file and then fails.
bool WriteAll(int fd, const void* p, size_t n) {
    size_t allowed = n;
    bool full = false;
    if (g_writeBudget >= 0 && LONGLONG(n) > g_writeBudget) {
        allowed = size_t(g_writeBudget);
        full = true;
    }
    size_t done = 0;
    while (done < allowed) {
        ssize_t k = ::write(fd, static_cast<const char*>(p) + done, allowed - done);
        if (k < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(k);
    }
    if (g_writeBudget >= 0) g_writeBudget -= LONGLONG(done);
    // _exit runs no destructors or exit handlers, so the file keeps just what was written up to
    // this point.
    if (full && g_dieExitCode >= 0) ::_exit(g_dieExitCode);
    if (full) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

DWORD AttributesOf(const struct stat& st, const std::string& native) {
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    else
        a |= FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    std::string name = native;
    // Trailing slashes go first, so that "/a/.b/" is judged by ".b".
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    name = name.substr(name.find_last_of('/') + 1);
    if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

bool ApplyReadOnly(const std::string& native, bool readOnly) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    mode_t mode = st.st_mode & 07777;
    // Clearing removes all three write bits, setting restores the owner's alone: 0666 becomes
    // 0444, then 0644.
    mode_t want = readOnly ? mode & ~mode_t(0222) : mode | S_IWUSR;
    // No chmod when nothing changes, so a file of another owner already in the wanted state still
    // succeeds.
    return want == mode || ::chmod(native.c_str(), want) == 0;
}

} // namespace vl_files_detail

// Also resets the exit code, so an earlier VLDieWritesAfter no longer ends the process. A negative
// count lifts the limit.
void VLFailWritesAfter(LONGLONG nBytes) {
    vl_files_detail::g_writeBudget = nBytes < 0 ? -1 : nBytes;
    vl_files_detail::g_dieExitCode = -1;
}

void VLDieWritesAfter(LONGLONG nBytes, int exitCode) {
    vl_files_detail::g_writeBudget = nBytes < 0 ? -1 : nBytes;
    vl_files_detail::g_dieExitCode = nBytes < 0 ? -1 : exitCode;
}
