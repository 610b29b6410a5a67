/*
 * Checks how Ver2 workspaces are read into a document: through an archive, from a block in memory,
 * through the document's own serialization and from the built-in resource that a new document
 * uses. A workspace is a 48-byte header followed by records, each a 16-bit type, a 16-bit length
 * and that many bytes of data. Texts and categories go to the layout read last, so the order of
 * records matters. Several tests first put a marker value into the document or the settings and
 * then check whether the reader replaced it or left it alone.
 */
#include "DataTestEnv.h"
#include "data/CStyleArray.h"
#include "data/PaperStocks.h"
#include "data/Ver2Files.h"
#include "testing/ArchiveBytes.h"

#include "base/LittleEndian.h"
#include "settings/Profile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// VL_SOURCE_DIR must be set before the tests run, since a string cannot be built from the null
// pointer that getenv gives for a missing variable.
std::string Generator() {
    return std::string(std::getenv("VL_SOURCE_DIR")) + "/main/resources/ver2/make_ver2_files.py";
}

// The bytes of one record of a workspace: the n-th of that type.
std::string RecordData(const std::string& ws, WORD type, int nth = 0) {
    // Starts behind the header and goes from head to head by the stored lengths; fewer than 4
    // bytes left cannot hold a head and end the walk.
    for (size_t p = 48; p + 4 <= ws.size();) {
        const auto* b = reinterpret_cast<const BYTE*>(ws.data() + p);
        const WORD t = GetLE16(b), len = GetLE16(b + 2);
        // The type is tested first, so only records of the wanted type count nth down: 0 is the
        // first of them, 1 the second. For a record cut off by the end of the data substr gives
        // the bytes that are there.
        if (t == type && nth-- == 0) return ws.substr(p + 4, len);
        p += 4 + len;
    }
    // No such record gives an empty string, which callers notice by checking the size.
    return {};
}

CString Text(const CTextItem& item) {
    return item.GetTextString();
}

class Ver2Workspace : public DataTestEnv {
protected:
    // Runs the generator anew on each call. If the script fails, the test is marked as failed
    // under the fixture's name but goes on.
    std::string Fixture(const std::string& name) {
        const std::string out = Home() + "/fx_" + name;
        int rc = 0;
        RunCommand(PythonPath() + " " + Generator() + " fixture " + name + " " + out, &rc);
        EXPECT_EQ(rc, 0) << name;
        return ReadNativeFile(out);
    }
    // The archive is handed over at its start, so the document itself has to get past the header.
    // The result stays FALSE unless the reader says otherwise.
    BOOL Open(VLCalDoc& doc, const std::string& bytes) {
        BOOL ok = FALSE;
        Loaded(bytes, [&](CArchive& ar) { ok = doc.OpenVer2Workspace(&ar, FALSE, nullptr); });
        return ok;
    }
    // With a null archive the reader takes its bytes from the block instead. The block is the
    // caller's string and is only lent for the call.
    BOOL OpenFromMemory(VLCalDoc& doc, const std::string& bytes) {
        return doc.OpenVer2Workspace(nullptr, FALSE, bytes.data(), DWORD(bytes.size()));
    }
    // Makes a category with the standard settings and its own name. The position returned is what
    // a layout's category links are compared with.
    POSITION AddCategory(const char* name) {
        auto* s = new CEventStyle;
        s->SetToDefaultNormal();
        s->Name() = name;
        return App().m_Categories.AddStyle(s);
    }
    // The categories the built-in workspace names, with a default.
    void AddDefaultCategories() {
        // Normal has to be made the default explicitly. It is then what a layout gets when its
        // workspace names a category that does not exist.
        m_normal = AddCategory("Normal");
        App().m_Categories.SetNormalStyle(m_normal);
        m_viewer = AddCategory("Viewer");
        m_zeraz = AddCategory("Zeraz");
    }
    POSITION m_normal = nullptr, m_viewer = nullptr, m_zeraz = nullptr;
};

TEST_F(Ver2Workspace, TheCommittedResourceIsWhatTheGeneratorWrites) {
    // Starts as a failure, so a command that never reports an exit code cannot pass.
    int rc = -1;
    RunCommand(PythonPath() + " " + Generator() + " check " + std::getenv("VL_SOURCE_DIR") +
                   "/main/resources/ver2/VER2DEF.VLW",
               &rc);
    EXPECT_EQ(rc, 0);
}

