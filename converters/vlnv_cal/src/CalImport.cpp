// Reading a DOS calendar file record by record, and what each field of the current record answers.

#include "CalPlugin.h"

#include "base/CodePage.h"
#include "resources/Resources.h"
#include "services/EngineMessage.h"
#include "services/EngineUtil.h"
#include "data/OccurrenceEngine.h"

#include <algorithm>
#include <cstring>

namespace cal {

namespace {

// Reads a calendar file and answers the program's questions about one record at a time. ImportOpen
// checks the header and sizes the buffers; SetImportRecord finds a record by following length
// words from the last known offset and has ParseRecord fill the current one. The getters then
// translate that record into dates, numbers or text, going from the field index through FieldId.
// The file must stay open until ImportClose, since records are read from it on demand. A record
// that can't be read is replaced by a blank one bearing an error name.
ImportState g_import;

constexpr UINT kNotACalendarFile = 10020;
constexpr UINT kRemarkCode = 9753;

// Reads exactly n bytes or answers FALSE.
BOOL ReadExactly(CFile* file, void* buf, UINT n) {
    return file->Read(buf, n) == n;
}

// Leaves the file just behind the length word, where the body begins, so a caller can read on
// directly. A length under 4 is refused, the export's closing zero among them.
BOOL ReadLength(CFile* file, DWORD offset, WORD& length) {
    BYTE w[2];
    file->Seek(LONG(offset), CFile::begin);
    if (!ReadExactly(file, w, 2)) return FALSE;
    length = ReadWord(w);
    return length >= 4;
}

void ToAnsi(CString& s) {
    if (s.IsEmpty()) return;
    char* p = s.GetBuffer(s.GetLength());
    OemToAnsiBuff(p, p, DWORD(s.GetLength()));
    s.ReleaseBuffer(s.GetLength());
}

// Bounds of the body being parsed: every part is taken only when it lies wholly inside.
class Body {
public:
    Body(const BYTE* p, DWORD n) : m_p(p), m_n(n) {}
    const BYTE* Take(DWORD n) {
        // m_at doesn't exceed m_n, so the subtraction can't wrap, whereas adding n to m_at could.
        if (m_n - m_at < n) return nullptr;
        const BYTE* p = m_p + m_at;
        m_at += n;
        return p;
    }
    DWORD Left() const { return m_n - m_at; }

private:
    const BYTE* m_p;
    DWORD m_n;
    DWORD m_at = 0;
};

CString CountCodes(const BYTE* name, int length) {
    CString out;
    for (int i = 0; i < length;) {
        if (i + 5 <= length && std::memcmp(name + i, "#####", 5) == 0) {
            out += "&count";
            i += 5;
        } else {
            out += char(name[i++]);
        }
    }
    // The code put in is one character longer than the five signs it replaces, so the text can
    // outgrow the limit.
    return out.GetLength() > kNameMax ? out.Left(kNameMax) : out;
}

// The parts go in as they are: a date built from them would turn day 0 into the null date and month or
// year 0 into today's, and the caller reads 0 as "none" or "every".
void SetParts(VLDate& out, BYTE day, BYTE month, WORD year) {
    out.SetDateNull();
    out.SetDay(day);
    out.SetMonth(month);
    out.SetYear(year);
}

void LastDayOfMonth(VLDate& date, BYTE month, WORD year) {
    date = VLDate(DaysInMonth(month, year), month, year);
}

} // namespace

ImportState& Import() {
    return g_import;
}

void ImportRecord::DropExclusions() {
    // Clearing the handle lets this run twice in a row, as it does when SetImportRecord is
    // followed by Clear.
    if (exclusions) GlobalFree(exclusions);
    exclusions = nullptr;
}

void ImportRecord::Clear() {
    rule.Reset();
    banner.Reset();
    banner.effectPattern = banner.dayPattern = 0;
    banner.effect = 0;
    style.Reset();
    name.Empty();
    category.Empty();
    picture.Empty();
    DropExclusions();
}

void ImportState::Close() {
    record.clear();
    record.shrink_to_fit();
    offsets.clear();
    offsets.shrink_to_fit();
    strings.Free();
    current.DropExclusions();
    // The file belongs to the caller and is forgotten here, not closed.
    file = nullptr;
    known = 0;
    count = 0;
    open = FALSE;
}

// Takes the parts in the order they lie in the file: fixed part, name, date range, style, picture
// name, excluded dates, colours and the extra block of variant 6. A part that doesn't fit answers
// FALSE with r half filled, and the caller must discard it.
BOOL ParseRecord(const BYTE* data, DWORD length, BOOL packed, ImportRecord& r) {
    r.Clear();
    Body body(data, length);
    const BYTE* fixed = body.Take(kFixedSize);
    if (!fixed) return FALSE;
    const WORD year = ReadWord(fixed);
    const short start = short(ReadWord(fixed + 2));
    const WORD pairs = ReadWord(fixed + 4);
    const BYTE position = fixed[6], month = fixed[7], weekday = fixed[8], day = fixed[9];
    const BYTE priority = fixed[10], nameLength = fixed[11];
    const BYTE* name = body.Take(nameLength);
    if (!name) return FALSE;
    VLEventRule& rule = r.rule;
    r.name = CountCodes(name, nameLength);

    rule.year = short(year);
    if (month == kNone)
        rule.months = kAllMonths;
    else if (month < 12)
        rule.months = MakeMonthSet(BYTE(month + 1));
    if (position == kNoWeekdayRule) {
        rule.dayOfMonth = day == kNone ? 0 : static_cast<signed char>(day);
    } else {
        rule.dayOfMonth = 0;
        if (weekday <= 6) rule.weekdays = MakeDayOfWeek(weekday + 1);
    }
    rule.startTime = start < 0 ? -2 : start;
    // The file counts positions from 0 and the rule from 1; 4 and 109 both mean position 8. Other
    // values leave the set as Clear left it.
    if (position <= 3)
        rule.positions = MakePosition(position + 1);
    else if (position == 4 || position == 109)
        rule.positions = MakePosition(8);

    // The low five bits are the level and the high three the interval code read further down.
    // Levels 27 and 28 stand for remark and hidden, so the priority itself falls back to 26.
    const BYTE level = priority & 0x1F;
    rule.priority = level;
    if (level == 28) {
        rule.priority = 26;
        r.banner.hidden = TRUE;
    } else if (level == 27) {
        rule.priority = 26;
        char code[64] = {};
        AfxLoadString(kRemarkCode, code, sizeof code);
        r.name = CString(code) + " " + r.name;
        if (r.name.GetLength() > kNameMax) r.name = r.name.Left(kNameMax);
    }

    if (pairs > 0) {
        const BYTE* range = body.Take(8);
        if (!range) return FALSE;
        if (DWORD d = PairToDay(ReadWord(range), ReadWord(range + 2))) rule.startDate.SetDate(d);
        if (DWORD d = PairToDay(ReadWord(range + 4), ReadWord(range + 6))) rule.untilDate.SetDate(d);
    } else if (year == kAnyYear) {
        SetParts(rule.startDate, 1, 1, 0);
    }

    const BYTE recordMonth = GetMonthFromMonthSet(rule.months);
    // A rule for one month of a fixed year has its range pulled into that year. For June, a start
    // in March becomes 1 June, and an end in September or without a month becomes 30 June.
    if (year != kAnyYear && rule.months != kAllMonths && recordMonth >= 1 && recordMonth <= 12) {
        rule.startDate.GetDay();
        rule.untilDate.GetDay();
        rule.startDate.SetYear(year);
        rule.untilDate.SetYear(year);
        if (recordMonth > rule.startDate.GetMonth()) rule.startDate = VLDate(1, recordMonth, year);
        if (rule.untilDate.GetMonth() == 0 || rule.untilDate.GetMonth() > recordMonth)
            LastDayOfMonth(rule.untilDate, recordMonth, year);
    }

    rule.interval = 0;
    // A rule repeats when some part of its date is open; for a complete date the interval bits are
    // ignored.
    const BOOL repeats = position == kNoWeekdayRule
                             ? (month == kNone || day == kNone || year == kAnyYear)
                             : (position == kNone || month == kNone || year == kAnyYear || weekday == kNone);
    if (repeats) {
        // The reverse of the export's setInterval: a byte of 35 has code 1 and gives interval 2,
        // while 4 and 5 are weekend rules. Code 0 is an interval of 1 for day rules and none for
        // weekday rules.
        switch (priority >> 5) {
        case 1:
        case 2:
        case 3: rule.interval = WORD((priority >> 5) + 1); break;
        case 4: rule.weekendMode = 4; break;
        case 5: rule.weekendMode = 5; break;
        default: rule.interval = position == kNoWeekdayRule ? 1 : 0; break;
        }
    }
    // A weekday without a position inside one month loses its interval altogether. With a
    // position, or for a rule on each day of one month, an interval of 1 is cleared and larger
    // ones stay.
    if (rule.interval != 0) {
        if (rule.weekdays && !rule.positions) {
            if (month != kNone) rule.interval = 0;
        } else if (rule.weekdays && rule.positions) {
            if (rule.interval == 1) rule.interval = 0;
        } else if (!rule.weekdays && position == kNoWeekdayRule && day == kNone && month != kNone) {
            if (rule.interval == 1) rule.interval = 0;
        }
    }

    CGraphicStyle& picture = r.style.graphicStyle;
    picture.SetFormat(0);
    BYTE pictureCode = 0, variant = 0;
    // Files without the packed flag have no style or picture part; variant then stays 0, and the
    // colour block depends on the bytes left.
    if (packed) {
        const BYTE* style = body.Take(4);
        if (!style) return FALSE;
        const BYTE bannerCode = style[1];
        pictureCode = style[2];
        variant = style[3];
        // Undoes DosStyleNumber: 11 becomes the prefix followed by 12.
        r.category.Format("%s%d", Import().strings.Get(kStylePrefix), int(style[0]) + 1);
        if (bannerCode == 1) {
            r.banner.effect = 1;
            r.banner.effectPattern = 3;
        } else if (bannerCode == 2) {
            r.banner.dayPattern = 3;
            r.banner.dayFlags |= 4;
        } else if (bannerCode == 3) {
            r.banner.dayFlags |= 2;
        }
        if (pictureCode != 0) {
            const BYTE* base = body.Take(8);
            if (!base) return FALSE;
            // The export pads the name with blanks to 8 bytes, so it ends at the first blank or at
            // a byte outside the accepted range.
            for (int i = 0; i < 8 && base[i] > ' ' && base[i] <= 'z'; ++i)
                r.picture += char(base[i]);
            if (variant != 6 && !r.picture.IsEmpty()) r.picture += ".PCX";
            if (variant != 6) picture.SetFormat(pictureCode == 2 ? 2 : pictureCode == 3 ? 3 : 4);
        }
    }

    if (pairs > 2) {
        // The first two pairs were the range above; a count of 5 leaves 3 dates.
        const DWORD n = DWORD(pairs) - 2;
        const BYTE* list = body.Take(n * 4);
        if (!list) return FALSE;
        std::vector<DWORD> days;
        for (DWORD i = 0; i < n; ++i)
            if (DWORD d = PairToDay(ReadWord(list + 4 * i), ReadWord(list + 4 * i + 2))) days.push_back(d);
        if (!days.empty()) {
            // GHND fills the block with zeros, so the extra entry ends the list. Days of 0 were
            // left out above, as one would end it early. The record owns the handle until
            // DropExclusions.
            if (HGLOBAL h = GlobalAlloc(GHND, DWORD((days.size() + 1) * 4))) {
                if (auto* p = static_cast<DWORD*>(GlobalLock(h))) {
                    std::copy(days.begin(), days.end(), p);
                    GlobalUnlock(h);
                    r.exclusions = h;
                } else {
                    GlobalFree(h);
                }
            }
        }
    }

    // Variant 0 doesn't say whether colours follow, so the bytes left over decide it.
    const BOOL colourBlock = variant == 1 || variant == 6 || (variant == 0 && body.Left() >= 3);
    if (colourBlock) {
        const BYTE* colour = body.Take(3);
        if (!colour) return FALSE;
        const COLORREF c = CmyToRgb(colour[0]);
        // A colour of 0 counts as none given, so black is not taken over.
        if (c != 0) {
            if (variant != 6) {
                picture.SetColorOverride(c);
                if (!r.picture.IsEmpty()) picture.SetColorSource(3);
            }
            if (r.banner.effect == 1) {
                r.banner.effectPattern = 3;
                r.banner.effectColor = c;
            } else if (r.banner.dayFlags & 4) {
                r.banner.dayColor = c;
            }
        }
        const WORD end = ReadWord(colour + 1);
        rule.endTime = end == 0xFFFF ? -2 : short(end);
    }

    // Without a picture the block stays unread, which does no harm because the next record is
    // found by the length word.
    if (variant == 6 && pictureCode != 0) {
        const BYTE* block = body.Take(7);
        if (!block) return FALSE;
        picture.SetFormat(block[1] == 1 ? 2 : block[1] == 2 ? 3 : 4);
        if (block[0] == 7) {
            picture.SetColorSource(1);
        } else {
            picture.SetColorSource(3);
            picture.SetColorOverride(CmyToRgb(block[0]));
        }
        if (!r.picture.IsEmpty()) {
            CString ext;
            // The extension, dot included, fills up to five bytes and ends at a zero; an empty one
            // means .PCX.
            for (int i = 2; i < 7 && block[i]; ++i)
                ext += char(block[i]);
            r.picture += ext.IsEmpty() ? CString(".PCX") : ext;
        }
    }

    ToAnsi(r.name);
    ToAnsi(r.picture);
    return TRUE;
}

} // namespace cal

