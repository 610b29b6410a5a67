// The program's start: the templates and their order, the converter plug-ins, the ways start-up fails,
// the splash window's timing and the hand-over file.

#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CMainFrame.h"

#include "drawing/CCalendar.h"

#include "base/DosPath.h"
#include "base/StateDirs.h"
#include "data/EventLists.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "settings/Registry.h"
#include "ui/CDocTemplate.h"

#include <filesystem>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Filters(CCalendarApp& app) {
    std::vector<std::string> out;
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) {
        CString s;
        app.GetNextDocTemplate(pos)->GetDocString(s, CDocTemplate::filterName);
        out.push_back(std::string(s));
    }
    return out;
}

CDocTemplate* TemplateAt(CCalendarApp& app, int index) {
    POSITION pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* t = nullptr;
    for (int i = 0; i <= index && pos; ++i)
        t = app.GetNextDocTemplate(pos);
    return t;
}

// The template the class library would pick for a path: the first with the best answer.
CDocTemplate* Match(CCalendarApp& app, const char* path) {
    CDocTemplate* best = nullptr;
    int bestAnswer = 0;
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = app.GetNextDocTemplate(pos);
        CDocument* doc = nullptr;
        const int answer = t->MatchDocType(path, doc);
        if (answer > bestAnswer) best = t, bestAnswer = answer;
    }
    return best;
}

class Startup : public VelmainTestEnv {};

} // namespace

TEST_F(Startup, SevenTemplatesInOrderWithoutPlugins) {
    ASSERT_TRUE(Start());
    const std::vector<std::string> expected = {"Calendar 3.x Files (*.vl3)", "Calendar 2.x Files (*.vlw)",
                                               "Event Lists 3.x(*.ve3)",     "Event Lists 2.x (*.vle)",
                                               "",                           "Vellora Import Spec (*.vli)",
                                               "Ascii files(*.*)"};
    EXPECT_EQ(Filters(App()), expected);
    struct Field {
        int tmpl;
        CDocTemplate::DocStringIndex index;
        const char* text;
    } fields[] = {{0, CDocTemplate::docName, "Calendr"},
                  {0, CDocTemplate::fileNewName, "Calendar 3"},
                  {0, CDocTemplate::regFileTypeId, "Velmain30.Calendar"},
                  {1, CDocTemplate::filterExt, ".vlw"},
                  {2, CDocTemplate::regFileTypeName, "Vellora Event List"},
                  {3, CDocTemplate::filterExt, ".VLE"},
                  {4, CDocTemplate::regFileTypeId, "Velmain30.MailMessage"},
                  {5, CDocTemplate::regFileTypeId, "VELMAIN30.ImportSpec"},
                  {6, CDocTemplate::filterExt, ".*"}};
    for (const Field& f : fields) {
        CString s;
        TemplateAt(App(), f.tmpl)->GetDocString(s, f.index);
        EXPECT_STREQ(s, f.text) << "template " << f.tmpl << " field " << f.index;
    }
    EXPECT_EQ(TemplateAt(App(), 0), App().m_pCalendarTemplate);
    EXPECT_EQ(TemplateAt(App(), 2), App().m_pEventListTemplate);

    // Which template a file goes to.
    EXPECT_EQ(Match(App(), "C:\\cals\\x.vl3"), TemplateAt(App(), 0));
    EXPECT_EQ(Match(App(), "C:\\cals\\X.VLE"), TemplateAt(App(), 3));
    EXPECT_EQ(Match(App(), "C:\\cals\\notes.txt"), TemplateAt(App(), 6));
    EXPECT_TRUE(m_engineMessages.empty());
}

