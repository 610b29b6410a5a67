#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "NotesTestSupport.h"
#include "base/Win32File.h"
#include "gdi/SystemMetrics.h"
#include "notes/CNoteAboutDlg.h"
#include "notes/CNoteSplashWnd.h"
#include "notes/CPageSetupDlg.h"
#include "notes/CSetTabStops.h"
#include "notes/NotesIds.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

namespace {

std::string ItemText(HWND dlg, int id) {
    char buf[256] = {};
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

void Click(HWND dlg, int id) {
    VLClickButtonForTest(GetDlgItem(dlg, id));
    VLPumpMessages();
}

void Retype(HWND dlg, int id, const char* text) {
    HWND edit = GetDlgItem(dlg, id);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLPressKeyForTest(edit, VK_DELETE);
    VLTypeTextForTest(edit, text);
    VLPumpMessages();
}

class DialogsTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return int(IDOK); });
    }
    // Python's view of the machine, as another program sees it.
    static std::string Python(const std::string& code) {
        int rc = 0;
        std::string out = RunCommand(PythonPath() + " -c \"" + code + "\"", &rc);
        EXPECT_EQ(rc, 0);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
};

// The page set-up shows its values; OK takes what was typed and chosen, Cancel leaves the values.
TEST_F(DialogsTest, PageSetupTakesEditsOnOkAndKeepsTheValuesOnCancel) {
    CPageSetupDlg& d = ThePageSetupDlg();
    d.ReadPageSetup();
    struct Run {
        int end;
        const char* header;
        int headerTime;
        int footerTime;
    } runs[] = {{IDCANCEL, "File: &f", 0, 0}, {IDOK, "Note &f", 1, 0}};
    for (const Run& r : runs) {
        static const Run* current;
        current = &r;
        VLSetModalScript(IDD_PAGESETUP, [](HWND dlg, void*) {
            EXPECT_EQ(ItemText(dlg, IDC_HEADER), "File: &f");
            EXPECT_EQ(ItemText(dlg, IDC_FOOTER), "Page: &p");
            EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_HEADER_FILETIME), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FOOTER_FILETIME), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FOOTER_SYSTIME), BST_UNCHECKED);
            Retype(dlg, IDC_HEADER, "Note &f");
            Click(dlg, IDC_HEADER_SYSTIME);
            Click(dlg, current->end);
        });
        EXPECT_EQ(d.DoModal(), r.end);
        EXPECT_EQ(d.m_strHeader, r.header);
        EXPECT_EQ(d.m_nHeaderTime, r.headerTime);
        EXPECT_EQ(d.m_strFooter, "Page: &p");
        EXPECT_EQ(d.m_nFooterTime, r.footerTime);
    }
    // The exit writes the two that changed.
    d.WritePageSetup();
    EXPECT_EQ(ReadIni(), (IniKeys{{{"PageSetup", "Header"}, "Note &f"}, {{"PageSetup", "HeaderTime"}, "1"}}));
}

// Each text typed into the tab-stop edit, then OK: accepted, or refused with the class library's message
// while the dialog stays open.
TEST_F(DialogsTest, TabStopsAcceptOneToSixteenAndRefuseTheRest) {
    struct Case {
        const char* text;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"16", nullptr},
        {"1", nullptr},
        {"0", "Please enter an integer between 1 and 16."},
        {"17", "Please enter an integer between 1 and 16."},
        {"x", "Please enter a positive integer."},
        {"-3", "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        static const Case* current;
        current = &c;
        VLClearMessageBoxes();
        CSetTabStops d;
        d.m_nTabStops = 32 / 4;
        VLSetModalScript(IDD_TABSTOPS, [](HWND dlg, void*) {
            EXPECT_EQ(ItemText(dlg, IDC_TABSTOPS), "8");
            Retype(dlg, IDC_TABSTOPS, current->text);
            Click(dlg, IDOK);
            if (!current->message) return;
            // Still open, the message shown and the edit focused again; Cancel ends it.
            EXPECT_TRUE(IsWindow(dlg));
            ASSERT_EQ(VLMessageBoxes().size(), 1u);
            EXPECT_EQ(VLMessageBoxes()[0].text, current->message);
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_TABSTOPS));
            Click(dlg, IDCANCEL);
        });
        INT_PTR end = d.DoModal();
        EXPECT_EQ(end, c.message ? IDCANCEL : IDOK);
        if (!c.message) {
            EXPECT_EQ(d.m_nTabStops, UINT(std::stoul(c.text)));
            EXPECT_TRUE(VLMessageBoxes().empty());
        }
    }
}

