#pragma once
// What a converter plug-in and the calendar program share: the field list a converter hands over and the
// entry points bound by name for an import or an export.

#include "base/CArray.h"
#include "base/CFile.h"
#include "base/CObject.h"
#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "resources/Handles.h"

#include <algorithm>
#include <cstring>

class CEventList;
struct HWND__;
class VLDate;
class VLEvent;
struct VLOccurrence;

// Bits of the flags word that ImportOpen fills in.
constexpr WORD kOpenHasColumns = 0x01;
constexpr WORD kOpenMayHaveHeader = 0x02;
constexpr WORD kOpenMayHaveOem = 0x04;
constexpr WORD kOpenRefused = 0x80;

// Answers of Export: what the caller hands over next.
constexpr int kExportByEvent = 1, kExportByOccurrence = 2;

// One field a converter offers: its place in the list, the program's field id and its name.
class ImportField : public CObject {
public:
    ImportField() = default;
    ImportField(WORD index, WORD fieldId, const char* name) : m_index(index), m_fieldId(fieldId) {
        const size_t n = std::min(std::strlen(name), sizeof m_name - 1);
        std::memcpy(m_name, name, n);
    }
    ~ImportField() override = default;

    WORD m_index = 0;
    WORD m_fieldId = 0;
    char m_name[20] = {};
};
static_assert(sizeof(ImportField::m_name) == 20);

// The list owns its fields: destroying it destroys them.
class ImportFieldList : public CObject {
public:
    ImportFieldList() = default;
    ImportFieldList(const ImportFieldList&) = delete;
    ImportFieldList& operator=(const ImportFieldList&) = delete;
    ~ImportFieldList() override { RemoveAll(); }

    void Add(ImportField* field) {
        m_fields.Add(field);
        m_count = WORD(m_fields.GetSize());
    }
    void RemoveAll() {
        for (int i = 0; i < m_fields.GetSize(); ++i)
            delete static_cast<ImportField*>(m_fields[i]);
        m_fields.RemoveAll();
        m_count = 0;
    }
    ImportField* GetField(int i) const { return static_cast<ImportField*>(m_fields[i]); }

    WORD m_count = 0;
    CObArray m_fields;
};

// The entry points, bound by these names.
extern "C" {
using ImportVersionProc = int (*)();
using ImportTypeProc = int (*)();
using ImportDescriptionProc = int (*)(CString& description);
using ImportSetInstanceProc = int (*)(HINSTANCE module);
using ImportSetDelimiterProc = int (*)(LONG delimiter);
using ImportColumnsProc = int (*)(HWND__* owner);
using ImportColumnsToStringProc = int (*)(CString* layout);
using ImportStringToColumnsProc = int (*)(CString* layout);
// Returns the record count, 0 on failure. The flags word and the last value belong to the caller.
using ImportOpenProc = int (*)(const char* fileName, CFile* file, WORD* importFlags, LONG reserved);
using GetImportFieldsProc = ImportFieldList* (*)();
using SetImportRecordProc = int (*)(int record);
using GetImportDateProc = int (*)(int field, VLDate* date, int part);
using GetImportIntProc = int (*)(int field, LONG* value, int part);
using GetImportStringProc = int (*)(int field, CString* text, int maximum, LONG reserved);
using GetImportExclusionsProc = int (*)(int field, HGLOBAL* block);
using ImportCloseProc = int (*)();
using ExportProc = int (*)(CFile* file, const char* title, CEventList* list, DWORD firstDay, DWORD lastDay,
                           WORD n);
using ExportEventProc = int (*)(VLEvent* event, const char* category, const char* picture);
using ExportDateProc = int (*)(VLOccurrence* occurrence, int endTime, const char* text, BYTE priority,
                               const char* category, const char* picture, const char* note);
using ExportEndProc = int (*)();
}