TEST_F(Startup, ConvertersGetTemplatesOfTheirOwn) {
    // Directory order is byte order of the names: A, B (accepted), C (bad version), D (no type), E (no file).
    Install("VLNV_TESTA.DLL", "VLNV_A.DLL");
    Install("VLNV_TESTB.DLL", "VLNV_B.DLL");
    Install("VLNV_BADVERSION.DLL", "VLNV_C.DLL");
    Install("VLNV_NOTYPE.DLL", "VLNV_D.DLL");
    WriteNativeFile(m_prog + "/VLNV_E.DLL", "not a module");
    ASSERT_TRUE(Start());

    const std::vector<std::string> filters = Filters(App());
    ASSERT_EQ(filters.size(), 9u);
    EXPECT_EQ(filters[5], "Test converter A (*.cva)");
    EXPECT_EQ(filters[6], "Test converter B (*.cvb)");
    EXPECT_EQ(filters[7], "Vellora Import Spec (*.vli)");
    EXPECT_EQ(App().m_Libraries.GetCount(), 2);
    const char* names[] = {"VLNV_A.DLL", "VLNV_B.DLL"};
    for (int i = 0; i < 2; ++i) {
        ConverterInfo* info = nullptr;
        ASSERT_TRUE(App().m_Libraries.Lookup(TemplateAt(App(), 5 + i), info));
        EXPECT_EQ(info->kind, 3 + i);
        EXPECT_EQ(info->reserved, 0);
        EXPECT_STREQ(info->name, names[i]);
        EXPECT_NE(info->module, nullptr);
    }
    // The two rejected ones are named, with their paths; the file that is no module is skipped silently.
    const std::string dir = std::string(VLNativeToDos(m_prog)) + "\\";
    ASSERT_EQ(m_engineMessages.size(), 2u);
    EXPECT_EQ(m_engineMessages[0], "Incorrect version of conversion library " + dir + "VLNV_C.DLL");
    EXPECT_EQ(m_engineMessages[1], "Incorrect version of conversion library " + dir + "VLNV_D.DLL");
    // velres supplies the resources again after the scan.
    EXPECT_EQ(AfxGetResourceHandle(), App().m_hResourceLibrary);
}

TEST_F(Startup, MissingResourceLibraryIsReportedAndStartGoesOn) {
    std::remove((m_prog + "/VELRES.DLL").c_str());
    Start();
    ASSERT_FALSE(VLMessageBoxes().empty());
    EXPECT_EQ(VLMessageBoxes().front().text, "error loading resource file - VELRES.DLL");
    EXPECT_EQ(App().m_hResourceLibrary, nullptr);
    // It went on to make its templates (without velres they have no strings). The program itself now
    // supplies the resources, so the converters beside the test program are found.
    int converters = 0;
    for (const auto& f : std::filesystem::directory_iterator(m_bin))
        if (f.path().filename().string().rfind("VLNV_", 0) == 0 && f.path().extension() == ".DLL") ++converters;
    EXPECT_EQ(App().GetDocTemplateCount(), 7 + converters);
}

TEST_F(Startup, FailingEngineStartEndsWithoutAMessageOfItsOwn) {
    struct EngineFails : CCalendarApp {
        int StartEngine() override { return -1; }
    };
    m_app = std::make_unique<EngineFails>();
    EXPECT_FALSE(m_app->InitInstance());
    for (auto& b : VLMessageBoxes()) ADD_FAILURE() << "box [" << b.text << "] [" << b.caption << "]";
    EXPECT_TRUE(VLMessageBoxes().empty());
    EXPECT_TRUE(m_engineMessages.empty());
    EXPECT_EQ(m_app->GetDocTemplateCount(), 0);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
}

// A run-time folder whose socket cannot be made: no other program could reach this one.
TEST_F(Startup, OleThatCannotStartIsReportedAndEndsTheStart) {
    setenv("XDG_RUNTIME_DIR", (Home() + "/" + std::string(120, 'r')).c_str(), 1);
    EXPECT_FALSE(Start());
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes().front().text,
              "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(App().GetDocTemplateCount(), 0);
}

TEST_F(Startup, SplashTimings) {
    ASSERT_TRUE(Start());
    // The main window came up no earlier than 4 s after the program started.
    EXPECT_GE(Clock().TickCount() - App().m_dwSplashStart, CCalendarApp::kSplashMinimum);
    ASSERT_NE(App().GetSplashWindow(), nullptr);
    App().OnIdle(0);
    EXPECT_NE(App().GetSplashWindow(), nullptr) << "before 15 s";
    Clock().Advance(CCalendarApp::kSplashTimeout - (Clock().TickCount() - App().m_dwSplashStart));
    App().OnIdle(0);
    EXPECT_NE(App().GetSplashWindow(), nullptr) << "at exactly 15 s";
    Clock().Advance(1);
    App().OnIdle(0);
    EXPECT_EQ(App().GetSplashWindow(), nullptr) << "at the first idle after 15 s";

    // About ignores idle time; a key closes it.
    App().OnAppAbout();
    ASSERT_NE(App().GetSplashWindow(), nullptr);
    Clock().Advance(60000);
    App().OnIdle(0);
    EXPECT_NE(App().GetSplashWindow(), nullptr);
    MSG key{};
    key.hwnd = App().m_pMainWnd->GetSafeHwnd();
    key.message = WM_KEYDOWN;
    App().PreTranslateMessage(&key);
    EXPECT_EQ(App().GetSplashWindow(), nullptr);
    EXPECT_EQ(App().m_bAbout, 0);
}