using namespace cal;

namespace {

void FailRecord(ImportState& s) {
    // Clearing first keeps the getters from answering with the previous record's values.
    s.current.Clear();
    s.current.name = s.strings.Get(kErrorName);
}

// The answers' date of a date field, before the part rule.
BOOL FieldDate(const ImportRecord& r, WORD id, VLDate& out) {
    const VLEventRule& rule = r.rule;
    if (id == kFrom || id == kTo) {
        const VLDate& d = id == kFrom ? rule.startDate : rule.untilDate;
        SetParts(out, d.GetDay(), d.GetMonth(), d.GetYear());
        return TRUE;
    }
    if (id == kStartDate) {
        // A part of 0 stands for an open one: month 0 for every month, day 0 when the rule names
        // none.
        const BYTE month = rule.months == kAllMonths ? 0 : GetMonthFromMonthSet(rule.months);
        SetParts(out, BYTE(std::max<int>(rule.dayOfMonth, 0)), month, WORD(rule.year));
        return TRUE;
    }
    return FALSE;
}

WORD FieldId(int index) {
    return index >= 0 && index < kFieldCount ? kFieldIds[index] : 0;
}

int BannerValue(const VLBannerData& b) {
    if (b.effect == 1) return 1;
    if ((b.dayFlags & 4) && b.dayPattern == 3) return 2;
    if (b.dayFlags & 2) return 3;
    return 0;
}

// The picture's own colour comes first, then the day's, then the effect's, since the field answers
// with a single number.
int ColorValue(const ImportRecord& r) {
    const CGraphicStyle& p = r.style.graphicStyle;
    if (p.GetColorSource() == 3) return RgbToStandardColor(p.GetColorOverride());
    if (r.banner.dayFlags & 4) return RgbToStandardColor(r.banner.dayColor);
    if (r.banner.effect == 1) return RgbToStandardColor(r.banner.effectColor);
    return 0;
}

// GetImportInt's answer; FALSE where the field gives no integer for the part.
BOOL IntValue(const ImportRecord& r, WORD id, int part, LONG& v) {
    const VLEventRule& rule = r.rule;
    switch (id) {
    case kTime:
    case kEndTime: {
        const int t = id == kTime ? rule.startTime : rule.endTime;
        // Times are minutes since midnight: 570 gives 9 for the hour parts and 30 for the minute
        // parts.
        v = (part == 8 || part == 11) ? t / 60 : (part == 9 || part == 12) ? t % 60 : t;
        return TRUE;
    }
    case kDayOfWeek: v = rule.weekdays ? GetDayOfWeek(rule.weekdays) : 0; return TRUE;
    case kFrequency: v = rule.interval; return TRUE;
    case kPosition: v = GetPosition(rule.positions); return TRUE;
    case kPriority: v = rule.priority; return TRUE;
    case kWeekend: v = rule.weekendMode; return TRUE;
    case kHidden: v = r.banner.hidden ? 1 : 0; return TRUE;
    case kPictureStyle: v = r.style.graphicStyle.GetFormat(); return TRUE;
    case kBanner: v = BannerValue(r.banner); return TRUE;
    case kColor: v = ColorValue(r); return TRUE;
    case kStartDate:
        // 13 stands for every month here, while GetImportDate answers month 0 for it.
        if (part == 4) v = WORD(rule.year);
        else if (part == 5) v = rule.months == kAllMonths ? 13 : GetMonthFromMonthSet(rule.months);
        else if (part == 6) v = rule.dayOfMonth;
        else return FALSE;
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int ImportOpen(const char* fileName, CFile* file, WORD*, LONG) {
    ImportState& s = Import();
    s.Close();
    if (!file || !s.strings.Load(Module())) return 0;
    std::memset(s.header, 0, sizeof s.header);
    const BOOL whole = file->Read(s.header, kHeaderSize) == UINT(kHeaderSize);
    const WORD magic = ReadWord(s.header + 28);
    if (!whole || (magic != kMagicU && magic != kMagicT)) {
        MsgBox(WORD(kNotACalendarFile), CString(fileName ? fileName : ""));
        s.strings.Free();
        return 0;
    }
    s.packed = s.header[27] == kPackedFlag;
    // The flag byte follows the 27 title bytes; zeroing it ends the title as a string.
    if (s.packed) s.header[27] = 0;
    // A packed file gives the size in units of 8 bytes: 13 means 104. The buffer gets 2 bytes
    // more, which SetImportRecord takes off again when it compares lengths.
    const DWORD size = DWORD(ReadWord(s.header + 30)) * (s.packed ? 8 : 1);
    s.count = ReadWord(s.header + 32);
    try {
        s.record.assign(size + 2, 0);
        s.offsets.assign(size_t(s.count) + 1, 0);
    } catch (const std::bad_alloc&) {
        s.Close();
        return 0;
    }
    s.file = file;
    // The first record starts right behind the header; known is the highest record whose offset is
    // recorded.
    s.known = 1;
    if (s.count > 0) s.offsets[1] = file->GetPosition();
    s.open = TRUE;
    s.current.Clear();
    return s.count;
}

__attribute__((visibility("default"))) int SetImportRecord(int n) {
    ImportState& s = Import();
    s.current.DropExclusions();
    if (!s.open || n < 1 || n > s.count) {
        FailRecord(s);
        return 0;
    }
    WORD length = 0;
    // Walks on from the last known record, so going back needs no walk. A record at 100 with
    // length 60 puts the next one at 100 + 2 + 60 = 162. A failed read leaves known where it was,
    // and the records before it stay reachable.
    while (s.known < n) {
        const DWORD at = s.offsets[s.known];
        if (!ReadLength(s.file, at, length)) {
            FailRecord(s);
            return 0;
        }
        s.offsets[++s.known] = at + 2 + length;
    }
    // A record longer than the header's buffer cannot be read whole; its successor stays reachable.
    if (!ReadLength(s.file, s.offsets[n], length) || length > s.record.size() - 2 ||
        !ReadExactly(s.file, s.record.data(), length)) {
        FailRecord(s);
        return 0;
    }
    if (!ParseRecord(s.record.data(), length, s.packed, s.current)) {
        FailRecord(s);
        return 0;
    }
    return 1;
}

__attribute__((visibility("default"))) int GetImportDate(int index, VLDate* date, int part) {
    if (!date) return 0;
    VLDate d;
    if (!FieldDate(Import().current, FieldId(index), d)) return 0;
    SetParts(*date, d.GetDay(), d.GetMonth(), d.GetYear());
    // Parts 14 and 15 ask for the date without its year, 16 without its day.
    if (part == 14 || part == 15) date->SetYear(0);
    if (part == 16) date->SetDay(0);
    return 1;
}

__attribute__((visibility("default"))) int GetImportInt(int index, LONG* value, int part) {
    if (!value) return 0;
    *value = 0;
    LONG v = 0;
    if (!IntValue(Import().current, FieldId(index), part, v)) return 0;
    *value = v;
    return 1;
}

__attribute__((visibility("default"))) int GetImportString(int index, CString* text, int maximum, LONG) {
    if (!text) return 0;
    text->Empty();
    const ImportState& s = Import();
    const ImportRecord& r = s.current;
    const VLEventRule& rule = r.rule;
    const WORD id = FieldId(index);
    LONG v = 0;
    auto cut = [&](const CString& t) { *text = maximum >= 0 && t.GetLength() > maximum ? t.Left(maximum) : t; };
    switch (id) {
    case kTime:
    case kEndTime: {
        const int t = id == kTime ? rule.startTime : rule.endTime;
        if (t >= 0) text->Format("%02d:%02d", t / 60, t % 60);
        return 1;
    }
    case kDayOfWeek:
        if (rule.weekdays) text->Format("%d", GetDayOfWeek(rule.weekdays));
        return 1;
    case kFrom:
    case kTo: {
        const VLDate& d = id == kFrom ? rule.startDate : rule.untilDate;
        // The range is shown for rules that leave the day, the month or the year open; with a
        // complete date the text stays empty and the answer is still 1.
        const BOOL several = rule.months == kAllMonths || GetMonthFromMonthSet(rule.months) == 13;
        if (d.GetMonth() != 0 && (rule.dayOfMonth == 0 || WORD(rule.year) == kAnyYear || several))
            text->Format("%d/%d/%d", int(d.GetMonth()), int(d.GetDay()), int(d.GetYear()));
        return 1;
    }
    case kFrequency:
        if (rule.interval) text->Format("%d", int(rule.interval));
        return 1;
    case kPosition:
    case kBanner:
    case kPictureStyle:
    case kColor:
    case kWeekend:
        IntValue(r, id, 0, v);
        text->Format("%ld", long(v));
        return 1;
    case kExclusions:
        if (r.exclusions) {
            int n = 0;
            if (auto* p = static_cast<const DWORD*>(GlobalLock(r.exclusions))) {
                // Ends at the zero entry ParseRecord left behind the last day.
                while (p[n])
                    ++n;
                GlobalUnlock(r.exclusions);
            }
            text->Format("%d", n);
        }
        return 1;
    case kHidden:
        if (r.banner.hidden) *text = "Y";
        return 1;
    case kStartDate: {
        const BYTE month = GetMonthFromMonthSet(rule.months);
        CString m = rule.months != kAllMonths && month >= 1 && month <= 12
                        ? CString(s.strings.Get(kFirstMonthName + month - 1))
                        : CString("**");
        CString d = rule.dayOfMonth > 0 ? VLFormat("%d", int(rule.dayOfMonth)) : CString("**");
        CString y = WORD(rule.year) == kAnyYear ? CString("**") : VLFormat("%d", int(rule.year));
        *text = m + "/" + d + "/" + y;
        return 1;
    }
    case kEventName: cut(r.name); return 1;
    case kStyle: cut(r.category); return 1;
    case kPicture: cut(r.picture); return 1;
    case kPriority: {
        const char* letters = s.strings.Get(kPriorityLetters);
        // Priority 0 takes the first letter; 26 and anything past the letters give a blank.
        const char c = rule.priority <= 25 && std::strlen(letters) > rule.priority ? letters[rule.priority] : ' ';
        cut(CString(c, 1));
        return 1;
    }
    default: return 0;
    }
}

__attribute__((visibility("default"))) int GetImportExclusions(int, HGLOBAL* block) {
    // The handle is lent: the record frees it at the next SetImportRecord or ImportClose, so a
    // caller needing the dates longer must copy them and must not free the block.
    if (block) *block = Import().current.exclusions;
    return 1;
}

__attribute__((visibility("default"))) int ImportClose() {
    Import().Close();
    return 1;
}

} // extern "C"
