#pragma once
// One line of text measured on a DC, in device pixels.

#include "DCImpl.h"

#include <vector>

namespace vlgdi {

struct TextLine {
    const RealFont* font = nullptr;
    std::vector<int> pos; // each character's start
    int width = 0;
};

// Advances with the DC's character extra and justification; lpDx (logical) replaces the advances.
TextLine LayOut(DCImpl* dc, const char* s, int n, const INT* lpDx);

} // namespace vlgdi
