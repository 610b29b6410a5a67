/*
 * Implements the registry calls over three hive files under the state root. A call takes the
 * state's mutex, turns its handle into a hive and a path with Resolve, and gets an up-to-date hive
 * from Hive. Reads then walk from the hive's root, while writes run inside VLRegistryHive::Modify
 * and set changed when they altered something. Names and REG_SZ text are cp1252 at the interface
 * and UTF-8 in the hive; other value types pass through as raw bytes. Handles hold paths and not
 * pointers, so they outlast a reload of the hive.
 */
#include "settings/Registry.h"
#include "settings/SettingsHooks.h"

#include "VLNameText.h"
#include "VLIniStore.h"
#include "VLRegistryHive.h"
#include "VLSettingsState.h"

#include "base/StateDirs.h"

#include <cstring>
#include <mutex>

using vlsettings::Cp1252ToUtf8;
using vlsettings::FoldName;
using vlsettings::Utf8ToCp1252;

namespace {

// These values index the hives array and the two name tables in Hive, so their order must match
// those tables.
enum HiveId { kCurrentUser, kLocalMachine, kUsers, kHiveCount };

// A handle names a path: keys are found afresh at every call, since another process may have
// rewritten the file in between.
struct KeyRef {
    int hive = kCurrentUser;
    std::vector<std::string> path;
    // Set for the fixed root handles: their levels are made on demand when written, and closing
    // them does nothing.
    bool predefined = false;
};

// The mutex guards every other member. State, Hive, Resolve and NewHandle do not lock, so their
// callers must hold it already; it is not recursive.
struct RegistryState {
    std::mutex mutex;
    std::unique_ptr<VLRegistryHive> hives[kHiveCount];
    std::map<uint32_t, KeyRef> handles;
    uint32_t next = 0x10000;
    int stale = 0;
};

RegistryState& State() {
    static RegistryState s;
    return s;
}

VLRegistryHive& Hive(int id) {
    static const char* const kRoots[kHiveCount] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
    static const char* const kFiles[kHiveCount] = {"HKCU.reg", "HKLM.reg", "HKU.reg"};
    auto& hive = State().hives[id];
    // The root directory is read only when the hive object is made. A later change of root has no
    // effect until VLRebindSettingsStore drops the object.
    if (!hive) hive = std::make_unique<VLRegistryHive>(kRoots[id], VLRootDir() + "/registry/" + kFiles[id]);
    // Refreshing at each call lets this process see what another one has saved. Key pointers from
    // an earlier call must not be kept across it.
    hive->Refresh();
    return *hive;
}

} // namespace

void VLRebindSettingsStore() {
    {
        std::lock_guard<std::mutex> guard(State().mutex);
        // Only the hives are dropped. Open handles stay in the table and will name the same paths
        // under the new root, giving ERROR_KEY_DELETED where the key does not exist there.
        for (auto& hive : State().hives)
            hive.reset();
    }
    vlsettings::ForgetIniFiles();
}

namespace {

// Fills out with the hive and path behind a handle. A handle that is neither predefined nor in the
// table adds one to the stale count, so each call should resolve its handle just once.
bool Resolve(HKEY h, KeyRef& out) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    out = KeyRef{};
    out.predefined = true;
    switch (v) {
    case 0x80000000:
        // This root is a view into another hive: it shares HKLM.reg and starts two levels down, so
        // its path is not empty though it is predefined.
        out.hive = kLocalMachine, out.path = {"Software", "Classes"};
        return true;
    case 0x80000001:
        out.hive = kCurrentUser;
        return true;
    case 0x80000002:
        out.hive = kLocalMachine;
        return true;
    case 0x80000003:
        out.hive = kUsers;
        return true;
    default:
        break;
    }
    auto& s = State();
    // A value wider than 32 bits is turned away before the cast, which could otherwise cut it down
    // to the number of some open handle.
    auto it = v <= 0xFFFFFFFFu ? s.handles.find(uint32_t(v)) : s.handles.end();
    if (it == s.handles.end()) {
        ++s.stale;
        return false;
    }
    out = it->second;
    return true;
}

