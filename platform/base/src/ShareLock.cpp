#include "base/ShareLock.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr off_t kBase = INT64_MAX - 15;
enum : off_t { kRead = 0, kWrite = 1, kDenyRead = 2, kDenyWrite = 3 };

// FALSE only for a conflict; file systems without OFD locks share freely.
bool Lock(int fd, off_t which) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + which;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    return errno != EAGAIN && errno != EACCES;
}

// TRUE when another open file description holds the byte.
bool Held(int fd, off_t which) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + which;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

void Unlock(int fd) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase;
    fl.l_len = 4;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

} // namespace

LONG VLTakeShareLocks(int fd, bool bRead, bool bWrite, bool bShareRead, bool bShareWrite) {
    // Own bytes first, then the test: of two racing openers at worst both fail, never both succeed.
    bool ok = (!bRead || Lock(fd, kRead)) && (!bWrite || Lock(fd, kWrite)) &&
              (bShareRead || Lock(fd, kDenyRead)) && (bShareWrite || Lock(fd, kDenyWrite));
    if (ok) {
        ok = !(bRead && Held(fd, kDenyRead)) && !(bWrite && Held(fd, kDenyWrite)) &&
             !(!bShareRead && Held(fd, kRead)) && !(!bShareWrite && Held(fd, kWrite));
    }
    if (ok) return ERROR_SUCCESS;
    Unlock(fd);
    return ERROR_SHARING_VIOLATION;
}
