/*
 * Builds an install medium in a scratch folder, starts the installer application on it inside the
 * test process and drives its wizard pages as a user would. SetUp puts the test hooks in place and
 * then constructs the application; a test writes the records and the script, calls Start, and from
 * there clicks, presses keys and reads the current page. Message boxes and the error dialog take
 * their answers from one shared queue, so Answer has to come before the action that raises the
 * box. Start, Click and Key finish with Pump, which runs the queue until it is quiet.
 */
#include "InstallerFixture.h"

#include "base/Process.h"
#include "modules/Modules.h"
#include "shell/ShellHooks.h"
#include "shell/ShellLink.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <filesystem>

std::deque<int> InstallerFixture::s_answers;
std::vector<std::string> InstallerFixture::s_reports;

const char* const kFixtureIni = "[destinations]\r\n"
                                "0=VELLORA\r\n"
                                "1=SAMPLES|0\r\n"
                                "[groups]\r\n"
                                "Program=Program|The program|Needed|1|1|0\r\n"
                                "Samples=Samples|Sample calendars|Extra|1|0|0\r\n"
                                "Help=Help|Help files|Extra|0|0|0\r\n"
                                "[Program]\r\n"
                                "SET.AR1=2000|1|2|1|0|Program files\r\n"
                                "[Samples]\r\n"
                                "samples.txt=300|1|1|1|1|\r\n"
                                "[diskettes]\r\n"
                                "1=Vellora disk 1\r\n";

// The flags are laid out so that the two installation types differ: Typical takes options 1 and 2,
// Compact only 1, and neither takes 3. Option 4 has both flags but names a group absent from
// kFixtureIni. The entries with option 0 belong to none of the listed options and are expected
// with either type.
const char* const kFixtureScript = "[interface]\n"
                                   "InstallName = \"Vellora Suite\"\n"
                                   "WelcomeTitle = \"Welcome to Vellora\"\n"
                                   "WelcomeText = \"This installs Vellora.\"\n"
                                   "ReadingInfoTitle = \"Reading\"\n"
                                   "ReadingInfoText = \"Reading the records...\"\n"
                                   "InstallOptionsTitle = \"Installation Type\"\n"
                                   "Typical = \"The usual set\"\n"
                                   "Compact = \"The least\"\n"
                                   "TypicalMBOptionsTitle = \"Typical\"\n"
                                   "TypicalMBOptionsText = \"Install the typical set?\"\n"
                                   "CompactMBOptionsTitle = \"Compact\"\n"
                                   "CompactMBOptionsText = \"Install the compact set?\"\n"
                                   "ReallyCancelMBTitle = \"Cancel Setup\"\n"
                                   "ReallyCancelMBText = \"Really cancel?\"\n"
                                   "AbortedTitle = \"Aborted\"\n"
                                   "AbortedText = \"Nothing was installed.\"\n"
                                   "DoneTitle = \"Done\"\n"
                                   "DoneText = \"All done.\"\n"
                                   "[Option]\nOption = 1\nGroup = Program\nTypical = true\nCompact = true\n"
                                   "[Option]\nOption = 2\nGroup = Samples\nTypical = true\nCompact = false\n"
                                   "[Option]\nOption = 3\nGroup = Help\nTypical = false\nCompact = false\n"
                                   "[Option]\nOption = 4\nGroup = Nowhere\nTypical = true\nCompact = true\n"
                                   "[Registry]\nkey = HKEY_CURRENT_USER\\Software\\One\noption = 1\n"
                                   "[Registry]\nkey = HKEY_CURRENT_USER\\Software\\Two\noption = 2\n"
                                   "[Registry]\nkey = HKEY_CURRENT_USER\\Software\\Three\noption = 3\n"
                                   "[Registry]\nkey = HKEY_CURRENT_USER\\Software\\Always\noption = 0\n"
                                   "[Execute]\nCommand = one\noption = 1\n"
                                   "[Execute]\nCommand = two\noption = 2\n"
                                   "[Execute]\nCommand = three\noption = 3\n"
                                   "[Execute]\nCommand = always\noption = 0\n";

namespace {
// Pops one answer per box from the front of the queue. An empty queue yields IDOK rather than
// blocking the test.
int AnswerBox(const char*, const char*, UINT, void*) {
    if (InstallerFixture::s_answers.empty()) return IDOK;
    int a = InstallerFixture::s_answers.front();
    InstallerFixture::s_answers.pop_front();
    return a;
}

// The error dialog's texts as one report: message, title, explanation and information, one a line; then
// the next answer (OK or Cancel) clicked.
void AnswerErrorDialog(HWND dlg, void*) {
    std::string report;
    for (int id : {141, 140, 152, 144}) {
        char text[1024] = {};
        ::GetDlgItemText(dlg, id, text, sizeof text);
        report += std::string(report.empty() ? "" : "\n") + text;
    }
    InstallerFixture::s_reports.push_back(report);
    // Draws on the same queue as the message boxes, so an error dialog uses up one answer.
    // Anything but IDCANCEL, IDYES for instance, becomes IDOK, and the result doubles as the id of
    // the button to click.
    const int answer = AnswerBox(nullptr, nullptr, 0, nullptr) == IDCANCEL ? IDCANCEL : IDOK;
    VLClickButtonForTest(::GetDlgItem(dlg, answer));
}

// The installer INI is named after the program file, whatever the test program is called.
std::string IniName() {
    char buf[MAX_PATH + 1] = {};
    GetModuleFileName(nullptr, buf, sizeof buf);
    std::string name = buf;
    // For C:\t\suite.exe this leaves suite.exe, and the result is suite.ini. Without a backslash
    // find_last_of gives npos, npos + 1 wraps to 0 and the whole name is kept.
    name = name.substr(name.find_last_of('\\') + 1);
    size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".ini";
}
} // namespace

