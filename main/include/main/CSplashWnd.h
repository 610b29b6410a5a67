#pragma once
// The start-up splash screen, which serves as the About box too: a caption-less modeless dialog whose one
// control draws the splash picture and the two notice lines.

#include "ui/CButton.h"
#include "ui/CDialog.h"

class CDC;

class CSplashPicture : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CSplashWnd : public CDialog {
public:
    static constexpr int kPictureWidth = 484, kPictureHeight = 364;

    CSplashWnd();

    BOOL Create(CWnd* pParent);
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    CSplashPicture m_Picture;
};

// What the picture control draws, in its client coordinates (exposed so that a test can draw it).
void DrawSplashPicture(CDC* dc, const RECT& client);
