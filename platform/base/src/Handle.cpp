/*
 * Keeps one process-wide count of stale handle uses, starting at zero.
 */
#include "base/Handle.h"

namespace {
DWORD g_staleHandles = 0;
}

void VLNoteStaleHandle() {
    ++g_staleHandles;
}
DWORD VLStaleHandleCount() {
    return g_staleHandles;
}
