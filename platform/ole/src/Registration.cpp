// Class ids as text and the class entries of HKCR.

#include "modules/Modules.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Returns -1 for anything but a hex digit; CLSIDFromString tests for that before it combines
// digits.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The default value of HKCR\<key>, or "" when missing.
bool QueryDefault(const std::string& key, std::string& out) {
    char buf[1024];
    LONG n = sizeof buf;
    // On failure out stays as the caller had it, so callers pass an empty string or look at the
    // result first.
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &n) != ERROR_SUCCESS) return false;
    buf[sizeof buf - 1] = 0;
    out = buf;
    return true;
}

// Replaces %1 to %5 by subs[0] to subs[4], so subs must hold five strings. Any other % is copied
// as it stands. Inserted text is not scanned again: a path containing "%1" comes through
// unchanged.
std::string Substitute(const std::string& in, const std::string* subs) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '5') {
            out += subs[in[i + 1] - '1'];
            ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

// Entries as "key\0value", ended by a null.
const LPCSTR kDispatchEntries[] = {"%2\0%5",
                                   "%2\\CLSID\0%1",
                                   "CLSID\\%1\0%5",
                                   "CLSID\\%1\\ProgID\0%2",
                                   "CLSID\\%1\\LocalServer32\0%3",
                                   "CLSID\\%1\\DefaultIcon\0%3,0",
                                   nullptr};
// The explicit \0 is needed even where the value is empty, because WriteEntries reads on past the
// key's null. A value must not start with an octal digit, which the compiler would join to the \0.
const LPCSTR kServerEntries[] = {"%2\\Insertable\0",
                                 "CLSID\\%1\\Insertable\0",
                                 "CLSID\\%1\\AuxUserType\\2\0%4",
                                 "CLSID\\%1\\Verb\\0\0&Edit,0,2",
                                 "%2\\protocol\\StdFileEditing\\server\0%3",
                                 nullptr};

// Stops at the first failed write; entries written before it stay in the registry.
bool WriteEntries(const LPCSTR* entries, const std::string* subs, bool onlyWhenMissing = false) {
    for (const LPCSTR* e = entries; *e; ++e) {
        std::string key = Substitute(*e, subs);
        // The value begins one past the key's null: in "%2\0%5" the key has length 2, so the value
        // starts at offset 3.
        std::string value = Substitute(*e + std::char_traits<char>::length(*e) + 1, subs);
        std::string existing;
        // A key that exists with an empty value counts as missing and is written.
        if (onlyWhenMissing && QueryDefault(key, existing) && !existing.empty()) continue;
        if (RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), DWORD(value.size())) !=
            ERROR_SUCCESS)
            return false;
    }
    return true;
}

} // namespace

CString VLStringFromCLSID(REFCLSID c) {
    char buf[40];
    // The text takes 38 characters and a null, which fits the 40 bytes.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(c.Data1),
                  unsigned(c.Data2), unsigned(c.Data3), c.Data4[0], c.Data4[1], c.Data4[2], c.Data4[3],
                  c.Data4[4], c.Data4[5], c.Data4[6], c.Data4[7]);
    return buf;
}

// The whole text is checked before out is touched, so a failing call leaves it unchanged.
HRESULT CLSIDFromString(LPCSTR s, LPCLSID out) {
    // {8-4-4-4-12}: the hex digit positions, the dashes between.
    if (!s || !out || std::char_traits<char>::length(s) != 38 || s[0] != '{' || s[37] != '}')
        return CO_E_CLASSSTRING;
    std::string hex;
    for (int i = 1; i < 37; ++i) {
        // Dashes must stand at these four places and nowhere else, which leaves 32 digits in hex.
        bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash != (s[i] == '-')) return CO_E_CLASSSTRING;
        if (!dash) {
            if (Hex(s[i]) < 0) return CO_E_CLASSSTRING;
            hex += s[i];
        }
    }
    // Combines n digits, the highest first: "4E5F" gives 0x4E5F.
    auto val = [&](size_t at, size_t n) {
        unsigned long v = 0;
        for (size_t i = 0; i < n; ++i)
            v = v << 4 | unsigned(Hex(hex[at + i]));
        return v;
    };
    out->Data1 = DWORD(val(0, 8));
    out->Data2 = WORD(val(8, 4));
    out->Data3 = WORD(val(12, 4));
    // Data4 is filled byte by byte in text order: digits 16 and 17 give Data4[0], digits 30 and 31
    // give Data4[7].
    for (int i = 0; i < 8; ++i)
        out->Data4[i] = BYTE(val(16 + 2 * size_t(i), 2));
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCSTR progID, LPCLSID out) {
    std::string clsid;
    if (!progID || !*progID || !out || !QueryDefault(std::string(progID) + "\\CLSID", clsid))
        return CO_E_CLASSSTRING;
    return CLSIDFromString(clsid.c_str(), out);
}

