/*
 * Loads the album reader by name, resolves its four entries and checks them against fixture files
 * and against text written during the test. Import walks a whole album into one transcript, so a
 * single string comparison covers order, contents and return codes. The open album lives in the
 * library and not in the fixture, so each test opens its own file before it asks for anything.
 */
#include "albreader/AlbRm32.h"
#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class AlbRm32Test : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        module = LoadLibrary("ALB_RM32.DLL");
        ASSERT_NE(module, nullptr);
        // The casts carry no type check: the aliases in the header must match the exported
        // signatures.
        open = reinterpret_cast<VLOpenAlbumFn>(GetProcAddress(module, "OpenAlbum"));
        close = reinterpret_cast<VLCloseAlbumFn>(GetProcAddress(module, "CloseAlbum"));
        category = reinterpret_cast<VLGetCategoryFn>(GetProcAddress(module, "GetCategory"));
        picture = reinterpret_cast<VLGetPictureFn>(GetProcAddress(module, "GetPicture"));
        ASSERT_TRUE(open && close && category && picture);
    }
    void TearDown() override {
        // TearDown runs even after a failed assertion in SetUp, when module may still be null.
        if (module) FreeLibrary(module);
        PlatformTestEnv::TearDown();
    }

    // The import's order of calls, written down as it goes.
    std::string Import(const std::string& path) {
        // Starts at -1 so that a count the reader never wrote would show in the transcript.
        LONG count = -1;
        LONG rc = open(path.c_str(), &count);
        std::string out = "open " + std::to_string(rc) + " " + std::to_string(count) + "\n";
        if (rc != 0) return out;
        char name[260];
        while (category(name, sizeof name) == 0) {
            out += "category " + std::string(name) + "\n";
            // Nothing tells the number of entries in a category, so the loop asks for rising
            // indexes until one answers 1.
            for (LONG i = 0;; ++i) {
                // Sized to the format's limits plus the NUL, 259 + 1 and 255 + 1, so no field is
                // cut here.
                char p[260], d[260], s[260], l[256], n[256];
                LONG drive = -1;
                if (picture(p, 260, d, 260, s, 260, l, 256, n, 256, &drive, i) == 1) break;
                out += "  " + std::to_string(i) + " " + p + "|" + d + "|" + s + "|" + l + "|" + n + "|" +
                       std::to_string(drive) + "\n";
            }
        }
        close();
        return out;
    }

    // VL_TEST_DATA must be set before the tests run, because a std::string cannot be made from a
    // null pointer.
    static std::string Data(const char* name) {
        return std::string(std::getenv("VL_TEST_DATA")) + "/" + name;
    }

    HMODULE module = nullptr;
    VLOpenAlbumFn open = nullptr;
    VLCloseAlbumFn close = nullptr;
    VLGetCategoryFn category = nullptr;
    VLGetPictureFn picture = nullptr;
};

TEST_F(AlbRm32Test, ServesAFixtureInTheImportsCallOrder) {
    // Each entry line is its index, the five text fields and the drive type. Empty fields show as
    // adjacent bars, and the index starts again at 0 in the second category.
    EXPECT_EQ(Import(Data("two.alb")),
              "open 0 3\n"
              "category Holidays 1994\n"
              "  0 C:\\PICS\\BEACH.BMP|On the beach|C:\\SOUNDS\\WAVES.WAV|||3\n"
              "  1 C:\\PICS\\HILL.BMP|Up the hill||||3\n"
              "category Family\n"
              "  0 D:\\ALBUM\\BLANK.WMF|A song|D:\\ALBUM\\SONG.MID|PHOTOS_02|Photo disc 2|5\n");
    // The CR of each line must not reach the last field, where "2\r" would fail the one-digit
    // check. Byte 0xE9 must pass through unchanged.
    EXPECT_EQ(Import(Data("crlf.alb")), "open 0 1\ncategory Caf\xE9\n  0 A:\\X.BMP|x||LBL|Disc|2\n");
    // Closed: nothing more is handed out.
    char name[16];
    EXPECT_EQ(category(name, sizeof name), 1);
}

TEST_F(AlbRm32Test, ShortBuffersGetCutAndIndexesOutsideTheCategoryAnswerOne) {
    LONG count = 0;
    ASSERT_EQ(open(Data("two.alb").c_str(), &count), 0);
    char p[260], d[4], s[260], l[256], n[256];
    LONG drive = 0;
    // Entry 0 exists in the first category, but open leaves the cursor before it.
    EXPECT_EQ(picture(p, 260, d, 4, s, 260, l, 256, n, 256, &drive, 0), 1) << "before the first category";
    char name[5];
    ASSERT_EQ(category(name, sizeof name), 0);
    // Five bytes hold four characters and the NUL; the 4-byte description below likewise keeps
    // three.
    EXPECT_STREQ(name, "Holi");
    EXPECT_EQ(picture(p, 260, d, 4, s, 260, l, 256, n, 256, &drive, 0), 0);
    EXPECT_STREQ(d, "On ");
    EXPECT_EQ(picture(p, 260, d, 4, s, 260, l, 256, n, 256, &drive, -1), 1);
    // The category has entries 0 and 1, so 2 is the first index past its end.
    EXPECT_EQ(picture(p, 260, d, 4, s, 260, l, 256, n, 256, &drive, 2), 1);
    close();
}

TEST_F(AlbRm32Test, MalformedAndMissingFilesFailTheOpen) {
    const std::string ok = "VLALBUM 1\nCATEGORY C\n";
    // Each text breaks one rule of the format, and what names the row when a check fails.
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"empty file", ""},
        {"wrong first line", "VLALBUM 2\nCATEGORY C\n"},
        {"picture before a category", "VLALBUM 1\nPICTURE a|b||||3\n"},
        {"five fields", ok + "PICTURE a|b|||3\n"},
        {"seven fields", ok + "PICTURE a|b|||||3\n"},
        {"empty primary path", ok + "PICTURE |b||||3\n"},
        {"drive type out of range", ok + "PICTURE a|b||||9\n"},
        {"drive type not a digit", ok + "PICTURE a|b||||x\n"},
        {"path too long", ok + "PICTURE " + std::string(260, 'p') + "|b||||3\n"},
        {"label too long", ok + "PICTURE a|b||" + std::string(256, 'l') + "||3\n"},
        {"control character", ok + "PICTURE a|b\tc||||3\n"},
        {"empty category name", "VLALBUM 1\nCATEGORY \n"},
        {"unknown record", ok + "SOUND a\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::string path = Scratch("bad.alb");
        WriteNativeFile(path, r.text);
        // Starts at 9 so that the 0 below proves open clears the count on failure too.
        LONG count = 9;
        EXPECT_EQ(open(path.c_str(), &count), 2);
        EXPECT_EQ(count, 0);
        char name[16];
        // Many rows hold a good category before the bad line; none of it may be served.
        EXPECT_EQ(category(name, sizeof name), 1);
    }
    LONG count = 9;
    // A file that cannot be read answers 1, apart from the 2 for malformed text.
    EXPECT_EQ(open(Scratch("missing.alb").c_str(), &count), 1);
    // The limits themselves are fine.
    std::string path = Scratch("edge.alb");
    // One byte shorter than the rejected 260 and 256, with 0 as the lowest drive type.
    WriteNativeFile(path, ok + "PICTURE " + std::string(259, 'p') + "|b||" + std::string(255, 'l') + "||0\n");
    EXPECT_EQ(open(path.c_str(), &count), 0);
    EXPECT_EQ(count, 1);
}

} // namespace
