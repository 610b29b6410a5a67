// A reader of older albums for the import tests: it writes each call with its arguments to the file named
// by VL_READER_LOG. With VL_READER_NO_NUL set it fills every buffer to its last byte without a NUL and
// reports a negative entry count; otherwise it hands out two categories of A.BMP entries (two, then one).

#include "base/Types.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int g_category = 0;

void Trace(const char* format, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
    const char* log = std::getenv("VL_READER_LOG");
    if (!log) return;
    if (std::FILE* out = std::fopen(log, "a")) {
        std::fprintf(out, format, a, b, c, d, e, f);
        std::fputc('\n', out);
        std::fclose(out);
    }
}

bool NoNul() {
    return std::getenv("VL_READER_NO_NUL") != nullptr;
}

void Fill(char* buffer, LONG size, const char* text) {
    if (NoNul()) {
        std::memset(buffer, 'x', size_t(size));
        return;
    }
    std::snprintf(buffer, size_t(size), "%s", text);
}
} // namespace

extern "C" {

LONG OpenAlbum(const char*, LONG* entries) {
    Trace("OpenAlbum");
    g_category = 0;
    *entries = NoNul() ? -7 : 3;
    return 0;
}

void CloseAlbum() {
    Trace("CloseAlbum");
}

LONG GetCategory(char* name, LONG size) {
    Trace("GetCategory %ld", size);
    if (g_category >= 2) return 1;
    Fill(name, size, g_category == 0 ? "First" : "Second");
    ++g_category;
    return 0;
}

LONG GetPicture(char* path, LONG pathSize, char* description, LONG descriptionSize, char* secondPath,
                LONG secondPathSize, char* volumeLabel, LONG labelSize, char* discName, LONG discNameSize,
                LONG* driveType, LONG index) {
    Trace("GetPicture %ld %ld %ld %ld %ld %ld", pathSize, descriptionSize, secondPathSize, labelSize,
          discNameSize, index);
    if (index >= (g_category == 1 ? 2 : 1)) return 1;
    Fill(path, pathSize, "C:\\PICS\\A.BMP");
    Fill(description, descriptionSize, "old");
    Fill(secondPath, secondPathSize, "");
    Fill(volumeLabel, labelSize, "");
    Fill(discName, discNameSize, "");
    *driveType = 3;
    return 0;
}
}
