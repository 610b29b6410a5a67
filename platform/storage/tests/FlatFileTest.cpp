// Flat files: the compound-file test, conversion and the codes the open answers.

#include "StorageTestUtil.h"
#include "testing/PlatformTestEnv.h"

#include <sys/stat.h>

// Each test gets its own copy of the same flat bytes, kept in flat for comparing with the file and
// with the converted stream.
class FlatFiles : public PlatformTestEnv {
protected:
    std::string MakeFlat() {
        std::string path = Scratch("old.vlw");
        WriteNativeFile(path, flat);
        return path;
    }
    static std::string FlatBytes() {
        // 10002 bytes are 19 sectors of 512 and 274 more, so the content ends inside a sector. The
        // first two bytes are set so that they differ from the compound file signature, which
        // starts with D0 CF.
        std::string s = Pattern(10002, 3);
        s[0] = '\xFF';
        s[1] = '\x93';
        return s;
    }
    const std::string flat = FlatBytes();
};

TEST_F(FlatFiles, AreNotStorageFilesAndDoNotOpenAsOne) {
    std::string path = MakeFlat();
    // S_FALSE is a success code, so a caller has to compare with S_OK; SUCCEEDED would take a flat
    // file for a storage.
    EXPECT_EQ(StgIsStorageFile(path.c_str()), S_FALSE);
    Ref<IStorage> root;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), STG_E_FILEALREADYEXISTS);
    WriteNativeFile(Scratch("empty"), "");
    EXPECT_EQ(StgIsStorageFile(Scratch("empty").c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(Scratch("none").c_str()), STG_E_FILENOTFOUND);
    // A missing folder and a missing file in an existing folder have codes of their own.
    EXPECT_EQ(StgIsStorageFile(Scratch("no/none").c_str()), STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgOpenStorage(Scratch().c_str(), nullptr, 0x10010, nullptr, 0, &root), STG_E_ACCESSDENIED);
}

TEST_F(FlatFiles, ConvertWrapsTheBytesAndWritesNothingBeforeCommit) {
    std::string path = MakeFlat();
    {
        Ref<IStorage> root;
        // 0x20000 is the convert bit. STG_S_CONVERTED is a success code other than S_OK, so
        // callers must test for failure and not for S_OK.
        ASSERT_EQ(StgCreateDocfile(path.c_str(), 0x30012, 0, &root), STG_S_CONVERTED);
        EXPECT_EQ(ElementNames(root.get()), std::vector<std::string>{"CONTENTS"});
        // The converter's name is upper case; lookups ignore case.
        Ref<IStream> s;
        ASSERT_EQ(root->OpenStream("Contents", nullptr, 0x12, 0, &s), S_OK);
        // The ten spare bytes let a stream that is too long show itself.
        std::string got(flat.size() + 10, '\0');
        ULONG n = 0;
        ASSERT_EQ(s->Read(got.data(), ULONG(got.size()), &n), S_OK);
        got.resize(n);
        EXPECT_EQ(got, flat);
    }
    // The root was released without a commit, which drops the conversion and leaves the file as it
    // was.
    EXPECT_EQ(ReadNativeFile(path), flat);

    // The read-only retry works the same way, and cannot write.
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), 0x30010, 0, &root), STG_S_CONVERTED);
        EXPECT_EQ(GetStream(root.get(), "Contents"), flat);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_ACCESSDENIED);
    }
    EXPECT_EQ(ReadNativeFile(path), flat);

    // A commit turns the file into a compound file holding the old bytes.
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), 0x30012, 0, &root), STG_S_CONVERTED);
        // Nothing was changed after the conversion, yet this commit must still write, since the
        // conversion itself is the change.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
    EXPECT_EQ(GetStream(root.get(), "CONTENTS"), flat);
}

