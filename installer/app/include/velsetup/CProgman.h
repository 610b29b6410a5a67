#pragma once
// Program groups and shortcuts: a DDE conversation with Program Manager, and the installation's
// shortcuts made and removed either as shell links in the Start Menu's programs or as Program Manager
// items, as the platform asks.

#include "base/CString.h"
#include "shell/Dde.h"

class CListBox;
class CTarget;
class CTargetMap;
class CDestinationTable;

// A DDE string handle for one instance, freed with the object.
class CDdeString {
public:
    CDdeString(DWORD instance, LPCSTR text);
    CDdeString(const CDdeString&) = delete;
    CDdeString& operator=(const CDdeString&) = delete;
    ~CDdeString();
    operator HSZ() const { return m_handle; }

private:
    DWORD m_instance;
    HSZ m_handle;
};

class CProgman {
public:
    CProgman() = default;
    CProgman(const CProgman&) = delete;
    CProgman& operator=(const CProgman&) = delete;
    ~CProgman();

    BOOL Connect(BOOL startIfNeeded);
    BOOL Disconnect();
    // At most 511 characters are sent.
    BOOL Execute(LPCSTR format, ...);
    BOOL CreateGroup(LPCSTR name, LPCSTR groupFile = nullptr);
    BOOL DeleteGroup(LPCSTR name);
    BOOL ReplaceItem(LPCSTR title);
    BOOL DeleteItem(LPCSTR title);
    // An empty icon path and a hotkey of -1 leave their fields empty.
    BOOL AddItem(LPCSTR commandLine, LPCSTR title, LPCSTR iconPath, int iconIndex, int x, int y,
                 LPCSTR workingDir, int hotkey, BOOL minimize);
    void ListGroups(CListBox& list);

private:
    BOOL Initialise();

    BOOL m_initialised = FALSE;
    DWORD m_instance = 0;
    HCONV m_conversation = nullptr;
    BOOL m_connected = FALSE;
    BOOL m_started = FALSE;
};

// A group name or title as one file name: "\ / : * ? " < > |" and control bytes become "_", and a name
// that is empty or only dots becomes "_".
CString SingleName(LPCSTR name);

// One shortcut for every target whose program was installed, in the named group.
void MakeProgramItems(const CTargetMap& targets, const CDestinationTable& destinations, LPCSTR group);
// Takes the target's shortcut away again; the group goes only when nothing is left in it.
void RemoveProgramItem(const CTarget& target, LPCSTR group);