HKEY NewHandle(KeyRef ref) {
    auto& s = State();
    // A key opened below a predefined one is an ordinary key: once deleted, it must not come back
    // just because an old handle writes to it.
    ref.predefined = false;
    // Numbers count upwards, so a closed handle's number is not given out again at once and its
    // late use shows up as stale. The loop skips numbers in use and, after a wrap, those below
    // 0x10000.
    while (s.handles.count(s.next) || s.next < 0x10000)
        s.next = s.next < 0x10000 ? 0x10000 : s.next + 1;
    uint32_t id = s.next++;
    s.handles[id] = std::move(ref);
    return reinterpret_cast<HKEY>(uintptr_t(id));
}

// Splits a subkey path into UTF-8 names. One trailing backslash is allowed; an empty name is not,
// and a name with control characters cannot be stored in the hive file's key lines.
LONG Split(LPCSTR sub, std::vector<std::string>& parts) {
    parts.clear();
    if (!sub || !*sub) return ERROR_SUCCESS;
    std::string_view s(sub);
    // "A\B\" gives A and B. A lone backslash leaves an empty name and fails with
    // ERROR_BAD_PATHNAME, as does a doubled one in the middle.
    if (s.back() == '\\') s.remove_suffix(1);
    for (;;) {
        size_t slash = s.find('\\');
        std::string_view name = s.substr(0, slash);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        // The cast matters where char is signed: cp1252 letters from 0x80 up would be negative and
        // be refused as control characters.
        for (char c : name)
            if ((unsigned char)c < 0x20) return ERROR_INVALID_PARAMETER;
        parts.push_back(Cp1252ToUtf8(name));
        if (slash == std::string_view::npos) return ERROR_SUCCESS;
        s.remove_prefix(slash + 1);
    }
}

std::vector<std::string> Join(const KeyRef& base, const std::vector<std::string>& parts) {
    std::vector<std::string> path = base.path;
    path.insert(path.end(), parts.begin(), parts.end());
    return path;
}

// The key a handle names, for reading; a predefined key exists even before anything is under it.
const VLRegKey* KeyOf(const VLRegKey& root, const KeyRef& ref) {
    // Shared by every predefined key that has nothing stored yet, so it must stay empty; code that
    // writes goes through MutableKeyOf instead.
    static const VLRegKey kEmpty;
    const VLRegKey* key = root.Walk(ref.path, ref.path.size());
    return key ? key : ref.predefined ? &kEmpty : nullptr;
}

// The same key for writing; the levels of a predefined key are made on the way.
VLRegKey* MutableKeyOf(VLRegKey& root, const KeyRef& ref, bool& changed) {
    VLRegKey* key = &root;
    for (const std::string& name : ref.path) {
        VLRegKey* next = key->Child(name);
        if (!next) {
            // An opened key that has since been deleted is not made again; callers turn the NULL
            // into ERROR_KEY_DELETED.
            if (!ref.predefined) return nullptr;
            next = key->AddChild(name);
            changed = true;
        }
        key = next;
    }
    return key;
}

// The bytes a caller reads: REG_SZ text in cp1252 with its terminator, other data as stored.
std::string CallerBytes(const VLRegValue& v) {
    if (v.type != REG_SZ) return v.data;
    std::string text = Utf8ToCp1252(v.data);
    text += '\0';
    return text;
}

// Stops at the first NUL or after max bytes, so text passed without its terminator is accepted and
// p may be NULL when max is 0. The terminator is not stored; CallerBytes adds it back.
std::string StoredText(const char* p, size_t max) {
    size_t n = 0;
    while (n < max && p[n])
        ++n;
    return Cp1252ToUtf8(std::string_view(p, n));
}

