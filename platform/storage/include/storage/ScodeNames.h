#pragma once
// The standard symbolic names of the storage status codes, for messages that show a code by name.

#include "storage/HResult.h"

// "STG_E_FILENOTFOUND" for 0x80030002; NULL for a code that is not a storage code.
LPCSTR VLGetStgScodeName(HRESULT sc);