HRESULT OleRegEnumVerbs(REFCLSID clsid, std::vector<OLEVERB>& verbs) {
    verbs.clear();
    std::string base = "CLSID\\" + std::string(VLStringFromCLSID(clsid).c_str());
    HKEY key;
    // Opened only to tell a class that is not registered from one that has no verbs.
    if (RegOpenKey(HKEY_CLASSES_ROOT, base.c_str(), &key) != ERROR_SUCCESS) return REGDB_E_CLASSNOTREG;
    RegCloseKey(key);
    if (RegOpenKey(HKEY_CLASSES_ROOT, (base + "\\Verb").c_str(), &key) != ERROR_SUCCESS)
        return OLEOBJ_E_NOVERBS;
    char name[64];
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        char* end = nullptr;
        long n = std::strtol(name, &end, 10);
        std::string v;
        // A subkey whose name is not a whole decimal number, or that has no value, is skipped
        // without failing the call.
        if (!end || *end || !QueryDefault(base + "\\Verb\\" + name, v)) continue;
        OLEVERB verb;
        verb.lVerb = LONG(n);
        // The value reads name,flags,attributes: "&Edit,0,2" gives the name "&Edit", flags 0 and
        // attributes 2. Parts that are missing leave their fields untouched.
        size_t c1 = v.find(',');
        verb.strVerbName = v.substr(0, c1).c_str();
        if (c1 != std::string::npos) {
            verb.fuFlags = DWORD(std::strtoul(v.c_str() + c1 + 1, &end, 10));
            size_t c2 = v.find(',', c1 + 1);
            if (c2 != std::string::npos) verb.grfAttribs = DWORD(std::strtoul(v.c_str() + c2 + 1, &end, 10));
        }
        verbs.push_back(verb);
    }
    RegCloseKey(key);
    // Key order is by name; verbs come by number.
    std::sort(verbs.begin(), verbs.end(),
              [](const OLEVERB& a, const OLEVERB& b) { return a.lVerb < b.lVerb; });
    return verbs.empty() ? OLEOBJ_E_NOVERBS : S_OK;
}

BOOL AfxOleRegisterServerClass(REFCLSID clsid, LPCSTR progID, LPCSTR shortName, LPCSTR longName,
                               OLE_APPTYPE type, const LPCSTR* entries, LPCSTR module,
                               const LPCSTR* whenMissing) {
    if (!progID || !*progID) return FALSE;
    std::string path;
    if (module) {
        path = module;
    } else {
        char buf[1024];
        DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
        // A result that fills the buffer means a cut path, which must not be registered.
        if (n == 0 || n >= sizeof buf) return FALSE;
        path.assign(buf, n);
    }
    // In the order of %1 to %5: class id, ProgID, program path, short name, long name. A missing
    // long name falls back to the short name, then to the ProgID.
    std::string subs[5] = {VLStringFromCLSID(clsid).c_str(), progID, path, shortName ? shortName : progID,
                           longName ? longName : (shortName ? shortName : progID)};
    // Passing either table replaces the built-in entries. This one is written first, so where both
    // name a key, the value from entries is the one that stays.
    if (whenMissing && !WriteEntries(whenMissing, subs, true)) return FALSE;
    if (entries) return WriteEntries(entries, subs);
    if (whenMissing) return TRUE;
    if (!WriteEntries(kDispatchEntries, subs)) return FALSE;
    if (type == OAT_SERVER || type == OAT_INPLACE_SERVER) return WriteEntries(kServerEntries, subs);
    return TRUE;
}
