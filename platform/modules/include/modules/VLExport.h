#pragma once
// Included by a loadable module's sources: VL_EXPORT_ORDINAL(3, DrawCalendar) enters a function in the
// module's export table, which the module hands out through VLGetExportTable.

#include "modules/ExportTable.h"

// The linker brackets the entries of this module's own section; hidden, so they never bind to another
// module's.
extern "C" {
extern const VLExport __start_vlexports[] __attribute__((weak, visibility("hidden")));
extern const VLExport __stop_vlexports[] __attribute__((weak, visibility("hidden")));

// Weak: every source of the module that includes this header defines it, and one copy is kept.
__attribute__((weak, visibility("default"))) const VLExportTable* VLGetExportTable() {
    static const VLExportTable table = {__start_vlexports, __stop_vlexports};
    return &table;
}
}

#define VL_EXPORT_CAT2(a, b) a##b
#define VL_EXPORT_CAT(a, b) VL_EXPORT_CAT2(a, b)
#define VL_EXPORT_ORDINAL(n, fn)                                                                             \
    __attribute__((used, section("vlexports"), aligned(8))) static const VLExport VL_EXPORT_CAT(             \
        vl_export_, n) = {n, #fn, reinterpret_cast<FARPROC>(&fn)}
