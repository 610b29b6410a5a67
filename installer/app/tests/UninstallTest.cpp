/*
 * Runs the installer with /U against the log of an installation and checks which files, folders,
 * registry keys and shortcuts go and which stay, and then how the process ends. The Uninstall
 * fixture builds such an installation next to files, keys and links that are not its own; its
 * tests go from the question on page 1545 through the removal on 1546 to 1547, or to 116 when
 * cancelled. Page factories replace 1546 with subclasses that record or cancel. The Exit tests
 * call ExitInstance directly and look at posted messages, recorded spawns or a forked child.
 */
#include "InstallerFixture.h"

#include "velsetup/CProgman.h"
#include "velsetup/UninstallPages.h"

#include "base/Clock.h"
#include "base/DosPath.h"
#include "base/Process.h"
#include "base/StateDirs.h"
#include "settings/Registry.h"
#include "shell/ShellLink.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An installation in "inst" with its log, taken off again with /U.
class Uninstall : public InstallerFixture {
protected:
    void SetUp() override {
        InstallerFixture::SetUp();
        // The key "Tools Data" is named only here and not in the log below, so its removal shows
        // that the script's registry section counts as well as the logged keys.
        WriteScript("[interface]\n"
                    "PMGroup = \"Tools\"\n"
                    "UnWelcomeTitle = \"Remove Tools\"\n"
                    "UnWelcomeText = \"This removes Tools.\"\n"
                    "UninstallProgressTitle = \"Removing\"\n"
                    "UnDoneTitle = \"Removed\"\n"
                    "UnDoneText = \"Tools is gone.\"\n"
                    "ReallyCancelMBTitle = \"Stop\"\n"
                    "ReallyCancelMBText = \"Really stop?\"\n"
                    "AbortedTitle = \"Aborted\"\n"
                    "[Registry]\nkey = \"HKEY_CURRENT_USER\\Software\\Tools Data\"\noption = -1\n");
        const std::string inst = Inst();
        fs::create_directories(inst + "/sub/deeper");
        fs::create_directories(inst + "/other");
        // The log names data.dat for destination 1 only, so sub/data.dat has to go while
        // other/data.dat, of the same name, has to stay.
        for (const char* f : {"view.exe", "readme.txt", "kept.dll", "sub/data.dat", "other/data.dat"})
            WriteNativeFile(inst + "/" + f, f);
        // Neither this file nor theirs.txt appears among the logged files, so both must survive,
        // and with them the folders they lie in.
        WriteNativeFile(inst + "/own.txt", "the user's");
        WriteNativeFile(inst + "/other/theirs.txt", "another program's");
        // Lies right beside "inst", where the logged name ..\evil.txt would lead.
        WriteNativeFile(Scratch("evil.txt"), "outside");
        // Without write permission the file counts as read-only, and the removal has to get past
        // that.
        fs::permissions(inst + "/readme.txt", fs::perms::owner_write, fs::perm_options::remove);
        // A destination line is index=name|parent|path, with -1 for no parent: "deeper" lies in 1,
        // "sub", which lies in 0. A file line starts with the index of its destination; the second
        // number is 1 for files to remove and 0 for kept.dll, which stays.
        const std::string dos = Dos(inst);
        // Both readme.txt's and kept.dll's targets get shortcuts; readme's points elsewhere.
        WriteNativeFile(inst + "/default.log", "[destinations]\r\n"
                                               "0=INST|-1|" +
                                                   dos +
                                                   "\\\r\n"
                                                   "1=sub|0|" +
                                                   dos +
                                                   "\\sub\\\r\n"
                                                   "2=deeper|1|" +
                                                   dos +
                                                   "\\sub\\deeper\\\r\n"
                                                   "3=other|0|" +
                                                   dos +
                                                   "\\other\\\r\n"
                                                   "[groups]\r\n"
                                                   "Program=Program|The program||1|1|1\r\n"
                                                   "[Program]\r\n"
                                                   "view.exe=0|1|0\r\n"
                                                   "readme.txt=0|1|0\r\n"
                                                   "kept.dll=0|0|0\r\n"
                                                   "missing.txt=0|1|0\r\n"
                                                   "data.dat=1|1|0\r\n"
                                                   "..=0|1|0\r\n"
                                                   "..\\evil.txt=0|1|0\r\n"
                                                   "C:evil.txt=0|1|0\r\n"
                                                   "[targets]\r\n"
                                                   "view.exe=0|0|0|Viewer|/x||" +
                                                   dos +
                                                   "\\view.exe\r\n"
                                                   "kept.dll=0|0|0|Kept|||" +
                                                   dos +
                                                   "\\kept.dll\r\n"
                                                   "readme.txt=0|0|0|Read Me|||" +
                                                   dos +
                                                   "\\elsewhere\\readme.txt\r\n"
                                                   "[Registry]\r\n"
                                                   "HKEY_CURRENT_USER\\Software\\Tools=x\r\n"
                                                   "HKEY_CURRENT_USER\\Software\\Tools\\Paths=x\r\n");
        // Creating Tools\Paths creates Tools on the way. "Theirs" stands in neither the log nor
        // the script and must be left alone.
        for (const char* key : {"Software\\Tools\\Paths", "Software\\Tools Data", "Software\\Theirs"}) {
            HKEY h = nullptr;
            ASSERT_EQ(
                RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                ERROR_SUCCESS);
            RegCloseKey(h);
        }
        // The shortcuts as the install made them, and another program's in the same group.
        CDestinationTable destinations(CFileSpec("C:\\"));
        destinations.SetPath(0, (dos + "\\").c_str());
        CTargetMap targets;
        for (auto [file, title] : {std::pair{"view.exe", "Viewer"}, {"kept.dll", "Kept"}}) {
            auto* t = new CTarget;
            t->m_key = file;
            t->m_title = title;
            t->m_programPath = CFileSpec((dos + "\\" + file).c_str());
            targets.Add(t);
        }
        // Has the title of the logged readme.txt target but another program path. A removal that
        // went by title alone would take this link away.
        auto* theirs = new CTarget;
        theirs->m_key = "own.txt";
        theirs->m_title = "Read Me";
        theirs->m_programPath = CFileSpec((dos + "\\own.txt").c_str());
        targets.Add(theirs);
        // Exporting is on only while the shortcuts are made and off again before a test starts the
        // uninstall.
        VLExportLinksToDesktop(true);
        MakeProgramItems(targets, destinations, "Tools");
        VLExportLinksToDesktop(false);
        // All three links must exist at this point; otherwise a link that was never made would
        // later pass for one that was removed.
        ASSERT_EQ(Links(), (std::vector<std::string>{"Kept.lnk", "Read Me.lnk", "Viewer.lnk"}));
    }
    std::string Inst() const { return Scratch("inst"); }
    static std::string Dos(const std::string& native) { return std::string(VLNativeToDos(native)); }
    // /U asks for the uninstall and /D: names the installed folder, whose default.log says what to
    // remove.
    BOOL StartUninstall() { return Start({"/U", "/D:" + Dos(Inst())}); }
    // An absent group folder counts as no links, since removing the last link may take the folder
    // with it.
    std::vector<std::string> Links() const {
        std::vector<std::string> out;
        const std::string dir = VLWindowsDirNative() + "/Start Menu/Programs/Tools";
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir))
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The folder must exist; the iterator throws otherwise.
    static std::vector<std::string> Tree(const std::string& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Any failure to open the key counts as absent. The handle is closed at once, so the check
    // leaves nothing open on the key.
    static bool KeyExists(const char* key) {
        HKEY h = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        RegCloseKey(h);
        return true;
    }
};

