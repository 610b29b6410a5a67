#pragma once
// One hive file: a tree of keys in memory, kept up to date with the file it mirrors.

#include "VLStoreFile.h"

#include "base/Types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Names and REG_SZ text are UTF-8, as in the file; other data are the caller's bytes.
struct VLRegValue {
    std::string name;
    DWORD type = 0;
    std::string data;
};

struct VLRegKey {
    std::string name;
    std::vector<VLRegValue> values;
    // Keyed by the no-case form of the name, which also gives the enumeration order.
    std::map<std::u32string, std::unique_ptr<VLRegKey>> subkeys;

    VLRegKey* Child(std::string_view name) const;
    VLRegKey* AddChild(std::string_view name);
    VLRegValue* Value(std::string_view name);
    // Follows a path of names from this key; NULL when a level is missing.
    VLRegKey* Walk(const std::vector<std::string>& path, size_t count) const;
};

class VLRegistryHive {
public:
    // rootName is the hive's name as the file's key lines spell it ("HKEY_CURRENT_USER").
    VLRegistryHive(std::string rootName, std::string path);

    // Re-reads the file when it changed since the last look.
    void Refresh();
    const VLRegKey& Root() const { return *m_root; }
    // The file's mtime, for enumerations that report a last write time.
    long long StampNs() const { return m_stamp.mtimeNs; }

    // Runs change on the current tree while holding the file's lock. When it answers ERROR_SUCCESS
    // and sets its flag, the whole tree is written to the file before the lock is let go. A file that
    // did not parse is never written: the answer is then ERROR_REGISTRY_CORRUPT.
    LONG Modify(const std::function<LONG(VLRegKey& root, bool& changed)>& change);

    // FALSE when some line did not parse; what did parse is in root.
    static bool Parse(std::string_view text, std::string_view rootName, VLRegKey& root);
    static std::string Serialize(const VLRegKey& root, std::string_view rootName);

private:
    enum class State { ok, corrupt, unreadable };
    void Load();

    std::string m_rootName;
    std::string m_path;
    VLFileStamp m_stamp;
    bool m_loaded = false;
    State m_state = State::ok;
    std::unique_ptr<VLRegKey> m_root = std::make_unique<VLRegKey>();
};
