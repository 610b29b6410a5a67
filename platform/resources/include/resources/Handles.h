#pragma once
// Module and resource handles: opaque 32-bit numbers from the layer's tables, never 32 or less.

#include "base/Handle.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HRSRC__;
using HRSRC = HRSRC__*;
// void (*)(): the one function type GCC lets callers cast to their entry point's type without a warning.
using FARPROC = void (*)();
