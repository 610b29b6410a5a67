#pragma once
// Renders a control's pixels to PNG for a person to look at: into the test's scratch folder, and also into
// $VL_PNG_DIR when that is set.

#include <cstdlib>
#include <string>

#include "gdi/GdiTestHooks.h"
#include "ui/WinUser.h"

inline bool SaveControlPng(HWND h, const std::string& scratchPath, const char* name) {
    UpdateWindow(h);
    HDC dc = GetDC(h);
    bool ok = VLSaveDCAsPng(dc, scratchPath.c_str());
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveDCAsPng(dc, (std::string(dir) + "/" + name).c_str());
    ReleaseDC(h, dc);
    return ok;
}
