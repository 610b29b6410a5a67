#include "ShareLock.h"

#include <fcntl.h>

namespace {

bool Lock(int fd, off_t at, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// TRUE when another open file description holds a lock on the byte.
bool HeldByOthers(int fd, off_t at) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

} // namespace

bool StgTakeShareLocks(int fd, bool read, bool write, bool denyRead, bool denyWrite) {
    const struct {
        bool mine;
        off_t own;
        bool test;
        off_t opposing;
    } bytes[] = {
        {read, kLockReadAccess, read, kLockDenyRead},
        {write, kLockWriteAccess, write, kLockDenyWrite},
        {denyRead, kLockDenyRead, denyRead, kLockReadAccess},
        {denyWrite, kLockDenyWrite, denyWrite, kLockWriteAccess},
    };
    // Own bytes first, then the test: of two openers racing, at least one sees the other.
    bool ok = true;
    for (const auto& b : bytes)
        if (b.mine && !Lock(fd, b.own, F_RDLCK)) ok = false;
    for (const auto& b : bytes)
        if (ok && b.test && HeldByOthers(fd, b.opposing)) ok = false;
    if (!ok)
        for (const auto& b : bytes)
            if (b.mine) Lock(fd, b.own, F_UNLCK);
    return ok;
}
