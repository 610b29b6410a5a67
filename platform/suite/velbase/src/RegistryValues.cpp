/*
 * Reads, writes, deletes and lists values of keys below HKEY_CURRENT_USER. Each call opens the key
 * for itself, and the Key holder closes it on return, so no handle outlives a call. Typed reads go
 * through QueryBytes and typed writes through SetBytes, which creates a missing key. A parser for
 * decimal text stands apart from the registry work.
 */
#include "RegistryValues.h"

#include "settings/Registry.h"

#include <climits>
#include <memory>

namespace {

// An empty path would mean HKEY_CURRENT_USER itself, and an empty name the key's default value.
bool Usable(const CString& keyPath, LPCSTR name) {
    return !keyPath.IsEmpty() && name && *name;
}

// Closes the key when it goes out of scope.
struct KeyCloser {
    void operator()(HKEY__* key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<HKEY__, KeyCloser>;

enum class Access { read, write, create };

// Only create makes a missing key; read and write need an existing one. The result is null on
// failure.
Key OpenKey(const CString& keyPath, Access access) {
    HKEY key = nullptr;
    LONG rc = access == Access::create
                  ? RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &key, nullptr)
                  : RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0,
                                 access == Access::read ? KEY_READ : KEY_ALL_ACCESS, &key);
    return Key(rc == ERROR_SUCCESS ? key : nullptr);
}

// The value's type and bytes; false when it is missing.
bool QueryBytes(const CString& keyPath, LPCSTR name, DWORD& type, std::vector<BYTE>& bytes) {
    if (!Usable(keyPath, name)) return false;
    Key key = OpenKey(keyPath, Access::read);
    if (!key) return false;
    DWORD size = 0;
    if (RegQueryValueEx(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    // At least one byte, so that data() is not null: a null buffer would ask for the size only.
    // The size is queried first and read second; if the value grows in between, the second query
    // fails and so does the read.
    bytes.assign(size ? size : 1, 0);
    if (RegQueryValueEx(key.get(), name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return false;
    bytes.resize(size);
    return true;
}

BOOL SetBytes(const CString& keyPath, LPCSTR name, DWORD type, const BYTE* bytes, DWORD size) {
    if (!Usable(keyPath, name)) return FALSE;
    Key key = OpenKey(keyPath, Access::create);
    return key && RegSetValueEx(key.get(), name, 0, type, bytes, size) == ERROR_SUCCESS;
}

} // namespace

DWORD VLReadRegistryValue(const CString& keyPath, LPCSTR name, CString& text, DWORD& number) {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    if (!QueryBytes(keyPath, name, type, bytes)) return REG_NONE;
    if (type == REG_SZ) {
        // The text ends at its first NUL, or with the data when none was stored.
        size_t n = 0;
        while (n < bytes.size() && bytes[n])
            ++n;
        text = CString(reinterpret_cast<const char*>(bytes.data()), int(n));
        return REG_SZ;
    }
    // A REG_DWORD of another length counts as no value; text and number stay as they were.
    if (type == REG_DWORD && bytes.size() == 4) {
        number = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
        return REG_DWORD;
    }
    return REG_NONE;
}

bool VLReadRegistryText(const CString& keyPath, LPCSTR name, CString& text) {
    DWORD number = 0;
    switch (VLReadRegistryValue(keyPath, name, text, number)) {
    case REG_SZ:
        return true;
    case REG_DWORD:
        // 0xFFFFFFFF reads as "-1".
        text = VLFormat("%d", int32_t(number));
        return true;
    default:
        return false;
    }
}

bool VLReadRegistryBinary(const CString& keyPath, LPCSTR name, std::vector<BYTE>& bytes) {
    DWORD type = REG_NONE;
    return QueryBytes(keyPath, name, type, bytes) && type == REG_BINARY;
}

BOOL VLWriteRegistryText(const CString& keyPath, LPCSTR name, LPCSTR text) {
    CString s(text);
    // The terminating NUL is stored too: "abc" takes 4 bytes.
    return SetBytes(keyPath, name, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                    DWORD(s.GetLength() + 1));
}

BOOL VLWriteRegistryDword(const CString& keyPath, LPCSTR name, DWORD number) {
    const BYTE bytes[4] = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    return SetBytes(keyPath, name, REG_DWORD, bytes, 4);
}

BOOL VLWriteRegistryBinary(const CString& keyPath, LPCSTR name, const BYTE* bytes, DWORD size) {
    return SetBytes(keyPath, name, REG_BINARY, bytes, size);
}

BOOL VLDeleteRegistryValue(const CString& keyPath, LPCSTR name) {
    if (!Usable(keyPath, name)) return FALSE;
    // Opened for write, not create, so that deleting from a missing key does not make it.
    Key key = OpenKey(keyPath, Access::write);
    return key && RegDeleteValue(key.get(), name) == ERROR_SUCCESS;
}

BOOL VLDeleteRegistryTree(const CString& keyPath) {
    if (keyPath.IsEmpty()) return FALSE;
    {
        // This inner block closes the key before RegDeleteKey removes it below.
        Key key = OpenKey(keyPath, Access::read);
        if (!key) return TRUE;
        // Subkeys first: a key with subkeys cannot be deleted.
        std::vector<CString> subkeys;
        char name[1024];
        // The names are collected before anything is deleted, because deleting during the
        // enumeration would shift the indexes and skip subkeys.
        for (DWORD i = 0; RegEnumKey(key.get(), i, name, sizeof name) == ERROR_SUCCESS; ++i)
            subkeys.emplace_back(name);
        for (const CString& sub : subkeys)
            if (!VLDeleteRegistryTree(keyPath + "\\" + sub)) return FALSE;
    }
    return RegDeleteKey(HKEY_CURRENT_USER, keyPath) == ERROR_SUCCESS;
}

std::vector<CString> VLRegistryValueNames(const CString& keyPath) {
    std::vector<CString> names;
    if (keyPath.IsEmpty()) return names;
    Key key = OpenKey(keyPath, Access::read);
    if (!key) return names;
    std::vector<char> name(256);
    for (DWORD i = 0;;) {
        // Set anew on each pass, since the call overwrites it. When the name does not fit, the
        // buffer doubles and the same index is tried again; i moves on only after a name is taken.
        DWORD cch = DWORD(name.size());
        LONG rc = RegEnumValue(key.get(), i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA && name.size() < 65536) {
            name.resize(name.size() * 2);
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(name.data(), int(cch));
        ++i;
    }
    return names;
}

// " -12abc" gives -12, while "- 5" gives the default because the sign must touch the digits. Once
// the value exceeds INT_MAX, further digits are passed over without being added, so a long long
// cannot overflow: 99999999999 stops at 9999999999 and comes back as INT_MAX.
int VLParseDecimal(LPCSTR text, int def) {
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return def;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= INT_MAX) value = value * 10 + (*p - '0');
    // Negated before the limits are applied, so that -2147483648 comes through exactly.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}
