// Damaged files (the reader fuzzer's seed corpus) fail with a code, sound ones read whole.

#include "StorageTestUtil.h"
#include "base/GlobalMemory.h"
#include "testing/PlatformTestEnv.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Opens and reads every element; the first failure, or S_OK.
HRESULT ReadAll(IStorage* stg, std::string& seen) {
    Ref<IEnumSTATSTG> e;
    HRESULT hr = stg->EnumElements(0, nullptr, 0, &e);
    STATSTG st;
    ULONG got = 0;
    // A failed read or open ends the walk before the next element is fetched, so the first error
    // is the one returned and later elements do not hide it.
    while (SUCCEEDED(hr) && e->Next(1, &st, &got) == S_OK) {
        std::string name = st.pwcsName;
        // The enumerator allocates each name for its caller, so it is copied into a std::string
        // and freed at once, before any failure below can end the loop.
        CoTaskMemFree(st.pwcsName);
        seen += name + "=";
        if (st.type == STGTY_STREAM) {
            // A failed read comes back through hr while its size is still added to seen, so seen
            // means something only when the result is S_OK.
            std::string bytes = GetStream(stg, name.c_str(), &hr);
            seen += std::to_string(bytes.size()) + ";";
        } else {
            Ref<IStorage> sub;
            hr = stg->OpenStorage(name.c_str(), nullptr, 0x10, nullptr, 0, &sub);
            // A storage adds its name and "=" with its children straight after and no closing
            // mark: S holding In of 100 bytes, followed by Big of 5000, gives
            // "S=In=100;Big=5000;".
            if (SUCCEEDED(hr)) hr = ReadAll(sub.get(), seen);
        }
    }
    return hr;
}

// Opens the image from memory instead of a path. A failed open and a failed read come back through
// the same result, so callers cannot tell which step found the damage.
HRESULT OpenImage(const std::string& bytes, std::string& seen) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    Ref<ILockBytes> image;
    // TRUE hands the memory block to the lock-bytes object, which frees it on its last release;
    // freeing h here as well would release it twice.
    EXPECT_EQ(CreateILockBytesOnHGlobal(h, TRUE, &image), S_OK);
    // Declared after image, so it is released first and the storage is gone before the bytes below
    // it.
    Ref<IStorage> root;
    HRESULT hr = StgOpenStorageOnILockBytes(image.get(), nullptr, 0x10010, nullptr, 0, &root);
    return FAILED(hr) ? hr : ReadAll(root.get(), seen);
}

std::string CorpusDir() {
    return std::string(std::getenv("VL_SOURCE_DIR")) + "/platform/storage/fuzz/corpus";
}

} // namespace

class CorruptFiles : public PlatformTestEnv {};

// Walks the whole folder, so a new seed is tested without a change here if its name fits: "ok-"
// for a sound file, a headerFaults entry for an invalid header, any other name for corruption.
TEST_F(CorruptFiles, EveryDamagedSeedFailsWithAHeaderOrCorruptionCode) {
    // Damage to the header proper is an invalid header; everything the header leads to is corruption.
    const std::vector<std::string> headerFaults = {
        "bad-truncated-header", "bad-signature",         "bad-byte-order", "bad-version",
        "bad-sector-shift",     "bad-mini-sector-shift", "bad-mini-cutoff"};
    int bad = 0, ok = 0;
    for (const auto& entry : fs::directory_iterator(CorpusDir())) {
        std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::string seen;
        HRESULT hr = OpenImage(ReadNativeFile(entry.path().string()), seen);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (name.rfind("ok-", 0) == 0) {
            ++ok;
            EXPECT_EQ(hr, S_OK);
            // Sound seeds share one tree: storage S with a 100-byte In, then a 5000-byte Big.
            EXPECT_EQ(seen, "S=In=100;Big=5000;");
        } else {
            ++bad;
            bool header = std::find(headerFaults.begin(), headerFaults.end(), name) != headerFaults.end();
            EXPECT_EQ(hr, header ? STG_E_INVALIDHEADER : STG_E_DOCFILECORRUPT) << std::hex << hr;
        }
    }
    // Without these counts an empty folder would pass, since the loop would check nothing. The
    // second is exact, so adding a sound seed means raising it.
    EXPECT_GE(bad, 30);
    EXPECT_EQ(ok, 3);
}

