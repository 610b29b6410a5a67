/*
 * Tests the clipboard from both sides: windows a and b use the Windows calls, while the foreign
 * clipboard hooks stand for other programs, which see MIME types. Data goes in by opening,
 * emptying, setting and closing, and shows outside after the close. OwnerProc supplies promised
 * data on demand and logs that, along with the notice that the owner's contents are gone. Block
 * and Bytes carry strings into and out of global memory, and the tests compare exact bytes, so
 * line ends, character codes and terminators all count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"
#include "ui/WinClipboard.h"

namespace {

std::vector<std::string> g_log;
UINT g_private = 0;

// The block is exactly as long as the string and no terminator is added. A caller that wants one
// counts it in, as in std::string("mine", 5).
HGLOBAL Block(const std::string& s) {
    HGLOBAL h = GlobalAlloc(GHND, DWORD(s.size()));
    std::memcpy(GlobalLock(h), s.data(), s.size());
    GlobalUnlock(h);
    return h;
}

std::string Bytes(HGLOBAL h) {
    // Gives a missing handle a text of its own, so that it can't be mistaken for an empty block.
    if (!h) return "<none>";
    const char* p = static_cast<const char*>(GlobalLock(h));
    // Takes the whole block by its size, so a terminating zero is part of the result.
    std::string s(p, GlobalSize(h));
    GlobalUnlock(h);
    return s;
}

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_RENDERFORMAT) {
        g_log.push_back("render " + std::to_string(wp));
        // The owner answers without opening the clipboard, because the reader has it open. The
        // length 11 is ten characters and the terminator.
        SetClipboardData(UINT(wp), Block(std::string("late\r\ntext", 11)));
        return 0;
    }
    if (msg == WM_DESTROYCLIPBOARD) g_log.push_back("destroy");
    return DefWindowProc(h, msg, wp, lp);
}

class ClipboardTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "VLClipOwner";
        RegisterClass(&wc);
        a = CreateWindowEx(0, "VLClipOwner", "a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        b = CreateWindowEx(0, "VLClipOwner", "b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    HWND a = nullptr, b = nullptr;
};

TEST_F(ClipboardTest, OpenFailsWhileAnotherWindowHoldsIt) {
    // Emptying and setting both fail until somebody has opened the clipboard.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, Block("x")), nullptr);
    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_EQ(GetOpenClipboardWindow(), a);
    EXPECT_FALSE(OpenClipboard(b));
    EXPECT_FALSE(OpenClipboard(nullptr));
    // The window that holds it may open it again, and the single close that follows ends both
    // opens: the second close fails.
    EXPECT_TRUE(OpenClipboard(a));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(b));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, RegisteredFormatsHaveOneIdPerNameWithoutCase) {
    UINT x = RegisterClipboardFormat("Object Descriptor");
    // Registered formats get ids from 0xC000 up, clear of the predefined ones such as CF_TEXT.
    EXPECT_GE(x, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("OBJECT descriptor"), x);
    UINT y = RegisterClipboardFormat("Embed Source");
    EXPECT_GE(y, 0xC000u);
    EXPECT_NE(y, x);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    char name[64];
    // The count leaves out the terminator: 6 + 1 + 10 = 17. The name comes back in its first
    // spelling, not the later one.
    EXPECT_EQ(GetClipboardFormatName(x, name, sizeof name), 17);
    EXPECT_STREQ(name, "Object Descriptor");
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}

TEST_F(ClipboardTest, DataCrossesUnderItsMimeTypes) {
    g_private = RegisterClipboardFormat("Vellora Stuff");
    ASSERT_TRUE(OpenClipboard(a));
    ASSERT_TRUE(EmptyClipboard());
    // The literal is split because the e after \xDF would be read as one more hex digit. Five
    // characters, the line end, four more and the zero make 12 bytes.
    HGLOBAL text = Block(std::string("Gr\xFC\xDF"
                                     "e\r\nzwei\0",
                                     12));
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    SetClipboardData(g_private, Block(std::string("\x01\x00\xFF", 3)));
    // Nothing shows outside before the clipboard is closed.
    EXPECT_EQ(VLForeignClipboardForTest("text/plain"), "");
    ASSERT_TRUE(CloseClipboard());

    // The text crosses twice. As text/plain it is UTF-8 with a bare \n and no terminator, so \xFC
    // becomes \xC3\xBC; under the CF_TEXT name its 12 bytes are unchanged. The private format's
    // name appears in upper case with its space written as %20.
    struct Case {
        const char* mime;
        std::string bytes;
    } cases[] = {
        {"text/plain", "Gr\xC3\xBC\xC3\x9F"
                       "e\nzwei"},
        {"application/x-norvane-cf-CF_TEXT", std::string("Gr\xFC\xDF"
                                                         "e\r\nzwei\0",
                                                         12)},
        {"application/x-norvane-cf-VELLORA%20STUFF", std::string("\x01\x00\xFF", 3)},
        {"image/bmp", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLForeignClipboardForTest(c.mime), c.bytes) << c.mime;

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(g_private));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(GetClipboardOwner(), a);
    ASSERT_TRUE(OpenClipboard(b));
    // Zero starts the walk, each later call passes the format before, and zero ends it. The
    // formats come in the order they were set.
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), g_private);
    EXPECT_EQ(EnumClipboardFormats(g_private), 0u);
    // Window b gets the very handle that a put in, not a copy.
    EXPECT_EQ(GetClipboardData(CF_TEXT), text);
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardTest, PromisedFormatIsRenderedWhenRead) {
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    // A null handle promises the format. The call returns null here as well, so the result does
    // not tell a promise from a failure.
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    CloseClipboard();
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Another program reading it makes the owner render it, once.
    EXPECT_EQ(VLForeignClipboardForTest("text/plain"), "late\ntext");
    ASSERT_TRUE(OpenClipboard(b));
    // This read uses the block rendered for the reader before it, so the log holds a single
    // "render 1", 1 being CF_TEXT.
    EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), std::string("late\r\ntext", 11));
    CloseClipboard();
    EXPECT_EQ(g_log, std::vector<std::string>{"render 1"});
}

TEST_F(ClipboardTest, AnotherProgramsDataAndTheOwnersNotice) {
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Block(std::string("mine", 5)));
    CloseClipboard();
    // Another program taking over ends a's ownership, and a is told with WM_DESTROYCLIPBOARD.
    VLSetForeignClipboardForTest("text/plain", "caf\xC3\xA9\nbar");
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>{"destroy"});
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // The way in reverses the conversion: \xC3\xA9 becomes \xE9, \n becomes \r\n, and a terminator
    // is added, which makes 4 + 2 + 3 + 1 = 10 bytes.
    EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), std::string("caf\xE9\r\nbar", 10));
    CloseClipboard();
}

TEST_F(ClipboardTest, MetafilePictureCrossesAsRecordsAndAsPictures) {
    HDC mf = CreateMetaFile(nullptr);
    Rectangle(mf, 10, 10, 200, 100);
    HMETAFILE hmf = CloseMetaFile(mf);
    // The first call, with no buffer, only gives the size; the second fills the string.
    std::string bits(GetMetaFileBitsEx(hmf, 0, nullptr), '\0');
    GetMetaFileBitsEx(hmf, UINT(bits.size()), bits.data());
    // In this mapping mode the extents are in hundredths of a millimetre, so the picture is 25.4
    // by 12.7 mm.
    METAFILEPICT pict{MM_ANISOTROPIC, 2540, 1270, hmf};
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    SetClipboardData(CF_METAFILEPICT, Block(std::string(reinterpret_cast<const char*>(&pict), sizeof pict)));
    CloseClipboard();

    std::string raw = VLForeignClipboardForTest("application/x-norvane-cf-CF_METAFILEPICT");
    // The handle in METAFILEPICT means nothing to another program, so the records themselves
    // cross, behind 12 bytes that carry the mapping mode and extents.
    ASSERT_EQ(raw.size(), 12 + bits.size());
    EXPECT_EQ(raw.substr(12), bits);
    EXPECT_EQ(VLForeignClipboardForTest("image/x-wmf").substr(0, 4), "\xD7\xCD\xC6\x9A");
    EXPECT_EQ(VLForeignClipboardForTest("image/png").substr(1, 3), "PNG");

    // The same bytes from another program come back as a playable metafile picture.
    VLSetForeignClipboardForTest("application/x-norvane-cf-CF_METAFILEPICT", raw);
    ASSERT_TRUE(OpenClipboard(b));
    HGLOBAL h = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(h, nullptr);
    METAFILEPICT back;
    std::memcpy(&back, Bytes(h).data(), sizeof back);
    EXPECT_EQ(back.mm, MM_ANISOTROPIC);
    EXPECT_EQ(back.xExt, 2540);
    EXPECT_EQ(back.yExt, 1270);
    // back.hMF is read while the clipboard is still open, as the handle belongs to the clipboard.
    // Its records are compared, since the handle itself need not equal hmf.
    std::string again(GetMetaFileBitsEx(back.hMF, 0, nullptr), '\0');
    GetMetaFileBitsEx(back.hMF, UINT(again.size()), again.data());
    EXPECT_EQ(again, bits);
    CloseClipboard();
}

// A bitmap handle is the clipboard's to free; other programs see it as BMP and PNG, and another program's
// BMP reads back as a new bitmap with the same pixels.
TEST_F(ClipboardTest, BitmapHandleCrossesAsBmpAndPng) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 4, 3);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT all{0, 0, 4, 3};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 1, 2, RGB(200, 10, 30));
    // The bitmap must be out of the device context before the clipboard takes it over.
    SelectObject(dc, old);
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_BITMAP, reinterpret_cast<HGLOBAL>(bm)), reinterpret_cast<HGLOBAL>(bm));
    CloseClipboard();
    std::string bmp = VLForeignClipboardForTest("image/bmp");
    // 54 bytes are the two BMP headers, 14 and 40, so anything longer has pixels too.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(VLForeignClipboardForTest("image/png").substr(1, 3), "PNG");

    const int before = VLGdiLiveObjectCount();
    VLSetForeignClipboardForTest("image/bmp", bmp);
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    // Has to be checked before the CF_BITMAP read below, which makes a new bitmap and would hide
    // the drop.
    EXPECT_EQ(VLGdiLiveObjectCount(), before - 1); // ours went with the board
    auto back = reinterpret_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(back, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(back, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    old = SelectObject(dc, back);
    // Row 2 is the last of three, so a picture turned upside down would fail here.
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(200, 10, 30));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    // Deselected before the close, because this bitmap too is the clipboard's and not the test's
    // to delete.
    SelectObject(dc, old);
    CloseClipboard();
    DeleteDC(dc);
    DeleteDC(screen);
}

} // namespace
