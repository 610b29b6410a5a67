/*
 * Runs the Win32 file calls against a native POSIX folder tree and checks both sides of the
 * mapping. A test usually acts through a DOS name under C: and looks at the result through the
 * native path below Home(), or prepares native files and opens them by DOS name. Errors travel
 * through GetLastError, which has to be read before another call can change it. The current
 * directory, the count of stale handles and the injected write limit outlast a single call, so the
 * order of steps within a test matters.
 */
#include "base/Win32File.h"
#include "base/DosPath.h"

#include "ChildProcess.h"
#include "testing/PlatformTestEnv.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Win32File : public PlatformTestEnv {
protected:
    // DOS name of a native file under C:.
    std::string C(const std::string& rel) { return "C:\\" + rel; }
    // Home() is the folder behind C:, so this is the native side of the same file.
    std::string N(const std::string& rel) { return Home() + "/" + rel; }

    // The mask keeps the set-id and sticky bits besides the permissions. A failed stat gives
    // mode_t(-1), which equals no mode of 12 bits.
    static mode_t Mode(const std::string& native) {
        struct stat st {};
        return ::stat(native.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    }
};

// A failed call returns length 0 and so an empty string, which the callers assert against before
// they use the folder.
std::string TempPath() {
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, buf);
    return std::string(buf, n);
}

} // namespace

TEST_F(Win32File, TempNamesAreExclusiveInThePrivateFolder) {
    std::string dir = TempPath();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    std::string native = VLDosToNative(dir.c_str());
    EXPECT_EQ(fs::path(native).lexically_normal(),
              fs::path(Root() + "/tmp/norvane-" + std::to_string(getuid()) + "/"));
    // Only the owner may enter, so other users of a shared temp folder can neither list nor plant
    // names here.
    EXPECT_EQ(Mode(native), 0700u);

    char name[MAX_PATH];
    // Number 0 asks for a free number and creates the file. Just the first three letters of the
    // prefix count, so SDXYZ becomes SDX.
    UINT n = GetTempFileNameA(dir.c_str(), "SDXYZ", 0, name);
    ASSERT_NE(n, 0u);
    EXPECT_THAT(name, ::testing::MatchesRegex(".*\\\\SDX[0-9A-F]{1,4}\\.TMP"));
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", n);
    // The returned number must be the one in the name, in upper-case hex without leading zeros.
    EXPECT_EQ(std::string(name), dir + "SDX" + hex + ".TMP");
    std::string made = VLDosToNative(name);
    EXPECT_TRUE(fs::is_regular_file(made));
    EXPECT_EQ(fs::file_size(made), 0u);
    EXPECT_EQ(Mode(made), 0600u);

    // The next two numbers are taken, one of them under another case: both are passed over.
    char next1[16], next2[16];
    // On a case-sensitive disk an exclusive create would not notice the lower-case name, so the
    // search has to compare without case. If n is 0x1A, 1B and 1C are taken and the next call must
    // give 0x1D.
    std::snprintf(next1, sizeof next1, "SDX%X.TMP", n + 1);
    std::snprintf(next2, sizeof next2, "sdx%x.tmp", n + 2);
    WriteNativeFile(native + "/" + next1, "keep");
    WriteNativeFile(native + "/" + next2, "keep");
    char name2[MAX_PATH];
    UINT n2 = GetTempFileNameA(dir.c_str(), "SDXYZ", 0, name2);
    EXPECT_EQ(n2, n + 3);
    EXPECT_EQ(ReadNativeFile(native + "/" + next1), "keep");
    EXPECT_EQ(ReadNativeFile(native + "/" + next2), "keep");

    // A given number only forms the name.
    char formed[MAX_PATH];
    // Just the low 16 bits count, 0x1ABCD giving 0xABCD, and no file is created for a number the
    // caller chose.
    EXPECT_EQ(GetTempFileNameA(dir.c_str(), "VL3", 0x1ABCD, formed), 0xABCDu);
    EXPECT_EQ(std::string(formed), dir + "VL3ABCD.TMP");
    EXPECT_FALSE(fs::exists(native + "/VL3ABCD.TMP"));
}

