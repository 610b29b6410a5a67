#pragma once
// A bitmap drawn with one colour, that of its top-left pixel, left out.

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

class CTransBmp : public CBitmap {
public:
    CTransBmp() = default;
    ~CTransBmp() override = default;
    CTransBmp(const CTransBmp&) = delete;
    CTransBmp& operator=(const CTransBmp&) = delete;

    // Draws the bitmap with its top-left corner at (x, y); pixels of the colour at (0, 0) keep what pDC
    // shows.
    void DrawTrans(CDC* pDC, int x, int y);
};
