/*
 * Keeps an embedded, linked or static OLE object of a container document as one storage image, a
 * byte string that holds the class and the streams "Link" and "Presentation". The create functions
 * build or accept such an image and pass it to FinishCreate, and LoadFromImage derives the class,
 * kind, link path and picture from it. Activating an embedded item connects it to a server, whose
 * results come back through VLServerSaved, VLServerChanged and VLServerClosed. Drawing and the
 * clipboard use the derived picture, while saving writes the image, so the two must be changed
 * together.
 */
#include "../clipboard/ClipboardMime.h"
#include "OleInternal.h"
#include "StorageImage.h"

#include "base/Arith.h"
#include "base/CArchive.h"
#include "base/DosPath.h"
#include "base/GlobalMemory.h"
#include "base/Win32File.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ole/Associations.h"
#include "ole/Automation.h"
#include "settings/Registry.h"
#include "ui/COleDataSource.h"
#include "ui/COleDocument.h"
#include "ui/Icons.h"
#include "ui/WinClipboard.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(COleClientItem, CDocItem, 1)

namespace {

// Writes the low byte first whatever the machine's own order: 0x1234 becomes 34 12 00 00.
void PutDword(std::string* s, DWORD v) {
    for (int i = 0; i < 4; ++i)
        s->push_back(char(BYTE(v >> (8 * i))));
}

// The caller must make sure that four bytes exist at the offset; nothing is checked here.
DWORD GetDword(const std::string& s, size_t at) {
    DWORD v = 0;
    for (int i = 0; i < 4; ++i)
        v |= DWORD(BYTE(s[at + size_t(i)])) << (8 * i);
    return v;
}

// An image file as a 32-bit packed DIB and its size in HIMETRIC at 96 dpi.
bool PictureOfFile(const CString& dosPath, std::string* dib, SIZE* extent) {
    QImage img(QString::fromStdString(VLDosToNative(dosPath)));
    if (img.isNull()) return false;
    // Four bytes a pixel leave no padding at the end of a row, so each row can be appended as it
    // stands.
    img = img.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = img.width();
    bih.biHeight = img.height();
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = DWORD(img.width() * img.height() * 4);
    dib->assign(reinterpret_cast<const char*>(&bih), sizeof bih);
    // A positive biHeight means that the bottom row comes first, so the rows are copied from the
    // last to the first.
    for (int y = img.height() - 1; y >= 0; --y)
        dib->append(reinterpret_cast<const char*>(img.constScanLine(y)), size_t(img.width()) * 4);
    // There are 2540 HIMETRIC units to an inch, so 192 pixels at 96 dpi give 5080.
    extent->cx = MulDiv(img.width(), 2540, 96);
    extent->cy = MulDiv(img.height(), 2540, 96);
    return true;
}

} // namespace

// The "Presentation" stream is a 16-byte header of four DWORDs, namely aspect, clipboard format,
// width and height in HIMETRIC, followed by the metafile bits or the packed DIB.
// VLParsePresentation reads the same layout, so the two must change together.
std::string VLMakePresentation(DWORD aspect, UINT cf, SIZE extent, const std::string& data) {
    std::string s;
    PutDword(&s, aspect);
    PutDword(&s, cf);
    PutDword(&s, DWORD(extent.cx));
    PutDword(&s, DWORD(extent.cy));
    return s + data;
}

// Fails on data shorter than the header and on a format other than a metafile or a DIB. In the
// second case the outputs have already been written, so a caller must go by the result.
bool VLParsePresentation(const std::string& pres, DWORD* aspect, UINT* cf, SIZE* extent, std::string* data) {
    if (pres.size() < 16) return false;
    *aspect = GetDword(pres, 0);
    *cf = GetDword(pres, 4);
    extent->cx = LONG(GetDword(pres, 8));
    extent->cy = LONG(GetDword(pres, 12));
    *data = pres.substr(16);
    return *cf == CF_METAFILEPICT || *cf == CF_DIB;
}

// The text is 38 characters with its braces, which fits the buffer with its terminator.
// VLClsidFromText accepts exactly this form.
std::string VLClsidText(REFCLSID c) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  (unsigned long)c.Data1, c.Data2, c.Data3, c.Data4[0], c.Data4[1], c.Data4[2], c.Data4[3],
                  c.Data4[4], c.Data4[5], c.Data4[6], c.Data4[7]);
    return buf;
}

bool VLClsidFromText(const std::string& t, CLSID* c) {
    unsigned long d1 = 0;
    unsigned d2 = 0, d3 = 0, b[8] = {};
    char end = 0;
    // The twelve conversions are the eleven numbers and the closing brace. The length test is
    // needed as well, since sscanf would not notice text after the brace. The output is written
    // only once the whole text has matched.
    if (t.size() != 38 ||
        std::sscanf(t.c_str(), "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%c", &d1, &d2, &d3, &b[0], &b[1],
                    &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &end) != 12 ||
        end != '}')
        return false;
    c->Data1 = DWORD(d1);
    c->Data2 = WORD(d2);
    c->Data3 = WORD(d3);
    for (int i = 0; i < 8; ++i)
        c->Data4[i] = BYTE(b[i]);
    return true;
}

// Reads the default value of the class's CLSID key. The result is empty when there is no such key,
// and GetUserTypeName then falls back on a general name.
std::string VLClassTypeName(REFCLSID clsid) {
    char buf[256] = "";
    LONG cb = sizeof buf;
    std::string key = "CLSID\\" + VLClsidText(clsid);
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) != ERROR_SUCCESS) return {};
    return buf;
}

