/*
 * Checks the file classes from both sides: files are opened by DOS names and their content, mode
 * and times are compared with the native files under Home(). Failures are reduced to the
 * exception's cause, so that tables of actions can be run in one loop. Sharing and descriptor
 * limits are tried with a child process, which can hold a file or lower a limit without touching
 * the test itself. The later tests cover CStdioFile's text translation and the global memory block
 * behind CSharedFile.
 */
#include "base/CFile.h"
#include "base/CSharedFile.h"
#include "base/CStdioFile.h"
#include "base/Win32File.h"

#include "ChildProcess.h"
#include "testing/PlatformTestEnv.h"

#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class CFileTest : public PlatformTestEnv {
protected:
    // Native path of a file on drive C:, whose root is Home(): N("a/B.vl3") is the file that
    // C:\A\b.VL3 opens.
    std::string N(const std::string& rel) { return Home() + "/" + rel; }
};

// The cause of the exception an action throws; -1 when it throws none.
template <typename F> int CauseOf(F action) {
    try {
        action();
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return -1;
}

} // namespace

TEST_F(CFileTest, OpensDosPathsWithoutCase) {
    WriteNativeFile(N("a/B.vl3"), "calendar");
    CFile f;
    CFileException e;
    ASSERT_TRUE(f.Open("C:\\A\\b.VL3", CFile::modeRead, &e)) << e.m_cause;
    // Zeroed, because Read adds no terminator and the string comparison needs one after the eight
    // bytes.
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 8u);
    EXPECT_STREQ(buf, "calendar");
    // The path is reported as the caller spelled it, not as the disk has it (a/B.vl3).
    EXPECT_EQ(f.GetFilePath(), "C:\\A\\b.VL3");
    EXPECT_EQ(f.GetFileName(), "b.VL3");
    EXPECT_EQ(f.GetFileTitle(), "b");
    f.Close();

    // A relative name is taken from the current directory; a new name keeps its case.
    ASSERT_TRUE(SetCurrentDirectory("C:\\a"));
    // The test makes no folder named sub, so sub/.. has to be taken out of the name as text;
    // asking the disk to walk through it would fail.
    CFile g("sub/../New File.Txt", CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(g.GetFilePath(), "C:\\a\\New File.Txt");
    g.Write("x", 1);
    g.Close();
    EXPECT_EQ(ReadNativeFile(N("a/New File.Txt")), "x");
}

