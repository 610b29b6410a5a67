#pragma once
// Writes a whole compound file, version 3: 512-byte sectors, 64-byte mini sectors, cut-off 4096.

#include "StorageTree.h"

// Lays the tree out and streams the image into sink: header, stream data, mini stream, mini FAT,
// directory, FAT, DIFAT. The directory is a balanced tree ordered by name key, every node black.
void WriteCompoundFile(const Node& root, ImageSink& sink);
