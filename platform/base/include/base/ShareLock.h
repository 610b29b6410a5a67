#pragma once
// Share modes that hold across processes: four OFD lock bytes far beyond any real offset stand for read
// access, write access, deny read and deny write. An opener takes shared locks on the bytes of its own
// access and share mode, then tests the opposing ones. Locks belong to the open file description, so a
// second open in the same process conflicts as it would on Win32, while dup'ed descriptors share them.

#include "base/Types.h"

// ERROR_SUCCESS, or ERROR_SHARING_VIOLATION when another opener's access or share mode conflicts; the fd
// must be open for reading. Closing the fd drops its locks.
LONG VLTakeShareLocks(int fd, bool bRead, bool bWrite, bool bShareRead, bool bShareWrite);
