#pragma once
// A date format: the long date pattern (field order and separators) and the short date format.

#include "base/CObject.h"
#include "base/CString.h"

class VLDate;

// The order of day, month and year in a short date picture.
enum SHORTDATEORDER {
    SDO_MDY = 0,
    SDO_DMY = 1,
    SDO_YMD = 2,
    SDO_MYD = 3,
    SDO_DYM = 4,
    SDO_YDM = 5,
};

// The same orders as StringToDate numbers them.
enum DATE_ORDER {
    DO_MDY = 0,
    DO_DMY = 1,
    DO_YDM = 2,
    DO_YMD = 3,
    DO_MYD = 4,
    DO_DYM = 5,
};

// Which form of a name: 1 abbreviation, 2 two letters (days), 3 first letter (days), else the full name.
enum NAMESIZE {
    NAME_FULL = 0,
    NAME_ABBREVIATED = 1,
    NAME_TWO_LETTERS = 2,
    NAME_INITIAL = 3,
};

struct VLShortDateFormat {
    char separator = '/';
    BOOL ShortMonth = FALSE;
    BOOL ShortDay = FALSE;
    BOOL ShowCentury = FALSE;
    SHORTDATEORDER ShortOrder = SDO_MDY;
};

class VLDateFormat : public CObject {
public:
    // Each separator of a pattern holds at most this many characters.
    static constexpr int SEPARATOR_SIZE = 8;

    VLDateFormat() = default;
    VLDateFormat(const VLDateFormat& f) : CObject() { SetEqual(f); }
    ~VLDateFormat() override = default;
    VLDateFormat& operator=(const VLDateFormat& f) {
        SetEqual(f);
        return *this;
    }
    void SetEqual(const VLDateFormat& f);
    void Reset();

    CString GetSeparator(short i) const { return i >= 0 && i < 3 ? m_separators[i] : CString(); }
    const CString& GetFieldOrder() const { return m_fieldOrder; }
    char GetShortSeparator() const { return m_short.separator; }
    BOOL GetShortMonth() const { return m_short.ShortMonth; }
    BOOL GetShortDay() const { return m_short.ShortDay; }
    BOOL GetShowCentury() const { return m_short.ShowCentury; }
    SHORTDATEORDER GetShortOrder() const { return m_short.ShortOrder; }

    BOOL StringToSDF(CString& picture);
    BOOL StringToLDF(CString& picture);

    static SHORTDATEORDER GetShortOrder(BOOL program);
    static VLShortDateFormat& GetShortDateFormat(BOOL program);
    static BOOL SDFString2Date(CString& text, VLDate& date, BOOL program);
    static void DateToShortString(const VLDate& date, CString& text, BOOL program);
    // Splits a long date picture into up to four tokens and three separators; the number of pieces.
    static WORD GetLongDateFormat(const CString& picture, CString& token1, CString& sep1, CString& token2,
                                  CString& sep2, CString& token3, CString& sep3, CString& token4);

private:
    CString m_separators[3];
    CString m_fieldOrder;
    VLShortDateFormat m_short;
};
