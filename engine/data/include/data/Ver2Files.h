#pragma once
// Flat files of the previous generation: workspaces, event lists and their layout records.

#include "base/CArchive.h"

class VLLayout;

// File types of the header's kind word (40 + type).
enum { kVer2Workspace = 0, kVer2EventList = 1 };

// The 48-byte header from the file's start: magic 0x93FF and kind 40 + fileType. TRUE leaves the file
// after the header, FALSE at its start.
BOOL IsVer2File(CArchive& ar, WORD fileType);

// An event list file into a new list (list 0) or into that list, its events replaced. The list's index;
// 0 when the file cannot be read, -1 when a category record aborts it. A list made here is gone again
// after a failure.
int ReadVer2EventList(CArchive& ar, WORD list);

// One layout record of a workspace, as its 3300 bytes.
struct LAYOUT16 {
    static constexpr UINT kSize = 3300;
    BYTE bytes[kSize];
};
static_assert(sizeof(LAYOUT16) == LAYOUT16::kSize);

// Fills a layout just reset from the record: stock, options, styles, picture sets and borders.
void ConvertVer2LayoutRecord(const LAYOUT16* record, VLLayout* layout);
