/*
 * Runs one server class twice, called directly and through encoded frames sent to this process's
 * own slot, and expects the same results, byref values and exceptions both times. Sample supplies
 * members that write byref arguments, throw, or keep a text. A last look at the frame log and the
 * count of served objects shows that frames were really used and that the object was let go. The
 * second test covers a factory that serves one object only.
 */
#include "ole/Automation.h"
#include "ole/Ipc.h"
#include "ole/ObjectFactory.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

constexpr CLSID kClsid = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// Members by dispatch id, as a server program would have them.
class Sample : public VLDispatchMap {
public:
    Sample() {
        static const BYTE twice[] = VTS_I4 VTS_PR8 VTS_PI2 VTS_PI4, fail[] = VTS_BSTR;
        // Two of the byref arguments are read before they are written, so their values have to
        // cross in both directions.
        AddMethod(1, twice, [](VARIANT* a, VARIANT* r) {
            *a[1].pdblVal = 2.0 * a[0].lVal;
            *a[2].piVal = short(*a[2].piVal + 1);
            *a[3].plVal = -*a[3].plVal;
            r->vt = VT_ERROR;
            r->scode = 5;
        });
        AddMethod(2, fail, [](VARIANT* a, VARIANT*) {
            // The help context comes before the code here: 17 is the context and 3 the code that
            // the test looks for.
            COleDispatchException e(a[0].bstrVal, 17, 3);
            e.m_scError = SCODE(0x80040201);
            throw e;
        });
        AddProperty(
            3, VT_BSTR, [this](VARIANT* r) { r->bstrVal = m_text; },
            [this](const VARIANT& v) { m_text = v.bstrVal; });
    }
    CString m_text;
};

VLDispatchServer* MakeSample() {
    return new Sample;
}

class LoopbackTest : public PlatformTestEnv {};

// The same calls once in process and once through the wire format: the answers must not differ.
TEST_F(LoopbackTest, CallsAnswerTheSameInProcessAndThroughTheWire) {
    VLRegisterInProcServer("Test.Sample", MakeSample);
    // CreateDispatch finds the class through the registration above, the loopback through this
    // factory. FALSE lets it serve more than one object.
    COleObjectFactory factory(kClsid, "Test.Sample", MakeSample, FALSE);
    ASSERT_TRUE(factory.Register());
    // Logging has to be on before the calls, since the log is searched at the end.
    VLIpcLogFrames(true);
    for (bool wire : {false, true}) {
        SCOPED_TRACE(wire ? "wire" : "in process");
        COleDispatchDriver d;
        ASSERT_TRUE(wire ? VLCreateDispatchLoopback(d, "Test.Sample") : d.CreateDispatch("Test.Sample"));
        static const BYTE params[] = VTS_I4 VTS_PR8 VTS_PI2 VTS_PI4;
        double out = 0;
        // Becomes 42 only if the 41 reached the server and the sum came back.
        short count = 41;
        LONG neg = 9;
        LONG sc = 0;
        d.InvokeHelper(1, DISPATCH_METHOD, VT_ERROR, &sc, params, LONG(21), &out, &count, &neg);
        EXPECT_EQ(out, 42.0);
        EXPECT_EQ(count, 42);
        EXPECT_EQ(neg, -9);
        EXPECT_EQ(sc, 5);

        // Text crosses as its bytes (Windows-1252), NULs and high bytes included.
        const CString text("caf\xE9\0x", 6);
        d.SetProperty(3, VT_BSTR, text.c_str());
        CString back;
        d.GetProperty(3, VT_BSTR, &back);
        EXPECT_EQ(back.GetLength(), 4); // a BSTR argument is a C string
        EXPECT_STREQ(back, "caf\xE9");

        static const BYTE failParams[] = VTS_BSTR;
        try {
            d.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, failParams, "It broke.");
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException& e) {
            EXPECT_EQ(e.m_wCode, 3);
            EXPECT_STREQ(e.m_strDescription, "It broke.");
            EXPECT_EQ(e.m_dwHelpContext, 17u);
            EXPECT_EQ(e.m_scError, SCODE(0x80040201));
        }
        const struct {
            DISPID id;
            SCODE sc;
        } bad[] = {{99, DISP_E_MEMBERNOTFOUND}, {1, DISP_E_BADPARAMCOUNT}, {2, DISP_E_TYPEMISMATCH}};
        for (const auto& b : bad) {
            try {
                static const BYTE one[] = VTS_I2;
                if (b.id == 1)
                    d.InvokeHelper(b.id, DISPATCH_METHOD, VT_EMPTY, nullptr, one, 1);
                else
                    d.InvokeHelper(b.id, DISPATCH_METHOD, VT_EMPTY, nullptr, one, 1);
                ADD_FAILURE() << "no exception for " << b.id;
            } catch (COleException& e) {
                EXPECT_EQ(e.m_sc, b.sc) << b.id;
            }
        }
    }
    bool sawCall = false;
    // Kind 2 is kCall. A sent call frame addressed to our own slot shows that the second pass did
    // not take the direct way.
    for (const auto& e : VLIpcFrameLog())
        sawCall |= e.sent && e.peer == VLIpcSlot() && e.kind == 2;
    EXPECT_TRUE(sawCall);
    // The release travels as a frame too; it is served from the loop.
    VLIpcPump();
    EXPECT_EQ(VLServedObjectCount(), 0);
}

TEST_F(LoopbackTest, SingleUseFactoryServesOneObject) {
    // TRUE makes the factory single use: the first object uses it up, and the second request fails
    // although the first object is still held.
    COleObjectFactory factory(kClsid, "Test.Once", MakeSample, TRUE);
    factory.Register();
    COleDispatchDriver a, b;
    EXPECT_TRUE(VLCreateDispatchLoopback(a, "Test.Once"));
    EXPECT_FALSE(VLCreateDispatchLoopback(b, "Test.Once"));
    EXPECT_FALSE(VLCreateDispatchLoopback(b, "Test.Unknown"));
}

} // namespace
