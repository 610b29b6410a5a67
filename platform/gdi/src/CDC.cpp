/*
 * Wraps device-context handles in CDC objects and passes member calls on to GDI. An object holds
 * two handles: m_hDC receives the drawing, queries such as GetTextColor read through Attr(), and
 * state changes such as SetTextColor are handed to Both as a function of a DC handle. Two maps tie
 * handles to objects: Attach enters a CDC in the permanent one, and FromHandle makes temporary
 * wrappers for handles found in neither, which last until DeleteTempMap. The destructor deletes
 * the DC still in m_hDC, so a handle that must live on has to be detached or released first.
 */
#include "gdi/CDC.h"

#include "DrawTextCore.h"

#include "base/Arith.h"

#include <memory>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// Holds plain pointers to the attached objects and owns none of them. The map is allocated once
// and not freed, so a static CDC destroyed at program exit can still look itself up in Detach.
std::unordered_map<HDC, CDC*>& Permanent() {
    static auto* m = new std::unordered_map<HDC, CDC*>;
    return *m;
}

// Unlike the permanent map, this one owns its wrappers: erasing an entry destroys the CDC.
std::unordered_map<HDC, std::unique_ptr<CDC>>& Temporary() {
    static auto* m = new std::unordered_map<HDC, std::unique_ptr<CDC>>;
    return *m;
}

// The cast is unchecked, so the caller must know the kind of h. The getters below ensure it by
// asking for the object type that matches T.
template <typename T> T* Wrap(HGDIOBJ h) {
    return static_cast<T*>(CGdiObject::FromHandle(h));
}

} // namespace

CDC::~CDC() {
    // Detach runs first, so the map entry and both handles are gone before the DC is deleted. Only
    // the output handle is deleted; a separate attribute DC stays with its owner.
    if (m_hDC) ::DeleteDC(Detach());
}

// The permanent map is searched first, so an attached object is found even if a temporary wrapper
// for the same handle was made earlier. Repeated calls give the same pointer, but a temporary one
// must not be kept past DeleteTempMap.
CDC* CDC::FromHandle(HDC h) {
    if (!h) return nullptr;
    if (auto it = Permanent().find(h); it != Permanent().end()) return it->second;
    auto& temp = Temporary();
    if (auto it = temp.find(h); it != temp.end()) return it->second.get();
    auto dc = std::make_unique<CDC>();
    // The handles are set directly, not through Attach, which would enter the wrapper as a
    // permanent owner.
    dc->m_hDC = dc->m_hAttribDC = h;
    dc->m_bPrinting = ::GetDeviceCaps(h, TECHNOLOGY) == DT_RASPRINTER;
    // The pointer is taken before the move, which leaves dc empty.
    CDC* raw = dc.get();
    temp.emplace(h, std::move(dc));
    return raw;
}

void CDC::DeleteTempMap() {
    auto& temp = Temporary();
    // Clearing the map runs the destructor of the wrappers, which would delete DCs that belong to
    // others, so the handles are dropped first.
    for (auto& [h, dc] : temp)
        dc->m_hDC = dc->m_hAttribDC = nullptr; // a temporary wrapper owns nothing
    temp.clear();
}

// A null handle is refused, which is how the Create functions below turn a failed GDI call into
// FALSE. A handle already held is overwritten, not deleted, so the object should be empty before
// this.
BOOL CDC::Attach(HDC h) {
    if (!h) return FALSE;
    m_hDC = m_hAttribDC = h;
    Permanent()[h] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        // The entry is removed only if it still names this object: a temporary wrapper has none,
        // and another CDC attached to the same handle later keeps its own.
        auto it = Permanent().find(h);
        if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    // From here on the caller owns the handle and must delete or release it.
    return h;
}

