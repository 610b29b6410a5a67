/*
 * Keeps the destinations, groups and targets of an installation in maps that own their records,
 * and reads and writes each map as a section of an INI file with fields divided by '|'.
 * Destinations form a tree: a root carries its own path, and the others get theirs from Resolve as
 * the parent's path plus their name. Groups must be read before the archives are loaded, because
 * archive items point to them.
 */
#include "installer/CInstallRecords.h"

#include "installer/CDriveList.h"
#include "installer/CIniKeyEnumerator.h"
#include "installer/CInstallArchive.h"
#include "installer/CXException.h"
#include "installer/TextHelpers.h"

#include "settings/Profile.h"

#include "base/CRuntime.h"

namespace {
constexpr char kDestinations[] = "destinations";
constexpr char kGroups[] = "groups";
constexpr char kTargets[] = "targets";

// Calls fn(key, value) for every key of the section, in file order.
template <typename Fn> void ForEachKey(const CFileSpec& iniFile, LPCSTR section, Fn fn) {
    CIniKeyEnumerator keys(section, iniFile);
    CIniEntry entry;
    for (BOOL more = keys.First(entry); more; more = keys.Next(entry)) {
        // Emptied before Read, so that the preceding key's value is not still in entry.
        entry.SetValue("");
        entry.Read();
        fn(entry.GetKey(), entry.GetValue());
    }
}

// The log is written by its full DOS path: a bare name would mean the Windows directory.
void WriteKey(const CFileSpec& iniFile, LPCSTR section, LPCSTR key, LPCSTR value) {
    WritePrivateProfileString(section, key, value, iniFile.GetFullPath());
}

CString Field(LPCSTR text, int index) {
    CString out;
    ExtractField(out, text, index, '|');
    return out;
}

LONG NumberField(LPCSTR text, int index, LONG missing) {
    LONG n = missing;
    ExtractLongField(n, text, index, '|');
    return n;
}
} // namespace

// Accepts only names that stay below the parent: no drive colon, no leading slash and no "." or
// ".." between slashes. "a\..\b" is split into "a" and "..", and is refused there.
BOOL CDestination::IsSafeChildName(const CString& name) {
    if (name.Find(':') >= 0) return FALSE;
    if (!name.IsEmpty() && (name[0] == '\\' || name[0] == '/')) return FALSE;
    int start = 0;
    // Runs one step past the last character so that the final part, which no slash ends, is
    // checked too.
    for (int i = 0; i <= name.GetLength(); ++i) {
        if (i < name.GetLength() && name[i] != '\\' && name[i] != '/') continue;
        CString part = name.Mid(start, i - start);
        if (part == "." || part == "..") return FALSE;
        start = i + 1;
    }
    return TRUE;
}

BOOL CDestination::Resolve(const CDestinationTable& table, BOOL force) {
    // A parent of -1 marks a root, whose path is not derived from anything.
    if (m_parent == -1) return TRUE;
    if (!m_path.GetPath().IsEmpty() && !force) return TRUE;
    if (!IsSafeChildName(m_name)) return FALSE;
    const CDestination* parent = table.Find(m_parent);
    // FALSE may only mean that the parent has no path yet; the table tries again in its next pass.
    if (!parent || parent == this || parent->m_path.GetPath().IsEmpty()) return FALSE;
    CFileSpec path(parent->m_path);
    path.AppendDirectory(m_name);
    m_path = path;
    return TRUE;
}

// The negative numbers are the fixed places of this machine and this run, which is why Write
// leaves them out.
CDestinationTable::CDestinationTable(const CFileSpec& sourceDirectory) : CMapWordToPtr(10) {
    SetPath(-2, CFileSpec(CFileSpec::kWindowsDirectory));
    SetPath(-3, CFileSpec(CFileSpec::kSystemDirectory));
    SetPath(-4, CFileSpec(CFileSpec::kTempDirectory));
    SetPath(-5, sourceDirectory);
}

CDestinationTable::~CDestinationTable() {
    RemoveAllEntries();
}

void CDestinationTable::RemoveAllEntries() {
    for (POSITION pos = GetStartPosition(); pos;) {
        WORD key;
        void* value;
        GetNextAssoc(pos, key, value);
        delete static_cast<CDestination*>(value);
    }
    RemoveAll();
}

CDestination* CDestinationTable::Find(LONG id) const {
    void* value = nullptr;
    // Ids are cut to 16 bits for the key, so -2 is stored under 0xFFFE; SetPath turns it back into
    // -2 through SHORT.
    return Lookup(WORD(id), value) ? static_cast<CDestination*>(value) : nullptr;
}

