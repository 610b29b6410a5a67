/*
 * Drives the picture server through its dispatch interface, as an automation client would, and
 * checks statuses, mappings, saved files, registry values and windows. The fixture registers the
 * ProgID and creates a new server for each test, and its helpers wrap the calls that answer an
 * SCODE. Pixel checks hand files to Pillow in a Python process, so the expected picture comes from
 * an independent decoder. The DIB from a mapping first gets a file header from AsBmp so that
 * Pillow can open it.
 */
#include "picserver/RastrelServer.h"

#include "base/FileMapping.h"
#include "ole/Automation.h"
#include "settings/Registry.h"
#include "testing/PlatformTestEnv.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The driver member holds the server; tests that examine clean-up call ReleaseDispatch themselves
// instead of waiting for the fixture to go.
class RastrelServerTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLRegisterPictureServer();
        // The ProgID must be registered first, or there is nothing to create.
        ASSERT_TRUE(server.CreateDispatch("Rastrel.Document"));
    }

    // A size of 0 leaves that side free, so the defaults ask for the picture at its own size.
    SCODE LoadToMap(const std::string& path, const char* mapName, double* size, int width = 0,
                    int height = 0) {
        // Starts at -1, which is neither S_OK nor E_FAIL, so a status that was never filled in
        // passes for neither.
        SCODE sc = -1;
        static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_PR8 VTS_I2 VTS_I2;
        server.InvokeHelper(kRastrelLoadToMap, DISPATCH_METHOD, VT_ERROR, &sc, params, path.c_str(), mapName,
                            size, width, height);
        return sc;
    }

    // The mapping's DIB with a file header in front, as a BMP file.
    static std::string AsBmp(const BYTE* dib, DWORD size) {
        // Needs at least the 40 bytes of an info header, from which it reads the header size, the
        // bit count at 14 and the colour count at 32.
        DWORD headerSize, clrUsed;
        std::memcpy(&headerSize, dib, 4);
        std::memcpy(&clrUsed, dib + 32, 4);
        WORD bits;
        std::memcpy(&bits, dib + 14, 2);
        DWORD colors = clrUsed ? clrUsed : (bits <= 8 ? 1u << bits : 0);
        // The bits follow the 14-byte file header, the info header and the palette: 14 + 40 = 54
        // for 24 bits without colours, or 14 + 40 + 1024 = 1078 for a full 256-colour palette.
        DWORD fileSize = 14 + size, offBits = 14 + headerSize + 4 * colors;
        std::string out = "BM";
        // Writes the low byte first, the byte order BMP files use.
        auto put = [&](DWORD v, int n) {
            for (int i = 0; i < n; ++i)
                out += char(v >> (8 * i));
        };
        // With the two letters "BM", three 4-byte fields make up the 14-byte file header; the
        // middle one is reserved and zero.
        put(fileSize, 4), put(0, 4), put(offBits, 4);
        out.append(reinterpret_cast<const char*>(dib), size);
        return out;
    }

    // Calls any method that takes two texts and answers a status; here those are SaveFileAs and
    // PutExportFilter.
    SCODE Texts(long id, const std::string& a, const std::string& b) {
        SCODE sc = -1;
        static const BYTE params[] = VTS_BSTR VTS_BSTR;
        server.InvokeHelper(id, DISPATCH_METHOD, VT_ERROR, &sc, params, a.c_str(), b.c_str());
        return sc;
    }
    SCODE OpenFile(const std::string& path) {
        SCODE sc = -1;
        static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_I2;
        server.InvokeHelper(kRastrelOpenFile, DISPATCH_METHOD, VT_ERROR, &sc, params, path.c_str(), nullptr,
                            0);
        return sc;
    }
    SCODE ReleaseMap(const char* name) {
        SCODE sc = -1;
        static const BYTE params[] = VTS_BSTR;
        server.InvokeHelper(kRastrelReleaseMap, DISPATCH_METHOD, VT_ERROR, &sc, params, name);
        return sc;
    }
    // VL_TEST_DATA must be set, since a std::string cannot be built from a null pointer.
    static std::string Data(const char* name) {
        return std::string(std::getenv("VL_TEST_DATA")) + "/" + name;
    }
    static std::string PillowVerdict(const std::string& bmp, const std::string& source,
                                     const char* mode = "") {
        std::string script =
            std::string(std::getenv("VL_SOURCE_DIR")) + "/platform/suite/picserver/tests/pillow_compare.py";
        int rc = 0;
        std::string verdict =
            RunCommand(PythonPath() + " " + script + " " + bmp + " " + source + " " + mode, &rc);
        // On failure the exit code replaces the verdict, so a comparison with "same" fails and its
        // message shows the code.
        return rc == 0 ? verdict : "rc " + std::to_string(rc);
    }

    COleDispatchDriver server;
};

