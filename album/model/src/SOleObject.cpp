/*
 * Implements an album object that stands for a file through an OLE item and shows a thumbnail of
 * it. With m_bFileOnly set, only the path is stored and the item is made when needed and dropped
 * once the object is no longer displayed; otherwise the item is loaded and saved with the object.
 * The thumbnail is read on demand and freed when neither a display nor an unsaved change needs it.
 * Before activation, LocateFile searches for a moved file and may ask the user, who can even
 * remove the object in that dialog.
 */
#include "model/SOleObject.h"

#include "BookStreams.h"

#include "model/AlbumUtil.h"
#include "model/CRastrelDocument.h"
#include "model/FileKinds.h"
#include "model/MissingFileDialogs.h"
#include "model/SAppValues.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrrDoc.h"

#include "gdi/CDC.h"
#include "ole/Automation.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"
#include "storage/HResult.h"
#include "storage/StgTypes.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace book;

IMPLEMENT_DYNCREATE(SOleObject, SThing)

CString VolumeLabelOfDrive(char letter);

namespace {

// The class library's message: the object's program could not be started.
constexpr UINT kServerFailed = 61830;

// FALSE also when the screen's device context cannot be created.
BOOL DisplayHasPalette() {
    CDC screen;
    return screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr) &&
           (screen.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
}

} // namespace

SOleObject::SOleObject(const SResString& path, const SResString& volumeLabel, const SResString& discName,
                       UINT driveType)
    : m_filePath(path), m_volumeLabel(volumeLabel), m_discName(discName),
      m_bRemovable(driveType == 2 || driveType == 5) {}

SOleObject::~SOleObject() {
    // A closed document has deleted its items already.
    if (m_pItem)
        if (SOrrDoc* doc = GetDocument(); doc && doc->HasItem(m_pItem)) m_pItem->Delete();
    m_pItem = nullptr;
}

LONG SOleObject::GetItemNumber() const {
    return m_pItem ? LONG(m_pItem->m_dwItemNumber) : 0;
}

// Does not delete an item already held; the caller has to do that first, as MoveStorage does.
void SOleObject::SetItem(SOrrCntrItem* item) {
    m_pItem = item;
    if (item) item->SetOwner(this);
}

CString SOleObject::GetStorageNameFor(int number) {
    CString name;
    name.Format("OleObject %d", number);
    return name;
}

// Reads the properties and, unless the object is file-only, its item. The thumbnail is left for
// EnsureThumbnail.
void SOleObject::Load(IStorage* storage) {
    SThing::Load(storage);
    SPropertySet set;
    ReadSet(storage, "\005OleObject Hdr", set, STG_E_READFAULT);
    SPropertySection* s = NeedSection(set, kObjectHdr);
    const void* number = Value(s, 2, VT_I4, FALSE);
    const LONG itemNumber = number ? *static_cast<const LONG*>(number) : 0;
    m_filePath = SResString(Text(s, 3, TRUE));
    // A property that is absent or has another type counts as missing. The defaults are then not
    // removable, no label and file-only.
    auto optional = [&](DWORD id, DWORD type) -> const void* {
        SProperty* p = s->GetProperty(id);
        return p && p->m_type == type ? p->Get() : nullptr;
    };
    const void* removable = optional(4, VT_BOOL);
    m_bRemovable = removable ? *static_cast<const LONG*>(removable) != 0 : FALSE;
    const void* label = optional(5, VT_LPSTR);
    m_volumeLabel = SResString(label ? static_cast<const char*>(label) : "");
    const void* fileOnly = optional(6, VT_BOOL);
    m_bFileOnly = fileOnly ? *static_cast<const LONG*>(fileOnly) != 0 : TRUE;
    // A file-only object has no item in the storage; LocateFile makes one from the path when it is
    // needed.
    if (m_bFileOnly) return;

    SOrrDoc* doc = GetDocument();
    if (doc) doc->BeginWaitCursor();
    auto* item = new SOrrCntrItem;
    item->m_dwItemNumber = DWORD(itemNumber);
    // The document must know the item before it loads. If loading fails, the item is deleted and
    // the wait cursor ended before the exception goes on, and m_pItem has not been touched.
    if (doc) doc->AddItem(item);
    try {
        item->LoadFromStorage(storage);
    } catch (...) {
        item->Delete();
        if (doc) doc->EndWaitCursor();
        throw;
    }
    if (doc) doc->EndWaitCursor();
    SetItem(item);
}