TEST_F(FlatFiles, ReadOnlyFileRefusesWriteAccessSoTheRetryIsNeeded) {
    std::string path = MakeFlat();
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Permissions do not bind the super-user, so a child process gives that up first.
    if (geteuid() == 0) {
        // After giving up its rights the child can reach the file only if other users may search
        // these folders.
        ASSERT_EQ(chmod(Root().c_str(), 0755), 0);
        ASSERT_EQ(chmod(Scratch().c_str(), 0755), 0);
    }
    // The rights are dropped in a child because the test process could not get them back for later
    // tests.
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, as a process that has given up the super-user id may no longer
        // change it. The exit codes 10, 11 and 12 tell which step failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        // A plain pointer with an explicit Release, because _exit runs no destructors.
        IStorage* root = nullptr;
        if (StgCreateDocfile(path.c_str(), 0x30012, 0, &root) != STG_E_ACCESSDENIED) _exit(11);
        if (StgCreateDocfile(path.c_str(), 0x30010, 0, &root) != STG_S_CONVERTED) _exit(12);
        root->Release();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FlatFiles, CreateModesOnExistingAndMissingFiles) {
    std::string path = MakeFlat();
    Ref<IStorage> root;
    // With neither the create nor the convert bit, an existing file is refused.
    EXPECT_EQ(StgCreateDocfile(path.c_str(), 0x10012, 0, &root), STG_E_FILEALREADYEXISTS);
    // STGM_CREATE replaces the old file, but only when the first commit succeeds.
    ASSERT_EQ(StgCreateDocfile(path.c_str(), 0x11012, 0, &root), S_OK);
    // The new tree is empty at once while the disk still holds the flat bytes.
    EXPECT_TRUE(ElementNames(root.get()).empty());
    EXPECT_EQ(ReadNativeFile(path), flat);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK);

    // A new file is a valid, empty compound file at once.
    std::string fresh = Scratch("new.vl3");
    ASSERT_EQ(StgCreateDocfile(fresh.c_str(), 0x11012, 0, &root), S_OK);
    EXPECT_EQ(StgIsStorageFile(fresh.c_str()), S_OK);
    root.reset();
    ASSERT_EQ(StgOpenStorage(fresh.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
    root.reset();
    EXPECT_EQ(StgCreateDocfile(Scratch("no/such.vl3").c_str(), 0x11012, 0, &root), STG_E_PATHNOTFOUND);

    // A temporary file goes with its storage.
    ASSERT_EQ(StgCreateDocfile(nullptr, 0x11012, 0, &root), S_OK);
    STATSTG st{};
    ASSERT_EQ(root->Stat(&st, STATFLAG_DEFAULT), S_OK);
    std::string temp = st.pwcsName;
    CoTaskMemFree(st.pwcsName);
    EXPECT_EQ(StgIsStorageFile(temp.c_str()), S_OK);
    // The temporary file exists on disk while its root is open, and the last release removes it.
    root.reset();
    EXPECT_EQ(StgIsStorageFile(temp.c_str()), STG_E_FILENOTFOUND);
}

TEST_F(FlatFiles, DosPathsGoThroughTheDriveTable) {
    // C: is the home folder; components match without case.
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile("C:\\Cal.VL3", 0x11012, 0, &root), S_OK);
    ASSERT_EQ(PutStream(root.get(), "Contents", "c"), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    EXPECT_EQ(StgIsStorageFile((std::string(std::getenv("HOME")) + "/Cal.VL3").c_str()), S_OK);
    // The drive letter and the file name differ in case from the created ones, yet the same file
    // must be found.
    ASSERT_EQ(StgOpenStorage("c:\\cal.vl3", nullptr, 0x10010, nullptr, 0, &root), S_OK);
    EXPECT_EQ(GetStream(root.get(), "Contents"), "c");
    STATSTG st{};
    ASSERT_EQ(root->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // The root reports the path as this caller spelled it, not the host path behind the drive or
    // the spelling on disk.
    EXPECT_STREQ(st.pwcsName, "c:\\cal.vl3");
    CoTaskMemFree(st.pwcsName);
    // A drive without a folder behind it counts as a missing path, not a missing file.
    EXPECT_EQ(StgIsStorageFile("Q:\\none.vl3"), STG_E_PATHNOTFOUND);
}
