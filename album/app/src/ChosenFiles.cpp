#include "app/ChosenFiles.h"

SChosenFiles SplitChosenFiles(const char* buffer, size_t length, bool nulSeparated) {
    SChosenFiles out;
    if (!buffer) return out;
    const char separator = nulSeparated ? '\0' : ' ';
    size_t at = 0;
    bool firstPart = true;
    while (at < length) {
        size_t end = at;
        while (end < length && buffer[end] != separator && buffer[end] != '\0')
            ++end;
        CString part(buffer + at, int(end - at));
        if (firstPart) {
            out.first = part;
            firstPart = false;
        } else if (!part.IsEmpty()) {
            out.names.push_back(part);
        } else if (nulSeparated) {
            break; // the second NUL of the pair that ends the list
        }
        // A NUL always ends the blank form; in the NUL form a NUL right after the separator ends it.
        if (end >= length || (!nulSeparated && buffer[end] == '\0')) break;
        if (nulSeparated && end + 1 < length && buffer[end + 1] == '\0') break;
        at = end + 1;
    }
    return out;
}