// Global because the factory is a plain function that cannot be handed the test's own list. The
// test empties it before it starts.
std::vector<std::string> g_shown;

// The removal page noting what its file line showed for each file.
CWizardDialog* WatchedRemoval(LONG id) {
    struct Watch : CUninstallDialog {
        BOOL ShowRemovedFile(LPCSTR path) override {
            // The base class goes first, since it is the one that writes the path into control
            // 1031, which is read back afterwards. Its answer is passed on unchanged, so watching
            // does not alter the removal.
            const BOOL go = CUninstallDialog::ShowRemovedFile(path);
            char text[512] = {};
            ::GetDlgItemText(m_hWnd, 1031, text, sizeof text);
            g_shown.push_back(text);
            return go;
        }
    };
    return id == 1546 ? new Watch : nullptr;
}

TEST_F(Uninstall, ContinueRemovesWhatTheInstallationPutThereAndNothingElse) {
    g_shown.clear();
    ASSERT_TRUE(StartUninstall());
    ASSERT_EQ(Page(), 1545u);
    EXPECT_EQ(ControlText(1032), "This removes Tools.");
    EXPECT_NE(Control(1000), nullptr);
    // Early enough, because page 1546 is built only when OK is pressed on the question.
    SetExtraPageFactory(&WatchedRemoval);
    Click(IDOK);
    ASSERT_EQ(Page(), 1547u);
    EXPECT_EQ(ControlText(1033), "Tools is gone.");
    // The paths come in log order. kept.dll is shown although it stays, and data.dat resolves
    // through destination 1 to sub\data.dat.
    const std::string dos = Dos(Inst());
    // Every plain name is shown, the missing file too; the names that reach outside are not even tried.
    EXPECT_EQ(g_shown, (std::vector<std::string>{dos + "\\view.exe", dos + "\\readme.txt", dos + "\\kept.dll",
                                                 dos + "\\missing.txt", dos + "\\sub\\data.dat"}));
    // The read-only file went; the kept file, the user's own and the other folder's stay; the emptied
    // folders went, the one with another program's file did not; nothing outside was touched.
    EXPECT_EQ(Tree(Inst()), (std::vector<std::string>{"kept.dll", "other", "other/data.dat",
                                                      "other/theirs.txt", "own.txt"}));
    EXPECT_TRUE(fs::exists(Scratch("evil.txt")));
    // The kept file's shortcut goes with its log line; one whose target points elsewhere stays.
    EXPECT_EQ(Links(), std::vector<std::string>{"Read Me.lnk"});
    EXPECT_FALSE(KeyExists("Software\\Tools"));
    EXPECT_FALSE(KeyExists("Software\\Tools Data"));
    EXPECT_TRUE(KeyExists("Software\\Theirs"));
    // The log goes once the removal has run to its end; a cancelled run keeps it.
    EXPECT_FALSE(fs::exists(Inst() + "/default.log"));
    // The built-in folders are never removed, even when empty.
    EXPECT_TRUE(fs::exists(VLTempDirNative()));
    EXPECT_TRUE(fs::exists(VLWindowsDirNative()));
    // Not one message box may have come up on the way, not even for missing.txt.
    EXPECT_TRUE(BoxTexts().empty());
    Click(IDOK);
    EXPECT_FALSE(MainWindowAlive());
}

