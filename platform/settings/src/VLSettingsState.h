#pragma once
// Process-wide switches of the settings library that tests set.

#include <string>

namespace vlsettings {

bool ReadOnly();
// The locale name that chooses the [intl] row: the override when set, else LC_ALL, LC_TIME, LANG.
std::string LocaleName();

} // namespace vlsettings