HGLOBAL VLMakeObjectDescriptor(REFCLSID clsid, DWORD aspect, SIZE extent, POINT offset,
                               const std::string& typeName, const std::string& source) {
    OBJECTDESCRIPTOR od{};
    od.clsid = clsid;
    od.dwDrawAspect = aspect;
    od.sizel = extent;
    od.pointl = offset;
    // The two names are stored as offsets from the start of the descriptor, with the strings right
    // behind the structure. A type name "Chart" takes 6 bytes with its terminator, so the source
    // name starts 6 bytes after it.
    od.dwFullUserTypeName = sizeof od;
    od.dwSrcOfCopy = DWORD(sizeof od + typeName.size() + 1);
    od.cbSize = DWORD(od.dwSrcOfCopy + source.size() + 1);
    std::string s(reinterpret_cast<const char*>(&od), sizeof od);
    s += typeName;
    s.push_back('\0');
    s += source;
    s.push_back('\0');
    return VLGlobalOfBytes(s);
}

// The returned block holds a handle to a metafile of its own. Whoever frees the block must delete
// that metafile first, as GlobalFree knows nothing of it.
HGLOBAL VLMetaPictOfBits(const std::string& bits, SIZE extent) {
    HMETAFILE mf = SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.data()));
    if (!mf) return nullptr;
    METAFILEPICT mfp{MM_ANISOTROPIC, extent.cx, extent.cy, mf};
    HGLOBAL h = VLGlobalOfBytes(std::string(reinterpret_cast<const char*>(&mfp), sizeof mfp));
    // No block was made to carry the metafile, so it would otherwise be lost.
    if (!h) DeleteMetaFile(mf);
    return h;
}

