/*
 * Checks a rectangle tracker's geometry, drawing and mouse dragging against worked coordinates.
 * Hit tests and handle rectangles need no window; drawing goes to a recording DC whose calls are
 * read back, and dragging takes its input from messages posted to a real window beforehand.
 * Handles are numbered 0 to 3 clockwise from the top left corner, then 4 to 7 clockwise from the
 * top edge; 8 is the middle and -1 is a miss.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameTestSupport.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CRectTracker.h"
#include "ui/UiTestHooks.h"

namespace {

class RectTracker : public FrameTest {};

TEST_F(RectTracker, Style17HitTestsHandlesOutsideFirst) {
    // Solid line, handles outside, size 4 around (10, 10)-(50, 30).
    CRect r(10, 10, 50, 30);
    CRectTracker t(&r, CRectTracker::solidLine | CRectTracker::resizeOutside);
    EXPECT_EQ(t.m_nHandleSize, 4);
    struct Case {
        POINT p;
        int hit;
    };
    // Right and bottom edges are exclusive. The top handle spans x 28 to 31, so 28 and 31 hit and
    // 27 misses; (50, 29) misses because x 50 is already outside the rectangle and the right
    // handle covers only y 18 to 21.
    const Case cases[] = {
        {{6, 6}, 0},   {{9, 9}, 0},   {{10, 10}, 8},  {{50, 6}, 1},  {{53, 33}, 2},  {{6, 30}, 3},
        {{28, 6}, 4},  {{31, 9}, 4},  {{27, 6}, -1},  {{50, 18}, 5}, {{28, 30}, 6},  {{6, 18}, 7},
        {{30, 20}, 8}, {{49, 29}, 8}, {{50, 29}, -1}, {{5, 5}, -1},  {{54, 34}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(t.HitTest(c.p), c.hit);
    }
    CRect handle;
    t.GetHandleRect(CRectTracker::hitTop, &handle);
    EXPECT_EQ(handle, CRect(28, 6, 32, 10)); // left = 10 + (40 - 4) / 2
    t.GetHandleRect(CRectTracker::hitLeft, &handle);
    EXPECT_EQ(handle, CRect(6, 18, 10, 22));
    // Outside handles widen the true rectangle by their size on each side: 10 - 4 = 6 and 50 + 4 =
    // 54.
    CRect whole;
    t.GetTrueRect(&whole);
    EXPECT_EQ(whole, CRect(6, 6, 54, 34));
}

TEST_F(RectTracker, HandlesInsideAndOtherSizes) {
    CRect r(0, 0, 100, 60);
    CRectTracker t(&r, CRectTracker::resizeInside);
    // The size is changed after construction, so handle positions must be worked out on each call:
    // the top one starts at (100 - 6) / 2 = 47, the left one at (60 - 6) / 2 = 27.
    t.m_nHandleSize = 6;
    struct Case {
        int handle;
        RECT expected;
    };
    const Case cases[] = {
        {0, {0, 0, 6, 6}},   {1, {94, 0, 100, 6}},   {2, {94, 54, 100, 60}}, {3, {0, 54, 6, 60}},
        {4, {47, 0, 53, 6}}, {5, {94, 27, 100, 33}}, {6, {47, 54, 53, 60}},  {7, {0, 27, 6, 33}},
    };
    for (const Case& c : cases) {
        CRect h;
        t.GetHandleRect(c.handle, &h);
        EXPECT_EQ(h, CRect(c.expected)) << c.handle;
        // The top left point belongs to the handle, so hit testing must agree with the rectangle
        // just returned.
        EXPECT_EQ(t.HitTest(h.TopLeft()), c.handle);
    }
    // Without a resize style there are no handles: the corner is the middle.
    CRectTracker plain(&r, CRectTracker::solidLine);
    EXPECT_EQ(plain.HitTest(CPoint(0, 0)), CRectTracker::hitMiddle);
}

TEST_F(RectTracker, Style17DrawsTheFrameAndEightHandlesInDeviceUnits) {
    CRect r(10, 10, 50, 30);
    // 17 is the solid line with outside handles that the first test spells out by name.
    CRectTracker t(&r, 17);
    HDC rec = VLCreateRecordingDC(100, 100);
    CDC dc;
    dc.Attach(rec);
    dc.SetMapMode(MM_LOENGLISH); // the tracker draws in device units whatever the mapping
    t.Draw(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_LOENGLISH);
    int frames = 0, handles = 0;
    for (const VLRecordedCall& c : VLRecordedCalls(rec)) {
        if (c.name == "Rectangle") {
            ++frames;
            // The mapping must be MM_TEXT while the frame is drawn and MM_LOENGLISH again
            // afterwards, as checked above.
            EXPECT_EQ(c.mapMode, MM_TEXT);
            EXPECT_EQ(CRect(c.device), CRect(10, 10, 50, 30));
            EXPECT_EQ(c.pen.lopnStyle, UINT(PS_SOLID));
        } else if (c.name == "PatBlt") {
            ++handles;
            EXPECT_EQ(c.device.right - c.device.left, 4);
            EXPECT_EQ(c.device.bottom - c.device.top, 4);
        }
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(handles, 8);
    // Detaching first leaves the test alone in charge of deleting the recording DC.
    dc.Detach();
    DeleteDC(rec);
}

TEST_F(RectTracker, TrackResizesWithoutTurningInsideOut) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    struct Case {
        POINT from, to;
        RECT expected;
    };
    // The rectangle moves by the drag distance, not to the pointer: from (52, 32) to (72, 52) is
    // 20 each way, so the corner goes from (50, 30) to (70, 50). The minimum is 8 each way, two
    // handles of 4, so the second case stops at 10 + 8 = 18. A side handle changes one edge only:
    // 10 + 22 = 32.
    const Case cases[] = {
        {{52, 32}, {72, 52}, {10, 10, 70, 50}}, // bottom-right handle
        {{52, 32}, {0, 0}, {10, 10, 18, 18}},   // dragged past the corner: stops at the minimum size
        {{30, 20}, {40, 25}, {20, 15, 60, 35}}, // the middle moves the whole rectangle
        {{8, 20}, {30, 20}, {32, 10, 50, 30}},  // left edge
    };
    for (const Case& c : cases) {
        CRect r(10, 10, 50, 30);
        CRectTracker t(&r, 17);
        // Track runs its own message loop until the button comes up, so the whole drag has to be
        // queued before the call. The halfway move shows that only the final point decides the
        // result.
        w.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2));
        w.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.to.x, c.to.y));
        EXPECT_TRUE(t.Track(&w, c.from));
        EXPECT_EQ(t.m_rect, CRect(c.expected));
    }
    // Escape puts the rectangle back.
    CRect r(10, 10, 50, 30);
    CRectTracker t(&r, 17);
    w.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 80));
    w.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // The move to (80, 80) comes before Escape, so the rectangle has to be restored and not merely
    // left alone.
    EXPECT_FALSE(t.Track(&w, CPoint(52, 32)));
    EXPECT_EQ(t.m_rect, r);
    // A press outside the tracker tracks nothing.
    EXPECT_FALSE(t.Track(&w, CPoint(150, 150)));
}

} // namespace
