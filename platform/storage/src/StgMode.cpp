/*
 * Checks an STGM mask against the bits its use accepts and splits it into fields. An unknown or
 * unsuitable bit throws rather than being ignored.
 */
#include "StgMode.h"

#include "StgError.h"

StgModeInfo StgParseMode(DWORD grfMode, StgModeUse use, bool creating) {
    DWORD allowed = 0x3 | 0x70;
    switch (use) {
    case StgModeUse::CreateRoot:
        allowed |= STGM_TRANSACTED | STGM_CREATE | STGM_CONVERT | STGM_DELETEONRELEASE;
        break;
    case StgModeUse::OpenRoot:
        allowed |= STGM_TRANSACTED;
        break;
    case StgModeUse::CreateElement:
        allowed |= STGM_TRANSACTED | STGM_CREATE;
        break;
    case StgModeUse::OpenElement:
        allowed |= STGM_TRANSACTED;
        break;
    case StgModeUse::StreamElement:
        // Streams take no STGM_TRANSACTED, and STGM_CREATE only while being created.
        allowed |= creating ? STGM_CREATE : 0;
        break;
    }
    if (grfMode & ~allowed) ThrowStg(STG_E_INVALIDFLAG);
    StgModeInfo m;
    m.access = grfMode & 0x3;
    m.share = grfMode & 0x70;
    m.transacted = (grfMode & STGM_TRANSACTED) != 0;
    m.create = (grfMode & STGM_CREATE) != 0;
    m.convert = (grfMode & STGM_CONVERT) != 0;
    m.deleteOnRelease = (grfMode & STGM_DELETEONRELEASE) != 0;
    // The access bits hold 0, 1 or 2, so 3 names no mode. Share values above STGM_SHARE_DENY_NONE,
    // such as 0x50, are no mode either, and creating and converting exclude each other.
    if (m.access == 0x3 || m.share > STGM_SHARE_DENY_NONE || (m.create && m.convert))
        ThrowStg(STG_E_INVALIDFLAG);
    // Elements inside a file are opened by one handle at a time.
    if (use != StgModeUse::CreateRoot && use != StgModeUse::OpenRoot && m.share != STGM_SHARE_EXCLUSIVE)
        ThrowStg(STG_E_INVALIDFLAG);
    return m;
}
