/*
 * Creates, writes and deletes the registry keys that a setup script describes. Each entry splits
 * its path into a hive and key names, then walks down from the hive, holding open only the last
 * key and its parent. The list marks entries by option, expands macros in their data and writes
 * the marked ones. Keys that were newly created are noted in a log file, and RemoveLoggedKeys
 * later uses that log to delete them again. Set must fill an entry before any key operation, since
 * it builds the pieces and the hive that the others use.
 */
#include "installer/CRegistryList.h"

#include "installer/CIniKeyEnumerator.h"
#include "installer/CInstallProfile.h"
#include "installer/ScriptText.h"

#include "settings/Profile.h"

namespace {

// The names a path may begin with; case does not matter.
const struct {
    LPCSTR name;
    HKEY hive;
} kHives[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
};

// Section of the log file shared by CreateKeyPath, which writes it, and RemoveLoggedKeys, which
// reads it.
constexpr LPCSTR kLogSection = "Registry";

} // namespace

// Open handles are not copied, so the two entries never close the same key. The copy splits the
// path for itself through Set.
CRegistryEntry::CRegistryEntry(const CRegistryEntry& other) : CObject(), m_marked(other.m_marked) {
    Set(other.m_keyPath, other.m_valueName, other.m_data, other.m_option, other.m_class, other.m_keyOptions,
        other.m_access, other.m_security);
}

CRegistryEntry::~CRegistryEntry() {
    CloseKeys();
}

void CRegistryEntry::CloseKeys() {
    // The hive is a predefined key and is never closed.
    for (HKEY* key : {&m_lastKey, &m_parentKey}) {
        // For a path with one key below the hive, m_parentKey is the hive itself, hence the
        // comparison.
        if (*key && *key != m_hive) RegCloseKey(*key);
        *key = nullptr;
    }
}

void CRegistryEntry::Set(LPCSTR keyPath, LPCSTR valueName, LPCSTR data, LPCSTR option, LPCSTR keyClass,
                         DWORD keyOptions, REGSAM access, LPSECURITY_ATTRIBUTES security) {
    // This has to run while m_hive still belongs to the old path, because CloseKeys compares
    // against it to leave the predefined key open.
    CloseKeys();
    m_keyPath = keyPath;
    m_valueName = valueName;
    m_data = data;
    m_option = option;
    m_class = keyClass;
    m_keyOptions = keyOptions;
    m_access = access;
    m_security = security;
    // An unknown hive name leaves this null, and the registry calls that start from it then fail.
    m_hive = nullptr;
    SplitKeyPath();
}

// Piece 0 is the hive name and the rest are key names. Repeated and trailing backslashes add no
// empty pieces: "HKEY_USERS\A\\B\" gives "HKEY_USERS", "A" and "B".
void CRegistryEntry::SplitKeyPath() {
    m_pieces.RemoveAll();
    CString path = m_keyPath;
    int first = path.Find('\\');
    m_hiveName = first < 0 ? path : path.Left(first);
    m_pieces.Add(m_hiveName);
    if (first >= 0) {
        int at = first;
        for (;;) {
            while (at < path.GetLength() && path[at] == '\\')
                ++at;
            if (at >= path.GetLength()) break;
            int end = path.Find('\\', at);
            if (end < 0) end = path.GetLength();
            m_pieces.Add(path.Mid(at, end - at));
            at = end;
        }
    }
    for (const auto& h : kHives) {
        if (m_hiveName.CompareNoCase(h.name) == 0) {
            m_hive = h.hive;
            break;
        }
    }
}

