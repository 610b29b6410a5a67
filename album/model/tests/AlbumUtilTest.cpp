// The album's helpers: paths, drives, files held by others, the registry, dialog placement, the wildcard
// match and the masked blit.

#include "AlbumTestEnv.h"

#include "model/AddPrompts.h"
#include "model/AlbumUtil.h"

#include "base/CFile.h"
#include "base/DosPath.h"
#include "base/System.h"
#include "base/Win32File.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/SystemMetrics.h"
#include "settings/SettingsHooks.h"
#include "storage/Storage.h"
#include "ui/CWinApp.h"

#include <random>
#include <sys/wait.h>
#include <unistd.h>

// Checks the helpers by calling them with tabulated input and comparing the result with values
// written beside it; where a table is not enough, a Python script, a second process, real dialogs
// or bitmaps supply the other side. The tests build on AlbumTestEnv, which gives scratch paths and
// records message boxes instead of showing them. Tests that change process-wide state, such as the
// reported Windows version or the registry's write access, put it back themselves as soon as the
// checks that need it are done. Holder serves the file sharing test alone: Start must report
// success before the file is probed, and Stop must return before it is probed again.
TEST_F(AlbumTestEnv, PathPieces) {
    const struct {
        const char *path, *root, *below, *directory;
    } cases[] = {
        {"C:\\PICS\\A.BMP", "C:\\", "PICS\\A.BMP", "C:\\PICS\\"},
        {"\\\\SRV\\SHARE\\PICS\\A.BMP", "\\\\SRV\\SHARE\\", "PICS\\A.BMP", "\\\\SRV\\SHARE\\PICS\\"},
        {"//SRV/SHARE/PICS/A.BMP", "//SRV/SHARE/", "PICS/A.BMP", "//SRV/SHARE/PICS/"},
        {"\\/SRV/SHARE\\A.BMP", "\\/SRV/SHARE\\", "A.BMP", "\\/SRV/SHARE\\"},
        {"\\\\SRV\\SHARE", "\\\\SRV\\SHARE", "", "\\\\SRV\\"}, // no separator after the share
        {"\\\\SRV", "\\\\SRV", "", "\\\\"},
        {"C:/PICS\\SUB/A.BMP", "C:/", "PICS\\SUB/A.BMP", "C:/PICS\\SUB/"}, // mixed: the later one counts
        {"C:\\PICS/SUB\\A.BMP", "C:\\", "PICS/SUB\\A.BMP", "C:\\PICS/SUB\\"},
        {"A.BMP", "A.BMP", "", ""},
        {"\\PICS\\A.BMP", "\\", "PICS\\A.BMP", "\\PICS\\"},
        {"", "", "", ""},
    };
    // In each row root and below joined together give the path back, so the two functions have to
    // cut at the same place. The directory is cut on its own, just after the last separator of
    // either kind, and is empty when there is none.
    for (const auto& c : cases) {
        EXPECT_STREQ(RootOfPath(c.path), c.root) << c.path;
        EXPECT_STREQ(PathBelowRoot(c.path), c.below) << c.path;
        EXPECT_STREQ(DirectoryOfPath(c.path), c.directory) << c.path;
    }
    // Only a name of two or more characters before the first colon becomes a server: the colon
    // goes and two backslashes come in front. With SV:\DIR the colon is at index 2, so the path
    // changes; with :\DIR it is at index 0 and with A:B:C at index 1, so both come back as they
    // were.
    const struct {
        const char *in, *out;
    } unc[] = {
        {"SERVER:\\DIR", "\\\\SERVER\\DIR"},
        {"SV:\\DIR\\A.BMP", "\\\\SV\\DIR\\A.BMP"},
        {"C:\\DIR", "C:\\DIR"}, // a drive letter's colon stands at index 1
        {":\\DIR", ":\\DIR"},
        {"NOCOLON", "NOCOLON"},
        {"SRV:", "\\\\SRV"},
        {"A:B:C", "A:B:C"}, // only the first colon is looked at
    };
    for (const auto& c : unc)
        EXPECT_STREQ(VolumePathToUnc(c.in), c.out) << c.in;
}

