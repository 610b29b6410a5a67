/*
 * Wraps GDI handles in C++ objects and keeps the link from a handle back to its object. Two
 * process-wide maps carry that link: one lists the objects that own a handle, the other holds
 * wrappers made on demand for handles no object has attached. The Create methods hand the new
 * handle to Attach, which registers the owner; DeleteObject, and through it the destructor, takes
 * the handle out again with Detach before deleting it. FromHandle searches the owners first, then
 * the on-demand wrappers, which live until DeleteTempMap blanks their handles and destroys them.
 */
#include "gdi/CGdiObject.h"

#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"

#include "base/Arith.h"

#include <cstring>
#include <memory>
#include <unordered_map>

// The base class has a default constructor that can be run by class name at run time; the derived
// classes register run-time type information only.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// Maps a handle to the object that owns it, without owning that object. The map is allocated once
// and not destroyed, so that global objects whose destructors run at exit can still reach it
// through Detach.
std::unordered_map<HGDIOBJ, CGdiObject*>& Permanent() {
    static auto* m = new std::unordered_map<HGDIOBJ, CGdiObject*>;
    return *m;
}

// Owns the wrappers that FromHandle makes for handles found in no owner's entry. The wrappers
// belong to the map, the handles inside them do not.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& Temporary() {
    static auto* m = new std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
    return *m;
}

// Chooses the class that the typed FromHandle methods later cast to, so a new case here and its
// cast must agree. Other types, and a failed type query, give a plain CGdiObject.
std::unique_ptr<CGdiObject> WrapperFor(DWORD type) {
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return std::make_unique<CPen>();
    case OBJ_BRUSH:
        return std::make_unique<CBrush>();
    case OBJ_FONT:
        return std::make_unique<CFont>();
    case OBJ_BITMAP:
        return std::make_unique<CBitmap>();
    case OBJ_PAL:
        return std::make_unique<CPalette>();
    case OBJ_REGION:
        return std::make_unique<CRgn>();
    default:
        return std::make_unique<CGdiObject>();
    }
}

} // namespace

// Deletes the handle if one is still attached. Call Detach first when the handle must outlive the
// object.
CGdiObject::~CGdiObject() {
    DeleteObject();
}

// Repeated calls for one handle return the same pointer until DeleteTempMap runs, so a caller must
// not keep the result of an on-demand lookup beyond that. An attached owner takes precedence over
// a temporary wrapper for the same handle.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    if (!h) return nullptr;
    if (auto it = Permanent().find(h); it != Permanent().end()) return it->second;
    auto& temp = Temporary();
    if (auto it = temp.find(h); it != temp.end()) return it->second.get();
    std::unique_ptr<CGdiObject> w = WrapperFor(::GetObjectType(h));
    // Set directly and not through Attach: the wrapper must not be listed as an owner.
    w->m_hObject = h;
    CGdiObject* raw = w.get();
    temp.emplace(h, std::move(w));
    return raw;
}

// The handles are blanked in a first pass because clearing the map runs the destructors, and a
// destructor that still saw a handle would delete an object that belongs to someone else.
void CGdiObject::DeleteTempMap() {
    auto& temp = Temporary();
    for (auto& [h, w] : temp)
        w->m_hObject = nullptr; // a temporary wrapper owns nothing
    temp.clear();
}

// A null handle is refused and leaves the object as it was. The Create methods rely on this: a GDI
// call that fails returns null, which becomes FALSE here.
BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    m_hObject = h;
    Permanent()[h] = this;
    return TRUE;
}

// Gives the handle back to the caller, who is then responsible for deleting it. Returns null when
// nothing was attached.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) {
        auto it = Permanent().find(h);
        // The entry is removed only if it names this object. For a temporary wrapper, or when
        // another object has attached the same handle since, it belongs to someone else.
        if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs before the GDI call, so the object is empty and unlisted afterwards even if the
    // deletion fails.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
}
UINT CGdiObject::GetObjectType() const {
    return ::GetObjectType(m_hObject);
}
BOOL CGdiObject::CreateStockObject(int nIndex) {
    return Attach(::GetStockObject(nIndex));
}
BOOL CGdiObject::UnrealizeObject() {
    return ::UnrealizeObject(m_hObject);
}

