#pragma once
// The registry values of the setup script's [Registry] sections: written for the chosen options, with
// every key that the install creates logged, so that uninstall can delete those keys again.

#include "base/CArray.h"
#include "base/CList.h"
#include "installer/CFileSpec.h"
#include "settings/Registry.h"

#include <memory>

class CProfileSection;

class CRegistryEntry : public CObject {
public:
    CRegistryEntry() = default;
    // Copies the settings; the copy has no open keys.
    CRegistryEntry(const CRegistryEntry& other);
    CRegistryEntry& operator=(const CRegistryEntry&) = delete;
    ~CRegistryEntry() override;

    void Set(LPCSTR keyPath, LPCSTR valueName, LPCSTR data, LPCSTR option, LPCSTR keyClass, DWORD keyOptions,
             REGSAM access, LPSECURITY_ATTRIBUTES security);
    void ReadSection(const CProfileSection& section);
    void ExpandData(const CStringArray& names, const CStringArray& values);

    // Opens or creates every level below the hive; each level that is created new is logged as
    // "path=x" in the [Registry] section of the log. When a level fails the entry keeps no key open.
    // Returns the result of the last creation call.
    LONG CreateKeyPath(BOOL log, const CFileSpec& logFile);
    // Writes nothing without a last key.
    LONG SetValue();
    LONG DeleteValue();
    LONG DeleteLastKey();
    LONG DeleteKeyPath();
    // Deletes the logged keys newest first; a key that is gone already is passed over, and nothing is
    // created on the way.
    void RemoveLoggedKeys(const CFileSpec& logFile);
    void CloseKeys();

    CString GetOption() const { return m_option; }
    const CStringArray& GetPieces() const { return m_pieces; }
    HKEY GetHive() const { return m_hive; }
    BOOL HasLastKey() const { return m_lastKey != nullptr; }

    BOOL m_marked = FALSE;

private:
    // Opens every level below the hive without creating any; FALSE (and nothing open) when one is missing.
    BOOL OpenKeyPath();
    void SplitKeyPath();

    CString m_option;
    HKEY m_hive = nullptr;
    HKEY m_parentKey = nullptr;
    HKEY m_lastKey = nullptr;
    CString m_hiveName;
    DWORD m_reserved = 0;
    CString m_class;
    DWORD m_valueType = REG_SZ;
    DWORD m_keyOptions = 0;
    REGSAM m_access = KEY_ALL_ACCESS;
    LPSECURITY_ATTRIBUTES m_security = nullptr;
    CString m_valueName;
    CString m_data;
    CString m_keyPath;
    CStringArray m_pieces;
};

class CRegistryList : public CObList {
public:
    CRegistryList() = default;
    CRegistryList(const CRegistryList& other);
    CRegistryList& operator=(const CRegistryList&) = delete;
    ~CRegistryList() override;

    void AddSection(const CProfileSection& section);
    void Add(std::unique_ptr<CRegistryEntry> entry);
    // Marks the entries of that option and those of option "0"; marks are never cleared.
    void SelectByOption(const CString& option);
    void ExpandMacros(const CStringArray& names, const CStringArray& values);
    void WriteSelected(const CFileSpec& logFile);
    // The keys of the entries whose option is "-1".
    void DeleteRemovable();
    CRegistryEntry* GetNextEntry(POSITION& pos) const {
        return static_cast<CRegistryEntry*>(CObList::GetNext(pos));
    }
    void RemoveAll();
};
