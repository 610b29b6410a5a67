/*
 * Holds one picture as a device-independent bitmap in global memory, loads it on demand, and draws
 * or archives it. FromFilename finds the file and has an automation server pass the bitmap over
 * through a named file mapping. Display loads a missing bitmap, asks EnhancedDIB for a tinted or
 * lightened copy where the style wants one, and otherwise paints the original. The derived copy is
 * cached with flags that tell how it was made, and it is freed along with the original whenever
 * the picture is reset or reloaded.
 */
#include "data/CGraphic.h"

#include "AppLinks.h"
#include "data/CGraphicStyle.h"
#include "data/CRastrelDocument.h"
#include "services/SerializeBool.h"

#include "base/FileMapping.h"
#include "base/Win32File.h"
#include "gdi/CDC.h"
#include "velbase/DibHelpers.h"
#include "velbase/DibLayout.h"
#include "velbase/DibPaint.h"
#include "veltint/VelTint.h"

#include <cstdio>
#include <memory>

IMPLEMENT_SERIAL(CGraphic, CObject, 3)

namespace {

// These must keep the same values as the constants in CGraphicStyle.cpp, because TintOf compares
// them with what GetColorSource returns.
constexpr WORD kOwnColors = 1;
constexpr WORD kCallerColor = 2;
constexpr WORD kOverrideColor = 3;

BOOL FileExists(LPCSTR path) {
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

// A locked block, unlocked when it goes out of scope.
class LockedBlock {
public:
    // A null handle or a failed lock leaves get() returning null, so callers test that instead of
    // the handle.
    explicit LockedBlock(HGLOBAL h) : m_h(h), m_p(h ? GlobalLock(h) : nullptr) {}
    ~LockedBlock() {
        if (m_p) GlobalUnlock(m_h);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    BYTE* get() const { return static_cast<BYTE*>(m_p); }

private:
    HGLOBAL m_h;
    void* m_p;
};

// Each load hands its DIB over under a name of its own, so no other reader can meet it.
CString FreshMappingName() {
    static DWORD serial = 0;
    CString name;
    // The address of the static counter and its rising value make up the name, so two loads in one
    // run get different endings, 1 and then 2.
    name.Format("VLPicture.%08lX.%lu", static_cast<unsigned long>(VLHandleToDword(&serial)),
                static_cast<unsigned long>(++serial));
    return name;
}

// The colour a style asks the derived DIB to be tinted with; FALSE when it does not tint.
BOOL TintOf(const CGraphicStyle& style, COLORREF color, COLORREF& tint) {
    switch (style.GetColorSource()) {
    case kCallerColor:
        tint = color;
        return TRUE;
    case kOverrideColor:
        tint = style.GetColorOverride();
        return TRUE;
    default:
        return FALSE;
    }
}

int ResolutionOrScreen(LONG pelsPerMeter, int screen) {
    // An inch is 0.0254 metres, so 3780 pixels per metre gives 96. The result is truncated, so
    // 11811 gives 299. Zero, anything below the screen's resolution and anything above ten times
    // it fall back to the screen: on a 96 dpi screen, 2835 works out as 72 and is returned as 96.
    int dpi = int(double(pelsPerMeter) * 0.0254);
    return dpi == 0 || dpi < screen || dpi > 10 * screen ? screen : dpi;
}

} // namespace

BOOL VLIsUsableDIB(const void* pDIB, DWORD size) {
    VLDibLayout l;
    // Requiring 40 header bytes turns away the older 12-byte core header, which has no resolution
    // fields and a different layout.
    return pDIB && VLReadDibLayout(pDIB, size, l) && l.headerSize >= 40 ? TRUE : FALSE;
}

CGraphic::CGraphic() {
    Reset(FALSE);
}

CGraphic::CGraphic(const CGraphic& other) : CObject() {
    SetEqual(other);
}

CGraphic& CGraphic::operator=(const CGraphic& other) {
    if (&other != this) SetEqual(other);
    return *this;
}

CGraphic::~CGraphic() {
    DestroyEnhancedDIB();
    DestroyDIB();
}

// Frees both bitmaps and forgets the path, so a caller that wants to keep the path must set it
// afterwards, as SetFilename does.
void CGraphic::Reset(BOOL bInUse) {
    m_UseCount = bInUse ? 1 : 0;
    m_bIgnore = FALSE;
    m_Path.Empty();
    m_Position = nullptr;
    m_GraphicRect.SetRectEmpty();
    m_EmbedLink = 0;
    DestroyEnhancedDIB();
    DestroyDIB();
    m_dwDIBSize = 0;
    m_bEnhancedIsGray = FALSE;
    m_bEnhancedIsTinted = FALSE;
    m_TintColor = 0;
    m_ErrorFlag = GF_OK;
}

void CGraphic::SetEqual(const CGraphic& other) {
    // This frees the bitmaps held so far and would wipe the source on self-assignment, which is
    // why operator= tests for that first. It also leaves the copy with no uses, no position and no
    // embed link, since none of these is taken from the other picture.
    Reset(FALSE);
    m_Path = other.m_Path;
    m_bIgnore = other.m_bIgnore;
    m_GraphicRect = other.m_GraphicRect;
    m_dwDIBSize = other.m_dwDIBSize;
    m_bEnhancedIsGray = other.m_bEnhancedIsGray;
    m_bEnhancedIsTinted = other.m_bEnhancedIsTinted;
    m_TintColor = other.m_TintColor;
    // Each bitmap is duplicated, so both objects can free their own. A size larger than the block
    // gives null instead of a read past its end.
    auto copy = [&](HGLOBAL src, DWORD size) -> HGLOBAL {
        if (!src || !size) return nullptr;
        LockedBlock b(src);
        return b.get() && size <= GlobalSize(src) ? CopyDIB(b.get(), size) : nullptr;
    };
    m_hDIB = copy(other.m_hDIB, other.m_dwDIBSize);
    m_hEnhancedDIB = copy(other.m_hEnhancedDIB, other.m_hEnhancedDIB ? GlobalSize(other.m_hEnhancedDIB) : 0);
}

void CGraphic::SetFilename(const VLPath& path) {
    Reset(FALSE);
    m_Path = path;
}

void CGraphic::DestroyDIB() {
    if (m_hDIB) GlobalFree(m_hDIB);
    m_hDIB = nullptr;
}

void CGraphic::DestroyEnhancedDIB() {
    if (m_hEnhancedDIB) GlobalFree(m_hEnhancedDIB);
    m_hEnhancedDIB = nullptr;
}

short CGraphic::DecrementUseCount(short n) {
    // The count stops at zero: taking 3 from 2 gives 0, not -1.
    m_UseCount = n < m_UseCount ? short(m_UseCount - n) : short(0);
    return m_UseCount;
}

BOOL CGraphic::SameFilename(const VLPath& path) const {
    if (m_Path.IsEmpty() || path.IsEmpty()) return FALSE;
    // Folder and letter case are ignored, so a picture found in another folder still matches. Two
    // empty paths do not count as the same.
    return m_Path.GetFileName().CompareNoCase(path.GetFileName()) == 0;
}

long CGraphic::Width() const {
    LockedBlock b(m_hDIB);
    return b.get() ? long(DIBWidth(b.get())) : 0;
}

long CGraphic::Height() const {
    LockedBlock b(m_hDIB);
    return b.get() ? long(DIBHeight(b.get())) : 0;
}

int CGraphic::UnitsPerInchX() const {
    LockedBlock b(m_hDIB);
    return b.get() ? ResolutionOrScreen(DIBPelsPerMeterX(b.get()), AppScreenPixelsPerInch(TRUE)) : 0;
}

int CGraphic::UnitsPerInchY() const {
    LockedBlock b(m_hDIB);
    return b.get() ? ResolutionOrScreen(DIBPelsPerMeterY(b.get()), AppScreenPixelsPerInch(FALSE)) : 0;
}

// Drops the current bitmaps before searching, so a failed load leaves none behind. The file is
// looked for at its stored path, then by bare name in the current directory, then in the graphics
// folder, and finally the user is asked. The path that worked replaces the stored one.
BOOL CGraphic::FromFilename() {
    m_ErrorFlag = GF_NOT_LOADED;
    m_GraphicRect.SetRectEmpty();
    DestroyEnhancedDIB();
    DestroyDIB();
    m_dwDIBSize = 0;
    int answer = 0;
    if (m_Path.IsEmpty() || m_bIgnore) return FALSE;

    if (!FileExists(m_Path)) {
        CString name = m_Path.GetFileName();
        if (FileExists(name)) {
            m_Path = name;
        } else {
            VLPath candidate = AppGraphicsPath();
            VLPath::AddSlash(candidate);
            candidate += name;
            if (FileExists(candidate)) {
                m_Path = candidate;
            } else {
                answer = AppNoGraphicDlg(candidate);
                // Answer 0 accepts the candidate path and goes on to load it. Answers 1 and 2 mark
                // the picture as ignored, so later calls return early without asking again. Any
                // other answer fails this call only.
                if (answer == 0) {
                    m_Path = candidate;
                } else if (answer == 1 || answer == 2) {
                    m_bIgnore = TRUE;
                }
            }
        }
    }
    if (m_Path.IsEmpty() || m_bIgnore || answer != 0) return FALSE;

    BOOL loaded = LoadThroughServer();
    if (!loaded) {
        DestroyDIB();
        m_dwDIBSize = 0;
    } else {
        m_GraphicRect.SetRect(0, 0, Width(), Height());
        m_ErrorFlag = GF_OK;
    }
    return loaded;
}

BOOL CGraphic::LoadThroughServer() {
    CRastrelDocument server;
    if (!server.CreateDispatch("Rastrel.Document")) return FALSE;
    BOOL loaded = FALSE;
    try {
        CString mapName = FreshMappingName();
        double size = 0;
        SCODE sc = server.LoadToMap(m_Path, mapName, &size, 0, 0);
        // The server reports the size as a double, and converting one outside the range of a DWORD
        // is undefined. Anything not above zero or from 2^32 upwards becomes 0, which counts as a
        // failed load below.
        m_dwDIBSize = size > 0 && size < 4294967296.0 ? DWORD(size) : 0;
        if (sc == 0 && m_dwDIBSize) {
            if (HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, mapName)) {
                if (void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, m_dwDIBSize)) {
                    // The layout is checked within the mapped size before copying. The copy must
                    // be made before the view is unmapped, as the pointer is invalid after that.
                    if (VLIsUsableDIB(view, m_dwDIBSize)) m_hDIB = CopyDIB(view, m_dwDIBSize);
                    UnmapViewOfFile(view);
                }
                CloseHandle(map);
            }
            loaded = m_hDIB != nullptr;
        }
    } catch (...) {
        // A bitmap copied before the exception is freed by FromFilename, which cleans up after any
        // FALSE result.
        loaded = FALSE;
    }
    server.ReleaseDispatch();
    return loaded;
}

