#pragma once
// Process-wide switches of the settings library that tests set.

#include <string>

namespace vlsettings {

bool ReadOnly();
// Whether opening a key for writing is refused, as for a user who may only read the keys.
bool DenyWriteAccess();
// The locale name that chooses the [intl] row: the override when set, else LC_ALL, LC_TIME, LANG.
std::string LocaleName();

} // namespace vlsettings
