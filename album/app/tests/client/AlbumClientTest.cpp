// The album driven as the calendar programs drive it: a client in this process, the album program started
// for automation in a process of its own, every call by dispatch id over the layer's transport.

#include "base/DosPath.h"
#include "base/Handle.h"
#include "ole/Automation.h"
#include "ole/Ipc.h"
#include "ole/ObjectFactory.h"
#include "testing/PlatformTestEnv.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// SetUp registers this id together with the name "Pictavia.Document". The tests start the album by
// that name only, so both have to go into the same registration.
constexpr CLSID kAlbumClsid = {0x3E9B71A6, 0x0C5F, 0x4A2D, {0xB8, 0x17, 0x64, 0xC2, 0xF0, 0x9E, 0x5D, 0x3A}};
// The only message CallerProc records. Anything else the window receives goes to DefWindowProc and
// leaves g_got alone.
constexpr UINT kPictureResult = 11024;
// Calls go by number alone, so the order counts: values run on from kVisible = 1, which makes
// kAddProjectBook 2, kInitDocument 6 and kDumpDescriptions 9. A name inserted in the middle would
// shift each later one onto another method's id.
enum : DISPID {
    kVisible = 1,
    kAddProjectBook,
    kAddCategory,
    kAddObjectBin,
    kSaveProjectBook,
    kInitDocument,
    kAddObject,
    kDeleteDescriptions,
    kDumpDescriptions
};

// One arrival of kPictureResult: its wParam, and whether g_inCall was set at that moment.
struct Received {
    WPARAM wp;
    bool duringCall;
};
// Shared by all tests in the process, so SetUp empties it. A test that makes a second call clears
// it again first, so that a non-empty list means a new message.
std::vector<Received> g_got;
// Raised by hand around a call. A message dispatched while the client still waits for the call's
// reply is then recorded with duringCall true.
bool g_inCall = false;

