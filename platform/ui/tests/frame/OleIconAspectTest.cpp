// The icon aspect, and items with no picture of their own: the icon their type registers, with its label.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "FrameTestSupport.h"
#include "base/Arith.h"
#include "base/DosPath.h"
#include "base/GlobalMemory.h"
#include "gdi/CDC.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "settings/Registry.h"
#include "ui/COleClientItem.h"
#include "ui/COleDocument.h"

namespace {

// Checks what an item shows in its content and icon aspects: a file without a picture, a bitmap, a
// bitmap with an iconic picture, and a type whose icon file does not exist. Setup ties an
// extension to a class and its icon in the registry; a test then writes a scratch file, links it
// into the shared document and draws it. The drawing is saved as a PNG and its pixels are read
// back through Python.
class CIconDoc : public COleDocument {};

class IconAspect : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Kept as a native path, because the Python script opens the file too; the registry gets
        // the same path in DOS form.
        icoFile = std::string(std::getenv("VL_TEST_DATA")) + "/../../data/calendar.ico";
        Set(".vlk", "VL.IconDoc");
        Set("VL.IconDoc\\DefaultIcon", "\"" + std::string(LPCSTR(VLNativeToDos(icoFile))) + "\",0");
    }
    static void Set(const std::string& key, const std::string& value) {
        RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), DWORD(value.size()));
    }
    // The temporary stream is closed at the end of its statement, so the bytes are on disk before
    // the link is made. A failed link is reported, but the item is still returned.
    COleClientItem* LinkTo(const std::string& leaf, const std::string& bytes = "text\n") {
        std::ofstream(Native(leaf), std::ios::binary) << bytes;
        auto* item = new COleClientItem(&doc);
        EXPECT_TRUE(item->CreateLinkFromFile(Dos(leaf).c_str())) << leaf;
        return item;
    }
    // The item drawn into a white 160 x 80 raster, kept as a PNG; "" when Draw failed.
    std::string Drawn(COleClientItem& item, DVASPECT aspect, const std::string& name) {
        // The bitmap is made from the screen DC, because one compatible with a fresh memory DC
        // would be monochrome.
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bm = CreateCompatibleBitmap(screen, 160, 80);
        HGDIOBJ old = SelectObject(mem, bm);
        CDC dc;
        dc.Attach(mem);
        dc.FillSolidRect(0, 0, 160, 80, RGB(255, 255, 255));
        CRect bounds(0, 0, 160, 80);
        // The result is kept until the end, so the PNG is written and the handles are released
        // after a failed draw too.
        const BOOL ok = item.Draw(&dc, &bounds, aspect);
        mkdir(VL_OLE_SCREENS, 0755);
        std::string png = VL_OLE_SCREENS;
        png.append("/").append(name);
        EXPECT_TRUE(VLSaveDCAsPng(mem, png.c_str()));
        // Detached first, so that the wrapper's destructor does not touch a DC already deleted
        // below.
        dc.Detach();
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
        DeleteDC(screen);
        return ok ? png : std::string();
    }
    // Pillow's reading of the icon file, at (x, y) in the drawing, with the label under it.
    void ExpectIconAt(const std::string& png, int x, int y, int bandBottom) {
        int rc = 0;
        const std::string out = RunCommand(PythonPath() + " '" + std::getenv("VL_TEST_DATA") +
                                               "/icon_aspect.py' '" + png + "' '" + icoFile + "' " +
                                               std::to_string(x) + " " + std::to_string(y) + " " +
                                               std::to_string(bandBottom) + " 2>&1",
                                           &rc);
        EXPECT_EQ(rc, 0) << png << ": " << out;
    }
    // The height of the icon (32) and of one line of the GUI font under it, 2 pixels apart.
    static int BlockHeight() {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        // Measured instead of fixed, since the line height depends on the fonts installed. A line
        // of 13 pixels gives a block of 32 + 2 + 13 = 47.
        SIZE line{};
        ::GetTextExtentPoint32(dc, "Ag", 2, &line);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        EXPECT_GT(line.cy, 8);
        return 32 + 2 + int(line.cy);
    }
    CIconDoc doc;
    std::string icoFile;
};

} // namespace

