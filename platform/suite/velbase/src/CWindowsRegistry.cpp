/*
 * Reads and writes profile strings, with the key given as text or as a string resource id. The id
 * forms load the key's name and hand over to the text forms, so an empty section or key gives the
 * default on reading and FALSE on writing in both.
 */
#include "velbase/CWindowsRegistry.h"

#include "settings/Profile.h"

#include <vector>

namespace {

bool KeyName(UINT id, CString& key) {
    return key.LoadString(id) && !key.IsEmpty();
}

} // namespace

CString CWindowsRegistry::Read(LPCSTR section, LPCSTR key, LPCSTR def) {
    if (!section || !*section || !key || !*key) return CString(def);
    // A value that fills the buffer may have been cut: read it again with twice the room.
    std::vector<char> buf(1024);
    for (;;) {
        DWORD n = GetProfileString(section, key, def ? def : "", buf.data(), DWORD(buf.size()));
        // 1022 characters are returned; 1023 and the NUL fill all 1024 bytes, so the loop goes
        // round with 2048.
        if (n + 1 < buf.size()) return CString(buf.data(), int(n));
        buf.resize(buf.size() * 2);
    }
}

BOOL CWindowsRegistry::Write(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section || !*section || !key || !*key) return FALSE;
    return WriteProfileString(section, key, value ? value : "");
}

CString CWindowsRegistry::Read(LPCSTR section, UINT id, LPCSTR def) {
    CString key;
    return KeyName(id, key) ? Read(section, key, def) : CString(def);
}

BOOL CWindowsRegistry::Write(LPCSTR section, UINT id, LPCSTR value) {
    CString key;
    return KeyName(id, key) ? Write(section, key, value) : FALSE;
}