COleClientItem::COleClientItem(COleDocument* pContainerDoc) {
    if (pContainerDoc) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() {
    // The server is closed without saving and dropped first, while the members its callbacks may
    // touch still exist.
    if (m_pConnection) m_pConnection->Close(false);
    m_pConnection.reset();
    FreePresentation();
    if (m_hIconic) {
        METAFILEPICT mfp;
        // The metafile is a separate object named inside the block, so its handle is read out and
        // deleted before the block is freed.
        std::memcpy(&mfp, GlobalLock(m_hIconic), sizeof mfp);
        GlobalUnlock(m_hIconic);
        DeleteMetaFile(mfp.hMF);
        GlobalFree(m_hIconic);
    }
}

// A format of 0 is the mark for "no picture" that GetExtent, Draw and GetClipboardData go by. The
// extent keeps its old value and means nothing while the format is 0.
void COleClientItem::FreePresentation() {
    if (m_hPresMeta) DeleteMetaFile(m_hPresMeta);
    m_hPresMeta = nullptr;
    m_presDib.clear();
    m_presFormat = 0;
}

void COleClientItem::SetPresentation(const std::string& pres) {
    // The old picture goes before the new one is parsed, so malformed data leaves the item with no
    // picture, not with an outdated one.
    FreePresentation();
    DWORD aspect = 0;
    UINT cf = 0;
    SIZE ext{};
    std::string data;
    if (!VLParsePresentation(pres, &aspect, &cf, &ext, &data)) return;
    m_presExtent = ext;
    if (cf == CF_METAFILEPICT) {
        m_hPresMeta = SetMetaFileBitsEx(UINT(data.size()), reinterpret_cast<const BYTE*>(data.data()));
        // The format is set only when the metafile could be built, so CF_METAFILEPICT in
        // m_presFormat implies a usable m_hPresMeta.
        if (m_hPresMeta) m_presFormat = cf;
    } else {
        m_presDib = data;
        m_presFormat = cf;
    }
}

// Takes the class, kind, link path and presentation from the item's storage image.
void COleClientItem::LoadFromImage() {
    VLImageStorage img;
    // Everything derived is reset first, so nothing of an earlier image survives when the new one
    // lacks a stream or cannot be opened.
    FreePresentation();
    m_clsid = CLSID_NULL;
    m_strLinkPath.Empty();
    if (!img.Open(m_image)) {
        m_nItemType = OT_UNKNOWN;
        return;
    }
    ReadClassStg(img.Get(), &m_clsid);
    // The link stream is looked for before the class is judged, so an image that has one is a link
    // whatever its class.
    if (auto link = VLReadStream(img.Get(), "Link")) {
        m_nItemType = OT_LINK;
        m_strLinkPath = link->c_str();
    } else if (m_clsid == CLSID_StaticMetafile || m_clsid == CLSID_StaticDib) {
        m_nItemType = OT_STATIC;
    } else {
        m_nItemType = OT_EMBEDDED;
    }
    if (auto pres = VLReadStream(img.Get(), "Presentation")) SetPresentation(*pres);
}

// Last step of every create function. It refuses only an empty image; bytes from elsewhere must
// have been checked by the caller, because an image that cannot be opened would still become a
// loaded item of unknown type.
BOOL COleClientItem::FinishCreate(const std::string& image) {
    m_image = image;
    LoadFromImage();
    if (m_image.empty()) return FALSE;
    SetState(loadedState);
    return TRUE;
}

// Setting the present state again sends no notification, so several steps of a close may each ask
// for loadedState and OnChange hears of it once.
void COleClientItem::SetState(UINT nState) {
    if (m_nItemState == nState) return;
    m_nItemState = nState;
    OnChange(OLE_CHANGED_STATE, nState);
}

BOOL COleClientItem::CreateNewItem(REFCLSID clsid, OLERENDER, CLIPFORMAT, LPFORMATETC) {
    // An item can be created only while it is empty. The server is looked up first, so that an
    // unregistered class fails before anything is changed.
    if (m_nItemState != emptyState || !VLHasServer(clsid)) return FALSE;
    VLImageStorage img;
    if (!img.Create() || FAILED(WriteClassStg(img.Get(), clsid))) return FALSE;
    if (!FinishCreate(img.Bytes())) return FALSE;
    // A new item takes its first contents and presentation from its server.
    m_pConnection = VLConnectServer(clsid, this, m_image);
    // FinishCreate has already made the item loaded. Without a server it goes back to empty, so
    // that another create call can still use it.
    if (!m_pConnection) {
        m_image.clear();
        m_nItemState = emptyState;
        return FALSE;
    }
    // Closing with saving lets the server hand over its contents. The reset after it does nothing
    // if VLServerClosed has already dropped the connection.
    m_pConnection->Close(true);
    m_pConnection.reset();
    return TRUE;
}

BOOL COleClientItem::CreateFromData(COleDataObject* pData, OLERENDER render, CLIPFORMAT cf, LPFORMATETC fe) {
    if (!pData || m_nItemState != emptyState) return FALSE;
    // An embeddable object is preferred. When the data offers none, or its image cannot be opened,
    // the item becomes a static picture instead.
    if (HGLOBAL h = pData->GetGlobalData(VLEmbedSourceFormat())) {
        std::string image = VLBytesOfGlobal(h);
        GlobalFree(h);
        VLImageStorage check;
        if (check.Open(image)) return FinishCreate(image);
    }
    return CreateStaticFromData(pData, render, cf, fe);
}

BOOL COleClientItem::CreateLinkFromData(COleDataObject* pData, OLERENDER, CLIPFORMAT, LPFORMATETC) {
    if (!pData || m_nItemState != emptyState) return FALSE;
    HGLOBAL h = pData->GetGlobalData(VLLinkSourceFormat());
    if (!h) return FALSE;
    std::string image = VLBytesOfGlobal(h);
    GlobalFree(h);
    VLImageStorage check;
    // Without a "Link" stream LoadFromImage would take the image for an embedded or static item,
    // so such data is refused.
    if (!check.Open(image) || !VLReadStream(check.Get(), "Link")) return FALSE;
    return FinishCreate(image);
}

BOOL COleClientItem::CreateStaticFromData(COleDataObject* pData, OLERENDER, CLIPFORMAT cf, LPFORMATETC) {
    if (!pData || m_nItemState != emptyState) return FALSE;
    UINT formats[2] = {CF_METAFILEPICT, CF_DIB};
    if (cf == CF_DIB) std::swap(formats[0], formats[1]);
    for (UINT f : formats) {
        // With cf 0 the metafile is tried first and then the DIB. A given cf allows that format
        // alone, and one that is neither of the two skips both and ends in FALSE.
        if (cf && cf != f) continue;
        HGLOBAL h = pData->GetGlobalData(CLIPFORMAT(f));
        if (!h) continue;
        std::string data;
        SIZE ext{0, 0};
        if (f == CF_METAFILEPICT) {
            METAFILEPICT mfp{};
            std::string raw = VLBytesOfGlobal(h);
            if (raw.size() >= sizeof mfp) {
                std::memcpy(&mfp, raw.data(), sizeof mfp);
                // The first call only asks for the size and the second copies the bits.
                UINT n = GetMetaFileBitsEx(mfp.hMF, 0, nullptr);
                data.resize(n);
                if (n) GetMetaFileBitsEx(mfp.hMF, n, data.data());
                ext = SIZE{mfp.xExt, mfp.yExt};
                // The bits have been copied by now, and freeing the block below would not free the
                // metafile it names.
                DeleteMetaFile(mfp.hMF);
            }
        } else {
            data = VLBytesOfGlobal(h);
            if (data.size() >= sizeof(BITMAPINFOHEADER)) {
                BITMAPINFOHEADER bih;
                std::memcpy(&bih, data.data(), sizeof bih);
                // A DIB stored from the top down has a negative height, so the absolute value is
                // taken. A DIB of 96 by -48 pixels gives 2540 by 1270.
                ext = SIZE{MulDiv(bih.biWidth, 2540, 96), MulDiv(std::abs(bih.biHeight), 2540, 96)};
            }
        }
        GlobalFree(h);
        // A format that was offered but yielded nothing does not end the search; the next one is
        // tried.
        if (data.empty()) continue;
        VLImageStorage img;
        if (!img.Create()) return FALSE;
        WriteClassStg(img.Get(), f == CF_DIB ? CLSID_StaticDib : CLSID_StaticMetafile);
        VLWriteStream(img.Get(), "Presentation", VLMakePresentation(DVASPECT_CONTENT, f, ext, data));
        return FinishCreate(img.Bytes());
    }
    return FALSE;
}

BOOL COleClientItem::CreateFromClipboard(OLERENDER render, CLIPFORMAT cf, LPFORMATETC fe) {
    COleDataObject d;
    return d.AttachClipboard() && CreateFromData(&d, render, cf, fe);
}

BOOL COleClientItem::CreateLinkFromClipboard(OLERENDER render, CLIPFORMAT cf, LPFORMATETC fe) {
    COleDataObject d;
    return d.AttachClipboard() && CreateLinkFromData(&d, render, cf, fe);
}

BOOL COleClientItem::CreateStaticFromClipboard(OLERENDER render, CLIPFORMAT cf, LPFORMATETC fe) {
    COleDataObject d;
    return d.AttachClipboard() && CreateStaticFromData(&d, render, cf, fe);
}

// Makes a link to the file and ignores the class given, so the file's contents are not embedded
// and the item still depends on the path.
BOOL COleClientItem::CreateFromFile(LPCSTR lpszFileName, REFCLSID, OLERENDER render, CLIPFORMAT cf,
                                    LPFORMATETC fe) {
    return CreateLinkFromFile(lpszFileName, render, cf, fe);
}

BOOL COleClientItem::CreateLinkFromFile(LPCSTR lpszFileName, OLERENDER, CLIPFORMAT, LPFORMATETC) {
    if (!lpszFileName || m_nItemState != emptyState) return FALSE;
    // The file must exist when the link is made, though its path alone is stored.
    if (GetFileAttributes(lpszFileName) == INVALID_FILE_ATTRIBUTES) return FALSE;
    VLImageStorage img;
    if (!img.Create() || !VLWriteStream(img.Get(), "Link", lpszFileName)) return FALSE;
    std::string dib;
    SIZE ext{};
    // The picture is optional. A file that Qt cannot read as an image is still linked, and Draw
    // then shows the icon of its file type.
    if (PictureOfFile(lpszFileName, &dib, &ext))
        VLWriteStream(img.Get(), "Presentation", VLMakePresentation(DVASPECT_CONTENT, CF_DIB, ext, dib));
    return FinishCreate(img.Bytes());
}

BOOL COleClientItem::UpdateLink() {
    if (m_nItemType != OT_LINK) return TRUE;
    VLImageStorage img;
    std::string dib;
    SIZE ext{};
    // A missing file, or one that is not an image, gives FALSE and leaves the old picture in
    // place, since nothing has been changed yet.
    if (!img.Open(m_image) || !PictureOfFile(m_strLinkPath, &dib, &ext)) return FALSE;
    VLWriteStream(img.Get(), "Presentation", VLMakePresentation(DVASPECT_CONTENT, CF_DIB, ext, dib));
    // The new picture goes into the image and is then read back, so that what is drawn and what is
    // saved stay the same.
    m_image = img.Bytes();
    LoadFromImage();
    OnChange(OLE_CHANGED, DVASPECT_CONTENT);
    return TRUE;
}

// These are the formats CreateFromData can use: the embedded object first, then either kind of
// picture for a static item.
BOOL COleClientItem::CanPaste() {
    return IsClipboardFormatAvailable(VLEmbedSourceFormat()) || IsClipboardFormatAvailable(CF_METAFILEPICT) ||
           IsClipboardFormatAvailable(CF_DIB);
}

BOOL COleClientItem::CanPasteLink() {
    return IsClipboardFormatAvailable(VLLinkSourceFormat());
}

void COleClientItem::GetClassID(CLSID* pClassID) const {
    if (pClassID) *pClassID = m_clsid;
}

void COleClientItem::SetDrawAspect(DVASPECT nDrawAspect) {
    m_nDrawAspect = nDrawAspect;
    OnChange(OLE_CHANGED_ASPECT, nDrawAspect);
}

namespace {

std::string ClassesValue(const std::string& key) {
    char buf[1024] = {};
    LONG cb = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) != ERROR_SUCCESS) return {};
    return buf;
}

