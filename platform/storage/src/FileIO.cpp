/*
 * Moves bytes between compound files and memory, and turns failed system calls into storage status
 * codes. Reads go through a source that clips each request to its known size and adds to a
 * process-wide byte count. File writes, buffered by FileSink or placed at an offset, end in
 * WriteSome, where the write limit and the crash step are applied. The hook settings are globals
 * shared by all descriptors, so a limit set once is used up by every file written this way.
 */
#include "FileIO.h"

#include "StgError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ULONGLONG g_bytesRead = 0;
LONGLONG g_failAt = -1;
int g_failErrno = 0;
int g_crashAtStep = 0;
int g_steps = 0;

// Bytes that may still be written before the hook fails; SIZE_MAX when it is off.
size_t WriteAllowance() {
    return g_failAt < 0 ? SIZE_MAX : size_t(g_failAt);
}

void ChargeWrite(size_t n) {
    // The charge stops at zero because a negative limit means the hook is off.
    if (g_failAt >= 0) g_failAt -= LONGLONG(std::min<size_t>(n, size_t(g_failAt)));
}

// One write call through the hook: the part the hook allows, then its failure.
void WriteSome(int fd, const BYTE* p, size_t n, ULONGLONG* pOff) {
    // With a limit of 10 and 25 bytes to write, the first pass writes at most 10; once the limit
    // reaches 0, the next pass throws. Partial writes simply go round again, and an interrupted
    // call is retried without being charged.
    while (n > 0) {
        size_t allowed = std::min(n, WriteAllowance());
        if (allowed == 0) {
            errno = g_failErrno ? g_failErrno : EIO;
            ThrowStg(StgErrorFromErrno(errno, true));
        }
        StgStep();
        ssize_t done = pOff ? ::pwrite(fd, p, allowed, off_t(*pOff)) : ::write(fd, p, allowed);
        if (done < 0) {
            if (errno == EINTR) continue;
            ThrowStg(StgErrorFromErrno(errno, true));
        }
        ChargeWrite(size_t(done));
        p += done;
        n -= size_t(done);
        if (pOff) *pOff += ULONGLONG(done);
    }
}

void FillIdentity(const struct stat& st, VLStgFileIdentity& id) {
    id.dev = ULONGLONG(st.st_dev);
    id.ino = ULONGLONG(st.st_ino);
    id.size = ULONGLONG(st.st_size);
    id.mtimeNs = LONGLONG(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

} // namespace

HRESULT StgErrorFromErrno(int e, bool writing) {
    switch (e) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return STG_E_PATHNOTFOUND;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return STG_E_ACCESSDENIED;
    case EROFS:
        return STG_E_DISKISWRITEPROTECTED;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case EEXIST:
        return STG_E_FILEALREADYEXISTS;
    default:
        return writing ? STG_E_WRITEFAULT : STG_E_READFAULT;
    }
}

FileHandle::~FileHandle() {
    if (m_fd >= 0) ::close(m_fd);
}

// The size is taken once here, so bytes appended to the file later stay out of reach of ReadAt.
FileSource::FileSource(std::shared_ptr<FileHandle> file) : m_file(std::move(file)) {
    struct stat st {};
    if (::fstat(m_file->fd(), &st) != 0) ThrowStg(StgErrorFromErrno(errno, false));
    m_size = ULONGLONG(st.st_size);
}

size_t FileSource::ReadAt(ULONGLONG off, void* buf, size_t n) {
    if (off >= m_size) return 0;
    n = size_t(std::min<ULONGLONG>(n, m_size - off));
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(m_file->fd(), static_cast<BYTE*>(buf) + done, n - done, off_t(off + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowStg(STG_E_READFAULT);
        }
        // The file has become shorter than the size taken at construction, so the caller gets a
        // short count.
        if (got == 0) break;
        done += size_t(got);
    }
    StgCountRead(done);
    return done;
}

size_t MemorySource::ReadAt(ULONGLONG off, void* buf, size_t n) {
    if (off >= m_bytes.size()) return 0;
    n = size_t(std::min<ULONGLONG>(n, m_bytes.size() - off));
    std::memcpy(buf, m_bytes.data() + off, n);
    StgCountRead(n);
    return n;
}

void FileSink::Write(const void* p, size_t n) {
    auto* b = static_cast<const BYTE*>(p);
    while (n > 0) {
        size_t room = kBufSize - m_buf.size();
        size_t take = std::min(room, n);
        m_buf.insert(m_buf.end(), b, b + take);
        b += take;
        n -= take;
        if (m_buf.size() == kBufSize) Drain();
    }
}

void FileSink::Drain() {
    WriteSome(m_fd, m_buf.data(), m_buf.size(), nullptr);
    m_buf.clear();
}

// The destructor does not drain, so without this call the last part of the image, less than a full
// buffer, stays unwritten.
void FileSink::Finish() {
    Drain();
}

void MemorySink::Write(const void* p, size_t n) {
    auto* b = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
}

void StgWriteFileAt(int fd, ULONGLONG off, const void* buf, size_t n) {
    // off is this function's own copy, so advancing it leaves the caller's value alone; pwrite
    // does not move the descriptor's position either.
    WriteSome(fd, static_cast<const BYTE*>(buf), n, &off);
}

void StgCountRead(size_t n) {
    g_bytesRead += n;
}

bool StgIdentityOf(int fd, VLStgFileIdentity& id) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    FillIdentity(st, id);
    return true;
}

void StgStep() {
    // Steps count only while a crash step is set. _exit runs no destructors and flushes nothing,
    // so data still in a FileSink buffer is lost as in a real crash.
    if (g_crashAtStep > 0 && ++g_steps == g_crashAtStep) ::_exit(kVLStgCrashExit);
}

void VLStgCrashAtStep(int step) {
    g_crashAtStep = step;
    g_steps = 0;
}

void VLStgFailWritesAt(LONGLONG nFailAt, int nErrno) {
    g_failAt = nFailAt;
    g_failErrno = nErrno;
}

ULONGLONG VLStgBytesRead() {
    return g_bytesRead;
}
void VLStgResetBytesRead() {
    g_bytesRead = 0;
}

BOOL VLStgGetFileIdentity(LPCSTR pszNativePath, VLStgFileIdentity* pIdentity) {
    struct stat st {};
    if (!pszNativePath || !pIdentity || ::stat(pszNativePath, &st) != 0) return FALSE;
    FillIdentity(st, *pIdentity);
    return TRUE;
}
