// Transacted and direct roots: overlays, whole-file commits, failed commits, nested levels.

#include "StorageTestUtil.h"
#include "base/GlobalMemory.h"
#include "storage/StorageHooks.h"
#include "testing/PlatformTestEnv.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The checker call in the in-memory test spells this class out as text; change both together.
constexpr CLSID kSomeClass = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

class Transactions : public PlatformTestEnv {
protected:
    // A committed file: "Contents" (20 KB), "Settings" and "Sub/Leaf".
    std::string MakeFile(const std::string& name = "cal.vl3") {
        std::string path = Scratch(name);
        Ref<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(path.c_str(), 0x11012, 0, &root), S_OK);
        EXPECT_EQ(PutStream(root.get(), "Contents", Pattern(20000, 1)), S_OK);
        EXPECT_EQ(PutStream(root.get(), "Settings", "\x00\x00"), S_OK);
        Ref<IStorage> sub;
        EXPECT_EQ(root->CreateStorage("Sub", 0x1012, 0, 0, &sub), S_OK);
        EXPECT_EQ(PutStream(sub.get(), "Leaf", "leaf"), S_OK);
        sub.reset();
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        return path;
    }

    // The changes every commit test makes.
    static void Change(IStorage* root) {
        // One change of each kind: a stream replaced by a longer one, a stream added, a storage
        // removed with its content, and a new class. "Settings" stays untouched, so tests can keep
        // it open meanwhile.
        EXPECT_EQ(PutStream(root, "Contents", Pattern(30000, 2)), S_OK);
        EXPECT_EQ(PutStream(root, "New", "new"), S_OK);
        EXPECT_EQ(root->DestroyElement("Sub"), S_OK);
        EXPECT_EQ(root->SetClass(kSomeClass), S_OK);
    }

    static void ExpectChanged(IStorage* root) {
        EXPECT_EQ(GetStream(root, "Contents"), Pattern(30000, 2));
        // Directory order: the three-letter name first, then the two names of eight letters in
        // alphabetical order.
        EXPECT_EQ(ElementNames(root), (std::vector<std::string>{"New", "Contents", "Settings"}));
        CLSID c;
        EXPECT_EQ(ReadClassStg(root, &c), S_OK);
        EXPECT_EQ(c, kSomeClass);
    }

    static void ExpectOriginal(IStorage* root) {
        EXPECT_EQ(GetStream(root, "Contents"), Pattern(20000, 1));
        EXPECT_EQ(ElementNames(root), (std::vector<std::string>{"+Sub", "Contents", "Settings"}));
    }

    std::vector<std::string> FolderFiles() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Scratch()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make lists
        // comparable. Tests use them to notice temporary files left behind.
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(Transactions, RevertLeavesTheFileAsItWasAndCommitPersists) {
    std::string path = MakeFile();
    const std::string before = ReadNativeFile(path);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
    Ref<IStream> open;
    // Opened before the changes and kept open across the revert, to see what becomes of a stream
    // that belongs to the dropped state.
    ASSERT_EQ(root->OpenStream("Settings", nullptr, 0x12, 0, &open), S_OK);
    Change(root.get());
    ExpectChanged(root.get());

    ASSERT_EQ(root->Revert(), S_OK);
    // Compares the raw bytes of the file, while the next check looks at the view through the still
    // open root. Both have to be back at the start.
    EXPECT_EQ(ReadNativeFile(path), before);
    ExpectOriginal(root.get());
    char c;
    EXPECT_EQ(open->Read(&c, 1, nullptr), STG_E_REVERTED);

    // The same root takes new changes after a revert; it need not be reopened.
    Change(root.get());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    // The stream keeps its storage, and so the file's exclusive share, alive.
    root.reset();
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), STG_E_SHAREVIOLATION);
    // With the last reference gone the share ends, and the same open that was just refused
    // succeeds.
    open.reset();
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
    ExpectChanged(root.get());
}