void SOleObject::Save(IStorage* storage) {
    SThing::Save(storage);
    SPropertySet set;
    StartSet(set, kObjectHdr, kObjectHdr);
    if (m_pItem) {
        const LONG number = GetItemNumber();
        set.Set(kObjectHdr, 2, &number, VT_I4);
    }
    set.Set(kObjectHdr, 3, m_filePath.GetText().c_str(), VT_LPSTR);
    // These go in as 4-byte values under VT_BOOL, and Load reads them back as LONG. Both sides
    // must keep that width.
    const BOOL removable = m_bRemovable ? 1 : 0, fileOnly = m_bFileOnly ? 1 : 0;
    set.Set(kObjectHdr, 4, &removable, VT_BOOL);
    set.Set(kObjectHdr, 5, m_volumeLabel.GetText().c_str(), VT_LPSTR);
    set.Set(kObjectHdr, 6, &fileOnly, VT_BOOL);
    WriteSet(storage, "\005OleObject Hdr", set, STG_E_WRITEFAULT);

    // The storage may be the object's own, so the picture has to be in memory before its stream is
    // created anew.
    EnsureThumbnail();
    {
        // The inner block closes the stream before the item is saved into the same storage.
        SRef<IStream> s;
        if (FAILED(storage->CreateStream("\005Thumbnail", kStgCreate, 0, 0, &s.p)))
            AfxThrowOleException(STG_E_WRITEFAULT);
        m_thumbnail.Write(s.p);
    }
    // The picture has just been written, so it can go even while the object still counts as
    // modified.
    if (m_displayCount == 0) m_thumbnail.Free();

    if (m_pItem && !m_bFileOnly) {
        SOrrDoc* doc = GetDocument();
        // When saving into the storage the object was loaded from, an unchanged item is already
        // there and is skipped. Any other target needs it written in full.
        const BOOL sameFile = doc && doc->m_bSameAsLoad && storage == m_pStorage;
        if (!sameFile || m_pItem->IsModified() || m_pItem->NeedsSaving()) m_pItem->SaveToStorage(storage);
    }
}

void SOleObject::ReadThumbnail() {
    SRef<IStream> s;
    // An object without a storage has nowhere to read from, so a new one must get its picture from
    // MakeThumbnail or CopyInto first.
    if (!m_pStorage ||
        FAILED(m_pStorage->OpenStream("\005Thumbnail", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s.p)))
        ReadFault();
    m_thumbnail.Free();
    m_thumbnail.Read(s.p);
    // The height is negative in a top-down bitmap, so its absolute value is taken.
    m_extent = CSize(int(m_thumbnail.GetHeader()->biWidth), std::abs(int(m_thumbnail.GetHeader()->biHeight)));
}

void SOleObject::EnsureThumbnail() {
    if (m_thumbnail.IsEmpty()) ReadThumbnail();
}

void SOleObject::FreeThumbnailIfUnused() {
    if (m_displayCount == 0 && !m_bModified) m_thumbnail.Free();
}

// Setting the flag also marks the parent, while clearing it affects this object alone.
void SOleObject::SetModified(BOOL modified) {
    m_bModified = modified;
    if (modified && m_pParent) m_pParent->SetModified(TRUE);
}

// With the path cleared, a level of 1 or more passes the test, so objects reached later are
// compared with the search.
SThing* SOleObject::SearchNext(int level, SSearchContext* context) {
    if (level <= int(context->m_path.size())) {
        // The remembered object itself: the walk starts after it.
        context->m_path.clear();
        return nullptr;
    }
    return context->Matches(this) ? this : nullptr;
}

void SOleObject::Draw(CDC* pDC, int left, int top, int right, int bottom) {
    EnsureThumbnail();
    const int w = right - left, h = bottom - top;
    const int W = int(m_thumbnail.GetHeader()->biWidth), H = std::abs(int(m_thumbnail.GetHeader()->biHeight));
    if (w > 0 && h > 0 && W > 0 && H > 0) {
        // The larger ratio decides, so the whole picture fits and keeps its shape. A 200 by 100
        // picture in a 100 by 100 field has ratios 2 and 1; it is drawn 100 by 50, moved down by
        // 25. Smaller pictures are centred without being enlarged.
        const double scale = std::max(double(W) / w, double(H) / h);
        const int dw = scale > 1 ? int(W / scale) : W, dh = scale > 1 ? int(H / scale) : H;
        m_thumbnail.Draw(pDC, left + (w - dw) / 2, top + (h - dh) / 2, dw, dh, 0, 0, W, H, SRCCOPY);
    }
    FreeThumbnailIfUnused();
}

