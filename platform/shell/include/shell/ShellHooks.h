#pragma once
// What the shell library does outside the state root, and the hooks tests watch it by.
//
// The user opts in to handing things to the desktop in <root>/shell.ini:
//   [Export]
//   Desktop=1   program groups and shortcuts as freedesktop entries, file types as MIME types
//   Mail=1      each message of the outbox also goes to xdg-email
// Without it nothing leaves the state root.

#include "base/Types.h"

#include <string>
#include <vector>

// The outbox, <root>/Outbox, as a native path.
std::string VLOutboxDirNative();

// While set, desktop export writes under this native folder (data/ and config/ stand for the user's
// XDG data and config homes) and the desktop tools are noted, not run. An empty path clears it.
void VLSetXdgSandbox(const std::string& nativeDir);
// The desktop tools asked for while the sandbox is set: the program and its arguments.
const std::vector<std::vector<std::string>>& VLXdgSandboxCommands();

// Every execute string the program manager service was given, with its answer (DDE_FACK or
// DDE_FNOTPROCESSED), in order.
struct VLProgmanLogEntry {
    std::string command;
    DWORD status;
};
const std::vector<VLProgmanLogEntry>& VLProgmanCommandLog();
// Forgets the log and stops the service, as at the start of a session.
void VLResetProgmanForTests();
// While false, starting the program manager ("progman.exe") fails.
void VLSetProgmanStartable(bool startable);

// The wallpaper calls made so far.
struct VLWallpaperCall {
    std::string path;
    UINT flags;
};
const std::vector<VLWallpaperCall>& VLWallpaperCalls();
