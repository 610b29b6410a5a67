#pragma once
// The album's own description of copied objects: one block under "Orrery Pictavia Single-Object" for an
// object, under "Orrery Pictavia Multi-Object" for a bin. A paste inside the same running program takes
// the document's holding copy instead; the stamp tells which program wrote the block.

#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "base/Types.h"

#include <vector>

class COleDataObject;

struct SClipEntry {
    CString path, name, description, keywords;
};

struct SClipBlock {
    DWORD creationFlag = 0; // on paste: 0 embeds the OLE data offered beside the block, else links it
    DWORD stamp = 0;
    std::vector<SClipEntry> entries; // at most four
};

constexpr int kClipBlockEntries = 4;
constexpr DWORD kClipBlockHeader = 76;

// Registered by name on first use.
WORD AlbumClipFormat(BOOL multi);
// This running program's stamp (0 without an album application).
DWORD AlbumInstanceStamp();

// A shared global block, or null when memory runs out.
HGLOBAL WriteClipBlock(const SClipBlock& block);
// FALSE for a block that is too short or whose offsets or strings leave it: it comes from outside.
BOOL ReadClipBlock(HGLOBAL block, SClipBlock& out);
// Fetches and reads the block of that format from the data; FALSE when there is none or it is damaged.
BOOL FetchClipBlock(COleDataObject* data, BOOL multi, SClipBlock& out);