// Splits the two handles that Attach sets alike, so that measuring can follow one device while
// drawing goes to another. The maps are not touched and the handle is not owned.
void CDC::SetAttribDC(HDC h) {
    m_hAttribDC = h;
}
// The destructor deletes whatever m_hDC holds at the end, so a handle borrowed here must be let go
// with ReleaseOutputDC before the object dies.
void CDC::SetOutputDC(HDC h) {
    m_hDC = h;
}
void CDC::ReleaseAttribDC() {
    m_hAttribDC = nullptr;
}
// Drops the handle without deleting it or returning it; the caller needs its own copy.
void CDC::ReleaseOutputDC() {
    m_hDC = nullptr;
}

BOOL CDC::CreateDC(LPCSTR a, LPCSTR b, LPCSTR c, const void* d) {
    return Attach(::CreateDC(a, b, c, d));
}
BOOL CDC::CreateIC(LPCSTR a, LPCSTR b, LPCSTR c, const void* d) {
    return Attach(::CreateIC(a, b, c, d));
}
BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    // With no source DC the null handle asks for a memory DC compatible with the screen.
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detaching first leaves m_hDC null, so the destructor does not delete the DC a second time.
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() {
    // Saving and restoring take the same route as the setters below, so the saved states cover the
    // handles those setters change.
    return Both([](HDC h) { return ::SaveDC(h); });
}
BOOL CDC::RestoreDC(int n) {
    return Both([n](HDC h) { return ::RestoreDC(h, n); });
}
int CDC::GetDeviceCaps(int i) const {
    return ::GetDeviceCaps(Attr(), i);
}

// ---- objects ----

CPen* CDC::GetCurrentPen() const {
    // The object type passed must match the class given to Wrap. The result may be a temporary
    // wrapper, to be used at once and not stored.
    return Wrap<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN));
}
CBrush* CDC::GetCurrentBrush() const {
    return Wrap<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH));
}
CPalette* CDC::GetCurrentPalette() const {
    return Wrap<CPalette>(::GetCurrentObject(m_hDC, OBJ_PAL));
}
CFont* CDC::GetCurrentFont() const {
    return Wrap<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return Wrap<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

CGdiObject* CDC::SelectStockObject(int i) {
    HGDIOBJ o = ::GetStockObject(i);
    // Returns the object that was selected before, which the caller selects again when done.
    return CGdiObject::FromHandle(Both([o](HDC h) { return ::SelectObject(h, o); }));
}
CGdiObject* CDC::SelectObject(CGdiObject* p) {
    if (!p) return nullptr;
    // The raw handle is captured instead of the pointer, as it is what the GDI call takes.
    HGDIOBJ o = p->m_hObject;
    return CGdiObject::FromHandle(Both([o](HDC h) { return ::SelectObject(h, o); }));
}
CPen* CDC::SelectObject(CPen* p) {
    // The upcast picks the CGdiObject overload; without it the function would call itself. The
    // cast back holds because GDI returns the previous object of the same kind, here a pen.
    return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(p)));
}
CBrush* CDC::SelectObject(CBrush* p) {
    return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(p)));
}
CFont* CDC::SelectObject(CFont* p) {
    return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(p)));
}
CBitmap* CDC::SelectObject(CBitmap* p) {
    if (!p) return nullptr;
    // Goes to the output DC alone, not through Both: a bitmap can be selected into just one memory
    // DC at a time.
    return Wrap<CBitmap>(::SelectObject(m_hDC, p->m_hObject));
}
int CDC::SelectObject(CRgn* p) {
    // Selecting a region means clipping to it, so the result is a region type code and not the
    // previous object.
    return SelectClipRgn(p);
}

CPalette* CDC::SelectPalette(CPalette* p, BOOL bg) {
    // A null palette is passed on as a null handle instead of being refused as in SelectObject.
    HPALETTE pal = p ? HPALETTE(*p) : nullptr;
    return CPalette::FromHandle(Both([=](HDC h) { return ::SelectPalette(h, pal, bg); }));
}
UINT CDC::RealizePalette() {
    return ::RealizePalette(m_hDC);
}
COLORREF CDC::GetNearestColor(COLORREF c) const {
    return ::GetNearestColor(Attr(), c);
}

// ---- colours and modes ----

COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(Attr());
}
COLORREF CDC::SetBkColor(COLORREF c) {
    return Both([c](HDC h) { return ::SetBkColor(h, c); });
}
int CDC::GetBkMode() const {
    return ::GetBkMode(Attr());
}
int CDC::SetBkMode(int m) {
    return Both([m](HDC h) { return ::SetBkMode(h, m); });
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(Attr());
}
COLORREF CDC::SetTextColor(COLORREF c) {
    return Both([c](HDC h) { return ::SetTextColor(h, c); });
}
int CDC::GetPolyFillMode() const {
    return ::GetPolyFillMode(Attr());
}
int CDC::SetPolyFillMode(int m) {
    return Both([m](HDC h) { return ::SetPolyFillMode(h, m); });
}
int CDC::GetROP2() const {
    return ::GetROP2(Attr());
}
int CDC::SetROP2(int m) {
    return Both([m](HDC h) { return ::SetROP2(h, m); });
}
int CDC::GetStretchBltMode() const {
    return ::GetStretchBltMode(Attr());
}
int CDC::SetStretchBltMode(int m) {
    return Both([m](HDC h) { return ::SetStretchBltMode(h, m); });
}
CPoint CDC::GetBrushOrg() const {
    // The brush origin is both read from and set on m_hDC, unlike the modes around it that go
    // through Attr() and Both.
    POINT p{};
    ::GetBrushOrgEx(m_hDC, &p);
    return CPoint(p);
}
CPoint CDC::SetBrushOrg(int x, int y) {
    POINT p{};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::SetBrushOrg(POINT p) {
    return SetBrushOrg(p.x, p.y);
}
DWORD CDC::SetMapperFlags(DWORD f) {
    return Both([f](HDC h) { return ::SetMapperFlags(h, f); });
}

// ---- coordinates ----

int CDC::GetMapMode() const {
    return ::GetMapMode(Attr());
}
int CDC::SetMapMode(int m) {
    return Both([m](HDC h) { return ::SetMapMode(h, m); });
}
CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(Attr(), &p);
    return CPoint(p);
}
CPoint CDC::SetViewportOrg(int x, int y) {
    // The lambda returns the previous origin, so the caller can put it back later. The other
    // origin and extent setters below follow the same pattern.
    return Both([=](HDC h) {
        POINT p{};
        ::SetViewportOrgEx(h, x, y, &p);
        return CPoint(p);
    });
}
CPoint CDC::SetViewportOrg(POINT p) {
    return SetViewportOrg(p.x, p.y);
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    return Both([=](HDC h) {
        POINT p{};
        ::OffsetViewportOrgEx(h, dx, dy, &p);
        return CPoint(p);
    });
}
CSize CDC::GetViewportExt() const {
    SIZE s{};
    ::GetViewportExtEx(Attr(), &s);
    return CSize(s);
}
CSize CDC::SetViewportExt(int cx, int cy) {
    return Both([=](HDC h) {
        SIZE s{};
        ::SetViewportExtEx(h, cx, cy, &s);
        return CSize(s);
    });
}
CSize CDC::SetViewportExt(SIZE s) {
    return SetViewportExt(s.cx, s.cy);
}
CSize CDC::ScaleViewportExt(int xn, int xd, int yn, int yd) {
    return Both([=](HDC h) {
        SIZE s{};
        ::ScaleViewportExtEx(h, xn, xd, yn, yd, &s);
        return CSize(s);
    });
}
CPoint CDC::GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(Attr(), &p);
    return CPoint(p);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    return Both([=](HDC h) {
        POINT p{};
        ::SetWindowOrgEx(h, x, y, &p);
        return CPoint(p);
    });
}
CPoint CDC::SetWindowOrg(POINT p) {
    return SetWindowOrg(p.x, p.y);
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    return Both([=](HDC h) {
        POINT p{};
        ::OffsetWindowOrgEx(h, dx, dy, &p);
        return CPoint(p);
    });
}
CSize CDC::GetWindowExt() const {
    SIZE s{};
    ::GetWindowExtEx(Attr(), &s);
    return CSize(s);
}
CSize CDC::SetWindowExt(int cx, int cy) {
    return Both([=](HDC h) {
        SIZE s{};
        ::SetWindowExtEx(h, cx, cy, &s);
        return CSize(s);
    });
}
CSize CDC::SetWindowExt(SIZE s) {
    return SetWindowExt(s.cx, s.cy);
}
CSize CDC::ScaleWindowExt(int xn, int xd, int yn, int yd) {
    return Both([=](HDC h) {
        SIZE s{};
        ::ScaleWindowExtEx(h, xn, xd, yn, yd, &s);
        return CSize(s);
    });
}

