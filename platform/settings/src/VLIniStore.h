#pragma once
// The INI files of the process: where a profile file name leads, a cache of parsed files that is
// re-read when a file changes, and writes under the file's lock.

#include "VLIniFile.h"

#include "base/Types.h"

#include <functional>
#include <string>

namespace vlsettings {

// The native path of a profile file name; empty when it cannot be mapped.
std::string IniPath(LPCSTR fileName);
std::string WinIniPath();
bool IsWinIni(const std::string& nativePath);

// Runs look on the file's current contents (empty when the file is missing).
void IniRead(const std::string& path, const std::function<void(const VLIniFile&)>& look);
// Runs change on the fresh contents under the file's lock and writes the file when it answers
// TRUE. Without createMissing a missing file stays missing. FALSE when the file could not be written.
bool IniModify(const std::string& path, const std::function<bool(VLIniFile&)>& change, bool createMissing);

// Writes WIN.INI's [intl] section from the locale table when it has none; once per process.
void EnsureIntl();
void ForgetIntlCheck();
// Forgets every cached file and the [intl] check: the next access reads afresh from wherever the names
// then lead.
void ForgetIniFiles();
// The [intl] lines of the current locale's row, in the order they are written.
std::vector<std::string> IntlSeedLines();

} // namespace vlsettings