TEST_F(Startup, SplashClosesAtTheFirstPressAfterStart) {
    ASSERT_TRUE(Start());
    ASSERT_NE(App().GetSplashWindow(), nullptr);
    MSG press{};
    press.message = WM_LBUTTONDOWN;
    App().PreTranslateMessage(&press);
    EXPECT_EQ(App().GetSplashWindow(), nullptr);
}

// Every template with a type id is registered with the shell, its icon being the program itself.
TEST_F(Startup, TheTypedTemplatesIconsAreTheProgram) {
    ASSERT_TRUE(Start());
    char exe[MAX_PATH] = {};
    GetModuleFileName(nullptr, exe, MAX_PATH);
    ASSERT_NE(exe[0], 0);
    for (const char* type : {"Velmain30.Calendar", "Velmain.Calendar", "Velmain30.EventList",
                             "Velmain.EventList", "Velmain30.MailMessage", "VELMAIN30.ImportSpec"}) {
        char icon[MAX_PATH] = {}, open[MAX_PATH + 16] = {};
        LONG cb = sizeof icon;
        ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, (std::string(type) + "\\DefaultIcon").c_str(), icon, &cb),
                  ERROR_SUCCESS)
            << type;
        EXPECT_STREQ(icon, exe) << type;
        cb = sizeof open;
        RegQueryValue(HKEY_CLASSES_ROOT, (std::string(type) + "\\shell\\open\\command").c_str(), open, &cb);
        EXPECT_EQ(std::string(open), "\"" + std::string(exe) + "\" \"%1\"") << type;
    }
    char type[64] = {};
    LONG cb = sizeof type;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".vl3", type, &cb), ERROR_SUCCESS);
    EXPECT_STREQ(type, "Velmain30.Calendar");
    // The text import claims every file, so no extension of its own.
    cb = sizeof type;
    EXPECT_NE(RegQueryValue(HKEY_CLASSES_ROOT, ".*", type, &cb), ERROR_SUCCESS);
}


TEST_F(Startup, HandOverFileAndTheFirstCalendar) {
    ASSERT_TRUE(Start());
    const CString name = App().GetHandOverFileName();
    ASSERT_FALSE(name.IsEmpty());
    const std::string path = VLDosToNative(name);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_NE(path.find(std::to_string(getuid())), std::string::npos) << path;
    EXPECT_NE(std::string(name).find("VL3"), std::string::npos);

    // An untitled Month calendar, current, in a maximized frame of the main window.
    auto* doc = dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->Calendar(), nullptr);
    EXPECT_EQ(doc->Calendar()->GetLayoutType(), 2);
    EXPECT_NE(doc->Calendar()->GetLayout(), nullptr);
    EXPECT_STREQ(doc->GetTitle(), "Calendr1");
    EXPECT_EQ(App().m_pMainWnd->GetSafeHwnd() != nullptr, true);
    EXPECT_EQ(CCalendarApp::s_bStartupFinished, 1);
}

TEST_F(Startup, ACalendarThatWillNotCloseKeepsTheNewOneFromBeingMade) {
    ASSERT_TRUE(Start());
    VLCalDoc* first = App().m_pCurrentCalDoc;
    ASSERT_NE(first, nullptr);
    first->SetModifiedFlag(TRUE);
    // Asked to save its changes, the user cancels.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return 2; });
    VLClearMessageBoxes();
    EXPECT_EQ(App().m_pCalendarTemplate->OpenDocumentFile(nullptr), nullptr);
    EXPECT_FALSE(VLMessageBoxes().empty()) << "the question was asked";
    EXPECT_EQ(App().m_pCurrentCalDoc, first);
    EXPECT_EQ(App().m_pCalendarTemplate->GetDocumentCount(), 1);
    ASSERT_NE(first->Calendar(), nullptr);
    EXPECT_EQ(first->Calendar()->GetDocument(), first) << "its view stays its own";
    first->SetModifiedFlag(FALSE);

    // Agreeing to close (nothing to save) gives the new calendar and closes the old one.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return 1; });
    CDocument* second = App().m_pCalendarTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(App().m_pCurrentCalDoc, second);
    EXPECT_EQ(App().m_pCalendarTemplate->GetDocumentCount(), 1);
}
