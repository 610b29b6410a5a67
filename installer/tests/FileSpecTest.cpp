/*
 * Checks the path class against tables of DOS paths and against real files under a temporary root.
 * The plain tests work on strings alone: splitting a path, changing one part and rebuilding the
 * whole, and the small backslash helpers. The fixture tests create native files and then ask about
 * them through DOS paths, which the platform layer maps to native ones. Around each of these the
 * fixture compares the current directory before and after, because relative paths resolve against
 * it and a stray change would leak into later work. The last test relies on the fixed sequence of
 * the random generator to predict generated names.
 */
#include "installer/CFileSpec.h"

#include "base/CFile.h"
#include "base/DosPath.h"
#include "base/Drives.h"
#include "base/Win32File.h"
#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CRuntime.h"

namespace fs = std::filesystem;

namespace {

std::string CurrentDirectory() {
    // Zeroed so that a call which writes nothing gives an empty string rather than leftover bytes.
    char buf[MAX_PATH + 1] = {};
    GetCurrentDirectory(DWORD(sizeof buf), buf);
    return buf;
}

// Every test but ChangeTo's own must leave the process where it was.
class FileSpec : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // Taken after the base set-up, so that it records the directory the test body starts in.
        m_cwd = CurrentDirectory();
    }
    void TearDown() override {
        // Checked before the base class tears the environment down, while the current directory is
        // still the one the test left.
        if (!m_movesCurrentDirectory) {
            EXPECT_EQ(CurrentDirectory(), m_cwd);
        }
        PlatformTestEnv::TearDown();
    }
    // A test that changes the directory on purpose sets this to switch off the check in TearDown.
    bool m_movesCurrentDirectory = false;

private:
    std::string m_cwd;
};

} // namespace

TEST(CFileSpec, SplitsIntoDriveDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        const char *drive, *dir, *name, *ext, *nameExt;
    };
    // The drive comes without its colon, and the directory loses its closing backslash unless it
    // is the root. Forward slashes also separate, but "dir/sub/" keeps its last one. The last dot
    // parts name from extension, so "file.tar.gz" gives "file.tar" and "gz", and ".profile" is all
    // extension. For ".." the name is "." and the extension empty, and GetNameExt then adds no
    // dot, giving ".".
    const Case cases[] = {
        {"C:\\", "C", "\\", "", "", ""},
        {"C:\\APP\\SETUP.EXE", "C", "\\APP", "SETUP", "EXE", "SETUP.EXE"},
        {"C:\\APP\\SUB\\", "C", "\\APP\\SUB", "", "", ""},
        {"\\APP\\A.B.C", "", "\\APP", "A.B", "C", "A.B.C"},
        {"README", "", "", "README", "", "README"},
        {"D:FILE.TXT", "D", "", "FILE", "TXT", "FILE.TXT"},
        {"dir/sub/file.tar.gz", "", "dir/sub/", "file.tar", "gz", "file.tar.gz"},
        {"..", "", "", ".", "", "."},
        {".profile", "", "", "", "profile", ".profile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CString drive, dir, name, ext;
        CFileSpec spec(c.path);
        spec.Split(&drive, &dir, &name, &ext);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
        EXPECT_EQ(spec.GetNameExt(), c.nameExt);
        // Parts the caller does not want may be passed as null.
        spec.Split(nullptr, nullptr, &name, nullptr);
        EXPECT_EQ(name, c.name);
    }
}