// The icon a DefaultIcon entry names, "path,index" (the path perhaps quoted); null when there is none.
HICON IconOfEntry(const std::string& entry) {
    if (entry.empty()) return nullptr;
    // The last comma is the divider, as a path may contain commas itself. An entry
    // "C:\App\a.exe",2 gives the path C:\App\a.exe and the index 2; without a comma the index is
    // 0.
    size_t comma = entry.rfind(',');
    std::string path = comma == std::string::npos ? entry : entry.substr(0, comma);
    const int index = comma == std::string::npos ? 0 : std::atoi(entry.c_str() + comma + 1);
    while (!path.empty() && (path.back() == ' ' || path.back() == '"'))
        path.pop_back();
    while (!path.empty() && (path.front() == ' ' || path.front() == '"'))
        path.erase(0, 1);
    HICON icon = ExtractIcon(nullptr, path.c_str(), UINT(index));
    // ExtractIcon returns 1 for a file that cannot hold icons and null when it finds none. Neither
    // is a handle that may be drawn or destroyed.
    return reinterpret_cast<uintptr_t>(icon) > 1 ? icon : nullptr;
}

constexpr int kIconGap = 2; // between the icon and its label

// The icon and its label as the icon aspect shows them: their size in pixels.
SIZE IconBlockSize(HDC dc, HICON icon, const CString& label) {
    int cx = 32, cy = 32;
    VLGetIconSize(icon, &cx, &cy);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE text{};
    ::GetTextExtentPoint32(dc, LPCSTR(label), label.GetLength(), &text);
    ::SelectObject(dc, old);
    // A little room either side, so that rounding the extent never cuts the label.
    return SIZE{std::max(cx, int(text.cx) + 4), cy + kIconGap + int(text.cy)};
}

} // namespace

BOOL COleClientItem::GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect) {
    // An aspect of -1 stands for the item's own current aspect, here as in Draw.
    if (nDrawAspect == DVASPECT(-1)) nDrawAspect = m_nDrawAspect;
    if (!lpSize) return FALSE;
    if (nDrawAspect == DVASPECT_ICON && m_nItemState != emptyState) {
        // The iconic picture's own extent, else the icon and its label on the screen.
        if (m_hIconic) {
            METAFILEPICT mfp;
            std::memcpy(&mfp, GlobalLock(m_hIconic), sizeof mfp);
            GlobalUnlock(m_hIconic);
            // A METAFILEPICT may carry zero or negative extents that give no real size, so the
            // size is then worked out from the icon and label.
            if (mfp.xExt > 0 && mfp.yExt > 0) {
                *lpSize = SIZE{mfp.xExt, mfp.yExt};
                return TRUE;
            }
        }
        BOOL shared = FALSE;
        HICON icon = VLLoadClassIcon(&shared);
        // A memory device context is enough, as it is used only to measure the label and read the
        // resolution.
        HDC screen = ::CreateCompatibleDC(nullptr);
        const SIZE px = IconBlockSize(screen, icon, GetUserTypeName());
        // The block is measured in pixels and the extent is wanted in HIMETRIC: 48 pixels at 96
        // dpi give 1270. A resolution that is not positive is replaced by 96 to avoid dividing by
        // it.
        const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::DeleteDC(screen);
        if (icon && !shared) DestroyIcon(icon);
        *lpSize = SIZE{MulDiv(px.cx, 2540, dpiX > 0 ? dpiX : 96), MulDiv(px.cy, 2540, dpiY > 0 ? dpiY : 96)};
        return TRUE;
    }
    // Other aspects, and content without a picture, have no extent. *lpSize is then left
    // untouched.
    if (nDrawAspect != DVASPECT_CONTENT || m_presFormat == 0) return FALSE;
    *lpSize = m_presExtent;
    return TRUE;
}