TEST_F(Ver2Workspace, ANewDocumentTakesEveryLayoutFromTheBuiltInWorkspace) {
    AddDefaultCategories();
    // A zoom other than the expected 5, so that the check below proves the value came from the
    // workspace.
    Doc().SetZoom(1);
    ASSERT_TRUE(Doc().OnNewDocument());
    EXPECT_EQ(Doc().GetLayoutType(), 2);
    EXPECT_EQ(Doc().GetZoom(), 5);
    EXPECT_TRUE(Doc().Desc().IsEmpty());
    EXPECT_FALSE(Doc().IsFromFile());
    EXPECT_EQ(Settings().m_nVer2ImportCount, 1);
    // Still 1 after a new document, whereas reading a file through Serialize ends with 0.
    EXPECT_EQ(Settings().m_bReadingVer2, 1);

    const char* const footer = "Printed by Vellora For Windows 95";
    // One row for each layout type, at the index of that type. A new type needs a row here, or the
    // loop below would read past the table. The viewer flag stands for a whole group of settings
    // checked together: the table category, the notes, the category override and three of the
    // overflow options.
    struct Row {
        const char *title, *subtitle, *footer;
        bool viewer;
        WORD forms, scale, steps, startHour, endHour, slot, textPeriod, overflow;
        bool scaling, smallCals, eventPictures, reduceLeading, twoColumn, largeMultiple;
    } rows[] = {
        {"&title", "Yearly Planner", footer, false, 9999, 100, 1, 1, 13, 0, 2, 0, false, true, true, true,
         false, false},
        {"&title", "Monthly Planner", footer, false, 3, 80, 6, 1, 13, 0, 0, 0, true, true, true, true, false,
         false},
        {"&title", "Monthly Planner", footer, false, 1, 100, 1, 1, 13, 0, 0, 0, false, true, true, true,
         false, true},
        {"&title", "Weekly Planner", footer, false, 1, 100, 6, 1, 13, 0, 0, 0, false, false, true, true,
         false, false},
        {"Weekly Planner", "&Title", footer, false, 1, 120, 1, 1, 13, 0, 0, 1, true, true, true, true, false,
         true},
        {"Weekly Schedule", "&Title", footer, false, 1, 80, 1, 8, 17, 0, 0, 1, true, true, true, true, false,
         true},
        {"&firstweekday", "&Title", footer, false, 1, 120, 1, 8, 17, 1, 0, 1, true, true, true, true, false,
         true},
        {"&datespan", "Planner", footer, false, 9999, 100, 1, 1, 13, 0, 2, 0, false, false, false, false,
         false, false},
        {"&title", "", "", true, 1, 100, 1, 1, 13, 0, 0, 0, false, false, true, true, false, false},
        {"&title", "", "", true, 1, 100, 1, 9, 17, 0, 0, 1, false, false, true, true, false, false},
        {"&firstweekday", "&Title", "", true, 1, 100, 1, 8, 17, 0, 0, 2, false, false, true, true, true,
         false},
    };
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        SCOPED_TRACE(t);
        const Row& r = rows[t];
        const VLLayout& l = *Doc().Layouts(t);
        EXPECT_EQ(Text(l.title), r.title);
        EXPECT_EQ(Text(l.subtitle), r.subtitle);
        EXPECT_EQ(Text(l.footer), r.footer);
        EXPECT_EQ(l.tableCategory, r.viewer ? m_viewer : m_normal);
        EXPECT_EQ(l.noteCategory, m_zeraz);
        EXPECT_EQ(l.layoutType, t);
        EXPECT_EQ(l.formCount, r.forms);
        EXPECT_EQ(l.eventScale, r.scale);
        EXPECT_EQ(bool(l.scaleEvents), r.scaling);
        EXPECT_EQ(l.periodsPerLayout, r.steps);
        EXPECT_EQ(l.dayStartHour, r.startHour);
        EXPECT_EQ(l.dayEndHour, r.endHour);
        EXPECT_EQ(l.timeIncrement, r.slot);
        EXPECT_EQ(l.textPeriod, r.textPeriod);
        EXPECT_EQ(l.overflowSize, r.overflow);
        EXPECT_EQ(l.columns, 0);
        EXPECT_EQ(l.overflowMinimumSize, 6);
        EXPECT_EQ(l.reserved55, 100);
        // Type 1 is the only layout turned to landscape, and the only one with calendar margins of
        // its own; the others have -1 and 0 in these two places.
        EXPECT_EQ(l.orientation, t == 1 ? 1 : 0);
        EXPECT_EQ(l.calendarMargins[0], t == 1 ? 43 : -1);
        EXPECT_EQ(l.calendarMargins[2], t == 1 ? 68 : 0);
        EXPECT_EQ(l.stockIndex, 0);
        // Taken from the program's settings, so the expected value follows them instead of being a
        // fixed number.
        EXPECT_EQ(l.largePictureHeight, Settings().m_nBigPicturePercent);
        EXPECT_EQ(bool(l.showSmallCalendars), r.smallCals);
        // Viewer layouts, types 8 to 10, hide notes, and every other type shows them.
        EXPECT_EQ(bool(l.showNotes), !r.viewer);
        EXPECT_EQ(bool(l.showEventPictures), r.eventPictures);
        EXPECT_EQ(bool(l.overflowReduceLeading), r.reduceLeading);
        EXPECT_EQ(bool(l.multiColumn), r.twoColumn);
        EXPECT_TRUE(l.showStartTime && l.showEndTime && l.timedEventsPlace);
        EXPECT_EQ(bool(l.overrideCategory), r.viewer);
        EXPECT_EQ(bool(l.overflowHideNotes), r.viewer);
        EXPECT_EQ(bool(l.overflowTruncate), r.viewer);
        EXPECT_EQ(bool(l.overflowRelaxHyphenation), r.viewer);
        // Every picture set is switched off and has nothing in its first slot, even where the
        // large pictures are marked as multiple.
        for (int s = 0; s < 3; ++s) {
            EXPECT_TRUE(l.graphicSets[s].IsNoDisplay());
            EXPECT_EQ(l.graphicSets[s].GetGraphicRef(0), nullptr);
        }
        EXPECT_EQ(bool(l.graphicSets[VLLayout::kLargePictures].IsMultiple()), r.largeMultiple);
        // The face name is a character array, so its text has to be compared and not its address.
        EXPECT_STREQ(l.title.GetTextStyle()->GetLogFont()->lfFaceName, "Times New Roman");
        EXPECT_STREQ(l.footer.GetTextStyle()->GetLogFont()->lfFaceName, "Arial");
    }
}

