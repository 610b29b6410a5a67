/*
 * Carries out the Win32 file calls on top of POSIX ones. Calls that take a name first turn it into
 * a native path through Resolve; CreateFile then opens it with OpenNative and stores a FileObject
 * in the kernel table, whose handle value goes to the caller. Calls that take a handle look that
 * object up again and work on its descriptor until CloseHandle removes it. Failures are reported
 * through SetLastError, often translated from errno, so errno has to be read before another system
 * call can change it.
 */
#include "base/Win32File.h"

#include "base/Exceptions.h"
#include "base/StateDirs.h"

#include "DriveTable.h"
#include "FileCore.h"
#include "KernelObjects.h"
#include "PathText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl_files_detail {

namespace {

struct FileObject : KernelObject {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    std::string deleteOnClose; // native path, empty unless FILE_FLAG_DELETE_ON_CLOSE
    ~FileObject() override {
        if (fd >= 0) ::close(fd);
        if (!deleteOnClose.empty()) ::unlink(deleteOnClose.c_str());
    }
};

// Resolves a name for the calls below; FALSE with the last error set.
bool Resolve(LPCSTR name, std::string* native) {
    LONG err = 0;
    if (ResolvePath(name, native, &err)) return true;
    SetLastError(DWORD(err));
    return false;
}

BOOL FailErrno(int err, const std::string& native) {
    SetLastError(DWORD(PathErrno(err, native)));
    return FALSE;
}

// Two results share one return value: the length without the terminator after a copy, or the size
// needed with it when nothing was written. For C:\A a buffer of 5 returns 4, and one of 4 returns
// 5.
DWORD PutText(const std::string& s, LPSTR buf, DWORD size) {
    if (!buf || size <= s.size()) return DWORD(s.size() + 1);
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return DWORD(s.size());
}

std::string Parent(const std::string& native) {
    std::string p = native;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    size_t slash = p.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
}

// Copies an open source to a new or emptied destination, then gives it the source's mode and times.
bool CopyContents(int in, int out, const struct stat& st) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAll(out, buf, size_t(n))) return false;
    }
    // Set after the last write, which would move the modification time again. The results are not
    // looked at, so a file system that refuses either still gives a successful copy.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, st.st_mode & 07777);
    return true;
}

UINT g_nextUnique = 0;

} // namespace

VLHandleTable<std::unique_ptr<KernelObject>>& KernelTable() {
    // Destroyed at exit, which closes what is left open and deletes the delete-on-close files.
    static VLHandleTable<std::unique_ptr<KernelObject>> table;
    return table;
}

} // namespace vl_files_detail

using namespace vl_files_detail;

HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                  DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
    std::string native;
    if (!Resolve(lpFileName, &native)) return INVALID_HANDLE_VALUE;
    OpenSpec spec;
    spec.read = (dwDesiredAccess & GENERIC_READ) != 0;
    spec.write = (dwDesiredAccess & GENERIC_WRITE) != 0;
    spec.shareRead = (dwShareMode & FILE_SHARE_READ) != 0;
    spec.shareWrite = (dwShareMode & FILE_SHARE_WRITE) != 0;
    spec.disposition = dwCreationDisposition;
    spec.readOnlyAttr = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    LONG err = 0;
    bool existed = false;
    int fd = OpenNative(native, spec, &err, &existed);
    if (fd < 0) {
        SetLastError(DWORD(err));
        return INVALID_HANDLE_VALUE;
    }
    auto obj = std::make_unique<FileObject>();
    obj->fd = fd;
    obj->canRead = spec.read;
    obj->canWrite = spec.write;
    if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) obj->deleteOnClose = native;
    HANDLE h = AddKernel(std::move(obj));
    // Success sets the last error too: opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS
    // gives ERROR_ALREADY_EXISTS beside a valid handle, so callers must judge by the handle.
    bool reportExisting =
        existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
    SetLastError(DWORD(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS));
    return h;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    FileObject* f = FindKernel<FileObject>(hFile);
    if (!f) return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!f->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    // read may give less than asked, so the loop goes on to the full count or the end of the file.
    // Asking for 100 bytes with 40 left returns TRUE and 40; the next call returns TRUE and 0.
    while (done < nNumberOfBytesToRead) {
        ssize_t n = ::read(f->fd, static_cast<char*>(lpBuffer) + done, nNumberOfBytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(DWORD(VLErrnoToWin32(errno)));
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
            return FALSE;
        }
        if (n == 0) break;
        done += DWORD(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    FileObject* f = FindKernel<FileObject>(hFile);
    if (!f) return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!f->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The count written comes from the file position before and after, so a write that failed
    // half-way still reports the bytes that went out. errno is saved before the second lseek,
    // which may overwrite it.
    off_t before = ::lseek(f->fd, 0, SEEK_CUR);
    bool ok = WriteAll(f->fd, lpBuffer, nNumberOfBytesToWrite);
    int err = errno;
    off_t after = ::lseek(f->fd, 0, SEEK_CUR);
    if (lpNumberOfBytesWritten && before >= 0 && after >= before)
        *lpNumberOfBytesWritten = DWORD(after - before);
    if (!ok) {
        SetLastError(DWORD(VLErrnoToWin32(err)));
        return FALSE;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    FileObject* f = FindKernel<FileObject>(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    // With a high part the two halves form one signed 64-bit distance; the low half is taken as
    // unsigned so its sign does not spread into the high one. High 1 and low 0 move by 4294967296,
    // high -1 and low -1 by -1. Without it the low part is signed alone.
    int64_t dist = lpDistanceToMoveHigh
                       ? int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | DWORD(lDistanceToMove))
                       : int64_t(lDistanceToMove);
    int64_t base = 0;
    if (dwMoveMethod == FILE_CURRENT) {
        base = ::lseek(f->fd, 0, SEEK_CUR);
    } else if (dwMoveMethod == FILE_END) {
        struct stat st {};
        base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
    } else if (dwMoveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        SetLastError(DWORD(VLErrnoToWin32(errno)));
        return INVALID_SET_FILE_POINTER;
    }
    int64_t pos = base + dist;
    // Without a high part the result must fit the return value, and 0xFFFFFFFF is left out since
    // it reads as INVALID_SET_FILE_POINTER.
    if (pos < 0 || (!lpDistanceToMoveHigh && pos > 0xFFFFFFFE)) {
        SetLastError(DWORD(pos < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER));
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(f->fd, off_t(pos), SEEK_SET) < 0) {
        SetLastError(DWORD(VLErrnoToWin32(errno)));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = LONG(uint64_t(pos) >> 32);
    // With a high part, a low half of 0xFFFFFFFF is a valid answer that looks like failure; the
    // cleared last error lets callers tell them apart.
    SetLastError(ERROR_SUCCESS);
    return DWORD(uint64_t(pos) & 0xFFFFFFFF);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    FileObject* f = FindKernel<FileObject>(hFile);
    if (!f) return INVALID_FILE_SIZE;
    struct stat st {};
    if (::fstat(f->fd, &st) != 0) {
        SetLastError(DWORD(VLErrnoToWin32(errno)));
        return INVALID_FILE_SIZE;
    }
    if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    SetLastError(ERROR_SUCCESS);
    return DWORD(uint64_t(st.st_size) & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE hFile) {
    FileObject* f = FindKernel<FileObject>(hFile);
    if (!f) return FALSE;
    if (!f->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The current position becomes the length: a file that ended earlier is extended with zeros, a
    // longer one is cut. The position itself stays.
    off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->fd, pos) != 0) {
        SetLastError(DWORD(VLErrnoToWin32(errno)));
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
    FileObject* f = FindKernel<FileObject>(hFile);
    if (!f) return FALSE;
    // EINVAL means the descriptor is of a kind that cannot be synced, which counts as done.
    if (::fsync(f->fd) != 0 && errno != EINVAL) {
        SetLastError(DWORD(VLErrnoToWin32(errno)));
        return FALSE;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
    auto* obj = FindKernel<KernelObject>(hObject);
    if (!obj || !obj->ClosedByCloseHandle()) return FALSE;
    // Removing the entry destroys the object, and its destructor closes the descriptor; obj
    // dangles after this.
    KernelTable().Remove(reinterpret_cast<uintptr_t>(hObject));
    return TRUE;
}

int VLFileHandleDescriptor(HANDLE hFile) {
    // Reads the table directly rather than through FindKernel, so a handle that is not a live file
    // gives -1 without touching the stale count or the last error. The descriptor still belongs to
    // the handle and must not be closed by the caller.
    auto& items = KernelTable().Items();
    auto it =
        reinterpret_cast<uintptr_t>(hFile) <= 0xFFFFFFFF ? items.find(VLHandleToDword(hFile)) : items.end();
    auto* f = it == items.end() ? nullptr : dynamic_cast<FileObject*>(it->second.get());
    return f ? f->fd : -1;
}

BOOL DeleteFile(LPCSTR lpFileName) {
    std::string native;
    if (!Resolve(lpFileName, &native)) return FALSE;
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0) return FailErrno(errno, native);
    // unlink checks the folder's permissions, not the file's, so a file without owner write
    // permission is refused here by hand. lstat judges a link as itself, and unlink removes the
    // link, not its target.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(native.c_str()) != 0) return FailErrno(errno, native);
    return TRUE;
}

BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    std::string from, to;
    if (!Resolve(lpExistingFileName, &from) || !Resolve(lpNewFileName, &to)) return FALSE;
    struct stat sf {
    }, st{};
    if (::lstat(from.c_str(), &sf) != 0) return FailErrno(errno, from);
    if (::lstat(to.c_str(), &st) == 0) {
        if (st.st_dev != sf.st_dev || st.st_ino != sf.st_ino) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // The same file under another case: the new spelling is the name as given.
        std::string full;
        LONG err = 0;
        if (lpNewFileName[0] != '/' && DosFullPath(lpNewFileName, &full, &err)) {
            while (full.size() > 3 && full.back() == '\\')
                full.pop_back();
            to = Parent(to) + "/" + PathAnsiToUtf8(full.substr(full.find_last_of('\\') + 1));
        }
        if (to == from) return TRUE;
    }
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the rename,
    // so nothing can appear in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    int err = errno;
    if (err == EINVAL && ::access(to.c_str(), F_OK) != 0) {
        // A file system without no-replace renames.
        if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
        err = errno;
    }
    if (err == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // The source was found above, so ENOENT points at the path of the new name.
    if (err != EXDEV) return FailErrno(err, err == ENOENT ? to : from);
    if (S_ISDIR(sf.st_mode)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    // Another file system: the file is copied, then the original removed. TRUE makes the copy
    // refuse an existing target, and if the original cannot be removed the copy is deleted again.
    if (!CopyFile(lpExistingFileName, lpNewFileName, TRUE)) return FALSE;
    if (::unlink(from.c_str()) != 0) {
        int e = errno;
        ::unlink(to.c_str());
        return FailErrno(e, from);
    }
    return TRUE;
}

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    std::string from, to;
    if (!Resolve(lpExistingFileName, &from) || !Resolve(lpNewFileName, &to)) return FALSE;
    OpenSpec src;
    LONG err = 0;
    int in = OpenNative(from, src, &err);
    if (in < 0) {
        SetLastError(DWORD(err));
        return FALSE;
    }
    struct stat sst {
    }, dst{};
    ::fstat(in, &sst);
    // CREATE_ALWAYS would empty the source before it was read if both names led to one file.
    if (::stat(to.c_str(), &dst) == 0 && dst.st_dev == sst.st_dev && dst.st_ino == sst.st_ino) {
        ::close(in);
        SetLastError(DWORD(bFailIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION));
        return FALSE;
    }
    OpenSpec out;
    out.read = false;
    out.write = true;
    out.shareRead = out.shareWrite = false;
    out.disposition = bFailIfExists ? CREATE_NEW : CREATE_ALWAYS;
    bool existed = false;
    int fd = OpenNative(to, out, &err, &existed);
    if (fd < 0) {
        ::close(in);
        SetLastError(DWORD(err));
        return FALSE;
    }
    bool ok = CopyContents(in, fd, sst);
    // Saved now because the closes below may overwrite errno. A failed close of the destination
    // counts as a failed copy, since some file systems report write errors only then.
    int e = errno;
    ::close(in);
    if (::close(fd) != 0 && ok) ok = false, e = errno;
    if (!ok) {
        // A half-made copy is worse than none.
        ::unlink(to.c_str());
        SetLastError(DWORD(VLErrnoToWin32(e)));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR lpFileName) {
    std::string native;
    if (!Resolve(lpFileName, &native)) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
        FailErrno(errno, native);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD a = AttributesOf(st, native);
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes) {
    std::string native;
    if (!Resolve(lpFileName, &native)) return FALSE;
    if (!ApplyReadOnly(native, (dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0))
        return FailErrno(errno, native);
    return TRUE;
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    std::string native;
    if (!Resolve(lpPathName, &native)) return FALSE;
    if (::mkdir(native.c_str(), 0777) == 0) return TRUE;
    if (errno == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // ENOENT from mkdir means a parent is missing, not the new folder, so it is passed on as
    // ENOTDIR.
    return FailErrno(errno == ENOENT ? ENOTDIR : errno, native);
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
    std::string native;
    if (!Resolve(lpPathName, &native)) return FALSE;
    struct stat st {
    }, cwd{};
    if (::stat(native.c_str(), &st) != 0) return FailErrno(errno, native);
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    // Linux would remove an empty folder even while it is the current one, so that case is caught
    // by comparing device and inode with the dot folder.
    if (::stat(".", &cwd) == 0 && cwd.st_dev == st.st_dev && cwd.st_ino == st.st_ino) {
        SetLastError(ERROR_CURRENT_DIRECTORY);
        return FALSE;
    }
    if (::rmdir(native.c_str()) != 0) return FailErrno(errno, native);
    return TRUE;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer) {
    return PutText(CurrentDosDir(), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName) {
    std::string native;
    if (!Resolve(lpPathName, &native)) return FALSE;
    if (::chdir(native.c_str()) != 0) return FailErrno(errno == ENOENT ? ENOTDIR : errno, native);
    return TRUE;
}

DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
    std::string full;
    LONG err = 0;
    if (lpFileName && lpFileName[0] == '/') {
        full = NativeToDosString(lpFileName);
        if (full.empty()) err = ERROR_PATH_NOT_FOUND;
    } else if (!DosFullPath(lpFileName ? lpFileName : "", &full, &err)) {
        full.clear();
    }
    if (full.empty()) {
        SetLastError(DWORD(err));
        return 0;
    }
    DWORD n = PutText(full, lpBuffer, nBufferLength);
    // n equals the length only when PutText copied the text, so the pointer never leads into an
    // unfilled buffer. For C:\A\B.TXT the last backslash is at 4 and the file part starts at 5; a
    // path that ends in a backslash gives NULL.
    if (lpFilePart && n == full.size()) {
        size_t slash = full.find_last_of('\\');
        *lpFilePart = slash + 1 < full.size() ? lpBuffer + slash + 1 : nullptr;
    }
    return n;
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string native = VLTempDirNative();
    std::string dos = native.empty() ? std::string() : NativeToDosString(native);
    if (dos.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if (dos.back() != '\\') dos += '\\';
    return PutText(dos, lpBuffer, nBufferLength);
}

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    constexpr LONG kBufferOverflow = 111;
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string dir = lpPathName;
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += dir[0] == '/' ? '/' : '\\';
    std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
    // 9 covers up to four hex digits, .TMP and the terminator, so the copies below stay within
    // MAX_PATH bytes.
    if (dir.size() + prefix.size() + 9 >= size_t(MAX_PATH)) {
        SetLastError(DWORD(kBufferOverflow));
        return 0;
    }
    auto nameOf = [&](UINT n) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", n);
        return dir + prefix + hex + ".TMP";
    };
    // A number from the caller only forms a name: nothing is created or checked. 0x12345 is cut to
    // 0x2345.
    if (uUnique) {
        uUnique &= 0xFFFF;
        std::string name = nameOf(uUnique);
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return uUnique;
    }
    std::string nativeDir;
    if (!Resolve(dir.c_str(), &nativeDir)) return 0;
    struct stat st {};
    if (::stat(nativeDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    if (g_nextUnique == 0) g_nextUnique = UINT(::getpid()) & 0xFFFF;
    for (UINT tries = 0; tries < 0xFFFF; ++tries) {
        UINT n = g_nextUnique;
        // Runs from 0xFFFF back to 1, as 0 is the failure result. The counter outlives the call,
        // so the next one starts after the last number tried.
        g_nextUnique = (g_nextUnique & 0xFFFF) == 0xFFFF ? 1 : g_nextUnique + 1;
        if (n == 0) continue;
        std::string name = nameOf(n), native;
        // A name taken under another case is taken too.
        if (!Resolve(name.c_str(), &native)) return 0;
        if (::lstat(native.c_str(), &st) == 0) continue;
        // O_EXCL makes creation fail when another process took the name after the lstat, and the
        // loop goes on to the next number. The empty file stays behind to reserve the name.
        int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return UINT(FailErrno(errno, native));
        ::close(fd);
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return n;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