TEST_F(RastrelServerTest, DecodedDibsMatchPillowsReadingOfTheSource) {
    for (const char* name : {"grad.png", "grad.jpg", "pal8.bmp"}) {
        SCOPED_TRACE(name);
        std::string source = std::string(std::getenv("VL_TEST_DATA")) + "/" + name;
        // Each source gets its own mapping name, because the loop does not release the mappings
        // and a name still held would be refused.
        std::string mapName = std::string("test.") + name;
        double size = 0;
        ASSERT_EQ(LoadToMap(source, mapName.c_str(), &size), S_OK);
        // Anything real is larger than the 40-byte info header alone.
        ASSERT_GT(size, 40);
        // Opened by name, the way another client reaches the picture.
        HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, mapName.c_str());
        ASSERT_NE(map, nullptr);
        auto* view = static_cast<const BYTE*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, DWORD(size)));
        ASSERT_NE(view, nullptr);
        std::string bmp = Scratch(std::string(name) + ".bmp");
        // The bytes are copied into a file while the view is still mapped; the pointer is invalid
        // after UnmapViewOfFile.
        WriteNativeFile(bmp, AsBmp(view, DWORD(size)));
        UnmapViewOfFile(view);
        CloseHandle(map);
        std::string script =
            std::string(std::getenv("VL_SOURCE_DIR")) + "/platform/suite/picserver/tests/pillow_compare.py";
        int rc = 0;
        std::string verdict = RunCommand(PythonPath() + " " + script + " " + bmp + " " + source, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(verdict, "same\n");
    }
}

// Thumbnails ask for a size: a large picture comes back fitted into it, never a small one enlarged.
TEST_F(RastrelServerTest, LoadToMapFitsThePictureIntoTheWantedSize) {
    // 2000 x 1000, blue on the left half, red on the right, made by Pillow.
    std::string big = Scratch("big.png");
    RunCommand(PythonPath() +
               " -c \"from PIL import Image; im = Image.new('RGB', (2000, 1000), (255, 0, 0)); "
               "im.paste((0, 0, 255), (0, 0, 1000, 1000)); im.save('" +
               big + "')\"");
    // The smaller of the two side factors decides. For 300 x 20 the 2000 x 1000 picture has
    // factors 0.15 and 0.02, so it becomes 40 x 20. With a side of 0 only the other one counts:
    // height 50 gives 100 x 50. The 7 x 5 picture stays as it is in 128 x 128, since nothing is
    // enlarged.
    const struct {
        std::string path;
        int wantW, wantH;
        LONG w, h;
    } rows[] = {{big, 128, 128, 128, 64},
                {big, 128, 0, 128, 64},
                {big, 0, 50, 100, 50},
                {big, 300, 20, 40, 20},
                {Data("grad.png"), 128, 128, 7, 5},
                {Data("pal8.bmp"), 0, 0, 5, 3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path + " " + std::to_string(r.wantW) + "x" + std::to_string(r.wantH));
        double size = 0;
        ASSERT_EQ(LoadToMap(r.path, "test.fit", &size, r.wantW, r.wantH), S_OK);
        HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, "test.fit");
        ASSERT_NE(map, nullptr);
        auto* dib = static_cast<const BYTE*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, DWORD(size)));
        ASSERT_NE(dib, nullptr);
        LONG w, h;
        // Width and height sit at offsets 4 and 8 of the info header.
        std::memcpy(&w, dib + 4, 4);
        std::memcpy(&h, dib + 8, 4);
        EXPECT_EQ(w, r.w);
        EXPECT_EQ(h, r.h);
        // Only the generated picture has known colours to test; the other rows check sizes.
        if (r.path == big) {
            // The halves stay where they were: the DIB's bottom row, left and right ends.
            std::string bmp = Scratch("fit.bmp");
            WriteNativeFile(bmp, AsBmp(dib, DWORD(size)));
            // The samples lie one pixel in from each side, far from the border between the colours
            // even at a width of 40.
            std::string check = "from PIL import Image; a = Image.open('" + bmp +
                                "').convert('RGB'); print(a.getpixel((1, 1)), a.getpixel((a.width - 2, 1)))";
            EXPECT_EQ(RunCommand(PythonPath() + " -c \"" + check + "\""), "(0, 0, 255) (255, 0, 0)\n");
        }
        UnmapViewOfFile(dib);
        CloseHandle(map);
        // Every row uses the same name, so without this release the next load would fail.
        EXPECT_EQ(ReleaseMap("test.fit"), S_OK);
    }
}

