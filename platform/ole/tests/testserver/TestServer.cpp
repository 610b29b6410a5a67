// The automation test server "Test.Automation". With "/Automation" it serves its objects until the last
// one is released; with "/T:<n>" it posts 0x53A to thread n and ends, as the installer does at its end.

#include "ole/Automation.h"
#include "ole/ObjectFactory.h"
#include "ui/OleApp.h"
#include "ui/WinUser.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// MakeTestObject serves this class id under the name "Test.Automation", and main registers the
// pair.
constexpr CLSID kClsid = {0x4E6F7276, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

// Creates the window on the first call and returns the same handle afterwards. If creation fails,
// h stays null and the next call tries again.
HWND OwnWindow() {
    static HWND h = nullptr;
    if (!h) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "TestServerWnd";
        RegisterClass(&wc);
        h = CreateWindowEx(0, "TestServerWnd", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return h;
}

class TestObject : public VLDispatchMap {
public:
    TestObject() {
        // Adjacent VTS_ literals join into one parameter list, in the order the handlers read
        // a[0], a[1] and a[2]. Static storage keeps these arrays alive after the constructor
        // returns.
        static const BYTE bstr[] = VTS_BSTR, fail[] = VTS_I2 VTS_I4 VTS_BSTR, post[] = VTS_I4 VTS_I4 VTS_I4,
                          none[] = "", pr8[] = VTS_PR8, thread[] = VTS_I4 VTS_I4, reg[] = VTS_I4 VTS_BSTR;
        AddProperty(
            1, VT_BSTR, [this](VARIANT* r) { r->bstrVal = m_value; },
            [this](const VARIANT& v) { m_value = v.bstrVal; });
        AddMethod(2, bstr, [](VARIANT* a, VARIANT* r) {
            r->vt = VT_BOOL;
            // Automation's true is -1, all bits set, not 1.
            r->boolVal = a[0].bstrVal == "abc" ? -1 : 0;
        });
        AddMethod(3, fail, [](VARIANT* a, VARIANT*) {
            COleDispatchException e(a[2].bstrVal, 0, WORD(a[0].iVal));
            // The caller picks both codes: a[0] goes in as the exception's WORD code, a[1] as its
            // SCODE.
            e.m_scError = a[1].lVal;
            e.m_strSource = "Test.Automation";
            throw e;
        });
        // The post leaves before the answer; the client must see it only after its call returned.
        AddMethod(4, post, [](VARIANT* a, VARIANT* r) {
            r->vt = VT_BOOL;
            r->boolVal =
                PostMessage(VLHandleFromDword<HWND>(DWORD(a[0].lVal)), UINT(a[1].lVal), WPARAM(a[2].lVal), 0)
                    ? -1
                    : 0;
            // Holds the answer back so that the post can reach the client while its call is still
            // pending.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
        AddMethod(5, none, [](VARIANT*, VARIANT* r) {
            r->vt = VT_I4;
            r->lVal = LONG(VLHandleToDword(OwnWindow()));
        });
        // The argument is a pointer to the caller's double, so the result goes back through it:
        // 1.5 becomes 3.0 and no return value is set.
        AddMethod(6, pr8, [](VARIANT* a, VARIANT*) { *a[0].pdblVal *= 2; });
        AddMethod(7, thread, [](VARIANT* a, VARIANT* r) {
            r->vt = VT_BOOL;
            r->boolVal = PostThreadMessage(DWORD(a[0].lVal), UINT(a[1].lVal), 0, 0) ? -1 : 0;
        });
        AddMethod(8, reg, [](VARIANT* a, VARIANT* r) {
            r->vt = VT_BOOL;
            // A registered name gives the same message number in every process of the session, so
            // the client can register the same string and recognise the post.
            UINT msg = RegisterWindowMessage(a[1].bstrVal);
            r->boolVal = PostMessage(VLHandleFromDword<HWND>(DWORD(a[0].lVal)), msg, 7, 0) ? -1 : 0;
        });
        // There is no getter, so this property can only be set.
        AddProperty(9, VT_BOOL, nullptr, [](const VARIANT& v) { AfxOleSetUserCtrl(v.boolVal != 0); });
    }

private:
    CString m_value;
};

VLDispatchServer* MakeTestObject() {
    return new TestObject;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // This loop runs first, so a "/T:" argument wins even when "/Automation" is also given,
        // and OLE is never initialised on that path.
        if (std::strncmp(argv[i], "/T:", 3) == 0) {
            DWORD tid = DWORD(std::strtoul(argv[i] + 3, nullptr, 10));
            return PostThreadMessage(tid, 0x53A, 0, 0) ? 0 : 1;
        }
    }
    bool automation = false;
    for (int i = 1; i < argc; ++i)
        automation |= strcasecmp(argv[i], "/Automation") == 0;
    if (!automation || !AfxOleInit()) return 2;
    COleObjectFactory factory(kClsid, "Test.Automation", MakeTestObject, TRUE);
    // Comes after the factory is constructed, and the factory stays in scope for as long as the
    // message loop runs.
    COleObjectFactory::RegisterAll();
    MSG m;
    // GetMessage gives 0 for WM_QUIT and -1 on an error, so testing for more than 0 ends the loop
    // on both.
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    return 0;
}
