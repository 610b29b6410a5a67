#pragma once
// A spin edit of a length kept in hundredths of an inch, shown with two decimals in inches (" in") or,
// when metric, in centimetres (" cm"), with the [intl] sDecimal separator.

#include "velbasectl/VLSpinEditCtrl.h"

class VLSpinMeasurementEditCtrl : public VLSpinEditCtrl {
public:
    VLSpinMeasurementEditCtrl() = default;
    ~VLSpinMeasurementEditCtrl() override = default;

    // Save: the shown length into nHundredths, which keeps its value when the text is no length.
    // Otherwise: shows nHundredths.
    void UpdateData(int& nHundredths, BOOL bSaveAndValidate);
    BOOL GetMetric() const { return m_bMetric; }
    void SetMetric(BOOL bMetric) { m_bMetric = bMetric; }

    void FormatText(LPCSTR number, CString& shown) override;
    void UnFormatText(LPCSTR shown, CString& number) override;

    // The conversions; every v of 0-32000 survives ToCentimetres then FromCentimetres.
    static int ToCentimetres(int nHundredthsInch) { return Div(254LL * nHundredthsInch + 50, 100); }
    static int FromCentimetres(int nHundredthsCm) { return Div(100LL * nHundredthsCm + 127, 254); }
    // Reads "12.34", "12,34 cm", "3 in" and the like into hundredths of the unit; false when no number.
    static bool ParseHundredths(LPCSTR text, char decimal, int& value);

private:
    static int Div(long long a, long long b) { return int(a >= 0 ? a / b : -((-a + b - 1) / b)); }
    static char Decimal();

    BOOL m_bMetric = FALSE;
};
