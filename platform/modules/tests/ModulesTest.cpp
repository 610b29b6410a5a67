// Loading by Windows name, binding by ordinal, detach, and the resource chain across loaded modules.

#include "modules/Modules.h"
#include "resources/ModuleTable.h"
#include "resources/Resources.h"
#include "resources/VersionInfo.h"
#include "testing/PlatformTestEnv.h"

#include "base/CObject.h"
#include "base/CString.h"
#include "base/DosPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using IntProc = int (*)();
using LoadFromA = int (*)(UINT, char*, int);

const std::string& Dir() {
    static const std::string dir = VL_TEST_MODULES;
    return dir;
}

// Points the program folder at the built test modules for each test. Freed modules stay mapped, so
// their global counters carry over to later tests in the same process.
class Modules : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetProgramFolder(VL_TEST_MODULES);
    }
    void TearDown() override {
        // NULL brings back the program's own folder and also ends any following of its file name.
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    static std::string ModuleFile(const char* name) { return Dir() + "/" + name; }
    // Gives -1 for a missing entry, which none of the functions called through it returns.
    static int Call(HMODULE h, LPCSTR proc) {
        auto f = reinterpret_cast<IntProc>(GetProcAddress(h, proc));
        return f ? f() : -1;
    }
    static std::string FromA(HMODULE a, UINT id) {
        auto f = reinterpret_cast<LoadFromA>(GetProcAddress(a, "LoadStringFromA"));
        char buf[64];
        if (!f || f(id, buf, sizeof buf) < 0) return "<none>";
        return buf;
    }
};

TEST_F(Modules, WindowsNamesMatchWithoutCaseAndCount) {
    HMODULE h = LoadLibrary("vlnv_test.dll");
    ASSERT_NE(h, nullptr);
    // Older Windows code compares a load result with HINSTANCE_ERROR, which is 32, so a real
    // handle has to lie above it.
    EXPECT_GT(VLHandleToDword(h), 32u);
    std::string dir = VLNativeToDos(Dir()).c_str();
    // The same file however it is named: a second load answers the same handle.
    for (const std::string& name : {std::string("VLNV_TEST"), std::string("Vlnv_Test.Dll"),
                                    dir + "\\vlnv_test.dll", dir + "/VLNV_test.DLL"})
        EXPECT_EQ(LoadLibrary(name.c_str()), h) << name;
    // Asking for the handle does not count as a load; the tally stays at five.
    EXPECT_EQ(GetModuleHandle("vlnv_test.DLL"), h);
    EXPECT_EQ(GetModuleHandle(nullptr), AfxGetInstanceHandle());

    char path[MAX_PATH];
    DWORD n = GetModuleFileName(h, path, sizeof path);
    ASSERT_GT(n, 0u);
    // The name comes back as the file is spelled on disk, not as the load spelled it.
    EXPECT_EQ(std::string(path), dir + "\\VLNV_TEST.DLL");
    EXPECT_EQ(VLDosToNative(path), ModuleFile("VLNV_TEST.DLL"));
    // Eight bytes hold seven characters and the NUL, and the result of 8 equals the size, which
    // tells the caller the path was cut.
    char shortBuf[8];
    EXPECT_EQ(GetModuleFileName(h, shortBuf, sizeof shortBuf), 8u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::strlen(shortBuf), 7u);
    EXPECT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
    char self[4096];
    ASSERT_NE(realpath("/proc/self/exe", self), nullptr);
    EXPECT_EQ(VLDosToNative(path), std::string(self));

    // One load before the loop and four in it make five, so four calls bring the count down to 1
    // without a detach.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(Call(h, MAKEINTRESOURCE(3)), 3); // one load is left
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandle("vlnv_test.dll"), nullptr);
}