void CDC::DPtoLP(LPPOINT p, int n) const {
    ::DPtoLP(Attr(), p, n);
}
// Treats the rectangle as two points, left-top and right-bottom, which the order of its four
// fields allows. The result is not put in order: where the y axis runs upwards, top can come out
// greater than bottom.
void CDC::DPtoLP(LPRECT r) const {
    ::DPtoLP(Attr(), reinterpret_cast<POINT*>(r), 2);
}
void CDC::LPtoDP(LPPOINT p, int n) const {
    ::LPtoDP(Attr(), p, n);
}
void CDC::LPtoDP(LPRECT r) const {
    ::LPtoDP(Attr(), reinterpret_cast<POINT*>(r), 2);
}

// Sizes scale by the extents' magnitudes, so they keep their sign whatever way the axes run.
void CDC::DPtoLP(LPSIZE s) const {
    // Only the extents count, as a size has no origin. With a window extent of 100 and a viewport
    // extent of -200, 50 pixels give 50 * 100 / 200 = 25 units, where the signed extent would give
    // -25.
    CSize we = GetWindowExt(), ve = GetViewportExt();
    s->cx = MulDiv(s->cx, we.cx < 0 ? -we.cx : we.cx, ve.cx < 0 ? -ve.cx : ve.cx);
    s->cy = MulDiv(s->cy, we.cy < 0 ? -we.cy : we.cy, ve.cy < 0 ? -ve.cy : ve.cy);
}
void CDC::LPtoDP(LPSIZE s) const {
    CSize we = GetWindowExt(), ve = GetViewportExt();
    // The inverse ratio of DPtoLP: with the same extents, 25 units give 50 pixels. Rounding can
    // lose a unit on the way there and back.
    s->cx = MulDiv(s->cx, ve.cx < 0 ? -ve.cx : ve.cx, we.cx < 0 ? -we.cx : we.cx);
    s->cy = MulDiv(s->cy, ve.cy < 0 ? -ve.cy : ve.cy, we.cy < 0 ? -we.cy : we.cy);
}
void CDC::DPtoHIMETRIC(LPSIZE s) const {
    // There are 2540 HIMETRIC units, hundredths of a millimetre, to the inch, so at 96 dots per
    // inch 48 pixels become 1270.
    s->cx = MulDiv(s->cx, 2540, GetDeviceCaps(LOGPIXELSX));
    s->cy = MulDiv(s->cy, 2540, GetDeviceCaps(LOGPIXELSY));
}
void CDC::HIMETRICtoDP(LPSIZE s) const {
    s->cx = MulDiv(s->cx, GetDeviceCaps(LOGPIXELSX), 2540);
    s->cy = MulDiv(s->cy, GetDeviceCaps(LOGPIXELSY), 2540);
}
void CDC::LPtoHIMETRIC(LPSIZE s) const {
    // Device pixels are the common step between logical units and HIMETRIC, so this must come
    // first; both calls change s in place.
    LPtoDP(s);
    DPtoHIMETRIC(s);
}
void CDC::HIMETRICtoLP(LPSIZE s) const {
    // The steps of LPtoHIMETRIC in reverse: physical size to pixels, then pixels to the current
    // mapping.
    HIMETRICtoDP(s);
    DPtoLP(s);
}

// ---- clipping ----