LRESULT CALLBACK CallerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kPictureResult) {
        g_got.push_back({wp, g_inCall});
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

std::string Bin() {
    const char* bin = std::getenv("VL_BIN_DIR");
    return bin ? bin : ".";
}

// Returns what the script prints on standard output, or an empty string if it cannot be started,
// which then fails the caller's comparison. The path stands in single quotes so that blanks in it
// survive the shell; it must not contain a single quote itself.
std::string RunReader(const std::string& path) {
    const char* src = std::getenv("VL_SOURCE_DIR");
    const std::string cmd = std::string("/usr/bin/python3 ") + (src ? src : ".") +
                            "/album/app/tests/tools/read_picture_result.py '" + path + "'";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[1024];
        // buf is not NUL-terminated, so exactly the n bytes read are appended. A read of 0 bytes
        // ends the loop.
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

class AlbumClient : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_got.clear();
        CString dos = VLNativeToDos(Bin() + "/pictavia");
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to
        // start a program that was never registered.
        ASSERT_FALSE(dos.IsEmpty());
        ASSERT_TRUE(AfxOleRegisterServerClass(kAlbumClsid, "Pictavia.Document", nullptr, nullptr,
                                              OAT_DISPATCH_OBJECT, nullptr, dos));
        WNDCLASS wc{};
        wc.lpfnWndProc = CallerProc;
        wc.lpszClassName = "AlbumCaller";
        // SetUp runs before each test, so several tests in one process register this name
        // repeatedly. The result is ignored, and every registration carries the same CallerProc.
        RegisterClass(&wc);
        // Pictures and sounds to add; the album takes kinds from its settings' defaults.
        WriteNativeFile(Scratch("pics/HARBOUR.BMP"), "BM");
        WriteNativeFile(Scratch("pics/GARDEN.BMP"), "BM");
        WriteNativeFile(Scratch("pics/GULLS.WAV"), "RIFF");
    }
    void TearDown() override {
        // Cleared here and not at the end of the test that sets it, because a failed ASSERT leaves
        // the test body early. A variable left behind would be inherited by the albums that later
        // tests start.
        unsetenv("VL_ALBUM_RETURN_AT_ONCE");
        PlatformTestEnv::TearDown();
    }
    // Created without WS_VISIBLE and not shown afterwards: the window exists to give the album a
    // handle to send its answer to.
    static HWND MakeWindow() {
        return CreateWindowEx(0, "AlbumCaller", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    }
    // Tests the condition before pumping, so one that already holds returns at once. Each round
    // serves both the transport and this thread's message queue, since an answer may need either.
    // A condition that is always false turns this into a wait of ms milliseconds that keeps
    // pumping, which the tests use to see that nothing more arrives.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 20000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            VLIpcPump();
            VLPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::string Pic(const char* name) { return VLNativeToDos(Scratch(std::string("pics/") + name)).str(); }
    // The parameter string has to match the variadic arguments in number and type, as the compiler
    // cannot check them against each other. r starts as FALSE, so a call that stores no result
    // counts as refused.
    static BOOL Call1(COleDispatchDriver& d, DISPID id, const char* arg) {
        static const BYTE params[] = VTS_BSTR;
        BOOL r = FALSE;
        d.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &r, params, arg);
        return r;
    }
    static BOOL Call0(COleDispatchDriver& d, DISPID id) {
        BOOL r = FALSE;
        d.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &r, reinterpret_cast<const BYTE*>(""));
        return r;
    }
    // newBin decides where the file goes: TRUE opens a new bin for it, FALSE uses the current one.
    // The seven entries of params stand for path, three strings, newBin, one more string and the
    // last flag, in the order passed below.
    static BOOL AddObject(COleDispatchDriver& d, const std::string& path, const char* description,
                          BOOL newBin) {
        static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BOOL VTS_BSTR VTS_BOOL;
        BOOL r = FALSE;
        d.InvokeHelper(kAddObject, DISPATCH_METHOD, VT_BOOL, &r, params, path.c_str(), "", "", description,
                       newBin, "", FALSE);
        return r;
    }
    // Asks for a picture by category, bin and object number with all placement arguments zero. r
    // starts at -1, so a call that stores nothing differs from the 0 the tests expect.
    static short Init(COleDispatchDriver& d, HWND caller, const std::string& book, const std::string& result,
                      LONG category, LONG bin, LONG object) {
        static const BYTE params[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I2 VTS_I2 VTS_I2 VTS_BOOL VTS_I2
            VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4 VTS_I4 VTS_I4;
        short r = -1;
        // The handle is narrowed to a LONG because params announces a four-byte VTS_I4 there; a
        // pointer-sized HWND passed through the variadic list would not match it.
        d.InvokeHelper(kInitDocument, DISPATCH_METHOD, VT_I2, &r, params, LONG(VLHandleToDword(caller)),
                       "Calendar", book.c_str(), result.c_str(), 0, 0, 0, FALSE, 0, 0, 0, 0, 0, 0, category,
                       bin, object);
        return r;
    }
    // A saved book of one category, whose bin holds a picture and a sound.
    std::string BuildBook(COleDispatchDriver& d) {
        const std::string book = VLNativeToDos(Scratch("TRAVEL.TAV")).str();
        // The steps build on each other: the book comes before its category, and the category
        // before its bins. EXPECT is used throughout because googletest's ASSERT macros cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(Call1(d, kAddProjectBook, book.c_str()));
        static const BYTE two[] = VTS_BSTR VTS_BSTR;
        BOOL ok = FALSE;
        d.InvokeHelper(kAddCategory, DISPATCH_METHOD, VT_BOOL, &ok, two, "Travel", "Trips");
        EXPECT_TRUE(ok);
        // This leaves an empty first bin. HARBOUR.BMP then opens a second one and GULLS.WAV joins
        // it there, so the picture's numbers are category 1, bin 2, object 1.
        EXPECT_TRUE(Call0(d, kAddObjectBin));
        EXPECT_TRUE(AddObject(d, Pic("HARBOUR.BMP"), "Harbour at dawn", TRUE)) << "into a new bin";
        EXPECT_TRUE(AddObject(d, Pic("GULLS.WAV"), "Gulls", FALSE)) << "into the current bin";
        EXPECT_TRUE(Call1(d, kSaveProjectBook, book.c_str()));
        return book;
    }
};

