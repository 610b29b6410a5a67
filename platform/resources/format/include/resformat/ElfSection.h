#pragma once
// One named section of an ELF file on disk, read without loading the file.

#include "base/Types.h"

#include <string>
#include <vector>

// Reads section `name` of a 64-bit little-endian ELF file; false, with the reason, when the file is not one
// or any header, offset or size points outside it.
bool VLReadElfSection(const std::string& nativePath, const char* name, std::vector<BYTE>& out,
                      std::string* why = nullptr);

// The version resource of a module file: the block from its .vlrsrc section, checked throughout.
// Returns the block's length, 0 when the file has none or it does not check.
size_t VLReadFileVersionBlock(const std::string& nativePath, std::vector<BYTE>& block,
                              std::string* why = nullptr);
