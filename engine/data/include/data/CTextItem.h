#pragma once
// A text with its style: titles, subtitles, footers and picture captions.

#include "base/CString.h"
#include "data/CTextStyle.h"

class CTextItem : public CObject {
    DECLARE_SERIAL(CTextItem)
public:
    CTextItem();
    CTextItem(const CTextItem&) = default;
    CTextItem& operator=(const CTextItem&) = default;
    ~CTextItem() override;

    void Reset();
    void Serialize(CArchive& ar) override;

    CTextStyle* GetTextStyle() { return &m_TextStyle; }
    const CTextStyle* GetTextStyle() const { return &m_TextStyle; }
    CString* GetTextStringPtr() { return &m_Text; }
    const CString* GetTextStringPtr() const { return &m_Text; }
    CString GetTextString() const { return m_Text; }

private:
    // Declared style first: the text goes before the style.
    CTextStyle m_TextStyle;
    CString m_Text;
};