// Several of these have to be checked by the library, because POSIX calls would let them pass:
// rename replaces an existing target, unlink looks at the folder's permissions and not the file's,
// and a folder can be opened for reading.
TEST_F(CFileTest, CausesOfRealFailures) {
    WriteNativeFile(N("file.txt"), "12345");
    WriteNativeFile(N("ro.txt"), "ro");
    ::chmod(N("ro.txt").c_str(), 0444);
    fs::create_directories(N("dir"));
    // Makes an action that opens a file and lets it close at once. The name and flags are captured
    // by copy, since open has returned by the time the action runs.
    auto open = [](const char* name, UINT flags) { return [=] { CFile f(name, flags); }; };
    struct Case {
        const char* what;
        std::function<void()> action;
        int cause;
    } cases[] = {
        {"missing file", open("C:\\missing.txt", CFile::modeRead), CFileException::fileNotFound},
        {"missing folder", open("C:\\nowhere\\x.txt", CFile::modeCreate | CFile::modeWrite),
         CFileException::badPath},
        {"no such drive", open("Q:\\x.txt", CFile::modeRead), CFileException::badPath},
        {"wildcard in a name", open("C:\\*.txt", CFile::modeRead), CFileException::badPath},
        {"read-only for writing", open("C:\\ro.txt", CFile::modeWrite), CFileException::accessDenied},
        {"folder as a file", open("C:\\dir", CFile::modeRead), CFileException::accessDenied},
        {"read from a closed file",
         [] {
             CFile f;
             char c;
             f.Read(&c, 1);
         },
         CFileException::invalidFile},
        {"seek before the start",
         [] {
             CFile f("C:\\file.txt", CFile::modeRead);
             f.Seek(-1, CFile::begin);
         },
         CFileException::badSeek},
        {"read a write-only file",
         [] {
             CFile f("C:\\file.txt", CFile::modeWrite);
             char c;
             f.Read(&c, 1);
         },
         CFileException::accessDenied},
        {"write a read-only open",
         [] {
             CFile f("C:\\file.txt", CFile::modeRead);
             f.Write("x", 1);
         },
         CFileException::accessDenied},
        {"rename onto a file", [] { CFile::Rename("C:\\file.txt", "C:\\RO.TXT"); },
         CFileException::accessDenied},
        {"remove a read-only file", [] { CFile::Remove("C:\\ro.txt"); }, CFileException::accessDenied},
        {"remove a missing file", [] { CFile::Remove("C:\\gone.txt"); }, CFileException::fileNotFound},
        {"exclusive twice",
         [] {
             CFile a("C:\\file.txt", CFile::modeRead | CFile::shareExclusive);
             CFile b("C:\\file.txt", CFile::modeRead);
         },
         CFileException::sharingViolation},
        {"locked range",
         [] {
             // Both opens deny nothing, so the failure can come only from the locks: the first
             // covers bytes 0 and 1, the second bytes 1 and 2, and they meet at byte 1.
             CFile a("C:\\file.txt", CFile::modeReadWrite | CFile::shareDenyNone);
             CFile b("C:\\file.txt", CFile::modeReadWrite | CFile::shareDenyNone);
             a.LockRange(0, 2);
             b.LockRange(1, 2);
         },
         CFileException::lockViolation},
        {"full disk",
         [] {
             CFile f("C:\\full.bin", CFile::modeCreate | CFile::modeWrite);
             // Three more bytes may be written before writes fail, so 123 reaches the file and 45
             // does not.
             VLFailWritesAfter(3);
             f.Write("12345", 5);
         },
         CFileException::diskFull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CauseOf(c.action), c.cause) << c.what;
        // The limit names no file, so it is lifted after each case to keep it from failing later
        // writes.
        VLFailWritesAfter(-1);
    }
    // The refused write, rename and locks left file.txt as it was, while the full disk keeps the
    // part written before the failure.
    EXPECT_EQ(ReadNativeFile(N("file.txt")), "12345");
    EXPECT_EQ(ReadNativeFile(N("full.bin")), "123");

    // The failed open fills the caller's exception with the name as given.
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("C:\\missing.txt", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(e.m_strFileName, "C:\\missing.txt");
}

TEST_F(CFileTest, TooManyOpenFiles) {
    WriteNativeFile(N("file.txt"), "1");
    // A separate process, because the lowered descriptor limit would otherwise stay with the test
    // runner.
    ChildProcess child([] {
        // UBSan checks a thrown file exception's type through a pipe of its own the first time it meets
        // it, which it cannot open once every descriptor is taken: it meets it here first.
        try {
            CFile missing("C:\\missing.txt", CFile::modeRead);
        } catch (const CFileException&) {
        }
        rlimit lim{16, 16};
        if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) return false;
        // Owns the files so that they stay open; if each closed at the end of its turn, the limit
        // would never be reached.
        std::vector<std::unique_ptr<CFile>> files;
        try {
            // With 16 descriptors at most, 32 opens cannot succeed, so the loop has to end by an
            // exception. Reaching the return after the catch means that the limit did not hold.
            for (int i = 0; i < 32; ++i)
                files.push_back(
                    std::make_unique<CFile>("C:\\file.txt", CFile::modeRead | CFile::shareDenyNone));
        } catch (const CFileException& e) {
            return e.m_cause == CFileException::tooManyOpenFiles;
        }
        return false;
    });
    EXPECT_TRUE(child.Ok());
}

