#pragma once
// Whether a destination folder the user gave can be made, tried without leaving anything behind.

#include "installer/CFileSpec.h"

// A doubled backslash is refused; a present folder is accepted; otherwise the missing levels are made
// and removed again, and the folder is accepted when that worked. The current directory never moves.
BOOL IsCreatableDirectory(const CFileSpec& path);