TEST_F(AlbumClient, AClientBuildsSavesListsAndCleansABook) {
    COleDispatchDriver d;
    COleException err;
    ASSERT_TRUE(d.CreateDispatch("Pictavia.Document", &err)) << std::hex << err.m_sc;
    EXPECT_NE(VLDispatchProcessId(d), DWORD(getpid()));
    const std::string book = BuildBook(d);
    // SetUp writes no MISSING.BMP. The exact listing compared below also shows that the refused
    // file left no entry in the book.
    EXPECT_FALSE(AddObject(d, Pic("MISSING.BMP"), "", FALSE)) << "a file that cannot be read";
    struct stat st {};
    ASSERT_EQ(stat(Scratch("TRAVEL.TAV").c_str(), &st), 0);

    ASSERT_TRUE(Call0(d, kDumpDescriptions));
    const std::string list = ReadNativeFile(Scratch("TRAVEL.txt"));
    // One line for the category, then path, tab and description for each object. The empty first
    // bin leaves no trace in the list.
    EXPECT_EQ(list, "Category\tTravel\r\n" + Pic("HARBOUR.BMP") + "\tHarbour at dawn\r\n" + Pic("GULLS.WAV") +
                        "\tGulls\r\n");

    ASSERT_TRUE(Call0(d, kDeleteDescriptions));
    ASSERT_TRUE(Call0(d, kDumpDescriptions));
    // Paths and tabs stay and only the descriptions go. As the whole file is compared, this also
    // shows that a second dump replaces the first and does not append to it.
    EXPECT_EQ(ReadNativeFile(Scratch("TRAVEL.txt")),
              "Category\tTravel\r\n" + Pic("HARBOUR.BMP") + "\t\r\n" + Pic("GULLS.WAV") + "\t\r\n");

    BOOL visible = FALSE;
    // visible starts as FALSE and is TRUE before the second read, so neither check can pass on a
    // value left over from before.
    d.SetProperty(kVisible, VT_BOOL, TRUE);
    d.GetProperty(kVisible, VT_BOOL, &visible);
    EXPECT_TRUE(visible);
    d.SetProperty(kVisible, VT_BOOL, FALSE);
    d.GetProperty(kVisible, VT_BOOL, &visible);
    EXPECT_FALSE(visible);

    // A new book of a client has no categories to clean.
    ASSERT_TRUE(Call1(d, kAddProjectBook, VLNativeToDos(Scratch("EMPTY.TAV")).c_str()));
    EXPECT_FALSE(Call0(d, kDeleteDescriptions));
    EXPECT_FALSE(Call0(d, kAddObjectBin)) << "no current category after a new book";
    // The process id has to be taken while the driver still holds its object. After
    // ReleaseDispatch it is what remains to wait on, and the album must end by itself within 20
    // seconds.
    const DWORD pid = VLDispatchProcessId(d);
    d.ReleaseDispatch();
    EXPECT_TRUE(VLWaitServerExit(pid, 20000));
}

TEST_F(AlbumClient, EachClientHasAnAlbumOfItsOwn) {
    COleDispatchDriver a, b;
    ASSERT_TRUE(a.CreateDispatch("Pictavia.Document"));
    ASSERT_TRUE(b.CreateDispatch("Pictavia.Document"));
    // Both ids are read while both drivers are connected, so an album that ended early and had its
    // id reused cannot blur the comparison.
    const DWORD pa = VLDispatchProcessId(a), pb = VLDispatchProcessId(b);
    EXPECT_NE(pa, pb);
    a.ReleaseDispatch();
    b.ReleaseDispatch();
    EXPECT_TRUE(VLWaitServerExit(pa, 20000));
    EXPECT_TRUE(VLWaitServerExit(pb, 20000));
}

TEST_F(AlbumClient, TheCallerReceivesThePictureOnceAfterTheCall) {
    // The album inherits the hook when it starts.
    setenv("VL_ALBUM_RETURN_AT_ONCE", "1", 1);
    COleDispatchDriver d;
    ASSERT_TRUE(d.CreateDispatch("Pictavia.Document"));
    const std::string book = BuildBook(d);
    HWND caller = MakeWindow();
    const std::string result = Scratch("answer.bin");
    g_inCall = true;
    // The picture's bin is the category's second; the first, empty one came from AddObjectBin.
    EXPECT_EQ(Init(d, caller, book, VLNativeToDos(result).str(), 1, 2, 1), 0);
    g_inCall = false;
    ASSERT_TRUE(PumpUntil([] { return !g_got.empty(); }));
    // Pumps for another 300 ms, time for a second message to show up before the count is checked.
    PumpUntil([] { return false; }, 300);
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].wp, 1u);
    EXPECT_FALSE(g_got[0].duringCall);
    std::string out = RunReader(result);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
    // rectangle's values are left open, and the check after it picks up again at the numbers line.
    EXPECT_EQ(out.rfind("size 540\npicture " + Pic("HARBOUR.BMP") + "\nrect ", 0), 0u) << out;
    EXPECT_NE(out.find("\nnumbers 1 2 1\nbook " + book + "\n"), std::string::npos) << out;

    // Numbers that match nothing: the first bin of the first category, which holds nothing to hand over.
    g_got.clear();
    EXPECT_EQ(Init(d, caller, book, VLNativeToDos(result).str(), 7, 9, 11), 0);
    ASSERT_TRUE(PumpUntil([] { return !g_got.empty(); }));
    out = RunReader(result);
    // The requested 7, 9, 11 come back as 1, 1, 0 with an empty picture path. The message still
    // arrives, so a caller gets an answer even when there is no picture.
    EXPECT_EQ(out.rfind("size 540\npicture \nrect ", 0), 0u) << out;
    EXPECT_NE(out.find("\nnumbers 1 1 0\nbook " + book + "\n"), std::string::npos) << out;

    // The caller's window is gone: nothing arrives, and a second call answers no one twice.
    DestroyWindow(caller);
    g_got.clear();
    EXPECT_EQ(Init(d, caller, book, VLNativeToDos(Scratch("second.bin")).str(), 1, 2, 1), 0);
    PumpUntil([] { return false; }, 1500);
    EXPECT_TRUE(g_got.empty());
    d.ReleaseDispatch();
}

