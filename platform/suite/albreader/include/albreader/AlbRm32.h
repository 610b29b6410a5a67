#pragma once
// ALB_RM32.DLL, the reader of older albums, over a text file of our own. Loaded by name; its four entries
// are looked up by name.
//
// The file, Windows-1252 text, one record a line (CR LF or LF):
//   VLALBUM 1                      the first line, exactly
//   CATEGORY <name>                starts a category; the name is not empty
//   PICTURE <primary>|<description>|<second>|<volume label>|<disc name>|<drive type>
//                                  an entry of the category above it; exactly six fields, the drive type
//                                  a decimal number 0-6 (2 removable, 5 CD-ROM); the second path, the
//                                  label and the disc name may be empty
// Blank lines and lines starting with ';' are skipped. A field longer than its buffer's room (259 for
// names, paths and descriptions, 255 for labels and disc names), a PICTURE before the first CATEGORY, a
// control character in a field or any other line makes the whole file malformed.

#include "base/Types.h"

extern "C" {
// 0 when the album is open, with the number of its entries; 1 when the file cannot be read, 2 when it
// is malformed. A second open closes the first album.
using VLOpenAlbumFn = LONG (*)(const char* path, LONG* entries);
using VLCloseAlbumFn = void (*)();
// Moves on to the next category: 0 with its name (cut to the buffer), 1 when there is none.
using VLGetCategoryFn = LONG (*)(char* name, LONG size);
// Entry index of the current category into the buffers (each cut to its size): 0, or 1 when the category
// has no such entry (also before the first category and with no album open).
using VLGetPictureFn = LONG (*)(char* path, LONG pathSize, char* description, LONG descriptionSize,
                                char* secondPath, LONG secondPathSize, char* volumeLabel, LONG labelSize,
                                char* discName, LONG discNameSize, LONG* driveType, LONG index);
}