void CRegistryEntry::ReadSection(const CProfileSection& section) {
    CString keyPath, valueName, data, option;
    for (POSITION pos = section.GetHeadPosition(); pos;) {
        const CProfileKey* key = section.GetNextKey(pos);
        CString name = key->GetName();
        if (name.CompareNoCase("key") == 0)
            keyPath = key->GetFirstValue();
        else if (name.CompareNoCase("name") == 0)
            valueName = key->GetFirstValue();
        else if (name.CompareNoCase("data") == 0)
            data = key->GetFirstValue();
        else if (name.CompareNoCase("option") == 0)
            option = key->GetFirstValue();
    }
    // Runs even if the section lacks some of the keys; missing values are empty strings.
    Set(keyPath, valueName, data, option, "", 0, KEY_ALL_ACCESS, nullptr);
}

void CRegistryEntry::ExpandData(const CStringArray& names, const CStringArray& values) {
    m_data = ExpandMacros(m_data, names, values);
}

// Creates the missing levels one by one and opens those that exist. On success m_lastKey is the
// deepest key, ready for SetValue. A path with only a hive returns ERROR_SUCCESS but opens
// nothing.
LONG CRegistryEntry::CreateKeyPath(BOOL log, const CFileSpec& logFile) {
    CloseKeys();
    HKEY current = m_hive;
    CString logged = m_hiveName;
    LONG rc = ERROR_SUCCESS;
    for (int i = 1; i < m_pieces.GetSize(); ++i) {
        const CString piece = m_pieces[i];
        HKEY created = nullptr;
        DWORD disposition = 0;
        rc = RegCreateKeyEx(current, piece, m_reserved, const_cast<LPSTR>(m_class.c_str()), m_keyOptions,
                            m_access, m_security, &created, &disposition);
        if (rc != ERROR_SUCCESS) {
            // The deeper levels have no parent to go under, and nothing may be written one level up.
            CloseKeys();
            return rc;
        }
        // Only the last key and the one above it stay open.
        if (m_parentKey && m_parentKey != m_hive) RegCloseKey(m_parentKey);
        // For hive\A\B, the first round leaves the hive as parent and A as last key; the second
        // leaves A as parent and B as last.
        m_parentKey = current;
        m_lastKey = created;
        current = created;
        logged += "\\" + piece;
        // Only keys that did not exist before are logged, so removal by the log leaves alone those
        // that were already there.
        if (disposition == REG_CREATED_NEW_KEY && log)
            WritePrivateProfileString(kLogSection, logged, "x", logFile);
    }
    return rc;
}

LONG CRegistryEntry::SetValue() {
    if (!m_lastKey) return ERROR_INVALID_HANDLE;
    // The extra byte is the terminating null, which a registry string's size includes.
    return RegSetValueEx(m_lastKey, m_valueName, m_reserved, m_valueType,
                         reinterpret_cast<const BYTE*>(m_data.c_str()), DWORD(m_data.GetLength() + 1));
}

LONG CRegistryEntry::DeleteValue() {
    if (!m_lastKey) return ERROR_INVALID_HANDLE;
    return RegDeleteValue(m_lastKey, m_valueName);
}

// Deletes the deepest key by name through its parent, so both must be open. Fewer than two pieces
// means a bare hive, which is refused. All handles are closed afterwards, whether or not the
// deletion worked.
LONG CRegistryEntry::DeleteLastKey() {
    if (!m_lastKey || m_pieces.GetSize() < 2) return ERROR_INVALID_HANDLE;
    RegCloseKey(m_lastKey);
    m_lastKey = nullptr;
    LONG rc = RegDeleteKey(m_parentKey, m_pieces[m_pieces.GetUpperBound()]);
    // The pieces now end at the parent, so another open and delete on this entry would act one
    // level higher.
    if (rc == ERROR_SUCCESS) m_pieces.RemoveAt(m_pieces.GetUpperBound());
    if (m_parentKey && m_parentKey != m_hive) RegCloseKey(m_parentKey);
    m_parentKey = nullptr;
    return rc;
}

