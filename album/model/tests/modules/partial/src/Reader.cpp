// A reader of older albums that lacks GetPicture.

#include "base/Types.h"

extern "C" {

LONG OpenAlbum(const char*, LONG* entries) {
    *entries = 0;
    return 0;
}

void CloseAlbum() {}

LONG GetCategory(char*, LONG) {
    return 1;
}
}