TEST_F(Transactions, FailedCommitLeavesTheOldFileByteIdentical) {
    // The size of the image the commit writes, learnt from a commit that succeeds.
    std::string probe = MakeFile("probe.vl3");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(probe.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
        Change(root.get());
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    const LONGLONG written = LONGLONG(fs::file_size(probe));
    // Removed so that the folder listings below hold nothing but the file under test.
    fs::remove(probe);

    // The offsets cover the first byte, both sides of the 512 byte boundary, the middle and the
    // very last byte of the image. EIO has to come back as a write fault and ENOSPC as a full
    // medium.
    const struct {
        LONGLONG failAt;
        int err;
        HRESULT want;
    } cases[] = {
        {0, EIO, STG_E_WRITEFAULT},     {1, ENOSPC, STG_E_MEDIUMFULL},
        {511, EIO, STG_E_WRITEFAULT},   {512, ENOSPC, STG_E_MEDIUMFULL},
        {20000, EIO, STG_E_WRITEFAULT}, {written - 1, ENOSPC, STG_E_MEDIUMFULL},
    };
    std::string path = MakeFile();
    const std::string before = ReadNativeFile(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fail at " << c.failAt);
        // Released at the end of each round without a successful commit, so its changes vanish and
        // the next case starts from the same file.
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
        Change(root.get());
        VLStgFailWritesAt(c.failAt, c.err);
        // An EXPECT, so that a wrong status does not leave the test before the next line switches
        // the failing writes off again.
        EXPECT_EQ(root->Commit(STGC_DEFAULT), c.want);
        VLStgFailWritesAt(-1, 0);
        EXPECT_EQ(ReadNativeFile(path), before);
        EXPECT_EQ(FolderFiles(), std::vector<std::string>{"cal.vl3"});
        // The overlay survives the failure: the same storage commits once the disk has room again.
        ExpectChanged(root.get());
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
    Change(root.get());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    // The same change on the same start gives an image of the same size as the probe, so the
    // failed attempts left nothing in it.
    EXPECT_EQ(LONGLONG(fs::file_size(path)), written);
}

TEST_F(Transactions, OnlyIfCurrentRefusesAFileChangedSinceTheOpen) {
    std::string path = MakeFile();
    Ref<IStorage> a, b;
    // This mode denies nothing, so two writers can have the file open at once; only the currency
    // check tells them apart.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10002, nullptr, 0, &a), S_OK);
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10002, nullptr, 0, &b), S_OK);
    // Nothing to write: nothing to refuse.
    EXPECT_EQ(a->Commit(STGC_ONLYIFCURRENT), S_OK);

    ASSERT_EQ(PutStream(b.get(), "FromB", "b"), S_OK);
    ASSERT_EQ(b->Commit(STGC_ONLYIFCURRENT), S_OK);
    ASSERT_EQ(PutStream(a.get(), "FromA", "a"), S_OK);
    // Taken after B's commit: the refused commit of A must leave B's version in place byte for
    // byte.
    const std::string afterB = ReadNativeFile(path);
    EXPECT_EQ(a->Commit(STGC_ONLYIFCURRENT), STG_E_NOTCURRENT);
    EXPECT_EQ(ReadNativeFile(path), afterB);
    // A plain commit overwrites, and is then current itself.
    EXPECT_EQ(a->Commit(STGC_DEFAULT), S_OK);
    ASSERT_EQ(PutStream(a.get(), "Again", "a"), S_OK);
    EXPECT_EQ(a->Commit(STGC_ONLYIFCURRENT), S_OK);

    // Touching the file is a change of identity too.
    VLStgFileIdentity before, after;
    ASSERT_TRUE(VLStgGetFileIdentity(path.c_str(), &before));
    // Leaves the access time alone and sets the modification time to second 1000000000. Content
    // and size stay the same, so the time alone has to change the identity.
    timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_TRUE(VLStgGetFileIdentity(path.c_str(), &after));
    EXPECT_FALSE(before == after);
    // A change must be pending, because a commit with nothing to write is not refused even when
    // the file has changed.
    ASSERT_EQ(PutStream(a.get(), "Late", "a"), S_OK);
    EXPECT_EQ(a->Commit(STGC_ONLYIFCURRENT), STG_E_NOTCURRENT);
}

