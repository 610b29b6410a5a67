// Posts, window questions and automation between this test and real second processes (the test server
// program), over the run-time folder of the test's own root.

#include "ole/Ipc.h"
#include "base/DosPath.h"
#include "base/Process.h"
#include "modules/Modules.h"
#include "ole/Automation.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CDocument.h"
#include "ui/COleTemplateServer.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/OleApp.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr CLSID kClsid = {0x4E6F7276, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

// VL_BIN_DIR names the folder of the server program; when it is unset, the working directory is
// used.
std::string ServerPath() {
    const char* bin = std::getenv("VL_BIN_DIR");
    return std::string(bin ? bin : ".") + "/ole_testserver";
}

// One recorded message; duringCall is the state of g_inCall at the moment the window procedure
// ran.
struct Received {
    UINT msg;
    WPARAM wp;
    bool duringCall;
};
// Filled by RecordProc and shared by the tests, so SetUp empties it.
std::vector<Received> g_got;
bool g_inCall = false;

LRESULT CALLBACK RecordProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages below WM_USER, such as those of window creation, are not recorded; the tests count
    // only what was posted to them.
    if (msg >= WM_USER) {
        g_got.push_back({msg, wp, g_inCall});
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class IpcTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_got.clear();
        // The class as the server's own registration would write it, with its program as a DOS path.
        CString dos = VLNativeToDos(ServerPath());
        ASSERT_FALSE(dos.IsEmpty());
        // A null table selects the built-in dispatch entries, so LocalServer32 names the server
        // program that CreateDispatch will start.
        ASSERT_TRUE(AfxOleRegisterServerClass(kClsid, "Test.Automation", nullptr, nullptr,
                                              OAT_DISPATCH_OBJECT, nullptr, dos));
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = "IpcRecord";
        RegisterClass(&wc);
    }

    static HWND MakeWindow() {
        return CreateWindowEx(0, "IpcRecord", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    }

    // Runs the transport and the message queue until done() or the time is up.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 5000, bool dispatch = true) {
        // A steady clock keeps the limit independent of changes to the system time. With a
        // condition that stays false, the function simply pumps for the given time.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            VLIpcPump();
            // With dispatch off, messages stay in the queue for a test that takes them out itself.
            if (dispatch) VLPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

TEST_F(IpcTest, AutomationServerProgramAnswersCallsPropertiesAndExceptions) {
    COleDispatchDriver d;
    COleException err;
    ASSERT_TRUE(d.CreateDispatch("Test.Automation", &err)) << std::hex << err.m_sc;
    DWORD pid = VLDispatchProcessId(d);
    // The object lives in another process, so the calls below really cross between two programs.
    EXPECT_NE(pid, DWORD(getpid()));

    static const BYTE bstr[] = VTS_BSTR;
    BOOL ok = FALSE;
    // The answers differ for "abc" and "abd", so the text itself must have arrived.
    d.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &ok, bstr, "abc");
    EXPECT_TRUE(ok);
    d.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &ok, bstr, "abd");
    EXPECT_FALSE(ok);

    // The literal is split because the compiler would read the e as a further hex digit of \xDF.
    d.SetProperty(1, VT_BSTR,
                  "Stra\xDF"
                  "e");
    CString value;
    d.GetProperty(1, VT_BSTR, &value);
    EXPECT_STREQ(value, "Stra\xDF"
                        "e");

    static const BYTE pr8[] = VTS_PR8;
    double x = 21.5;
    // The call has no result, so the doubled value can come back only through the byref argument.
    d.InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, pr8, &x);
    EXPECT_EQ(x, 43.0);

    static const BYTE fail[] = VTS_I2 VTS_I4 VTS_BSTR;
    try {
        // The three arguments return as the exception's code, scError and description. The source
        // is not passed here and still has to read "Test.Automation".
        d.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, fail, 12, LONG(0x80040203),
                       "The picture is locked.");
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException& e) {
        EXPECT_EQ(e.m_wCode, 12);
        EXPECT_EQ(e.m_scError, SCODE(0x80040203));
        EXPECT_STREQ(e.m_strDescription, "The picture is locked.");
        EXPECT_STREQ(e.m_strSource, "Test.Automation");
    }
    try {
        // An unknown id gives the status-code exception, not the dispatch exception caught above.
        d.InvokeHelper(77, DISPATCH_METHOD, VT_EMPTY, nullptr, bstr, "x");
        ADD_FAILURE() << "no exception";
    } catch (COleException& e) {
        EXPECT_EQ(e.m_sc, DISP_E_MEMBERNOTFOUND);
    }

    // A server that dies breaks the connection: this call and every later one.
    ASSERT_EQ(kill(pid_t(pid), SIGKILL), 0);
    // Waits for the end of the process, so that the calls below cannot still reach a living
    // server.
    ASSERT_TRUE(VLWaitServerExit(pid, 10000));
    // The second round checks that the driver keeps reporting the broken connection after the
    // first failure.
    for (int i = 0; i < 2; ++i) {
        try {
            d.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &ok, bstr, "abc");
            ADD_FAILURE() << "no exception";
        } catch (COleException& e) {
            EXPECT_EQ(e.m_sc, RPC_E_DISCONNECTED);
        }
    }
}