TEST_F(Ver2Workspace, TheRegionalCountryChoosesTheWeekStartOfEveryLayout) {
    struct Case {
        // Null stands for a missing entry, which gives the same week start as country 1. Of the
        // codes tried, only 49 and 44 give 2.
        const char* country;
        BYTE start;
    } cases[] = {{nullptr, 1}, {"1", 1}, {"31", 1}, {"55", 1}, {"61", 1}, {"64", 1}, {"49", 2}, {"44", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country ? c.country : "absent");
        WriteProfileString("intl", "iCountry", c.country);
        // A fresh document for each country, so that no week start is left over from the case
        // before.
        auto doc = NewDoc();
        ASSERT_TRUE(doc->OnNewDocument());
        for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t)
            EXPECT_EQ(doc->Layouts(t)->weekStart, c.start) << t;
    }
}

TEST_F(Ver2Workspace, WithoutTheResourceModuleANewDocumentKeepsResetLayouts) {
    // Without the module there is no built-in workspace to read. Creating the document still
    // succeeds, and the import is not counted.
    Settings().m_hResourceModule = nullptr;
    ASSERT_TRUE(Doc().OnNewDocument());
    EXPECT_EQ(Settings().m_nVer2ImportCount, 0);
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        EXPECT_TRUE(Text(Doc().Layouts(t)->title).IsEmpty());
        // Each built-in layout has at least one form, so 0 shows that none of them was applied.
        EXPECT_EQ(Doc().Layouts(t)->formCount, 0);
    }
}

