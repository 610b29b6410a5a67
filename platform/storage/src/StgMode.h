#pragma once
// STGM masks taken literally: what an open asks for, and which combinations each call accepts.

#include "storage/StgTypes.h"

enum class StgModeUse { CreateRoot, OpenRoot, CreateElement, OpenElement, StreamElement };

struct StgModeInfo {
    DWORD access = STGM_READ;
    DWORD share = 0;
    bool transacted = false;
    bool create = false;
    bool convert = false;
    bool deleteOnRelease = false;

    bool Reads() const { return access != STGM_WRITE; }
    bool Writes() const { return access != STGM_READ; }
    // No share flag means deny-none.
    bool DeniesRead() const { return share == STGM_SHARE_DENY_READ || share == STGM_SHARE_EXCLUSIVE; }
    bool DeniesWrite() const { return share == STGM_SHARE_DENY_WRITE || share == STGM_SHARE_EXCLUSIVE; }
};

// Throws STG_E_INVALIDFLAG for a mask the use does not accept.
StgModeInfo StgParseMode(DWORD grfMode, StgModeUse use, bool creating = false);