// Gives back n displays. Everything below happens only when the count comes to exactly zero, so
// the caller must return as many as were taken.
void SOleObject::ReleaseDisplayCount(int n) {
    m_displayCount -= n;
    if (m_displayCount != 0) return;
    FreeThumbnailIfUnused();
    // A temporary link is made again from the path when needed; a playing sound keeps its item.
    if (m_bFileOnly && m_pItem && !m_pItem->IsRunning()) DeleteItem();
}

void SOleObject::MoveStorage(IStorage* newParentStorage) {
    SRef<IStorage> fresh;
    fresh.p = CreateSub(newParentStorage, GetStorageName().c_str());
    if (m_pItem) {
        // The clone is complete before the old item is deleted, so a failed copy leaves the object
        // with its item.
        auto* clone = new SOrrCntrItem(GetDocument());
        if (!clone->CloneFrom(m_pItem)) {
            clone->Delete();
            AfxThrowOleException(E_OUTOFMEMORY);
        }
        m_pItem->Delete();
        SetItem(clone);
    }
    // The thumbnail is still in the old storage; it must be read before TakeStorage replaces that.
    if (m_pStorage) EnsureThumbnail();
    TakeStorage(fresh.Detach());
    // The new storage is still empty, and the mark makes sure that the next save fills it.
    SetModified(TRUE);
}

// Adds a copy of this object to the target as its last child, with its own item and thumbnail. The
// copy belongs to this method until AddChild succeeds, which is why the failure paths delete it.
void SOleObject::CopyInto(SCategory* target) {
    auto* copy = new SOleObject;
    CopyBaseInto(*copy);
    copy->m_extent = m_extent;
    copy->m_filePath = SResString(m_filePath.GetText());
    copy->m_volumeLabel = SResString(m_volumeLabel.GetText());
    copy->m_discName = SResString(m_discName.GetText());
    copy->m_bRemovable = m_bRemovable;
    copy->m_reserved = m_reserved;
    copy->m_bFileOnly = m_bFileOnly;
    if (m_pItem) {
        auto* clone = new SOrrCntrItem(target->GetDocument());
        copy->SetItem(clone);
        if (!clone->CloneFrom(m_pItem)) {
            delete copy;
            AfxThrowOleException(E_OUTOFMEMORY);
        }
    }
    try {
        target->AddChild(copy, -1);
    } catch (...) {
        delete copy;
        throw;
    }
    // Comes after AddChild because SetModified passes the mark on through m_pParent.
    if (copy->m_pItem) copy->SetModified(TRUE);
    EnsureThumbnail();
    copy->m_thumbnail.CopyFrom(m_thumbnail);
    // A modified object may hold the only copy of its thumbnail.
    if (m_pStorage) FreeThumbnailIfUnused();
}

// The extension decides, in capitals and with its dot: "C:\ART\sea.bmp" is looked up as ".BMP". No
// path or no dot gives 4.
int SOleObject::GetKind() {
    const CString& path = m_filePath.GetText();
    if (path.GetLength() == 0) return 4;
    const int dot = path.ReverseFind('.');
    if (dot < 0) return 4;
    CString ext = path.Mid(dot);
    ext.MakeUpper();
    return KindOfExtension(ext.c_str());
}

// The stored path comes first; the item's link source is asked only when that path is empty.
SResString SOleObject::GetFileName() {
    if (m_filePath.GetText().GetLength() == 0) return GetSourceFileName();
    return SResString(m_filePath.GetText());
}

SResString SOleObject::GetFileTitle() {
    const CString path = GetFileName().GetText();
    int cut = -1;
    // The colon counts as a separator too, so "A:sea.bmp" gives "sea.bmp". Without any separator
    // cut stays -1 and the whole text is returned.
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i;
    return SResString(path.Mid(cut + 1));
}

SResString SOleObject::GetSourceFileName() {
    if (!m_pItem) return SResString(m_filePath.GetText());
    CString source;
    // A link source that cannot be read gives an empty name, and UpdateFileName then uses its
    // fallback.
    if (FAILED(m_pItem->GetSourceMoniker(&source))) source = "";
    return SResString(source);
}

