// The Pictures page: the periods each layout type offers, the slot shown and edited, the caption, and the
// uses of embedded pictures when the sheet ends with OK, Cancel or an Undo.

#include "ArrangeTestEnv.h"

#include "BmpBytes.h"
#include "data/CEmbeddedObjList.h"
#include "data/CGraphic.h"
#include "ui/CommonDialogs.h"

#include <cstdio>
#include <sstream>

namespace {

// Tests that need pictures put them into the embedded picture table and the calendar's graphic
// sets directly, drive the sheet through Run with a script, then check what calendar and table
// hold. The table outlives the sheet, so use counts can be compared before and after a run.
class PicturesPage : public ArrangeTestEnv {
protected:
    static constexpr int kTab = 3;

    void SetUp() override {
        ArrangeTestEnv::SetUp();
        // Two expectations hang on this date: March is row 3, where a multiple set opens in a
        // Month layout, and 2026 is the year whose weeks the combo lists.
        m_cal.GetKeyDate().SetDate(VLDate(18, 3, 2026));
        // The files have to exist before a test adds them or browses to them. Tests reach Home()
        // as drive C, so art/old.bmp in it is C:\art\old.bmp.
        for (const char* name : {"old", "new", "cap"})
            WriteNativeFile(Home() + "/art/" + name + ".bmp",
                            BmpBytes(8, 6, [](int x, int) { return x < 4 ? 0x0000FFu : 0xFF0000u; }));
    }
    CEmbeddedObjList& Table() { return App().m_EmbeddedPictures; }
    // A file the table does not hold comes out as null, which the tests take as proof that its
    // last use was given up.
    CGraphic* Find(const char* dosPath) {
        return Table().GetPtrToGraphic(Table().FindGraphicByFilename(VLPath(dosPath)));
    }
    // An absent picture counts as zero uses, so a removed one can be asked about without a null
    // check in the test.
    int Uses(const char* dosPath) {
        CGraphic* g = Find(dosPath);
        return g ? g->GetUseCount() : 0;
    }
    // The file dialog of Browse answers with that path.
    void BrowseAnswers(const char* dosPath) {
        // Set this before clicking Browse, because the script that clicks is held up while the
        // dialog is open. The whole name is selected first so that the typed path replaces what
        // the edit holds instead of being added to it; Return then accepts it.
        Answer(VL_IDD_FILEDIALOG, [dosPath](HWND dlg) {
            HWND name = ::GetDlgItem(dlg, VL_FD_NAME);
            ::SetFocus(name);
            ::SendMessage(name, EM_SETSEL, 0, -1);
            VLTypeTextForTest(dlg, dosPath);
            VLPressKeyForTest(dlg, VK_RETURN);
        });
    }
    static std::vector<std::string> Periods(HWND page) {
        std::vector<std::string> rows;
        HWND c = ::GetDlgItem(page, int(IDC_PERIOD));
        for (int i = 0; i < int(::SendMessage(c, CB_GETCOUNT, 0, 0)); ++i) {
            // Emptied for each row, so a read that fails gives an empty string and not the text of
            // the row before.
            char buf[128] = "";
            ::SendMessage(c, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
            rows.push_back(buf);
        }
        return rows;
    }
    // The program's own formatter writes the expected text, so the comparison does not depend on
    // the date format in force. The dates themselves are worked out in Python.
    static std::string ShortDate(int d, int m, int y) {
        CString s;
        VLDate(BYTE(d), BYTE(m), WORD(y)).DateToShortString(s, FALSE);
        return LPCSTR(s);
    }
    // First and last days of weeks 1, 2 and 54 of a year by Python's datetime, as short dates.
    static std::vector<std::string> PythonWeeks(int year, int weekStart) {
        char cmd[512];
        // Python counts Monday as 0, so (weekday+1)%7 makes Sunday 0, the numbering used for
        // weekStart. Week 1 is the one that holds 1 January: in 2026 that is a Thursday, 4, so
        // with weekStart 0 the list starts four days earlier, on 28 December 2025, and week 54
        // starts 53*7 days later, on 3 January 2027. Python's % is never negative for a 7, so a
        // weekStart after the weekday of 1 January works too. The doubled %% is for snprintf.
        std::snprintf(cmd, sizeof cmd,
                      "python3 -c \"import datetime as t\n"
                      "j=t.date(%d,1,1); f=j-t.timedelta(days=((j.weekday()+1)%%7-%d)%%7)\n"
                      "for n in (1,2,54):\n"
                      " a=f+t.timedelta(days=7*(n-1)); b=a+t.timedelta(days=6); print(a.day,a.month,a.year,"
                      "b.day,b.month,b.year)\"",
                      year, weekStart);
        std::vector<std::string> out;
        FILE* p = popen(cmd, "r");
        // Without a pipe the list stays empty, and the caller's size check or at() reports it.
        if (!p) return out;
        int a, b, c, d, e, f;
        while (std::fscanf(p, "%d %d %d %d %d %d", &a, &b, &c, &d, &e, &f) == 6)
            out.push_back(ShortDate(a, b, c) + "-" + ShortDate(d, e, f));
        pclose(p);
        return out;
    }
};

TEST_F(PicturesPage, EachTypeOffersItsPeriods) {
    const std::vector<std::string> weeks = PythonWeeks(2026, VLDate::GetStartDayOfWeek());
    ASSERT_EQ(weeks.size(), 3u);
    // Row counts are one more than the periods, for the leading row shared by all types: 12 months
    // give 13, 54 weeks 55 and 31 days 32. The last member names just the rows whose text is
    // compared; its numbers are combo rows, which equal the period numbers because row 0 is taken.
    const struct {
        WORD type;
        size_t rows;
        bool enabled;
        std::vector<std::pair<int, std::string>> some;
    } cases[] = {
        {0, 1, false, {{0, "Same picture for all periods"}}},
        {1, 1, false, {}},
        {2, 13, true, {{1, "January"}, {12, "December"}}},
        {3, 1, false, {}},
        {4, 55, true, {{1, weeks[0]}, {2, weeks[1]}, {54, weeks[2]}}},
        {5, 55, true, {{1, weeks[0]}}},
        {6, 32, true, {{1, "Day 1 of month"}, {31, "Day 31 of month"}}},
        {7, 1, false, {}},
        {8, 1, false, {}},
        {9, 1, false, {}},
        {10, 1, false, {}},
    };
    for (const auto& c : cases) {
        BindType(c.type);
        std::vector<std::string> rows;
        // Starts as true so that a script that never ran cannot pass for a disabled combo.
        bool enabled = true;
        Run(kTab, -1, -1, [&](HWND h) {
            HWND page = Page(h, kTab);
            rows = Periods(page);
            enabled = Enabled(page, IDC_PERIOD);
            Click(h, IDCANCEL);
        });
        SCOPED_TRACE(c.type);
        // Must stop the test on a mismatch, since the rows are indexed below.
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(rows[0], "Same picture for all periods");
        for (const auto& [row, text] : c.some)
            EXPECT_EQ(rows[size_t(row)], text) << row;
    }
}

TEST_F(PicturesPage, RowZeroMakesTheSetSingleAnyOtherRowMultiple) {
    std::string shownAtStart;
    Run(kTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kTab);
        // Row 5 is May, but it is not where the next opening starts: what lasts is the change to a
        // multiple set, and the key date then selects row 3.
        Pick(page, IDC_PERIOD, 5);
        Click(h, IDOK);
    });
    EXPECT_TRUE(Current().graphicSets[0].IsMultiple());
    int shown = -1;
    Run(kTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kTab);
        shown = int(::SendDlgItemMessage(page, int(IDC_PERIOD), CB_GETCURSEL, 0, 0));
        // Going back to row 0 has to undo the multiple state stored by the first run, not merely
        // leave a new set single.
        Pick(page, IDC_PERIOD, 0);
        Click(h, IDOK);
    });
    EXPECT_EQ(shown, 3) << "a multiple set opens on the key date's month";
    EXPECT_FALSE(Current().graphicSets[0].IsMultiple());
}

