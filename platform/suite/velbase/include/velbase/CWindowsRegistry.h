#pragma once
// WIN.INI through the profile functions. Values are read whole, however long.

#include "base/CString.h"

class CWindowsRegistry {
public:
    CWindowsRegistry() = default;
    CWindowsRegistry& operator=(const CWindowsRegistry&) { return *this; }

    static CString GetSectionIntl() { return "intl"; }

    // The default when the key is missing.
    static CString Read(LPCSTR section, LPCSTR key, LPCSTR def);
    static BOOL Write(LPCSTR section, LPCSTR key, LPCSTR value);
    // By string id: a string that does not load reads the default and writes nothing.
    static CString Read(LPCSTR section, UINT id, LPCSTR def);
    static BOOL Write(LPCSTR section, UINT id, LPCSTR value);

    template <class K> static CString ReadSectionIntl(K key, LPCSTR def) {
        return Read(GetSectionIntl(), key, def);
    }
    template <class K> static BOOL WriteSectionIntl(K key, LPCSTR value) {
        return Write(GetSectionIntl(), key, value);
    }
};