void CDestinationTable::SetPath(LONG id, LPCSTR path) {
    CDestination* d = Find(id);
    if (!d) {
        d = new CDestination(LONG(SHORT(WORD(id))));
        SetAt(WORD(id), d);
    }
    d->m_path = CFileSpec(path);
}

void CDestinationTable::SetRelative(LONG id, LPCSTR name, LONG parent) {
    CDestination* d = Find(id);
    if (!d) {
        d = new CDestination(LONG(SHORT(WORD(id))));
        SetAt(WORD(id), d);
    }
    d->m_name = name;
    d->m_parent = parent;
}

// After this, Resolve builds every relative path from its parent again, even without force, and no
// child can pick up a parent's old path. Roots keep theirs.
void CDestinationTable::ClearRelativePaths() {
    for (POSITION pos = GetStartPosition(); pos;) {
        WORD key;
        void* value;
        GetNextAssoc(pos, key, value);
        auto* d = static_cast<CDestination*>(value);
        if (d->m_parent != -1) d->m_path.Clear();
    }
}

void CDestinationTable::Resolve(BOOL force) {
    // The map has no useful order, so a child may come up before its parent. In the worst order
    // each pass settles just one more level, and a chain cannot be longer than the number of
    // entries. What is still open after that, such as two entries naming each other as parent, has
    // no solution and throws.
    int passes = GetCount();
    for (int pass = 0; pass < passes; ++pass) {
        BOOL all = TRUE;
        for (POSITION pos = GetStartPosition(); pos;) {
            WORD key;
            void* value;
            GetNextAssoc(pos, key, value);
            if (!static_cast<CDestination*>(value)->Resolve(*this, force)) all = FALSE;
        }
        if (all) return;
    }
    throw CInstallProfileException(CInstallProfileException::unresolvedDestination);
}

void CDestinationTable::SetDefaultRoots() {
    CDriveIterator drives;
    char letter = drives.NextFixed() ? drives.Letter() : 'C';
    for (POSITION pos = GetStartPosition(); pos;) {
        WORD key;
        void* value;
        GetNextAssoc(pos, key, value);
        auto* d = static_cast<CDestination*>(value);
        // Only roots from the profile get the default drive; the fixed places and relative entries
        // are passed over.
        if (d->m_id < 0 || d->m_parent != -1) continue;
        CFileSpec path;
        path.SetDrive(letter);
        path.SetDirectory(d->m_name);
        d->m_path = path;
    }
    // Without force, children that already have a path keep it.
    Resolve(FALSE);
}

CString CDestinationTable::GetName(LONG id) const {
    const CDestination* d = Find(id);
    return d ? d->m_name : CString();
}

CString CDestinationTable::GetPath(LONG id) const {
    const CDestination* d = Find(id);
    return d ? d->m_path.GetPath() : CString();
}

void CDestinationTable::Read(const CFileSpec& iniFile) {
    int count = 0;
    ForEachKey(iniFile, kDestinations, [&](const CString& key, const CString& value) {
        ++count;
        LONG id = atol(key);
        // The value is name|parent|path, and a missing parent counts as -1, a root. "bin|0|" names
        // a folder below destination 0 whose path is left for Resolve.
        SetRelative(id, Field(value, 0), NumberField(value, 1, -1));
        SetPath(id, Field(value, 2));
    });
    if (count == 0) throw CInstallProfileException(CInstallProfileException::noDestinations);
}

void CDestinationTable::Write(const CFileSpec& iniFile) const {
    for (POSITION pos = GetStartPosition(); pos;) {
        WORD key;
        void* value;
        GetNextAssoc(pos, key, value);
        const auto* d = static_cast<const CDestination*>(value);
        if (d->m_id < 0) continue;
        CString k, v;
        FormatString(k, "%d", int(d->m_id));
        FormatString(v, "%s|%d|%s", d->m_name.c_str(), int(d->m_parent), d->m_path.GetPath().c_str());
        WriteKey(iniFile, kDestinations, k, v);
    }
}

DWORD CInstallGroup::GetSize(const CInstallArchiveList& list, DWORD clusterSize, BOOL recompute) {
    // The cached sum belongs to the list and cluster size of the call that made it, so recompute
    // must be set when either has changed. A sum of 0 counts as not yet computed.
    if (cachedSize == 0 || recompute) {
        DWORD total = 0;
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            const CInstallArchive* item = list.GetNextItem(pos);
            if (item->m_group == this) total += item->EstimateSpace(clusterSize);
        }
        cachedSize = total;
    }
    return cachedSize;
}

CInstallGroup* CInstallGroupMap::Find(LPCSTR name) const {
    void* value = nullptr;
    return Lookup(name, value) ? static_cast<CInstallGroup*>(value) : nullptr;
}