void InstallerFixture::SetUp() {
    PlatformTestEnv::SetUp();
    std::filesystem::create_directories(Medium());
    VLSetProgramFolder(Medium().c_str(), true);
    VLSetMessageBoxAnswerer(&AnswerBox);
    // Both lists are static and outlive the fixture object, so leftovers of the test before are
    // dropped here.
    s_answers.clear();
    s_reports.clear();
    VLSetModalScript(1544, &AnswerErrorDialog);
    // The desktop's menu of this test only.
    VLSetXdgSandbox(Xdg());
    VLResetProgmanForTests();
    // Constructed last, when the program folder and the hooks are already in place.
    m_app = std::make_unique<CInstallApp>();
}

void InstallerFixture::TearDown() {
    if (m_app) {
        // The window goes first, while the application object it belongs to is still there;
        // ExitInstance and the destructor follow.
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        // An uninstall's exit would hand the test process over to "remove.bat".
        VLRecordSpawns(true);
        m_app->ExitInstance();
        VLRecordSpawns(false);
        m_app.reset();
    }
    // The hooks are global to the process and would otherwise carry over into the next test.
    SetExtraPageFactory(nullptr);
    VLExportLinksToDesktop(false);
    VLSetXdgSandbox("");
    VLResetProgmanForTests();
    VLSetProgramFolder(nullptr);
    PlatformTestEnv::TearDown();
}

std::string InstallerFixture::InstallerIniPath() const {
    return Medium() + "/" + IniName();
}

void InstallerFixture::WriteInstallerIni(const std::string& text) {
    WriteNativeFile(InstallerIniPath(), text);
}

void InstallerFixture::WriteScript(const std::string& text) {
    WriteNativeFile(Medium() + "/nw_setup.ini", text);
}

BOOL InstallerFixture::Start(std::vector<std::string> arguments) {
    // The pointers refer to the strings in arguments, which live until Start returns.
    std::vector<const char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    m_app->SetArguments(int(argv.size()), argv.data());
    BOOL ok = m_app->InitInstance();
    Pump();
    return ok;
}

void InstallerFixture::Pump() {
    // Posted and input messages go through the application's key handling, as in its loop; the layer's
    // pump then delivers what else waits.
    for (int round = 0; round < 100; ++round) {
        int handled = 0;
        try {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ++handled;
                // Taking the quit message removes it from the queue, so it is posted again for a
                // test that wants to see it, and pumping stops.
                if (msg.message == WM_QUIT) {
                    ::PostQuitMessage(int(msg.wParam));
                    return;
                }
                if (!m_app->PreTranslateMessage(&msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessage(&msg);
                }
            }
            handled += VLPumpMessages();
        } catch (CException& e) {
            m_app->ProcessWndProcException(&e, nullptr);
            // The throw cut the round short with messages perhaps still waiting, so it counts as
            // work and another round follows.
            ++handled;
        }
        if (handled == 0) return;
    }
}

UINT InstallerFixture::Page() const {
    CWizardDialog* page = GetCurrentPage();
    // A page that exists but is hidden, or has no window yet, counts as no page.
    return page && page->m_hWnd && ::IsWindowVisible(page->m_hWnd) ? page->m_template : 0;
}

HWND InstallerFixture::Control(int id) const {
    CWizardDialog* page = GetCurrentPage();
    return page ? ::GetDlgItem(page->m_hWnd, id) : nullptr;
}

CString InstallerFixture::ControlText(int id) const {
    // Zeroed so that a missing control reads as an empty text; a longer text is cut to 511
    // characters.
    char buf[512] = {};
    ::GetWindowText(Control(id), buf, sizeof buf);
    return buf;
}

void InstallerFixture::Click(int id) {
    HWND h = Control(id);
    // An expectation rather than an assertion, so the test goes on after a missing control and
    // shows its later failures too.
    EXPECT_NE(h, nullptr) << "no control " << id << " on page " << Page();
    if (h) VLClickButtonForTest(h);
    Pump();
}

void InstallerFixture::Key(int vk) {
    CWizardDialog* page = GetCurrentPage();
    ASSERT_NE(page, nullptr);
    HWND focus = ::GetFocus();
    // The key goes to the focused control if it lies in the current page, otherwise to the page
    // window itself.
    VLPressKeyForTest(
        focus && (focus == page->m_hWnd || ::IsChild(page->m_hWnd, focus)) ? focus : page->m_hWnd, vk);
    Pump();
}

void InstallerFixture::Answer(std::vector<int> answers) {
    // Replaces what is left of an earlier list instead of adding to it.
    s_answers.assign(answers.begin(), answers.end());
}

std::vector<std::string> InstallerFixture::BoxTexts() const {
    std::vector<std::string> out;
    // Holds message boxes only; error dialogs are collected in s_reports.
    for (const VLMessageBoxRecord& r : VLMessageBoxes())
        out.push_back(r.caption + ": " + r.text);
    return out;
}

BOOL InstallerFixture::MainWindowAlive() const {
    // The handle is checked as well, since the window object can outlast its window.
    return m_app->m_pMainWnd && ::IsWindow(m_app->m_pMainWnd->m_hWnd);
}
