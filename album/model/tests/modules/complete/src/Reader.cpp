// A reader of older albums for the tests: each call leaves a trace of its arguments and answers from them.

#include "base/Types.h"

#include <cstdio>
#include <cstring>

extern "C" {

// The length of the path comes back as the entry count, which shows the string arrived whole. A
// path that starts with X gives status 5; an empty one gives 0 entries and status 0.
LONG OpenAlbum(const char* path, LONG* entries) {
    *entries = LONG(std::strlen(path));
    return path[0] == 'X' ? 5 : 0;
}

void CloseAlbum() {}

// The text names the size it was given, and snprintf cuts it to fit.
LONG GetCategory(char* name, LONG size) {
    std::snprintf(name, size_t(size), "size %d", int(size));
    return 0;
}

LONG GetPicture(char* path, LONG pathSize, char* description, LONG descriptionSize, char* secondPath,
                LONG secondPathSize, char* volumeLabel, LONG labelSize, char* discName, LONG discNameSize,
                LONG* driveType, LONG index) {
    std::snprintf(path, size_t(pathSize), "path %d", int(pathSize));
    std::snprintf(description, size_t(descriptionSize), "description %d", int(descriptionSize));
    std::snprintf(secondPath, size_t(secondPathSize), "second %d", int(secondPathSize));
    std::snprintf(volumeLabel, size_t(labelSize), "label %d", int(labelSize));
    std::snprintf(discName, size_t(discNameSize), "disc %d", int(discNameSize));
    *driveType = 5;
    // Indexes below 3 give 1000 + index, so 2 gives 1002; from 3 on the answer is 1.
    return index >= 3 ? 1 : 1000 + index;
}
}