LONG SetValue(VLRegKey& key, std::string name, DWORD type, std::string data, bool& changed) {
    if (VLRegValue* old = key.Value(name)) {
        // Writing what is already there leaves changed as it was, so the value alone gives no
        // reason to save.
        if (old->type == type && old->data == data) return ERROR_SUCCESS;
        // The value is altered in place and keeps its stored name and its position, which is its
        // index for RegEnumValue. New values go to the end.
        old->type = type;
        old->data = std::move(data);
    } else {
        key.values.push_back(VLRegValue{std::move(name), type, std::move(data)});
    }
    changed = true;
    return ERROR_SUCCESS;
}

// Serves all four open and create calls. The result is NULL on every failure after the pointer
// check, and a new handle is made only once the key is known to exist.
LONG OpenOrCreate(HKEY hKey, LPCSTR lpSubKey, bool create, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef base;
    if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (LONG rc = Split(lpSubKey, parts)) return rc;
    VLRegistryHive& hive = Hive(base.hive);
    const VLRegKey* baseKey = KeyOf(hive.Root(), base);
    // The handle is good but its key is gone. A missing subkey under a live key gives
    // ERROR_FILE_NOT_FOUND instead.
    if (!baseKey && !create) return ERROR_KEY_DELETED;
    if (baseKey && baseKey->Walk(parts, parts.size())) {
        // Opening a predefined key with no subkey hands back the same handle, so nothing is added
        // to the table and closing it is harmless.
        if (lpdwDisposition) *lpdwDisposition = REG_OPENED_EXISTING_KEY;
        *phkResult =
            parts.empty() && base.predefined ? hKey : NewHandle(KeyRef{base.hive, Join(base, parts)});
        return ERROR_SUCCESS;
    }
    if (!create) return baseKey ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    bool created = false;
    // The walk starts over from the root that Modify passes in. Missing levels are added along the
    // way: creating A\B\C where only A exists adds B and C. If every level turns out to be there,
    // created stays false and the disposition says the key was opened.
    LONG rc = hive.Modify([&](VLRegKey& root, bool& changed) -> LONG {
        VLRegKey* key = MutableKeyOf(root, base, changed);
        if (!key) return ERROR_KEY_DELETED;
        for (const std::string& name : parts) {
            VLRegKey* next = key->Child(name);
            if (!next) {
                next = key->AddChild(name);
                created = changed = true;
            }
            key = next;
        }
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = NewHandle(KeyRef{base.hive, Join(base, parts)});
    return ERROR_SUCCESS;
}

// Gives bytes to a caller's buffer by the registry's size rules.
LONG GiveBytes(const std::string& bytes, LPBYTE lpData, LPDWORD lpcbData) {
    // A short buffer receives no data, only the size it needs: "abc" as REG_SZ is 4 bytes, so a
    // buffer of 3 gets ERROR_MORE_DATA and 4. A NULL lpData with a count asks for the size alone.
    // Callers must have ruled out data without a count, since it is read here unchecked.
    if (lpData) {
        if (*lpcbData < bytes.size()) {
            *lpcbData = DWORD(bytes.size());
            return ERROR_MORE_DATA;
        }
        std::memcpy(lpData, bytes.data(), bytes.size());
    }
    if (lpcbData) *lpcbData = DWORD(bytes.size());
    return ERROR_SUCCESS;
}

} // namespace

int VLRegistryStaleHandleCount() {
    std::lock_guard<std::mutex> guard(State().mutex);
    return State().stale;
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    // Set value, create subkey, create link, delete, write DAC, write owner.
    constexpr REGSAM kChangeRights = 0x0002 | 0x0004 | 0x0020 | 0x10000 | 0x40000 | 0x80000;
    // Tested ahead of OpenOrCreate, so a denied call does not look at the handle and cannot add to
    // the stale count.
    if (vlsettings::DenyWriteAccess() && (samDesired & kChangeRights)) {
        if (phkResult) *phkResult = nullptr;
        return ERROR_ACCESS_DENIED;
    }
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, nullptr);
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                    PHKEY phkResult, LPDWORD lpdwDisposition) {
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

LONG RegCloseKey(HKEY hKey) {
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    // The table entry goes, so closing the same handle twice gives ERROR_INVALID_HANDLE and counts
    // as stale.
    if (!ref.predefined) State().handles.erase(uint32_t(reinterpret_cast<uintptr_t>(hKey)));
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY hKey) {
    // Every write already reached the disk before its call returned.
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    return Resolve(hKey, ref) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    const char* p = reinterpret_cast<const char*>(lpData);
    // Only REG_SZ is converted and cut at its NUL. Every other type keeps exactly cbData bytes,
    // including any terminators inside them. NULL data with a count of 0 stores an empty value.
    std::string data = dwType == REG_SZ ? StoredText(p, cbData) : std::string(p ? p : "", p ? cbData : 0);
    // A NULL name means the key's default value, which is stored under the empty name.
    std::string name = Cp1252ToUtf8(lpValueName ? lpValueName : "");
    return Hive(ref.hive).Modify([&](VLRegKey& root, bool& changed) -> LONG {
        VLRegKey* key = MutableKeyOf(root, ref, changed);
        if (!key) return ERROR_KEY_DELETED;
        return SetValue(*key, name, dwType, data, changed);
    });
}

// Sets the default value of the subkey, making missing levels on the way. The length argument is
// ignored: the text runs to its NUL.
LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
    if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (LONG rc = Split(lpSubKey, parts)) return rc;
    std::string text = Cp1252ToUtf8(lpData);
    return Hive(ref.hive).Modify([&](VLRegKey& root, bool& changed) -> LONG {
        VLRegKey* key = MutableKeyOf(root, ref, changed);
        if (!key) return ERROR_KEY_DELETED;
        for (const std::string& name : parts) {
            VLRegKey* next = key->Child(name);
            if (!next) next = key->AddChild(name), changed = true;
            key = next;
        }
        return SetValue(*key, "", REG_SZ, text, changed);
    });
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData) {
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    const VLRegKey* key = KeyOf(Hive(ref.hive).Root(), ref);
    if (!key) return ERROR_KEY_DELETED;
    const VLRegValue* v = const_cast<VLRegKey*>(key)->Value(Cp1252ToUtf8(lpValueName ? lpValueName : ""));
    if (!v) return ERROR_FILE_NOT_FOUND;
    // The type is reported before the size check, so a caller whose buffer is too small still
    // learns it.
    if (lpType) *lpType = v->type;
    return GiveBytes(CallerBytes(*v), lpData, lpcbData);
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpValue, PLONG lpcbValue) {
    if (lpValue && !lpcbValue) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (LONG rc = Split(lpSubKey, parts)) return rc;
    const VLRegKey* key = KeyOf(Hive(ref.hive).Root(), ref);
    if (!key) return ERROR_KEY_DELETED;
    // Two kinds of missing key are kept apart: the handle's own key gives ERROR_KEY_DELETED above,
    // the subkey gives ERROR_FILE_NOT_FOUND.
    key = key->Walk(parts, parts.size());
    if (!key) return ERROR_FILE_NOT_FOUND;
    // A key without a default value reads as the empty string.
    const VLRegValue* v = const_cast<VLRegKey*>(key)->Value("");
    if (v && v->type != REG_SZ) return ERROR_INVALID_DATA;
    std::string bytes = v ? CallerBytes(*v) : std::string(1, '\0');
    // The count is a LONG here but GiveBytes works on a DWORD, hence the copy. It is written back
    // on ERROR_MORE_DATA too, so the caller gets the size needed.
    DWORD cb = lpcbValue ? DWORD(*lpcbValue) : 0;
    LONG rc = GiveBytes(bytes, reinterpret_cast<LPBYTE>(lpValue), lpcbValue ? &cb : nullptr);
    if (lpcbValue) *lpcbValue = LONG(cb);
    return rc;
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
    // NULL is refused, but an empty string is allowed and means the key of the handle itself.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (LONG rc = Split(lpSubKey, parts)) return rc;
    // A predefined key cannot be deleted. The empty-path test below would not catch the classes
    // root, whose path has two names.
    if (parts.empty() && ref.predefined) return ERROR_ACCESS_DENIED;
    std::vector<std::string> target = Join(ref, parts);
    // The code below takes the last name of the target and the path before it, so there must be at
    // least one name.
    if (target.empty()) return ERROR_ACCESS_DENIED;
    return Hive(ref.hive).Modify([&](VLRegKey& root, bool& changed) -> LONG {
        if (!KeyOf(root, ref)) return ERROR_KEY_DELETED;
        VLRegKey* parent = root.Walk(target, target.size() - 1);
        VLRegKey* key = parent ? parent->Child(target.back()) : nullptr;
        if (!key) return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys can go, so a tree must be deleted from its leaves upwards.
        // The key's values go with it, and handles still open on it give ERROR_KEY_DELETED from
        // then on, unless the path is created again.
        if (!key->subkeys.empty()) return ERROR_ACCESS_DENIED;
        // Subkeys are indexed by folded name, so the name must be folded here too or the erase
        // would miss.
        parent->subkeys.erase(FoldName(target.back()));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    std::u32string fold = FoldName(Cp1252ToUtf8(lpValueName ? lpValueName : ""));
    return Hive(ref.hive).Modify([&](VLRegKey& root, bool& changed) -> LONG {
        // The cast leads to a change only if a value matches. For a predefined key with nothing
        // stored, KeyOf gives the shared empty key, the loop finds nothing and the answer is
        // ERROR_FILE_NOT_FOUND.
        VLRegKey* key = const_cast<VLRegKey*>(KeyOf(root, ref));
        if (!key) return ERROR_KEY_DELETED;
        for (auto it = key->values.begin(); it != key->values.end(); ++it) {
            if (FoldName(it->name) == fold) {
                // Later values move down one index, so a caller that deletes while enumerating
                // must not step its index forward. The erase also ends the use of the iterator,
                // hence the return.
                key->values.erase(it);
                changed = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    VLRegistryHive& hive = Hive(ref.hive);
    const VLRegKey* key = KeyOf(hive.Root(), ref);
    if (!key) return ERROR_KEY_DELETED;
    if (dwIndex >= key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    // The index counts in the order of the subkeys container at this moment, so adding or deleting
    // keys between calls can make an enumeration skip or repeat one.
    auto it = key->subkeys.begin();
    std::advance(it, dwIndex);
    std::string name = Utf8ToCp1252(it->second->name);
    // The buffer needs room for the terminator, but the count given back leaves it out: "Run"
    // needs 4 and reports 3. A short buffer leaves both name and count untouched.
    if (*lpcchName < name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), name.size() + 1);
    *lpcchName = DWORD(name.size());
    // No class names are kept, so a caller that asks for one gets an empty string and a length of
    // 0.
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) {
        // The hive file's time stands for every key in it.
        long long ns = hive.StampNs();
        *lpftLastWriteTime = VLUnixToFileTime(time_t(ns / 1000000000), long(ns % 1000000000));
    }
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
    // The size comes by value here, so the name's length goes into this copy and is not passed
    // back.
    DWORD cch = cchName;
    return RegEnumKeyEx(hKey, dwIndex, lpName, &cch, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().mutex);
    KeyRef ref;
    if (!Resolve(hKey, ref)) return ERROR_INVALID_HANDLE;
    const VLRegKey* key = KeyOf(Hive(ref.hive).Root(), ref);
    if (!key) return ERROR_KEY_DELETED;
    if (dwIndex >= key->values.size()) return ERROR_NO_MORE_ITEMS;
    const VLRegValue& v = key->values[dwIndex];
    std::string name = Utf8ToCp1252(v.name);
    // The name is checked before any output is written. If only the data buffer is too small, the
    // name, its length and the type have been filled in by the time ERROR_MORE_DATA is returned.
    if (*lpcchValueName < name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(lpValueName, name.c_str(), name.size() + 1);
    *lpcchValueName = DWORD(name.size());
    if (lpType) *lpType = v.type;
    return GiveBytes(CallerBytes(v), lpData, lpcbData);
}