void SOleObject::UpdateFileName(const SResString& fallback) {
    CString path = GetSourceFileName().GetText();
    if (IsWin32s()) {
        // A drive letter has its colon at position 1. A colon further on follows a longer volume
        // name, which has to be converted to a network path.
        const int colon = path.Find(':');
        if (colon >= 2) path = VolumePathToUnc(path.c_str());
    }
    m_filePath = path.GetLength() ? SResString(path) : fallback;
}

void SOleObject::GetThumbnailBitmap(SDib& out) {
    const int kind = GetKind();
    // These two kinds show a stock bitmap, so the object's own thumbnail is not even read.
    if (kind == 3 || kind == 4) {
        out.LoadFromResource(kind == 3 ? 227 : 226);
        return;
    }
    EnsureThumbnail();
    out.CopyFrom(m_thumbnail);
    FreeThumbnailIfUnused();
}

void SOleObject::RecordVolumeLabel(const char* path, const SResString& discName, BOOL onDisc) {
    BOOL mark = onDisc;
    // A path on one of the known CD-ROM drives counts as removable even if the caller did not say
    // so. Upper and lower case letters are treated alike.
    if (!mark && path && path[0] && path[1] == ':') {
        SAppValues* app = GetAppValues();
        const char* drives = app ? app->GetCdromDrives() : "";
        const char letter = char(std::toupper(static_cast<unsigned char>(path[0])));
        for (const char* d = drives; d && *d; ++d)
            if (char(std::toupper(static_cast<unsigned char>(*d))) == letter) mark = TRUE;
    }
    m_bRemovable = mark;
    m_volumeLabel = SResString(path && path[0] ? VolumeLabelOfDrive(path[0]) : CString(""));
    m_discName = discName;
}

void SOleObject::WriteItems() {
    if (m_pItem)
        if (SOrrDoc* doc = GetDocument(); doc && doc->m_lpRootStg)
            m_pItem->WriteToStorage(doc->m_lpRootStg, FALSE);
}

BOOL SOleObject::IsRunning() {
    return m_pItem && m_pItem->IsRunning();
}

BOOL SOleObject::IsEmbedded() {
    return m_pItem && m_pItem->GetType() == OT_EMBEDDED;
}

OLE_OBJTYPE SOleObject::GetItemType() {
    return m_pItem ? m_pItem->GetType() : OT_UNKNOWN;
}

BOOL SOleObject::IsUpToDate() {
    // Only S_OK counts; any other status, success codes included, gives FALSE.
    return m_pItem && m_pItem->IsUpToDate() == S_OK;
}

void SOleObject::UpdateExtent() {
    SIZE himetric{};
    // Without an item or a reported size the old extent stays.
    if (m_pItem && m_pItem->GetExtent(&himetric)) m_extent = HimetricToPixels(himetric);
}

// Builds a new thumbnail, preferably from the image server and otherwise from the rendering. If
// neither gives a picture the call ends in an exception, with the old thumbnail already gone.
void SOleObject::MakeThumbnail(CBitmap* rendering) {
    m_thumbnail.Free();
    BITMAP bm{};
    if (rendering && !rendering->GetBitmap(&bm)) rendering = nullptr;
    const CString& path = m_filePath.GetText();
    // The server is asked only for kind 1 on a palette display, and only with a usable rendering,
    // because the rendering supplies the size to request.
    if (rendering && DisplayHasPalette() && path.GetLength() && GetKind() == 1 && !IsWin32s()) {
        try {
            SAppValues* app = GetAppValues();
            if (CRastrelDocument* server = app ? app->GetImageServer() : nullptr) {
                static const char kMap[] = "transfer.dib";
                double size = 0;
                server->LoadToMap(path.c_str(), kMap, &size, short(bm.bmWidth), short(bm.bmHeight));
                // The server reports the byte count through size; 0 means that there is nothing to
                // map.
                if (size != 0) {
                    SDib mapped;
                    mapped.LoadFromFileMapping(kMap, size);
                    const WORD bits = mapped.IsEmpty() ? 0 : mapped.GetHeader()->biBitCount;
                    // These are the depths that SDib::ConvertTo8Bit accepts; any other is ignored
                    // and the rendering is used.
                    if (bits == 24 || bits == 8 || bits == 4) m_thumbnail.CopyFrom(mapped);
                }
                server->ReleaseMap(kMap);
            }
        } catch (CException&) {
            // The rendering stands in for the server's picture.
            m_thumbnail.Free();
        }
    }
    // An empty thumbnail means the server gave nothing, so the rendering is converted to 24 bits.
    if (m_thumbnail.IsEmpty() &&
        (!rendering || !m_thumbnail.CreateFromBitmap(rendering, BI_RGB, 24, nullptr, DIB_RGB_COLORS)))
        AfxThrowOleException(STG_E_WRITEFAULT);
    SetModified(TRUE);
}

