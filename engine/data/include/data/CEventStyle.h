#pragma once
// A category: a named text style with a picture and a picture style, the look events take.

#include "base/CString.h"
#include "base/Collections.h"
#include "data/CGraphicStyle.h"
#include "data/CTextStyle.h"
#include "data/Ver2Pictures.h"
#include "gdi/GdiTypes.h"

class CCalendar;
class CGraphic;
class VLEvent;

// The previous generation's category record, 100 bytes.
struct EVENTSTYLE16 {
    tagLOGFONT16 font{};
    short pointSize = 0;
    COLORREF textColor = 0;
    char name[30] = {};
    WORD pictureLink = 0;
    BYTE flags = 0; // bits 0-1 alignment, bit 2 all caps
    GRAPHIC_STYLE16 graphicStyle;
    WORD categoryLink = 0;

    static constexpr UINT kSize = 100;
    static EVENTSTYLE16 FromBytes(const BYTE* p);
};

class CCalendar;

class CEventStyle : public CTextStyle {
    DECLARE_SERIAL(CEventStyle)
public:
    CEventStyle();
    CEventStyle(const CEventStyle& other);
    explicit CEventStyle(const CTextStyle& text);
    CEventStyle& operator=(const CEventStyle& other);
    // The picture's use is not released.
    ~CEventStyle() override;

    // Name, links, picture and position cleared, picture style reset; the text style stays.
    void Reset();
    // Everything but the picture link and the position.
    void SetEqual(const CEventStyle& other);
    void Serialize(CArchive& ar) override;

    CString& Name() { return m_Name; }
    const CString& Name() const { return m_Name; }
    CGraphicStyle* GetGraphicStyle() { return &m_GraphicStyle; }
    const CGraphicStyle* GetGraphicStyle() const { return &m_GraphicStyle; }
    POSITION GetGraphic() const { return m_Graphic; }
    CGraphic* GetGraphicPtr() const;
    // Replaces the reference without counting or releasing a use.
    void SetGraphicRef(POSITION pos) { m_Graphic = pos; }
    // Releases a use of the current picture and takes the new one, unless it cannot be loaded.
    void SetGraphic(POSITION pos);
    BOOL IsGraphicStyle() const;
    WORD GetEmbedLink() const { return m_EmbedLink; }
    void SetEmbedLink(WORD link) { m_EmbedLink = link; }
    WORD GetEmbedGraphicLink() const { return m_EmbedGraphicLink; }
    void SetEmbedGraphicLink(WORD link) { m_EmbedGraphicLink = link; }
    POSITION GetPosition() const { return m_Position; }
    void SetPosition(POSITION pos) { m_Position = pos; }

    // "Normal": Times New Roman, 10 points, black, left; the border keeps its values.
    void SetToDefaultNormal();
    // A copy of the table's category at the position (the default one for null).
    void StyleInTable(POSITION pos);
    // Font, size, colour, name, links, alignment, capitals and picture style of an old record; the picture
    // is the table entry of its link, no use counted.
    void Style16ToStyle(const EVENTSTYLE16* record);
    // The event's category (StyleInTable), then the event's style override applied over it.
    void EventStyle(VLEvent* pEvent);
    // The look of an occurrence (list << 16 | event) on that calendar: the layout's table category when
    // it gives every occurrence one category, else the event's own style; scaled by the layout.
    void OccurrenceStyle(CCalendar& calendar, DWORD event);
    // The layout's note category (or its one category for all), scaled like the occurrences.
    void NoteStyle(CCalendar& calendar);
    // The layout's event font scaling; a shrink stops above the layout's minimum point size.
    void ApplyGlobalFontScaling(CCalendar& calendar);
    // Same look: font, capitals, colour, alignment and picture. Cleans both face names first.
    BOOL operator==(CEventStyle& other);

private:
    CGraphicStyle m_GraphicStyle;
    POSITION m_Graphic = nullptr;
    CString m_Name;
    WORD m_EmbedLink = 0;
    WORD m_EmbedGraphicLink = 0;
    POSITION m_Position = nullptr;
};