TEST_F(Ver2Workspace, AFileReadThroughTheDocumentsContentsSetsItsSettingsAndLayouts) {
    AddDefaultCategories();
    const std::string ws = Fixture("settings");
    // Makes Serialize read the archive as a Ver2 workspace.
    Doc().m_bVer2Contents = TRUE;
    // Set beforehand so that the check for an unmodified document proves that reading clears the
    // flag.
    Doc().SetModifiedFlag(TRUE);
    // Bound by reference so that the settings themselves change. Each entry is set to 1 and has to
    // be back at 0 after the read.
    for (WORD& flag : Settings().m_wVer2ImportState)
        flag = 1;
    Loaded(ws, [&](CArchive& ar) { Doc().Serialize(ar); });

    EXPECT_EQ(Doc().Desc(), "My workspace");
    // The percentage and the zoom mode are separate values: the stored 30 is kept as it is, while
    // the mode becomes 5.
    EXPECT_EQ(Doc().GetZoomPercent(), 30);
    EXPECT_EQ(Doc().GetZoom(), 5);
    EXPECT_EQ(Doc().GetLayoutType(), 6);
    EXPECT_TRUE(Doc().IsFromFile());
    EXPECT_TRUE(Doc().m_bPrinterNames);
    ASSERT_EQ(Doc().m_PrinterNames.GetCount(), 1);
    EXPECT_EQ(Doc().m_PrinterNames.GetHead(), "Office Laser on LPT1:");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Settings().m_bReadingVer2, 0);
    for (WORD flag : Settings().m_wVer2ImportState)
        EXPECT_EQ(flag, 0);

    const VLLayout& a = *Doc().Layouts(0);
    CString legal = "Legal - 8.5 x 14";
    // The index is looked up by name, so the test does not depend on the order of the stock table.
    EXPECT_EQ(a.stockIndex, FindStock(legal));
    // Stored 7, not touched by the facing-pages rule; font scaling 0 becomes 100.
    EXPECT_EQ(a.formCount, 7);
    EXPECT_EQ(a.eventScale, 100);
    // Code 2 takes the stock's landscape flag.
    EXPECT_EQ(a.orientation, 1);
    // A negative margin has to keep its sign on the way from the file's fields to the layout.
    EXPECT_EQ(a.calendarMargins[0], -5);
    EXPECT_EQ(a.calendarMargins[3], 30);
    EXPECT_EQ(a.periodsPerLayout, 4);
    EXPECT_EQ(a.weekStart, 2);
    EXPECT_EQ(a.overflowSize, 3);
    EXPECT_EQ(a.textPeriod, 1);
    EXPECT_EQ(a.weekendStyle, 2);
    EXPECT_EQ(a.dayStartHour, 7);
    EXPECT_EQ(a.dayEndHour, 19);
    EXPECT_EQ(a.timeIncrement, 2);
    EXPECT_EQ(a.columns, 3);
    EXPECT_EQ(a.layoutType, 0);
    // The height comes from the settings here too, as it does for the built-in layouts.
    EXPECT_EQ(a.largePictureHeight, Settings().m_nBigPicturePercent);
    EXPECT_TRUE(a.columnSeparator);
    EXPECT_EQ(a.overflowMinimumSize, 8);
    EXPECT_EQ(a.reserved55, 42);
    // Listed in the order of the layout's archive, the flags of the second group first and the
    // overflow flags last. The column separator is missing because it has its own check above. On
    // failure the index printed names the flag: 8 is showEventPictures, 14 is reserved57.
    const BOOL got[] = {a.showSmallCalendars,
                        a.reserved41,
                        a.circleBusyDays,
                        a.showNotes,
                        a.scaleEvents,
                        a.separateTimeColumn,
                        a.reserved46,
                        a.overrideCategory,
                        a.showEventPictures,
                        a.textShowDayOfWeek,
                        a.yearOnOnePage,
                        a.showStartTime,
                        a.showEndTime,
                        a.timedEventsPlace,
                        a.reserved57,
                        a.overflowSmallPictures,
                        a.overflowNoPictures,
                        a.overflowHideNotes,
                        a.overflowReduceLeading,
                        a.overflowReduceText,
                        a.overflowTruncate,
                        a.overflowRelaxHyphenation};
    // Compared as numbers, so a flag that is merely nonzero fails. Neighbouring flags mostly
    // differ from index 11 on, which shows up a shift by one place.
    const BOOL want[] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(got[i], want[i]) << i;
    // The category links of a file refer to nothing yet: the default.
    EXPECT_EQ(a.tableCategory, m_normal);

    // Each style differs from its neighbours, so a style put in the wrong place is noticed. Style
    // 3, for example, has colour 0x40, no capitals and alignment 2.
    const WORD aligns[] = {1, 1, 1, 2, 3, 1, 2};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const CTextStyle& s = a.textStyles[i];
        EXPECT_EQ(s.GetTextColor(), COLORREF(0x10 * (i + 1)));
        EXPECT_EQ(bool(s.IsAllCaps()), i % 2 == 0);
        EXPECT_EQ(s.GetAlignment(), aligns[i]);
    }
    EXPECT_STREQ(a.textStyles[VLLayout::kDateStyle].GetLogFont()->lfFaceName, "Courier");
    EXPECT_EQ(a.textStyles[VLLayout::kDateStyle].GetLogFont()->lfWeight, 600);

    const CTextStyle& title = *a.title.GetTextStyle();
    EXPECT_STREQ(title.GetLogFont()->lfFaceName, "Arial");
    // A negative height in a LOGFONT is the height of the characters without internal leading, so
    // the sign matters as much as the number.
    EXPECT_EQ(title.GetLogFont()->lfHeight, -30);
    EXPECT_EQ(title.GetLogFont()->lfItalic, 1);
    // Red is the lowest byte of a COLORREF: the text is red and the background, with red and green
    // both full, is yellow.
    EXPECT_EQ(title.GetTextColor(), COLORREF(0x0000FF));
    EXPECT_EQ(title.GetBackgroundColor(), COLORREF(0x00FFFF));
    EXPECT_EQ(title.GetAlignment(), 3);
    EXPECT_TRUE(title.GetBox());
    EXPECT_FALSE(title.GetDisplay());
    EXPECT_TRUE(title.IsAllCaps());
    // The style arrives with the layout although the text stays empty, because texts come from
    // records of their own.
    EXPECT_TRUE(Text(a.title).IsEmpty());
    EXPECT_EQ(a.footer.GetTextStyle()->GetBorder()->GetBorderColor(), DWORD(0x778899));
    EXPECT_EQ(a.footer.GetTextStyle()->GetBorder()->GetShadeColor(), DWORD(0xAABBCC));

    // Through the border conversion: sides by their offsets, the corner left as reset.
    const CBorder& cell = a.cellBorder;
    EXPECT_EQ(cell.GetBorderColor(), DWORD(0x112233));
    EXPECT_EQ(cell.GetShadeColor(), DWORD(0x445566));
    EXPECT_EQ(cell.GetBorderType(), 1);
    // The four sides have different values, so two swapped sides would be noticed.
    EXPECT_EQ(cell.GetLeftBorder(), 1);
    EXPECT_EQ(cell.GetTopBorder(), 2);
    EXPECT_EQ(cell.GetRightBorder(), 3);
    EXPECT_EQ(cell.GetBottomBorder(), 5);
    EXPECT_EQ(cell.GetCornerType(), 0);
    EXPECT_EQ(cell.GetShadeType(), 2);
    // Two of the four flags are set and two are not in different places than in the picture set's
    // border below, so neither pattern can pass for the other.
    EXPECT_TRUE(cell.GetDisable() && cell.GetShade() && !cell.GetFitToText() && cell.GetSmallRound());

    // A picture set's border takes every field, its width and corner type too.
    CGraphicSet& large = Doc().Layouts(0)->graphicSets[VLLayout::kLargePictures];
    EXPECT_FALSE(large.IsNoDisplay());
    EXPECT_TRUE(large.IsMultiple());
    EXPECT_TRUE(large.DescStyle()->IsAllCaps());
    EXPECT_EQ(large.GetOpt(), 2);
    // Counts the three slots of the set, whether or not a slot has a picture in it.
    EXPECT_EQ(large.GetGraphicCount(), 3);
    EXPECT_EQ(large.GetDescLoc(), 4);
    const CBorder& sb = *large.GetBorder();
    EXPECT_EQ(sb.GetBorderColor(), DWORD(0x010203));
    EXPECT_EQ(sb.GetShadeColor(), DWORD(0x040506));
    EXPECT_EQ(sb.GetWidth(), 9);
    EXPECT_EQ(sb.GetBorderType(), 5);
    EXPECT_EQ(sb.GetLeftBorder(), 1);
    EXPECT_EQ(sb.GetTopBorder(), 2);
    EXPECT_EQ(sb.GetRightBorder(), 3);
    EXPECT_EQ(sb.GetBottomBorder(), 5);
    EXPECT_EQ(sb.GetCornerType(), 3);
    EXPECT_EQ(sb.GetShadeType(), 1);
    EXPECT_TRUE(!sb.GetDisable() && sb.GetShade() && sb.GetFitToText() && !sb.GetSmallRound());
    EXPECT_STREQ(large.DescStyle()->GetLogFont()->lfFaceName, "Times New Roman");
    EXPECT_EQ(large.DescStyle()->GetTextColor(), COLORREF(0xAA));
    EXPECT_EQ(large.DescStyle()->GetAlignment(), 3);
    // The override colour, the format and the crop belong to a single picture slot, here the
    // first, and not to the set as a whole.
    EXPECT_EQ(large.GraphicStyle(0)->GetColorOverride(), COLORREF(0x0A0B0C));
    EXPECT_EQ(large.GraphicStyle(0)->GetFormat(), 1);
    EXPECT_EQ(large.GetCropWidth(0), 3);
    EXPECT_EQ(large.GetCropHeight(0), 4);
    EXPECT_EQ(large.GetCropType(0), 2);

    // Facing pages: two forms for types 1-6; code 2 with a portrait stock gives portrait.
    EXPECT_EQ(Doc().Layouts(1)->formCount, 2);
    EXPECT_EQ(Doc().Layouts(1)->orientation, 0);
    EXPECT_EQ(Doc().Layouts(2)->formCount, 2);
    // Layouts the file does not reach keep their state.
    EXPECT_EQ(Doc().Layouts(3)->formCount, 0);
}

