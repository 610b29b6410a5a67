#pragma once
// A top-level window's placement as the settings of a program keep it.

#include "ui/WindowShowState.h"

constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
