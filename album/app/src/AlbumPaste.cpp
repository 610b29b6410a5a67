#include "app/AlbumPaste.h"

#include "model/AlbumClipboard.h"
#include "model/FileKinds.h"
#include "model/ResMessage.h"
#include "model/SOleObject.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrrDoc.h"
#include "model/SOrreryException.h"

#include "base/Exceptions.h"
#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"

#include <new>

namespace {

constexpr UINT IDS_ENTRY_NOT_MADE = 1142;

void Report(CException& e) {
    ReportException(&e);
}

void ReportAny() {
    try {
        throw;
    } catch (CException& e) {
        Report(e);
    } catch (const std::bad_alloc&) {
        CMemoryException e;
        Report(e);
    }
}

// What a paste holds until the book takes it; whatever is left is freed.
struct Pending {
    SCategory* bin = nullptr;
    SOleObject* object = nullptr;
    SOrrCntrItem* item = nullptr;
    SThing* held = nullptr;

    ~Pending() { Free(); }
    void Free() {
        if (object) {
            if (object->GetItem() == item) object->SetItem(nullptr);
            delete object;
        }
        if (item) item->Delete();
        delete bin;
        delete held;
        object = nullptr, item = nullptr, bin = nullptr, held = nullptr;
    }
    // A new object that owns its new item, marked modified.
    void NewObject(SOrrDoc* doc) {
        item = new SOrrCntrItem(doc);
        object = new SOleObject;
        object->SetItem(item);
        object->SetModified(TRUE);
    }
    // The object is in the book now, and its item with it.
    void Handed() { object = nullptr, item = nullptr; }
};

void LinkFromData(Pending& p, COleDataObject* data) {
    if (!p.item->CreateLinkFromData(data)) throw SOrreryException(SOrreryException::dataNotMade, SResString(""));
    p.object->SetFileOnly(FALSE);
}

// Whether the data itself offers an object to embed. Asked of the data, not of the clipboard: a drop's
// data would otherwise be judged by whatever the clipboard holds.
BOOL CanPasteFrom(COleDataObject* data) {
    return data->IsDataAvailable(VLEmbedSourceFormat()) || data->IsDataAvailable(CF_METAFILEPICT) ||
           data->IsDataAvailable(CF_DIB);
}

// The item of a block's entry: from the offered OLE data for entry 0 when it can be pasted (embedded
// when the creation flag is 0), else a link to the entry's file. The item goes again afterwards: an
// object rebuilt from a block keeps the path and what the item gave it.
void MakeFromEntry(Pending& p, COleDataObject* data, const SClipBlock& block, int index) {
    const CString& path = block.entries[size_t(index)].path;
    if (index == 0 && CanPasteFrom(data)) {
        const BOOL made = block.creationFlag == 0 ? p.item->CreateFromData(path, data) : p.item->CreateLinkFromData(data);
        if (!made) throw SOrreryException(SOrreryException::dataNotMade, SResString(path));
        if (block.creationFlag == 0) p.object->SetFilePath(SResString(path));
    } else if (!p.item->CreateFromFile(path)) {
        throw SOrreryException(SOrreryException::fileNotMade, SResString(path));
    }
    if (p.object->DeleteItem()) p.item = nullptr;
    const SClipEntry& e = block.entries[size_t(index)];
    p.object->SetName(SResString(e.name));
    p.object->SetDescription(SResString(e.description));
    p.object->SetKeywords(SResString(e.keywords));
}

} // namespace

SThing* PasteIntoCategory(SCategory* category, COleDataObject* data, BOOL& ok, int position) {
    ok = TRUE;
    if (!category || !data) return nullptr;
    SOrrDoc* doc = category->GetDocument();
    const BOOL multi = data->IsDataAvailable(AlbumClipFormat(TRUE));
    const BOOL single = data->IsDataAvailable(AlbumClipFormat(FALSE));
    SThing* result = nullptr;
    Pending p;
    try {
        if (!multi && !single) {
            p.bin = new SCategory;
            p.NewObject(doc);
            LinkFromData(p, data);
            category->AddChild(p.bin, position);
            result = p.bin;
            p.bin = nullptr;
            static_cast<SCategory*>(result)->AddChild(p.object, -1);
            p.Handed();
            return result;
        }
        SClipBlock block;
        // A damaged block is read as one without entries: nothing to rebuild.
        FetchClipBlock(data, !single, block);
        if (block.stamp == AlbumInstanceStamp() && doc) p.held = doc->TakeHoldingCopy();
        if (p.held && single && DYNAMIC_DOWNCAST(SOleObject, p.held)) {
            p.bin = new SCategory;
            category->AddChild(p.bin, position);
            result = p.bin;
            p.bin = nullptr;
            static_cast<SCategory*>(result)->MoveChildHere(p.held, -1);
            p.held = nullptr;
            return result;
        }
        if (p.held && !single && DYNAMIC_DOWNCAST(SCategory, p.held)) {
            category->MoveChildHere(p.held, position);
            result = p.held;
            p.held = nullptr;
            return result;
        }
        // The held thing is not what the block describes (a later drag replaced it): rebuilt instead.
        delete p.held;
        p.held = nullptr;
        SCategory* added = nullptr;
        for (int i = 0; i < int(block.entries.size()); ++i) {
            try {
                p.NewObject(doc);
                MakeFromEntry(p, data, block, i);
                if (!added) {
                    p.bin = new SCategory;
                    category->AddChild(p.bin, position);
                    added = p.bin;
                    p.bin = nullptr;
                }
                added->AddChild(p.object, -1);
                p.Handed();
            } catch (...) {
                ok = FALSE;
                p.Free();
                ResMessageBoxFormat(SResString(IDS_ENTRY_NOT_MADE), SResString(block.entries[size_t(i)].path));
            }
        }
        return added;
    } catch (...) {
        p.Free();
        ReportAny();
        return result;
    }
}

SOleObject* PasteIntoBin(SCategory* bin, COleDataObject* data) {
    if (!bin || !data) return nullptr;
    SOrrDoc* doc = bin->GetDocument();
    Pending p;
    try {
        if (!data->IsDataAvailable(AlbumClipFormat(FALSE))) {
            p.NewObject(doc);
            LinkFromData(p, data);
            if (BinHasObjectOfKind(bin, p.object, TRUE)) return nullptr;
            SOleObject* object = p.object;
            bin->AddChild(object, -1);
            p.Handed();
            return object;
        }
        SClipBlock block;
        FetchClipBlock(data, FALSE, block);
        if (block.stamp == AlbumInstanceStamp() && doc) p.held = doc->TakeHoldingCopy();
        if (auto* copy = DYNAMIC_DOWNCAST(SOleObject, p.held)) {
            if (BinHasObjectOfKind(bin, copy, TRUE)) return nullptr;
            bin->AddChild(copy, -1);
            p.held = nullptr;
            return copy;
        }
        delete p.held;
        p.held = nullptr;
        if (block.entries.empty()) return nullptr;
        try {
            p.NewObject(doc);
            MakeFromEntry(p, data, block, 0);
            if (BinHasObjectOfKind(bin, p.object, TRUE)) return nullptr;
        } catch (...) {
            p.Free();
            ResMessageBoxFormat(SResString(IDS_ENTRY_NOT_MADE), SResString(block.entries[0].path));
            return nullptr;
        }
        SOleObject* object = p.object;
        bin->AddChild(object, -1);
        p.Handed();
        return object;
    } catch (...) {
        p.Free();
        ReportAny();
        return nullptr;
    }
}