// Opens the same chain as CreateKeyPath but creates nothing. It returns FALSE if a level is
// missing and also for a bare hive, which leaves no last key.
BOOL CRegistryEntry::OpenKeyPath() {
    CloseKeys();
    HKEY current = m_hive;
    for (int i = 1; i < m_pieces.GetSize(); ++i) {
        HKEY opened = nullptr;
        if (RegOpenKeyEx(current, m_pieces[i], m_reserved, m_access, &opened) != ERROR_SUCCESS) {
            CloseKeys();
            return FALSE;
        }
        if (m_parentKey && m_parentKey != m_hive) RegCloseKey(m_parentKey);
        m_parentKey = current;
        m_lastKey = opened;
        current = opened;
    }
    return m_lastKey != nullptr;
}

LONG CRegistryEntry::DeleteKeyPath() {
    if (!OpenKeyPath()) return ERROR_FILE_NOT_FOUND;
    return DeleteLastKey();
}

void CRegistryEntry::RemoveLoggedKeys(const CFileSpec& logFile) {
    CStringList names;
    CIniKeyEnumerator keys(kLogSection, logFile);
    CIniEntry setting;
    // All names are collected before the first deletion, so the enumeration is finished when the
    // registry work starts.
    for (BOOL more = keys.First(setting); more; more = keys.Next(setting))
        names.AddTail(setting.GetKey());
    // CreateKeyPath logs a parent before its child, and RegDeleteKey does not remove a key that
    // still has subkeys. Going backwards takes hive\A\B before hive\A.
    for (POSITION pos = names.GetTailPosition(); pos;) {
        CString name = names.GetPrev(pos);
        Set(name, "", "", "", "", 0, KEY_ALL_ACCESS, nullptr);
        // Opened, never created: a logged key that is gone already stays gone.
        if (OpenKeyPath()) DeleteLastKey();
        CloseKeys();
    }
}

CRegistryList::CRegistryList(const CRegistryList& other) : CObList() {
    for (POSITION pos = other.GetHeadPosition(); pos;)
        Add(std::make_unique<CRegistryEntry>(*other.GetNextEntry(pos)));
}

CRegistryList::~CRegistryList() {
    RemoveAll();
}

void CRegistryList::RemoveAll() {
    while (!IsEmpty())
        delete static_cast<CRegistryEntry*>(RemoveHead());
}

void CRegistryList::Add(std::unique_ptr<CRegistryEntry> entry) {
    AddTail(entry.get());
    entry.release();
}

void CRegistryList::AddSection(const CProfileSection& section) {
    auto entry = std::make_unique<CRegistryEntry>();
    entry->ReadSection(section);
    Add(std::move(entry));
}

// Option "0" is marked whatever option is asked for, and an entry without an option is never
// marked. Marks are only added, so calls for several options build up one selection.
void CRegistryList::SelectByOption(const CString& option) {
    for (POSITION pos = GetHeadPosition(); pos;) {
        CRegistryEntry* entry = GetNextEntry(pos);
        CString own = entry->GetOption();
        if (!own.IsEmpty() && (own == option || own == "0")) entry->m_marked = TRUE;
    }
}

void CRegistryList::ExpandMacros(const CStringArray& names, const CStringArray& values) {
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextEntry(pos)->ExpandData(names, values);
}

void CRegistryList::WriteSelected(const CFileSpec& logFile) {
    for (POSITION pos = GetHeadPosition(); pos;) {
        CRegistryEntry* entry = GetNextEntry(pos);
        if (!entry->m_marked) continue;
        entry->CreateKeyPath(TRUE, logFile);
        // If the path could not be created no last key is open, and SetValue returns an error
        // without writing.
        entry->SetValue();
        entry->CloseKeys();
    }
}

void CRegistryList::DeleteRemovable() {
    for (POSITION pos = GetHeadPosition(); pos;) {
        CRegistryEntry* entry = GetNextEntry(pos);
        // Option "-1" stands for removal: the whole key at the end of the path is deleted, not
        // just the named value.
        if (entry->GetOption() == "-1") {
            entry->DeleteKeyPath();
            entry->CloseKeys();
        }
    }
}
