#pragma once
// What an installation consists of: its destinations, its groups of files and its program items, read
// from the installer INI and written into the install log, which the uninstaller reads the same way.

#include "installer/CFileSpec.h"

#include "base/CMap.h"
#include "base/CObject.h"

class CDestinationTable;
class CInstallArchiveList;

// A directory: a root of its own, or the subdirectory `name` under its parent's path.
class CDestination : public CObject {
public:
    explicit CDestination(LONG id = 0) : m_id(id) {}

    // A child whose name has a drive, a leading backslash or a "." or ".." part never resolves: its
    // files would land outside its parent.
    BOOL Resolve(const CDestinationTable& table, BOOL force);
    static BOOL IsSafeChildName(const CString& name);

    LONG m_id = 0;
    CString m_name;
    LONG m_parent = -1;
    CFileSpec m_path; // empty until resolved
};

class CDestinationTable : public CMapWordToPtr {
public:
    // Built-ins, never written: -2 the Windows, -3 the system, -4 the temporary directory, -5 the source.
    explicit CDestinationTable(const CFileSpec& sourceDirectory);
    CDestinationTable(const CDestinationTable&) = delete;
    CDestinationTable& operator=(const CDestinationTable&) = delete;
    ~CDestinationTable() override;

    // Ids are the 16-bit keys: 0xFFFE is -2.
    CDestination* Find(LONG id) const;
    void SetPath(LONG id, LPCSTR path);
    void SetRelative(LONG id, LPCSTR name, LONG parent);
    void ClearRelativePaths();
    // Throws CInstallProfileException cause 1 when a pass over every entry never fully succeeds.
    void Resolve(BOOL force);
    // Every root of id 0 and up gets the first fixed drive with its name as directory, then all resolve.
    void SetDefaultRoots();
    CString GetName(LONG id) const;
    CString GetPath(LONG id) const;

    // No [destinations] keys throws CInstallProfileException cause 0.
    void Read(const CFileSpec& iniFile);
    void Write(const CFileSpec& iniFile) const;
    void RemoveAllEntries();
};

struct CInstallGroup {
    CString name;
    CString firstText;
    CString secondText;
    LONG selected = 0;
    DWORD cachedSize = 0;  // 0: not computed
    LONG defaults[3] = {}; // for selection modes 1, 2 and 3

    // The estimated size of the group's items on disks with that cluster size, cached unless recompute.
    DWORD GetSize(const CInstallArchiveList& list, DWORD clusterSize, BOOL recompute);
};

class CInstallGroupMap : public CMapStringToPtr {
public:
    CInstallGroupMap() : CMapStringToPtr(10) {}
    CInstallGroupMap(const CInstallGroupMap&) = delete;
    CInstallGroupMap& operator=(const CInstallGroupMap&) = delete;
    ~CInstallGroupMap() override { RemoveAllGroups(); }

    CInstallGroup* Find(LPCSTR name) const;
    // Stores the group under its name, replacing (and deleting) one of the same name.
    void Add(CInstallGroup* group);
    // Mode 0: none; 1 to 3: each group's default for that mode; 4: all.
    void SelectByMode(int mode);
    void Read(const CFileSpec& iniFile);
    void Write(const CFileSpec& iniFile) const;
    void RemoveAllGroups();
};

// A program item: a shortcut to an installed program, keyed by the program's lower-cased file name.
class CTarget : public CObject {
public:
    CString m_key;
    LONG m_iconIndex = 0;
    CString m_title;
    CString m_arguments;
    LONG m_hotkey = 0;
    LONG m_runMinimized = 0;
    CString m_iconFile;
    CFileSpec m_programPath;
};

class CTargetMap : public CMapStringToPtr {
public:
    CTargetMap() : CMapStringToPtr(10) {}
    CTargetMap(const CTargetMap&) = delete;
    CTargetMap& operator=(const CTargetMap&) = delete;
    ~CTargetMap() override { RemoveAllTargets(); }

    // The key is lower-cased; a target of the same key is replaced and deleted.
    void Add(CTarget* target);
    // Any letter case finds the target.
    CTarget* Find(LPCSTR name) const;
    void Read(const CFileSpec& iniFile);
    void Write(const CFileSpec& iniFile) const;
    void RemoveAllTargets();
};
