// An event's drawing style: its category's, with the event's override applied; and the category and
// picture links an event stores.

#include "DataTestEnv.h"

#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/VLEvent.h"

#include "testing/ArchiveBytes.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// Registers a default category and a "Work" category in the application's own lists, along with
// one picture for the category and another for events.
class EventStyleTest : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        if (HasFatalFailure()) return;
        auto* normal = new CEventStyle;
        normal->SetToDefaultNormal();
        // Registering it as the normal style matters: events whose category link cannot be
        // resolved fall back to it.
        Categories().SetNormalStyle(Categories().AddStyle(normal));
        auto* work = new CEventStyle;
        // Whatever is not changed below comes from the default: Times New Roman, height -13,
        // weight 400, left-aligned.
        work->SetToDefaultNormal();
        work->Name() = "Work";
        LOGFONT& f = *work->GetLogFont();
        // These values differ from the defaults, so a result shows whether it came from the
        // category or was lost on the way.
        f.lfItalic = f.lfUnderline = TRUE;
        f.lfCharSet = 1;
        work->SetTextColor(0x112233);
        // Format 2 and colour source 3 also differ from the 4 and 1 of a reset override, which
        // tells the two sources apart.
        work->GetGraphicStyle()->SetFormat(2);
        work->GetGraphicStyle()->SetColorSource(3);
        work->GetGraphicStyle()->SetColorOverride(0x445566);
        m_categoryPicture = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath("C:\\pics\\work.bmp"));
        work->SetGraphicRef(m_categoryPicture);
        m_work = Categories().AddStyle(work);
        m_eventPicture = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath("C:\\pics\\party.bmp"));
    }
    CStyleArray& Categories() { return App().m_Categories; }

    // List positions, the form in which events and styles refer to categories and pictures in
    // memory.
    POSITION m_work = nullptr;
    POSITION m_categoryPicture = nullptr;
    POSITION m_eventPicture = nullptr;
};

// The finished style flattened into plain values, so that a case can state its expectation as a
// few changed fields.
struct Look {
    LONG weight, height;
    BYTE italic, underline, strike, charSet, pitch;
    std::string face;
    BOOL caps;
    COLORREF color;
    WORD alignment;
    // An index and not a position, since positions exist only once SetUp has run; the checks look
    // it up in the pictures array.
    int picture; // 0 none, 1 the category's, 2 the event's
    WORD format, colorSource;
    COLORREF colorOverride;
};

