#pragma once
// Reading the setup script into the records the installer runs on: the interface settings and
// billboards, the options, the registry entries and the commands.

#include "installer/CExecuteList.h"
#include "installer/CFileSpec.h"
#include "installer/CInstallInterface.h"
#include "installer/COptionList.h"
#include "installer/CRegistryList.h"
#include "installer/CSetupScript.h"

#include <memory>

struct CLoadedScript {
    std::unique_ptr<CSetupScript> script;
    std::unique_ptr<COptionList> options;
    std::unique_ptr<CInstallInterface> interfaceSettings;
    std::unique_ptr<CRegistryList> registry;
    std::unique_ptr<CExecuteList> execute;
    CString installName;
    CString groupName;
};

// The name of the setup script, which lies beside the program.
constexpr LPCSTR kSetupScriptName = "nw_setup.ini";

// Hands every section to its reader by its name, compared without case; a name may repeat. Sections of
// any other name are passed over, among them the installer INI's records when both share one file.
void DispatchScriptSections(const CInstallProfile& profile, COptionList& options, CInstallInterface& settings,
                            CRegistryList& registry, CExecuteList& execute);

// Parses the script in the program's directory, fills the records, marks the options that have
// children, takes the install and group names, and gives the log file the script's log name.
void LoadScriptRecords(const CFileSpec& programDirectory, CFileSpec& logFile, CLoadedScript& loaded);
