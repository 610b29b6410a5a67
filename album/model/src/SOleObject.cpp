#include "model/SOleObject.h"

#include "BookStreams.h"

#include "model/AlbumUtil.h"
#include "model/FileKinds.h"
#include "model/SAppValues.h"
#include "model/SOrrDoc.h"

#include "gdi/CDC.h"
#include "ole/Automation.h"
#include "storage/HResult.h"
#include "storage/StgTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace book;

IMPLEMENT_DYNCREATE(SOleObject, SThing)

CString VolumeLabelOfDrive(char letter);

namespace {

// The storage the document gives an OLE item of that number.
CString ItemStorageName(LONG number) {
    CString name;
    name.Format("Embedding %ld", long(number));
    return name;
}

} // namespace

SOleObject::SOleObject(const SResString& path, const SResString& volumeLabel, const SResString& discName,
                       UINT driveType)
    : m_filePath(path), m_volumeLabel(volumeLabel), m_discName(discName),
      m_bRemovable(driveType == 2 || driveType == 5) {}

CString SOleObject::GetStorageNameFor(int number) {
    CString name;
    name.Format("OleObject %d", number);
    return name;
}

void SOleObject::Load(IStorage* storage) {
    SThing::Load(storage);
    SPropertySet set;
    ReadSet(storage, "\005OleObject Hdr", set, STG_E_READFAULT);
    SPropertySection* s = NeedSection(set, kObjectHdr);
    if (const void* n = Value(s, 2, VT_I4, FALSE)) {
        m_itemNumber = *static_cast<const LONG*>(n);
        m_bHasItemNumber = TRUE;
    }
    m_filePath = SResString(Text(s, 3, TRUE));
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
}

void SOleObject::Save(IStorage* storage) {
    SThing::Save(storage);
    SPropertySet set;
    StartSet(set, kObjectHdr, kObjectHdr);
    // The item is kept as its stored sub-storage until the album's OLE items make it again.
    const BOOL keepsItem = !m_bFileOnly && m_bHasItemNumber;
    if (keepsItem) set.Set(kObjectHdr, 2, &m_itemNumber, VT_I4);
    set.Set(kObjectHdr, 3, m_filePath.GetText().c_str(), VT_LPSTR);
    const BOOL removable = m_bRemovable ? 1 : 0, fileOnly = m_bFileOnly ? 1 : 0;
    set.Set(kObjectHdr, 4, &removable, VT_BOOL);
    set.Set(kObjectHdr, 5, m_volumeLabel.GetText().c_str(), VT_LPSTR);
    set.Set(kObjectHdr, 6, &fileOnly, VT_BOOL);
    WriteSet(storage, "\005OleObject Hdr", set, STG_E_WRITEFAULT);

    EnsureThumbnail();
    {
        SRef<IStream> s;
        if (FAILED(storage->CreateStream("\005Thumbnail", kStgCreate, 0, 0, &s.p)))
            AfxThrowOleException(STG_E_WRITEFAULT);
        m_thumbnail.Write(s.p);
    }
    if (m_displayCount == 0) m_thumbnail.Free();

    if (keepsItem && m_pStorage && storage != m_pStorage) {
        const CString name = ItemStorageName(m_itemNumber);
        SRef<IStorage> from, to;
        Check(m_pStorage->OpenStorage(name.c_str(), nullptr, kStgOpen, nullptr, 0, &from.p));
        to.p = CreateSub(storage, name.c_str());
        Check(from.p->CopyTo(0, nullptr, nullptr, to.p));
        Check(to.p->Commit(STGC_DEFAULT));
    }
}

void SOleObject::ReadThumbnail() {
    SRef<IStream> s;
    if (!m_pStorage ||
        FAILED(m_pStorage->OpenStream("\005Thumbnail", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s.p)))
        ReadFault();
    m_thumbnail.Free();
    m_thumbnail.Read(s.p);
    m_extent = CSize(int(m_thumbnail.GetHeader()->biWidth), std::abs(int(m_thumbnail.GetHeader()->biHeight)));
}

void SOleObject::EnsureThumbnail() {
    if (m_thumbnail.IsEmpty()) ReadThumbnail();
}

void SOleObject::FreeThumbnailIfUnused() {
    if (m_displayCount == 0 && !m_bModified) m_thumbnail.Free();
}

void SOleObject::SetModified(BOOL modified) {
    m_bModified = modified;
    if (modified && m_pParent) m_pParent->SetModified(TRUE);
}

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
        const double scale = std::max(double(W) / w, double(H) / h);
        const int dw = scale > 1 ? int(W / scale) : W, dh = scale > 1 ? int(H / scale) : H;
        m_thumbnail.Draw(pDC, left + (w - dw) / 2, top + (h - dh) / 2, dw, dh, 0, 0, W, H, SRCCOPY);
    }
    FreeThumbnailIfUnused();
}

void SOleObject::ReleaseDisplayCount(int n) {
    m_displayCount -= n;
    if (m_displayCount == 0) FreeThumbnailIfUnused();
}

void SOleObject::MoveStorage(IStorage* newParentStorage) {
    SRef<IStorage> fresh;
    fresh.p = CreateSub(newParentStorage, GetStorageName().c_str());
    if (m_pStorage) {
        EnsureThumbnail();
        // A stored item goes along as it is.
        if (!m_bFileOnly && m_bHasItemNumber) {
            const CString name = ItemStorageName(m_itemNumber);
            SRef<IStorage> from, to;
            if (SUCCEEDED(m_pStorage->OpenStorage(name.c_str(), nullptr, kStgOpen, nullptr, 0, &from.p))) {
                to.p = CreateSub(fresh.p, name.c_str());
                Check(from.p->CopyTo(0, nullptr, nullptr, to.p));
            }
        }
    }
    TakeStorage(fresh.Detach());
    SetModified(TRUE);
}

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
    copy->m_itemNumber = m_itemNumber;
    copy->m_bHasItemNumber = m_bHasItemNumber;
    try {
        target->AddChild(copy, -1);
    } catch (...) {
        delete copy;
        throw;
    }
    EnsureThumbnail();
    copy->m_thumbnail.CopyFrom(m_thumbnail);
    if (m_displayCount == 0 && m_pStorage) m_thumbnail.Free();
}

int SOleObject::GetKind() {
    const CString& path = m_filePath.GetText();
    if (path.GetLength() == 0) return 4;
    const int dot = path.ReverseFind('.');
    if (dot < 0) return 4;
    CString ext = path.Mid(dot);
    ext.MakeUpper();
    return KindOfExtension(ext.c_str());
}

SResString SOleObject::GetFileName() {
    if (m_filePath.GetText().GetLength() == 0) return GetSourceFileName();
    return SResString(m_filePath.GetText());
}

SResString SOleObject::GetFileTitle() {
    const CString path = GetFileName().GetText();
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i;
    return SResString(path.Mid(cut + 1));
}

SResString SOleObject::GetSourceFileName() {
    // Without an item the stored path is the source.
    return SResString(m_filePath.GetText());
}

void SOleObject::UpdateFileName(const SResString& fallback) {
    CString path = GetSourceFileName().GetText();
    if (IsWin32s()) {
        const int colon = path.Find(':');
        if (colon >= 2) path = VolumePathToUnc(path.c_str());
    }
    m_filePath = path.GetLength() ? SResString(path) : fallback;
}

void SOleObject::GetThumbnailBitmap(SDib& out) {
    const int kind = GetKind();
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