// The old link is released first, so after a failure the item has neither the old nor the new one.
// The views are told only once the new link exists.
BOOL SOleObject::RelinkToFile(const char* path) {
    if (!m_pItem) return FALSE;
    m_pItem->ReleaseObject();
    if (!m_pItem->CreateFromFile(path)) return FALSE;
    if (SOrrDoc* doc = GetDocument()) doc->NotifyViews(nullptr, kHintChanged, this);
    return TRUE;
}

BOOL SOleObject::DeleteItem() {
    // An item stored with the object is refused, as it cannot be made again from the path alone.
    if (!m_bFileOnly) return FALSE;
    if (m_pItem) m_pItem->Delete();
    m_pItem = nullptr;
    return TRUE;
}

BOOL SOleObject::GetClassID(CLSID* pClassID) {
    if (m_pItem) {
        m_pItem->GetClassID(pClassID);
        return TRUE;
    }
    const CString& path = m_filePath.GetText();
    const int dot = path.ReverseFind('.');
    if (dot < 0) return FALSE;
    char progId[256] = "";
    LONG cb = sizeof progId;
    // The default value of the extension's registry key names the program class, which is then
    // turned into the class id. An empty entry counts as missing.
    if (RegQueryValue(HKEY_CLASSES_ROOT, path.Mid(dot).c_str(), progId, &cb) != ERROR_SUCCESS || !progId[0])
        return FALSE;
    return SUCCEEDED(CLSIDFromProgID(progId, pClassID));
}

// Returns the first existing file, or an empty string. The path itself is tried first, then the
// CD-ROM drives if asked for, the root and the folder of the book, that folder with the bare file
// name, and at last the root the user chose before.
CString SOleObject::FindCandidate(const CString& path, const CString& relative, BOOL cdroms) {
    if (path.GetLength() && FileExists(path)) return path;
    std::vector<CString> candidates;
    if (cdroms) {
        SAppValues* app = GetAppValues();
        // The drive letter gets ":\" in front of relative, so relative must not begin with a
        // backslash.
        for (const char* d = app ? app->GetCdromDrives() : ""; d && *d; ++d)
            candidates.push_back(CString(char(std::toupper(static_cast<unsigned char>(*d)))) + ":\\" +
                                 relative);
    }
    SOrrDoc* doc = GetDocument();
    const CString book = doc ? doc->GetPathName() : CString();
    if (book.GetLength()) {
        candidates.push_back(RootOfPath(book) + relative);
        const CString folder = DirectoryOfPath(book);
        candidates.push_back(folder + relative);
        candidates.push_back(folder + GetFileTitle().GetText());
    }
    if (doc && doc->m_strLastChosenRoot.GetLength()) {
        CString root = doc->m_strLastChosenRoot;
        root.MakeUpper();
        candidates.push_back(root + relative);
    }
    for (const CString& c : candidates)
        if (relative.GetLength() && FileExists(c)) return c;
    return CString();
}

void SOleObject::TakeCandidate(const CString& candidate, BOOL bRelink) {
    // Without bRelink only the stored path changes; with it the item is linked and the stored path
    // stays as it was.
    if (!bRelink) {
        m_filePath = SResString(candidate);
        return;
    }
    // An item that links the file already needs no new link.
    if (m_pItem &&
        (m_pItem->GetItemState() == COleClientItem::emptyState || candidate != m_filePath.GetText()))
        RelinkToFile(candidate);
}

