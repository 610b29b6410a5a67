#pragma once
// Compound files: our own implementation of the public compound-file format (version 3 written,
// versions 3 and 4 read). Paths and element names are cp1252 text.

#include "base/Handle.h"
#include "storage/Interfaces.h"
#include "storage/StgTypes.h"

// Creates a compound file. STGM_CREATE replaces an existing file (at the first commit, so that a failed
// save leaves the old file as it was); STGM_CONVERT wraps an existing file's bytes in a stream "CONTENTS"
// and answers STG_S_CONVERTED; a null name makes a temporary file.
HRESULT StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
HRESULT StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen);
// S_OK for a compound file, S_FALSE for any other file.
HRESULT StgIsStorageFile(LPCOLESTR pwcsName);

// Lock bytes over a global memory block (a new moveable one for NULL), grown as the image grows; the block
// is freed with the lock bytes when fDeleteOnRelease is set. The second call gives the block back.
HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt);
HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal);

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen);

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid);
HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid);
