#pragma once
// The program-wide tile size of the browsing windows, 64 x 64 until the windows change it; the tile
// settings take it as their default when they are read.

extern int g_nTileWidth;
extern int g_nTileHeight;