TEST_F(AlbumTestEnv, WildMatchExamples) {
    // The two wildcard characters are arguments, so a row may redefine them. Note *ab against
    // xaab: the run may not settle on the first a, at index 1, because an a follows it and not a
    // b; the match must be tried again from index 2.
    const struct {
        const char *pattern, *text;
        BOOL caseSensitive;
        char run, single;
        BOOL match;
    } cases[] = {
        {"*.bmp", "Tree.BMP", FALSE, '*', '?', TRUE},
        {"*.bmp", "Tree.BMP", TRUE, '*', '?', FALSE},
        {"a?c", "abc", FALSE, '*', '?', TRUE},
        {"a?c", "abbc", FALSE, '*', '?', FALSE},
        {"bird*", "bird", FALSE, '*', '?', TRUE},
        {"a*b", "ab", FALSE, '*', '?', TRUE},
        {"a*b", "axyb", FALSE, '*', '?', TRUE},
        {"a*b", "ax", FALSE, '*', '?', FALSE},
        {"*ab", "xaab", FALSE, '*', '?', TRUE},
        {"*", "", FALSE, '*', '?', TRUE},
        {"", "", FALSE, '*', '?', TRUE},
        {"", "a", FALSE, '*', '?', FALSE},
        {"a", "", FALSE, '*', '?', FALSE},
        // The character after a run wildcard is compared as it is, even a wildcard.
        {"a*?c", "abc", FALSE, '*', '?', FALSE},
        {"a*?c", "ab?c", FALSE, '*', '?', TRUE},
        {"a**", "abc", FALSE, '*', '?', FALSE},
        {"a**", "ab*", FALSE, '*', '?', TRUE},
        // Trailing blanks and wildcards of the pattern, trailing blanks of the text are skipped at the end.
        {"ab?", "ab", FALSE, '*', '?', TRUE},
        {"ab ?* ", "ab", FALSE, '*', '?', TRUE},
        {"ab", "ab   ", FALSE, '*', '?', TRUE},
        {"ab", "a b", FALSE, '*', '?', FALSE},
        // The search's gap form: a blank stands for any gap, and there is no single wildcard.
        {"red car", "Red sports car", FALSE, ' ', '\0', TRUE},
        {"red car", "Red sports cat", FALSE, ' ', '\0', FALSE},
        {"r?d", "r?d", FALSE, ' ', '\0', TRUE},
        {"r?d", "red", FALSE, ' ', '\0', FALSE},
        {"\xC9T\xC9", "\xE9t\xE9", FALSE, '*', '?', TRUE}, // cp1252 letters fold too
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildMatch(c.pattern, c.text, c.caseSensitive, c.run, c.single), c.match)
            << "'" << c.pattern << "' against '" << c.text << "'";
}

TEST_F(AlbumTestEnv, WildMatchTriesEachPairOnce) {
    // No text here can match: the first has no b, the second ends in c while its pattern ends in
    // b, and the third has no x. The matcher therefore has to exhaust its choices, which is where
    // plain backtracking would explode. In the third, the ? after each * is compared literally, so
    // the text is filled with question marks to keep those choices open.
    const struct {
        const char* pattern;
        size_t repeat;
        char fill;
        const char* tail;
    } cases[] = {
        {"*a*a*a*a*a*a*b", 60, 'a', ""},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*b", 200, 'a', "c"},
        {"*?*?*?*?*?*x", 100, '?', ""},
    };
    for (const auto& c : cases) {
        std::string text(c.repeat, c.fill);
        text += c.tail;
        const size_t plen = std::strlen(c.pattern);
        EXPECT_FALSE(WildMatch(c.pattern, text.c_str(), FALSE, '*', '?'));
        // There are plen + 1 pattern positions and size + 1 text positions, the ends included, so
        // a matcher that visits no pair twice stays within the product. For the first row that is
        // 15 * 61 = 915. The counter must be read straight after the match it belongs to.
        EXPECT_LE(WildMatchPairsTried(), long((plen + 1) * (text.size() + 1))) << c.pattern;
        EXPECT_GT(WildMatchPairsTried(), 0);
    }
}

