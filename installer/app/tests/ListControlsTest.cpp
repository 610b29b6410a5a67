/*
 * Tests the option list box on a host dialog of its own, filled with options the installer has
 * read from a script. Each fixture starts the application first, because the options belong to it
 * and the list rows hold only pointers to them. One test clicks rows and follows the selection,
 * the picture numbers and the drawn pixels; the other sets up each state of the picture table and
 * has an external script compare a saved image. The host is destroyed before the application, so
 * no row outlives the option it points to.
 */
#include "InstallerFixture.h"

#include "velsetup/COptionListBox.h"

#include "ui/CDialog.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

// Option 1 is the parent of 2 and 3, and option 4 stands alone and is closed to the user. With
// Samples off by default, the parent starts out partly selected.
const char* const kTreeScript =
    "[interface]\nDefaultOptionDescription = \"Pick an option.\"\n"
    "[Option]\nOption = 1\nDialogText = \"Program\"\nOptionDescription = \"The program itself\"\n"
    "Typical = true\n"
    "[Option]\nOption = 2\nParentOption = 1\nDialogText = \"Help\"\nTypical = true\n"
    "[Option]\nOption = 3\nParentOption = 1\nDialogText = \"Samples\"\nTypical = false\n"
    "[Option]\nOption = 4\nDialogText = \"Runtime\"\nUserChoose = false\nTypical = true\n";

class ListControls : public InstallerFixture {
protected:
    void SetUp() override {
        InstallerFixture::SetUp();
        WriteInstallerIni(kFixtureIni);
        WriteScript(kTreeScript);
        ASSERT_TRUE(Start());
        // Continue on the welcome page; the wizard has to reach page 125 before the options are
        // used.
        Click(IDOK);
        ASSERT_EQ(Page(), 125u);
        // Sets the options from their Typical flags, which gives the starting state 1101 the test
        // relies on.
        m_app->Options().CheckTypical();
        ASSERT_TRUE(m_host.Create(1549, nullptr));
        ASSERT_TRUE(m_list.SubclassDlgItem(1001, &m_host));
        for (POSITION pos = m_app->Options().GetHeadPosition(); pos;) {
            COption* option = m_app->Options().GetNextOption(pos);
            m_options.push_back(option);
            // The row gets no text, only the option pointer as its item data; LB_ADDSTRING returns
            // the index that SetItemDataPtr needs. Since m_options is filled in the same loop, the
            // test uses one index for both the row and the option.
            m_list.SetItemDataPtr(int(::SendMessage(m_list.m_hWnd, LB_ADDSTRING, 0, 0)), option);
        }
        m_host.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        // Must come before the base TearDown, which destroys the application and its options.
        if (m_host.m_hWnd) m_host.DestroyWindow();
        InstallerFixture::TearDown();
    }

    // One digit per option in script order, so 1101 means that all but option 3 are selected.
    std::string Checks() {
        std::string out;
        for (COption* o : m_options)
            out += o->IsSelected() ? '1' : '0';
        return out;
    }
    // x is a column within the list and decides whether the click hits the picture; y is taken
    // from the middle of the row.
    void ClickItem(int item, int x) {
        RECT rc = {};
        ::SendMessage(m_list.m_hWnd, LB_GETITEMRECT, WPARAM(item), LPARAM(reinterpret_cast<intptr_t>(&rc)));
        VLClickForTest(m_list.m_hWnd, x, (rc.top + rc.bottom) / 2);
        Pump();
    }
    std::string HostText(int id) {
        char buf[256] = {};
        ::GetDlgItemText(m_host.m_hWnd, id, buf, sizeof buf);
        return buf;
    }

    CDialog m_host{1549u};
    COptionListBox m_list;
    // Borrowed from the application, never deleted here.
    std::vector<COption*> m_options;
};