TEST_F(RastrelServerTest, FailuresGiveAnErrorAndNoMapping) {
    // Starts at 5, so the zero checked below must have been written by the failing call.
    double size = 5;
    EXPECT_NE(LoadToMap(Scratch("missing.png"), "test.missing", &size), S_OK);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "test.missing"), nullptr);

    // This file exists and has a picture's extension, so the failure comes from its contents and
    // not from a missing path.
    WriteNativeFile(Scratch("junk.png"), "not a picture at all");
    EXPECT_NE(LoadToMap(Scratch("junk.png"), "test.junk", &size), S_OK);

    // A name someone else holds is refused, and their mapping keeps its bytes.
    HANDLE other = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, "test.taken");
    ASSERT_NE(other, nullptr);
    std::string png = std::string(std::getenv("VL_TEST_DATA")) + "/grad.png";
    EXPECT_NE(LoadToMap(png, "test.taken", &size), S_OK);
    // The view goes through the handle the test itself created, so it shows the memory the refused
    // load might have touched.
    auto* bytes = static_cast<const BYTE*>(MapViewOfFile(other, FILE_MAP_READ, 0, 0, 4));
    ASSERT_NE(bytes, nullptr);
    // A new mapping without a file starts as zeros, and the OR of the four bytes is 0 only if all
    // of them still are.
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    UnmapViewOfFile(bytes);
    CloseHandle(other);
}

TEST_F(RastrelServerTest, TheMappingLivesUntilTheServerIsReleased) {
    double size = 0;
    std::string png = std::string(std::getenv("VL_TEST_DATA")) + "/grad.png";
    ASSERT_EQ(LoadToMap(png, "test.life", &size), S_OK);
    HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, "test.life");
    ASSERT_NE(map, nullptr);
    // Our own handle must go first, as it would keep the mapping alive after the server has closed
    // its own.
    CloseHandle(map);
    // Dropping the last reference destroys the document, whose destructor closes the mappings not
    // yet released.
    server.ReleaseDispatch();
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "test.life"), nullptr);
}

// The album reuses one name: a load holds it until ReleaseMap, and a second load meanwhile fails.
TEST_F(RastrelServerTest, ReleaseMapFreesTheNameForTheNextLoad) {
    double size = 0;
    ASSERT_EQ(LoadToMap(Data("grad.png"), "transfer.dib", &size), S_OK);
    // A non-zero start shows that the refused load resets the size.
    double again = 7;
    EXPECT_EQ(LoadToMap(Data("pal8.bmp"), "transfer.dib", &again), E_FAIL);
    EXPECT_EQ(again, 0);
    HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, "transfer.dib");
    ASSERT_NE(map, nullptr);
    // Left open, this handle would keep the name in use, and the checks after ReleaseMap would
    // fail.
    CloseHandle(map);
    EXPECT_EQ(ReleaseMap("transfer.dib"), S_OK);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "transfer.dib"), nullptr);
    // The first release removed the entry, so a second one finds as little as a name that was
    // never loaded.
    EXPECT_EQ(ReleaseMap("transfer.dib"), E_FAIL);
    EXPECT_EQ(ReleaseMap("never.loaded"), E_FAIL);
    // The load refused above works now that the name is free.
    EXPECT_EQ(LoadToMap(Data("pal8.bmp"), "transfer.dib", &again), S_OK);
    EXPECT_GT(again, 40);
}

TEST_F(RastrelServerTest, SavedCopiesTakeTheTargetsFormatWithTheSourcesPixels) {
    EXPECT_EQ(Texts(kRastrelSaveFileAs, "", Scratch("none.bmp")), E_FAIL) << "nothing opened yet";
    // A failed open sets no picture, so the tests below depend on the successful open that
    // follows.
    EXPECT_EQ(OpenFile(Scratch("missing.png")), E_FAIL);
    ASSERT_EQ(OpenFile(Data("grad.png")), S_OK);
    std::string bmp = Scratch("grad.bmp");
    ASSERT_EQ(Texts(kRastrelSaveFileAs, "", bmp), S_OK);
    // The first two bytes prove that the format follows the target's extension; the source was a
    // PNG.
    EXPECT_EQ(ReadNativeFile(bmp).substr(0, 2), "BM");
    EXPECT_EQ(PillowVerdict(bmp, Data("grad.png")), "same\n");
    // A PNG of the palette BMP: the other way round.
    ASSERT_EQ(OpenFile(Data("pal8.bmp")), S_OK);
    std::string png = Scratch("pal8.png");
    ASSERT_EQ(Texts(kRastrelSaveFileAs, "", png), S_OK);
    // A PNG signature carries these letters after its first byte.
    EXPECT_EQ(ReadNativeFile(png).substr(1, 3), "PNG");
    // Only the start of the verdict is compared, so further text after "same" is accepted.
    EXPECT_EQ(PillowVerdict(png, Data("pal8.bmp")).substr(0, 4), "same");
    EXPECT_EQ(Texts(kRastrelSaveFileAs, "", Scratch("pal8.nosuchformat")), E_FAIL);
}

