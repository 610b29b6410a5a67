// Handles and object lifetimes: deferred deletion, stock objects, stale handles, stock palette order.

#include "Canvas.h"
#include "gdi/CDC.h"
#include "testing/PlatformTestEnv.h"

class Objects : public PlatformTestEnv {};

TEST_F(Objects, DeletingASelectedPenWaitsForDeselection) {
    int live = VLGdiLiveObjectCount();
    Canvas c(20, 20);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(c.dc, red);
    EXPECT_TRUE(DeleteObject(red));
    // Still the DC's pen, still drawing in red, still answering.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), red);
    MoveToEx(c.dc, 0, 5, nullptr);
    LineTo(c.dc, 10, 5);
    EXPECT_EQ(c.At(3, 5), kRed);
    LOGPEN lp{};
    EXPECT_EQ(GetObject(red, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnColor, kRed);
    // Deselected, it goes; its handle is stale from then on and never comes back for another object.
    DWORD stale = VLGdiStaleHandleCount();
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetObject(red, sizeof lp, &lp), 0);
    EXPECT_EQ(VLGdiStaleHandleCount(), stale + 1);
    EXPECT_EQ(SelectObject(c.dc, red), nullptr);
    HPEN next = CreatePen(PS_SOLID, 1, kBlue);
    EXPECT_NE(next, red);
    DeleteObject(next);
    EXPECT_EQ(VLGdiLiveObjectCount(), live + 2); // the canvas's DC and bitmap
}

TEST_F(Objects, SavedStatesHoldTheirObjects) {
    Canvas c(10, 10);
    HBRUSH b = CreateSolidBrush(kRed);
    SelectObject(c.dc, b);
    int level = SaveDC(c.dc);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b); // only the saved state holds it now
    ASSERT_TRUE(RestoreDC(c.dc, level));
    RECT r{0, 0, 10, 10};
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 0, 0, 11, 11);
    EXPECT_EQ(c.At(5, 5), kRed);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(b), 0u);
    EXPECT_FALSE(RestoreDC(c.dc, 5));
    (void)r;
}

TEST_F(Objects, StockObjectsAreNeverDeleted) {
    for (int i :
         {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT, DEFAULT_PALETTE}) {
        HGDIOBJ h = GetStockObject(i);
        ASSERT_NE(h, nullptr) << i;
        EXPECT_TRUE(DeleteObject(h)) << i;
        EXPECT_NE(GetObjectType(h), 0u) << i;
        EXPECT_GE(reinterpret_cast<uintptr_t>(h), 0x10000u);
    }
    EXPECT_EQ(GetStockObject(9), nullptr);
    // The class library's wrapper of a stock object leaves it alone too.
    {
        CPen pen;
        pen.CreateStockObject(BLACK_PEN);
    }
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST_F(Objects, DefaultPaletteHasTheTwentyStaticColours) {
    PALETTEENTRY e[20];
    ASSERT_EQ(GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, e), 20u);
    const BYTE want[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                              {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                              {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(e[i].peRed, want[i][0]) << i;
        EXPECT_EQ(e[i].peGreen, want[i][1]) << i;
        EXPECT_EQ(e[i].peBlue, want[i][2]) << i;
    }
    // A palette index draws the palette's colour.
    Canvas c(2, 2);
    SetPixel(c.dc, 0, 0, PALETTEINDEX(13));
    EXPECT_EQ(c.At(0, 0), kRed);
}

TEST_F(Objects, StaleAndForeignHandlesFailWithoutCrashing) {
    DWORD before = VLGdiStaleHandleCount();
    HDC bogus = reinterpret_cast<HDC>(uintptr_t(0x7FFF0000));
    EXPECT_FALSE(Rectangle(bogus, 0, 0, 1, 1));
    EXPECT_EQ(GetDeviceCaps(bogus, LOGPIXELSX), 0);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(pen), 0, 0, 1, 1)); // a pen is not a DC
    EXPECT_EQ(
        SelectObject(CreateIC("DISPLAY", nullptr, nullptr, nullptr), reinterpret_cast<HGDIOBJ>(uintptr_t(5))),
        nullptr);
    EXPECT_EQ(VLGdiStaleHandleCount(), before + 4);
    DeleteObject(pen);
    // A bitmap sits in one memory DC at a time.
    HBITMAP bm = CreateBitmap(4, 4, 1, 1, nullptr);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(a, bm), nullptr);
    EXPECT_EQ(SelectObject(b, bm), nullptr);
    DeleteDC(a);
    EXPECT_NE(SelectObject(b, bm), nullptr);
    DeleteDC(b);
    DeleteObject(bm);
}

TEST_F(Objects, TemporaryWrappersOwnNothing) {
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    CPen* p = CPen::FromHandle(pen);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<HPEN>(*p), pen);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CPen)));
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    {
        CPen owned;
        owned.Attach(pen);
        EXPECT_EQ(CPen::FromHandle(pen), &owned);
    }
    EXPECT_EQ(GetObjectType(pen), 0u); // the owner deleted it
}