// Nothing has been removed while the question is still open, so Cancel goes straight to page 116
// without the "Really stop?" box.
TEST_F(Uninstall, CancelOnTheQuestionEndsWithoutAskingAndRemovesNothing) {
    ASSERT_TRUE(StartUninstall());
    Click(IDCANCEL);
    EXPECT_EQ(Page(), 116u);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(fs::exists(Inst() + "/view.exe"));
    EXPECT_TRUE(fs::exists(Inst() + "/default.log"));
}

// The removal page as if its Cancel had been pressed before the first file.
CWizardDialog* CancelledRemoval(LONG id) {
    struct Cancelled : CUninstallDialog {
        BOOL OnInitDialog() override {
            // The page has to be initialised before Cancel is pressed on it. The call comes from
            // within OnInitDialog, ahead of the first file.
            CUninstallDialog::OnInitDialog();
            OnCancel();
            return TRUE;
        }
    };
    return id == 1546 ? new Cancelled : nullptr;
}

TEST_F(Uninstall, CancelDuringTheRemovalEitherGoesOnOrStopsWithTheLogKeptForAnotherRun) {
    SetExtraPageFactory(&CancelledRemoval);
    ASSERT_TRUE(StartUninstall());
    // The answer is queued before the click, because the box opens while Click is still running.
    // IDNO means the removal goes on to its end.
    Answer({IDNO});
    Click(IDOK);
    EXPECT_EQ(Page(), 1547u);
    // Title and text come from the script's two ReallyCancelMB entries, joined by a colon.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Stop: Really stop?"});
    EXPECT_FALSE(fs::exists(Inst() + "/default.log"));

    // The first half removed the installation, so the second needs a fresh one.
    TearDown();
    SetUp();
    SetExtraPageFactory(&CancelledRemoval);
    ASSERT_TRUE(StartUninstall());
    Answer({IDYES});
    Click(IDOK);
    EXPECT_EQ(Page(), 116u);
    // Stopped at the first file: every file, key, folder and shortcut is still there, and the log.
    EXPECT_TRUE(fs::exists(Inst() + "/view.exe"));
    EXPECT_TRUE(fs::exists(Inst() + "/sub/data.dat"));
    EXPECT_TRUE(fs::exists(Inst() + "/default.log"));
    EXPECT_TRUE(KeyExists("Software\\Tools\\Paths"));
    EXPECT_EQ(Links().size(), 3u);

    // The log lets the next run finish the job.
    m_app->m_pMainWnd->DestroyWindow();
    // ExitInstance after an uninstall would replace this process with remove.bat; recording makes
    // it note the spawn instead, and the test lives on.
    VLRecordSpawns(true);
    m_app->ExitInstance();
    VLRecordSpawns(false);
    // The old application object is destroyed before the next one is built, so that the two never
    // exist side by side.
    m_app.reset();
    m_app = std::make_unique<CInstallApp>();
    // Back to the real removal page; the cancelling one would stop this run as well.
    SetExtraPageFactory(nullptr);
    ASSERT_TRUE(StartUninstall());
    Click(IDOK);
    EXPECT_EQ(Page(), 1547u);
    EXPECT_EQ(Tree(Inst()), (std::vector<std::string>{"kept.dll", "other", "other/data.dat",
                                                      "other/theirs.txt", "own.txt"}));
}