// ---- CPen ----

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    // A constructor has no result to report failure with; the object is then left without a
    // handle.
    CreatePen(nPenStyle, nWidth, crColor);
}
CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}
// The cast is unchecked and depends on WrapperFor making a CPen for both pen types, so the handle
// must really be a pen. Null passes through as null.
CPen* CPen::FromHandle(HPEN h) {
    return static_cast<CPen*>(CGdiObject::FromHandle(h));
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount,
                     const DWORD* lpStyle) {
    return Attach(::ExtCreatePen(DWORD(nPenStyle), DWORD(nWidth), pLogBrush, DWORD(nStyleCount), lpStyle));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
    return Attach(::CreatePenIndirect(lp));
}
int CPen::GetLogPen(LOGPEN* p) {
    return GetObject(sizeof(LOGPEN), p);
}

// ---- CBrush ----

CBrush::CBrush(COLORREF c) {
    CreateSolidBrush(c);
}
CBrush::CBrush(int nIndex, COLORREF c) {
    CreateHatchBrush(nIndex, c);
}
CBrush::CBrush(CBitmap* pBitmap) {
    CreatePatternBrush(pBitmap);
}
CBrush* CBrush::FromHandle(HBRUSH h) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(h));
}
BOOL CBrush::CreateSolidBrush(COLORREF c) {
    return Attach(::CreateSolidBrush(c));
}
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF c) {
    return Attach(::CreateHatchBrush(nIndex, c));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
    return Attach(::CreateBrushIndirect(lb));
}
// The null test comes first because the bitmap is dereferenced to get its handle.
BOOL CBrush::CreatePatternBrush(CBitmap* b) {
    return b && Attach(::CreatePatternBrush(*b));
}
BOOL CBrush::CreateDIBPatternBrush(const void* p, UINT u) {
    return Attach(::CreateDIBPatternBrushPt(p, u));
}
// The system colour is read once, here; the brush does not follow later changes to it.
BOOL CBrush::CreateSysColorBrush(int nIndex) {
    return Attach(::CreateSolidBrush(::GetSysColor(nIndex)));
}
int CBrush::GetLogBrush(LOGBRUSH* p) {
    return GetObject(sizeof(LOGBRUSH), p);
}

// ---- CFont ----

CFont* CFont::FromHandle(HFONT h) {
    return static_cast<CFont*>(CGdiObject::FromHandle(h));
}
BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    return Attach(::CreateFontIndirect(lf));
}
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                               cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily,
                               lpszFacename));
}

// The size is in tenths of a point, so 120 means 12 points. It travels in lfHeight, which
// CreatePointFontIndirect then converts.
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator when
    // a name is cut short.
    if (lpszFaceName) strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

// Expects lfHeight in tenths of a point and works on a copy, so the caller's structure is not
// changed. At 96 pixels per inch, 120 gives 96 * 120 / 720 = 16 pixels, which in MM_TEXT becomes
// an lfHeight of -16.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    if (!lpLogFont) return FALSE;
    // The attribute DC is preferred because it is the one that answers queries; an output DC such
    // as a metafile may not. Without a DC, a display information context stands in.
    HDC hdc = pDC ? (pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC)
                  : ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    LOGFONT lf = *lpLogFont;
    // Tenths of a point to device pixels, then to the DC's logical units.
    POINT pt[2] = {{0, 0}, {0, MulDiv(::GetDeviceCaps(hdc, LOGPIXELSY), lf.lfHeight, 720)}};
    ::DPtoLP(hdc, pt, 2);
    // Subtracting the two converted points removes the window and viewport origins, leaving a pure
    // length.
    int h = pt[1].y - pt[0].y;
    // The length is negative in modes whose y axis points up, so its magnitude is taken first. The
    // final minus sign asks for character height instead of cell height.
    lf.lfHeight = -(h < 0 ? -h : h);
    // Only the context created above is deleted; a caller's DC stays open.
    if (!pDC) ::DeleteDC(hdc);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* p) {
    return GetObject(sizeof(LOGFONT), p);
}

// ---- CBitmap ----

