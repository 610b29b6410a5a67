#pragma once
// What a document's type registers to open it with: HKEY_CLASSES_ROOT\<.ext> names the type, and
// <type>\shell\<verb>\command the command line. The file always reaches the program as one argument:
// the registered line is split into words first, and only then is %1 replaced, so blanks, quotes or
// semicolons in a file name can never add, split or change arguments.

#include "base/Types.h"

#include <string>
#include <vector>

// The program and its arguments for the verb on the DOS path, %1 replaced by the path (inside a word,
// "/p:%1", too); with no %1 the path is the last argument. Empty when the type registers nothing.
std::vector<std::string> VLAssociatedCommand(const std::string& dosFile, const std::string& verb);

// Starts the verb's program on the file without waiting: the registered command, else for "open" the
// desktop's own opener (xdg-open on the native path). Above 32 when started; 2 when the file or the
// registered program does not exist; 31 when nothing can open it.
UINT VLStartAssociated(const std::string& dosFile, const std::string& verb);

// Test hook: while recording, hand-offs to the desktop's opener run nothing; each native path is noted.
void VLRecordDesktopOpens(bool on);
const std::vector<std::string>& VLRecordedDesktopOpens();