int CDC::GetClipBox(LPRECT r) const {
    // Clip questions go to m_hDC, since that is the DC whose drawing the clipping limits.
    return ::GetClipBox(m_hDC, r);
}
BOOL CDC::PtVisible(int x, int y) const {
    return ::PtVisible(m_hDC, x, y);
}
BOOL CDC::PtVisible(POINT p) const {
    return ::PtVisible(m_hDC, p.x, p.y);
}
BOOL CDC::RectVisible(LPCRECT r) const {
    return ::RectVisible(m_hDC, r);
}
int CDC::SelectClipRgn(CRgn* r) {
    // A null region is allowed and removes the clipping.
    HRGN h = r ? HRGN(*r) : nullptr;
    return Both([h](HDC dc) { return ::SelectClipRgn(dc, h); });
}
int CDC::SelectClipRgn(CRgn* r, int mode) {
    HRGN h = r ? HRGN(*r) : nullptr;
    return Both([=](HDC dc) { return ::ExtSelectClipRgn(dc, h, mode); });
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return Both([=](HDC h) { return ::ExcludeClipRect(h, x1, y1, x2, y2); });
}
int CDC::ExcludeClipRect(LPCRECT r) {
    // The rectangle overloads read r directly, so it must not be null.
    return ExcludeClipRect(r->left, r->top, r->right, r->bottom);
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    return Both([=](HDC h) { return ::IntersectClipRect(h, x1, y1, x2, y2); });
}
int CDC::IntersectClipRect(LPCRECT r) {
    return IntersectClipRect(r->left, r->top, r->right, r->bottom);
}
int CDC::OffsetClipRgn(int x, int y) {
    return Both([=](HDC h) { return ::OffsetClipRgn(h, x, y); });
}
int CDC::OffsetClipRgn(SIZE s) {
    return OffsetClipRgn(s.cx, s.cy);
}

// ---- lines and shapes ----

CPoint CDC::GetCurrentPosition() const {
    POINT p{};
    ::GetCurrentPositionEx(Attr(), &p);
    return CPoint(p);
}
CPoint CDC::MoveTo(int x, int y) {
    // The current position is DC state that LineTo starts from, so it is set through Both, and the
    // old position is returned.
    return Both([=](HDC h) {
        POINT p{};
        ::MoveToEx(h, x, y, &p);
        return CPoint(p);
    });
}
CPoint CDC::MoveTo(POINT p) {
    return MoveTo(p.x, p.y);
}
BOOL CDC::LineTo(int x, int y) {
    // LineTo draws on the output DC and moves the position just there. A separate attribute DC is
    // moved to the same end point, so that GetCurrentPosition, which reads Attr(), still gives the
    // right answer.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT p) {
    return LineTo(p.x, p.y);
}
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT r, POINT s, POINT e) {
    return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}
BOOL CDC::Polyline(const POINT* p, int n) {
    return ::Polyline(m_hDC, p, n);
}
BOOL CDC::PolyPolyline(const POINT* p, const DWORD* c, int n) {
    return ::PolyPolyline(m_hDC, p, c, DWORD(n));
}
void CDC::FillRect(LPCRECT r, CBrush* b) {
    ::FillRect(m_hDC, r, b ? HBRUSH(*b) : nullptr);
}
void CDC::FrameRect(LPCRECT r, CBrush* b) {
    ::FrameRect(m_hDC, r, b ? HBRUSH(*b) : nullptr);
}
void CDC::InvertRect(LPCRECT r) {
    ::InvertRect(m_hDC, r);
}
void CDC::DrawFocusRect(LPCRECT r) {
    ::DrawFocusRect(m_hDC, r);
}
void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
    ::SetBkColor(m_hDC, c);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    // cx and cy may be negative, which puts the rectangle to the left of x or above y; Draw3dRect
    // depends on this.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, c);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    // For a box at 0, 0 of 10 by 8, the top line covers x 0 to 8 and the left line y 0 to 6. Both
    // stop one short, leaving the shared corners to br.
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    // The negative width makes the strip from x = 10 back to 9, the last column inside the box;
    // the bottom line lies in row 7 in the same way.
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT r, POINT s, POINT e) {
    return ::Chord(m_hDC, r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Ellipse(LPCRECT r) {
    return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom);
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT r, POINT s, POINT e) {
    return ::Pie(m_hDC, r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
}
BOOL CDC::Polygon(const POINT* p, int n) {
    return ::Polygon(m_hDC, p, n);
}
BOOL CDC::PolyPolygon(const POINT* p, const INT* c, int n) {
    return ::PolyPolygon(m_hDC, p, c, n);
}
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Rectangle(LPCRECT r) {
    return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom);
}
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT r, POINT p) {
    return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, p.x, p.y);
}
BOOL CDC::FillRgn(CRgn* r, CBrush* b) {
    // Null pointers are tested before they are dereferenced for their handles, and give FALSE
    // without a GDI call.
    return r && b && ::FillRgn(m_hDC, *r, *b);
}
BOOL CDC::FrameRgn(CRgn* r, CBrush* b, int w, int h) {
    return r && b && ::FrameRgn(m_hDC, *r, *b, w, h);
}
BOOL CDC::InvertRgn(CRgn* r) {
    return r && ::InvertRgn(m_hDC, *r);
}
BOOL CDC::PaintRgn(CRgn* r) {
    return r && ::PaintRgn(m_hDC, *r);
}

