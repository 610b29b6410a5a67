#pragma once
// Test hooks of the storage library: write failures, a read counter and the file-identity stamp.

#include "base/Types.h"

// From now on, file writes of the library fail once nFailAt more bytes have been written, with errno
// nErrno (EIO gives STG_E_WRITEFAULT, ENOSPC STG_E_MEDIUMFULL). A negative nFailAt switches it off.
void VLStgFailWritesAt(LONGLONG nFailAt, int nErrno);

// From now on, a file write of the library, or a commit's flush, rename or folder flush, makes the process
// exit at once with kVLStgCrashExit just before the step number step (counted from 1), as if it died
// there. 0 turns it off.
constexpr int kVLStgCrashExit = 86;
void VLStgCrashAtStep(int step);

// Bytes the library has read from files and in-memory images since the last reset.
ULONGLONG VLStgBytesRead();
void VLStgResetBytesRead();

// What STGC_ONLYIFCURRENT compares: the file's device, inode, size and modification time.
struct VLStgFileIdentity {
    ULONGLONG dev = 0;
    ULONGLONG ino = 0;
    ULONGLONG size = 0;
    LONGLONG mtimeNs = 0;
    bool operator==(const VLStgFileIdentity&) const = default;
};
// FALSE when the file cannot be looked at.
BOOL VLStgGetFileIdentity(LPCSTR pszNativePath, VLStgFileIdentity* pIdentity);