TEST_F(CFileTest, ShareModesHoldAcrossProcesses) {
    WriteNativeFile(N("shared.vl3"), "shared");
    ChildProcess a([] {
        // Static, so that the file stays open after this function returns and the child goes on
        // holding its share mode.
        static CFile f;
        return f.Open("C:\\SHARED.VL3", CFile::modeRead | CFile::shareDenyWrite) != FALSE;
    });
    // The opens below mean something only if the child got the file first.
    ASSERT_TRUE(a.Ok());
    EXPECT_EQ(CauseOf([] { CFile f("C:\\shared.vl3", CFile::modeWrite | CFile::shareDenyNone); }),
              CFileException::sharingViolation);
    EXPECT_EQ(CauseOf([] {
                  // modeCreate would empty the file, so the refusal must come before the
                  // truncation; the content check below proves that it does.
                  CFile f("C:\\shared.vl3", CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
              }),
              CFileException::sharingViolation);
    EXPECT_EQ(ReadNativeFile(N("shared.vl3")), "shared");
    EXPECT_EQ(CauseOf([] {
                  CFile f("C:\\shared.vl3", CFile::modeRead | CFile::shareDenyNone);
                  char buf[6];
                  EXPECT_EQ(f.Read(buf, 6), 6u);
              }),
              -1);
    // Denying read to a reader that is already there fails too; denying write to it does not.
    EXPECT_EQ(CauseOf([] { CFile f("C:\\shared.vl3", CFile::modeRead | CFile::shareDenyRead); }),
              CFileException::sharingViolation);
    EXPECT_EQ(CauseOf([] { CFile f("C:\\shared.vl3", CFile::modeRead | CFile::shareDenyWrite); }), -1);
    // Ends the child's hold, after which even an exclusive open for writing succeeds.
    a.Release();
    EXPECT_EQ(CauseOf([] { CFile f("C:\\shared.vl3", CFile::modeWrite | CFile::shareExclusive); }), -1);
}

// Moves a status through SetStatus and checks it with stat: readOnly must clear the three native
// write bits, and the time must arrive as the same count of seconds.
TEST_F(CFileTest, StatusAttributesAndTimes) {
    WriteNativeFile(N("Data/Report.txt"), "0123456789");
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus("c:\\data\\report.TXT", st));
    EXPECT_EQ(st.m_size, 10);
    EXPECT_EQ(st.m_attribute, CFile::archive);
    EXPECT_STREQ(st.m_szFullName, "C:\\data\\report.TXT");
    EXPECT_FALSE(CFile::GetStatus("C:\\data\\none.txt", st));
    ASSERT_TRUE(CFile::GetStatus("C:\\Data", st));
    EXPECT_EQ(st.m_attribute, CFile::directory);

    // Read again, because st now holds the folder's status from the call above.
    ASSERT_TRUE(CFile::GetStatus("C:\\Data\\Report.txt", st));
    st.m_mtime = CTime(1741095917); // 2025-03-04 13:45:17 UTC
    st.m_attribute = CFile::readOnly | CFile::archive;
    CFile::SetStatus("C:\\Data\\Report.txt", st);
    struct stat ns {};
    ASSERT_EQ(::stat(N("Data/Report.txt").c_str(), &ns), 0);
    EXPECT_EQ(ns.st_mtime, 1741095917);
    EXPECT_EQ(ns.st_mode & 0222, 0u);
    CFileStatus back;
    ASSERT_TRUE(CFile::GetStatus("C:\\Data\\Report.txt", back));
    EXPECT_EQ(back.m_attribute, CFile::readOnly | CFile::archive);
    EXPECT_EQ(back.m_mtime, CTime(1741095917));

    // A read-only file keeps new times; "normal" gives the owner write bit back.
    back.m_mtime = CTime(1000000000);
    // Here back still carries readOnly, so this call changes the time of a file that has no write
    // bit.
    CFile::SetStatus("C:\\Data\\Report.txt", back);
    back.m_attribute = CFile::normal;
    back.m_mtime = CTime(0); // 0 leaves the time alone
    CFile::SetStatus("C:\\Data\\Report.txt", back);
    ASSERT_EQ(::stat(N("Data/Report.txt").c_str(), &ns), 0);
    // The time of the earlier call, which shows that CTime(0) did not set the file to 1970.
    EXPECT_EQ(ns.st_mtime, 1000000000);
    EXPECT_EQ(ns.st_mode & 0200, 0200u);

    CFile f("C:\\DATA\\REPORT.TXT", CFile::modeRead);
    ASSERT_TRUE(f.GetStatus(st));
    EXPECT_STREQ(st.m_szFullName, "C:\\DATA\\REPORT.TXT");
    EXPECT_EQ(st.m_size, 10);
    EXPECT_EQ(CauseOf([] { CFile::SetStatus("C:\\none.txt", CFileStatus()); }), CFileException::fileNotFound);
}

TEST_F(CFileTest, RenameAndRemoveTakeDosPaths) {
    WriteNativeFile(N("old.vl3"), "v");
    fs::create_directories(N("Archive"));
    // The folder is matched without case to Archive, while the new file takes its name exactly as
    // given, Kept.vl3.
    CFile::Rename("C:\\OLD.VL3", "c:\\archive\\Kept.vl3");
    EXPECT_EQ(ReadNativeFile(N("Archive/Kept.vl3")), "v");
    CFile::Remove("C:\\ARCHIVE\\KEPT.VL3");
    EXPECT_FALSE(fs::exists(N("Archive/Kept.vl3")));
}

TEST_F(CFileTest, TextModeReading) {
    // The literal is split so that the d does not become part of the hex escape. Raw offsets
    // matter below: CR LF at 1 and 2, a lone CR at 4, Ctrl-Z at 6, d at 7.
    WriteNativeFile(N("t.txt"), std::string("a\r\nb\rc\x1A"
                                            "d\r\n",
                                            10));
    CStdioFile f("C:\\t.txt", CFile::modeRead);
    char buf[32];
    UINT n = f.Read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), "a\nb\rc");
    // Positions count raw bytes: five characters were delivered, but the dropped CR makes it 6.
    // Ctrl-Z ends the text without being consumed, so the next read gives nothing until a seek
    // moves past it.
    EXPECT_EQ(f.GetPosition(), 6u); // at the Ctrl-Z
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    f.Seek(7, CFile::begin);
    n = f.Read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), "d\n");

    // Lines: the CString form drops the LF, the buffer form keeps it and respects the size.
    f.SeekToBegin();
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "b\rc");
    EXPECT_FALSE(f.ReadString(line));
    f.SeekToBegin();
    // A size of 2 leaves room for one character and the terminator, so the line break is left for
    // the next call.
    EXPECT_STREQ(f.ReadString(buf, 2), "a");
    EXPECT_STREQ(f.ReadString(buf, sizeof buf), "\n");
    EXPECT_STREQ(f.ReadString(buf, sizeof buf), "b\rc");
    EXPECT_EQ(f.ReadString(buf, sizeof buf), nullptr);

    // Binary mode hands over every byte.
    f.Close();
    CStdioFile b("C:\\t.txt", CFile::modeRead | CFile::typeBinary);
    n = b.Read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), std::string("a\r\nb\rc\x1A"
                                               "d\r\n",
                                               10));
}

