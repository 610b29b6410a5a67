#pragma once
// The built-in program manager: its groups live in <Windows>\progman.ini, each group also as a folder of
// shortcuts under <Windows>\Start Menu\Programs.

#include "base/Types.h"

#include <string>
#include <string_view>

namespace vlshell {

// Carries out an execute string; DDE_FACK, or DDE_FNOTPROCESSED when it is malformed or a command
// cannot be carried out (the commands before it stay done). Every string goes to the command log.
DWORD ProgmanExecute(std::string_view text);
// The group names joined by CR LF.
std::string ProgmanGroupList();
// "Starts" the service, so that conversations with it open; false when a test forbids it.
bool StartProgman();
// Forgets the log and a pending replacement.
void ResetProgmanState();

} // namespace vlshell
