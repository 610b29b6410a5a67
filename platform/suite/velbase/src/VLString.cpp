/*
 * Strips blanks, tabs and line ends from both ends in place.
 */
#include "velbase/VLString.h"

const CString& VLString::Trim(CString& str) {
    static constexpr const char* kBlanks = " \t\r\n";
    str.TrimRight(kBlanks);
    str.TrimLeft(kBlanks);
    return str;
}