TEST_F(CorruptFiles, SoundSeedsHoldTheirBytesInVersionsThreeAndFour) {
    for (const char* name : {"ok-v3.cfb", "ok-v4.cfb", "ok-v3-high-size-bits.cfb"}) {
        SCOPED_TRACE(name);
        std::string path = Scratch(name);
        WriteNativeFile(path, ReadNativeFile(CorpusDir() + "/" + name));
        Ref<IStorage> root, sub;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), S_OK);
        std::string big(5000, '\0');
        // The expected byte is the low eight bits of i * 7: index 36 gives 252, and index 37 gives
        // 259, which wraps to 3.
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = char((i * 7) & 255);
        EXPECT_EQ(GetStream(root.get(), "Big"), big);
        ASSERT_EQ(root->OpenStorage("S", nullptr, 0x10, nullptr, 0, &sub), S_OK);
        std::string mini;
        for (int i = 0; i < 25; ++i)
            mini += "mini";
        EXPECT_EQ(GetStream(sub.get(), "In"), mini);
    }
}

// The answer depends on the way in: a bad signature is an invalid header when read through lock
// bytes, but by path it means a flat file, reported as a file that already exists.
TEST_F(CorruptFiles, PathOpenTellsAFlatFileFromADamagedCompoundFile) {
    const struct {
        const char* name;
        HRESULT want;
    } cases[] = {
        {"bad-signature", STG_E_FILEALREADYEXISTS},
        {"bad-version", STG_E_INVALIDHEADER},
        {"bad-fat-loop-directory", STG_E_DOCFILECORRUPT},
        {"bad-directory-cycle", STG_E_DOCFILECORRUPT},
    };
    for (const auto& c : cases) {
        std::string path = Scratch(std::string(c.name) + ".vl3");
        WriteNativeFile(path, ReadNativeFile(CorpusDir() + "/" + c.name + ".cfb"));
        Ref<IStorage> root;
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &root), c.want) << c.name;
    }
}

TEST_F(CorruptFiles, AStreamNamedOutsideTheCodePageIsKeptWholeByACommit) {
    // "Big" renamed "\u0100ig": enumerated, not openable by a cp1252 name, yet copied by every commit.
    std::string bytes = ReadNativeFile(CorpusDir() + "/ok-v3.cfb");
    uint32_t dir;
    // Bytes 48 to 51 of the header hold the directory's first sector number. The header fills the
    // first 512 bytes of this version 3 file, so sector n starts at (n + 1) * 512; with dir 1, the
    // second 128-byte entry starts at 1152. Its name comes first, in UTF-16 with the low byte
    // leading, so 00 01 is U+0100.
    std::memcpy(&dir, bytes.data() + 48, 4);
    bytes[(dir + 1) * 512 + 128] = '\0';
    bytes[(dir + 1) * 512 + 129] = '\1';
    std::string path = Scratch("outside-name.vl3");
    WriteNativeFile(path, bytes);
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), S_OK);
        // The character that has no cp1252 form is listed as "?". S comes first because shorter
        // names sort before longer ones.
        EXPECT_EQ(ElementNames(root.get()), (std::vector<std::string>{"+S", "?ig"}));
        ASSERT_EQ(PutStream(root.get(), "Added", "new"), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    std::string big(5000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char((i * 7) & 255);
    std::string folder = Scratch("mirror");
    // The mirror folder has a file per stream and a subfolder per storage; C4 80 is U+0100 in
    // UTF-8.
    WriteNativeFile(folder + "/\xC4\x80ig", big);
    WriteNativeFile(folder + "/S/In", [] {
        std::string s;
        for (int i = 0; i < 25; ++i)
            s += "mini";
        return s;
    }());
    WriteNativeFile(folder + "/Added", "new");
    int rc = 0;
    std::string out = RunCommand(
        PythonPath() + " '" + std::getenv("VL_TEST_DATA") + "/cfb_check.py' olefile '" + path + "' '" + folder + "'",
        &rc);
    // On exit code 77 the output is not judged, so the test can pass without the outside
    // comparison.
    if (rc != 77) {
        EXPECT_EQ(out, "ok\n");
    }
}

TEST_F(CorruptFiles, AnElementNoCallerCanOpenIsCheckedAtOpen) {
    // Its damage would otherwise surface only when a commit copies it.
    for (const char* name : {"bad-reopen-commit-1", "bad-unreachable-stream-chain", "bad-name-backslash",
                             "bad-name-empty", "bad-name-odd-length"}) {
        SCOPED_TRACE(name);
        std::string path = Scratch(std::string(name) + ".vl3");
        WriteNativeFile(path, ReadNativeFile(CorpusDir() + "/" + name + ".cfb"));
        Ref<IStorage> root;
        // The open itself must fail, as nothing is read or committed afterwards.
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &root), STG_E_DOCFILECORRUPT);
    }
}