// Python's fnmatchcase on lower-cased input judges patterns that avoid the two quirks: nothing but a
// literal after a run wildcard, and a pattern that ends in a literal or a run wildcard after a literal.
TEST_F(AlbumTestEnv, WildMatchAgreesWithFnmatch) {
    // The fixed seed makes every run test the same pairs, so a failure can be repeated. Picking by
    // remainder instead of a library distribution keeps the sequence the same across standard
    // libraries too.
    std::mt19937 rng(64);
    // Few letters in both cases make matches likely and exercise case folding. Square brackets
    // must stay out, because fnmatch would read them as a character set.
    const std::string letters = "abAB.";
    auto pick = [&](const std::string& from) { return from[rng() % from.size()]; };
    std::string lines;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 3000; ++i) {
        std::string p;
        const int n = 1 + int(rng() % 7);
        for (int k = 0; k < n; ++k) {
            const unsigned r = rng() % 10;
            if (r < 2 && (p.empty() || p.back() != '*')) {
                p += '*';
                p += pick(letters); // a run wildcard is followed by a literal
            } else if (r < 4) {
                p += '?';
            } else {
                p += pick(letters);
            }
        }
        // WildMatch skips trailing wildcards of the pattern, so ab? matches ab, while fnmatch
        // insists on one more character. A letter after the final ? keeps the pair out of that
        // difference.
        if (p.back() == '?') p += pick(letters);
        // By now the pattern ends in a letter, so this star never follows another wildcard.
        if (rng() % 4 == 0) p += '*';
        // Zero to eight characters, so the empty text is covered. Without blanks in the letters,
        // the rule about trailing blanks never comes into play.
        std::string t;
        const int m = int(rng() % 9);
        for (int k = 0; k < m; ++k)
            t += pick(letters);
        pairs.emplace_back(p, t);
        // Only the judge's copies are lowered, since fnmatchcase tells cases apart. The stored
        // pair keeps its mixed case, and WildMatch has to do the folding itself.
        std::string lp = p, lt = t;
        for (char& ch : lp)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        for (char& ch : lt)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // Neither a tab nor a line break is among the letters, so the line splits cleanly. An
        // empty text leaves the tab at the end of the line; the script strips only the line break,
        // so it still gets two fields.
        lines += lp + "\t" + lt + "\n";
    }
    const std::string in = Scratch("pairs.txt"), script = Scratch("judge.py");
    WriteNativeFile(in, lines);
    // The script prints one digit for each line and nothing between them, which lets judged[i] be
    // the verdict on pairs[i].
    WriteNativeFile(script, "import fnmatch, sys\n"
                            "for line in open(sys.argv[1]):\n"
                            "    p, t = line.rstrip('\\n').split('\\t')\n"
                            "    print(1 if fnmatch.fnmatchcase(t, p) else 0, end='')\n");
    int rc = -1;
    const std::string judged = RunCommand(PythonPath() + " " + script + " " + in, &rc);
    ASSERT_EQ(rc, 0);
    // The loop below indexes judged by pair, so a short or noisy output has to end the test here.
    ASSERT_EQ(judged.size(), pairs.size());
    int matches = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const BOOL want = judged[i] == '1';
        matches += want;
        EXPECT_EQ(WildMatch(pairs[i].first.c_str(), pairs[i].second.c_str(), FALSE, '*', '?'), want)
            << "'" << pairs[i].first << "' against '" << pairs[i].second << "'";
    }
    EXPECT_GT(matches, 50); // the generated pairs do match now and then
}

TEST_F(AlbumTestEnv, DriveRootsUnderWin32s) {
    MapDrive('D', Scratch("cd"), 5, "PHOTOS");
    EXPECT_FALSE(IsWin32s());
    VLSetVersion(3, 10, 0, 0);
    EXPECT_TRUE(IsWin32s());
    // A root takes four bytes with its terminator and the list ends in one more zero, so three
    // roots need 3 * 4 + 1 = 13 bytes. A size of 12 has room for two, 2 * 4 + 1 = 9, and a size of
    // 4 for the closing zero alone. The result counts that zero as well. The strings are given
    // explicit lengths because they contain zeros.
    const struct {
        DWORD size;
        std::string want;
        DWORD result;
    } cases[] = {
        {64, std::string("c:\\\0d:\\\0z:\\\0\0", 13), 13},
        {12, std::string("c:\\\0d:\\\0\0", 9), 9}, // the third entry would leave no room for the end
        {5, std::string("c:\\\0\0", 5), 5},
        {4, std::string("\0", 1), 1},
    };
    for (const auto& c : cases) {
        // The buffer is longer than the smaller sizes passed in, and its filler shows a write past
        // the stated size: from index c.size on, every byte must still be x.
        std::string buf(64, 'x');
        EXPECT_EQ(ListDriveRoots(c.size, buf.data()), c.result) << c.size;
        EXPECT_EQ(buf.substr(0, c.want.size()), c.want) << c.size;
        EXPECT_EQ(buf.substr(c.size), std::string(64 - c.size, 'x')) << c.size;
    }
    VLResetVersion();
    EXPECT_FALSE(IsWin32s());
}

