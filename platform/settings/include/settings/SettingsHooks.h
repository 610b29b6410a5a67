#pragma once
// Test hooks of the settings library.

// Every registry and INI write fails (ERROR_ACCESS_DENIED, FALSE) while set; reads still work.
void VLSetSettingsReadOnly(bool readOnly);
// While set, RegOpenKeyEx asking for any right to change a key fails with ERROR_ACCESS_DENIED, as for a
// user who may read the keys but not write them; opens for reading still work.
void VLSetRegistryWriteAccessDenied(bool denied);

// Chooses the [intl] row as if LC_TIME were this locale name ("de_DE.UTF-8", "C"); NULL clears it.
void VLSetLocaleOverride(const char* localeName);

// Writes WIN.INI from text (LF or CR LF lines, cp1252) before the process first reads it; the next
// WIN.INI access checks its [intl] section again.
bool VLSeedWinIni(const char* text);

// How many calls so far were given a registry handle that is not, or no longer, open.
int VLRegistryStaleHandleCount();

// Forgets what the library keeps of the state root's files (the hives, the INI files, the [intl] check),
// so that the next access reads them from the root then current. A test environment calls it when it sets
// up and when it tears down, so that every test of a process keeps to its own root.
void VLRebindSettingsStore();

// From now on, a registry or INI save makes the process exit at once with kVLSettingsCrashExit just
// before its step number step (counted from 1 over each save's writes, its flush, its rename and the
// folder's flush), as if it died there. 0 turns it off.
constexpr int kVLSettingsCrashExit = 86;
void VLCrashSettingsSaveAtStep(int step);