VLDispatchServer* MakeLocal() {
    static const BYTE none[] = "";
    struct Local : VLDispatchMap {
        Local() {
            // The test asks only which process serves the object and does not call this member.
            AddMethod(2, none, [](VARIANT*, VARIANT* r) { r->vt = VT_BOOL; });
        }
    };
    return new Local;
}

TEST_F(IpcTest, InProcessRegistrationWinsOverTheRegistryAndMissingClassesFail) {
    // SetUp has already written the same ProgID to the registry, so two ways to create the object
    // compete here.
    VLRegisterInProcServer("Test.Automation", MakeLocal);
    COleDispatchDriver d;
    ASSERT_TRUE(d.CreateDispatch("Test.Automation"));
    EXPECT_EQ(VLDispatchProcessId(d), DWORD(getpid()));

    COleException e;
    // No CLSID key exists for this name, so the lookup fails before a program could be started.
    EXPECT_FALSE(d.CreateDispatch("Test.Nowhere", &e));
    EXPECT_EQ(e.m_sc, CO_E_CLASSSTRING);
    // A class whose program does not exist.
    constexpr CLSID gone = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
    // The registry entries are complete this time, so the failure comes from starting the program
    // and has another code.
    AfxOleRegisterServerClass(gone, "Test.Gone", nullptr, nullptr, OAT_DISPATCH_OBJECT, nullptr,
                              (Home() + "/no-such-server").c_str());
    EXPECT_FALSE(d.CreateDispatch("Test.Gone", &e));
    EXPECT_EQ(e.m_sc, CO_E_SERVER_EXEC_FAILURE);
}

TEST_F(IpcTest, EachCreateDispatchHasItsOwnProcessEndingAtItsLastRelease) {
    COleDispatchDriver a, b, c;
    ASSERT_TRUE(a.CreateDispatch("Test.Automation"));
    ASSERT_TRUE(b.CreateDispatch("Test.Automation"));
    ASSERT_TRUE(c.CreateDispatch("Test.Automation"));
    DWORD pa = VLDispatchProcessId(a), pb = VLDispatchProcessId(b), pc = VLDispatchProcessId(c);
    EXPECT_NE(pa, pb);
    EXPECT_NE(pb, pc);
    a.ReleaseDispatch();
    EXPECT_TRUE(VLWaitServerExit(pa, 10000));
    // Signal 0 sends nothing and only tests whether the process still exists.
    EXPECT_EQ(kill(pid_t(pb), 0), 0) << "the other server ended with the first";
    // The user took control of c's server: it outlives the release.
    c.SetProperty(9, VT_BOOL, TRUE);
    c.ReleaseDispatch();
    b.ReleaseDispatch();
    EXPECT_TRUE(VLWaitServerExit(pb, 10000));
    // The result is meant to be false: the server has to be still running after 300 ms.
    EXPECT_FALSE(VLWaitServerExit(pc, 300));
    // The release did not end this server, so the test must, or it would live on after the run.
    kill(pid_t(pc), SIGKILL);
    EXPECT_TRUE(VLWaitServerExit(pc, 10000));
}

