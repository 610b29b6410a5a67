#pragma once
// The user's language as the string tables number it.

#include "base/Types.h"

class VLLanguage {
public:
    VLLanguage() = default;
    VLLanguage& operator=(const VLLanguage&) { return *this; }

    // The offset of WIN.INI [intl] sLanguage's strings from the language base 8000: ENG, ISL and ENU 0,
    // DAN 100, NLD 200, FIN 300, FRC and FRA 400, DEU 500, ITA 600, NOR 700, PTG 800, ESP and ESN 900,
    // SVE 1000, matched without case; 0 for any other value.
    static int GetCountryOffset();
};