TEST_F(IconAspect, AFileThatIsNoPictureShowsItsTypesIconAboveItsName) {
    COleClientItem* notes = LinkTo("Meeting notes.vlk");
    // The icon (32 x 32) and the name's line in the middle of 160 x 80.
    const int h = BlockHeight();
    // With no picture to show, both aspects must give the same drawing.
    for (DVASPECT aspect : {DVASPECT_CONTENT, DVASPECT_ICON}) {
        const std::string png = Drawn(*notes, aspect, aspect == DVASPECT_ICON ? "link-icon.png" : "link.png");
        ASSERT_FALSE(png.empty()) << aspect;
        // The left edge is (160 - 32) / 2 = 64. With a block of 47 the icon starts at row 16 and
        // the label ends at row 63.
        ExpectIconAt(png, 64, (80 - h) / 2, (80 + h) / 2);
    }
    CSize ext;
    ASSERT_TRUE(notes->GetExtent(&ext, DVASPECT_ICON));
    // Extents are in hundredths of a millimetre, so 32 pixels at 96 per inch make 847. The width
    // is only a lower bound, because the label may be wider than the icon.
    EXPECT_GE(ext.cx, MulDiv(32, 2540, 96));
    EXPECT_EQ(ext.cy, MulDiv(h, 2540, 96));
    EXPECT_FALSE(notes->GetExtent(&ext, DVASPECT_CONTENT)) << "no picture, no content extent";
}

TEST_F(IconAspect, APictureShowsItselfUnlessAskedForItsIconOrGivenAnIconicPicture) {
    // A 2 x 1 bitmap of 24 bits: 54 bytes of headers and one row of 6 bytes padded to 8, 62 in
    // all. Pixels are stored blue, green, red.
    const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,   0, 40, 0, 0, 0,   2, 0, 0,
                                 0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,   8, 0,  0, 0, 0,   0, 0, 0,
                                 0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 255, 0, 0,  0, 0, 255, 0, 0};
    // Bitmaps get the same class, so the icon aspect is compared with the same icon file.
    Set(".bmp", "VL.IconDoc");
    COleClientItem* pic = LinkTo("two.bmp", std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
    ASSERT_FALSE(Drawn(*pic, DVASPECT_CONTENT, "picture.png").empty());
    const int h = BlockHeight();
    ExpectIconAt(Drawn(*pic, DVASPECT_ICON, "picture-icon.png"), 64, (80 - h) / 2, (80 + h) / 2);

    // An iconic picture given to the item (a green box) is what the icon aspect shows, at its extent.
    CMetaFileDC mdc;
    mdc.Create();
    mdc.SetMapMode(MM_ANISOTROPIC);
    mdc.SetWindowExt(10, 10);
    mdc.FillSolidRect(0, 0, 10, 10, RGB(0, 160, 0));
    METAFILEPICT mfp{MM_ANISOTROPIC, 900, 700, mdc.Close()};
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof mfp);
    std::memcpy(GlobalLock(pict), &mfp, sizeof mfp);
    GlobalUnlock(pict);
    ASSERT_TRUE(pic->SetIconicMetafile(pict));
    const std::string green = Drawn(*pic, DVASPECT_ICON, "iconic-picture.png");
    ASSERT_FALSE(green.empty());
    int rc = 0;
    const std::string out =
        RunCommand(PythonPath() + " -c \"from PIL import Image; print(Image.open('" + green +
                       "').convert('RGB').getpixel((80, 40)))\"",
                   &rc);
    EXPECT_EQ(out, "(0, 160, 0)\n");
    CSize ext;
    ASSERT_TRUE(pic->GetExtent(&ext, DVASPECT_ICON));
    EXPECT_EQ(ext, CSize(900, 700));
}

TEST_F(IconAspect, ATypeWithNoIconOfItsOwnShowsTheApplicationIcon) {
    Set("VL.IconDoc\\DefaultIcon", "C:\\NO\\SUCH.ICO,0");
    COleClientItem* notes = LinkTo("notes.vlk");
    const std::string png = Drawn(*notes, DVASPECT_ICON, "fallback-icon.png");
    ASSERT_FALSE(png.empty());
    // Something is drawn where the icon goes, and nothing below the label.
    int rc = 0;
    // Over 100 of the 32 x 32 pixels in the icon's place must differ from white, and none in rows
    // 64 to 79.
    const std::string out = RunCommand(
        PythonPath() + " -c \"from PIL import Image; im = Image.open('" + png +
            "').convert('RGB'); print(sum(1 for j in range(16, 48) for i in range(64, 96) if im.getpixel((i, j)) "
            "!= (255, 255, 255)) > 100, sum(1 for j in range(64, 80) for i in range(160) if im.getpixel((i, j)) "
            "!= (255, 255, 255)))\"",
        &rc);
    EXPECT_EQ(out, "True 0\n");
    // A blank item draws nothing.
    COleClientItem blank(&doc);
    EXPECT_TRUE(Drawn(blank, DVASPECT_ICON, "blank.png").empty());
}
