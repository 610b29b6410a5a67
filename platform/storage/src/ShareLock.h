#pragma once
// Share modes across processes. Four OFD lock bytes beyond any real offset stand for read access,
// write access, deny read and deny write; an opener holds shared locks on the bytes of its own access
// and share mode and checks that nobody holds the opposing ones.

#include "base/Types.h"

#include <sys/types.h>

constexpr off_t kShareLockBase = off_t(0x7FFFFFFF00000000LL);
constexpr off_t kLockReadAccess = kShareLockBase + 0;
constexpr off_t kLockWriteAccess = kShareLockBase + 1;
constexpr off_t kLockDenyRead = kShareLockBase + 2;
constexpr off_t kLockDenyWrite = kShareLockBase + 3;

// FALSE on a conflict (and then no lock is kept); the locks go with the descriptor's last close.
bool StgTakeShareLocks(int fd, bool read, bool write, bool denyRead, bool denyWrite);