BOOL CGraphic::ValidateEnhancedDIB(CGraphicStyle& style, COLORREF color) const {
    COLORREF tint = 0;
    // The cached copy fits only if it has the tint now asked for, or no tint when none is asked
    // for. The caller's colour can change between draws, so the flag alone is not enough.
    if (TintOf(style, color, tint)) {
        if (!m_bEnhancedIsTinted || m_TintColor != tint) return FALSE;
    } else if (m_bEnhancedIsTinted) {
        return FALSE;
    }
    // Both sides are reduced to true or false first, since two BOOLs can both be true and still
    // differ in value.
    return (m_bEnhancedIsGray != FALSE) == (style.IsGrayBackgroundGraphic() != FALSE);
}

// Returns TRUE with a derived bitmap in m_hEnhancedDIB, reusing the cached one when it still fits.
// Tinting runs first and lightening then works on the tinted result. FALSE means either a failure
// or a style that wants neither effect, and in both cases Display paints the original.
BOOL CGraphic::EnhancedDIB(CGraphicStyle& style, COLORREF color) {
    if (m_hEnhancedDIB) {
        if (ValidateEnhancedDIB(style, color)) return TRUE;
        DestroyEnhancedDIB();
    }
    m_bEnhancedIsGray = FALSE;
    m_bEnhancedIsTinted = FALSE;
    m_TintColor = 0;
    auto copyOfDIB = [&]() -> HGLOBAL {
        LockedBlock b(m_hDIB);
        return b.get() && m_dwDIBSize <= GlobalSize(m_hDIB) ? CopyDIB(b.get(), m_dwDIBSize) : nullptr;
    };
    // veltint hands back a block that must pass the same check as a loaded DIB.
    auto accept = [](HGLOBAL h) -> HGLOBAL {
        if (!h) return nullptr;
        LockedBlock b(h);
        if (VLIsUsableDIB(b.get(), GlobalSize(h))) return h;
        GlobalFree(h);
        return nullptr;
    };

    COLORREF tint = 0;
    if (TintOf(style, color, tint)) {
        m_TintColor = tint;
        try {
            HGLOBAL copy = copyOfDIB();
            if (!copy) return FALSE;
            m_hEnhancedDIB = accept(TintDIB(copy, tint));
            GlobalFree(copy);
        } catch (...) {
            return FALSE;
        }
        if (!m_hEnhancedDIB) return FALSE;
        m_bEnhancedIsTinted = TRUE;
    }
    if (style.IsGrayBackgroundGraphic()) {
        // The source is either the tinted block or a fresh copy, and it is freed below in both
        // cases. The member is overwritten before that, so it does not keep a handle to freed
        // memory.
        HGLOBAL source = m_hEnhancedDIB ? m_hEnhancedDIB : copyOfDIB();
        if (!source) return FALSE;
        m_hEnhancedDIB = accept(LightenDIB(source, 20));
        GlobalFree(source);
        if (!m_hEnhancedDIB) {
            // The tinted block went with the source, so its flag must not outlive it.
            m_bEnhancedIsTinted = FALSE;
            return FALSE;
        }
        m_bEnhancedIsGray = TRUE;
    }
    return m_hEnhancedDIB != nullptr;
}

