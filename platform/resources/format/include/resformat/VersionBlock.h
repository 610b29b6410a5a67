#pragma once
// The version resource: a tree of nodes {wLength, wValueLength, wType, key, value, children}.

#include "base/Types.h"

#include <span>
#include <string>
#include <vector>

struct VLVersionNode {
    std::u16string key;
    WORD type = 0;          // 0 binary, 1 text
    size_t valueOffset = 0; // from the start of the block
    size_t valueBytes = 0;  // text values: characters times two, the terminator included
    std::vector<VLVersionNode> children;
};

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr WORD VL_FIXEDFILEINFO_SIZE = 52;

// Checks every length of the tree against its parent and the block; the root must be "VS_VERSION_INFO"
// with a 52-byte fixed record that starts with the signature. Returns the block's own length (its wLength).
size_t VLParseVersionBlock(std::span<const BYTE> block, VLVersionNode& root, std::string* why = nullptr);
