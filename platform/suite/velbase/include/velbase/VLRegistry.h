#pragma once
// The suite's settings store: sections of named values under the application's registry key,
// HKCU\Software\<registry key>\<application name>, each section a subkey of that name. Key names given by
// string id are the text of that string along the resource chain.

#include "velbase/VLPath.h"

#include "base/CArray.h"
#include "base/CString.h"

// One value of a section, as ReadSection gives it.
class CRegistryEntry : public CObject {
public:
    CRegistryEntry() = default;
    CRegistryEntry(const CString& key, const CString& value) : m_strKey(key), m_strValue(value) {}

    CString m_strKey;
    CString m_strValue;
};

// The entries of one section; the array owns them.
class CRegistryEntryArray : public CObArray {
public:
    CRegistryEntryArray() = default;
    ~CRegistryEntryArray() override { DeleteAll(); }

    CRegistryEntry* GetAt(int nIndex) const { return static_cast<CRegistryEntry*>(CObArray::GetAt(nIndex)); }
    CRegistryEntry* operator[](int nIndex) const { return GetAt(nIndex); }
    // Deletes every entry, last first, and empties the array.
    void DeleteAll();
};

class VLRegistry {
public:
    VLRegistry() = default;
    VLRegistry& operator=(const VLRegistry&) { return *this; }

    // Takes the root from the application's profile when it names a registry key, else
    // HKCU\Software\Norvane\<program stem>, which is also the root before Init.
    static void Init();
    // The root key's path below HKEY_CURRENT_USER.
    static CString GetRoot();

    static CString GetSectionGeneral() { return "General"; }
    static CString GetSectionPaperStocks() { return "PaperStocks"; }
    static CString GetSectionDate() { return "Date"; }
    static CString GetSectionPrinter() { return "Printer"; }
    static CString GetSectionImport() { return "Import"; }
    static CString GetSectionExport() { return "Export"; }
    static CString GetSectionLastFind() { return "LastFind"; }

    // Text values are REG_SZ; a stored DWORD reads as its decimal text. The default when the key is missing.
    static CString Read(LPCSTR section, LPCSTR key, LPCSTR def);
    // A stored DWORD, or text that begins with a decimal number; else the default.
    static int Read(LPCSTR section, LPCSTR key, int def);
    // Kept for the next run. An empty key with an empty value removes the whole section; an empty key with
    // any other value writes nothing.
    static BOOL Write(LPCSTR section, LPCSTR key, LPCSTR value);
    // Stored as REG_DWORD.
    static BOOL Write(LPCSTR section, LPCSTR key, int value);

    // By string id: a string that does not load reads the default and writes nothing.
    static CString Read(LPCSTR section, UINT id, LPCSTR def);
    static int Read(LPCSTR section, UINT id, int def);
    static BOOL Write(LPCSTR section, UINT id, LPCSTR value);
    static BOOL Write(LPCSTR section, UINT id, int value);

    // Replaces the array's contents with the section's text and number values, in stored order; the count.
    static int ReadSection(LPCSTR section, CRegistryEntryArray& entries);
    static BOOL DeleteKey(LPCSTR section, LPCSTR key);
    // The path in section General under the key of string id, the default when it is missing or empty.
    static VLPath ReadSectionGeneralPath(UINT id, const VLPath& def);

    // Read and Write on one section, by key name or string id, text or number.
    template <class K, class V> static auto ReadSectionGeneral(K key, V def) {
        return Read(GetSectionGeneral(), key, def);
    }
    template <class K, class V> static BOOL WriteSectionGeneral(K key, V value) {
        return Write(GetSectionGeneral(), key, value);
    }
    template <class K, class V> static auto ReadSectionPaperStocks(K key, V def) {
        return Read(GetSectionPaperStocks(), key, def);
    }
    template <class K, class V> static BOOL WriteSectionPaperStocks(K key, V value) {
        return Write(GetSectionPaperStocks(), key, value);
    }
    template <class K, class V> static auto ReadSectionDate(K key, V def) {
        return Read(GetSectionDate(), key, def);
    }
    template <class K, class V> static BOOL WriteSectionDate(K key, V value) {
        return Write(GetSectionDate(), key, value);
    }
    template <class K, class V> static auto ReadSectionPrinter(K key, V def) {
        return Read(GetSectionPrinter(), key, def);
    }
    template <class K, class V> static BOOL WriteSectionPrinter(K key, V value) {
        return Write(GetSectionPrinter(), key, value);
    }
    template <class K, class V> static auto ReadSectionImport(K key, V def) {
        return Read(GetSectionImport(), key, def);
    }
    template <class K, class V> static BOOL WriteSectionImport(K key, V value) {
        return Write(GetSectionImport(), key, value);
    }
    template <class K, class V> static auto ReadSectionExport(K key, V def) {
        return Read(GetSectionExport(), key, def);
    }
    template <class K, class V> static BOOL WriteSectionExport(K key, V value) {
        return Write(GetSectionExport(), key, value);
    }
    template <class K, class V> static auto ReadSectionLastFind(K key, V def) {
        return Read(GetSectionLastFind(), key, def);
    }
    template <class K, class V> static BOOL WriteSectionLastFind(K key, V value) {
        return Write(GetSectionLastFind(), key, value);
    }
};