CString COleClientItem::GetUserTypeName() const {
    if (m_nItemType == OT_STATIC) return "Picture";
    if (m_nItemType == OT_LINK) {
        // ReverseFind gives -1 when nothing is found, so a bare file name is returned whole. In
        // C:\Docs\plan.txt the last separator is at 7, and the text from 8 on is plan.txt.
        int at = std::max(m_strLinkPath.ReverseFind('\\'), m_strLinkPath.ReverseFind('/'));
        return m_strLinkPath.Mid(at + 1);
    }
    std::string name = VLClassTypeName(m_clsid);
    return name.empty() ? CString("Object") : CString(name.c_str());
}

// A link finds its icon through the registry, from the extension to the file type and from there
// to DefaultIcon; other items go by their class. The flag tells the caller who owns the result: an
// icon that is not shared must be destroyed after use.
HICON COleClientItem::VLLoadClassIcon(BOOL* pbShared) const {
    *pbShared = FALSE;
    std::string entry;
    if (m_nItemType == OT_LINK) {
        int dot = m_strLinkPath.ReverseFind('.');
        int cut = std::max(m_strLinkPath.ReverseFind('\\'), m_strLinkPath.ReverseFind('/'));
        // A dot before the last separator belongs to a folder: in C:\v1.2\readme the dot is at 5
        // and the separator at 7, so the file has no extension.
        if (dot > cut) {
            std::string type = ClassesValue(LPCSTR(m_strLinkPath.Mid(dot)));
            if (!type.empty()) entry = ClassesValue(type + "\\DefaultIcon");
        }
    } else if (m_clsid != CLSID_NULL) {
        entry = ClassesValue("CLSID\\" + VLClsidText(m_clsid) + "\\DefaultIcon");
    }
    // Reached with an empty entry too, for which IconOfEntry returns null, so each failed lookup
    // ends at the standard application icon.
    if (HICON icon = IconOfEntry(entry)) return icon;
    *pbShared = TRUE;
    return LoadIcon(nullptr, IDI_APPLICATION);
}

// The bounds are in device pixels and already normalised, as Draw passes them.
void COleClientItem::DrawIconic(CDC* pDC, const CRect& dev) {
    BOOL shared = FALSE;
    HICON icon = VLLoadClassIcon(&shared);
    if (!icon) return;
    const CString label = GetUserTypeName();
    int saved = pDC->SaveDC();
    // With this mapping and both origins at zero, a logical unit is a device pixel, so dev can be
    // used as it stands. RestoreDC gives the caller's mapping back.
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    HDC dc = pDC->GetSafeHdc();
    int cx = 32, cy = 32;
    VLGetIconSize(icon, &cx, &cy);
    const SIZE block = IconBlockSize(dc, icon, label);
    // The full block needs its whole height. With an icon of 32, the gap of 2 and text of 13 the
    // block is 47 high; in bounds of 60 it starts 6 below the top and ends at 53. Width is no
    // obstacle, because a long label is shortened with an ellipsis.
    if (dev.Height() >= block.cy && dev.Width() > 0) {
        // The icon above its label, the two in the middle of the bounds.
        const int top = dev.top + (dev.Height() - block.cy) / 2;
        DrawIcon(dc, dev.left + (dev.Width() - cx) / 2, top, icon);
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        int mode = ::SetBkMode(dc, TRANSPARENT);
        COLORREF colour = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        RECT line{dev.left, top + cy + kIconGap, dev.right, dev.top + (dev.Height() + block.cy) / 2};
        ::DrawText(dc, LPCSTR(label), label.GetLength(), &line,
                   DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        ::SetTextColor(dc, colour);
        ::SetBkMode(dc, mode);
        ::SelectObject(dc, old);
    } else {
        // No room for the label: the icon alone, as large as fits.
        const int side = std::max(1, std::min({cx, dev.Width(), dev.Height()}));
        DrawIconEx(dc, dev.left + (dev.Width() - side) / 2, dev.top + (dev.Height() - side) / 2, icon, side,
                   side, 0, nullptr, DI_NORMAL);
    }
    pDC->RestoreDC(saved);
    if (!shared) DestroyIcon(icon);
}

// Draws the picture of the wanted aspect into bounds given in the caller's logical units. The
// caller's mapping and clipping are restored before it returns.
BOOL COleClientItem::Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect) {
    if (!pDC || !lpBounds) return FALSE;
    if (nDrawAspect == DVASPECT(-1)) nDrawAspect = m_nDrawAspect;
    CRect dev(*lpBounds);
    // The conversion depends on the caller's mapping mode, so it has to come before any change to
    // the device context. Mappings whose y axis points up can turn the rectangle over, which the
    // normalising puts right.
    pDC->LPtoDP(&dev);
    dev.NormalizeRect();
    HMETAFILE picture = m_presFormat == CF_METAFILEPICT ? m_hPresMeta : nullptr;
    if (nDrawAspect == DVASPECT_ICON) {
        // An iconic picture the item was given, else the class's or the file type's icon with its label.
        picture = nullptr;
        if (m_hIconic) {
            METAFILEPICT mfp;
            std::memcpy(&mfp, GlobalLock(m_hIconic), sizeof mfp);
            GlobalUnlock(m_hIconic);
            picture = mfp.hMF;
        }
        if (!picture) {
            // An empty item has neither class nor link to take an icon from.
            if (m_nItemState == emptyState) return FALSE;
            DrawIconic(pDC, dev);
            return TRUE;
        }
    } else if (m_presFormat == 0) {
        // No picture to show: the class's or the file type's icon stands for the item.
        if (m_nItemState != emptyState) DrawIconic(pDC, dev);
        // For a link the icon counts as a proper drawing. For other items FALSE tells the caller
        // that there was no picture, even though an icon was drawn.
        return m_nItemType == OT_LINK;
    }
    int saved = pDC->SaveDC();
    BOOL ok = FALSE;
    if (picture) {
        // A picture may draw past its extent; it shows only inside its rectangle.
        pDC->IntersectClipRect(lpBounds);
        // The clip had to be set before this line, while lpBounds still matched the mapping.
        // Window and viewport now both span the target in pixels, and a metafile that sets its own
        // window extent is scaled onto that viewport.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowOrg(0, 0);
        pDC->SetWindowExt(dev.Width(), dev.Height());
        pDC->SetViewportOrg(dev.left, dev.top);
        pDC->SetViewportExt(dev.Width(), dev.Height());
        ok = pDC->PlayMetaFile(picture);
    } else if (m_presDib.size() >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER bih;
        std::memcpy(&bih, m_presDib.data(), sizeof bih);
        // A zero biClrUsed means a full palette at 8 bits or fewer: an 8-bit DIB has 256 colours
        // of 4 bytes, so with a 40-byte header the pixels start at 1064. The 32-bit DIBs made by
        // PictureOfFile have no palette and start at 40.
        DWORD colours = bih.biClrUsed ? bih.biClrUsed : bih.biBitCount <= 8 ? (1u << bih.biBitCount) : 0;
        size_t bitsAt = bih.biSize + colours * 4 + (bih.biCompression == 3 ? 12 : 0);
        // A header that puts the pixels at or past the end of the data draws nothing, and the
        // result stays FALSE.
        if (bitsAt < m_presDib.size()) {
            pDC->SetMapMode(MM_TEXT);
            pDC->SetViewportOrg(0, 0);
            pDC->SetWindowOrg(0, 0);
            ok = StretchDIBits(pDC->GetSafeHdc(), dev.left, dev.top, dev.Width(), dev.Height(), 0, 0,
                               bih.biWidth, std::abs(bih.biHeight), m_presDib.data() + bitsAt,
                               reinterpret_cast<const BITMAPINFO*>(m_presDib.data()), DIB_RGB_COLORS,
                               SRCCOPY) != 0;
        }
    }
    pDC->RestoreDC(saved);
    return ok;
}