TEST_F(Transactions, DirectRootWritesOnReleaseAndOnlyWhenChanged) {
    std::string path = MakeFile();
    const std::string before = ReadNativeFile(path);
    {
        Ref<IStorage> root;
        // Without the 0x10000 bit the root is direct. It is opened for writing but only read here,
        // so its release must not touch the file.
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x12, nullptr, 0, &root), S_OK);
        ExpectOriginal(root.get());
    }
    EXPECT_EQ(ReadNativeFile(path), before);
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x12, nullptr, 0, &root), S_OK);
        Change(root.get());
        // On a direct root Revert succeeds but undoes nothing: the changes are still written when
        // the block releases the root, as the reopened file shows.
        EXPECT_EQ(root->Revert(), S_OK);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10, nullptr, 0, &root), S_OK);
    ExpectChanged(root.get());
}

TEST_F(Transactions, TransactedChildCommitsIntoItsParentAndRevertsAlone) {
    std::string path = MakeFile();
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
    {
        Ref<IStorage> sub;
        // Transacted below a transacted root, which gives two levels: the child's changes go to
        // the root on commit, and the root's go to the file.
        ASSERT_EQ(root->OpenStorage("Sub", nullptr, 0x10012, nullptr, 0, &sub), S_OK);
        // Open elements are opened once.
        Ref<IStorage> again;
        EXPECT_EQ(root->OpenStorage("Sub", nullptr, 0x12, nullptr, 0, &again), STG_E_ACCESSDENIED);
        ASSERT_EQ(PutStream(sub.get(), "Leaf", "changed"), S_OK);
        // Undoes only what the child has not committed; "Leaf" falls back to what the root holds.
        ASSERT_EQ(sub->Revert(), S_OK);
        EXPECT_EQ(GetStream(sub.get(), "Leaf"), "leaf");
        ASSERT_EQ(PutStream(sub.get(), "Leaf", "committed"), S_OK);
        ASSERT_EQ(PutStream(sub.get(), "Dropped", "x"), S_OK);
        ASSERT_EQ(sub->Commit(STGC_DEFAULT), S_OK);
        // Done after the child's commit and never committed itself, so releasing the child loses
        // the removal. That is why "Dropped" is still listed below.
        ASSERT_EQ(sub->DestroyElement("Dropped"), S_OK);
    }
    Ref<IStorage> sub;
    ASSERT_EQ(root->OpenStorage("Sub", nullptr, 0x12, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(GetStream(sub.get(), "Leaf"), "committed");
    EXPECT_EQ(ElementNames(sub.get()), (std::vector<std::string>{"Leaf", "Dropped"}));
    sub.reset();
    // The child's commit reached the root's overlay, not the file.
    ASSERT_EQ(root->Revert(), S_OK);
    // Reverting the root also discards what the child had committed into it, so "Leaf" has its
    // text from the file again.
    ASSERT_EQ(root->OpenStorage("Sub", nullptr, 0x12, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(GetStream(sub.get(), "Leaf"), "leaf");
}

TEST_F(Transactions, InMemoryImagesLiveInGlobalBlocksAndReadOutside) {
    // Compared at the end of the test, so a block that is not freed on some path shows up.
    const DWORD blocks = VLGlobalBlockCount();
    HGLOBAL h = nullptr;
    {
        Ref<ILockBytes> bytes;
        // FALSE keeps the block alive when the lock bytes are released. From then on the test owns
        // h, until it is handed over below.
        ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, FALSE, &bytes), S_OK);
        ASSERT_EQ(GetHGlobalFromILockBytes(bytes.get(), &h), S_OK);
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), 0x1012, 0, &root), S_OK);
        // Without the create bit an image already in the block is not overwritten. Taking the
        // address of root has released the first storage before this call.
        EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), 0x12, 0, &root), STG_E_FILEALREADYEXISTS);
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), 0x1012, 0, &root), S_OK);
        // This root is direct and there is no commit: the image is written when root is released.
        // Being declared after bytes, it goes first, while the lock bytes still exist.
        ASSERT_EQ(PutStream(root.get(), "Contents", Pattern(9000, 4)), S_OK);
        ASSERT_EQ(WriteClassStg(root.get(), kSomeClass), S_OK);
    }
    // The block outlives its lock bytes and carries the image, as on the clipboard.
    ASSERT_NE(h, nullptr);
    const std::string image(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    {
        Ref<ILockBytes> bytes;
        // TRUE hands the block over, so it is freed with these lock bytes and h must not be used
        // after the block ends.
        ASSERT_EQ(CreateILockBytesOnHGlobal(h, TRUE, &bytes), S_OK);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
        EXPECT_EQ(GetStream(root.get(), "Contents"), Pattern(9000, 4));
        ASSERT_EQ(PutStream(root.get(), "\001Ole", "ole"), S_OK);
        // Out of memory while the image grows: the old image stays as it was.
        VLFailGlobalAllocsAfter(0);
        // Any failure code will do here. As an EXPECT it also lets the next line run, which makes
        // allocations work again.
        EXPECT_NE(root->Commit(STGC_DEFAULT), S_OK);
        VLFailGlobalAllocsAfter(-1);
        EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h)), image);
        GlobalUnlock(h);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        std::string file = Scratch("image.ole"), folder = Scratch("mirror");
        // The image grew in the commit and is still reached through the same handle, so its size
        // has to be asked for again.
        WriteNativeFile(file, std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h)));
        GlobalUnlock(h);
        WriteNativeFile(folder + "/Contents", Pattern(9000, 4));
        WriteNativeFile(folder + "/\001Ole", "ole");
        int rc = 0;
        std::string out =
            RunCommand(PythonPath() + " '" + std::getenv("VL_TEST_DATA") + "/cfb_check.py' olefile '" + file +
                           "' '" + folder + "' 12345678-9ABC-DEF0-0102-030405060708",
                       &rc);
        // A missing reader drops only this comparison instead of skipping the test, so the block
        // count below is still checked.
        if (rc != 77) {
            EXPECT_EQ(out, "ok\n");
        }
    }
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
}