TEST_F(ListControls, AClickInThePictureColumnTogglesTheSubtreeOfAnOptionTheUserMayChoose) {
    ASSERT_EQ(Checks(), "1101");
    EXPECT_EQ(HostText(1018), "Pick an option.");
    struct Step {
        int item, x;
        const char* checks;
        UINT picture; // of option 1 afterwards
    };
    // The steps build on one another, each starting from the state the one before left. Option 4
    // is a root of its own, so turning option 1 off gives 0001 and not 0000.
    const Step steps[] = {
        {0, 30, "1101", 130}, // right of the pictures: selects only
        {0, 5, "0001", 107},  // partly selected counts as selected: all off
        {0, 5, "1111", 112},  // and on again, with every descendant
        {3, 5, "1111", 112},  // the user may not change this one
        {2, 5, "1101", 130},  // a leaf alone
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.item) + " at " + std::to_string(s.x));
        ClickItem(s.item, s.x);
        // The row becomes current even when the click may not change its check.
        EXPECT_EQ(m_list.GetCurSel(), s.item);
        EXPECT_EQ(Checks(), s.checks);
        EXPECT_EQ(COptionListBox::CheckPicture(m_options[0]), s.picture);
    }
    EXPECT_EQ(COptionListBox::CheckPicture(m_options[3]), 114u);
    // Set directly, since a click cannot change this option. The checks are now 1100, which gives
    // the four rows four different pictures for the pixel test below.
    m_options[3]->SetChecked(FALSE);
    EXPECT_EQ(COptionListBox::CheckPicture(m_options[3]), 129u);
    ClickItem(0, 30);
    EXPECT_EQ(HostText(1018), "The program itself");
    EXPECT_GT(m_list.m_drawnItems, 0);

    // The pictures as drawn: the 11 x 11 square at (3, top + 3) of each row, its corner and its middle.
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(m_list.m_hWnd, pixels, cx, cy));
    struct Look {
        DWORD corner, middle;
    };
    const Look looks[] = {{0x000000, 0x000000},  // 130 partly, the user's
                          {0x000000, 0},         // 112 ticked (middle left to the tick's shape)
                          {0x000000, 0xFFFFFF},  // 107 empty
                          {0x808080, 0xC0C0C0}}; // 129 empty, greyed
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        RECT rc = {};
        ::SendMessage(m_list.m_hWnd, LB_GETITEMRECT, WPARAM(row), LPARAM(reinterpret_cast<intptr_t>(&rc)));
        // The pixels lie row by row, cx to a row, and the mask drops the top byte so that only the
        // colour is compared.
        auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF; };
        EXPECT_EQ(at(3, rc.top + 3), looks[row].corner);
        // The opposite corner: 11 pixels from 3 on end at 13, both ends counted.
        EXPECT_EQ(at(13, rc.top + 13), looks[row].corner);
        // Text from x = 20 on, and "MB" ending 15 pixels before the right edge (glyphs are dark boxes here).
        if (row > 0) {
            // Start values outside the row, so a row with no dark pixel fails both checks. The
            // scan begins at 16, past the picture's last column 13.
            int first = cx, last = -1;
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = 16; x < cx; ++x)
                    if (at(x, y) == 0) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            EXPECT_EQ(first, 20);
            // The extent ends 15 pixels before the edge; a box glyph leaves the last column of its advance
            // blank.
            EXPECT_EQ(last, rc.right - 15 - 2);
        }
        // A middle of 0 means not checked, except in row 0, where black is the colour expected.
        if (looks[row].middle || row == 0) {
            EXPECT_EQ(at(8, rc.top + 8), looks[row].middle);
        }
    }
}

// Every state of the picture table, once for options the user may change and once for those the user may
// not: a parent with every, some or no descendant selected, and a selected or unselected leaf.
const char* const kTableScript =
    "[Option]\nOption = A1\nDialogText = \"All\"\nTypical = true\n"
    "[Option]\nOption = A1a\nParentOption = A1\nTypical = true\n"
    "[Option]\nOption = A2\nDialogText = \"Some\"\nTypical = true\n"
    "[Option]\nOption = A2a\nParentOption = A2\nTypical = true\n"
    "[Option]\nOption = A2b\nParentOption = A2\nTypical = false\n"
    "[Option]\nOption = A3\nDialogText = \"None\"\nTypical = true\n"
    "[Option]\nOption = A3a\nParentOption = A3\nTypical = false\n"
    "[Option]\nOption = A4\nDialogText = \"Leaf on\"\nTypical = true\n"
    "[Option]\nOption = A5\nDialogText = \"Leaf off\"\nTypical = false\n"
    "[Option]\nOption = B1\nDialogText = \"All\"\nUserChoose = false\nTypical = true\n"
    "[Option]\nOption = B1a\nParentOption = B1\nTypical = true\n"
    "[Option]\nOption = B2\nDialogText = \"Some\"\nUserChoose = false\nTypical = true\n"
    "[Option]\nOption = B2a\nParentOption = B2\nTypical = true\n"
    "[Option]\nOption = B2b\nParentOption = B2\nTypical = false\n"
    "[Option]\nOption = B3\nDialogText = \"None\"\nUserChoose = false\nTypical = true\n"
    "[Option]\nOption = B3a\nParentOption = B3\nTypical = false\n"
    "[Option]\nOption = B4\nDialogText = \"Leaf on\"\nUserChoose = false\nTypical = true\n"
    "[Option]\nOption = B5\nDialogText = \"Leaf off\"\nUserChoose = false\nTypical = false\n";

