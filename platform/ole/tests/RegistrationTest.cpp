/*
 * Checks class ids as text, the HKCR entries that registration writes and the calls that read them
 * back. The tests register a class, or set keys by hand, and then compare raw registry values or
 * the results of CLSIDFromProgID, OleRegEnumVerbs and CreateDispatch. The later tests pass their
 * own entry tables, which take the place of the built-in ones.
 */
#include "base/DosPath.h"
#include "modules/Modules.h"
#include "ole/Automation.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class RegistrationTest : public PlatformTestEnv {
protected:
    static std::string Value(const std::string& key) {
        char buf[512];
        LONG n = sizeof buf;
        // A text no entry uses, so that a missing key can be told from one with an empty value, as
        // Insertable has.
        if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &n) != ERROR_SUCCESS) return "<missing>";
        return buf;
    }
};

constexpr CLSID kClsid = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};

TEST_F(RegistrationTest, ClassIdsReadAndWriteInTheBracedForm) {
    EXPECT_STREQ(VLStringFromCLSID(kClsid), "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    CLSID c{};
    // Lower-case digits are accepted when reading, while writing gives upper case.
    EXPECT_EQ(CLSIDFromString("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", &c), S_OK);
    EXPECT_TRUE(c == kClsid);
    // In turn: empty, without braces, one digit short, a G among the digits, and a dash one place
    // too late with the total length still right.
    for (const char* bad :
         {"", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}",
          "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}", "{0A1B2C3D4-E5F-6071-8293-A4B5C6D7E8F9}"})
        EXPECT_EQ(CLSIDFromString(bad, &c), CO_E_CLASSSTRING) << bad;
}

TEST_F(RegistrationTest, ServerClassEntriesSubstituteTheFiveSymbols) {
    // With no table given, the type decides: OAT_SERVER gets the dispatch entries and the server
    // entries as well.
    ASSERT_TRUE(AfxOleRegisterServerClass(kClsid, "Vellora.Sample", "Sample", "Vellora Sample Document",
                                          OAT_SERVER, nullptr, "C:\\VELLORA\\SAMPLE.EXE"));
    const std::string id = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
    const struct {
        std::string key, value;
    } rows[] = {
        {"Vellora.Sample", "Vellora Sample Document"},
        {"Vellora.Sample\\CLSID", id},
        {"CLSID\\" + id, "Vellora Sample Document"},
        {"CLSID\\" + id + "\\ProgID", "Vellora.Sample"},
        {"CLSID\\" + id + "\\LocalServer32", "C:\\VELLORA\\SAMPLE.EXE"},
        {"CLSID\\" + id + "\\DefaultIcon", "C:\\VELLORA\\SAMPLE.EXE,0"},
        {"CLSID\\" + id + "\\Insertable", ""},
        {"CLSID\\" + id + "\\AuxUserType\\2", "Sample"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Value(r.key), r.value) << r.key;
    CLSID c{};
    EXPECT_EQ(CLSIDFromProgID("Vellora.Sample", &c), S_OK);
    EXPECT_TRUE(c == kClsid);
    EXPECT_EQ(CLSIDFromProgID("Vellora.Missing", &c), CO_E_CLASSSTRING);

    // A plain automation class is not offered for insertion; the module defaults to the program.
    constexpr CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // Without names, both fall back to the ProgID, which is why the ProgID's own value is checked
    // to be "Vellora.Auto" below.
    ASSERT_TRUE(AfxOleRegisterServerClass(other, "Vellora.Auto", nullptr, nullptr, OAT_DISPATCH_OBJECT));
    std::string otherKey = "CLSID\\" + std::string(VLStringFromCLSID(other).c_str());
    EXPECT_EQ(Value(otherKey + "\\Insertable"), "<missing>");
    char self[512];
    GetModuleFileName(nullptr, self, sizeof self);
    EXPECT_EQ(Value(otherKey + "\\LocalServer32"), self);
    EXPECT_EQ(Value("Vellora.Auto"), "Vellora.Auto");
}

TEST_F(RegistrationTest, VerbsComeInVerbOrderWithTheirFlags) {
    const std::string key = "CLSID\\" + std::string(VLStringFromCLSID(kClsid).c_str());
    std::vector<OLEVERB> verbs;
    // The class key does not exist yet. Once it has a value but no Verb subkey, the answer changes
    // to OLEOBJ_E_NOVERBS.
    EXPECT_EQ(OleRegEnumVerbs(kClsid, verbs), REGDB_E_CLASSNOTREG);
    RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "x", 1);
    EXPECT_EQ(OleRegEnumVerbs(kClsid, verbs), OLEOBJ_E_NOVERBS);
    // Set in the order 10, 0, 2. Sorted as text, 10 would come before 2; the expected order is by
    // number.
    RegSetValue(HKEY_CLASSES_ROOT, (key + "\\Verb\\10").c_str(), REG_SZ, "&Play,0,3", 9);
    RegSetValue(HKEY_CLASSES_ROOT, (key + "\\Verb\\0").c_str(), REG_SZ, "&Edit,0,2", 9);
    // No flags or attributes follow the name, which must still give a verb.
    RegSetValue(HKEY_CLASSES_ROOT, (key + "\\Verb\\2").c_str(), REG_SZ, "&Open", 5);
    ASSERT_EQ(OleRegEnumVerbs(kClsid, verbs), S_OK);
    ASSERT_EQ(verbs.size(), 3u);
    EXPECT_EQ(verbs[0].lVerb, 0);
    EXPECT_STREQ(verbs[0].strVerbName, "&Edit");
    EXPECT_EQ(verbs[0].grfAttribs, 2u);
    EXPECT_EQ(verbs[1].lVerb, 2);
    EXPECT_STREQ(verbs[1].strVerbName, "&Open");
    EXPECT_EQ(verbs[2].lVerb, 10);
    EXPECT_EQ(verbs[2].grfAttribs, 3u);
}

} // namespace