// ---- bitmaps ----

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    return ::PatBlt(m_hDC, x, y, w, h, rop);
}
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    // A null source becomes a null handle, which ::BitBlt accepts for raster operations that read
    // no source.
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
}
COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}
COLORREF CDC::GetPixel(POINT p) const {
    return ::GetPixel(m_hDC, p.x, p.y);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    return ::SetPixel(m_hDC, x, y, c);
}
COLORREF CDC::SetPixel(POINT p, COLORREF c) {
    return ::SetPixel(m_hDC, p.x, p.y, c);
}
BOOL CDC::SetPixelV(int x, int y, COLORREF c) {
    return ::SetPixelV(m_hDC, x, y, c);
}
BOOL CDC::FloodFill(int x, int y, COLORREF c) {
    return ::FloodFill(m_hDC, x, y, c);
}
BOOL CDC::ExtFloodFill(int x, int y, COLORREF c, UINT t) {
    return ::ExtFloodFill(m_hDC, x, y, c, t);
}

// ---- text ----

BOOL CDC::TextOut(int x, int y, LPCSTR s, int n) {
    return ::TextOut(m_hDC, x, y, s, n);
}
BOOL CDC::TextOut(int x, int y, const CString& s) {
    return TextOut(x, y, s, s.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT o, LPCRECT r, LPCSTR s, UINT n, LPINT dx) {
    return ::ExtTextOut(m_hDC, x, y, o, r, s, n, dx);
}
BOOL CDC::ExtTextOut(int x, int y, UINT o, LPCRECT r, const CString& s, LPINT dx) {
    return ExtTextOut(x, y, o, r, s, UINT(s.GetLength()), dx);
}
CSize CDC::TabbedTextOut(int x, int y, LPCSTR s, int n, int nt, LPINT tabs, int origin) {
    // The GDI function packs its result in one number, width in the low word and height in the
    // high word; CSize takes it apart.
    return CSize(DWORD(::TabbedTextOut(m_hDC, x, y, s, n, nt, tabs, origin)));
}
CSize CDC::TabbedTextOut(int x, int y, const CString& s, int nt, LPINT tabs, int origin) {
    return TabbedTextOut(x, y, s, s.GetLength(), nt, tabs, origin);
}
int CDC::DrawText(LPCSTR s, int n, LPRECT r, UINT f) {
    // Both handles are passed because layout and output may belong to different devices.
    return vlgdi::DrawTextCore(m_hDC, Attr(), s, n, r, f);
}
int CDC::DrawText(const CString& s, LPRECT r, UINT f) {
    return DrawText(s, s.GetLength(), r, f);
}
CSize CDC::GetTextExtent(LPCSTR s, int n) const {
    SIZE sz{};
    ::GetTextExtentPoint32(Attr(), s, n, &sz);
    return CSize(sz);
}
CSize CDC::GetTextExtent(const CString& s) const {
    return GetTextExtent(s, s.GetLength());
}
CSize CDC::GetOutputTextExtent(LPCSTR s, int n) const {
    SIZE sz{};
    ::GetTextExtentPoint32(m_hDC, s, n, &sz);
    return CSize(sz);
}
CSize CDC::GetOutputTextExtent(const CString& s) const {
    return GetOutputTextExtent(s, s.GetLength());
}
CSize CDC::GetTabbedTextExtent(LPCSTR s, int n, int nt, LPINT tabs) const {
    return CSize(::GetTabbedTextExtent(Attr(), s, n, nt, tabs));
}
CSize CDC::GetTabbedTextExtent(const CString& s, int nt, LPINT tabs) const {
    return GetTabbedTextExtent(s, s.GetLength(), nt, tabs);
}
CSize CDC::GetOutputTabbedTextExtent(LPCSTR s, int n, int nt, LPINT tabs) const {
    return CSize(::GetTabbedTextExtent(m_hDC, s, n, nt, tabs));
}
UINT CDC::GetTextAlign() const {
    return ::GetTextAlign(Attr());
}
UINT CDC::SetTextAlign(UINT f) {
    return Both([f](HDC h) { return ::SetTextAlign(h, f); });
}
int CDC::GetTextFace(int n, LPSTR face) const {
    return ::GetTextFace(Attr(), n, face);
}
int CDC::GetTextFace(CString& s) const {
    // The buffer is zero-filled and has one byte more than a face name needs, so s ends up empty
    // if the call writes nothing.
    char buf[LF_FACESIZE + 1] = {};
    int n = ::GetTextFace(Attr(), sizeof buf, buf);
    s = buf;
    return n;
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    return ::GetTextMetrics(Attr(), tm);
}
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC tm) const {
    return ::GetTextMetrics(m_hDC, tm);
}
int CDC::SetTextJustification(int e, int c) {
    return Both([=](HDC h) { return ::SetTextJustification(h, e, c); });
}
int CDC::GetTextCharacterExtra() const {
    return ::GetTextCharacterExtra(Attr());
}
int CDC::SetTextCharacterExtra(int n) {
    return Both([n](HDC h) { return ::SetTextCharacterExtra(h, n); });
}
BOOL CDC::GetCharWidth(UINT a, UINT b, LPINT buf) const {
    return ::GetCharWidth(Attr(), a, b, buf);
}
BOOL CDC::GetOutputCharWidth(UINT a, UINT b, LPINT buf) const {
    return ::GetCharWidth(m_hDC, a, b, buf);
}

