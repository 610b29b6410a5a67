#pragma once
// A test medium in the isolated root and the installer application run on it, with the queue pumped as
// the program's loop pumps it and the message boxes answered from a list.

#include "velsetup/CInstallApp.h"
#include "velsetup/CWizardDialog.h"

#include "testing/PlatformTestEnv.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class InstallerFixture : public PlatformTestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder of the medium, the program's stand-in folder.
    std::string Medium() const { return Scratch("medium"); }
    // The stand-in for the user's XDG homes: data/ and config/.
    std::string Xdg() const { return Scratch("xdg"); }
    // The installer INI and the script beside the program.
    std::string InstallerIniPath() const;
    void WriteInstallerIni(const std::string& text);
    void WriteScript(const std::string& text);

    // InitInstance with these arguments, then the queue pumped.
    BOOL Start(std::vector<std::string> arguments = {});
    // Dispatches until nothing waits; an exception that leaves a handler goes to the application's report.
    void Pump();

    // The template of the page on the screen (0 for none) and its control.
    UINT Page() const;
    HWND Control(int id) const;
    CString ControlText(int id) const;
    void Click(int id);
    void Key(int vk);

    // The next message boxes answer these, in order (IDYES, IDNO, IDOK ...); once they run out, IDOK.
    void Answer(std::vector<int> answers);
    std::vector<std::string> BoxTexts() const;
    BOOL MainWindowAlive() const;

    std::unique_ptr<CInstallApp> m_app;

public:
    static std::deque<int> s_answers;
    // The error dialogs shown, each as its message, title, explanation and information lines.
    static std::vector<std::string> s_reports;
};

// The records and texts of the fixture's medium.
extern const char* const kFixtureIni;
extern const char* const kFixtureScript;