TEST_F(Ver2Workspace, TheStockOfALayoutRecordIsMadeFromItsFields) {
    const std::string rec = RecordData(Fixture("settings"), 204);
    // The size has to be right before the copy below, which takes kSize bytes from the string
    // whatever its length. A missing record is empty and stops here as well.
    ASSERT_EQ(rec.size(), LAYOUT16::kSize);
    LAYOUT16 l16;
    std::memcpy(l16.bytes, rec.data(), LAYOUT16::kSize);
    VLLayout layout;
    // Converts this one record without the rest of the reader, so the stock can be checked as made
    // from the record and not as found in the table of stocks.
    ConvertVer2LayoutRecord(&l16, &layout);
    const CPaperStock& s = layout.paperStock;
    EXPECT_EQ(s.name, "Legal - 8.5 x 14");
    EXPECT_EQ(s.flag1, 0);
    EXPECT_EQ(s.metric, 1);
    EXPECT_EQ(s.across, 2);
    EXPECT_EQ(s.down, 3);
    // The origin is signed: -3 must not turn into a large positive number.
    EXPECT_EQ(s.originLeft, -3);
    EXPECT_EQ(s.originTop, 4);
    EXPECT_EQ(s.calendarWidth, 800);
    EXPECT_EQ(s.calendarHeight, 1300);
    EXPECT_EQ(s.paperWidth, 850);
    EXPECT_EQ(s.paperHeight, 1400);
    EXPECT_EQ(s.landscape, 1);
    EXPECT_EQ(s.flag2, 0);
    // The calendar margins differ on all four sides, which fixes their order. The paper margins
    // come in pairs, so they only tell neighbouring sides apart.
    const int calendar[] = {11, 12, 13, 14}, paper[] = {75, 50, 75, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.calendarMargins[i], calendar[i]);
        EXPECT_EQ(s.paperMargins[i], paper[i]);
    }
    // Converted alone, the stored type and font scaling stand.
    EXPECT_EQ(layout.layoutType, 9);
    EXPECT_EQ(layout.eventScale, 0);
}

