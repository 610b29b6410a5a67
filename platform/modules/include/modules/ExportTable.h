#pragma once
// The table each loadable module exports: its entry points by ordinal and by name.

#include "resources/Handles.h"

struct VLExport {
    UINT ordinal;
    const char* name;
    FARPROC address;
};

// The module's entries, from begin up to end.
struct VLExportTable {
    const VLExport* begin;
    const VLExport* end;
};

using VLGetExportTableProc = const VLExportTable* (*)();
