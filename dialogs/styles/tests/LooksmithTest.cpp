// The style gallery worked through its dialog, and the style records applied to a document's layouts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VelmainAppTestEnv.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"
#include "vellook/CLooksmithDlg.h"
#include "vellook/LooksmithStyles.h"

namespace {

using Script = std::function<void(HWND)>;
// The hook takes a plain function pointer and a void pointer, so the script travels as the address
// of a Script. That object has to stay alive until the dialog has closed.
void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}
void Click(HWND button) {
    // ASSERT_NE leaves this helper alone, not the calling test: with a missing button the failure
    // is recorded, no click is sent and the test goes on.
    ASSERT_NE(button, nullptr);
    VLClickButtonForTest(button);
    VLPumpMessages();
}
std::string Item(HWND combo, int i) {
    // CB_GETLBTEXT carries no buffer size, so item texts must stay under 256 characters. The zero
    // fill makes a failed request read as an empty string.
    char buf[256] = {};
    SendMessage(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
    return buf;
}

class TestCalDoc : public VLCalDoc {
public:
    // The fixture's unique_ptr owns the document, so it must not delete itself.
    TestCalDoc() { m_bAutoDelete = FALSE; }
};
// A calendar that may have a window; the test owns it.
class TestCalendar : public CCalendar {
public:
    // With the flag off, destroying the window leaves the object to its owner. Left on, the
    // fixture's reset would delete it a second time.
    TestCalendar() { m_bDeleteOnDestroy = FALSE; }
    ~TestCalendar() override {
        // The window goes while the object is still whole. Tests that never call CreateEx have no
        // handle and skip this.
        if (m_hWnd) DestroyWindow();
    }
};

std::string Text(const CTextItem& item) {
    return LPCSTR(item.GetTextString());
}
std::string Face(const CTextStyle* style) {
    return style->GetLogFont()->lfFaceName;
}

// Where a record's fields sit (the layout of resource type 31998).
constexpr size_t kTitleFont = 6, kFace = 18, kCharSet = 13, kPitch = 17;

// Gives each test a document with a calendar attached, made current for the dialog, and answers
// the modal dialog with a script run inside it. Tests of the record reader bypass the dialog and
// pass bytes straight to ApplyStyleBytes.
class LooksmithTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        // A modal dialog without a script becomes a test failure that names its id and caption.
        VLSetUnansweredModalHandler(
            [](UINT id, const char* caption) { ADD_FAILURE() << "unanswered " << id << " " << caption; });
        m_doc = std::make_unique<TestCalDoc>();
        m_calendar = std::make_unique<TestCalendar>();
        // The calendar is attached and the document made current before the layout links are set
        // up for type 2, the entry the gallery test expects to find selected in the layout combo.
        m_doc->SetCalendar(m_calendar.get());
        App().m_pCurrentCalDoc = m_doc.get();
        m_calendar->SetupLayoutLibraryLinks(2);
    }
    void TearDown() override {
        VLClearModalScripts();
        VLSetUnansweredModalHandler(nullptr);
        // The raw pointers are cleared before their targets go: first the application's pointer to
        // the document, then the document's pointer to the calendar. The base environment is taken
        // down last.
        App().m_pCurrentCalDoc = nullptr;
        m_doc->SetCalendar(nullptr);
        m_calendar.reset();
        m_doc.reset();
        VelmainAppTestEnv::TearDown();
    }
    int Run(Script script) {
        // The script moves into a member because the hook keeps its address.
        m_script = std::move(script);
        // Registration has to come first: DoLooksmithDlg is modal and returns once the script has
        // clicked OK or Cancel. The result is 1 for OK and 0 for Cancel.
        VLSetModalScript(464, &RunScript, &m_script);
        return DoLooksmithDlg();
    }
    // A style's bytes, and where each of its layout records starts.
    static std::vector<BYTE> Bytes(WORD id, std::vector<size_t>* starts = nullptr) {
        // The bytes are copied into a vector so that a test can cut or patch them and leave the
        // resource as it is.
        CStyleResource r(id);
        std::vector<BYTE> b(r.Data(), r.Data() + r.Size());
        size_t at = kStyleHeaderSize;
        // Records vary in length with their texts, so each start is found by stepping over the
        // records before it. Without a starts vector the loop doesn't run.
        for (int t = 0; t < 11 && starts; ++t) {
            // Offsets are appended, not replaced. A second call with the same vector adds eleven
            // more, and indexes 0 to 10 still refer to the first call.
            starts->push_back(at);
            at += StyleRecordLength(b.data() + at, b.size() - at);
        }
        return b;
    }

    std::unique_ptr<TestCalDoc> m_doc;
    std::unique_ptr<TestCalendar> m_calendar;
    Script m_script;
};

