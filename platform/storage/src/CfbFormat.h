/*
 * Holds the constants that the compound-file reader and writer share: reserved sector numbers,
 * fixed sizes, and byte offsets within the header and a directory entry. Two static_asserts tie
 * the offset tables to the sizes of the records they describe.
 */
#pragma once
// The compound-file format's numbers and field offsets.

#include <cstdint>

namespace cfb {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Ordinary sector numbers stay below this value, so the markers that follow cannot be mistaken for
// a position in the file.
constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
// Same bits as kFreeSect, but used for directory entry links rather than sector numbers.
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMaxRegSid = 0xFFFFFFFA;

constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kSectorSize3 = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kHeaderDifat = 109;

// Header fields.
constexpr uint32_t kHdrMinorVersion = 24;
constexpr uint32_t kHdrMajorVersion = 26;
constexpr uint32_t kHdrByteOrder = 28;
constexpr uint32_t kHdrSectorShift = 30;
constexpr uint32_t kHdrMiniSectorShift = 32;
constexpr uint32_t kHdrDirSectors = 40;
constexpr uint32_t kHdrFatSectors = 44;
constexpr uint32_t kHdrFirstDirSector = 48;
constexpr uint32_t kHdrTransaction = 52;
constexpr uint32_t kHdrMiniCutoff = 56;
constexpr uint32_t kHdrFirstMiniFat = 60;
constexpr uint32_t kHdrMiniFatSectors = 64;
constexpr uint32_t kHdrFirstDifat = 68;
constexpr uint32_t kHdrDifatSectors = 72;
constexpr uint32_t kHdrDifat = 76;
// The header's own table fills it to the end: 76 + 4 * 109 = 512.
static_assert(kHdrDifat + 4 * kHeaderDifat == kHeaderSize);

// Directory entry fields.
constexpr uint32_t kEntName = 0;
// Counts bytes and includes the terminating null, so a 31-character name is stored as 64.
constexpr uint32_t kEntNameLength = 64;
constexpr uint32_t kEntType = 66;
constexpr uint32_t kEntColor = 67;
constexpr uint32_t kEntLeft = 68;
constexpr uint32_t kEntRight = 72;
constexpr uint32_t kEntChild = 76;
constexpr uint32_t kEntClsid = 80;
constexpr uint32_t kEntStateBits = 96;
constexpr uint32_t kEntCtime = 100;
constexpr uint32_t kEntMtime = 108;
constexpr uint32_t kEntStart = 116;
constexpr uint32_t kEntSize = 120;
static_assert(kEntSize + 8 == kEntrySize);

constexpr uint8_t kTypeEmpty = 0;
constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kBlack = 1;

} // namespace cfb
