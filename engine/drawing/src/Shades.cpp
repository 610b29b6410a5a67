/*
 * Hands out brushes for numbered shades from one table of slots. Pattern brushes are made on first
 * request and kept, while the solid one is rebuilt on each call with the caller's colour. Callers
 * only borrow the returned pointers, and the delete functions empty the slots behind them.
 */
#include "drawing/Shades.h"

#include "drawing/CBorder.h"
#include "services/CVelmainApp.h"
#include "services/EngineGlobals.h"

#include "gdi/CGdiObject.h"
#include "ui/Icons.h"

namespace {

constexpr WORD kSolidShade = 1;
constexpr WORD kShadeSlots = 14;
constexpr WORD kFirstPatternId = 399;

CBrush* ShadeSlots() {
    static CBrush slots[kShadeSlots];
    return slots;
}

CBrush* AppBrush(int index, int stock) {
    if (CVelmainApp* app = GetVelmainApp())
        if (app->m_Settings.m_Brushes[index].m_hObject) return &app->m_Settings.m_Brushes[index];
    return CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(stock)));
}

CBrush* WhiteBrush() {
    return AppBrush(0, WHITE_BRUSH);
}

CBrush* HollowBrush() {
    return AppBrush(6, NULL_BRUSH);
}

void DeleteSlots() {
    CBrush* slots = ShadeSlots();
    for (WORD i = 0; i < kShadeSlots; ++i)
        slots[i].DeleteObject();
}

} // namespace

// One slot serves every solid shade, so a second solid request recolours the brush behind the
// pointer returned by the first. Pattern shade 5 loads bitmap 399 + 5 = 404 and ignores color.
CBrush* GetShadeBrush(WORD shadeType, DWORD color) {
    CBrush* slots = ShadeSlots();
    if (shadeType == kSolidShade) {
        // A DC may still hold the old brush: the layer defers its deletion until it is deselected.
        slots[kSolidShade].DeleteObject();
        slots[kSolidShade].CreateSolidBrush(color);
        return &slots[kSolidShade];
    }
    // Must come before the table is indexed, since it has slots 0 to 13 only.
    if (shadeType >= kShadeSlots) return HollowBrush();
    if (slots[shadeType].m_hObject) return &slots[shadeType];
    if (shadeType == 0) return WhiteBrush();
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(kFirstPatternId + shadeType));
    if (!bitmap) return WhiteBrush();
    CBitmap pattern;
    pattern.Attach(bitmap);
    if (!slots[shadeType].CreatePatternBrush(&pattern)) return WhiteBrush();
    return &slots[shadeType];
}

void ResetShadeCachesForTests() {
    DeleteSlots();
    CBorder::ReleaseBorderPen();
}

void DeleteShadeBrushes() {
    ResetShadeCachesForTests();
    EngineGlobals& g = GetEngineGlobals();
    g.m_penDash.DeleteObject();
    g.m_penDot.DeleteObject();
    g.m_penWide.DeleteObject();
}
