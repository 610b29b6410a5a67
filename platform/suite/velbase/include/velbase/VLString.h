#pragma once
// The suite's string: the class library's string with a few helpers of its own.

#include "base/CString.h"

class VLString : public CString {
public:
    VLString() = default;
    VLString(const CString& s) : CString(s) {}
    VLString(const char* psz) : CString(psz) {}
    VLString(const VLString&) = default;
    VLString& operator=(const VLString&) = default;
    VLString& operator=(const CString& s) {
        CString::operator=(s);
        return *this;
    }
    VLString& operator=(const char* psz) {
        CString::operator=(psz);
        return *this;
    }
    ~VLString() = default;

    // Strips blanks, tabs, CR and LF at both ends, in place.
    static const CString& Trim(CString& str);
};