// Each case applies one operation to a starting path, then compares the whole path, so a setter
// that disturbs a neighbouring part shows up. The getters must leave the path as it was.
TEST(CFileSpec, OperationsRebuildThePath) {
    using Op = std::function<void(CFileSpec&, CString&)>;
    struct Case {
        const char* what;
        const char* start;
        Op op;
        const char* path;
        const char* out;
    };
    const Case cases[] = {
        {"SetDirectory", "C:\\X.TXT", [](CFileSpec& s, CString&) { s.SetDirectory("APP"); }, "C:\\APP\\X.TXT",
         ""},
        {"AppendDirectory strips its leading backslash", "C:\\APP\\X.TXT",
         [](CFileSpec& s, CString&) { s.AppendDirectory("\\SUB"); }, "C:\\APP\\SUB\\X.TXT", ""},
        {"UpDirectory reports what it removed", "C:\\APP\\SUB\\X.TXT",
         [](CFileSpec& s, CString& out) { s.UpDirectory(&out); }, "C:\\APP\\X.TXT", "SUB"},
        {"the whole chain", "C:\\X.TXT",
         [](CFileSpec& s, CString& out) {
             // The path goes from C:\X.TXT to C:\APP\X.TXT, then C:\APP\SUB\X.TXT, and back to
             // C:\APP\X.TXT with SUB reported as the removed part.
             s.SetDirectory("APP");
             s.AppendDirectory("\\SUB");
             s.UpDirectory(&out);
         },
         "C:\\APP\\X.TXT", "SUB"},
        {"UpDirectory at the root changes nothing", "C:\\X.TXT",
         [](CFileSpec& s, CString& out) { s.UpDirectory(&out); }, "C:\\X.TXT", ""},
        {"UpDirectory of a directory path", "C:\\APP\\SUB\\", [](CFileSpec& s, CString&) { s.UpDirectory(); },
         "C:\\APP\\", ""},
        {"AppendDirectory of nothing", "C:\\APP\\", [](CFileSpec& s, CString&) { s.AppendDirectory(""); },
         "C:\\APP\\", ""},
        {"AppendDirectory to a directory path", "C:\\APP\\",
         [](CFileSpec& s, CString&) { s.AppendDirectory("DATA\\"); }, "C:\\APP\\DATA\\", ""},
        {"GetDriveDir without a drive is empty", "\\APP\\X.TXT",
         [](CFileSpec& s, CString& out) { s.GetDriveDir(out); }, "\\APP\\X.TXT", ""},
        {"GetDriveDir", "C:\\APP\\X.TXT", [](CFileSpec& s, CString& out) { s.GetDriveDir(out); },
         "C:\\APP\\X.TXT", "C:\\APP"},
        {"GetDriveDir of a root", "C:\\", [](CFileSpec& s, CString& out) { s.GetDriveDir(out); }, "C:\\",
         "C:\\"},
        {"GetDrive", "c:\\app", [](CFileSpec& s, CString& out) { s.GetDrive(out); }, "c:\\app", "c"},
        {"GetDirectory", "C:\\APP\\SUB\\X", [](CFileSpec& s, CString& out) { s.GetDirectory(out); },
         "C:\\APP\\SUB\\X", "\\APP\\SUB"},
        {"SetDrive", "C:\\APP\\X.TXT", [](CFileSpec& s, CString&) { s.SetDrive('D'); }, "D:\\APP\\X.TXT", ""},
        {"SetDrive on a path without one", "\\APP\\X", [](CFileSpec& s, CString&) { s.SetDrive('E'); },
         "E:\\APP\\X", ""},
        {"SetDriveDir with a drive", "C:\\APP\\X.TXT",
         [](CFileSpec& s, CString&) { s.SetDriveDir("E:\\DATA"); }, "E:\\DATA\\X.TXT", ""},
        {"SetDriveDir with a trailing backslash", "X.TXT",
         [](CFileSpec& s, CString&) { s.SetDriveDir("C:\\A\\"); }, "C:\\A\\X.TXT", ""},
        {"SetName keeps the extension", "C:\\APP\\X.TXT", [](CFileSpec& s, CString&) { s.SetName("Y"); },
         "C:\\APP\\Y.TXT", ""},
        {"SetExtension", "C:\\APP\\X.TXT", [](CFileSpec& s, CString&) { s.SetExtension("INI"); },
         "C:\\APP\\X.INI", ""},
        {"SetExtension with its dot", "C:\\APP\\X.TXT",
         [](CFileSpec& s, CString&) { s.SetExtension(".LOG"); }, "C:\\APP\\X.LOG", ""},
        {"SetExtension empty", "C:\\APP\\X.TXT", [](CFileSpec& s, CString&) { s.SetExtension(""); },
         "C:\\APP\\X", ""},
        {"SetNameExt", "C:\\APP\\X.TXT", [](CFileSpec& s, CString&) { s.SetNameExt("SETUP.INI"); },
         "C:\\APP\\SETUP.INI", ""},
        {"SetToRoot", "C:\\APP\\X.TXT", [](CFileSpec& s, CString&) { s.SetToRoot(); }, "C:\\", ""},
        {"SetToRoot without a drive", "APP\\X", [](CFileSpec& s, CString&) { s.SetToRoot(); }, "\\", ""},
        {"Clear", "C:\\APP\\X.TXT", [](CFileSpec& s, CString&) { s.Clear(); }, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileSpec spec(c.start);
        // Starts empty for each case, so the operations that report nothing are expected to leave
        // it empty.
        CString out;
        c.op(spec, out);
        EXPECT_EQ(spec.GetPath(), c.path);
        EXPECT_EQ(out, c.out);
    }
}

TEST(CFileSpec, StringHelpers) {
    using Op = std::function<void(CString&)>;
    struct Case {
        const char* what;
        const char* in;
        Op op;
        const char* out;
    };
    // The helpers change the string in place. Both backslash strippers keep a lone backslash,
    // since that is the root and removing it would change the meaning. The Ensure helpers add a
    // backslash only where one is lacking, and an empty string becomes "\". TruncateString sets an
    // upper limit, so a text shorter than it is left alone.
    const Case cases[] = {
        {"StripLeadingChar", "xab", [](CString& s) { StripLeadingChar(s, 'x'); }, "ab"},
        {"StripLeadingChar, other char", "ab", [](CString& s) { StripLeadingChar(s, 'x'); }, "ab"},
        {"StripLeadingBackslash", "\\A", [](CString& s) { StripLeadingBackslash(s); }, "A"},
        {"StripLeadingBackslash keeps a lone one", "\\", [](CString& s) { StripLeadingBackslash(s); }, "\\"},
        {"StripTrailingChar", "ab|", [](CString& s) { StripTrailingChar(s, '|'); }, "ab"},
        {"StripTrailingBackslash", "C:\\A\\", [](CString& s) { StripTrailingBackslash(s); }, "C:\\A"},
        {"StripTrailingBackslash keeps a lone one", "\\", [](CString& s) { StripTrailingBackslash(s); },
         "\\"},
        {"EnsureLeadingBackslash", "A", [](CString& s) { EnsureLeadingBackslash(s); }, "\\A"},
        {"EnsureLeadingBackslash of nothing", "", [](CString& s) { EnsureLeadingBackslash(s); }, "\\"},
        {"EnsureTrailingBackslash", "A", [](CString& s) { EnsureTrailingBackslash(s); }, "A\\"},
        {"EnsureTrailingBackslash twice", "A\\", [](CString& s) { EnsureTrailingBackslash(s); }, "A\\"},
        {"EnsureTrailingBackslash of nothing", "", [](CString& s) { EnsureTrailingBackslash(s); }, "\\"},
        {"TruncateString", "abcdef", [](CString& s) { TruncateString(s, 3); }, "abc"},
        {"TruncateString of a short text", "ab", [](CString& s) { TruncateString(s, 3); }, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString s = c.in;
        c.op(s);
        EXPECT_EQ(s, c.out);
    }
}

TEST_F(FileSpec, LocationKindsAreDirectories) {
    char buf[MAX_PATH + 1];
    struct Case {
        CFileSpec::Location kind;
        std::string want;
    };
    // The expected values come from the platform calls themselves, so the test does not depend on
    // where the environment puts these folders.
    GetWindowsDirectory(buf, sizeof buf);
    std::string windows = buf;
    GetSystemDirectory(buf, sizeof buf);
    std::string system = buf;
    GetTempPath(sizeof buf, buf);
    std::string temp = buf;
    GetModuleFileName(nullptr, buf, sizeof buf);
    std::string program = buf;
    // A location is stored as a directory path ending in a backslash. The Windows and system calls
    // return none, so it is added here; the temp path already has one. For the program, cutting
    // one past the last backslash keeps the backslash and drops the file name.
    const Case cases[] = {
        {CFileSpec::kCurrentDirectory, "C:\\"},
        {CFileSpec::kWindowsDirectory, windows + "\\"},
        {CFileSpec::kSystemDirectory, system + "\\"},
        {CFileSpec::kProgramDirectory, program.substr(0, program.rfind('\\') + 1)},
        {CFileSpec::kTempDirectory, temp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CFileSpec spec(c.kind);
        EXPECT_EQ(spec.GetPath(), c.want.c_str());
        // Translating to a native path shows that the folder really exists on disk, beyond being
        // spelled correctly.
        EXPECT_TRUE(fs::is_directory(VLDosToNative(spec)));
    }
    // The closing backslash of the DOS path survives the translation as a slash.
    EXPECT_EQ(VLDosToNative(CFileSpec(CFileSpec::kWindowsDirectory)), Root() + "/Windows/");
    CFileSpec file;
    file.SetToProgramFile();
    EXPECT_EQ(file.GetPath(), program.c_str());
    // This is the name of the running test program, without an extension, so renaming that program
    // means changing this line.
    EXPECT_EQ(file.GetNameExt(), "velsetup_core_tests");
}

TEST_F(FileSpec, AsksTheFileSystem) {
    // C: is the home folder. The five bytes written here are the size expected further down, and
    // the folder gives the root of C: a subdirectory.
    WriteNativeFile(Home() + "/Data/Notes.txt", "hello");
    WriteNativeFile(Home() + "/Data/Sub/x.bin", "");
    fs::create_directories(Home() + "/Empty");

    // The file on disk is Data/Notes.txt, so the lookup has to ignore case on a file system that
    // may respect it.
    EXPECT_TRUE(CFileSpec("C:\\DATA\\NOTES.TXT").Exists());
    EXPECT_TRUE(CFileSpec("C:\\Data\\").Exists());
    EXPECT_FALSE(CFileSpec("C:\\Data\\none.txt").Exists());
    EXPECT_FALSE(CFileSpec("").Exists());

    // A directory's own "." entry makes it present; a missing one is not.
    EXPECT_TRUE(CFileSpec("C:\\Data\\").DirectoryPresent());
    // Only the directory part counts: whatever.txt does not exist, but the folder it would be in
    // does.
    EXPECT_TRUE(CFileSpec("C:\\Empty\\whatever.txt").DirectoryPresent());
    EXPECT_FALSE(CFileSpec("C:\\Missing\\").DirectoryPresent());
    // A root has no "." entry: only a subdirectory makes it present.
    MapDrive('E', Scratch("e-empty"));
    fs::create_directories(Scratch("e-empty"));
    // E: is mapped to a folder without entries, while C: holds Data and Empty, so the same
    // question gets different answers for the two roots.
    EXPECT_FALSE(CFileSpec("E:\\").DirectoryPresent());
    EXPECT_TRUE(CFileSpec("C:\\").DirectoryPresent());

    EXPECT_EQ(CFileSpec("C:\\Data\\Notes.txt").GetSize(), 5u);
    // A missing file reports size 0, which is also the size of an empty file, so callers need
    // Exists to tell them apart. The modification time below has the same rule.
    EXPECT_EQ(CFileSpec("C:\\Data\\none.txt").GetSize(), 0u);
    struct stat st {};
    ASSERT_EQ(::stat((Home() + "/Data/Notes.txt").c_str(), &st), 0);
    EXPECT_EQ(CFileSpec("C:\\Data\\Notes.txt").GetModifiedTime(), st.st_mtime);
    EXPECT_EQ(CFileSpec("C:\\Data\\none.txt").GetModifiedTime(), 0);

    DWORD spc = 0, bps = 0, freeC = 0, total = 0;
    // Sector size and total are merely checked to be above zero, because the real figures depend
    // on the machine. Q: has no mapping, so the last query must fail.
    EXPECT_TRUE(CFileSpec("C:\\Data\\Notes.txt").GetDiskFreeSpace(&spc, &bps, &freeC, &total));
    EXPECT_GT(bps, 0u);
    EXPECT_GT(total, 0u);
    EXPECT_FALSE(CFileSpec("Q:\\X").GetDiskFreeSpace(&spc, &bps, &freeC, &total));

    // Comparison ignores case and works on full paths: X.TXT is completed from the current
    // directory C:\, and C:\A\..\B folds to C:\B. None of these files has to exist.
    EXPECT_TRUE(CFileSpec("C:\\APP\\X.TXT") == CFileSpec("c:\\app\\x.txt"));
    EXPECT_TRUE(CFileSpec("X.TXT") == CFileSpec("C:\\X.TXT"));
    EXPECT_TRUE(CFileSpec("C:\\A\\..\\B") == CFileSpec("C:\\B"));
    EXPECT_TRUE(CFileSpec("C:\\A") != CFileSpec("D:\\A"));
}

TEST_F(FileSpec, FindFirstTakesTheFirstEntryOfTheMask) {
    WriteNativeFile(Home() + "/Find/b.txt", "");
    WriteNativeFile(Home() + "/Find/c.TXT", "");
    // A directory whose name also fits *.txt, and sorts first, so the attribute passed to
    // FindFirst has to decide between it and the files.
    fs::create_directories(Home() + "/Find/a.txt");
    CFileSpec files("C:\\Find\\*.txt");
    // On success the mask in the path is replaced by the name found.
    EXPECT_TRUE(files.FindFirst(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(files.GetPath(), "C:\\Find\\b.txt");
    CFileSpec dirs("C:\\Find\\*.txt");
    EXPECT_TRUE(dirs.FindFirst(FILE_ATTRIBUTE_DIRECTORY));
    // A directory that is found becomes a directory path, with a closing backslash and no file
    // name.
    EXPECT_EQ(dirs.GetPath(), "C:\\Find\\a.txt\\");
    CFileSpec none("C:\\Find\\*.ini");
    EXPECT_FALSE(none.FindFirst(FILE_ATTRIBUTE_ARCHIVE));
    // A failed search leaves the mask in place, so the same object can be searched again later.
    EXPECT_EQ(none.GetPath(), "C:\\Find\\*.ini");
    // A copy takes the path and not the open search.
    CFileSpec copy(files);
    EXPECT_EQ(copy.GetPath(), files.GetPath());
    // The path is now C:\Find\b.txt and no longer a mask, so this second search finds that one
    // file again.
    EXPECT_TRUE(files.FindFirst(FILE_ATTRIBUTE_ARCHIVE));
}

TEST_F(FileSpec, DeleteRenameAndRemoveDirectory) {
    WriteNativeFile(Home() + "/Work/a.txt", "a");
    WriteNativeFile(Home() + "/Work/b.txt", "b");
    // Renaming onto an existing file must fail, unlike the POSIX rename, which would replace
    // b.txt. The second rename shows that a.txt is still there.
    EXPECT_FALSE(CFileSpec("C:\\Work\\a.txt").Rename("C:\\Work\\b.txt"));
    EXPECT_TRUE(CFileSpec("C:\\Work\\a.txt").Rename("C:\\Work\\c.txt"));
    EXPECT_EQ(ReadNativeFile(Home() + "/Work/c.txt"), "a");
    EXPECT_TRUE(CFileSpec("C:\\Work\\c.txt").Delete());
    // Deleting a file that is already gone reports failure.
    EXPECT_FALSE(CFileSpec("C:\\Work\\c.txt").Delete());
    // Only an empty directory goes.
    EXPECT_FALSE(CFileSpec("C:\\Work\\").RemoveDirectory());
    EXPECT_TRUE(CFileSpec("C:\\Work\\b.txt").Delete());
    // The file name in the path is ignored: b.txt was deleted above, and its folder is what gets
    // removed.
    EXPECT_TRUE(CFileSpec("C:\\Work\\b.txt").RemoveDirectory());
    EXPECT_FALSE(fs::exists(Home() + "/Work"));
}

TEST_F(FileSpec, CreateDirectoryMakesEveryLevelWithoutMoving) {
    CFileSpec deep("C:\\A\\B\\C\\");
    // With FALSE just the last level may be made, and the parents A and B do not exist yet. With
    // TRUE the missing parents are made too.
    EXPECT_FALSE(deep.CreateDirectory(FALSE));
    EXPECT_TRUE(deep.CreateDirectory(TRUE));
    EXPECT_TRUE(fs::is_directory(Home() + "/A/B/C"));
    // A directory that already exists counts as success with either flag, so callers need not
    // check first.
    EXPECT_TRUE(deep.CreateDirectory(TRUE));
    EXPECT_TRUE(deep.CreateDirectory(FALSE));
    EXPECT_TRUE(CFileSpec("C:\\A").CreateDirectory(FALSE));

    // A file in the way is no directory.
    WriteNativeFile(Home() + "/file", "x");
    // With a plain file in the place of a folder, both the direct request and one for a level
    // beneath it must fail.
    EXPECT_FALSE(CFileSpec("C:\\file\\").CreateDirectory(FALSE));
    EXPECT_FALSE(CFileSpec("C:\\file\\sub\\").CreateDirectory(TRUE));
    // This check proves that the call throws. The try block below would pass silently if nothing
    // were thrown, and is there to look at the exception's cause and path.
    EXPECT_THROW(CFileSpec("C:\\file\\sub\\").CreateDirectoryOrThrow(TRUE), CFileException);
    try {
        CFileSpec("C:\\file\\sub\\").CreateDirectoryOrThrow(TRUE);
    } catch (CFileException& e) {
        EXPECT_NE(e.m_cause, CFileException::none);
        EXPECT_EQ(e.m_strFileName, "C:\\file\\sub\\");
    }
    EXPECT_NO_THROW(CFileSpec("C:\\New\\One\\").CreateDirectoryOrThrow(TRUE));

    // A directory nobody may enter does not count as present: the same answer as trying to enter it.
    fs::create_directories(Home() + "/Locked");
    ::chmod((Home() + "/Locked").c_str(), 0600);
    // Mode 0600 takes away the right to enter the folder, but root may enter regardless, so the
    // check is made only when access confirms the denial. The mode is put back afterwards so that
    // the folder can be entered again.
    if (::access((Home() + "/Locked").c_str(), X_OK) != 0) {
        EXPECT_FALSE(CFileSpec("C:\\Locked\\").CreateDirectory(FALSE));
    }
    ::chmod((Home() + "/Locked").c_str(), 0700);
}

TEST_F(FileSpec, ChangeToMovesTheCurrentDirectory) {
    // Set first, because this test leaves the process in another directory and TearDown would
    // report that.
    m_movesCurrentDirectory = true;
    fs::create_directories(Home() + "/Here/Sub");
    // The move goes to the directory part, so file.txt need not exist. A failed move further down
    // must leave the current directory where it was.
    EXPECT_TRUE(CFileSpec("C:\\Here\\Sub\\file.txt").ChangeTo());
    EXPECT_EQ(CurrentDirectory(), "C:\\Here\\Sub");
    EXPECT_FALSE(CFileSpec("C:\\Nowhere\\x").ChangeTo());
    EXPECT_EQ(CurrentDirectory(), "C:\\Here\\Sub");
}

TEST_F(FileSpec, RandomNamesFollowTheUnseededGenerator) {
    // The generator's first five draws are 41, 18467, 6334, 26500 and 19169, printed last one first.
    EXPECT_EQ(MakeRandomName(20), "4ae1678418be48230029");
    // Seed 1 gives the same draws as no seeding. The short name is the front of the long one, 4ae1
    // and 6784, which are the fifth and fourth draws: five draws are made even when eight
    // characters are wanted.
    srand(1);
    EXPECT_EQ(MakeRandomName(8), "4ae16784");
    EXPECT_EQ(MakeRandomName(0), "");

    srand(1);
    // The three initialisers are evaluated from left to right, so the names follow the order in
    // which MakeUniqueName will draw them after the same seed.
    CString first = MakeRandomName(8), second = MakeRandomName(8), third = MakeRandomName(8);
    fs::create_directories(Home() + "/T");
    // With the first two names taken on disk, the third is the earliest free one.
    WriteNativeFile(Home() + "/T/" + first.str() + ".TMP", "");
    WriteNativeFile(Home() + "/T/" + second.str() + ".TMP", "");
    struct Case {
        BOOL checkExists;
        int attempts;
        BOOL result;
        CString name;
    };
    // With five attempts the first two names are found taken and the third is accepted. With two
    // attempts both are used up, so the result is FALSE and the path keeps the second name.
    // Without the existence check the first name is accepted although its file exists. With no
    // attempts the path keeps X.
    const Case cases[] = {
        {TRUE, 5, TRUE, third},
        {TRUE, 2, FALSE, second},
        {FALSE, 5, TRUE, first},
        {TRUE, 0, FALSE, "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attempts);
        // Every case has to start the sequence anew, or its names would differ from the three
        // computed above.
        srand(1);
        CFileSpec spec("C:\\T\\X.TMP");
        EXPECT_EQ(spec.MakeUniqueName(c.checkExists, c.attempts), c.result);
        EXPECT_EQ(spec.GetPath(), "C:\\T\\" + c.name + ".TMP");
    }
}