TEST_F(Transactions, CommitThroughASymbolicLinkKeepsTheLink) {
    std::string target = MakeFile("real.vl3"), link = Scratch("link.vl3");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(link.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
    Change(root.get());
    // Nobody else has written the file, so the check for a current file must pass when it was
    // opened through a link.
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root.reset();
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the target old. Hence the check on the link and the reopening by the target's real name.
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_EQ(StgOpenStorage(target.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
    ExpectChanged(root.get());
}

TEST_F(Transactions, ACommitThatDiesAtAnyStepLeavesTheOldFileAndTheNextOneCleansUp) {
    std::string path = MakeFile();
    const std::vector<std::string> alone = FolderFiles();
    int died = 0;
    // Each round lets the commit get one step further. The loop ends when a commit has fewer than
    // k steps and completes; the limit of 100 stops it if that never happens.
    for (int k = 1;; ++k) {
        SCOPED_TRACE("dies before step " + std::to_string(k));
        ASSERT_LT(k, 100);
        const std::string before = ReadNativeFile(path);
        // The commit runs in a child process, so its death leaves the test alive. The child leaves
        // only through exit codes: 1 for a failed open, 2 for a failed commit, 0 for a complete
        // one.
        pid_t pid = fork();
        if (pid == 0) {
            Ref<IStorage> root;
            if (StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root) != S_OK) _exit(1);
            // Set after the open, so that opening the file does not use up steps.
            VLStgCrashAtStep(k);
            Change(root.get());
            _exit(root->Commit(STGC_DEFAULT) == S_OK ? 0 : 2);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Ending by a signal is not the planned death and fails the test.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) break; // the commit had fewer steps
        ASSERT_EQ(WEXITSTATUS(status), kVLStgCrashExit);
        ++died;
        Ref<IStorage> root;
        // An exclusive open has to succeed here, so the dead process must not leave a share on the
        // file.
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
        // Only two outcomes are allowed, the old file byte for byte or the complete new one; a
        // mixture fails the checks of the second branch.
        if (ReadNativeFile(path) == before) {
            ExpectOriginal(root.get());
        } else {
            // Past the rename the new file is there whole.
            ExpectChanged(root.get());
        }
        // The next commit succeeds and takes the dead one's temporary file away; then back to the start.
        EXPECT_EQ(PutStream(root.get(), "Contents", Pattern(20000, 1)), S_OK);
        // The stream written just before gives this commit something to do; with no changes it
        // might write nothing and leave the temporary file.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        EXPECT_EQ(FolderFiles(), alone);
        // Lets go of the exclusive share, so that MakeFile can create the file anew and every
        // round starts from the same content.
        root.reset();
        path = MakeFile();
    }
    // Guards against a loop that proves nothing: if the crash hook had no effect, the first commit
    // would complete and died would stay 0.
    EXPECT_GE(died, 4);
}