// Wraps Activate for callers that want a result and not an exception.
BOOL COleClientItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg) {
    if (m_nItemState == emptyState) return FALSE;
    try {
        Activate(nVerb, pView, lpMsg);
    } catch (COleException&) {
        return FALSE;
    }
    // Activate does not throw when an embedded item's server fails but leaves the item without a
    // connection, so that is what is tested. Hiding counts as done either way.
    return m_nItemType == OT_EMBEDDED ? m_pConnection != nullptr || nVerb == OLEIVERB_HIDE : TRUE;
}

void COleClientItem::Activate(LONG nVerb, CView*, LPMSG) {
    if (m_nItemType == OT_LINK) {
        // A file link opens in the program its file type names; the other verbs mean nothing to a file.
        if (nVerb == OLEIVERB_HIDE) return;
        // Positive verbs are defined by a server, and a file has none to define them. Zero and the
        // remaining negative verbs all open the file.
        if (nVerb > 0) AfxThrowOleException(OLEOBJ_E_INVALIDVERB);
        // Results up to 32 are errors, by the convention of ShellExecute.
        if (VLStartAssociated(LPCSTR(m_strLinkPath), "open") <= 32)
            AfxThrowOleException(OLE_E_CANT_BINDTOSOURCE);
        return;
    }
    if (m_nItemType != OT_EMBEDDED) return; // a picture has nothing to open
    // Hiding a loaded item runs its server without a window, so that the item can be brought up to date.
    if (!m_pConnection) m_pConnection = VLConnectServer(m_clsid, this, m_image);
    // The item stays as it was, and DoVerb reports the failure unless the verb was hide.
    if (!m_pConnection) return;
    if (!m_pConnection->DoVerb(nVerb)) {
        m_pConnection->Close(false);
        m_pConnection.reset();
        return;
    }
    // Hiding leaves the state alone, so a loaded item may well have a running server. To learn
    // whether one is connected, test m_pConnection and not the state.
    if (nVerb != OLEIVERB_HIDE) SetState(openState);
}

void COleClientItem::Close(OLECLOSE dwCloseOption) {
    if (!m_pConnection) return;
    // The connection is moved out of the member first. If closing calls VLServerClosed, its reset
    // then finds nothing to destroy, and the connection lives until this function ends.
    std::unique_ptr<VLServerConnection> c = std::move(m_pConnection);
    // Every option other than OLECLOSE_NOSAVE saves, and the user is not asked.
    c->Close(dwCloseOption != OLECLOSE_NOSAVE);
    SetState(loadedState);
}

void COleClientItem::Release(OLECLOSE dwCloseOption) {
    Close(dwCloseOption);
}

// The server is closed while the item still belongs to its document, then the item leaves the
// list. With bAutoDelete the object is gone on return; otherwise the caller has to delete it.
void COleClientItem::Delete(BOOL bAutoDelete) {
    Release(OLECLOSE_NOSAVE);
    if (m_pDocument) m_pDocument->RemoveItem(this);
    if (bAutoDelete) delete this;
}

