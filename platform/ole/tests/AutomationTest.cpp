/*
 * Drives COleDispatchDriver against a server object in the same process. The object's maker is
 * registered under a ProgID, CreateDispatch looks it up, and InvokeHelper builds the VARIANTs from
 * a string of VTS_ type bytes and the C arguments after it. A failing SCODE from the server
 * surfaces as a COleException, while a COleDispatchException is a separate kind with its own
 * fields.
 */
#include "ole/Automation.h"

#include <gtest/gtest.h>

namespace {

// Doubles its I4 argument into the byref double and answers the SCODE it was given as its second one.
class Doubler : public VLDispatchServer {
public:
    SCODE Invoke(DISPID id, WORD, VARIANT* args, UINT nArgs, VARIANT* result) override {
        if (id != 3) return DISP_E_MEMBERNOTFOUND;
        // The exact type test makes the call fail if the helper builds the arguments in another
        // order or with other types.
        if (nArgs != 4 || args[0].vt != VT_I4 || args[1].vt != (VT_R8 | VT_BYREF) || args[2].vt != VT_BSTR ||
            args[3].vt != VT_I2)
            return DISP_E_TYPEMISMATCH;
        *args[1].pdblVal = 2.0 * args[0].lVal;
        result->vt = VT_ERROR;
        // Mixes the last two arguments, so both must have arrived: 4 plus the length of "abc"
        // gives the 7 the test expects.
        result->scode = args[3].iVal + args[2].bstrVal.GetLength();
        return S_OK;
    }
};

VLDispatchServer* MakeDoubler() {
    return new Doubler;
}

TEST(AutomationTest, InvokeHelperPassesArgumentsInOrderAndReturnsTheResult) {
    VLRegisterInProcServer("Test.Doubler", MakeDoubler);
    COleDispatchDriver d;
    ASSERT_TRUE(d.CreateDispatch("Test.Doubler"));
    static const BYTE params[] = VTS_I4 VTS_PR8 VTS_BSTR VTS_I2;
    double out = 0;
    // Starts at a value the server does not answer, so the 7 must come from the call.
    LONG sc = -1;
    d.InvokeHelper(3, DISPATCH_METHOD, VT_ERROR, &sc, params, LONG(21), &out, "abc", 4);
    EXPECT_EQ(out, 42.0);
    EXPECT_EQ(sc, 7);
    try {
        // The server knows only id 3, and its error code has to reach the caller as an exception.
        d.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, params, LONG(1), &out, "", 0);
        ADD_FAILURE() << "no exception";
    } catch (const COleException& e) {
        EXPECT_EQ(e.m_sc, DISP_E_MEMBERNOTFOUND);
    }
}

TEST(AutomationTest, UnknownProgIDsAndInjectedFailuresCreateNothing) {
    COleDispatchDriver d;
    COleException e;
    EXPECT_FALSE(d.CreateDispatch("No.Such.Server", &e));
    EXPECT_EQ(e.m_sc, CO_E_CLASSSTRING);
    // Registered here as well, so that this test does not depend on another one having run.
    VLRegisterInProcServer("Test.Doubler", MakeDoubler);
    // The count covers one creation: the next attempt fails and the one after it succeeds.
    VLFailCreateDispatch(1);
    EXPECT_FALSE(d.CreateDispatch("Test.Doubler"));
    EXPECT_TRUE(d.CreateDispatch("Test.Doubler"));
}

// Caught by the base class, it is told apart from the status-code exception and keeps what it was given.
TEST(AutomationTest, DispatchExceptionCarriesItsCodeDescriptionAndHelpContext) {
    const struct {
        WORD code;
        const char* text;
        UINT help;
    } rows[] = {{7, "The picture is locked.", 42}, {0, nullptr, 0}};
    // The second row uses the call without a help context, so the default of 0 is checked too,
    // along with a null text becoming an empty string.
    for (const auto& r : rows) {
        try {
            if (r.help)
                AfxThrowOleDispatchException(r.code, r.text, r.help);
            else
                AfxThrowOleDispatchException(r.code, r.text);
        } catch (CException& e) {
            EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(COleDispatchException)));
            EXPECT_FALSE(e.IsKindOf(RUNTIME_CLASS(COleException)));
            auto* d = DYNAMIC_DOWNCAST(COleDispatchException, &e);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->m_wCode, r.code);
            EXPECT_STREQ(d->m_strDescription, r.text ? r.text : "");
            EXPECT_EQ(d->m_dwHelpContext, r.help);
            EXPECT_TRUE(d->m_strHelpFile.IsEmpty());
            EXPECT_EQ(d->m_scError, 0);
            // Skips the failure below, which is reached only when nothing was thrown.
            continue;
        }
        ADD_FAILURE() << "no exception";
    }
}

} // namespace