TEST_F(Win32File, TempFolderTakenByAnotherIsNotUsed) {
    // Someone made the per-user name a link to a folder of theirs.
    std::string foreign = Root() + "/foreign";
    fs::create_directories(foreign);
    std::string expected = Root() + "/tmp/norvane-" + std::to_string(getuid());
    // The link has to stand before the first request for the temp folder. The call creates no
    // parent folders, so Root()/tmp must exist by now.
    fs::create_directory_symlink(foreign, expected);
    std::string dir = TempPath();
    ASSERT_FALSE(dir.empty());
    // The path ends in a slash, so parent_path removes just that slash. With it left on, lstat
    // would follow a link and report the folder behind it.
    std::string native = fs::path(VLDosToNative(dir.c_str())).lexically_normal().parent_path().string();
    EXPECT_NE(native, expected);
    struct stat st {};
    ASSERT_EQ(::lstat(native.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    char name[MAX_PATH];
    ASSERT_NE(GetTempFileNameA(dir.c_str(), "VL3", 0, name), 0u);
    // A temp file has just been made, so an empty folder here proves that nothing was written
    // through the link.
    EXPECT_TRUE(fs::is_empty(foreign));
}

TEST_F(Win32File, HandleReadWriteSeekAndDeleteOnClose) {
    char dir[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    ASSERT_NE(GetTempFileNameA(dir, "SD", 0, name), 0u);
    // CREATE_ALWAYS succeeds on the file that is already there and reports that through the last
    // error, so a set error does not mean failure here.
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS)); // GetTempFileName made it
    // The value must fit in 32 bits, or it would not survive the trip through a DWORD, and it lies
    // above the 16-bit values.
    EXPECT_GE(VLHandleToDword(h), 0x10000u);
    EXPECT_LT(reinterpret_cast<uintptr_t>(h), uintptr_t(1) << 32);

    std::vector<BYTE> block(4096), back(4096);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = BYTE(i * 7);
    DWORD n = 0;
    // Seeking past the end of the empty file does not grow it; the write at 12288 does, to 16384
    // bytes with a hole in front.
    EXPECT_EQ(SetFilePointer(h, 3 * 4096, nullptr, FILE_BEGIN), 3u * 4096);
    ASSERT_TRUE(WriteFile(h, block.data(), 4096, &n, nullptr));
    EXPECT_EQ(n, 4096u);
    // Starting from 7 shows that GetFileSize really writes the high half.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 4u * 4096);
    EXPECT_EQ(high, 0u);
    // Reads and writes share one position. The write left it at 16384, so 4096 back is the start
    // of the block.
    EXPECT_EQ(SetFilePointer(h, -4096, nullptr, FILE_CURRENT), 3u * 4096);
    ASSERT_TRUE(ReadFile(h, back.data(), 4096, &n, nullptr));
    EXPECT_EQ(n, 4096u);
    EXPECT_EQ(back, block);
    // The hole before the block reads as zeros; the end reads as 0 bytes and success.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    ASSERT_TRUE(ReadFile(h, back.data(), 4096, &n, nullptr));
    EXPECT_EQ(back, std::vector<BYTE>(4096, 0));
    SetFilePointer(h, 0, nullptr, FILE_END);
    ASSERT_TRUE(ReadFile(h, back.data(), 4096, &n, nullptr));
    EXPECT_EQ(n, 0u);

    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    // With a high half the offset is 64 bits wide: 1 and 5 make 0x100000005. The high half of the
    // new position comes back in the same variable.
    LONG hi = 1;
    EXPECT_EQ(SetFilePointer(h, 5, &hi, FILE_BEGIN), 5u);
    EXPECT_EQ(hi, 1);
    // SetEndOfFile cuts at the current position, so this seek decides the new size, from 16384
    // down to 100.
    SetFilePointer(h, 100, nullptr, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 100u);
    EXPECT_TRUE(FlushFileBuffers(h));

    std::string native = VLDosToNative(name);
    // Delete-on-close leaves the name visible while the handle is open; it goes with CloseHandle.
    EXPECT_TRUE(fs::exists(native));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(fs::exists(native));
}

TEST_F(Win32File, StaleHandlesFailWithoutCrashing) {
    HANDLE h =
        CreateFileA("C:\\x.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(h));
    DWORD before = VLStaleHandleCount();
    char buf[4];
    // Starting from 99 shows that the failing read itself sets the count to 0.
    DWORD n = 99;
    // One closed handle, the two special values, two numbers that were not handed out here and a
    // plain stack address. Telling them apart must not involve reading through the value, since
    // some point nowhere.
    for (HANDLE bad : {h, INVALID_HANDLE_VALUE, HANDLE(nullptr), VLHandleFromDword<HANDLE>(0x10000),
                       VLHandleFromDword<HANDLE>(0xDEADBEEF), reinterpret_cast<HANDLE>(buf)}) {
        EXPECT_FALSE(ReadFile(bad, buf, 4, &n, nullptr));
        EXPECT_EQ(n, 0u);
        EXPECT_FALSE(WriteFile(bad, buf, 4, &n, nullptr));
        EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(SetEndOfFile(bad));
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    // Six bad handles times six calls each; every refused call counts once.
    EXPECT_EQ(VLStaleHandleCount(), before + 36);
}

TEST_F(Win32File, CreationDispositions) {
    WriteNativeFile(N("old.txt"), "content");
    WriteNativeFile(N("ro.txt"), "ro");
    ::chmod(N("ro.txt").c_str(), 0444);
    fs::create_directories(N("dir"));
    // Opening a FIFO for reading blocks until a writer comes, so CreateFileA has to find out what
    // kind of file it is without waiting on it.
    ASSERT_EQ(::mkfifo(N("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        DWORD access, disposition;
        bool opens;
        DWORD error;
        const char* contentAfter; // of old.txt, when the case is about it
    } cases[] = {
        {"C:\\old.txt", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, "content"},
        {"C:\\old.txt", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, "content"},
        {"C:\\old.txt", GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "content"},
        {"C:\\old.txt", GENERIC_WRITE, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        {"C:\\missing.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\missing.txt", GENERIC_READ, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\nodir\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"Q:\\x.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\a?b.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_INVALID_NAME, nullptr},
        // The read-only attribute holds even for root, who could write anyway.
        {"C:\\ro.txt", GENERIC_WRITE, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
        {"C:\\ro.txt", GENERIC_READ, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED, nullptr},
        {"C:\\ro.txt", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, nullptr},
        {"C:\\dir", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
        {"C:\\pipe", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr}, // and no hang
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " disposition " + std::to_string(c.disposition));
        // Written afresh for each case, because the truncating one leaves the file empty for those
        // after it.
        WriteNativeFile(N("old.txt"), "content");
        // No case expects this value, so a match shows that CreateFileA set the last error itself,
        // even to ERROR_SUCCESS when it opens.
        SetLastError(0xBAD);
        HANDLE h = CreateFileA(c.name, c.access, FILE_SHARE_READ, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (c.opens || c.error != ERROR_SUCCESS) {
            EXPECT_EQ(GetLastError(), c.error);
        }
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (c.contentAfter) {
            EXPECT_EQ(ReadNativeFile(N("old.txt")), c.contentAfter);
        }
    }
    HANDLE h = CreateFileA("C:\\old.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(h);
    EXPECT_EQ(ReadNativeFile(N("old.txt")), "");
    // The read-only attribute bars later opens for writing, not the handle that creates the file,
    // so "ab" still gets in.
    h = CreateFileA("C:\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY,
                    nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(WriteFile(h, "ab", 2, nullptr, nullptr));
    CloseHandle(h);
    EXPECT_EQ(Mode(N("new.txt")) & 0222, 0u);
    EXPECT_EQ(ReadNativeFile(N("new.txt")), "ab");
}

TEST_F(Win32File, ShareModesHoldAcrossProcesses) {
    WriteNativeFile(N("shared.bin"), "data of the other process");
    // The other process writes and lets others read only.
    ChildProcess other([] {
        // The handle is still open when the lambda returns; the cases below need the other process
        // to hold it until Release.
        HANDLE h = CreateFileA("C:\\shared.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    ASSERT_TRUE(other.Ok());
    // Sharing is checked both ways: the new access must be allowed by the share mode of the
    // earlier open, and the new share mode must allow the access already held. The other process
    // reads and writes but shares reading only, so the second case fails on its own share mode and
    // the third on its access. Access 0 neither reads nor writes and passes.
    struct Case {
        DWORD access, share, disposition;
        bool opens;
    } cases[] = {
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, true},
        {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, false}, // would deny the writer
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, false},
        {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS, false},
        {0, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.access) + "/" + std::to_string(c.share) + "/" +
                     std::to_string(c.disposition));
        HANDLE h = CreateFileA("C:\\shared.bin", c.access, c.share, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (!c.opens) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        }
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    // A refused open truncates nothing.
    EXPECT_EQ(ReadNativeFile(N("shared.bin")), "data of the other process");
    other.Release();
    // Share mode 0 tolerates no other open, so this succeeds only once the other process has let
    // go.
    HANDLE h = CreateFileA("C:\\shared.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST_F(Win32File, SecondOpenInTheSameProcessConflictsToo) {
    // POSIX record locks do not conflict within one process, so a sharing check resting on them
    // alone would let the second open through.
    HANDLE a =
        CreateFileA("C:\\one.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = CreateFileA("C:\\one.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(b, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(a);
    b = CreateFileA("C:\\one.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    0, nullptr);
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    CloseHandle(b);
}

TEST_F(Win32File, AttributesDeleteMoveAndCopy) {
    WriteNativeFile(N("a.txt"), "alpha");
    WriteNativeFile(N(".hidden"), "");
    fs::create_directories(N("Sub"));
    EXPECT_EQ(GetFileAttributes("C:\\A.TXT"), FILE_ATTRIBUTE_ARCHIVE);
    // A leading dot in the native name shows up as the hidden attribute.
    EXPECT_EQ(GetFileAttributes("C:\\.HIDDEN"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributes("C:\\sub"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes("C:\\none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    ASSERT_TRUE(SetFileAttributes("C:\\a.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Mode(N("a.txt")) & 0222, 0u);
    // Only READONLY was set, yet ARCHIVE is still reported, as for the ordinary file above.
    EXPECT_EQ(GetFileAttributes("C:\\a.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    // POSIX deletes by the rights on the folder, not on the file, so the read-only refusal needs a
    // check of its own.
    EXPECT_FALSE(DeleteFile("C:\\a.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    // A copy keeps the bytes, the time and the read-only attribute.
    fs::last_write_time(N("a.txt"), fs::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_TRUE(CopyFile("C:\\a.txt", "C:\\Sub\\b.txt", TRUE));
    EXPECT_EQ(ReadNativeFile(N("Sub/b.txt")), "alpha");
    // The source was dated 48 hours back, so a copy stamped with the current time would differ.
    EXPECT_EQ(fs::last_write_time(N("Sub/b.txt")), fs::last_write_time(N("a.txt")));
    EXPECT_EQ(GetFileAttributes("C:\\sub\\B.TXT"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_FALSE(CopyFile("C:\\a.txt", "C:\\Sub\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_FALSE(CopyFile("C:\\a.txt", "C:\\Sub\\b.txt", FALSE)); // the target is read-only
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    ASSERT_TRUE(SetFileAttributes("C:\\a.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(Mode(N("a.txt")) & 0200, 0200u);
    // Moving onto an existing name fails; a change of case only is a rename.
    EXPECT_FALSE(MoveFile("C:\\a.txt", "C:\\sub\\b.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // A lookup without case finds the source itself under the new name, so the check for an
    // existing target must not count it. The native names show that the case really changed.
    ASSERT_TRUE(MoveFile("C:\\a.txt", "C:\\A.Txt"));
    EXPECT_TRUE(fs::exists(N("A.Txt")));
    EXPECT_FALSE(fs::exists(N("a.txt")));
    // The folder is found as Sub whatever case is given, while the new last name is kept as
    // written.
    ASSERT_TRUE(MoveFile("C:\\A.TXT", "C:\\SUB\\New Name.txt"));
    EXPECT_EQ(ReadNativeFile(N("Sub/New Name.txt")), "alpha");
    EXPECT_TRUE(DeleteFile("C:\\sub\\new name.TXT"));
    EXPECT_FALSE(DeleteFile("C:\\sub\\new name.TXT"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFile("C:\\sub"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(Win32File, DirectoriesAndTheCurrentDirectory) {
    char buf[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buf), 3u);
    EXPECT_STREQ(buf, "C:\\");
    ASSERT_TRUE(CreateDirectory("C:\\Work", nullptr));
    EXPECT_FALSE(CreateDirectory("c:\\WORK", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectory("C:\\none\\deeper", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    ASSERT_TRUE(CreateDirectory("work\\Inner", nullptr)); // relative to the current directory
    EXPECT_TRUE(fs::is_directory(N("Work/Inner")));

    ASSERT_TRUE(SetCurrentDirectory("c:\\work\\inner"));
    // The result has the case on disk, not the case passed in. The length leaves out the NUL: 3 +
    // 4 + 1 + 5 = 13.
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buf), 13u);
    EXPECT_STREQ(buf, "C:\\Work\\Inner");
    EXPECT_EQ(GetCurrentDirectory(5, buf), 14u); // too small: the size needed with the NUL
    EXPECT_FALSE(RemoveDirectory("."));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CURRENT_DIRECTORY));
    EXPECT_FALSE(RemoveDirectory("..")); // not empty
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    // Inner has to stop being the current directory before it can be removed. C:\Work is current
    // from here on, and the table below builds on it, so the failing change to C:\nowhere must
    // leave it alone.
    ASSERT_TRUE(SetCurrentDirectory(".."));
    EXPECT_TRUE(RemoveDirectory("INNER"));
    EXPECT_FALSE(SetCurrentDirectory("C:\\nowhere"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    // Names are resolved as text, whether or not the files exist. Extra ".." steps stop at the
    // root of the drive, a bare drive stands for its current directory, and a trailing backslash
    // leaves no file part, so the pointer is null.
    struct Case {
        const char* in;
        const char* full;
        const char* part;
    } cases[] = {
        {"x.txt", "C:\\Work\\x.txt", "x.txt"},
        {"..\\..\\..\\x", "C:\\x", "x"},
        {"\\a/b\\.\\c", "C:\\a\\b\\c", "c"},
        {"c:dir\\", "C:\\Work\\dir\\", nullptr},
        {"D:rel", "D:\\rel", "rel"},
        {"d:\\A\\..\\..\\B", "D:\\B", "B"},
        {"C:", "C:\\Work", "Work"},
    };
    for (const Case& c : cases) {
        char* part = nullptr;
        DWORD n = GetFullPathName(c.in, MAX_PATH, buf, &part);
        EXPECT_EQ(n, strlen(c.full)) << c.in;
        EXPECT_STREQ(buf, c.full) << c.in;
        if (c.part) {
            EXPECT_STREQ(part, c.part) << c.in;
        } else {
            EXPECT_EQ(part, nullptr) << c.in;
        }
    }
}

TEST_F(Win32File, InjectedWriteFailureReportsAFullDisk) {
    HANDLE h = CreateFileA("C:\\full.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Ten more bytes may be written: the first call takes 7, the second gets 3 in and fails with
    // that count.
    VLFailWritesAfter(10);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "0123456", 7, &n, nullptr));
    EXPECT_FALSE(WriteFile(h, "0123456", 7, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(n, 3u);
    // A negative limit lifts the failure. The position moved on with the partial write, so "!"
    // lands after "012".
    VLFailWritesAfter(-1);
    EXPECT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
    CloseHandle(h);
    EXPECT_EQ(ReadNativeFile(N("full.bin")), "0123456012!");
}