TEST_F(PicturesPage, AfterAChangeToTheWeekTypeThePeriodsAreWeeks) {
    const std::vector<std::string> weeks = PythonWeeks(2026, VLDate::GetStartDayOfWeek());
    std::vector<std::string> rows;
    Run(kTab, -1, -1, [&](HWND h) {
        // The type is changed while the sheet is open, so the page must refill its combo in place;
        // the rows are read before Cancel closes the windows.
        Pick(h, IDC_LAYOUT_COMBO, RowOf(h, IDC_LAYOUT_COMBO, 4));
        rows = Periods(Page(h, kTab));
        Click(h, IDCANCEL);
    });
    ASSERT_EQ(rows.size(), 55u);
    EXPECT_EQ(rows[1], weeks.at(0));
}

TEST_F(PicturesPage, TheCaptionIsOnlyForTheFacingPictureAndItsFontSizeIsKeptInHalfPoints) {
    POSITION left = Table().AddGraphicFromFilename(VLPath("C:\\art\\old.bmp"));
    POSITION facing = Table().AddGraphicFromFilename(VLPath("C:\\art\\cap.bmp"));
    // Set 0 is the left picture, 1 the right and 2 the facing one. Set 1 stays empty so that the
    // middle look finds a slot with no picture.
    Current().graphicSets[0].SetGraphicRef(0, left);
    Current().graphicSets[2].SetGraphicRef(0, facing);
    Answer(VL_IDD_FONTDIALOG, [](HWND dlg) {
        HWND size = ::GetDlgItem(dlg, VL_FONT_SIZE);
        // The search starts at -1, before the first row, and wants the exact text, so that "12"
        // cannot match a longer size. Those 12 points are the 24 half points expected at the end.
        VLPickComboItemForTest(size, int(::SendMessage(size, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("12"))));
        VLPressKeyForTest(dlg, VK_RETURN);
    });
    struct Seen {
        bool caption, font, clear, crop;
    };
    std::vector<Seen> seen;
    Run(kTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kTab);
        // Called once per slot, in the order left, right, facing; the indexes into seen below rely
        // on that order.
        auto look = [&] {
            seen.push_back({Enabled(page, IDC_CAPTION), Enabled(page, IDC_CAPTION_FONT),
                            Enabled(page, IDC_CLEAR_PICTURE), Enabled(page, IDC_CROP)});
        };
        look();
        Click(page, IDC_SET_RIGHT);
        look();
        Click(page, IDC_SET_FACING);
        look();
        Type(page, IDC_CAPTION, "Spring");
        Click(page, IDC_CAPTION_FONT);
        Click(h, IDOK);
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].caption || seen[0].font);
    EXPECT_TRUE(seen[0].clear && seen[0].crop);
    EXPECT_FALSE(seen[1].caption || seen[1].font || seen[1].clear || seen[1].crop) << "no picture";
    EXPECT_TRUE(seen[2].caption && seen[2].font && seen[2].clear);
    CTextItem& caption = *Current().graphicSets[2].Desc(0);
    EXPECT_STREQ(caption.GetTextString(), "Spring");
    EXPECT_EQ(caption.GetTextStyle()->GetPointSize(), 24);
}

