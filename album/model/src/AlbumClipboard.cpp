/*
 * Turns objects and bins into OLE data for the clipboard and for drags, and reads the album's own
 * block back. The data source starts with the formats of an object's item, or with none; then a
 * block of the instance stamp and the objects' texts is cached on it, and the thing is put on the
 * document's holding root. Copying and dragging share this path and part only at its end, in
 * SetClipboard or RunDrag. CreateDataSource stops after the first step, without block or holding
 * copy.
 */
#include "model/AlbumClipboard.h"

#include "model/SAppValues.h"
#include "model/SDataSource.h"
#include "model/SOleObject.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrrDoc.h"

#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"

#include <cstring>
#include <memory>

// Registered on first use and kept. Windows gives one name the same number in every running
// program, so two albums recognise each other's blocks.
WORD AlbumClipFormat(BOOL multi) {
    static const WORD single = WORD(RegisterClipboardFormat("Orrery Pictavia Single-Object"));
    static const WORD several = WORD(RegisterClipboardFormat("Orrery Pictavia Multi-Object"));
    return multi ? several : single;
}

DWORD AlbumInstanceStamp() {
    SAppValues* app = GetAppValues();
    return app ? app->GetInstanceStamp() : 0;
}

// Clears out first, so no earlier entries survive a miss. The fetched handle belongs to this
// function and is freed whether or not the block could be read.
BOOL FetchClipBlock(COleDataObject* data, BOOL multi, SClipBlock& out) {
    out = SClipBlock();
    if (!data) return FALSE;
    HGLOBAL handle = data->GetGlobalData(AlbumClipFormat(multi));
    if (!handle) return FALSE;
    const BOOL ok = ReadClipBlock(handle, out);
    GlobalFree(handle);
    return ok;
}

namespace {

SClipEntry EntryOf(SOleObject& object) {
    return SClipEntry{object.GetFileName().GetText(), object.GetName().GetText(),
                      object.GetDescription().GetText(), object.GetKeywords().GetText()};
}

void CacheBlock(COleDataSource& source, BOOL multi, const SClipBlock& block) {
    HGLOBAL handle = WriteClipBlock(block);
    if (!handle) AfxThrowMemoryException();
    // The source takes over the handle here, so it must not be freed afterwards.
    source.CacheGlobalData(AlbumClipFormat(multi), handle);
}

// The drag of Part "things": an empty start rectangle at the thing's bottom-left corner when none is given,
// so the drag begins with the first move.
DWORD RunDrag(COleDataSource* source, LPCRECT rect, DWORD effects, LPCRECT startRect) {
    if (!source) return DROPEFFECT_NONE;
    std::unique_ptr<COleDataSource> owned(source);
    CRect start;
    if (startRect)
        start = *startRect;
    else if (rect)
        start = CRect(rect->left, rect->bottom, rect->left, rect->bottom);
    return owned->DoDragDrop(effects, &start);
}

} // namespace

COleDataSource* SOleObject::MakeDataSource(LPSIZE size) {
    // Remembers whether the item was there before: if only this call brought it in and the object
    // is file-only, it is deleted again once the source is made or has failed.
    const BOOL hadItem = m_pItem != nullptr;
    LocateFile(TRUE, TRUE);
    if (m_pItem) {
        try {
            COleDataSource* source = m_pItem->CreateDataSource(TRUE, nullptr, size);
            if (!hadItem && m_bFileOnly) DeleteItem();
            return source;
        } catch (CException&) {
            // The album's block still goes out; only the item's formats are missing.
            if (!hadItem && m_bFileOnly) DeleteItem();
        }
    }
    return new SDataSource;
}

COleDataSource* SOleObject::CreateDataSource() {
    return MakeDataSource(nullptr);
}

COleDataSource* SOleObject::MakeClipboardData(LPSIZE size) {
    // Holds the source so that an exception below frees it. The holding root comes last, so a
    // block that cannot be made leaves it untouched.
    std::unique_ptr<COleDataSource> source(MakeDataSource(size));
    SClipBlock block;
    block.stamp = AlbumInstanceStamp();
    block.entries.push_back(EntryOf(*this));
    CacheBlock(*source, FALSE, block);
    if (SOrrDoc* doc = GetDocument()) doc->PutOnHoldingRoot(this);
    return source.release();
}

COleDataSource* SOleObject::CreateClipboardData() {
    return MakeClipboardData(nullptr);
}

void SOleObject::CopyToClipboard() {
    CreateClipboardData()->SetClipboard();
}

DWORD SOleObject::DoDragDrop(LPCRECT rect, DWORD effects, LPCRECT startRect) {
    CSize size = rect ? CSize(rect->right - rect->left, rect->bottom - rect->top) : CSize();
    return RunDrag(MakeClipboardData(rect ? &size : nullptr), rect, effects, startRect);
}

COleDataSource* SCategory::MakeClipboardData(LPSIZE size) {
    SOleObject* representative = GetDefaultObject();
    if (!representative) return nullptr;
    std::unique_ptr<COleDataSource> source(representative->MakeDataSource(size));
    SClipBlock block;
    block.stamp = AlbumInstanceStamp();
    block.entries.push_back(EntryOf(*representative));
    for (int i = 0; i < GetChildCount(); ++i) {
        SThing* child = GetChild(i);
        auto* object = DYNAMIC_DOWNCAST(SOleObject, child);
        if (!object) return source.release(); // not a bin of objects: the item's formats alone
        // The representative already leads the block and is skipped here: children A, B, C with B
        // as representative go out as B, A, C.
        if (object != representative) block.entries.push_back(EntryOf(*object));
    }
    CacheBlock(*source, TRUE, block);
    if (SOrrDoc* doc = GetDocument()) doc->PutOnHoldingRoot(this);
    return source.release();
}

COleDataSource* SCategory::CreateDataSource() {
    SOleObject* representative = GetDefaultObject();
    return representative ? representative->CreateDataSource() : nullptr;
}

COleDataSource* SCategory::CreateClipboardData() {
    return MakeClipboardData(nullptr);
}

void SCategory::CopyToClipboard() {
    // Without a default object there is no source, and the clipboard keeps what it had.
    if (COleDataSource* source = CreateClipboardData()) source->SetClipboard();
}

DWORD SCategory::DoDragDrop(LPCRECT rect, DWORD effects, LPCRECT startRect) {
    CSize size = rect ? CSize(rect->right - rect->left, rect->bottom - rect->top) : CSize();
    return RunDrag(MakeClipboardData(rect ? &size : nullptr), rect, effects, startRect);
}