// The end of the run: the caller is told, and after an uninstall "remove.bat" takes over.
class Exit : public InstallerFixture {
protected:
    // The 0x53A messages waiting for this thread, each as its two parameters.
    static std::vector<std::pair<WPARAM, LPARAM>> Posted() {
        // Messages are taken off the queue as they are read, so a second call returns only those
        // posted since the first.
        std::vector<std::pair<WPARAM, LPARAM>> out;
        MSG msg;
        // The layer hands out a pending quit whatever the filter says.
        while (::PeekMessage(&msg, nullptr, WM_SETUP_FINISHED, WM_SETUP_FINISHED, PM_REMOVE))
            if (msg.message == WM_SETUP_FINISHED) out.emplace_back(msg.wParam, msg.lParam);
        return out;
    }
    // May be called twice: the window is destroyed only if there still is one, while ExitInstance
    // runs each time.
    void Finish() {
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        m_app->ExitInstance();
    }
};

TEST_F(Exit, TheCallerGivenWithTIsToldOnceAndNobodyWithout) {
    VLRecordSpawns(true);
    // The test thread names itself as the caller, so the message ends up in its own queue, where
    // Posted can find it.
    const std::string me = "/T:" + std::to_string(::GetCurrentThreadId());
    struct Case {
        std::vector<std::string> arguments;
        size_t told;
    };
    const Case cases[] = {{{me}, 1}, {{me, "/U"}, 1}, {{}, 0}, {{"/U"}, 0}};
    for (const Case& c : cases) {
        // Empties the queue, so that nothing left from the round before is counted.
        Posted();
        m_app.reset();
        m_app = std::make_unique<CInstallApp>();
        ASSERT_TRUE(Start(c.arguments));
        Finish();
        // The second call must not post again: the count stays at 1 with /T and at 0 without.
        Finish();
        const auto told = Posted();
        ASSERT_EQ(told.size(), c.told) << c.arguments.size();
        for (const auto& [w, l] : told) {
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(l, 0);
        }
    }
    VLRecordSpawns(false);
}

TEST_F(Exit, AfterAnUninstallRemoveBatTakesOverASecondLaterAndTheEmptiedFolderGoes) {
    const std::string inst = Scratch("inst");
    fs::create_directories(inst);
    // The only file in the folder. The spawn is merely recorded and no batch file runs, so when
    // the folder is gone at the end, the exit itself has removed both.
    WriteNativeFile(inst + "/unsetup.exe", "x");
    VLRecordSpawns(true);
    ASSERT_TRUE(Start({"/U", "/D:" + std::string(VLNativeToDos(inst))}));
    // The fixture's clock is not the real one, so the wait can be checked as exactly 1000 ticks.
    // The unsigned difference holds even if the counter wraps in between.
    const DWORD before = VLGetClock().TickCount();
    Finish();
    EXPECT_EQ(VLGetClock().TickCount() - before, 1000u);
    const auto& spawns = VLRecordedSpawns();
    ASSERT_EQ(spawns.size(), 1u);
    // _P_OVERLAY replaces the running process instead of starting a second one beside it.
    EXPECT_EQ(spawns[0].mode, _P_OVERLAY);
    const std::string batch = std::string(VLNativeToDos(Medium())) + "\\remove.bat";
    EXPECT_EQ(spawns[0].cmdname, batch);
    // The batch file's own path is the only argument, in the place where a program finds its own
    // name.
    EXPECT_EQ(spawns[0].args, std::vector<std::string>{batch});
    EXPECT_FALSE(fs::exists(inst));
    VLRecordSpawns(false);
}

TEST_F(Exit, TheRealRemoveBatRunsInPlaceOfTheProgramAndWithoutOneTheExitGoesOn) {
    const std::string marker = Scratch("ran");
    // Written in shell syntax, because here the batch file is really run, and by a shell. The
    // marker file proves that it was.
    WriteNativeFile(Medium() + "/remove.bat", "echo ran > '" + marker + "'\n");
    ASSERT_TRUE(Start({"/U"}));
    // Puts the real clock back, so that the second before the batch file truly passes and can be
    // measured from outside.
    VLSetClock(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // A successful overlay never returns, so it happens in a child; in the parent it would end the
    // whole test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Finish();
        // Reached only if Finish returns, so 97 means that nothing replaced the process. _exit
        // keeps the child from running the exit handlers it shares with the parent.
        _exit(97);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The shell's exit code, not the program's: the batch file replaced it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(marker));
    // Only a lower bound, as a busy machine may take longer.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 1000);

    // With the batch file gone the overlay cannot happen, so Finish has to return and the second
    // child ends with 97.
    fs::remove(Medium() + "/remove.bat");
    const pid_t plain = fork();
    ASSERT_GE(plain, 0);
    if (plain == 0) {
        Finish();
        _exit(97);
    }
    ASSERT_EQ(waitpid(plain, &status, 0), plain);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 97) << status;
}

} // namespace