TEST_F(LooksmithTest, TheGalleryListsTheTwentyStylesAndStartsOnTheFirstEachTime) {
    const std::vector<std::string> names = {"Standard (default)",
                                            "Classic",
                                            "Deco",
                                            "Elegant",
                                            "Hollywood",
                                            "Modern",
                                            "Poster",
                                            "Purple Planner",
                                            "Lily Pad",
                                            "Festive",
                                            "Color Blind",
                                            "Simple (Square)",
                                            "Simple (Round)",
                                            "The Blues Planner",
                                            "Suave (Start week on Monday)",
                                            "Basic Black",
                                            "The Work Week",
                                            "Purple (Round)",
                                            "Lily Pad (Round)",
                                            "Blues (Round)"};
    // The first pass picks entry 4 and cancels; the second shows that the choice was not
    // remembered and the list opens on entry 0 again.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> listed;
        int selected = -1, layout = -1;
        const int result = Run([&](HWND dlg) {
            HWND styles = GetDlgItem(dlg, 277);
            for (int i = 0, n = int(SendMessage(styles, CB_GETCOUNT, 0, 0)); i < n; ++i)
                listed.push_back(Item(styles, i));
            selected = int(SendMessage(styles, CB_GETCURSEL, 0, 0));
            layout = int(SendMessage(GetDlgItem(dlg, 475), CB_GETCURSEL, 0, 0));
            EXPECT_EQ(Item(GetDlgItem(dlg, 475), 6), "Day");
            VLPickComboItemForTest(styles, 4);
            VLPumpMessages();
            Click(GetDlgItem(dlg, IDCANCEL));
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(listed, names);
        EXPECT_EQ(selected, 0) << "pass " << pass;
        EXPECT_EQ(layout, 2);
    }
    // Cancel wrote nothing.
    EXPECT_EQ(Text(m_doc->Layouts(2)->subtitle), "");
}

TEST_F(LooksmithTest, AllLayoutsTakeTheirOwnRecordsAndOneLayoutOnlyItsOwn) {
    // The work week's title names the week on the week pages only.
    for (bool all : {false, true}) {
        // The subtitles are emptied before each run, as the single-layout run leaves "Work Week"
        // in layout 4 and would hide a failure of the next one.
        for (WORD t = 0; t < 11; ++t)
            m_doc->Layouts(t)->subtitle.GetTextStringPtr()->Empty();
        const int result = Run([&](HWND dlg) {
            // Entry 16, counted from zero, is "The Work Week"; entry 4 of the other combo is the
            // layout type that the single run may change.
            VLPickComboItemForTest(GetDlgItem(dlg, 277), 16);
            VLPickComboItemForTest(GetDlgItem(dlg, 475), 4);
            VLPumpMessages();
            if (all) Click(GetDlgItem(dlg, 467));
            Click(GetDlgItem(dlg, IDOK));
        });
        EXPECT_EQ(result, 1);
        for (WORD t = 0; t < 11; ++t) {
            const VLLayout& l = *m_doc->Layouts(t);
            // In the single run an empty subtitle proves that a layout was left alone, since this
            // style gives all eleven a subtitle.
            if (!all && t != 4) {
                EXPECT_EQ(Text(l.subtitle), "") << t;
                continue;
            }
            const char* title = t == 0   ? "&firstyear"
                                : t == 1 ? "&firstmonth - &lastmonth"
                                : t == 4 || t == 5 ? "Week of &firstmonth &firstdate"
                                                   : "&title";
            EXPECT_EQ(Text(l.title), title) << t;
            EXPECT_EQ(Text(l.subtitle), t == 6 ? "&dayofweek" : "Work Week") << t;
            EXPECT_EQ(Face(l.subtitle.GetTextStyle()), "Courier New") << t;
            EXPECT_EQ(l.textStyles[VLLayout::kColumnHeaderStyle].GetTextColor(), RGB(0x28, 0x3C, 0x50)) << t;
            EXPECT_EQ(l.textStyles[VLLayout::kColumnHeaderStyle].GetBorder()->GetShadeColor(), RGB(0xD2, 0xDC, 0xE6));
            EXPECT_EQ(l.cellBorder.GetBorderType(), 2) << t;
        }
    }
}

TEST_F(LooksmithTest, OneLayoutStopsAfterItsRecordAndADamagedRecordChangesNothing) {
    std::vector<size_t> starts;
    std::vector<BYTE> b = Bytes(31902, &starts);
    // Cut the style inside the Text layout's record: the Day layout is still whole.
    b.resize(starts[7] + 100);
    // Record 7 keeps 100 bytes, far less than its fixed part. Layout 6 is still accepted because
    // its own record ends before the cut.
    EXPECT_TRUE(ApplyStyleBytes(b.data(), b.size(), *m_doc, FALSE, 6));
    EXPECT_EQ(Text(m_doc->Layouts(6)->subtitle), "&dayofweek");
    EXPECT_EQ(Text(m_doc->Layouts(5)->subtitle), "");
    // Applied to all, the cut record ends the run before any layout is written.
    EXPECT_FALSE(ApplyStyleBytes(b.data(), b.size(), *m_doc, TRUE, 0));
    EXPECT_EQ(Text(m_doc->Layouts(0)->subtitle), "");
    // A text length that runs past the end.
    b = Bytes(31902, &starts);
    // A record opens with the title's length as a little-endian 16-bit number. FF 7F reads as
    // 32767, well past the end of the data.
    b[starts[2]] = 0xFF;
    b[starts[2] + 1] = 0x7F;
    EXPECT_FALSE(ApplyStyleBytes(b.data(), b.size(), *m_doc, FALSE, 2));
    EXPECT_EQ(Text(m_doc->Layouts(2)->subtitle), "");
    EXPECT_FALSE(ApplyStyle(31999, *m_doc, TRUE, 0));
}

TEST_F(LooksmithTest, UltraShadowInAnyCaseKeepsAVariablePitchAndEveryFontTheWesternCharacterSet) {
    std::vector<size_t> starts;
    std::vector<BYTE> b = Bytes(31901, &starts);
    // The title's font follows the three 2-byte text lengths, hence offset 6. The subtitle's font
    // comes 50 bytes later.
    const size_t font = starts[2] + kTitleFont;
    const char face[] = "ultra SHADOW";
    // All 32 bytes of the face field are cleared first, because the copy below brings no
    // terminating NUL.
    std::fill(b.begin() + long(font + kFace), b.begin() + long(font + kFace + 32), 0);
    std::copy(face, face + sizeof face - 1, b.begin() + long(font + kFace));
    // 2 is SYMBOL_CHARSET and 128 is SHIFTJIS_CHARSET; both fonts must come out as 0,
    // ANSI_CHARSET.
    b[font + kCharSet] = 2;
    b[font + 50 + kCharSet] = 128;
    // FIXED_PITCH is stored for the subtitle, whose face is not Ultra Shadow, and is expected to
    // come out as 0. The title must get 2, VARIABLE_PITCH.
    b[font + 50 + kPitch] = 1;
    ASSERT_TRUE(ApplyStyleBytes(b.data(), b.size(), *m_doc, FALSE, 2));
    const VLLayout& l = *m_doc->Layouts(2);
    EXPECT_EQ(Face(l.title.GetTextStyle()), "ultra SHADOW");
    EXPECT_EQ(l.title.GetTextStyle()->GetLogFont()->lfPitchAndFamily, 2);
    EXPECT_EQ(l.title.GetTextStyle()->GetLogFont()->lfCharSet, 0);
    EXPECT_EQ(l.subtitle.GetTextStyle()->GetLogFont()->lfCharSet, 0);
    // Other faces keep the plain conversion's pitch.
    EXPECT_EQ(l.subtitle.GetTextStyle()->GetLogFont()->lfPitchAndFamily, 0);
}

TEST_F(LooksmithTest, ThePaperStaysTheUsersAndALargerSheetGetsLargerFonts) {
    struct Case {
        WORD type;
        int width, height;
    };
    // The cases form two pairs, one per layout type: the style's default sheet, then a larger one.
    // The comparisons at the end rely on this order.
    const Case cases[] = {{2, 850, 1100}, {2, 1100, 1700}, {1, 1000, 750}, {1, 1500, 1125}};
    // Fonts follow the form only while the user's setting says so, measured on the calendar's window.
    Settings().m_bFormSizeScale = TRUE;
    ASSERT_TRUE(m_calendar->CreateEx(0, nullptr, "calendar", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                     nullptr));
    std::vector<LONG> heights;
    for (const Case& c : cases) {
        VLLayout& l = *m_doc->Layouts(c.type);
        l.paperStock.Reset();
        l.paperStock.name = "Mine";
        l.paperStock.calendarWidth = l.paperStock.paperWidth = c.width;
        l.paperStock.calendarHeight = l.paperStock.paperHeight = c.height;
        l.paperStock.calendarMargins[0] = 33;
        // The copy is taken after the user's values are set and before the style is applied, so it
        // holds what must survive.
        const CPaperStock before = l.paperStock;
        ASSERT_TRUE(ApplyStyle(31907, *m_doc, FALSE, c.type));
        EXPECT_EQ(std::string(LPCSTR(l.paperStock.name)), "Mine");
        EXPECT_EQ(l.paperStock.calendarWidth, before.calendarWidth);
        EXPECT_EQ(l.paperStock.calendarHeight, before.calendarHeight);
        EXPECT_EQ(l.paperStock.calendarMargins[0], 33);
        // Heights are stored negative, which in a LOGFONT means character height, so the size is
        // the absolute value.
        heights.push_back(std::abs(l.title.GetTextStyle()->GetLogFont()->lfHeight));
    }
    // On its own default stock a record's sizes stay as stored (Poster's title is 38).
    EXPECT_EQ(heights[0], 38);
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_EQ(heights[2], 38);
    EXPECT_GT(heights[3], heights[2]);
}

} // namespace
