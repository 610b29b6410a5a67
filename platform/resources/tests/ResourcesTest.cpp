// Lookup and loaders on the fixture this test program carries, and the class library's strings.

#include "data/fixture.h"

#include "resources/ModuleTable.h"
#include "resources/Resources.h"
#include "testing/PlatformTestEnv.h"

#include "base/CString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// VL_TEST_DATA has to be set, since the result of getenv goes straight into a string.
std::string Data(const std::string& name) {
    return std::string(std::getenv("VL_TEST_DATA")) + "/" + name;
}

std::string Bytes(HMODULE h, HRSRC r) {
    HGLOBAL g = LoadResource(h, r);
    const void* p = LockResource(g);
    if (!p) return "<none>";
    return std::string(static_cast<const char*>(p), SizeofResource(h, r));
}

using Resources = PlatformTestEnv;

TEST_F(Resources, CustomTypeGivesTheFileBytesExactly) {
    HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(IDR_STYLE), MAKEINTRESOURCE(RT_STYLE));
    ASSERT_NE(r, nullptr);
    EXPECT_GT(VLHandleToDword(r), 32u);
    EXPECT_EQ(Bytes(nullptr, r), ReadNativeFile(Data("style.bin")));
    // FreeResource reports FALSE by design, and the read after it shows that the resource is still
    // there.
    EXPECT_FALSE(FreeResource(LoadResource(nullptr, r)));
    EXPECT_EQ(Bytes(nullptr, r), ReadNativeFile(Data("style.bin")));
}

TEST_F(Resources, BitmapIsThePackedDib) {
    std::string file = ReadNativeFile(Data("sixteen.bmp"));
    // By number, by "#number" and by name without case.
    for (LPCSTR name :
         {MAKEINTRESOURCE(IDB_SIXTEEN), static_cast<LPCSTR>("#130"), static_cast<LPCSTR>("OrderHzu")}) {
        HRSRC r = FindResource(AfxGetInstanceHandle(), name, RT_BITMAP);
        ASSERT_NE(r, nullptr);
        // A bitmap resource lacks the 14-byte file header that a .bmp file starts with, so the
        // comparison begins behind it.
        EXPECT_EQ(Bytes(AfxGetInstanceHandle(), r), file.substr(14));
    }
    SetLastError(0);
    // One letter short of the real name: a prefix must not match. The last check has a valid
    // number under the wrong type.
    EXPECT_EQ(FindResource(nullptr, "ORDERHZ", RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(IDB_SIXTEEN), RT_ICON), nullptr);
}

TEST_F(Resources, LoadStringCopiesAtMostSizeMinusOne) {
    struct Case {
        UINT id;
        int size;
        int result;
        const char* text;
    };
    // The result leaves out the terminator, so "Café" in 4 bytes gives 3 and in 1 byte gives 0. Id
    // 999 would be in block 999 / 16 + 1 = 63.
    const Case cases[] = {
        {IDS_CAFE, 64, 4, "Caf\xE9"},
        {IDS_CAFE, 4, 3, "Caf"},
        {IDS_CAFE, 1, 0, ""},
        {IDS_QUOTE, 64, 25, "Say \"cheese\"\tand\\or\nsmile"},
        {IDS_LAST_OF_BLOCK, 64, 20, "Sixteen plus fifteen"},
        {IDS_LAST_OF_BLOCK - 1, 64, 0, ""}, // in the block, but empty
        {999, 64, 0, ""},                   // no such block
    };
    for (const auto& c : cases) {
        char buf[64];
        // Filled with 'x' so that a missing terminator, or a failed load that does not empty the
        // buffer, breaks the text comparison.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LoadString(nullptr, c.id, buf, c.size), c.result) << c.id << "/" << c.size;
        EXPECT_STREQ(buf, c.text) << c.id << "/" << c.size;
    }
    // With size 0 there is no room even for a terminator, so the byte must stay as it was.
    char untouched = 'x';
    EXPECT_EQ(LoadString(nullptr, IDS_CAFE, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST_F(Resources, ClassLibraryStringsEndTheChain) {
    CString s;
    EXPECT_TRUE(s.LoadString(61441));
    EXPECT_EQ(s, "Save As");
    EXPECT_TRUE(s.LoadString(IDS_CAFE));
    EXPECT_EQ(s, "Caf\xE9");
    // A failed load must also empty the string, which still holds the text of the load before.
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_EQ(s, "");
    // The program has no string 61441 of its own: the class library answers.
    char buf[32];
    // LoadString with a null instance stays in the program module, while CString above walks the
    // chain.
    EXPECT_EQ(LoadString(nullptr, 61441, buf, sizeof buf), 0);

    std::vector<HINSTANCE> chain = VLResourceChain();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], AfxGetInstanceHandle());
    VLModuleInfo info;
    ASSERT_TRUE(VLGetModuleInfo(chain[1], info));
    EXPECT_EQ(info.kind, VLModuleKind::ClassLibrary);
    // String 61441 is in block 61441 / 16 + 1 = 3841, which the program lacks, so the search moves
    // on to the second module. The dialog is found in the first.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(61441 / 16 + 1), RT_STRING), chain[1]);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_FIXTURE), RT_DIALOG), chain[0]);
}

TEST_F(Resources, InjectedMissingResourcesAndStaleHandlesFailCleanly) {
    // Injection acts at lookup time and leaves the module's entries alone, so clearing it brings
    // both the resource and the string back.
    VLInjectMissingResource(MAKEINTRESOURCE(RT_STYLE), MAKEINTRESOURCE(IDR_STYLE));
    VLInjectMissingString(IDS_CAFE);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(IDR_STYLE), MAKEINTRESOURCE(RT_STYLE)), nullptr);
    CString s;
    EXPECT_FALSE(s.LoadString(IDS_CAFE));
    VLClearMissingResources();
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(IDR_STYLE), MAKEINTRESOURCE(RT_STYLE)), nullptr);
    EXPECT_TRUE(s.LoadString(IDS_CAFE));

    DWORD stale = VLStaleHandleCount();
    // Index 0xFFFF lies beyond the list of found entries, and 0x123 below is under the first
    // resource handle. Together with the two calls on the unknown module 0x7777, that makes four
    // stale handles, one for each call.
    EXPECT_EQ(LockResource(VLHandleFromDword<HGLOBAL>(0x4000FFFF)), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, VLHandleFromDword<HRSRC>(0x123)), 0u);
    EXPECT_EQ(FindResource(VLHandleFromDword<HMODULE>(0x7777), MAKEINTRESOURCE(1), RT_STRING), nullptr);
    char buf[8];
    EXPECT_EQ(LoadString(VLHandleFromDword<HINSTANCE>(0x7777), IDS_CAFE, buf, sizeof buf), 0);
    EXPECT_EQ(VLStaleHandleCount(), stale + 4);
}

} // namespace