TEST_F(IpcTest, ServerPostsArriveOnceAfterTheCallAndDeadWindowsDropThem) {
    HWND target = MakeWindow(), later = MakeWindow();
    COleDispatchDriver d;
    ASSERT_TRUE(d.CreateDispatch("Test.Automation"));
    static const BYTE post[] = VTS_I4 VTS_I4 VTS_I4;
    BOOL ok = FALSE;
    // Set just around the call, so a message dispatched while the call waits for its answer would
    // be recorded with duringCall true.
    g_inCall = true;
    // The arguments are the window, the message and its wParam. 11024 lies above WM_USER, so
    // RecordProc records it.
    d.InvokeHelper(4, DISPATCH_METHOD, VT_BOOL, &ok, post, LONG(VLHandleToDword(target)), LONG(11024),
                   LONG(1));
    g_inCall = false;
    EXPECT_TRUE(ok);
    ASSERT_TRUE(PumpUntil([] { return !g_got.empty(); }));
    // Pumps for another 100 ms so that a second copy of the message would show up in the count.
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].msg, 11024u);
    EXPECT_EQ(g_got[0].wp, 1u);
    EXPECT_FALSE(g_got[0].duringCall);

    // To a destroyed window: dropped, while a later post to a live one still comes.
    DestroyWindow(target);
    g_got.clear();
    d.InvokeHelper(4, DISPATCH_METHOD, VT_BOOL, &ok, post, LONG(VLHandleToDword(target)), LONG(11024),
                   LONG(2));
    // Acts as a marker: once 11025 has arrived, a single entry in g_got shows that the earlier
    // post to the destroyed window was not delivered.
    d.InvokeHelper(4, DISPATCH_METHOD, VT_BOOL, &ok, post, LONG(VLHandleToDword(later)), LONG(11025),
                   LONG(3));
    ASSERT_TRUE(PumpUntil([] { return !g_got.empty(); }));
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].msg, 11025u);

    // The server's own window: another slot, alive until its process ends; no SendMessage across.
    LONG theirs = 0;
    // Answers a window handle of the server as a number; the empty type string means no arguments.
    d.InvokeHelper(5, DISPATCH_METHOD, VT_I4, &theirs, reinterpret_cast<const BYTE*>(""));
    HWND their = VLHandleFromDword<HWND>(DWORD(theirs));
    // The bits of a handle from 20 upward hold the slot of the process that owns it, which is also
    // how VLIpcPost finds the receiver.
    EXPECT_NE(DWORD(theirs) >> 20, VLHandleToDword(later) >> 20);
    EXPECT_EQ(VLHandleToDword(later) >> 20, VLIpcSlot());
    EXPECT_TRUE(IsWindow(their));
    // A neighbouring number in the same slot: the server is alive, but it has no such window, so
    // the slot alone must not decide.
    EXPECT_FALSE(IsWindow(VLHandleFromDword<HWND>(DWORD(theirs) + 1)));
    EXPECT_EQ(SendMessage(their, WM_USER, 0, 0), 0);
    DWORD pid = VLDispatchProcessId(d);
    kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(VLWaitServerExit(pid, 10000));
    // With the process gone the question gets no answer, which counts as no window.
    EXPECT_FALSE(IsWindow(their));
    EXPECT_FALSE(PostMessage(their, WM_USER, 0, 0));
}

TEST_F(IpcTest, RegisteredMessagesCrossByName) {
    // Our numbers differ from the server's: it has registered nothing before.
    RegisterWindowMessage("Some other message");
    UINT mine = RegisterWindowMessage("VelloraRefresh");
    HWND target = MakeWindow();
    COleDispatchDriver d;
    ASSERT_TRUE(d.CreateDispatch("Test.Automation"));
    static const BYTE reg[] = VTS_I4 VTS_BSTR;
    BOOL ok = FALSE;
    // The name differs in case from the one registered above, and still has to match.
    d.InvokeHelper(8, DISPATCH_METHOD, VT_BOOL, &ok, reg, LONG(VLHandleToDword(target)), "velloraREFRESH");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(PumpUntil([] { return !g_got.empty(); }));
    // The window gets the number this process registered, whatever number the server has for the
    // name.
    EXPECT_EQ(g_got[0].msg, mine);
    EXPECT_EQ(g_got[0].wp, 7u);
}

