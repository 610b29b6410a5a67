#pragma once
// Rectangles compared by their four sides, so that a failure shows them.

#include "base/Geometry.h"

#include <string>

inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}
#define EXPECT_RECT(a, b) EXPECT_EQ(RectText(a), RectText(b))