void CGraphic::Display(CDC* pDC, CRect* pTarget, CGraphicStyle& style, COLORREF color) {
    if (!pDC || !pTarget || pTarget->IsRectEmpty() || m_bIgnore) return;
    if (!m_hDIB) {
        if (m_Path.IsEmpty()) return;
        // A picture whose bitmap was not archived is loaded here, the first time it is drawn.
        if (!FromFilename() || !m_hDIB) return;
    }
    AppShowWaitCursor();
    if (m_GraphicRect.IsRectEmpty()) m_GraphicRect.SetRect(0, 0, Width(), Height());

    if (AppDraftMode()) {
        // A box with both diagonals stands for the picture.
        pDC->SelectStockObject(WHITE_BRUSH);
        pDC->SelectStockObject(BLACK_PEN);
        pDC->Rectangle(pTarget);
        pDC->MoveTo(pTarget->left, pTarget->top);
        pDC->LineTo(pTarget->right, pTarget->bottom);
        pDC->MoveTo(pTarget->left, pTarget->bottom);
        pDC->LineTo(pTarget->right, pTarget->top);
        AppHideWaitCursor();
        return;
    }

    HGLOBAL h = EnhancedDIB(style, color) ? m_hEnhancedDIB : m_hDIB;
    LockedBlock b(h);
    VLDibLayout l;
    if (b.get() && VLReadDibLayout(b.get(), GlobalSize(h), l)) {
        pDC->SetStretchBltMode(COLORONCOLOR);
        std::unique_ptr<CPalette> pal(CreateDIBPalette(h));
        CPalette* oldPal = pal ? pDC->SelectPalette(pal.get(), FALSE) : nullptr;
        if (pal) pDC->RealizePalette();
        const auto* bmi = reinterpret_cast<const BITMAPINFO*>(b.get());
        // The pixels start after the header and any colour table, at the offset the layout check
        // worked out.
        const BYTE* bits = b.get() + l.bitsOffset;
        const CRect& src = m_GraphicRect;
        int dibHeight = int(l.Rows());
        // Dot for dot only when the target is as large as the picture on the device: on a printer a
        // unit is several dots, and the bits copied unscaled would fill a corner of the target.
        CRect device = *pTarget;
        pDC->LPtoDP(&device);
        device.NormalizeRect();
        if (device.Width() == src.Width() && device.Height() == src.Height()) {
            // The source y of this call counts from the bottom row of a bottom-up bitmap, hence
            // the subtraction: a height of 100 with src.bottom at 100 starts at 0.
            SetDIBitsToDevice(pDC->m_hDC, pTarget->left, pTarget->top, DWORD(pTarget->Width()),
                              DWORD(pTarget->Height()), src.left, dibHeight - src.bottom, 0, UINT(dibHeight),
                              bits, bmi, DIB_RGB_COLORS);
        } else {
            StretchDIBits(pDC->m_hDC, pTarget->left, pTarget->top, pTarget->Width(), pTarget->Height(),
                          src.left, src.top, src.Width(), src.Height(), bits, bmi, DIB_RGB_COLORS, SRCCOPY);
        }
        // The old palette goes back before pal is destroyed at the end of this block, because a
        // palette should not be deleted while it is selected in a device context.
        if (pal) pDC->SelectPalette(oldPal, TRUE);
    }
    AppHideWaitCursor();
}