TEST_F(RastrelServerTest, ExportFiltersGoUnderTheKeyTheAlbumNames) {
    const char* key = "Software\\Norvane\\Pictavia\\Misc\\ExportString";
    // A null filter marks a row that must fail and leave no value behind. "Windows BMP" covers
    // both the use of the last three letters and the disregard for case; the empty type is shorter
    // than three letters.
    const struct {
        const char* type;
        SCODE sc;
        const char* filter;
    } rows[] = {{"Windows BMP", S_OK, "Windows Bitmap (*.bmp)|*.bmp||"},
                {"PNG", S_OK, "Portable Network Graphics (*.png)|*.png||"},
                {"xyz", E_FAIL, nullptr},
                {"", E_FAIL, nullptr}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        // Removes what an earlier row wrote, so that a failing row cannot read the previous
        // filter.
        RegDeleteKey(HKEY_CURRENT_USER, key);
        EXPECT_EQ(Texts(kRastrelPutExportFilter, r.type, key), r.sc);
        char buf[500] = {};
        LONG n = sizeof buf;
        LONG rc = RegQueryValue(HKEY_CURRENT_USER, key, buf, &n);
        if (r.filter) {
            EXPECT_EQ(rc, ERROR_SUCCESS);
            EXPECT_STREQ(buf, r.filter);
        } else {
            EXPECT_NE(rc, ERROR_SUCCESS);
        }
    }
}

TEST_F(RastrelServerTest, VisibilityAndTheSlideCallsAnswerTheirStatus) {
    // Starts as TRUE, so reading FALSE proves that the property was fetched and that a new server
    // is hidden.
    BOOL visible = TRUE;
    server.GetProperty(kRastrelVisible, VT_BOOL, &visible);
    EXPECT_FALSE(visible);
    // Nothing has been opened, so this changes the property without making a window.
    server.SetProperty(kRastrelVisible, VT_BOOL, TRUE);
    server.GetProperty(kRastrelVisible, VT_BOOL, &visible);
    EXPECT_TRUE(visible);

    SCODE sc = -1;
    static const BYTE attach[] = VTS_I4 VTS_I2, slide[] = VTS_BSTR VTS_BSTR VTS_I2 VTS_I2, mode[] = VTS_I2;
    // The test creates no window for this number: attaching only stores it, and the slide call
    // below answers by whether the file decodes.
    server.InvokeHelper(kRastrelAttachSlideWindow, DISPATCH_METHOD, VT_ERROR, &sc, attach, LONG(0x100001), 5);
    EXPECT_EQ(sc, S_OK);
    server.InvokeHelper(kRastrelShowSlideFile, DISPATCH_METHOD, VT_ERROR, &sc, slide,
                        Data("grad.png").c_str(), nullptr, 1, 0);
    EXPECT_EQ(sc, S_OK);
    // The same call with a missing file shows that the status does follow the decoding.
    server.InvokeHelper(kRastrelShowSlideFile, DISPATCH_METHOD, VT_ERROR, &sc, slide,
                        Scratch("no.png").c_str(), nullptr, 1, 0);
    EXPECT_EQ(sc, E_FAIL);
    server.InvokeHelper(kRastrelSetSlideMode, DISPATCH_METHOD, VT_ERROR, &sc, mode, 0);
    EXPECT_EQ(sc, S_OK);
    // Wrong argument types are refused before the member runs.
    static const BYTE wrong[] = VTS_I4;
    // The call declares a long where ReleaseMap takes a text, and the mismatch arrives as an
    // exception rather than through the status.
    try {
        server.InvokeHelper(kRastrelReleaseMap, DISPATCH_METHOD, VT_ERROR, &sc, wrong, LONG(1));
        // Reached only when the call returns normally, which would mean the wrong type was
        // accepted.
        ADD_FAILURE() << "no exception";
    } catch (COleException& e) {
        EXPECT_EQ(e.m_sc, DISP_E_TYPEMISMATCH);
    }
}