void CInstallGroupMap::Add(CInstallGroup* group) {
    if (CInstallGroup* old = Find(group->name)) {
        // Adding the same object again must not delete it, as the map would then hold a freed
        // pointer.
        if (old == group) return;
        delete old;
    }
    SetAt(group->name, group);
}

void CInstallGroupMap::SelectByMode(int mode) {
    for (POSITION pos = GetStartPosition(); pos;) {
        CString key;
        void* value;
        GetNextAssoc(pos, key, value);
        auto* g = static_cast<CInstallGroup*>(value);
        // Modes 1 to 3 pick the group's own default for that mode, defaults[0] to defaults[2]; 0
        // or less selects no group and 4 or more selects all.
        g->selected = mode <= 0 ? 0 : mode >= 4 ? 1 : g->defaults[mode - 1];
    }
}

void CInstallGroupMap::Read(const CFileSpec& iniFile) {
    ForEachKey(iniFile, kGroups, [&](const CString& key, const CString& value) {
        auto* g = new CInstallGroup;
        g->name = key;
        // The key names the group; the first field repeats the name.
        g->firstText = Field(value, 1);
        g->secondText = Field(value, 2);
        // Fields 3 to 5 are the defaults for modes 1 to 3; a missing one counts as not selected.
        for (int i = 0; i < 3; ++i)
            g->defaults[i] = NumberField(value, 3 + i, 0);
        Add(g);
    });
}

void CInstallGroupMap::Write(const CFileSpec& iniFile) const {
    for (POSITION pos = GetStartPosition(); pos;) {
        CString key;
        void* value;
        GetNextAssoc(pos, key, value);
        const auto* g = static_cast<const CInstallGroup*>(value);
        CString v;
        FormatString(v, "%s|%s|%s|%d|%d|%d", g->name.c_str(), g->firstText.c_str(), g->secondText.c_str(),
                     int(g->defaults[0]), int(g->defaults[1]), int(g->defaults[2]));
        WriteKey(iniFile, kGroups, key, v);
    }
}

// Archive items keep plain pointers to these groups, so their m_group must not be used after this.
void CInstallGroupMap::RemoveAllGroups() {
    for (POSITION pos = GetStartPosition(); pos;) {
        CString key;
        void* value;
        GetNextAssoc(pos, key, value);
        delete static_cast<CInstallGroup*>(value);
    }
    RemoveAll();
}

void CTargetMap::Add(CTarget* target) {
    // Keys are held in lower case and Find lowers its argument too, so a target matches a file
    // name in any case. The map takes ownership and deletes an older target of the same key.
    target->m_key.MakeLower();
    if (CTarget* old = Find(target->m_key)) {
        if (old == target) return;
        delete old;
    }
    SetAt(target->m_key, target);
}

CTarget* CTargetMap::Find(LPCSTR name) const {
    CString key = name;
    key.MakeLower();
    void* value = nullptr;
    return Lookup(key, value) ? static_cast<CTarget*>(value) : nullptr;
}

void CTargetMap::Read(const CFileSpec& iniFile) {
    ForEachKey(iniFile, kTargets, [&](const CString& key, const CString& value) {
        auto* t = new CTarget;
        t->m_key = key;
        t->m_iconIndex = NumberField(value, 0, 0);
        t->m_hotkey = NumberField(value, 1, 0);
        t->m_runMinimized = NumberField(value, 2, 0);
        t->m_title = Field(value, 3);
        t->m_arguments = Field(value, 4);
        t->m_iconFile = Field(value, 5);
        // The field order must match Write, which puts out the same seven fields.
        t->m_programPath = CFileSpec(Field(value, 6));
        Add(t);
    });
}

void CTargetMap::Write(const CFileSpec& iniFile) const {
    for (POSITION pos = GetStartPosition(); pos;) {
        CString key;
        void* value;
        GetNextAssoc(pos, key, value);
        const auto* t = static_cast<const CTarget*>(value);
        CString v;
        // Texts must not contain '|', since Read splits the value at it.
        FormatString(v, "%d|%d|%d|%s|%s|%s|%s", int(t->m_iconIndex), int(t->m_hotkey), int(t->m_runMinimized),
                     t->m_title.c_str(), t->m_arguments.c_str(), t->m_iconFile.c_str(),
                     t->m_programPath.GetPath().c_str());
        WriteKey(iniFile, kTargets, key, v);
    }
}

void CTargetMap::RemoveAllTargets() {
    for (POSITION pos = GetStartPosition(); pos;) {
        CString key;
        void* value;
        GetNextAssoc(pos, key, value);
        delete static_cast<CTarget*>(value);
    }
    RemoveAll();
}
