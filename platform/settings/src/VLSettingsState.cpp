/*
 * Holds the process-wide switches that the VLSet functions change and the vlsettings functions
 * report, and picks the locale name from the override or the environment.
 */
#include "VLSettingsState.h"

#include "settings/SettingsHooks.h"

#include <cstdlib>
#include <optional>

namespace {

bool g_readOnly = false;
bool g_denyWriteAccess = false;
// An empty string still counts as an override; without a value the environment decides.
std::optional<std::string> g_locale;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset, so LocaleName goes on to the next one.
    return v && *v ? std::string(v) : std::string();
}

} // namespace

namespace vlsettings {

bool ReadOnly() {
    return g_readOnly;
}

bool DenyWriteAccess() {
    return g_denyWriteAccess;
}

std::string LocaleName() {
    if (g_locale) return *g_locale;
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        std::string v = Env(name);
        if (!v.empty()) return v;
    }
    return std::string();
}

} // namespace vlsettings

void VLSetSettingsReadOnly(bool readOnly) {
    g_readOnly = readOnly;
}

void VLSetRegistryWriteAccessDenied(bool denied) {
    g_denyWriteAccess = denied;
}

void VLSetLocaleOverride(const char* localeName) {
    if (localeName) {
        g_locale = localeName;
    } else {
        g_locale.reset();
    }
}