TEST_F(PicturesPage, SlotControlsGoToTheSlotShown) {
    POSITION old = Table().AddGraphicFromFilename(VLPath("C:\\art\\old.bmp"));
    // The picture sits in the right slot, not the one the sheet opens on, so the path can appear
    // only after the click on IDC_SET_RIGHT.
    Current().graphicSets[1].SetGraphicRef(0, old);
    Run(kTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kTab);
        Click(page, IDC_SET_RIGHT);
        EXPECT_EQ(Text(page, IDC_PICTURE_PATH), "C:\\art\\old.bmp");
        EXPECT_EQ(Text(page, IDC_SET_NAME), "Right Picture");
        Click(page, IDC_CROP);
        Pick(page, IDC_CROP_HEIGHT, 2);
        Pick(page, IDC_CROP_WIDTH, 0);
        Click(page, IDC_USE_COLOR);
        // Leaves the edited slot before OK. The crop and colour choices must already belong to set
        // 1 by then, or they would be lost or land on the left picture.
        Click(page, IDC_SET_LEFT);
        Click(h, IDOK);
    });
    CGraphicStyle& s = *Current().graphicSets[1].GraphicStyle(0);
    EXPECT_EQ(s.GetCropType(), 3);
    EXPECT_EQ(s.GetCropHeight(), 2);
    EXPECT_EQ(s.GetCropWidth(), 0);
    EXPECT_EQ(s.GetColorSource(), 3);
}

TEST_F(PicturesPage, PictureUsesFollowWhatTheCalendarKeeps) {
    const char* oldPath = "C:\\art\\old.bmp";
    const char* newPath = "C:\\art\\new.bmp";
    // Two users of the old picture: this slot and one elsewhere.
    POSITION old = Table().AddGraphicFromFilename(VLPath(oldPath));
    // Adding the same file again raises the count of the existing entry. SetGraphicRef below takes
    // over a use that is already counted and adds none, which is why the count is still 2 after
    // the cancelled run.
    Table().AddGraphicFromFilename(VLPath(oldPath));
    ASSERT_EQ(Uses(oldPath), 2);
    Current().graphicSets[0].SetGraphicRef(0, old);
    // Looks the picture up afresh at each call, because the runs below replace or clear the
    // reference.
    auto slot = [&] { return Current().graphicSets[0].Graphic(0); };

    BrowseAnswers(newPath);
    EXPECT_EQ(Run(kTab, -1, -1,
                  [&](HWND h) {
                      Click(Page(h, kTab), IDC_BROWSE);
                      EXPECT_EQ(Text(Page(h, kTab), IDC_PICTURE_PATH), newPath);
                      Click(h, IDCANCEL);
                  }),
              0);
    ASSERT_NE(slot(), nullptr);
    EXPECT_TRUE(slot()->SameFilename(VLPath(oldPath))) << "the calendar still draws the old picture";
    EXPECT_EQ(Uses(oldPath), 2);
    EXPECT_EQ(Find(newPath), nullptr);

    BrowseAnswers(newPath);
    Run(kTab, -1, -1, [&](HWND h) {
        Click(Page(h, kTab), IDC_BROWSE);
        Click(h, IDC_APPLY_NOW);
        EXPECT_EQ(Uses(oldPath), 2) << "held while Undo may want it";
        // The same button now reads Undo, so this second click gives the old picture back to the
        // slot and drops the new one. Cancel then has nothing left to discard.
        Click(h, IDC_APPLY_NOW);
        Click(h, IDCANCEL);
    });
    EXPECT_TRUE(slot()->SameFilename(VLPath(oldPath)));
    EXPECT_EQ(Uses(oldPath), 2);
    EXPECT_EQ(Find(newPath), nullptr);

    BrowseAnswers(newPath);
    EXPECT_EQ(Run(kTab, -1, -1,
                  [&](HWND h) {
                      Click(Page(h, kTab), IDC_BROWSE);
                      Click(h, IDOK);
                  }),
              1);
    EXPECT_TRUE(slot()->SameFilename(VLPath(newPath)));
    // OK gives up this slot's use of the old picture, 2 down to 1; the use added elsewhere keeps
    // it in the table.
    EXPECT_EQ(Uses(oldPath), 1);
    EXPECT_EQ(Uses(newPath), 1);

    // Cleared and OK: the last use goes and the picture leaves the table.
    Run(kTab, -1, -1, [&](HWND h) {
        Click(Page(h, kTab), IDC_CLEAR_PICTURE);
        Click(h, IDOK);
    });
    EXPECT_EQ(slot(), nullptr);
    EXPECT_EQ(Find(newPath), nullptr);
    EXPECT_EQ(Uses(oldPath), 1);
}

