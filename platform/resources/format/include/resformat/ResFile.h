#pragma once
// The Win32 .res layout: a sequence of records, each a header (sizes, TYPE, NAME, flags, language) and its
// data.

#include "base/Types.h"

#include <span>
#include <string>
#include <vector>

// Resource type numbers.
enum : WORD {
    VLRT_CURSOR = 1,
    VLRT_BITMAP = 2,
    VLRT_ICON = 3,
    VLRT_MENU = 4,
    VLRT_DIALOG = 5,
    VLRT_STRING = 6,
    VLRT_FONTDIR = 7,
    VLRT_FONT = 8,
    VLRT_ACCELERATOR = 9,
    VLRT_RCDATA = 10,
    VLRT_MESSAGETABLE = 11,
    VLRT_GROUP_CURSOR = 12,
    VLRT_GROUP_ICON = 14,
    VLRT_VERSION = 16,
};

// Memory flags of a record; the loader keeps them but does not act on them.
enum : WORD {
    VLRES_MOVEABLE = 0x0010,
    VLRES_PURE = 0x0020,
    VLRES_PRELOAD = 0x0040,
    VLRES_DISCARDABLE = 0x1000,
};

constexpr WORD VLRES_LANGUAGE = 0x0409;

// A TYPE or NAME field: 0xFFFF and an ordinal, or an upper-case UTF-16 name.
struct VLResId {
    WORD ordinal = 0;
    std::u16string name;

    static VLResId Ordinal(WORD n) { return VLResId{n, {}}; }
    static VLResId Name(std::u16string s);
    bool IsOrdinal() const { return name.empty(); }
    bool operator==(const VLResId& o) const { return ordinal == o.ordinal && name == o.name; }
    // Ordinals before names, each in ascending order: the order records are written in.
    bool operator<(const VLResId& o) const;
};

// One record as read from a blob; data points into the blob.
struct VLResEntry {
    VLResId type;
    VLResId name;
    DWORD dataVersion = 0;
    WORD memoryFlags = 0;
    WORD language = 0;
    DWORD version = 0;
    DWORD characteristics = 0;
    std::span<const BYTE> data;
};

// One record to write.
struct VLResRecord {
    VLResId type;
    VLResId name;
    WORD memoryFlags = VLRES_MOVEABLE | VLRES_PURE;
    WORD language = VLRES_LANGUAGE;
    std::vector<BYTE> data;
};

// Reads every record; false, with the reason in *why, when a size, offset or name runs past the blob.
// The empty record that opens a .res file is skipped.
bool VLParseResBlob(std::span<const BYTE> blob, std::vector<VLResEntry>& out, std::string* why = nullptr);

// Writes the opening empty record and then the records in the order given.
std::vector<BYTE> VLWriteResBlob(const std::vector<VLResRecord>& records);

// "RT_DIALOG", "31998" or "\"STYLES\"", as listings show them.
std::string VLResTypeLabel(const VLResId& type);
std::string VLResIdLabel(const VLResId& id);
