#pragma once
// How one picture is shown: format, colour source, alignment and cropping.

#include "base/CArchive.h"
#include "base/CObject.h"
#include "base/CString.h"
#include "base/Collections.h"

class CGraphicStyle : public CObject {
    DECLARE_SERIAL(CGraphicStyle)
public:
    CGraphicStyle() { Reset(); }
    CGraphicStyle(const CGraphicStyle&) = default;
    CGraphicStyle& operator=(const CGraphicStyle&) = default;
    ~CGraphicStyle() override = default;

    void Reset();
    void SetEqual(const CGraphicStyle& other) { *this = other; }
    void Serialize(CArchive& ar) override;

    COLORREF GetColorOverride() const { return m_ColorOverride; }
    void SetColorOverride(COLORREF c) { m_ColorOverride = c; }
    WORD GetFormat() const { return m_Format; }
    void SetFormat(WORD f) { m_Format = f; }
    // A stored source other than 2 or 3 answers 1; the stored value itself is kept for the file.
    WORD GetColorSource() const;
    void SetColorSource(WORD s);
    WORD GetAlignment() const { return m_Alignment; }
    void SetAlignment(WORD a) { m_Alignment = a; }
    WORD GetCropWidth() const { return m_CropWidth; }
    void SetCropWidth(WORD w) { m_CropWidth = w; }
    WORD GetCropHeight() const { return m_CropHeight; }
    void SetCropHeight(WORD h) { m_CropHeight = h; }
    WORD GetCropType() const { return m_CropType; }
    void SetCropType(WORD t) { m_CropType = t; }

    BOOL IsGrayBackgroundGraphic() const { return m_Format == kGrayedFormat; }
    BOOL AnySpecialEffects() const;

    // The picture of a reference into the embedded-picture table has its DIB, or can load it now.
    BOOL Check(POSITION picture) const;
    // The one-line description the picture dialogs show: file name, format and colour source.
    void Describe(POSITION picture, CString& out, BOOL bTitlePicture, BOOL bNoColor) const;

private:
    static constexpr WORD kGrayedFormat = 3;

    COLORREF m_ColorOverride;
    WORD m_Format;
    WORD m_ColorSource;
    WORD m_Alignment;
    WORD m_CropWidth;
    WORD m_CropHeight;
    WORD m_CropType;
};