namespace {

// A second process holding a compound file open in a share mode, as the storage layer's holder does.
class Holder {
public:
    // A failed ASSERT leaves the test before its own Stop call; the destructor then still ends the
    // child and collects it.
    ~Holder() { Stop(); }
    // Starts the holder with the mode in hex and the path as arguments, then blocks until it
    // writes something or exits. The caller thus knows the outcome of the open before it goes on.
    // An empty result means that the pipes could not be made or that the child ended without a
    // word.
    std::string Start(const std::string& path, DWORD mode) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return "";
        const std::string prog = std::string(std::getenv("VL_BIN_DIR")) + "/vl_stg_hold";
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", unsigned(mode));
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The child must give up its copy of the write end, or its own standard input would
            // never reach end of file when Stop closes the parent's.
            close(in[1]);
            close(out[0]);
            execl(prog.c_str(), prog.c_str(), hex, path.c_str(), nullptr);
            // Reached only if the program could not be started. Unlike exit, _exit does not run
            // the test program's exit handlers or flush its copied output buffers in the child.
            _exit(127);
        }
        close(in[0]);
        // With the parent's copy of the write end closed, the read below returns zero if the child
        // dies before writing, instead of waiting forever.
        close(out[1]);
        // Kept open for as long as the file is to be held, since closing it is how Stop tells the
        // child to finish.
        m_stdin = in[1];
        char line[32] = {};
        const ssize_t n = read(out[0], line, sizeof line - 1);
        close(out[0]);
        return n > 0 ? std::string(line, size_t(n)) : "";
    }
    // Closes the child's standard input and waits for it to exit, so the file is no longer held by
    // it on return. No signal is sent: the wait relies on the holder ending at end of input.
    // Resetting both members makes a second call, such as the destructor's, do nothing.
    void Stop() {
        if (m_stdin >= 0) close(m_stdin);
        m_stdin = -1;
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
};

} // namespace

TEST_F(AlbumTestEnv, FileExistsNeedsReadSharing) {
    const std::string native = Scratch("held.tav");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(native.c_str(), 0x11012, 0, &root), S_OK);
    ASSERT_EQ(root->Commit(0), S_OK);
    // The test has to let go of its own storage first, or FileExists would be probing against this
    // handle and not against the holder's.
    root->Release();
    const CString dos = VLNativeToDos(native);
    EXPECT_TRUE(FileExists(dos));
    EXPECT_FALSE(FileExists(VLNativeToDos(Scratch("missing.tav"))));
    const struct {
        DWORD mode;
        BOOL exists;
    } cases[] = {
        {0x10012, FALSE}, // read-write, exclusive: readers are denied
        {0x10010, FALSE}, // read, exclusive
        {0x10020, TRUE},  // reads and denies writers only
        {0x10040, TRUE},  // reads and denies nothing
        {0x10042, FALSE}, // writes: an open that shares only reading cannot stand beside it
    };
    for (const auto& c : cases) {
        Holder other;
        // If the holder had not opened the file, the answer of FileExists would say nothing about
        // the mode, so the test stops here.
        ASSERT_EQ(other.Start(native, c.mode), "00000000\n") << std::hex << c.mode;
        EXPECT_EQ(FileExists(dos), c.exists) << std::hex << c.mode;
        other.Stop();
        // The same file is found again once the holder is gone, which ties a FALSE above to the
        // share mode and not to the file.
        EXPECT_TRUE(FileExists(dos));
    }
}