// The installer's road: a program passes its thread id with /T:<n> and waits for 0x53A.
TEST_F(IpcTest, ThreadMessageFromTheCommandLineReachesTheWaitingProgram) {
    DWORD tid = GetCurrentThreadId();
    // A thread id is the slot with its low 20 bits zero, so the slot can be read from it as from a
    // window handle.
    EXPECT_EQ(tid, VLIpcSlot() << 20);
    std::string arg = "/T:" + std::to_string(tid);
    // _P_WAIT returns after the program has ended, so the message has to arrive although its
    // sender is gone. The 0 is the program's exit code.
    ASSERT_EQ(_spawnl(_P_WAIT, ServerPath().c_str(), "ole_testserver", arg.c_str(), nullptr), 0);
    MSG m{};
    // Dispatching is off because VLPumpMessages could take the message from the queue before
    // PeekMessage sees it.
    ASSERT_TRUE(PumpUntil([&] { return PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); }, 5000, false));
    EXPECT_EQ(m.message, 0x53Au);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);
    // Nobody holds these ids.
    EXPECT_FALSE(PostThreadMessage(tid + 1, 0x53A, 0, 0));
    EXPECT_FALSE(PostThreadMessage(4000u << 20, 0x53A, 0, 0));
}

TEST_F(IpcTest, SlotsAreLockedAndStaleSocketsReplaced) {
    std::string run = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/norvane";
    ASSERT_EQ(system(("mkdir -p -m 700 " + run).c_str()), 0);
    // Slot 1 is held by someone else (a lock of another open file); slot 2 has a dead process's socket.
    int held = open((run + "/slot.1").c_str(), O_RDWR | O_CREAT, 0600);
    // A flock belongs to the open file, not to the process, so this lock also blocks another open
    // of the same file in this program. It holds until the descriptor is closed at the end of the
    // test.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // An ordinary file under the socket's name, which has to be removed before a socket can be
    // bound there.
    WriteNativeFile(run + "/sock.2", "stale");
    // Slot 1 is locked and has to be passed over, while the leftover file does not make slot 2
    // count as taken.
    EXPECT_EQ(VLIpcSlot(), 2u);
    EXPECT_EQ(GetCurrentThreadId(), 2u << 20);
    // A connection that succeeds shows that a listening socket has replaced the stale file.
    int fd = VLIpcConnectRaw(2);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    HWND h = MakeWindow();
    EXPECT_EQ(VLHandleToDword(h) >> 20, 2u);
    EXPECT_TRUE(VLIpcPeerAlive(2));
    // The slot is locked, but nothing listens there, so a lock alone does not make a peer alive.
    EXPECT_FALSE(VLIpcPeerAlive(1));
    close(held);
}

// The template's own strings name the class; the program's path is its DOS form.
TEST_F(IpcTest, TemplateServerRegistersTheTemplatesClass) {
    CSingleDocTemplate tmpl(0, RUNTIME_CLASS(CDocument), nullptr, nullptr);
    // Seven fields parted by line breaks, the first one empty. The sixth is the ProgID and the
    // seventh the long name that the rows below expect.
    tmpl.m_strDocStrings =
        "\nSample\nSample\nSample Files (*.smp)\n.smp\nVellora.Sample\nVellora Sample Document";
    COleTemplateServer server;
    constexpr CLSID clsid = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    server.ConnectTemplate(clsid, &tmpl, FALSE);
    EXPECT_STREQ(server.GetProgID(), "Vellora.Sample");
    server.UpdateRegistry(OAT_SERVER);
    char self[512];
    ASSERT_GT(GetModuleFileName(nullptr, self, sizeof self), 0u);
    // A colon after the drive letter shows that the path is in DOS form, which is also what the
    // registry must hold.
    EXPECT_EQ(self[1], ':');
    const std::string id = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
    const struct {
        std::string key, value;
    } rows[] = {{"Vellora.Sample\\CLSID", id},
                {"CLSID\\" + id + "\\ProgID", "Vellora.Sample"},
                {"CLSID\\" + id + "\\LocalServer32", self},
                {"CLSID\\" + id + "\\DefaultIcon", std::string(self) + ",0"},
                {"CLSID\\" + id, "Vellora Sample Document"},
                {"CLSID\\" + id + "\\AuxUserType\\2", "Sample"}};
    for (const auto& r : rows) {
        char buf[512] = {};
        LONG n = sizeof buf;
        EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, r.key.c_str(), buf, &n), ERROR_SUCCESS) << r.key;
        EXPECT_EQ(std::string(buf), r.value) << r.key;
    }
}