TEST_F(Ver2Workspace, ZoomCodesSelectTheZoomMode) {
    struct Case {
        // Code and mode are not the same number: zoom3 gives mode 5 and zoom7 gives mode 0, while
        // 1, 2 and 4 stay as they are.
        const char* fixture;
        int zoom;
    } cases[] = {{"zoom1", 1}, {"zoom2", 2}, {"zoom3", 5}, {"zoom4", 4}, {"zoom7", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto doc = NewDoc();
        EXPECT_TRUE(Open(*doc, Fixture(c.fixture)));
        EXPECT_EQ(doc->GetZoom(), c.zoom);
        // The layout type must be the same for every code, so the zoom cannot spill over into it.
        EXPECT_EQ(doc->GetLayoutType(), 4);
    }
}

// Both files show a stored count of 5 where no rule applies. With facing pages, types 0 and 7 keep
// it and the others get 2; without them only type 1 changes, to 3.
TEST_F(Ver2Workspace, FormCountsFollowFacingPagesAndTheMultiMonthType) {
    EXPECT_TRUE(Open(Doc(), Fixture("forms-facing")));
    // Read into a second document, so that both results can be compared type by type in one loop.
    auto plain = NewDoc();
    EXPECT_TRUE(Open(*plain, Fixture("forms-plain")));
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        SCOPED_TRACE(t);
        // The eleven records after the eleventh reach no layout.
        EXPECT_EQ(Doc().Layouts(t)->formCount, t == 0 || t == 7 ? 5 : 2);
        EXPECT_EQ(plain->Layouts(t)->formCount, t == 1 ? 3 : 5);
    }
}

TEST_F(Ver2Workspace, PictureRecordsDefineTheLinksTheLayoutsUse) {
    // The same bytes are read twice below. The count of two pictures after that shows that the
    // second read adds no duplicates.
    const std::string ws = Fixture("pictures");
    EXPECT_TRUE(Open(Doc(), ws));
    // Read again, the layouts give back the uses they took and take them anew.
    EXPECT_TRUE(Open(Doc(), ws));
    // The record of 100 bytes is skipped; the one after it is read.
    ASSERT_EQ(Pictures().GetCount(), 2);
    VLLayout& l = *Doc().Layouts(0);
    CGraphicSet& left = l.graphicSets[VLLayout::kTopLeftPictures];
    CGraphicSet& right = l.graphicSets[VLLayout::kTopRightPictures];
    CGraphicSet& large = l.graphicSets[VLLayout::kLargePictures];
    ASSERT_NE(left.Graphic(0), nullptr);
    EXPECT_EQ(*left.Graphic(0)->Filename(), "C:\\PICS\\MOON.BMP");
    EXPECT_EQ(left.GraphicStyle(0)->GetFormat(), 2);
    // An unused slot has neither a picture nor a format, although the sets on both sides of it are
    // filled.
    EXPECT_EQ(right.Graphic(0), nullptr);
    EXPECT_EQ(right.GraphicStyle(0)->GetFormat(), 0);
    ASSERT_NE(large.Graphic(0), nullptr);
    EXPECT_EQ(*large.Graphic(0)->Filename(), "C:\\PICS\\SUN.BMP");
    // A gap in the middle: slot 2 must keep its own picture instead of moving up into slot 1.
    EXPECT_EQ(large.Graphic(1), nullptr);
    ASSERT_NE(large.Graphic(2), nullptr);
    EXPECT_EQ(*large.Graphic(2)->Filename(), "C:\\PICS\\MOON.BMP");
    // Descriptions of the slots with a length, one after the other.
    EXPECT_EQ(*large.Text(0), "Sun");
    // The empty slot takes nothing from the run of descriptions, so Moonrise belongs to slot 2 and
    // not to slot 1.
    EXPECT_TRUE(large.Text(1)->IsEmpty());
    EXPECT_EQ(*large.Text(2), "Moonrise");
}