// ---- printing and metafiles ----

int CDC::StartDoc(LPDOCINFO di) {
    return ::StartDoc(m_hDC, di);
}
int CDC::StartDoc(LPCSTR name) {
    // Zeroing the structure leaves the output name null, so the job goes to the destination the DC
    // was created with, and the other options stay off.
    DOCINFO di{};
    di.cbSize = sizeof di;
    di.lpszDocName = name;
    return ::StartDoc(m_hDC, &di);
}
int CDC::StartPage() {
    // Pages come between StartDoc and EndDoc, each opened here and closed by EndPage; AbortDoc
    // gives the job up in place of EndDoc.
    return ::StartPage(m_hDC);
}
int CDC::EndPage() {
    return ::EndPage(m_hDC);
}
int CDC::SetAbortProc(BOOL (*fn)(HDC, int)) {
    return ::SetAbortProc(m_hDC, fn);
}
int CDC::AbortDoc() {
    return ::AbortDoc(m_hDC);
}
int CDC::EndDoc() {
    return ::EndDoc(m_hDC);
}
BOOL CDC::PlayMetaFile(HMETAFILE h) {
    // The records play into m_hDC alone, so modes and objects they select do not reach a separate
    // attribute DC.
    return ::PlayMetaFile(m_hDC, h);
}
