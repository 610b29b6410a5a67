#pragma once
// Flat files of the previous generation: workspaces, event lists and their layout records.

#include "base/CArchive.h"

class VLLayout;

// File types of the header's kind word (40 + type).
enum { kVer2Workspace = 0, kVer2EventList = 1 };

// The 48-byte header from the file's start: magic 0x93FF and kind 40 + fileType. TRUE leaves the file
// after the header, FALSE at its start.
BOOL IsVer2File(CArchive& ar, WORD fileType);

// One layout record of a workspace, as its 3300 bytes.
struct LAYOUT16 {
    static constexpr UINT kSize = 3300;
    BYTE bytes[kSize];
};
static_assert(sizeof(LAYOUT16) == LAYOUT16::kSize);

// Fills a layout just reset from the record: stock, options, styles, picture sets and borders.
void ConvertVer2LayoutRecord(const LAYOUT16* record, VLLayout* layout);
