#pragma once
// The native half of the file calls, shared by CFile, CStdioFile and the Win32 handle calls.

#include "base/Win32File.h"

#include <string>
#include <sys/stat.h>

namespace vl_files_detail {

struct OpenSpec {
    bool read = true;
    bool write = false;
    bool shareRead = true;
    bool shareWrite = true;
    DWORD disposition = OPEN_EXISTING;
    bool readOnlyAttr = false; // a new file gets no write bits
};

// Opens a native file as Win32 would: directories and read-only files refused for writing, share modes
// checked before anything is truncated. The fd, or -1 with *pErr set; *pExisted tells whether the file was
// there before.
int OpenNative(const std::string& native, const OpenSpec& spec, LONG* pErr, bool* pExisted = nullptr);
// All bytes, or FALSE with errno set; the write-failure hook is honoured here.
bool WriteAll(int fd, const void* p, size_t n);
// Win32 attribute bits of a native file (FILE_ATTRIBUTE_NORMAL is not added here).
DWORD AttributesOf(const struct stat& st, const std::string& native);
// Read-only on or off; directories keep their bits.
bool ApplyReadOnly(const std::string& native, bool readOnly);

} // namespace vl_files_detail
