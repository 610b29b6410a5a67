#pragma once
// One picture: the path of its file, the DIB loaded from it, a cached derived DIB (tinted and/or
// lightened) for the way it is shown now, and the bookkeeping of its entry in the embedded-picture table.

#include "base/CArchive.h"
#include "base/CObject.h"
#include "base/Collections.h"
#include "base/Geometry.h"
#include "base/GlobalMemory.h"
#include "velbase/VLPath.h"

class CDC;
class CGraphicStyle;

enum GF_ERR : DWORD { GF_OK = 0, GF_NOT_LOADED = 1 };

class CGraphic : public CObject {
    DECLARE_SERIAL(CGraphic)
public:
    CGraphic();
    CGraphic(const CGraphic& other);
    CGraphic& operator=(const CGraphic& other);
    ~CGraphic() override;

    void Reset(BOOL bInUse = FALSE);
    void SetEqual(const CGraphic& other);
    void SetFilename(const VLPath& path);
    BOOL FromFilename();

    void Display(CDC* pDC, CRect* pTarget, CGraphicStyle& style, COLORREF color);
    BOOL EnhancedDIB(CGraphicStyle& style, COLORREF color);
    BOOL ValidateEnhancedDIB(CGraphicStyle& style, COLORREF color) const;
    void DestroyDIB();
    void DestroyEnhancedDIB();

    BOOL SameFilename(const VLPath& path) const;
    long Width() const;
    long Height() const;
    int UnitsPerInchX() const;
    int UnitsPerInchY() const;

    VLPath* Filename() { return &m_Path; }
    const VLPath* Filename() const { return &m_Path; }
    CRect* GraphicRect() { return &m_GraphicRect; }
    HGLOBAL& DIB() { return m_hDIB; }
    HGLOBAL EnhancedDIBHandle() const { return m_hEnhancedDIB; }
    DWORD GetDIBSize() const { return m_dwDIBSize; }
    POSITION GetPosition() const { return m_Position; }
    void SetPosition(POSITION pos) { m_Position = pos; }
    WORD GetEmbedLink() const { return m_EmbedLink; }
    void SetEmbedLink(WORD link) { m_EmbedLink = link; }
    BOOL GetIgnore() const { return m_bIgnore; }
    void SetIgnore(BOOL b) { m_bIgnore = b; }
    short GetUseCount() const { return m_UseCount; }
    void SetUseCount(short n) { m_UseCount = n; }
    short BumpUseCount(short n) { return m_UseCount = short(m_UseCount + n); }
    // The count left; 0 when n is not below it.
    short DecrementUseCount(short n);
    GF_ERR GetErrorFlag() const { return m_ErrorFlag; }
    void SetErrorFlag(GF_ERR e) { m_ErrorFlag = e; }
    BOOL IsDisplayable() const { return m_ErrorFlag == GF_OK; }

    void Serialize(CArchive& ar) override;
    void SerializeDIB(CArchive& ar);

    // Bytes of DIB moved per archive call.
    static constexpr DWORD kDIBPiece = 32768;

private:
    BOOL LoadThroughServer();

    VLPath m_Path;
    POSITION m_Position = nullptr;
    CRect m_GraphicRect;
    WORD m_EmbedLink = 0;
    BOOL m_bIgnore = FALSE;
    short m_UseCount = 0;
    DWORD m_dwDIBSize = 0;
    HGLOBAL m_hDIB = nullptr;
    HGLOBAL m_hEnhancedDIB = nullptr;
    BOOL m_bEnhancedIsGray = FALSE;
    BOOL m_bEnhancedIsTinted = FALSE;
    COLORREF m_TintColor = 0;
    GF_ERR m_ErrorFlag = GF_OK;
};

// A packed DIB that the engine can draw: a header of at least 40 bytes, width and height 1-32767, a
// bit count of 1, 4, 8, 16, 24 or 32, colour table and rows inside size bytes.
BOOL VLIsUsableDIB(const void* pDIB, DWORD size);