TEST_F(Ver2Workspace, TextsAndCategoriesGoToTheLastLayoutRead) {
    AddDefaultCategories();
    const std::string ws = Fixture("texts");
    // Both ways into the reader have to give the same layouts, so the same checks run for the
    // archive and for the block in memory.
    for (bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "file");
        // A new document each time, or the second pass could succeed on what the first one left
        // behind.
        auto doc = NewDoc();
        EXPECT_TRUE(memory ? OpenFromMemory(*doc, ws) : Open(*doc, ws));
        const VLLayout& a = *doc->Layouts(0);
        EXPECT_EQ(Text(a.footer), "Foot");
        EXPECT_EQ(Text(a.subtitle), "Sub");
        EXPECT_EQ(Text(a.title), "Head");
        // These two names exist, so the links are the positions of those categories and not merely
        // the default.
        EXPECT_EQ(a.tableCategory, m_normal);
        EXPECT_EQ(a.noteCategory, m_zeraz);
        // Names nobody has give the default category; 61 bytes are no category record.
        EXPECT_EQ(doc->Layouts(1)->tableCategory, m_normal);
        EXPECT_EQ(doc->Layouts(1)->noteCategory, m_normal);
        EXPECT_EQ(doc->Layouts(2)->noteCategory, m_normal);
        // The title before the first layout is dropped.
        for (WORD t = 1; t < VLCalDoc::kLayoutTypes; ++t)
            EXPECT_TRUE(Text(doc->Layouts(t)->title).IsEmpty()) << t;
    }
}

TEST_F(Ver2Workspace, LongRecordsUnknownRecordsAndACountOf0StayInStep) {
    // A record longer than its known fields still has to be passed over by its full length. If it
    // were not, the next head would be read from the middle of the data and the values after it
    // would be wrong.
    EXPECT_TRUE(Open(Doc(), Fixture("long")));
    EXPECT_EQ(Doc().Desc(), "Long");
    EXPECT_EQ(Doc().GetZoomPercent(), 150);
    EXPECT_EQ(Doc().GetZoom(), 1);
    EXPECT_EQ(Doc().GetLayoutType(), 7);
    ASSERT_EQ(Doc().m_PrinterNames.GetCount(), 1);
    // One of the values that would be lost if the reader fell out of step, like the form count and
    // the title after it.
    EXPECT_EQ(Doc().m_PrinterNames.GetHead(), "Wide printer");
    EXPECT_EQ(Doc().Layouts(0)->formCount, 4);
    EXPECT_EQ(Text(Doc().Layouts(0)->title), "Long title");

    auto printers = NewDoc();
    EXPECT_TRUE(Open(*printers, Fixture("printers")));
    // Two names of very different length, so the second proves that the reader found the end of
    // the first.
    ASSERT_EQ(printers->m_PrinterNames.GetCount(), 2);
    // The long name has exactly 128 characters in the document.
    EXPECT_EQ(printers->m_PrinterNames.GetHead(), CString(std::string(128, 'Q').c_str()));
    EXPECT_EQ(printers->m_PrinterNames.GetTail(), "Short");

    auto zero = NewDoc();
    // The number of records in the header does not limit the read: with 0 there, the window, the
    // layout and its title are still taken.
    EXPECT_TRUE(Open(*zero, Fixture("count0")));
    EXPECT_EQ(zero->GetLayoutType(), 5);
    EXPECT_EQ(zero->GetZoom(), 2);
    EXPECT_EQ(zero->Layouts(0)->formCount, 6);
    EXPECT_EQ(Text(zero->Layouts(0)->title), "Zero");

    // No window record: Month.
    auto month = NewDoc();
    // A type other than the expected one, so that 2 has to be set by the read and cannot be the
    // document's former state.
    month->SetLayoutType(9);
    EXPECT_TRUE(Open(*month, Fixture("nowindow")));
    EXPECT_EQ(month->GetLayoutType(), 2);
}

TEST_F(Ver2Workspace, DataEndingEarlyFailsBeforeTheLastStep) {
    // The data ends at a different point in each file, from the header to the window record,
    // because each place has its own read that can run short.
    for (const char* name : {"short-header", "short-count", "short-layout", "short-title", "short-window"}) {
        SCOPED_TRACE(name);
        auto doc = NewDoc();
        // A marker: the layout type is set only at the end of a successful read, so 9 must still
        // be there afterwards.
        doc->SetLayoutType(9);
        // Compared with the count before the read, not with 0, so the check does not depend on
        // earlier reads.
        const WORD imports = Settings().m_nVer2ImportCount;
        const std::string ws = Fixture(name);
        EXPECT_FALSE(Open(*doc, ws));
        // Tried on the same document as the archive read, so a failed attempt must not hinder or
        // help the next one.
        EXPECT_FALSE(OpenFromMemory(*doc, ws));
        EXPECT_EQ(doc->GetLayoutType(), 9);
        EXPECT_EQ(Settings().m_nVer2ImportCount, imports);
    }
}

