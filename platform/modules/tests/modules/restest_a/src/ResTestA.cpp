// Extension module A of the chain tests: it asks the chain for strings it may not have itself.

#include "modules/VLExport.h"

#include "base/CString.h"

#include <cstring>

extern "C" int LoadStringFromA(UINT id, char* buf, int size) {
    CString s;
    s.LoadString(id);
    int n = vlmin(s.GetLength(), size - 1);
    std::memcpy(buf, s.c_str(), size_t(n));
    buf[n] = 0;
    return n;
}
