#pragma once
// OLE property sets laid out by hand: a set holds sections by format id, a section holds typed values by
// property id, each value a single block in its stored form, so writing is one write per value.

#include "base/CObject.h"
#include "ole/VarTypes.h"
#include "storage/Guid.h"
#include "storage/Interfaces.h"

#include <memory>
#include <vector>

class SProperty : public CObject {
    DECLARE_DYNAMIC(SProperty)
public:
    explicit SProperty(DWORD id = 0, DWORD type = VT_EMPTY) : m_id(id), m_type(type) {}
    ~SProperty() override = default;

    // With the property's type: a string type takes a NUL-terminated string, a counted type its counted
    // block, a vector its stored form. FALSE, and no value, for a type outside the table.
    BOOL Set(const void* value);
    // The value after its count for counted types (size the count, twice it for wide strings); null for
    // no value, an unsupported type and a vector.
    void* Get(DWORD* size = nullptr) const;
    BOOL HasValue() const { return m_value != nullptr; }
    DWORD ValueSize() const { return m_size; }

    BOOL WriteToStream(IStream* stream) const;
    // end: where the property's section (or the stream) ends; nothing is read beyond it.
    BOOL ReadFromStream(IStream* stream, ULONGLONG end);

    DWORD m_id;
    DWORD m_type;

private:
    std::unique_ptr<BYTE[]> m_value;
    DWORD m_size = 0;
};

class SPropertySection : public CObject {
    DECLARE_DYNAMIC(SPropertySection)
public:
    explicit SPropertySection(const FMTID& fmtid = FMTID{}) : m_fmtid(fmtid) {}

    SProperty* GetProperty(DWORD id) const;
    BOOL Set(DWORD id, const void* value, DWORD type);
    BOOL WriteToStream(IStream* stream);
    BOOL ReadFromStream(IStream* stream, ULONGLONG streamSize);
    void RemoveAll();
    const std::vector<std::unique_ptr<SProperty>>& Properties() const { return m_properties; }

    FMTID m_fmtid;
    DWORD m_size = 0;
    DWORD m_count = 0;

private:
    std::vector<std::unique_ptr<SProperty>> m_properties;
};

class SPropertySet : public CObject {
    DECLARE_DYNAMIC(SPropertySet)
public:
    SPropertySet();

    // Always TRUE: a value that cannot be taken leaves the property without one, and the write fails.
    BOOL Set(const FMTID& fmtid, DWORD id, const void* value, DWORD type);
    SPropertySection* GetSection(const FMTID& fmtid) const;
    BOOL WriteToStream(IStream* stream);
    BOOL ReadFromStream(IStream* stream);
    void RemoveAll();
    const std::vector<std::unique_ptr<SPropertySection>>& Sections() const { return m_sections; }

    // The header as stored.
    WORD m_byteOrder = 0xFFFE;
    WORD m_format = 0;
    DWORD m_osVersion = 0;
    CLSID m_clsid{};
    DWORD m_sectionCount = 0;

private:
    std::vector<std::unique_ptr<SPropertySection>> m_sections;
};