// Returns the item's own handle, not a copy. The item frees it in its destructor or when
// SetIconicMetafile replaces it.
HGLOBAL COleClientItem::GetIconicMetafile() {
    return m_hIconic;
}

BOOL COleClientItem::SetIconicMetafile(HGLOBAL hMetaPict) {
    std::string raw = VLBytesOfGlobal(hMetaPict);
    if (raw.size() < sizeof(METAFILEPICT)) return FALSE;
    METAFILEPICT mfp;
    std::memcpy(&mfp, raw.data(), sizeof mfp);
    // The picture is copied, so the caller keeps its own. Copying before the old one is freed
    // means that a failure leaves the old picture in place, and that the item's own handle may be
    // passed in.
    HMETAFILE copy = CopyMetaFile(mfp.hMF, nullptr);
    if (!copy) return FALSE;
    if (m_hIconic) {
        METAFILEPICT old;
        std::memcpy(&old, GlobalLock(m_hIconic), sizeof old);
        GlobalUnlock(m_hIconic);
        DeleteMetaFile(old.hMF);
        GlobalFree(m_hIconic);
    }
    // The stored block must name the copy; the caller may delete the original at any time.
    mfp.hMF = copy;
    m_hIconic = VLGlobalOfBytes(std::string(reinterpret_cast<const char*>(&mfp), sizeof mfp));
    return m_hIconic != nullptr;
}

void COleClientItem::GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink, LPPOINT lpOffset,
                                      LPSIZE lpSize) {
    if (!pDataSource || m_image.empty()) return;
    if (m_nItemType == OT_LINK) {
        // A link is offered only on request. Without it the data source still gets the descriptor
        // and any picture, which can be pasted as a static item.
        if (bIncludeLink) pDataSource->CacheGlobalData(VLLinkSourceFormat(), VLGlobalOfBytes(m_image));
    } else {
        pDataSource->CacheGlobalData(VLEmbedSourceFormat(), VLGlobalOfBytes(m_image));
    }
    // Without a size from the caller the descriptor carries the extent of the picture, in
    // HIMETRIC.
    SIZE ext = lpSize ? *lpSize : SIZE(m_presExtent);
    POINT off = lpOffset ? *lpOffset : POINT{0, 0};
    CString source = m_pDocument ? m_pDocument->GetTitle() : CString();
    pDataSource->CacheGlobalData(
        VLObjectDescriptorFormat(),
        VLMakeObjectDescriptor(m_clsid, m_nDrawAspect, ext, off, LPCSTR(GetUserTypeName()), LPCSTR(source)));
    if (m_presFormat == CF_METAFILEPICT) {
        // The data source gets a metafile rebuilt from the bits, so that the item's own can be
        // freed without harming what was copied.
        UINT n = GetMetaFileBitsEx(m_hPresMeta, 0, nullptr);
        std::string bits(n, '\0');
        if (n) GetMetaFileBitsEx(m_hPresMeta, n, bits.data());
        if (HGLOBAL h = VLMetaPictOfBits(bits, m_presExtent))
            pDataSource->CacheGlobalData(CF_METAFILEPICT, h);
    } else if (m_presFormat == CF_DIB) {
        pDataSource->CacheGlobalData(CF_DIB, VLGlobalOfBytes(m_presDib));
    }
}

// The caller receives a new data source and has to dispose of it.
COleDataSource* COleClientItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) {
    auto* src = new COleDataSource;
    GetClipboardData(src, bIncludeLink, lpOffset, lpSize);
    return src;
}

void COleClientItem::CopyToClipboard(BOOL bIncludeLink) {
    COleDataSource* src = OnGetClipboardData(bIncludeLink, nullptr, nullptr);
    // The clipboard takes the data source over, so it is not deleted here.
    if (src) src->SetClipboard();
}

DROPEFFECT COleClientItem::DoDragDrop(LPCRECT lpItemRect, POINT ptOffset, BOOL bIncludeLink, DWORD dwEffects,
                                      LPCRECT lpRectStartDrag) {
    // Sizes and offsets come in pixels and are turned into HIMETRIC at 96 dpi, so a 48-pixel
    // offset becomes 1270. Without a rectangle the picture's own extent is used.
    SIZE size{0, 0};
    if (lpItemRect)
        size = SIZE{MulDiv(lpItemRect->right - lpItemRect->left, 2540, 96),
                    MulDiv(lpItemRect->bottom - lpItemRect->top, 2540, 96)};
    POINT off{MulDiv(ptOffset.x, 2540, 96), MulDiv(ptOffset.y, 2540, 96)};
    std::unique_ptr<COleDataSource> src(OnGetClipboardData(bIncludeLink, &off, lpItemRect ? &size : nullptr));
    if (!src) return DROPEFFECT_NONE;
    // A drop may make a link only when the data source was also asked to include the link data.
    if (bIncludeLink) dwEffects |= DROPEFFECT_LINK;
    return src->DoDragDrop(dwEffects, lpRectStartDrag);
}

// New contents mark the document as modified. Changes of state or aspect, and the closing of a
// server, do not.
void COleClientItem::OnChange(OLE_NOTIFICATION nCode, DWORD) {
    if ((nCode == OLE_CHANGED || nCode == OLE_SAVED) && m_pDocument) m_pDocument->SetModifiedFlag();
}

// The item does not know its place in the document, so the base answer is an empty rectangle.
void COleClientItem::OnGetItemPosition(CRect& rPosition) {
    rPosition.SetRectEmpty();
}

BOOL COleClientItem::OnChangeItemPosition(const CRect&) {
    return TRUE;
}

void COleClientItem::OnActivate() {}
void COleClientItem::OnDeactivateUI(BOOL) {}
void COleClientItem::OnDeactivate() {}