TEST_F(CFileTest, TextModeAcrossTheBufferAndAfterSeeks) {
    // A CR LF pair split by the read-ahead, a lone CR at the very end, and the one-byte peek the installer's
    // tokenizer makes at each line start.
    std::string raw(4095, 'x');
    raw.append("\r\ny\r\n\r\nz\r");
    WriteNativeFile(N("big.txt"), raw);
    CStdioFile f("C:\\big.txt", CFile::modeRead | CFile::typeText);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line.GetLength(), 4095);
    EXPECT_EQ(f.GetPosition(), 4097u);
    std::string rest;
    char c;
    while (f.Read(&c, 1) == 1) {
        rest += c;
        // Stepping back one raw byte after a CR LF lands on the LF, not on the CR. Reading there
        // must give the line break again and leave the position after it, or the loop would repeat
        // or skip characters.
        f.Seek(-1, CFile::current);
        ASSERT_EQ(f.Read(&c, 1), 1u);
    }
    EXPECT_EQ(rest, "y\n\nz\r");
    EXPECT_EQ(f.GetPosition(), DWORD(raw.size()));
}

// Text mode puts a CR before each LF without looking at what precedes it, so the CR LF in the
// input comes out as CR CR LF. Binary mode writes the LF alone. The inner block closes both files,
// so that their bytes are on disk before they are compared.
TEST_F(CFileTest, TextModeWriting) {
    {
        CStdioFile f("C:\\out.txt", CFile::modeCreate | CFile::modeWrite);
        f.WriteString("one\ntwo\r\n");
        f.Write("\n3", 2);
        CStdioFile b("C:\\bin.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        b.WriteString("one\n");
    }
    EXPECT_EQ(ReadNativeFile(N("out.txt")), "one\r\ntwo\r\r\n\r\n3");
    EXPECT_EQ(ReadNativeFile(N("bin.txt")), "one\n");

    // Reading and then writing continues at the logical position.
    CStdioFile f("C:\\out.txt", CFile::modeReadWrite);
    CString line;
    // The object may have read far ahead, but the logical position is 5, just after one CR LF. The
    // X must therefore replace the t of two, not land where the read-ahead stopped.
    f.ReadString(line);
    f.WriteString("X");
    f.Close();
    EXPECT_EQ(ReadNativeFile(N("out.txt")), "one\r\nXwo\r\r\n\r\n3");
}

// Follows one memory block through two owners: f builds it, Detach hands it to the test, and
// SetHandle gives it to g.
TEST_F(CFileTest, SharedFileHandsOverItsBlock) {
    DWORD live = VLGlobalBlockCount();
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += char('a' + i % 26);
    HGLOBAL h = nullptr;
    {
        // Growing by 4096, 10000 bytes need more than one step, yet the detached block must
        // measure exactly 10000.
        CSharedFile f(GMEM_MOVEABLE | GMEM_SHARE, 4096);
        f.Write(bytes.data(), UINT(bytes.size()));
        EXPECT_EQ(f.GetLength(), 10000u);
        h = f.Detach();
        EXPECT_EQ(f.GetLength(), 0u);
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 10000u);
    // The block must come out unlocked, so that the new owner's lock and unlock balance.
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(std::string(static_cast<char*>(GlobalLock(h)), 10000), bytes);
    GlobalUnlock(h);

    {
        CSharedFile g;
        // FALSE forbids growing, so the write at the end of the full block throws
        // CMemoryException.
        g.SetHandle(h, FALSE);
        char buf[26];
        EXPECT_EQ(g.Read(buf, 26), 26u);
        EXPECT_EQ(std::string(buf, 26), bytes.substr(0, 26));
        g.SeekToEnd();
        EXPECT_THROW(g.Write("!", 1), CMemoryException);
    }
    EXPECT_EQ(VLGlobalBlockCount(), live); // the file freed the block it took over
    CSharedFile empty;
    // Nothing was written, so there is no block to hand over.
    EXPECT_EQ(empty.Detach(), nullptr);
}
