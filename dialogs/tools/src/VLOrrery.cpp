/*
 * Asks an album program over OLE automation to let the user pick a picture, then reads the picked
 * path back from a hand-over file. LaunchOrrery settles on a project book and passes it to
 * InitDocument with the window and the hand-over file's name; GetPicFilename later reads the
 * record in that file and removes it. PictureResult turns the record's bytes into fields and back.
 * The album driver and the file name both belong to the application object and are fetched from it
 * on each request.
 */
#include "veltools/VLOrrery.h"

#include <cstring>

#include "base/CFile.h"
#include "base/Handle.h"
#include "base/LittleEndian.h"
#include "services/CVelmainApp.h"
#include "ui/CFileDialog.h"
#include "ui/CWnd.h"
#include "velbase/VLRegistry.h"

// FromBytes and ToBytes work out their offsets by hand from these sizes, so a changed field size
// must stop the build here.
static_assert(PictureResult::kPathSize + 16 + 12 + PictureResult::kDescriptionSize == PictureResult::kSize);
static_assert(PictureResult::kPathSize + 16 + 12 == PictureResult::kHeadSize);

namespace {

// Number of the string that names the setting; the tests reach the same setting as "DefaultAlbum".
constexpr UINT IDS_DEFAULT_ALBUM = 30600;

// A text field that may lack its NUL: never more than the field.
CString FieldText(const char* field, size_t size) {
    size_t n = 0;
    // The bound is tested before the byte is read. A path that fills its 256 bytes gives 256
    // characters and does not run on into the rectangle behind it.
    while (n < size && field[n])
        ++n;
    return CString(field, int(n));
}

// Opens and closes the file as the bridge opens it; FALSE when it cannot be opened.
BOOL Openable(LPCSTR path) {
    CFile f;
    // Write access is asked for too, so a file that can only be read counts as not openable.
    // Sharing denies nothing, so another program may keep the file open.
    if (!f.Open(path, CFile::modeReadWrite | CFile::shareDenyNone)) return FALSE;
    f.Close();
    return TRUE;
}

COleDispatchDriver* AppDriver() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->GetAlbumDriver() : nullptr;
}

} // namespace

// Clears the output first, so a null or short input leaves an empty record and not the caller's
// old values.
BOOL PictureResult::FromBytes(const BYTE* p, size_t n, PictureResult& out) {
    out = PictureResult();
    if (!p || n < kHeadSize) return FALSE;
    std::memcpy(out.path, p, kPathSize);
    const BYTE* r = p + kPathSize;
    out.albumWindow =
        RECT{LONG(GetLE32(r)), LONG(GetLE32(r + 4)), LONG(GetLE32(r + 8)), LONG(GetLE32(r + 12))};
    // The rectangle takes 16 bytes after the path, so the three identifiers sit at offsets 272,
    // 276 and 280 of the record.
    for (int i = 0; i < 3; ++i)
        out.ids[i] = LONG(GetLE32(r + 16 + 4 * i));
    // The description counts only when it is complete; a length between the head and the full size
    // still succeeds and leaves it empty.
    if (n >= kSize) std::memcpy(out.description, p + kHeadSize, kDescriptionSize);
    return TRUE;
}

void PictureResult::ToBytes(BYTE (&out)[kSize]) const {
    std::memcpy(out, path, kPathSize);
    BYTE* r = out + kPathSize;
    const LONG rect[4] = {albumWindow.left, albumWindow.top, albumWindow.right, albumWindow.bottom};
    for (int i = 0; i < 4; ++i)
        PutLE32(r + 4 * i, uint32_t(rect[i]));
    for (int i = 0; i < 3; ++i)
        PutLE32(r + 16 + 4 * i, uint32_t(ids[i]));
    std::memcpy(out + kHeadSize, description, kDescriptionSize);
}

CString PictureResult::Path() const {
    return FieldText(path, kPathSize);
}

// ---- IOrrery

BOOL IOrrery::GetVisible() {
    // A failed call leaves InvokeHelper by an exception, so the callers of these wrappers need a
    // handler, as LaunchOrrery has.
    BOOL r = FALSE;
    InvokeHelper(1, DISPATCH_PROPERTYGET, VT_BOOL, &r, nullptr);
    return r;
}

void IOrrery::SetVisible(BOOL visible) {
    InvokeHelper(1, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_BOOL),
                 visible);
}

BOOL IOrrery::AddProjectBook(LPCSTR path) {
    BOOL r = FALSE;
    InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &r, reinterpret_cast<const BYTE*>(VTS_BSTR), path);
    return r;
}

BOOL IOrrery::AddCategory(LPCSTR a, LPCSTR b) {
    BOOL r = FALSE;
    InvokeHelper(3, DISPATCH_METHOD, VT_BOOL, &r, reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BSTR), a, b);
    return r;
}

BOOL IOrrery::AddObjectBin() {
    BOOL r = FALSE;
    InvokeHelper(4, DISPATCH_METHOD, VT_BOOL, &r, nullptr);
    return r;
}

