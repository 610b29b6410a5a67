#pragma once
// The five tile sizes of the browsing windows, set once at start-up: 32, 48, 64, 96 and 128 pixels square.
// New windows take the default, and the tile settings take it as their default when they are read.

#include "base/Geometry.h"

constexpr int kTileSizeCount = 5;
constexpr int kDefaultTileSize = 2;
extern CSize g_tileSizes[kTileSizeCount];

inline CSize DefaultTileSize() {
    return g_tileSizes[kDefaultTileSize];
}
