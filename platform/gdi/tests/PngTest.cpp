// Rendering to PNG: no metadata, so equal pixels give equal bytes, across DCs and across processes.

#include "Canvas.h"
#include "SamplePage.h"
#include "testing/PlatformTestEnv.h"

#include <cstdlib>

// Renders a sample page to PNG bytes and expects equal pixels to give equal files, within one
// process and in a second one. The first test starts the test program again with VL_PNG_OUT set,
// the second test writes its rendering to that path, and the first then compares the file with its
// own bytes. The last test reads pixels back through Pillow.
class Png : public PlatformTestEnv {
protected:
    static std::string Render(bool realFonts) {
        // Each call sets the font switch itself, so an earlier Render(true) does not carry over
        // into a later Render(false).
        VLSetDeterministicFont(realFonts ? FALSE : TRUE);
        Canvas c(kPageWidth, kPageHeight);
        DrawSamplePage(c.dc);
        return VLDCAsPngBytes(c.dc);
    }
    // Chunk types in file order.
    static std::string Chunks(const std::string& png) {
        std::string types;
        size_t pos = 8;
        while (pos + 12 <= png.size()) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(png.data() + pos);
            size_t len = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
            types += png.substr(pos + 4, 4) + " ";
            // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, and the length
            // counts only the data: IHDR with its 13 bytes moves pos from 8 to 33.
            pos += len + 12;
        }
        return types;
    }
};

TEST_F(Png, SamePixelsSameBytesWithoutMetadata) {
    std::string a = Render(false), b = Render(false);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(Chunks(a), "IHDR IDAT IEND ");
    // Another process renders the same bytes.
    std::string child = Scratch("child.png");
    int rc = -1;
    RunCommand("VL_PNG_OUT=" + child + " " + std::getenv("VL_BIN_DIR") +
                   "/pf_gdi_tests --gtest_filter=Png.RenderForAnotherProcess >/dev/null 2>&1",
               &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadNativeFile(child), a);
    // Set by a person who wants to look at the page: the box-font and the Liberation renderings.
    if (const char* dir = std::getenv("VL_LOOK_DIR")) {
        WriteNativeFile(std::string(dir) + "/sample-box.png", a);
        WriteNativeFile(std::string(dir) + "/sample-liberation.png", Render(true));
    }
}

TEST_F(Png, RenderForAnotherProcess) {
    const char* out = std::getenv("VL_PNG_OUT");
    if (!out) GTEST_SKIP() << "run by SamePixelsSameBytesWithoutMetadata";
    WriteNativeFile(out, Render(false));
}

TEST_F(Png, PixelsReadBackThroughPillow) {
    Canvas c(3, 2);
    SetPixel(c.dc, 0, 0, RGB(1, 2, 3));
    SetPixel(c.dc, 2, 1, RGB(250, 128, 7));
    std::string path = Scratch("px.png");
    ASSERT_TRUE(VLSaveDCAsPng(c.dc, path.c_str()));
    int rc = -1;
    std::string out =
        RunCommand(PythonPath() + " -c \"from PIL import Image; im = Image.open('" + path +
                       "'); print(im.mode, im.size, im.getpixel((0, 0)), im.getpixel((2, 1)), im.info)\"",
                   &rc);
    // The channel values differ, so swapped channels would show, and the empty dictionary at the
    // end means that Pillow found no metadata.
    EXPECT_EQ(out, "RGB (3, 2) (1, 2, 3) (250, 128, 7) {}\n");
}