CBitmap* CBitmap::FromHandle(HBITMAP h) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(h));
}
BOOL CBitmap::CreateBitmap(int w, int h, UINT planes, UINT bits, const void* p) {
    return Attach(::CreateBitmap(w, h, planes, bits, p));
}
BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bm) {
    return Attach(::CreateBitmapIndirect(bm));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int w, int h) {
    return pDC && Attach(::CreateCompatibleBitmap(pDC->m_hDC, w, h));
}
BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int w, int h) {
    return pDC && Attach(::CreateDiscardableBitmap(pDC->m_hDC, w, h));
}
int CBitmap::GetBitmap(BITMAP* bm) {
    return GetObject(sizeof(BITMAP), bm);
}
DWORD CBitmap::SetBitmapBits(DWORD n, const void* p) {
    return DWORD(::SetBitmapBits(*this, n, p));
}
DWORD CBitmap::GetBitmapBits(DWORD n, LPVOID p) const {
    return DWORD(::GetBitmapBits(*this, LONG(n), p));
}
// Returns the previous dimensions, which the GDI call writes to s. The zeroed start value makes a
// failed call return 0 by 0.
CSize CBitmap::SetBitmapDimension(int w, int h) {
    SIZE s{};
    ::SetBitmapDimensionEx(*this, w, h, &s);
    return CSize(s);
}
CSize CBitmap::GetBitmapDimension() const {
    SIZE s{};
    ::GetBitmapDimensionEx(*this, &s);
    return CSize(s);
}

// ---- CPalette ----

CPalette* CPalette::FromHandle(HPALETTE h) {
    return static_cast<CPalette*>(CGdiObject::FromHandle(h));
}
BOOL CPalette::CreatePalette(const LOGPALETTE* lp) {
    return Attach(::CreatePalette(lp));
}
BOOL CPalette::CreateHalftonePalette(CDC* pDC) {
    return Attach(::CreateHalftonePalette(pDC ? pDC->m_hDC : nullptr));
}
// For a palette, GetObject writes a 16-bit entry count, hence the WORD. It stays 0 if the query
// fails.
int CPalette::GetEntryCount() {
    WORD n = 0;
    GetObject(sizeof n, &n);
    return n;
}
UINT CPalette::GetPaletteEntries(UINT s, UINT n, PALETTEENTRY* p) const {
    return ::GetPaletteEntries(*this, s, n, p);
}
UINT CPalette::SetPaletteEntries(UINT s, UINT n, const PALETTEENTRY* p) {
    return ::SetPaletteEntries(*this, s, n, p);
}
void CPalette::AnimatePalette(UINT s, UINT n, const PALETTEENTRY* p) {
    ::AnimatePalette(*this, s, n, p);
}
UINT CPalette::GetNearestPaletteIndex(COLORREF c) const {
    return ::GetNearestPaletteIndex(*this, c);
}
BOOL CPalette::ResizePalette(UINT n) {
    return ::ResizePalette(*this, n);
}

// ---- CRgn ----

CRgn* CRgn::FromHandle(HRGN h) {
    return static_cast<CRgn*>(CGdiObject::FromHandle(h));
}
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateRectRgnIndirect(const RECT* r) {
    return Attach(::CreateRectRgnIndirect(r));
}
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateEllipticRgnIndirect(const RECT* r) {
    return Attach(::CreateEllipticRgnIndirect(r));
}
BOOL CRgn::CreatePolygonRgn(const POINT* p, int n, int mode) {
    return Attach(::CreatePolygonRgn(p, n, mode));
}
BOOL CRgn::CreatePolyPolygonRgn(const POINT* p, const INT* c, int n, int mode) {
    return Attach(::CreatePolyPolygonRgn(p, c, n, mode));
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
// The result replaces the region held by this object, which must therefore have been created
// beforehand. A null source is passed on as a null handle.
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
}
int CRgn::CopyRgn(CRgn* src) {
    return ::CombineRgn(*this, src ? HRGN(*src) : nullptr, nullptr, RGN_COPY);
}
// A null argument compares as not equal.
BOOL CRgn::EqualRgn(CRgn* r) const {
    return r && ::EqualRgn(*this, *r);
}
int CRgn::OffsetRgn(int x, int y) {
    return ::OffsetRgn(*this, x, y);
}
int CRgn::OffsetRgn(POINT p) {
    return ::OffsetRgn(*this, p.x, p.y);
}
int CRgn::GetRgnBox(RECT* r) const {
    return ::GetRgnBox(*this, r);
}
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    ::SetRectRgn(*this, x1, y1, x2, y2);
}
void CRgn::SetRectRgn(const RECT* r) {
    if (r) ::SetRectRgn(*this, r->left, r->top, r->right, r->bottom);
}
BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(*this, x, y);
}
BOOL CRgn::PtInRegion(POINT p) const {
    return ::PtInRegion(*this, p.x, p.y);
}
BOOL CRgn::RectInRegion(const RECT* r) const {
    return ::RectInRegion(*this, r);
}