BOOL IOrrery::SaveProjectBook(LPCSTR path) {
    BOOL r = FALSE;
    InvokeHelper(5, DISPATCH_METHOD, VT_BOOL, &r, reinterpret_cast<const BYTE*>(VTS_BSTR), path);
    return r;
}

// The parameter string must match the arguments in number, order and type, 17 of each, because
// InvokeHelper reads its variable arguments by that string alone.
short IOrrery::InitDocument(LONG window, LPCSTR caller, LPCSTR book, LPCSTR handOver, short mode, short a,
                            short b, BOOL c, short d, short e, short f, short g, short h, short i, LONG j,
                            LONG k, LONG l) {
    short r = 0;
    static const BYTE params[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I2 VTS_I2 VTS_I2 VTS_BOOL VTS_I2 VTS_I2
        VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4 VTS_I4 VTS_I4;
    InvokeHelper(6, DISPATCH_METHOD, VT_I2, &r, params, window, caller, book, handOver, int(mode), int(a),
                 int(b), c, int(d), int(e), int(f), int(g), int(h), int(i), j, k, l);
    return r;
}

BOOL IOrrery::AddObject(LPCSTR a, LPCSTR b, LPCSTR c, LPCSTR d, BOOL e, LPCSTR f, BOOL g) {
    BOOL r = FALSE;
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BOOL VTS_BSTR VTS_BOOL;
    InvokeHelper(7, DISPATCH_METHOD, VT_BOOL, &r, params, a, b, c, d, e, f, g);
    return r;
}

BOOL IOrrery::DeleteDescriptions() {
    BOOL r = FALSE;
    InvokeHelper(8, DISPATCH_METHOD, VT_BOOL, &r, nullptr);
    return r;
}

// ---- VLOrrery

CString& VLOrrery::GetTempFileNameA() {
    // One string shared by all callers and refilled on each call; copy it, as LaunchOrrery does,
    // to keep a value.
    static CString name;
    CVelmainApp* app = GetVelmainApp();
    name = app ? app->GetHandOverFileName() : CString();
    return name;
}

IOrrery& VLOrrery::GetIOrrery() {
    // A view on the application's object: never destroyed, so it never releases what the application owns.
    static IOrrery* view = new IOrrery;
    COleDispatchDriver* driver = AppDriver();
    // Fetched anew each time, because the driver's object may have been made or released since the
    // last call.
    view->m_lpDispatch = driver ? driver->m_lpDispatch : nullptr;
    return *view;
}

BOOL VLOrrery::LaunchOrrery(CWnd* wnd, int mode) {
    if (!wnd) return FALSE;
    const CString handOver = GetTempFileNameA();
    // The album is created on the first request when start-up could not reach it.
    if (COleDispatchDriver* driver = AppDriver(); driver && !driver->m_lpDispatch) {
        if (!driver->CreateDispatch("Pictavia.Document")) return FALSE;
    }
    IOrrery& album = GetIOrrery();
    // Also catches a missing application or driver, which the block above passes over.
    if (!album.m_lpDispatch) return FALSE;

    // A result left from an earlier request would otherwise be read as the answer to this one. It
    // must go before InitDocument, since the album may write its answer during that call.
    if (!handOver.IsEmpty() && Openable(handOver)) {
        try {
            CFile::Remove(handOver);
        } catch (const CException&) {
        }
    }

    CString book = VLRegistry::ReadSectionGeneral(IDS_DEFAULT_ALBUM, "");
    if (book.IsEmpty() || !Openable(book)) {
        book.Empty();
        CFileDialog dlg(TRUE, "*.tav", nullptr, OFN_HIDEREADONLY, "ProjectBooks (*.tav) | *.tav|", nullptr);
        if (dlg.DoModal() == IDOK) book = dlg.GetPathName();
    }
    if (book.IsEmpty()) return FALSE;

    try {
        // Stored before the album is called, so the chosen book is kept even when the call fails.
        VLRegistry::WriteSectionGeneral(IDS_DEFAULT_ALBUM, LPCSTR(book));
        album.InitDocument(LONG(VLHandleToDword(wnd->GetSafeHwnd())), "velmain", book, handOver, short(mode),
                           1, 0, TRUE, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

CString VLOrrery::GetPicFilename() {
    const CString handOver = GetTempFileNameA();
    if (handOver.IsEmpty()) return CString();
    BYTE head[PictureResult::kHeadSize] = {};
    UINT got = 0;
    try {
        CFile f;
        if (!f.Open(handOver, CFile::modeRead | CFile::shareDenyNone)) return CString();
        // The description is not needed for the path, so the head is enough.
        got = f.Read(head, sizeof head);
        f.Close();
        // Removed before the bytes are judged: a file of 283 bytes, one short of the head, gives
        // an empty path and is gone all the same.
        CFile::Remove(handOver);
    } catch (const CException&) {
        return CString();
    }
    PictureResult result;
    if (!PictureResult::FromBytes(head, got, result)) return CString();
    return result.Path();
}
