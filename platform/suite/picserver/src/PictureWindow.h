#pragma once
// The server's own window: one packed DIB drawn to fit the client area, with its proportions kept.

#include "ui/WinUser.h"

#include <string>
#include <vector>

class PictureWindow {
public:
    PictureWindow() = default;
    PictureWindow(const PictureWindow&) = delete;
    PictureWindow& operator=(const PictureWindow&) = delete;
    ~PictureWindow() { Destroy(); }

    // A top-level window of the picture's size (within the screen), titled with the file's name.
    void ShowTopLevel(const std::vector<BYTE>& dib, const std::string& title);
    // A child filling the client area of parent (the slide show's window).
    void ShowInside(HWND parent, const std::vector<BYTE>& dib);
    void Hide();
    void Destroy();
    HWND Handle() const { return m_hwnd; }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    void Paint();
    bool Make(HWND parent, DWORD style, int w, int h, const std::string& title);

    HWND m_hwnd = nullptr;
    std::vector<BYTE> m_dib;
};