HWND COleClientItem::VLServerWindow() const {
    return m_pConnection ? m_pConnection->Frame() : nullptr;
}

void COleClientItem::VLServerSaved(const std::string& image) {
    VLImageStorage check;
    // An image that cannot be opened is ignored, and the item keeps its last good contents.
    if (!check.Open(image)) return;
    m_image = image;
    LoadFromImage();
    // Set before the notification, so that a handler sees the new contents and the flag together.
    // It stays set until VLSaveToStorage or a storing Serialize has written the item.
    m_bModified = TRUE;
    OnChange(OLE_SAVED, 0);
}

void COleClientItem::VLServerChanged(const std::string& presentation) {
    VLImageStorage img;
    // The new picture is written into the image first. If that fails the displayed picture stays
    // too, so the two do not drift apart.
    if (!img.Open(m_image) || !VLWriteStream(img.Get(), "Presentation", presentation)) return;
    m_image = img.Bytes();
    // Only the picture is new, so the class, kind and link path need not be read again.
    SetPresentation(presentation);
    OnChange(OLE_CHANGED, DVASPECT_CONTENT);
}

void COleClientItem::VLServerClosed() {
    // The connection calls this last and touches nothing of its own afterwards; the notification comes
    // last too, since its handler may delete the item.
    m_pConnection.reset();
    SetState(loadedState);
    OnChange(OLE_CLOSED, 0);
}

HRESULT COleClientItem::VLSaveToStorage(IStorage* dest) {
    if (!dest) return E_INVALIDARG;
    if (!VLImageToStorage(m_image, dest)) return STG_E_WRITEFAULT;
    // Cleared only after the write has succeeded, so a failed save leaves the item marked as
    // modified.
    m_bModified = FALSE;
    return S_OK;
}

HRESULT COleClientItem::VLLoadFromStorage(IStorage* src) {
    std::string image = VLStorageToImage(src);
    if (image.empty()) return E_OUTOFMEMORY;
    m_image = std::move(image);
    LoadFromImage();
    // Set directly and not through SetState, so loading sends no change notification.
    m_nItemState = loadedState;
    return S_OK;
}

namespace {

void TakeTimes(IStorage* stg, FILETIME* created, FILETIME* modified, FILETIME* accessed) {
    STATSTG st{};
    // STATFLAG_NONAME saves the allocation of a name that would have to be freed. On failure the
    // earlier times are kept.
    if (FAILED(stg->Stat(&st, STATFLAG_NONAME))) return;
    *created = st.ctime;
    *modified = st.mtime;
    *accessed = st.atime;
}

} // namespace

void COleClientItem::VLGetStorageTimes(FILETIME* pCreated, FILETIME* pModified, FILETIME* pAccessed) const {
    if (pCreated) *pCreated = m_ftStgCreated;
    if (pModified) *pModified = m_ftStgModified;
    if (pAccessed) *pAccessed = m_ftStgAccessed;
}

// An item is stored as its number, its aspect and a size. Size 0 means that the image lies in a
// sub-storage of the document's root storage, named "Embedding 3" for item 3; any other size is
// followed by that many bytes of image in the archive itself.
void COleClientItem::Serialize(CArchive& ar) {
    // The archive's document takes precedence over the item's own, and without a root storage the
    // image goes into the archive.
    auto* doc = dynamic_cast<COleDocument*>(ar.m_pDocument ? ar.m_pDocument : m_pDocument);
    IStorage* root = doc ? doc->m_lpRootStg : nullptr;
    char name[32];
    if (ar.IsStoring()) {
        ar << m_dwItemNumber << DWORD(m_nDrawAspect);
        std::snprintf(name, sizeof name, "Embedding %lu", (unsigned long)m_dwItemNumber);
        IStorage* sub = nullptr;
        if (root && SUCCEEDED(root->CreateStorage(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                  0, 0, &sub))) {
            bool ok = VLImageToStorage(m_image, sub) && SUCCEEDED(sub->Commit(0));
            // The times are read after the commit, so they are those of the storage as finally
            // written.
            if (ok) TakeTimes(sub, &m_ftStgCreated, &m_ftStgModified, &m_ftStgAccessed);
            // Released before the exception is thrown, which would otherwise leave the sub-storage
            // open.
            sub->Release();
            if (!ok) AfxThrowArchiveException(CArchiveException::generic);
            ar << DWORD(0);
        } else {
            ar << DWORD(m_image.size());
            ar.Write(m_image.data(), UINT(m_image.size()));
        }
        m_bModified = FALSE;
    } else {
        DWORD aspect = 0, size = 0;
        // Must read the fields in the order in which the storing branch wrote them.
        ar >> m_dwItemNumber >> aspect >> size;
        m_nDrawAspect = DVASPECT(aspect);
        if (size) {
            m_image.resize(size);
            // A short read means a cut-off file, so loading stops before a partial image can be
            // used.
            if (ar.Read(m_image.data(), size) != size) AfxThrowArchiveException(CArchiveException::endOfFile);
        } else {
            std::snprintf(name, sizeof name, "Embedding %lu", (unsigned long)m_dwItemNumber);
            IStorage* sub = nullptr;
            // The archive holds no bytes for this item, so without its sub-storage there is
            // nothing to load and the whole load fails.
            if (!root ||
                FAILED(root->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub)))
                AfxThrowArchiveException(CArchiveException::generic);
            m_image = VLStorageToImage(sub);
            TakeTimes(sub, &m_ftStgCreated, &m_ftStgModified, &m_ftStgAccessed);
            sub->Release();
        }
        LoadFromImage();
        // As in VLLoadFromStorage, no notification is sent. An item whose image came out empty
        // stays empty and can be created anew.
        m_nItemState = m_image.empty() ? emptyState : loadedState;
    }
}