TEST_F(AlbumTestEnv, RegistryReadsForReadingOnly) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Vendor\\Editor", &key), ERROR_SUCCESS);
    // The length of 17 counts the terminator after the 16 characters of the path.
    ASSERT_EQ(RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\EDIT\\EDIT.EXE"), 17),
              ERROR_SUCCESS);
    // The four bytes are the number 7 with its low byte first. Read as text, that is one character
    // followed by a zero, hence the length of 1 expected below.
    ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x07\0\0\0"), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // RegSetValue writes the default value of a subkey named Old, not a value named Old under
    // Editor. Only the Win32s reading at the end finds it.
    ASSERT_EQ(RegSetValue(HKEY_CURRENT_USER, "Software\\Vendor\\Editor\\Old", REG_SZ, "C:\\OLD.EXE", 10),
              ERROR_SUCCESS);
    DWORD type = 0;
    // A key that may be read but not changed.
    VLSetRegistryWriteAccessDenied(true);
    // Shows that the denial is in force: asking for full access fails. The reads that follow can
    // then succeed only by asking for less.
    HKEY probe = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor\\Editor", 0, KEY_ALL_ACCESS, &probe),
              ERROR_ACCESS_DENIED);
    SResString path = RegistryReadString(HKEY_CURRENT_USER, "Software\\Vendor\\Editor", "Path", 260, &type);
    EXPECT_STREQ(path.GetText(), "C:\\EDIT\\EDIT.EXE");
    EXPECT_EQ(type, REG_SZ);
    SResString count = RegistryReadString(HKEY_CURRENT_USER, "Software\\Vendor\\Editor", "Count", 260, &type);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(count.GetText().GetLength(), 1);
    VLSetRegistryWriteAccessDenied(false);
    const struct {
        const char *key, *value;
        DWORD size;
    } empty[] = {
        {"Software\\Vendor\\Missing", "Path", 260},
        {"Software\\Vendor\\Editor", "Missing", 260},
        {"Software\\Vendor\\Editor", "Path", 8}, // too long for the buffer
    };
    // On the first pass type still holds REG_DWORD from the count, so these rows also show that a
    // failed read sets it to REG_SZ. The last row fails because 17 bytes do not fit in 8.
    for (const auto& c : empty) {
        SResString s = RegistryReadString(HKEY_CURRENT_USER, c.key, c.value, c.size, &type);
        EXPECT_STREQ(s.GetText(), "") << c.key << " " << c.value;
        EXPECT_EQ(type, REG_SZ);
    }
    // Win32s reads the default value of the subkey that the value name names.
    VLSetVersion(3, 10, 0, 0);
    SResString old = RegistryReadString(HKEY_CURRENT_USER, "Software\\Vendor\\Editor", "Old", 260, &type);
    EXPECT_STREQ(old.GetText(), "C:\\OLD.EXE");
    VLResetVersion();
}

TEST_F(AlbumTestEnv, DeleteFileQuietlyReportsOnlyRealErrors) {
    const std::string native = Scratch("thumb.tmp");
    WriteNativeFile(native, "x");
    SResString path(VLNativeToDos(native));
    DeleteFileQuietly(path);
    EXPECT_NE(access(native.c_str(), F_OK), 0);
    DeleteFileQuietly(path); // gone already: silent
    EXPECT_TRUE(VLMessageBoxes().empty());

    // A read-only file is there but cannot be deleted, which unlike a missing one has to be
    // reported. The environment records the box without showing it.
    WriteNativeFile(native, "x");
    ASSERT_TRUE(SetFileAttributes(path.GetText(), FILE_ATTRIBUTE_READONLY));
    DeleteFileQuietly(path);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_NE(VLMessageBoxes()[0].text.find(path.GetText().c_str()), std::string::npos);
}