// Under a display (the check below sets VL_ALBUM_SCREENS): the album's windows as the X server has them.
struct XWindow {
    // Position of the top left corner on the root window, then width and height, in pixels.
    int x, y, w, h;
};
// Takes a fresh snapshot on each call. Without xwininfo the list is empty, and a test waiting for
// a window runs into its timeout.
std::vector<XWindow> MappedWindows() {
    std::vector<XWindow> out;
    if (FILE* p = popen("xwininfo -root -tree 2>/dev/null", "r")) {
        char line[1024];
        while (fgets(line, sizeof line, p)) {
            // "     0x400007 "name": ("cls" "Cls")  600x440+0+0  +100+80"
            const char* paren = strrchr(line, ')');
            int w = 0, h = 0, rx = 0, ry = 0, ax = 0, ay = 0;
            // Parsing starts after the last closing bracket, so brackets in a window's title do no
            // harm. For the line above, w and h become 600 and 440, the relative 0, 0 is dropped
            // and the absolute 100, 80 is kept. Windows of 40 pixels or less either way are passed
            // over.
            if (paren && sscanf(paren + 1, " %dx%d+%d+%d +%d+%d", &w, &h, &rx, &ry, &ax, &ay) == 6 &&
                w > 40 && h > 40)
                out.push_back({ax, ay, w, h});
        }
        pclose(p);
    }
    return out;
}

TEST_F(AlbumClient, OnADisplayTheStripAndTheFrameGoWhereTheCallerSays) {
    const char* screens = std::getenv("VL_ALBUM_SCREENS");
    if (!screens) GTEST_SKIP() << "runs under its own X server";
    COleDispatchDriver d;
    ASSERT_TRUE(d.CreateDispatch("Pictavia.Document"));
    const std::string book = BuildBook(d);
    HWND caller = MakeWindow();
    // Written out again because Init sends zeros for placement. Of the six shorts after the flag,
    // the first two carry the strip's centre and the other four the frame's left, top, right and
    // bottom.
    static const BYTE params[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I2 VTS_I2 VTS_I2 VTS_BOOL VTS_I2 VTS_I2
        VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4 VTS_I4 VTS_I4;
    short r = -1;
    const std::string result = VLNativeToDos(Scratch("answer.bin")).str();
    // Lists the windows anew in each round, because the album places its window in its own time.
    // Gives up after PumpUntil's default 20 seconds.
    auto shows = [](const std::function<bool(const XWindow&)>& wanted) {
        return PumpUntil([&] {
            for (const XWindow& w : MappedWindows())
                if (wanted(w)) return true;
            return false;
        });
    };
    // The film strip centred on (500, 300).
    d.InvokeHelper(kInitDocument, DISPATCH_METHOD, VT_I2, &r, params, LONG(VLHandleToDword(caller)),
                   "Calendar", book.c_str(), result.c_str(), 1, 1, 1, FALSE, 500, 300, 0, 0, 0, 0, 1, 2, 1);
    // One pixel of tolerance covers the halving of odd sizes: a window 301 wide at x = 349 gives
    // 349 + 150 = 499 and still counts as centred on 500.
    EXPECT_TRUE(shows([](const XWindow& w) {
        return std::abs(w.x + w.w / 2 - 500) <= 1 && std::abs(w.y + w.h / 2 - 300) <= 1;
    })) << "no window centred on the point";
    std::system(("import -window root " + std::string(screens) + "/strip-centred.png").c_str());
    // The binder's frame on the rectangle 100, 80 - 700, 520.
    d.InvokeHelper(kInitDocument, DISPATCH_METHOD, VT_I2, &r, params, LONG(VLHandleToDword(caller)),
                   "Calendar", book.c_str(), result.c_str(), 0, 0, 0, FALSE, 0, 0, 100, 80, 700, 520, 1, 2,
                   1);
    // The call passes corners but the X server reports sizes, hence 700 - 100 = 600 and 520 - 80 =
    // 440.
    EXPECT_TRUE(shows([](const XWindow& w) { return w.x == 100 && w.y == 80 && w.w == 600 && w.h == 440; }))
        << "no window on the rectangle";
    std::system(("import -window root " + std::string(screens) + "/frame-placed.png").c_str());
    DestroyWindow(caller);
    d.ReleaseDispatch();
}

} // namespace
