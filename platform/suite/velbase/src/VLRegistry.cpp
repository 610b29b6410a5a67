/*
 * Reads and writes program settings below one root key, with each section as a subkey. Every
 * section path is built from Root, which starts from a default and is replaced by Init, so calls
 * made before Init can use a different root from those made after it. The overloads that take a
 * string ID load the key name from the resources first and then hand over to the text versions.
 */
#include "velbase/VLRegistry.h"

#include "RegistryValues.h"

#include "settings/Registry.h"
#include "settings/VLAppProfile.h"

#include <climits>
#include <unistd.h>
#include <vector>

namespace {

// The program file's stem, upper-cased as its DOS name reads (the class library's exe name).
CString ProgramStem() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, size_t(n)) : std::string("PROGRAM");
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Cuts at the first dot: tool.x.bin becomes TOOL.
    name = name.substr(0, name.find('.'));
    CString stem(name.c_str());
    stem.MakeUpper();
    return stem;
}

CString DefaultRoot() {
    if (VLAppProfile* app = VLGetAppProfile(); app && app->m_pszExeName && *app->m_pszExeName)
        return CString("Software\\Norvane\\") + app->m_pszExeName;
    return CString("Software\\Norvane\\") + ProgramStem();
}

CString& Root() {
    // Built on first use and handed out by reference, which lets Init overwrite it for all later
    // calls.
    static CString root = DefaultRoot();
    return root;
}

// The section's key below HKEY_CURRENT_USER; empty for an unnamed section, which no helper opens.
CString SectionPath(LPCSTR section) {
    return section && *section ? Root() + "\\" + section : CString();
}

// False for a missing or empty string; the ID overloads then give the default or refuse the write.
bool KeyName(UINT id, CString& key) {
    return key.LoadString(id) && !key.IsEmpty();
}

} // namespace

void CRegistryEntryArray::DeleteAll() {
    for (int i = GetSize() - 1; i >= 0; --i)
        delete CObArray::GetAt(i);
    RemoveAll();
}

void VLRegistry::Init() {
    VLAppProfile* app = VLGetAppProfile();
    // Both names are needed for the profile's own root; with either missing, the default applies.
    if (app && app->m_pszRegistryKey && *app->m_pszRegistryKey && app->m_pszProfileName &&
        *app->m_pszProfileName)
        Root() = CString("Software\\") + app->m_pszRegistryKey + "\\" + app->m_pszProfileName;
    else
        Root() = DefaultRoot();
}

CString VLRegistry::GetRoot() {
    return Root();
}

CString VLRegistry::Read(LPCSTR section, LPCSTR key, LPCSTR def) {
    CString value;
    return VLReadRegistryText(SectionPath(section), key, value) ? value : CString(def);
}

int VLRegistry::Read(LPCSTR section, LPCSTR key, int def) {
    CString text;
    DWORD number = 0;
    switch (VLReadRegistryValue(SectionPath(section), key, text, number)) {
    case REG_DWORD:
        // Write stores the int's bits as a DWORD, so -1 goes out as 0xFFFFFFFF and comes back here
        // as -1.
        return int(number);
    case REG_SZ:
        return VLParseDecimal(text, def);
    default:
        return def;
    }
}

BOOL VLRegistry::Write(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section || !*section) return FALSE;
    // An empty key together with an empty value deletes the whole section with all it holds. With
    // a non-empty value the call is refused.
    if (!key || !*key) return value && *value ? FALSE : VLDeleteRegistryTree(SectionPath(section));
    return VLWriteRegistryText(SectionPath(section), key, value ? value : "");
}

BOOL VLRegistry::Write(LPCSTR section, LPCSTR key, int value) {
    if (!section || !*section || !key || !*key) return FALSE;
    return VLWriteRegistryDword(SectionPath(section), key, DWORD(value));
}

CString VLRegistry::Read(LPCSTR section, UINT id, LPCSTR def) {
    CString key;
    return KeyName(id, key) ? Read(section, key, def) : CString(def);
}

int VLRegistry::Read(LPCSTR section, UINT id, int def) {
    CString key;
    return KeyName(id, key) ? Read(section, key, def) : def;
}

BOOL VLRegistry::Write(LPCSTR section, UINT id, LPCSTR value) {
    CString key;
    return KeyName(id, key) ? Write(section, key, value) : FALSE;
}

BOOL VLRegistry::Write(LPCSTR section, UINT id, int value) {
    CString key;
    return KeyName(id, key) ? Write(section, key, value) : FALSE;
}

int VLRegistry::ReadSection(LPCSTR section, CRegistryEntryArray& entries) {
    entries.DeleteAll();
    if (!section || !*section) return 0;
    for (const CString& name : VLRegistryValueNames(SectionPath(section))) {
        CString value;
        // A value that cannot be read as text is skipped, so the returned count can be lower than
        // the number of names.
        if (VLReadRegistryText(SectionPath(section), name, value))
            entries.Add(new CRegistryEntry(name, value));
    }
    return entries.GetSize();
}

BOOL VLRegistry::DeleteKey(LPCSTR section, LPCSTR key) {
    if (!section || !*section || !key || !*key) return FALSE;
    return VLDeleteRegistryValue(SectionPath(section), key);
}

VLPath VLRegistry::ReadSectionGeneralPath(UINT id, const VLPath& def) {
    CString path = Read(GetSectionGeneral(), id, "");
    // A stored empty path counts as none and gives the default.
    return path.IsEmpty() ? def : VLPath(path);
}