TEST_F(PicturesPage, AChangeOfTypeCommitsTheReplacedPictureAndCountsStayWithTheReferences) {
    const char* oldPath = "C:\\art\\old.bmp";
    const char* newPath = "C:\\art\\new.bmp";
    POSITION old = Table().AddGraphicFromFilename(VLPath(oldPath));
    Layout(2).graphicSets[2].SetGraphicRef(0, old);
    // Each layout's reference gets a use of its own through a separate add, so the count of 2
    // matches two real references.
    Layout(4).graphicSets[2].SetGraphicRef(0, Table().AddGraphicFromFilename(VLPath(oldPath)));
    ASSERT_EQ(Uses(oldPath), 2);
    BrowseAnswers(newPath);
    Run(kTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kTab);
        Click(page, IDC_SET_FACING);
        Click(page, IDC_BROWSE);
        // Changing the type commits the Month layout's pending picture. Its use of the old one
        // ends, leaving 1 for the Week layout, and the Cancel that follows does not bring it back.
        Pick(h, IDC_LAYOUT_COMBO, RowOf(h, IDC_LAYOUT_COMBO, 4));
        // The Week layout still shows the old picture on its facing page.
        Click(page, IDC_SET_FACING);
        EXPECT_EQ(Text(page, IDC_PICTURE_PATH), oldPath);
        Click(h, IDCANCEL);
    });
    ASSERT_NE(Layout(2).graphicSets[2].Graphic(0), nullptr);
    EXPECT_TRUE(Layout(2).graphicSets[2].Graphic(0)->SameFilename(VLPath(newPath)));
    EXPECT_TRUE(Layout(4).graphicSets[2].Graphic(0)->SameFilename(VLPath(oldPath)));
    EXPECT_EQ(Uses(newPath), 1);
    EXPECT_EQ(Uses(oldPath), 1);
}

TEST_F(PicturesPage, ASlotWhosePictureLeftTheTableShowsThePlaceholder) {
    POSITION gone = Table().AddGraphicFromFilename(VLPath("C:\\art\\old.bmp"));
    Current().graphicSets[0].SetGraphicRef(0, gone);
    // Read from a file whose picture table lacks the slot's picture: the link resolves to nothing.
    CGraphicSet read;
    {
        CMemFile mem;
        {
            // The inner block ends the storing archive first: its destructor flushes the buffer
            // into mem, which must be complete before it is rewound and read.
            CArchive ar(&mem, CArchive::store);
            Current().graphicSets[0].Serialize(ar);
        }
        // Has to come between storing and loading. The links written above then match no entry in
        // the table when they are read back.
        Table().ResetEmbedLinks();
        mem.SeekToBegin();
        CArchive ar(&mem, CArchive::load);
        read.Serialize(ar);
    }
    Current().graphicSets[0] = read;
    // Both values start out unlike the expected ones, so they pass only if the script really read
    // the page.
    bool clear = true;
    std::string path = "?";
    Run(kTab, -1, -1, [&](HWND h) {
        HWND page = Page(h, kTab);
        clear = Enabled(page, IDC_CLEAR_PICTURE);
        path = Text(page, IDC_PICTURE_PATH);
        Click(h, IDOK);
    });
    EXPECT_FALSE(clear);
    EXPECT_EQ(path, "");
}

} // namespace
