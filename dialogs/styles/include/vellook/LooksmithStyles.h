#pragma once
// The gallery's ready-made styles: resources of type 31998, ids from 31901, each a 530-byte header (the
// name) and one record per layout type with the fonts, colours, alignments, all-caps flags, borders and
// texts that applying the style writes into a layout.

#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "base/Types.h"

class VLCalDoc;
class VLLayout;

constexpr WORD kStyleResourceType = 31998;
constexpr WORD kFirstStyleId = 31901;
constexpr size_t kStyleHeaderSize = 530;
constexpr size_t kStyleRecordSize = 914;

// One style resource's bytes, loaded and locked; empty when the resource is missing or cannot be had.
class CStyleResource {
public:
    explicit CStyleResource(WORD id);
    CStyleResource(const CStyleResource&) = delete;
    CStyleResource& operator=(const CStyleResource&) = delete;
    ~CStyleResource();

    const BYTE* Data() const { return m_pData; }
    size_t Size() const { return m_nSize; }
    // The stored name (up to its NUL within the first 30 bytes); empty without data.
    CString Name() const;

private:
    HGLOBAL m_hRes = nullptr;
    const BYTE* m_pData = nullptr;
    size_t m_nSize = 0;
};

// The bytes one record takes (914 plus its three texts); 0 when it does not fit in what is left.
size_t StyleRecordLength(const BYTE* record, size_t left);
// Writes a record into the layout. The record must fit (StyleRecordLength).
void ApplyStyleRecord(const BYTE* record, VLLayout* layout, WORD layoutType);
// Applies the style to the document's layout of one type, or to all eleven; FALSE, with no layout
// changed, when the style is missing or a record up to the last one used does not fit.
BOOL ApplyStyle(WORD id, VLCalDoc& doc, BOOL allLayouts, WORD layoutType);
// The same on a style's bytes.
BOOL ApplyStyleBytes(const BYTE* data, size_t size, VLCalDoc& doc, BOOL allLayouts, WORD layoutType);