TEST_F(Modules, OrdinalsResolveOnlyThroughTheExportTable) {
    HMODULE h = LoadLibrary("vlnv_test.dll");
    ASSERT_NE(h, nullptr);
    struct Case {
        LPCSTR proc;
        int result;
    };
    // VlnvCells has internal linkage, so dlsym cannot see it and its name is found in the table.
    const Case cases[] = {
        {MAKEINTRESOURCE(2), 2}, {MAKEINTRESOURCE(3), 3}, {MAKEINTRESOURCE(4), 4},
        {"VlnvDraw", 3},         {"VlnvCells", 4}, // a name only the table knows
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(h, c.proc), c.result);
    // The name is answered by the module's symbol and the ordinal by the table; both must lead to
    // the same function.
    EXPECT_EQ(GetProcAddress(h, "VlnvDraw"), GetProcAddress(h, MAKEINTRESOURCE(3)));
    // Missing entries give NULL, so the caller's default takes over; so does a name that is not the module's
    // own.
    for (LPCSTR missing : {MAKEINTRESOURCE(5), MAKEINTRESOURCE(1), static_cast<LPCSTR>("OffCalendar"),
                           static_cast<LPCSTR>("strlen"), static_cast<LPCSTR>("VLAttachResourceBlob")}) {
        // Cleared on each round, so an error left by the round before cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(h, missing), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_TRUE(FreeLibrary(h));
}

// A planted library in the current directory, or anywhere but the program folder, is never picked up by name.
TEST_F(Modules, BareNamesLoadOnlyFromTheProgramFolder) {
    // The planted copies are byte for byte a working module, so a refusal can come from the search
    // rule alone.
    std::string module = ReadNativeFile(ModuleFile("VLNV_TEST.DLL"));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    WriteNativeFile(std::string(cwd) + "/PLANTED.DLL", module);
    WriteNativeFile(Root() + "/Windows/System/PLANTED.DLL", module);
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("planted.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // The existence test follows the same rule: what LoadLibrary cannot find does not exist.
    EXPECT_FALSE(VLModuleFileExists("planted.dll"));
    // Passes through both rules at once: the extension is added and the file is found in the
    // program folder.
    EXPECT_TRUE(VLModuleFileExists("vlnv_test"));
    EXPECT_FALSE(VLModuleFileExists(""));
    EXPECT_EQ(LoadLibrary("missing.dll"), nullptr);
    EXPECT_EQ(LoadLibrary(""), nullptr);

    // Named with its directory, the same file loads: the refusal above is the search rule, not the file.
    std::string here = std::string(VLNativeToDos(cwd).c_str()) + "\\planted.dll";
    EXPECT_TRUE(VLModuleFileExists(here.c_str()));
    HMODULE h = LoadLibrary(here.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Call(h, MAKEINTRESOURCE(3)), 3);

    // A file that is no module fails to load and leaves nothing behind.
    WriteNativeFile(Scratch("JUNK.DLL"), "not a module");
    // The planted module is still loaded, so the size is compared with itself before the failed
    // load, not with a fixed number.
    size_t chain = VLResourceChain().size();
    // Lower case and without extension, yet it must reach JUNK.DLL: the error expected below is a
    // bad format, not a file that was not found.
    std::string junk = std::string(VLNativeToDos(Scratch()).c_str()) + "\\junk";
    EXPECT_EQ(LoadLibrary(junk.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    EXPECT_EQ(VLResourceChain().size(), chain);
}

TEST_F(Modules, FreeLibraryToZeroDetachesWhileCodeStaysMapped) {
    HMODULE h = LoadLibrary("vlnv_test.dll");
    ASSERT_NE(h, nullptr);
    // The pointers are fetched while the handle is live, since GetProcAddress refuses it after the
    // detach.
    auto draw = reinterpret_cast<IntProc>(GetProcAddress(h, MAKEINTRESOURCE(3)));
    auto detached = reinterpret_cast<IntProc>(GetProcAddress(h, "VlnvDetachCount"));
    auto attached = reinterpret_cast<IntProc>(GetProcAddress(h, "VlnvAttachCount"));
    ASSERT_TRUE(draw && detached && attached);
    // Exactly 1 requires that nothing earlier in this process attached the module, because the
    // counter lives as long as the mapping.
    EXPECT_EQ(attached(), 1);
    // The class registered itself from a static object while dlopen ran.
    ASSERT_NE(CRuntimeClass::FromName("CVlnvTestThing"), nullptr);
    CString s;
    // No module is named, so the string is found through the resource chain, which the module
    // leaves at the detach.
    EXPECT_TRUE(s.LoadString(5001));
    EXPECT_EQ(s, "Only in the test module");

    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(CRuntimeClass::FromName("CVlnvTestThing"), nullptr);
    EXPECT_FALSE(s.LoadString(5001));
    EXPECT_EQ(draw(), 3);
    EXPECT_EQ(detached(), 1);

    // The handle is stale: every call on it fails and is counted.
    DWORD stale = VLStaleHandleCount();
    char path[MAX_PATH];
    EXPECT_EQ(GetModuleFileName(h, path, sizeof path), 0u);
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(3)), nullptr);
    EXPECT_FALSE(FreeLibrary(h));
    EXPECT_EQ(LoadString(h, 5001, path, sizeof path), 0);
    // One for each of the four calls above: GetModuleFileName, GetProcAddress, FreeLibrary and
    // LoadString.
    EXPECT_EQ(VLStaleHandleCount(), stale + 4);

    // Loaded again, the module attaches anew under a new handle.
    HMODULE again = LoadLibrary("VLNV_TEST.DLL");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, h);
    // The module's globals were not reset by the detach, so the second attach counts on from 1 to
    // 2.
    EXPECT_EQ(attached(), 2);
    // Static registration does not run a second time; the class is back because LoadLibrary
    // registers the list kept at the detach.
    EXPECT_NE(CRuntimeClass::FromName("CVlnvTestThing"), nullptr);
    EXPECT_TRUE(s.LoadString(5001));
    EXPECT_TRUE(FreeLibrary(again));
}

extern "C" int ResTestLinkedAnswer();

TEST_F(Modules, LinkTimeLibrariesWithResourcesJoinTheChainAtStart) {
    // The call also makes the program refer to the library, so a linker that drops unneeded
    // libraries keeps it.
    EXPECT_EQ(ResTestLinkedAnswer(), 7003);
    std::vector<HINSTANCE> chain = VLResourceChain();
    ASSERT_EQ(chain.size(), 3u);
    VLModuleInfo info;
    ASSERT_TRUE(VLGetModuleInfo(chain[1], info));
    EXPECT_EQ(info.kind, VLModuleKind::Library);
    EXPECT_NE(info.nativePath.find("librestest_linked.so"), std::string::npos);
    // LoadLibrary never saw this library; the handle comes from the live modules of the module
    // table. Its name has an extension, so no ".DLL" is added.
    EXPECT_EQ(GetModuleHandle("librestest_linked.so"), chain[1]);
    CString s;
    EXPECT_TRUE(s.LoadString(7003));
    EXPECT_EQ(s, "From a link-time library");
}

TEST_F(Modules, StringsAreFoundAlongTheChainOfExtensionModules) {
    // The order of these two loads decides the chain: A is loaded last and so stands before B.
    HMODULE b = LoadLibrary("restest_b.dll");
    HMODULE a = LoadLibrary("restest_a.dll");
    ASSERT_TRUE(a && b);
    std::vector<HINSTANCE> chain = VLResourceChain();
    ASSERT_EQ(chain.size(), 5u); // with the link-time library and the class library
    EXPECT_EQ(chain[0], AfxGetInstanceHandle());
    EXPECT_EQ(chain[1], a); // newest first
    EXPECT_EQ(chain[2], b);

    // The code asking lies in A and the string in B, so the search must go past the module that
    // asks.
    EXPECT_EQ(FromA(a, 7002), "Only in B");
    EXPECT_EQ(FromA(a, 7001), "A's copy");
    EXPECT_EQ(FromA(a, 61441), "Save As");
    // Makes B the first place to look, so its copy of 7001 now wins over A's, although A is newer.
    AfxSetResourceHandle(b);
    EXPECT_EQ(AfxGetResourceHandle(), b);
    EXPECT_EQ(FromA(a, 7001), "B's copy");
    // String resources are stored in blocks of 16 numbered from 1: 7001 / 16 is 437, so the string
    // lies in block 438.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(7001 / 16 + 1), RT_STRING), b);

    EXPECT_TRUE(FreeLibrary(b));
    // Freeing the module that was the resource handle must set the handle back to the program, or
    // lookups would start at a stale one.
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    EXPECT_EQ(FromA(a, 7002), "");
    EXPECT_EQ(FromA(a, 7001), "A's copy");
    EXPECT_EQ(VLResourceChain().size(), 4u);
    EXPECT_TRUE(FreeLibrary(a));
}

TEST_F(Modules, VersionInformationOfTheModuleFile) {
    std::string dos = std::string(VLNativeToDos(ModuleFile("VLNV_TEST.DLL")).c_str());
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSize(dos.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size + 1);
    ASSERT_TRUE(GetFileVersionInfo(dos.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    // A single backslash asks for the root block, the fixed file information.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each half holds two 16-bit numbers, the higher part first; together the four checks read
    // version 3.0.3.0.
    EXPECT_EQ(fixed->dwFileVersionMS >> 16, 3u);
    EXPECT_EQ(fixed->dwFileVersionMS & 0xFFFF, 0u);
    EXPECT_EQ(fixed->dwFileVersionLS >> 16, 3u);
    EXPECT_EQ(fixed->dwFileVersionLS & 0xFFFF, 0u);

    // A cut copy answers 0 wherever it is cut.
    std::string module = ReadNativeFile(ModuleFile("VLNV_TEST.DLL"));
    std::string cut = Scratch("CUT.DLL");
    std::string cutDos = VLNativeToDos(cut).c_str();
    // The step gives at most 97 cuts whatever the file's size: 9700 bytes make a step of 101 and
    // 97 cuts. The first leaves an empty file, and the whole length is never reached.
    for (size_t at = 0; at < module.size(); at += module.size() / 97 + 1) {
        WriteNativeFile(cut, module.substr(0, at));
        EXPECT_EQ(GetFileVersionInfoSize(cutDos.c_str(), &handle), 0u) << at;
    }
}

} // namespace

TEST_F(Modules, TheProgramsFileFollowsTheTestFolderOnlyWhenAsked) {
    char self[4096];
    ASSERT_NE(realpath("/proc/self/exe", self), nullptr);
    const std::string name = std::string(self).substr(std::string(self).rfind('/') + 1);
    char path[MAX_PATH];
    // Runs without following first, so the plain answer is checked before the flag is ever set.
    for (bool follows : {false, true}) {
        VLSetProgramFolder(Dir().c_str(), follows);
        ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
        EXPECT_EQ(VLDosToNative(path), follows ? Dir() + "/" + name : std::string(self)) << follows;
    }
    // Asking to follow without a folder has no effect: the flag set by the last round is cleared
    // and the real path returns.
    VLSetProgramFolder(nullptr, true);
    ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
    EXPECT_EQ(VLDosToNative(path), std::string(self));
}