TEST_F(EventStyleTest, OverrideAppliedFieldByField) {
    // The category: Times New Roman, height -13, weight 400, italic, underlined, character set 1, colour
    // 0x112233, left, its own picture, picture format 2, colour source 3, override colour 0x445566.
    const Look category{400, -13, 1, 1, 0, 1, 0, "Times New Roman", FALSE, 0x112233, 1, 1, 2, 3, 0x445566};
    // One override and its effect: set changes a reset override, expect changes the look that a
    // reset override gives.
    struct Case {
        const char* what;
        std::function<void(VLStyleOvride&)> set;
        std::function<void(Look&)> expect;
    };
    // Rules pinned here: when on and off are both set, off wins. Character set and pitch count
    // only with a face name, colour and picture only with their flags, and a set flag with a null
    // picture removes the category's. pointSize goes into the font height unchanged, sign
    // included, and 0 keeps the category's height. Picture format 0 keeps the category's format,
    // though the colour source still comes from the override.
    const Case cases[] = {
        {"nothing set", [](VLStyleOvride&) {}, [](Look&) {}},
        {"bold on", [](VLStyleOvride& o) { o.boldOn = TRUE; }, [](Look& l) { l.weight = 700; }},
        {"bold on and off", [](VLStyleOvride& o) { o.boldOn = o.boldOff = TRUE; }, [](Look&) {}},
        {"italic and underline off, strike-out and capitals on",
         [](VLStyleOvride& o) { o.italicOff = o.underlineOff = o.strikeOn = o.capsOn = TRUE; },
         [](Look& l) { l.italic = l.underline = 0, l.strike = 1, l.caps = TRUE; }},
        {"italic on and off",
         [](VLStyleOvride& o) { o.italicOn = o.italicOff = o.strikeOn = o.strikeOff = TRUE; },
         [](Look& l) { l.italic = 0; }},
        {"height", [](VLStyleOvride& o) { o.pointSize = -27; }, [](Look& l) { l.height = -27; }},
        {"face name with its set and pitch",
         [](VLStyleOvride& o) { std::strcpy(o.faceName, "Arial"), o.charSet = 2, o.pitchAndFamily = 0x22; },
         [](Look& l) { l.face = "Arial", l.charSet = 2, l.pitch = 0x22; }},
        {"set and pitch without a face", [](VLStyleOvride& o) { o.charSet = 2, o.pitchAndFamily = 0x22; },
         [](Look&) {}},
        {"colour", [](VLStyleOvride& o) { o.colorSet = TRUE, o.textColor = 0xFF; },
         [](Look& l) { l.color = 0xFF; }},
        {"colour without its flag", [](VLStyleOvride& o) { o.textColor = 0xFF; }, [](Look&) {}},
        {"alignment", [](VLStyleOvride& o) { o.alignment = 3; }, [](Look& l) { l.alignment = 3; }},
        {"picture without its flag", [this](VLStyleOvride& o) { o.picture = m_eventPicture; }, [](Look&) {}},
        {"picture", [this](VLStyleOvride& o) { o.pictureSet = TRUE, o.picture = m_eventPicture; },
         [](Look& l) { l.picture = 2; }},
        {"no picture", [](VLStyleOvride& o) { o.pictureSet = TRUE, o.picture = nullptr; },
         [](Look& l) { l.picture = 0; }},
        {"picture format 0", [](VLStyleOvride& o) { o.graphicStyle.SetFormat(0); },
         [](Look& l) { l.format = 2; }},
        {"picture style",
         [](VLStyleOvride& o) {
             // All three values differ from the category's and from a reset override's, so each
             // must have come from here.
             o.graphicStyle.SetFormat(3), o.graphicStyle.SetColorSource(2),
                 o.graphicStyle.SetColorOverride(0x00FF00);
         },
         [](Look& l) { l.format = 3, l.colorSource = 2, l.colorOverride = 0x00FF00; }},
    };
    for (const Case& c : cases) {
        VLEvent e;
        // The style is built from the category first, so the link has to be in place before
        // EventStyle runs.
        e.category = m_work;
        c.set(e.styleOverride);
        // A reset override's picture style (format 4, own colours) replaces the category's.
        Look want = category;
        // The override colour is not adjusted: the category's 0x445566 stays until an override
        // brings its own.
        want.format = 4, want.colorSource = 1;
        // Runs after the two adjustments above so that a case can undo them, as the format 0 case
        // does by going back to 2.
        c.expect(want);
        CEventStyle s;
        s.EventStyle(&e);
        const LOGFONT& f = *s.GetLogFont();
        EXPECT_EQ(f.lfWeight, want.weight) << c.what;
        EXPECT_EQ(f.lfHeight, want.height) << c.what;
        EXPECT_EQ(f.lfItalic, want.italic) << c.what;
        EXPECT_EQ(f.lfUnderline, want.underline) << c.what;
        EXPECT_EQ(f.lfStrikeOut, want.strike) << c.what;
        EXPECT_EQ(f.lfCharSet, want.charSet) << c.what;
        EXPECT_EQ(f.lfPitchAndFamily, want.pitch) << c.what;
        EXPECT_EQ(std::string(VLFaceName(f)), want.face) << c.what;
        EXPECT_EQ(s.IsAllCaps(), want.caps) << c.what;
        EXPECT_EQ(s.GetTextColor(), want.color) << c.what;
        EXPECT_EQ(s.GetAlignment(), want.alignment) << c.what;
        // Same order as the numbers in Look::picture: none, the category's, the event's.
        const POSITION pictures[] = {nullptr, m_categoryPicture, m_eventPicture};
        EXPECT_EQ(s.GetGraphic(), pictures[want.picture]) << c.what;
        EXPECT_EQ(s.GetGraphicStyle()->GetFormat(), want.format) << c.what;
        EXPECT_EQ(s.GetGraphicStyle()->GetColorSource(), want.colorSource) << c.what;
        EXPECT_EQ(s.GetGraphicStyle()->GetColorOverride(), want.colorOverride) << c.what;
        // The name is the category's in every case; nothing in the overrides set here touches it.
        EXPECT_EQ(std::string(s.Name()), "Work") << c.what;
    }
}

// Positions mean nothing outside the running program, so the archive carries reference numbers,
// and loading turns them back into positions through the same two lists.
TEST_F(EventStyleTest, StoredEventKeepsItsCategoryAndPicture) {
    VLEvent e;
    e.category = m_work;
    e.styleOverride.pictureSet = TRUE;
    e.styleOverride.picture = m_eventPicture;
    // The order counts: old links are cleared in both lists, then TagStylesAndGraphics hands out
    // the references, and only then is the event stored. Clearing after tagging would leave the
    // stored numbers without a holder.
    Categories().ResetEmbedLinks();
    App().m_EmbeddedPictures.ResetEmbedLinks();
    e.TagStylesAndGraphics();
    // 0 would mean that the event was not linked, so both references must have been assigned
    // before storing.
    EXPECT_NE(e.GetStyleReference(), 0);
    EXPECT_NE(e.styleOverride.pictureRef, 0);
    const std::string bytes = Stored([&](CArchive& ar) { e.Serialize(ar); });
    VLEvent back;
    ASSERT_EQ(Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
    // Writer and reader share the application's lists here, so the very same positions must come
    // back.
    EXPECT_EQ(back.category, m_work);
    EXPECT_EQ(back.GetStyleReference(), e.GetStyleReference());
    EXPECT_EQ(back.styleOverride.picture, m_eventPicture);
    // The flag has to be stored along with the picture, because without it the picture would not
    // be applied.
    EXPECT_TRUE(back.styleOverride.pictureSet);
}

// The same steps as for a linked event but without TagStylesAndGraphics. Category and picture are
// set in memory, yet the lists hold no link by which a reader could find them again.
TEST_F(EventStyleTest, UnlinkedReferencesLoadAsTheDefaults) {
    // Links nobody holds: the default category, and no picture.
    VLEvent e;
    e.category = m_work;
    e.styleOverride.picture = m_eventPicture;
    Categories().ResetEmbedLinks();
    App().m_EmbeddedPictures.ResetEmbedLinks();
    const std::string bytes = Stored([&](CArchive& ar) { e.Serialize(ar); });
    VLEvent back;
    ASSERT_EQ(Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
    // The category falls back to a usable style rather than to null, whereas a picture may simply
    // be absent.
    EXPECT_EQ(back.category, Categories().GetNormalStyle());
    EXPECT_EQ(back.styleOverride.picture, nullptr);
}

} // namespace
