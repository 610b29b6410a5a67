#pragma once
// Picture files decoded into packed DIBs: BMP, PNG, JPEG and GIF, TIFF and WebP when Qt's image-format
// plug-ins are installed. Nothing of Qt shows here.

#include "base/Types.h"

#include <vector>

// A BITMAPINFOHEADER, a colour table for 1- and 8-bit images, bottom-up rows padded to 4 bytes, and the
// file's pixels per metre (Qt's default for a PNG or JPEG that records none; a BMP's own fields, 0 too). Indexed images stay indexed; others become 24 bits, or 32 with an alpha channel
// (its fourth byte). FALSE, with the vector empty, for a file that cannot be read or decoded.
// With a fit size, a larger picture is scaled down to fit inside it, keeping its proportions (0 leaves
// that side free); a smaller one keeps its size.
BOOL VLDecodePictureFile(LPCSTR lpszDosPath, std::vector<BYTE>& packedDib, int fitWidth = 0,
                         int fitHeight = 0);

// Reads a picture file and writes it again in the format its target's extension names (".bmp", ".png",
// ".jpg", ...). FALSE when the source cannot be read, the extension names no format Qt writes, or the
// write fails (no partial file is left).
BOOL VLConvertPictureFile(LPCSTR lpszSourceDosPath, LPCSTR lpszTargetDosPath);
