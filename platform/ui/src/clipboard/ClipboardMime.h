#pragma once
// The clipboard's MIME forms of formats, shared with drag and drop.

#include "base/GlobalMemory.h"

#include <QString>

#include <string>

QString VLClipMimeOf(UINT format);
// 0 when the MIME type is none of ours.
UINT VLClipFormatOfMime(const QString& mime);
// One format's data as it crosses, and a new block (or bitmap, or metafile picture) made from it.
std::string VLClipRawOf(UINT format, HGLOBAL h);
HGLOBAL VLClipBlockOfRaw(UINT format, const std::string& raw);
// A block's bytes, and a new moveable block holding bytes.
std::string VLBytesOfGlobal(HGLOBAL h);
HGLOBAL VLGlobalOfBytes(const std::string& bytes);
std::string VLClipTextToUtf8(const std::string& raw);
std::string VLClipUtf8ToText(const std::string& utf8);