namespace {

// HKCR's in-process module: loaded by its path, its entry asked for the class.
TEST_F(RegistrationTest, InprocServerModulesServeTheirClassInProcess) {
    constexpr CLSID clsid = {0x4E6F7276, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
    const std::string key = "CLSID\\" + std::string(VLStringFromCLSID(clsid).c_str());
    // Only these two keys are written, so the class has a module path under InprocServer32 and no
    // LocalServer32 program to start.
    const char* entries[] = {"%2\\CLSID\0%1", "CLSID\\%1\\InprocServer32\0%3", nullptr};
    ASSERT_TRUE(AfxOleRegisterServerClass(clsid, "Test.Inproc", nullptr, nullptr, OAT_DISPATCH_OBJECT,
                                          entries, VLNativeToDos(VL_INPROC_MODULE)));
    COleDispatchDriver d;
    COleException e;
    ASSERT_TRUE(d.CreateDispatch("Test.Inproc", &e)) << std::hex << e.m_sc;
    // Our own process id shows that the object lives here and not in a server process.
    EXPECT_EQ(VLDispatchProcessId(d), DWORD(getpid()));
    CString answer;
    // An empty string of type bytes means a call without arguments.
    d.InvokeHelper(1, DISPATCH_METHOD, VT_BSTR, &answer, reinterpret_cast<const BYTE*>(""));
    EXPECT_STREQ(answer, "from the module");

    // A module that does not know the class, and one that is not there.
    constexpr CLSID other = {0x4E6F7276, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};
    // The module loads, but its entry does not serve this class id.
    ASSERT_TRUE(AfxOleRegisterServerClass(other, "Test.Other", nullptr, nullptr, OAT_DISPATCH_OBJECT, entries,
                                          VLNativeToDos(VL_INPROC_MODULE)));
    EXPECT_FALSE(d.CreateDispatch("Test.Other", &e));
    EXPECT_EQ(e.m_sc, REGDB_E_CLASSNOTREG);
    // Overwrites the module path of the same class. A file that is not there gives the same code
    // as a module that does not know the class.
    ASSERT_TRUE(AfxOleRegisterServerClass(other, "Test.Other", nullptr, nullptr, OAT_DISPATCH_OBJECT, entries,
                                          "C:\\NOWHERE\\NONE.DLL"));
    EXPECT_FALSE(d.CreateDispatch("Test.Other", &e));
    EXPECT_EQ(e.m_sc, REGDB_E_CLASSNOTREG);
}

// Entries of the second table are written only where the key has no value yet; those of the first always.
TEST_F(RegistrationTest, EntriesWhenMissingKeepWhatIsThere) {
    const std::string id = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
    // This key has a value before registration, so the second table must leave it alone.
    RegSetValue(HKEY_CLASSES_ROOT, ("CLSID\\" + id).c_str(), REG_SZ, "Named by the user", 17);
    // The first table names this key, so the old value has to be replaced by the class id.
    RegSetValue(HKEY_CLASSES_ROOT, "Vellora.Kept\\CLSID", REG_SZ, "stale", 5);
    const LPCSTR always[] = {"%2\\CLSID\0%1", nullptr};
    // The ProgID's key has no value of its own yet and receives the long name; the class key
    // already has one and is skipped.
    const LPCSTR whenMissing[] = {"%2\0%5", "CLSID\\%1\0%5", nullptr};
    ASSERT_TRUE(AfxOleRegisterServerClass(kClsid, "Vellora.Kept", nullptr, "Kept Document", OAT_SERVER,
                                          always, "C:\\K.EXE", whenMissing));
    EXPECT_EQ(Value("CLSID\\" + id), "Named by the user");
    EXPECT_EQ(Value("Vellora.Kept"), "Kept Document");
    EXPECT_EQ(Value("Vellora.Kept\\CLSID"), id);
    // Only the tables given: none of the type's own entries.
    EXPECT_EQ(Value("CLSID\\" + id + "\\LocalServer32"), "<missing>");
}

} // namespace