// Shown, the opened picture fills the server's window at its own size; hidden, the window goes away.
TEST_F(RastrelServerTest, TheVisibleServerShowsTheOpenedPicture) {
    ASSERT_EQ(OpenFile(Data("grad.png")), S_OK);
    // Opening alone shows nothing while Visible is false.
    EXPECT_EQ(VLPictureServerWindowForTest(), nullptr);
    server.SetProperty(kRastrelVisible, VT_BOOL, TRUE);
    HWND h = VLPictureServerWindowForTest();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h));
    char title[64] = {};
    GetWindowText(h, title, sizeof title);
    // The title is the file name without its directory.
    EXPECT_STREQ(title, "grad.png");
    std::string shot = Scratch("shown.png");
    ASSERT_TRUE(VLSaveWindowAsPng(h, shot.c_str()));
    // The captured window is compared with the source itself, so a scaled or shifted drawing would
    // not pass.
    EXPECT_EQ(PillowVerdict(shot, Data("grad.png"), "--pixels"), "same\n");
    // When VL_LOOK_DIR is set, a copy of the capture is left there for a person to look at.
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(look) + "/picserver-shown.png", ReadNativeFile(shot));
    server.SetProperty(kRastrelVisible, VT_BOOL, FALSE);
    // Hiding keeps the window, so the handle remains usable until the release below destroys it.
    EXPECT_FALSE(IsWindowVisible(h));
    server.ReleaseDispatch();
    EXPECT_FALSE(IsWindow(h));
}

// A slide fills the show's window, centred, at most at its own size; ending the show takes it out.
TEST_F(RastrelServerTest, SlidesAppearInTheAttachedWindowUntilTheShowEnds) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "SlideHost";
    RegisterClass(&wc);
    // A popup without a border has a client area equal to its full 200 x 100, which the numbers
    // below rely on.
    HWND host = CreateWindowEx(0, "SlideHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    SCODE sc = -1;
    static const BYTE attach[] = VTS_I4 VTS_I2, slide[] = VTS_BSTR VTS_BSTR VTS_I2 VTS_I2, mode[] = VTS_I2;
    // The window handle crosses the interface as a 32-bit number and is turned back into a handle
    // by the server.
    server.InvokeHelper(kRastrelAttachSlideWindow, DISPATCH_METHOD, VT_ERROR, &sc, attach,
                        LONG(VLHandleToDword(host)), 5);
    server.InvokeHelper(kRastrelShowSlideFile, DISPATCH_METHOD, VT_ERROR, &sc, slide,
                        Data("grad.png").c_str(), nullptr, 1, 0);
    ASSERT_EQ(sc, S_OK);
    // The host has no other children, so its first child is the slide's window.
    HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);
    RECT rc{};
    GetClientRect(child, &rc);
    // The child covers the whole client area of the host; the picture is centred inside the child.
    EXPECT_EQ(rc.right, 200);
    EXPECT_EQ(rc.bottom, 100);
    std::string shot = Scratch("slide.png");
    // The host is captured rather than the child, so the slide must show up in the window the
    // client attached.
    ASSERT_TRUE(VLSaveWindowAsPng(host, shot.c_str()));
    // The 7 x 5 picture at (96, 47), the rest black.
    std::string check = "from PIL import Image; a = Image.open('" + shot +
                        "').convert('RGB'); b = Image.open('" + Data("grad.png") +
                        "').convert('RGB'); print(a.crop((96, 47, 103, 52)).tobytes() == b.tobytes(), "
                        "a.getpixel((10, 10)))";
    // The offsets are (200 - 7) / 2 = 96 and (100 - 5) / 2 = 47 in whole numbers, and the crop box
    // ends at 96 + 7 = 103 and 47 + 5 = 52. The pixel at (10, 10) lies outside the picture.
    EXPECT_EQ(RunCommand(PythonPath() + " -c \"" + check + "\""), "True (0, 0, 0)\n");
    server.InvokeHelper(kRastrelSetSlideMode, DISPATCH_METHOD, VT_ERROR, &sc, mode, 0);
    // Mode 0 destroys the child instead of hiding it, while the host stays for its owner to
    // destroy.
    EXPECT_FALSE(IsWindow(child));
    DestroyWindow(host);
}

} // namespace