// Leaves the list empty at first, as its test adds chosen options only and not the whole tree.
class CheckPictures : public InstallerFixture {
protected:
    void TearDown() override {
        if (m_host.m_hWnd) m_host.DestroyWindow();
        InstallerFixture::TearDown();
    }
    CDialog m_host{1549u};
    COptionListBox m_list;
};

// A parent's picture follows from its descendants: A3 has Typical = true, but its only child is
// off, so it shows 107 like the unselected leaf A5. The B rows repeat the five states with
// UserChoose = false and get 114, 131 and 129 in place of 112, 130 and 107.
TEST_F(CheckPictures, EachStateOfTheTableShowsItsPictureShrunkIntoItsSquare) {
    WriteInstallerIni(kFixtureIni);
    WriteScript(kTableScript);
    ASSERT_TRUE(Start());
    m_app->Options().CheckTypical();
    ASSERT_TRUE(m_host.Create(1549, nullptr));
    ASSERT_TRUE(m_list.SubclassDlgItem(1001, &m_host));
    // Tall enough for every row at once.
    CRect rc;
    m_list.GetWindowRect(&rc);
    ::ScreenToClient(m_host.m_hWnd, reinterpret_cast<POINT*>(&rc.left));
    m_list.MoveWindow(rc.left, rc.top, rc.Width(), 400);
    const struct {
        const char* option;
        UINT picture;
    } rows[] = {{"A1", 112}, {"A2", 130}, {"A3", 107}, {"A4", 112}, {"A5", 107},
                {"B1", 114}, {"B2", 131}, {"B3", 129}, {"B4", 114}, {"B5", 129}};
    // Only the ten named options become rows; children such as A2a and A2b are there to give their
    // parent its state.
    for (const auto& row : rows) {
        COption* option = nullptr;
        for (POSITION pos = m_app->Options().GetHeadPosition(); pos;) {
            COption* o = m_app->Options().GetNextOption(pos);
            if (o->GetOption() == row.option) option = o;
        }
        ASSERT_NE(option, nullptr) << row.option;
        m_list.SetItemDataPtr(int(::SendMessage(m_list.m_hWnd, LB_ADDSTRING, 0, 0)), option);
    }
    m_host.ShowWindow(SW_SHOW);
    Pump();
    const std::string png = Scratch("check-pictures.png");
    ASSERT_TRUE(VLSaveWindowAsPng(m_list.m_hWnd, png.c_str()));
    std::string args;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        RECT item = {};
        ASSERT_NE(::SendMessage(m_list.m_hWnd, LB_GETITEMRECT, WPARAM(i),
                                LPARAM(reinterpret_cast<intptr_t>(&item))),
                  LB_ERR);
        // A row reaching below the list would be missing from the image, so this fails before the
        // comparison does.
        ASSERT_LE(item.bottom, 400);
        // Each row is passed as picture:top, for example 112:0 for picture 112 in a row whose top
        // is 0.
        args += " " + std::to_string(rows[i].picture) + ":" + std::to_string(item.top);
    }
    // Starts as a failure, so a command that never reports its exit code cannot pass for success.
    int rc2 = -1;
    // Error output is merged into the result, so a failing script shows its reason in the
    // comparison with ok.
    const std::string out = RunCommand(PythonPath() + " " + VL_INSTALLER_TOOLS + "/check_squares.py " +
                                           VL_CHECK_PICTURES + " " + png + args + " 2>&1",
                                       &rc2);
    EXPECT_EQ(out, "ok\n");
    EXPECT_EQ(rc2, 0);
}

} // namespace