void CGraphic::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<const CString&>(m_Path);
        ar << m_GraphicRect.left << m_GraphicRect.top << m_GraphicRect.right << m_GraphicRect.bottom;
        ar << m_EmbedLink;
    } else {
        CString path;
        ar >> path;
        m_Path = path;
        ar >> m_GraphicRect.left >> m_GraphicRect.top >> m_GraphicRect.right >> m_GraphicRect.bottom;
        ar >> m_EmbedLink;
    }
    SerializeBool(ar, m_bIgnore);
    SerializeDIB(ar);
}

void CGraphic::SerializeDIB(CArchive& ar) {
    // The bitmap is written as a byte count followed by its bytes. A count of zero is written when
    // there is no bitmap or images are not saved in files, and the reader then relies on the path.
    if (ar.IsStoring()) {
        DWORD n = 0;
        LockedBlock b(m_hDIB);
        if (b.get() && AppSaveImagesInFiles()) {
            n = m_dwDIBSize;
            if (!n) {
                VLDibLayout l;
                // Without a recorded size, it is computed from the header, the palette and rows
                // padded to four bytes. A 24-bit row of 10 pixels has 240 bits, so (240 + 31) / 32
                // gives 8 units, or 32 bytes.
                if (VLReadDibHeader(b.get(), GlobalSize(m_hDIB), l))
                    n = 40 + PaletteSize(b.get()) +
                        4 * ((DWORD(l.bitCount) * DWORD(l.width) + 31) / 32) * l.Rows();
            }
            // Never more than the block holds.
            n = std::min(n, GlobalSize(m_hDIB));
        }
        ar << n;
        for (DWORD done = 0; done < n;) {
            DWORD piece = std::min(kDIBPiece, n - done);
            ar.Write(b.get() + done, piece);
            done += piece;
        }
        return;
    }
    // The old bitmaps go first, and m_hDIB is set again only after the new block has been read in
    // full and checked, so a failed read leaves the picture without a bitmap.
    DestroyEnhancedDIB();
    DestroyDIB();
    DWORD n;
    ar >> n;
    m_dwDIBSize = 0;
    if (!n) return;
    ar.CheckAvailable(n);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    if (!h) AfxThrowMemoryException();
    BOOL usable = FALSE;
    {
        // After a complete read, the inner scope unlocks the block before it is either dropped or
        // kept.
        LockedBlock b(h);
        try {
            for (DWORD done = 0; done < n;) {
                DWORD piece = std::min(kDIBPiece, n - done);
                if (ar.Read(b.get() + done, piece) != piece)
                    AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile()->GetFilePath());
                done += piece;
            }
        } catch (...) {
            GlobalFree(h);
            throw;
        }
        usable = VLIsUsableDIB(b.get(), n);
    }
    if (!usable) {
        // Dropped: the picture loads from its file when it is drawn.
        GlobalFree(h);
        return;
    }
    m_hDIB = h;
    m_dwDIBSize = n;
}