// Finds the object's file and, with bRelink, links the item to it. FALSE means not found,
// cancelled or removed by the user, and after a removal the object no longer exists, so callers
// must not touch it.
BOOL SOleObject::LocateFile(BOOL bNoPrompt, BOOL bRelink) {
    CString path = GetFileName().GetText();
    CString relative = PathBelowRoot(path);
    BOOL temporary = FALSE;
    // The search and the dialogs work with an item in place. One created here is dropped again,
    // unless the file was found and a link was wanted.
    if (!m_pItem) {
        SetItem(new SOrrCntrItem(GetDocument()));
        temporary = TRUE;
    }
    auto dropTemporary = [&] {
        if (temporary && m_pItem) {
            m_pItem->Delete();
            m_pItem = nullptr;
        }
    };
    BOOL found = FALSE;
    if (m_bRemovable) {
        for (;;) {
            const CString candidate = FindCandidate(path, relative, TRUE);
            if (candidate.GetLength()) {
                TakeCandidate(candidate, bRelink);
                found = TRUE;
                break;
            }
            if (bNoPrompt) break;
            SInsertDiscDialog dlg(path, m_discName.GetText(), m_volumeLabel.GetText(), this, TRUE);
            const INT_PTR answer = dlg.DoModal();
            // Removed: the object is gone with its item.
            if (answer == kRemoved) return FALSE;
            if (answer == IDCANCEL || answer == -1) {
                dropTemporary();
                return FALSE;
            }
            // The dialog may have changed the stored path, so both parts are read again. The next
            // round then checks that the file is really there.
            path = GetFileName().GetText();
            relative = PathBelowRoot(path);
            if (FileExists(path) && bRelink && m_pItem &&
                m_pItem->GetItemState() == COleClientItem::emptyState)
                RelinkToFile(path);
        }
    } else {
        const CString candidate = FindCandidate(path, relative, FALSE);
        if (candidate.GetLength()) {
            TakeCandidate(candidate, bRelink);
            found = TRUE;
        } else if (!bNoPrompt) {
            SFileMissingDialog dlg(path, this, TRUE);
            const INT_PTR answer = dlg.DoModal();
            if (answer == kRemoved) return FALSE;
            if (answer == IDCANCEL || answer == -1) {
                dropTemporary();
                return FALSE;
            }
            // Any answer other than removal or cancelling is taken as success, without another
            // look at the file.
            found = TRUE;
        }
    }
    if (!(bRelink && found)) dropTemporary();
    return found;
}

// Returns 1 when the file exists at outPath, otherwise kRemoved or the dialog's answer. With
// bNoPrompt, kRemoved only says that the file is missing; the object itself is still there.
int SOleObject::VerifyFile(CString& outPath, BOOL bNoPrompt) {
    outPath = m_filePath.GetText();
    for (;;) {
        const CString path = m_filePath.GetText();
        if (FileExists(path)) return 1;
        if (path.GetLength() >= 2 && path[1] == ':') {
            SAppValues* app = GetAppValues();
            for (const char* d = app ? app->GetCdromDrives() : ""; d && *d; ++d) {
                // Tries the same path on each CD-ROM drive: "D:\ART\SEA.BMP" is also looked for as
                // "E:\ART\SEA.BMP". A hit goes to outPath only, and the stored path stays.
                CString moved = CString(*d) + path.Mid(1);
                if (FileExists(moved)) {
                    outPath = moved;
                    return 1;
                }
            }
        }
        if (bNoPrompt) return kRemoved;
        if (m_bRemovable) {
            SInsertDiscDialog dlg(path, m_discName.GetText(), m_volumeLabel.GetText(), this, TRUE, nullptr,
                                  TRUE);
            const int answer = int(dlg.DoModal());
            if (answer == kBrowsedOnly) {
                outPath = dlg.GetNewPath();
                return answer;
            }
            // After OK the loop starts again and reads the stored path afresh, in case the disc is
            // now in or the path has changed.
            if (answer == IDOK) continue;
            return answer;
        }
        SFileMissingDialog dlg(path, this, TRUE, nullptr, TRUE);
        const int answer = int(dlg.DoModal());
        if (answer == kBrowsedOnly) outPath = dlg.GetNewPath();
        return answer;
    }
}

BOOL SOleObject::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg) {
    // A FALSE here may mean the user removed the object: nothing of it may be touched then.
    if (m_bFileOnly && !LocateFile(FALSE, TRUE)) return FALSE;
    // An object that is not file-only skips LocateFile and may have no item at all.
    if (!m_pItem) return FALSE;
    try {
        m_pItem->ActivateSafely(nVerb, pView, lpMsg);
    } catch (CException&) {
        AfxMessageBox(kServerFailed);
        return FALSE;
    }
    return TRUE;
}