TEST_F(AlbumTestEnv, CenterDialogPlacements) {
    // The expected places are worked out for this screen size, so any other size ends the test at
    // once.
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    CWinApp app("Pictavia");
    HWND mainWnd =
        CreateWindowEx(0, "STATIC", "", WS_POPUP, 100, 50, 800, 600, nullptr, nullptr, nullptr, nullptr);
    // Placement depends on whether the parent is the application's main window, so the application
    // must know this one before the first row runs.
    app.m_pMainWnd = CWnd::FromHandle(mainWnd);
    // The rules follow from the parent's place and size. In the last row the parent spans -300 to
    // 200 and -200 to 100, so centring gives at most -50 both ways and any such place is raised to
    // 0.
    const struct {
        const char* what;
        RECT parent;       // left -1: none; left -2: the main window
        char xRule, yRule; // c: centred, i: 16 units inside, t: caption rule, s: where it was, 0: raised to 0
    } cases[] = {
        {"main window", {-2, 0, 0, 0}, 'c', 't'},
        {"large parent", {40, 60, 940, 700}, 'c', 'c'},
        {"small parent", {200, 100, 400, 200}, 'i', 'i'},
        {"no parent", {-1, 0, 0, 0}, 'c', 'c'},
        {"leaves the screen", {900, 700, 1000, 760}, 's', 's'},
        {"above the screen", {-300, -200, 200, 100}, '0', '0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND parent = c.parent.left == -2 ? mainWnd
                      : c.parent.left == -1
                          ? nullptr
                          : CreateWindowEx(0, "STATIC", "", WS_POPUP, c.parent.left, c.parent.top,
                                           c.parent.right - c.parent.left, c.parent.bottom - c.parent.top,
                                           nullptr, nullptr, nullptr, nullptr);
        SImportSaveDialog dlg(parent ? CWnd::FromHandle(parent) : nullptr);
        ASSERT_TRUE(dlg.Create(189, parent ? CWnd::FromHandle(parent) : nullptr));
        ASSERT_EQ(::GetParent(dlg.GetSafeHwnd()), parent);
        // A known starting place that no other rule produces, so a dialog left where it was can be
        // told from one that was moved.
        dlg.SetWindowPos(nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RECT d{}, p{};
        dlg.GetWindowRect(&d);
        const int w = d.right - d.left, h = d.bottom - d.top;
        if (parent)
            ::GetWindowRect(parent, &p);
        else
            p = RECT{0, 0, 1024, 768};
        // Dialog units depend on the dialog's font, so the dialog itself converts them to pixels.
        // The assertion below makes sure that 16 units are more than 16 pixels, or mixing up the
        // two would go unnoticed.
        RECT units{0, 0, 16, 16}, eight{0, 0, 0, 8};
        MapDialogRect(dlg.GetSafeHwnd(), &units);
        MapDialogRect(dlg.GetSafeHwnd(), &eight);
        ASSERT_GT(units.right, 16);

        CenterDialog(&dlg);
        RECT r{};
        dlg.GetWindowRect(&r);
        const int cx = p.left + (p.right - p.left - w) / 2, cy = p.top + (p.bottom - p.top - h) / 2;
        const int wantX = c.xRule == 'c'   ? cx
                          : c.xRule == 'i' ? p.left + units.right
                          : c.xRule == 's' ? 5
                                           : 0;
        // Under the caption rule the dialog sits 36 pixels and 8 dialog units below the parent's
        // top. For the main window, whose top is at 50, that is 86 plus the converted units.
        const int wantY = c.yRule == 'c'   ? cy
                          : c.yRule == 't' ? p.top + 2 * 18 + eight.bottom
                          : c.yRule == 'i' ? p.top + units.bottom
                          : c.yRule == 's' ? 7
                                           : 0;
        EXPECT_EQ(r.left, wantX);
        EXPECT_EQ(r.top, wantY);
        EXPECT_EQ(r.right - r.left, w);
        EXPECT_EQ(r.bottom - r.top, h);
        // The dialog goes before the parent that owns it. The main window is spared, as it belongs
        // to the application until the loop is over.
        dlg.DestroyWindow();
        if (parent && parent != mainWnd) DestroyWindow(parent);
    }
    app.m_pMainWnd = nullptr;
    DestroyWindow(mainWnd);
}

TEST_F(AlbumTestEnv, MaskedBltKeepsTheTransparentParts) {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    // Gives the DC a 32-bit bitmap of its own to draw on, deep enough for GetPixel to return the
    // very colour that SetPixel wrote.
    auto makeDC = [&](CDC& dc, CBitmap& bm, int w, int h) {
        dc.CreateCompatibleDC(&screen);
        bm.CreateBitmap(w, h, 1, 32, nullptr);
        dc.SelectObject(&bm);
    };
    CDC dest, mask, image;
    CBitmap destBm, maskBm, imageBm;
    makeDC(dest, destBm, 6, 6);
    makeDC(mask, maskBm, 4, 4);
    makeDC(image, imageBm, 4, 4);
    const COLORREF back = RGB(10, 200, 30);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            dest.SetPixel(x, y, back);
    // Each source pixel gets a colour of its own, so a copy shifted by a single pixel shows up.
    auto imageColour = [](int x, int y) { return RGB(40 * x + 20, 50 * y + 10, 99); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            image.SetPixel(x, y, imageColour(x, y));
            mask.SetPixel(x, y, (x + y) % 2 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255)); // black: opaque
        }
    // Copies 3 by 3 pixels from (1,0) of image and mask to (1,2) of the destination. Target (1,2)
    // takes source (1,0), whose sum is odd and mask white, so the background stays. Target (2,2)
    // takes source (2,0), which is black in the mask, and becomes RGB(100, 10, 99).
    MaskedBlt(&dest, 1, 2, 3, 3, &mask, 1, 0, &image);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Undoes the offsets of the call: minus the target's corner, plus the source's. The
            // whole 6 by 6 area is checked, so a pixel written outside the rectangle is found as
            // well.
            const int sx = x - 1 + 1, sy = y - 2;
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 5;
            const bool opaque = inside && (sx + sy) % 2 == 0;
            EXPECT_EQ(dest.GetPixel(x, y), opaque ? imageColour(sx, sy) : back) << x << "," << y;
        }
}