TEST_F(Ver2Workspace, TheValidatorChecksTheRecordOrder) {
    struct Case {
        // The valid file comes first as a control. The refused ones each break one rule, such as a
        // title ahead of any layout or a record of an unknown type, and the last one is the full
        // file that the reading tests use.
        const char* fixture;
        bool valid;
    } cases[] = {{"invalid-valid", true},
                 {"invalid-title-first", false},
                 {"invalid-desc-after-layout", false},
                 {"invalid-set-first", false},
                 {"invalid-unknown-type", false},
                 {"invalid-list-kind", false},
                 {"invalid-magic", false},
                 {"settings", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        BOOL valid = FALSE;
        // A position that neither outcome gives, so a validator that is never called cannot pass.
        DWORD pos = 99;
        Loaded(Fixture(c.fixture), [&](CArchive& ar) {
            valid = Doc().IsVer2WorkspaceFile(ar);
            // Taken inside the callback, while the archive and its file are at hand.
            pos = ar.GetFile()->GetPosition();
        });
        EXPECT_EQ(bool(valid), c.valid);
        // A valid file is left behind its header, ready for the records. A refused one is put back
        // to 0, so that the caller can try it as something else.
        EXPECT_EQ(pos, c.valid ? 48u : 0u);
    }
}

TEST_F(Ver2Workspace, TheHeaderTellsWorkspacesFromEventLists) {
    struct Case {
        const char* fixture;
        // The type asked for matters as much as the file: the same event list is accepted as a
        // list and refused as a workspace, and the other way round.
        WORD fileType;
        bool is;
    } cases[] = {{"list-valid", kVer2EventList, true},     {"list-valid", kVer2Workspace, false},
                 {"settings", kVer2Workspace, true},       {"settings", kVer2EventList, false},
                 {"invalid-magic", kVer2Workspace, false}, {"short-header", kVer2Workspace, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + std::to_string(c.fileType));
        BOOL is = FALSE;
        // As in the validator test, 99 is a position that the header test never leaves behind.
        DWORD pos = 99;
        Loaded(Fixture(c.fixture), [&](CArchive& ar) {
            is = IsVer2File(ar, c.fileType);
            pos = ar.GetFile()->GetPosition();
        });
        EXPECT_EQ(bool(is), c.is);
        // The same rule as for the validator: past the 48 bytes when accepted, back at the start
        // when not.
        EXPECT_EQ(pos, c.is ? 48u : 0u);
    }
}

TEST_F(Ver2Workspace, CorruptedWorkspacesNeverReadPastTheirData) {
    // Gives the category records in the seeds something to find, so the damaged copies also reach
    // the code that links categories.
    AddDefaultCategories();
    std::vector<std::string> seeds = {
        Fixture("settings"), Fixture("pictures"), Fixture("texts"),
        ReadNativeFile(std::string(std::getenv("VL_SOURCE_DIR")) + "/main/resources/ver2/VER2DEF.VLW")};
    // VL_VER2_FUZZ_SEED picks another seed and ten times the rounds, for check runs under the sanitizers.
    const char* seed = std::getenv("VL_VER2_FUZZ_SEED");
    // The numbers depend on the seed alone, so the same rounds can be repeated exactly.
    std::mt19937 rng(seed ? unsigned(std::atoi(seed)) : 21u);
    const int rounds = seed ? 4000 : 400;
    for (int round = 0; round < rounds; ++round) {
        std::string ws = seeds[size_t(round) % seeds.size()];
        // One to four edits add up on the same copy, so a file can be cut short and also have a
        // wrong length or count.
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // Needs a copy with at least one byte, because a remainder by 0 is undefined.
            const size_t at = rng() % ws.size();
            switch (rng() % 4) {
            case 0:
                ws.resize(at);
                break; // truncated
            case 1:
                ws[at] = char(rng());
                break; // any byte
            case 2:
                // The count is the 16-bit number at offset 6, so either its low or its high byte
                // changes. The size test is needed because an earlier edit may have cut the copy
                // down to a few bytes.
                if (ws.size() > 8) ws[6 + rng() % 2] = char(rng());
                break; // the record count
            default: { // a record head
                size_t p = 48;
                // Skips up to 19 records by their lengths. An earlier edit may have changed one of
                // these, so the walk checks the end of the data at every step.
                for (int k = int(rng() % 20); k > 0 && p + 4 <= ws.size(); --k)
                    p += 4 + GetLE16(reinterpret_cast<const BYTE*>(ws.data() + p + 2));
                // One byte of the head changes, in the type or in the length. If the walk ran past
                // the end, this edit does nothing.
                if (p + 4 <= ws.size()) ws[p + (rng() % 4)] = char(rng());
            }
            }
            // Cutting at offset 0 leaves nothing to damage, and the next edit would take a
            // remainder by 0. The empty data still goes to the reader.
            if (ws.empty()) break;
        }
        auto doc = NewDoc();
        // The result does not matter here, since damaged data may be accepted or refused. What
        // counts is that the read ends without touching memory outside the data.
        Open(*doc, ws);
        // From memory exactly the block's bytes exist.
        std::vector<char> block(ws.begin(), ws.end());
        // A string has a terminating zero behind its last byte, which would hide a read one byte
        // too far. The vector holds the data alone, so the sanitizers can report such a read.
        doc->OpenVer2Workspace(nullptr, FALSE, block.data(), DWORD(block.size()));
        BOOL valid = FALSE;
        // The validator walks the records by the same damaged lengths, so it is run on each copy
        // as well.
        Loaded(ws, [&](CArchive& ar) { valid = doc->IsVer2WorkspaceFile(ar); });
        (void)valid;
    }
}

} // namespace