// A run-time folder whose socket name cannot be bound: windows still work, OLE does not start.
TEST_F(IpcTest, WithoutAUsableRunTimeFolderOleInitFails) {
    // A Unix socket address on Linux holds a path of at most 108 bytes, so a folder name of 120
    // characters cannot fit.
    std::string deep = Home() + "/" + std::string(120, 'd');
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    EXPECT_FALSE(AfxOleInit());
    EXPECT_FALSE(VLIpcListening());
    HWND h = MakeWindow();
    // The handle still carries slot 1 although no socket listens, so windows do not depend on the
    // transport.
    EXPECT_EQ(VLHandleToDword(h) >> 20, 1u);
    EXPECT_TRUE(IsWindow(h));
}

// Bytes that break the frame rules close their connection; the process goes on serving others.
TEST_F(IpcTest, MalformedFramesCloseTheirConnection) {
    // Writes the n low bytes of v, the lowest first: le(0x1000, 2) gives 00 10.
    auto le = [](unsigned v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    // A frame is a 4-byte length, a 2-byte kind and the payload. The length leaves itself out: 6
    // is 2 for the kind and 4 for the slot, here 7.
    std::string hello = le(6, 4) + le(1, 2) + le(7, 4);
    // Rows starting with hello break a rule that applies after a proper greeting; the others fail
    // on their first frame. The last row has 2 payload bytes where a call needs 6 for its id and
    // kind.
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"length below the kind", le(1, 4) + "x"},
        {"oversize", le(0xFFFFFFFF, 4) + le(4, 2)},
        {"kind 0", le(2, 4) + le(0, 2)},
        {"kind past the last", hello + le(2, 4) + le(0x1000, 2)},
        {"post before hello", le(2, 4) + le(4, 2)},
        {"hello from slot 0", le(6, 4) + le(1, 2) + le(0, 4)},
        {"kind nobody speaks", hello + le(2, 4) + le(0x0ABC, 2)},
        {"call without its header", hello + le(4, 4) + le(2, 2) + "ab"},
    };
    DWORD self = VLIpcSlot();
    MakeWindow(); // the window layer's kinds are installed
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The counter runs on through the rows, so its growth by one is compared and not its
        // value.
        int before = VLIpcBrokenConnections();
        int fd = VLIpcConnectRaw(self);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, r.bytes.data(), r.bytes.size(), MSG_NOSIGNAL), ssize_t(r.bytes.size()));
        char c;
        // A result of 0 means the other end has closed; while it is open with nothing to read,
        // recv gives -1. This process serves that end itself, so it has to pump while it waits.
        EXPECT_TRUE(PumpUntil([&] { return recv(fd, &c, 1, MSG_DONTWAIT) == 0; }));
        EXPECT_EQ(VLIpcBrokenConnections(), before + 1);
        close(fd);
    }
    // A sound post still arrives afterwards.
    HWND h = MakeWindow();
    int fd = VLIpcConnectRaw(self);
    // 2 bytes for the kind and 28 of payload: window 4, message 4, wParam and lParam 8 each, and 4
    // for the length of an empty name.
    std::string post = le(2 + 28, 4) + le(4, 2) + le(VLHandleToDword(h), 4) + le(WM_USER + 5, 4) +
                       std::string(16, '\0') + le(0, 4);
    // This is a new connection, so the hello has to come before the post.
    std::string bytes = hello + post;
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    EXPECT_TRUE(PumpUntil([] { return !g_got.empty(); }));
    close(fd);
}

} // namespace