struct AboutTexts {
    std::string memory, disk;
    int buttonCx = 0, buttonCy = 0;
};

AboutTexts RunAbout() {
    static AboutTexts texts;
    texts = AboutTexts{};
    VLSetModalScript(IDD_ABOUTBOX, [](HWND dlg, void*) {
        texts.memory = ItemText(dlg, IDC_PHYSMEM);
        texts.disk = ItemText(dlg, IDC_DISKSPACE);
        RECT rc;
        GetClientRect(GetDlgItem(dlg, IDC_ICONBUTTON), &rc);
        texts.buttonCx = rc.right, texts.buttonCy = rc.bottom;
        // For a person to look at: VL_LOOK_DIR=<folder>.
        if (const char* look = getenv("VL_LOOK_DIR"); look && *look)
            VLSaveWindowAsPng(dlg, (std::string(look) + "/nwnotes-about.png").c_str());
        Click(dlg, IDOK);
    });
    CNoteAboutDlg d;
    EXPECT_EQ(d.DoModal(), IDOK);
    return texts;
}

TEST_F(DialogsTest, AboutShowsTheMachinesMemoryAndTheCurrentDrivesFreeSpace) {
    std::string memTotal =
        Python("print([l.split()[1] for l in open('/proc/meminfo') if l.startswith('MemTotal:')][0])");
    // Free space moves while other programs write: the figure, taken between two readings of Python's,
    // lies between them (all three in whole KB).
    std::string statvfs = "import os; s=os.statvfs('" + Home() + "'); print(s.f_bavail * s.f_frsize // 1024)";
    bool same = false;
    AboutTexts t;
    std::string seen;
    for (int attempt = 0; attempt < 5 && !same; ++attempt) {
        unsigned long long before = std::stoull(Python(statvfs));
        t = RunAbout();
        unsigned long long after = std::stoull(Python(statvfs));
        const std::string unit = " KB Free";
        ASSERT_GT(t.disk.size(), unit.size()) << t.disk;
        ASSERT_EQ(t.disk.substr(t.disk.size() - unit.size()), unit) << t.disk;
        unsigned long long shown = std::stoull(t.disk);
        same = std::min(before, after) <= shown && shown <= std::max(before, after);
        seen += t.disk + " between " + std::to_string(before) + " and " + std::to_string(after) + "; ";
    }
    EXPECT_TRUE(same) << seen;
    EXPECT_EQ(t.memory, memTotal + " KB");
    // A machine of more than 4 GB shows all of it (a 32-bit status stops at 2 GB).
    if (std::stoull(memTotal) > 4ull * 1024 * 1024) {
        EXPECT_GT(std::stoull(t.memory), 4ull * 1024 * 1024);
    }
    EXPECT_EQ(t.buttonCx, 2 * GetSystemMetrics(SM_CXICON) + 8);
    EXPECT_EQ(t.buttonCy, 72);
}

TEST_F(DialogsTest, AboutShowsUnavailableWhenTheCurrentDrivesFolderIsGone) {
    // D: is a link to a folder the program works in; once the link is gone the drive has no folder.
    std::string target = Scratch("notes"), link = Scratch("drive-d");
    std::filesystem::create_directories(target);
    std::filesystem::create_directory_symlink(target, link);
    MapDrive('D', link);
    ASSERT_EQ(::chdir(target.c_str()), 0);
    char cwd[MAX_PATH];
    GetCurrentDirectory(MAX_PATH, cwd);
    ASSERT_EQ(cwd[0], 'D') << cwd;
    std::filesystem::remove(link);
    EXPECT_EQ(RunAbout().disk, "Unavailable");
}

} // namespace
