/*
 * Loads the setup script from the program directory and spreads its sections over the option,
 * interface, registry and execute records. The script is parsed first, its sections are dispatched
 * by name, and only then are the values that depend on the complete records derived. The log
 * file's name is also taken from the script.
 */
#include "installer/ScriptLoader.h"

// Names match without regard to case, and sections with other names are skipped.
void DispatchScriptSections(const CInstallProfile& profile, COptionList& options, CInstallInterface& settings,
                            CRegistryList& registry, CExecuteList& execute) {
    for (POSITION pos = profile.GetHeadPosition(); pos;) {
        const CProfileSection* section = profile.GetNextSection(pos);
        CString name = section->GetName();
        if (name.CompareNoCase("Option") == 0)
            options.AddSection(*section);
        else if (name.CompareNoCase("Billboard") == 0)
            settings.ReadBillboardSection(*section);
        else if (name.CompareNoCase("interface") == 0)
            settings.ReadInterfaceSection(*section);
        else if (name.CompareNoCase("Registry") == 0)
            registry.AddSection(*section);
        else if (name.CompareNoCase("Execute") == 0)
            execute.AddSection(*section);
    }
}

void LoadScriptRecords(const CFileSpec& programDirectory, CFileSpec& logFile, CLoadedScript& loaded) {
    CFileSpec scriptPath(programDirectory);
    scriptPath.SetNameExt(kSetupScriptName);
    loaded.script = std::make_unique<CSetupScript>(scriptPath);
    loaded.script->Parse();

    loaded.options = std::make_unique<COptionList>();
    loaded.interfaceSettings = std::make_unique<CInstallInterface>();
    loaded.registry = std::make_unique<CRegistryList>();
    loaded.execute = std::make_unique<CExecuteList>();
    // Without a profile the records stay empty and the interface settings keep their defaults.
    if (const CInstallProfile* profile = loaded.script->GetProfile())
        DispatchScriptSections(*profile, *loaded.options, *loaded.interfaceSettings, *loaded.registry,
                               *loaded.execute);

    // Needs every option in place, since a child's section may come before its parent's.
    loaded.options->FindParents();
    loaded.installName = loaded.interfaceSettings->GetInstallName();
    loaded.groupName = loaded.interfaceSettings->GetPMGroup();
    // The name is script text: only its name and extension count, so the log stays in its folder.
    CString logName = CFileSpec(loaded.interfaceSettings->GetLogFilename()).GetNameExt();
    // "..\logs\a.log" has already been cut to "a.log"; an empty name or one that means a folder
    // falls back to the default.
    if (logName.IsEmpty() || logName == "." || logName == "..") logName = "default.log";
    logFile.SetNameExt(logName);
}
