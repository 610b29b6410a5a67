#include "drawing/StockFonts.h"

#include "data/CPaperStock.h"
#include "data/CTextStyle.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarObj.h"
#include "drawing/FontArithmetic.h"
#include "drawing/StockFontDC.h"
#include "services/CVelmainApp.h"

#include "base/Arith.h"
#include "gdi/CDC.h"
#include "ui/WinUser.h"

#include <cstring>

namespace {

// The cached font and the LOGFONT it was made from. The font outlives every DC it is selected into.
struct StockFontCache {
    CFont font;
    LOGFONT logfont{};
    BOOL valid = FALSE;
};

StockFontCache& Cache() {
    static StockFontCache cache;
    return cache;
}

// Growing toward a minimum stops here even when the measured size never grows.
constexpr int kMaxAdjustSteps = 256;

int ScreenPixelsPerInch() {
    const CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Settings.m_nScreenLogPixelsY : 0;
}

// A DC of the window of the current document's calendar, released on destruction.
class CalendarWindowDC {
public:
    CalendarWindowDC() {
        const CVelmainApp* app = GetVelmainApp();
        CCalendar* calendar = app && app->m_pCurrentCalDoc ? app->m_pCurrentCalDoc->Calendar() : nullptr;
        m_hWnd = calendar ? calendar->GetSafeHwnd() : nullptr;
        if (m_hWnd) m_hDC = ::GetDC(m_hWnd);
        if (m_hDC) m_dc.Attach(m_hDC);
    }
    ~CalendarWindowDC() {
        if (!m_hDC) return;
        m_dc.Detach();
        ::ReleaseDC(m_hWnd, m_hDC);
    }
    CalendarWindowDC(const CalendarWindowDC&) = delete;
    CalendarWindowDC& operator=(const CalendarWindowDC&) = delete;
    CDC* Get() { return m_hDC ? &m_dc : nullptr; }

private:
    HWND m_hWnd = nullptr;
    HDC m_hDC = nullptr;
    CDC m_dc;
};

// Point size of the font selected into the DC for a while; 0 when the font cannot be made.
int MeasuredPointSize(CDC* dc, const LOGFONT& logfont) {
    CFont font;
    if (!font.CreateFontIndirect(&logfont)) return 0;
    CFont* old = dc->SelectObject(&font);
    TEXTMETRIC tm{};
    const BOOL ok = dc->GetTextMetrics(&tm);
    if (old) dc->SelectObject(old);
    font.DeleteObject();
    return ok ? PointSizeFromMetrics(tm.tmHeight, tm.tmInternalLeading, ScreenPixelsPerInch()) : 0;
}

} // namespace

void SelectStockFont(CCalendar& calendar, CDC* dc, const LOGFONT* logfont) {
    if (!dc || !logfont) return;
    StockFontCache& cache = Cache();
    if (cache.valid && std::memcmp(logfont, &cache.logfont, sizeof(LOGFONT)) == 0) {
        // Drawing that selects its own fonts (small calendars, the system font) may have left the DC
        // without the cached one although it was the last DC used.
        const HDC hdc = dc->GetSafeHdc();
        if (hdc != GetStockFontDC() || ::GetCurrentObject(hdc, OBJ_FONT) != cache.font.GetSafeHandle())
            dc->SelectObject(&cache.font);
        ++calendar.Measurement(kMeasureFontsReused);
    } else {
        // The cached font may be selected into this DC: take it out before it goes.
        dc->SelectStockObject(SYSTEM_FONT);
        cache.font.DeleteObject();
        cache.valid = FALSE;
        if (cache.font.CreateFontIndirect(logfont)) {
            dc->SelectObject(&cache.font);
            std::memcpy(&cache.logfont, logfont, sizeof(LOGFONT));
            cache.valid = TRUE;
        }
        ++calendar.Measurement(kMeasureFontsCreated);
    }
    SetStockFontDC(dc->GetSafeHdc());
}

void SelectOccurFont(CCalendar& calendar, CDC* dc, CCalendarObj& object, CTextStyle& style) {
    if (!dc) return;
    LOGFONT logfont = *style.GetLogFont();
    if (const WORD p = object.GetFontPercentReduction()) logfont.lfHeight -= MulDiv(logfont.lfHeight, p, 100);
    SelectStockFont(calendar, dc, &logfont);
    dc->SetTextColor(calendar.ColorOrBW(dc->IsPrinting(), style.GetTextColor()));
}

WORD ScaleLogFontPercent(CCalendar& calendar, LOGFONT* logfont, WORD percent) {
    if (!logfont) return 0;
    CalendarWindowDC window;
    CDC* dc = window.Get();
    if (!dc) return 0;
    if (!ScaleLogFontHeight(logfont, percent)) return 0;
    ++calendar.Measurement(kMeasureScaledFonts);
    return WORD(MeasuredPointSize(dc, *logfont));
}

double CalculateStockHeightRatio(const CPaperStock& from, const CPaperStock& to) {
    const CVelmainApp* app = GetVelmainApp();
    if (!app || !app->m_Settings.m_bFormSizeScale) return 0.0;
    const int fromHeight = from.calendarHeight;
    const int toHeight = to.calendarHeight;
    if (fromHeight == 0 || toHeight == 0) return 0.0;
    const int tolerance = fromHeight / 5;
    if (toHeight > fromHeight - tolerance && toHeight < fromHeight + tolerance) return 0.0;
    return double(toHeight) / double(fromHeight);
}

void AdjustFontToStock(int minimumPoints, LOGFONT* logfont, double ratio) {
    if (!logfont || ratio == 0.0) return;
    CalendarWindowDC window;
    CDC* dc = window.Get();
    if (!dc) return;
    LOGFONT lf = *logfont;
    const LONG height = lf.lfHeight < 0 ? lf.lfHeight : -lf.lfHeight;
    lf.lfHeight = LONG(double(height) * ratio);
    lf.lfWidth = 0;
    for (int step = 0;; ++step) {
        const int points = lf.lfHeight <= -2 ? MeasuredPointSize(dc, lf) : 0;
        if (points == 0 || points >= minimumPoints || step >= kMaxAdjustSteps) break;
        --lf.lfHeight;
    }
    logfont->lfHeight = lf.lfHeight;
    logfont->lfWidth = 0;
}

void ResetStockFontCache() {
    StockFontCache& cache = Cache();
    cache.font.DeleteObject();
    cache.logfont = LOGFONT{};
    cache.valid = FALSE;
    ForgetStockFontDC();
}
