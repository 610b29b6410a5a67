// The album windows' bitmaps: every id loads once with the size the window geometry depends on, a missing
// one is reported, and the pixels match what an outside reader makes of the committed files.

#include "WindowTestSupport.h"

#include "windows/AlbumWindows.h"
#include "windows/SSharedBitmaps.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"
#include "ui/UiTestHooks.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// Checks the shared bitmaps against a table of expected sizes, then the album font and the wrapper
// around drop handlers. Each table entry groups ids of one size and depth; the load test walks it
// directly, while the sheet test flattens and sorts it. That test draws the bitmaps into one
// picture, writes their positions to a list and lets a script compare both with the resource
// files. The font and drop handler tests use none of this.
struct Sizes {
    std::vector<UINT> ids;
    int cx, cy;
    bool mono;
};

// Both ends are included, so Range(136, 139) gives four ids.
std::vector<UINT> Range(UINT first, UINT last) {
    std::vector<UINT> v;
    for (UINT i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

const std::vector<Sizes>& AllSizes() {
    // Covers the ids 136 to 227 without a gap or a repeat, 92 in all. A new bitmap also changes
    // that count in the tests below, and id 228 would no longer serve as a missing one.
    static const std::vector<Sizes> sizes = {
        {Range(136, 139), 20, 20, false},
        {Range(171, 174), 20, 20, true},
        {{141, 142}, 32, 20, false},
        {{175, 176}, 32, 20, true},
        {{140}, 32, 24, false},
        {Range(151, 156), 24, 16, false},
        {{157, 158, 184, 186, 188, 190}, 12, 20, false},
        {{169, 170, 185, 187, 189, 191}, 12, 20, true},
        {{143, 144, 145, 148, 149, 150, 195}, 16, 16, false},
        {Range(200, 205), 8, 8, false},
        {{198}, 8, 8, false},
        {{199}, 8, 8, true},
        {{146}, 12, 12, false},
        {{147}, 12, 12, true},
        {Range(159, 161), 32, 32, false},
        {{162}, 10, 8, false},
        {{206}, 6, 5, false},
        {{163, 164, 165, 166, 167, 168, 214, 216, 218, 220, 222, 224}, 16, 16, false},
        {{207, 208, 209, 210, 211, 212, 213, 215, 217, 219, 221, 223}, 10, 10, false},
        {{177, 178, 179, 180, 181, 182, 183, 192, 193, 194, 196, 197, 225}, 16, 16, false},
        {{226, 227}, 64, 64, false},
    };
    return sizes;
}

using SharedBitmapsTest = WindowTest;

TEST_F(SharedBitmapsTest, EveryBitmapLoadsOnceWithItsSize) {
    size_t count = 0;
    for (const Sizes& s : AllSizes())
        for (UINT id : s.ids) {
            ++count;
            CBitmap* first = SSharedBitmaps::Get(id);
            ASSERT_NE(first, nullptr) << id;
            EXPECT_EQ(SSharedBitmaps::GetSize(id), CSize(s.cx, s.cy)) << id;
            BITMAP info{};
            first->GetBitmap(&info);
            EXPECT_EQ(info.bmBitsPixel == 1, s.mono) << id << ": masks are monochrome, images are not";
            // Kept to show that later calls return the same GDI handle as well as the same object.
            HBITMAP handle = *first;
            // A second window asking gets the very same bitmap.
            EXPECT_EQ(SSharedBitmaps::Get(id), first) << id;
            EXPECT_EQ(HBITMAP(*SSharedBitmaps::Get(id)), handle) << id;
        }
    EXPECT_EQ(count, 92u);
}

TEST_F(SharedBitmapsTest, AMissingBitmapIsReportedEachTime) {
    // The neighbours just outside the known ids, and 0.
    for (UINT id : {135u, 228u, 0u}) {
        EXPECT_EQ(SSharedBitmaps::Get(id), nullptr) << id;
        EXPECT_EQ(SSharedBitmaps::GetSize(id), CSize(0, 0)) << id;
    }
    EXPECT_NE(SSharedBitmaps::Get(140), nullptr) << "a failure leaves the others alone";
}

// Every bitmap on one sheet, with a list of where each lies; an outside reader compares each cell with the
// committed file.
TEST_F(SharedBitmapsTest, TheSheetOfAllBitmapsMatchesTheFilesAsAnOutsideReaderSeesThem) {
    std::vector<UINT> ids;
    for (const Sizes& s : AllSizes())
        ids.insert(ids.end(), s.ids.begin(), s.ids.end());
    std::sort(ids.begin(), ids.end());
    // The largest bitmaps are 64 pixels square, so a cell of 72 leaves a margin of 4 on each side.
    const int columns = 12, cell = 72;
    CDC screen, dc, src;
    ASSERT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    ASSERT_TRUE(src.CreateCompatibleDC(&screen));
    CBitmap sheet;
    // Rounds up to whole rows: 92 bitmaps give 103 / 12 = 8.
    const int rows = int(ids.size() + columns - 1) / columns;
    ASSERT_TRUE(sheet.CreateCompatibleBitmap(&screen, columns * cell, rows * cell));
    CBitmap* oldSheet = dc.SelectObject(&sheet);
    dc.FillSolidRect(0, 0, columns * cell, rows * cell, RGB(0x40, 0xA0, 0x40));
    // The fill leaves its colour as the background, which a mask's white would take.
    dc.SetBkColor(RGB(255, 255, 255));
    // Copying from a monochrome bitmap turns its 0 bits into the text colour and its 1 bits into
    // the background colour, so masks come out black and white.
    dc.SetTextColor(RGB(0, 0, 0));
    const std::string png = Scratch("bitmaps.png"), list = Scratch("bitmaps.txt");
    std::ofstream out(list);
    for (size_t i = 0; i < ids.size(); ++i) {
        CBitmap* bm = SSharedBitmaps::Get(ids[i]);
        ASSERT_NE(bm, nullptr);
        CSize size = SSharedBitmaps::GetSize(ids[i]);
        // Bitmap 13 is in the second column of the second row and is drawn at (76, 76).
        int x = int(i % columns) * cell + 4, y = int(i / columns) * cell + 4;
        CBitmap* old = src.SelectObject(bm);
        dc.BitBlt(x, y, size.cx, size.cy, &src, 0, 0, SRCCOPY);
        // A bitmap can be selected into only one device context at a time, and this one is shared,
        // so it is released at once.
        src.SelectObject(old);
        out << ids[i] << ' ' << x << ' ' << y << ' ' << size.cx << ' ' << size.cy << '\n';
    }
    // Writes out what is still buffered before the script opens the list.
    out.close();
    ASSERT_TRUE(VLSaveDCAsPng(dc.GetSafeHdc(), png.c_str()));
    // The sheet has to leave the context before it is saved as a bitmap, and before it is
    // destroyed.
    dc.SelectObject(oldSheet);
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        VLSaveBitmapAsPng(sheet, (std::string(look) + "/album_window_bitmaps.png").c_str());
    int rc = -1;
    // VL_TEST_DATA and VL_SOURCE_DIR have to be set for this. The error output is merged in, so a
    // failure message shows what the script said.
    std::string said =
        RunCommand(PythonPath() + " " + std::getenv("VL_TEST_DATA") + "/check_sheet.py " + png + " " + list +
                       " " + std::getenv("VL_SOURCE_DIR") + "/album/resources 2>&1",
                   &rc);
    EXPECT_EQ(rc, 0) << said;
    // The count is checked too, so a script that compared fewer bitmaps would not pass on its exit
    // code alone.
    EXPECT_NE(said.find("92 bitmaps match"), std::string::npos) << said;
}

TEST_F(SharedBitmapsTest, TheWindowFontIsEightPointsOnTheScreen) {
    CFont font;
    ASSERT_TRUE(CreateAlbumFont(font));
    LOGFONT lf{};
    font.GetLogFont(&lf);
    // Eight points at 96 dots per inch are 8 * 96 / 72 = 10.67, rounded to 11. The minus sign asks
    // for character height, not cell height.
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
}

// The frame of every drop handler.
TEST_F(SharedBitmapsTest, ADropHandlerWorksUnderTheWaitCursorAndReportsWhatFails) {
    CCmdTarget target;
    // Stays -1 unless the handler really ran.
    int depth = -1;
    EXPECT_TRUE(RunDropHandler(&target, [&] {
        depth = VLWaitCursorDepth();
        return TRUE;
    }));
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(VLWaitCursorDepth(), 0);
    EXPECT_TRUE(VLMessageBoxes().empty());

    EXPECT_FALSE(RunDropHandler(&target, [] {
        AfxThrowMemoryException();
        return TRUE;
    }));
    EXPECT_EQ(VLWaitCursorDepth(), 0);
    EXPECT_EQ(VLMessageBoxes().size(), 1u) << "the album's exception report shows it";

    EXPECT_FALSE(RunDropHandler(&target, [] { return FALSE; }));
    // The count is still that of the exception before, so the refusal added no message box.
    EXPECT_EQ(VLMessageBoxes().size(), 1u) << "a refused drop is no failure to report";

    // Anything else is not the handler's to judge; the cursor still comes back.
    EXPECT_THROW(RunDropHandler(&target, []() -> BOOL { throw std::runtime_error("x"); }),
                 std::runtime_error);
    // The exception passes through the wrapper, so the cursor has to be restored on the way out.
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

} // namespace
