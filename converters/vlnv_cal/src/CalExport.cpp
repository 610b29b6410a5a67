// Writing events into a DOS calendar file: the header, one record per expressible rule, split or
// one-day records for the rest, and the completed header at the end.

#include "CalPlugin.h"

#include "base/CodePage.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEngine.h"
#include "resources/Resources.h"
#include "services/EngineUtil.h"
#include "settings/Profile.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace cal {

namespace {

// Turns events into the records of a calendar file. Export starts the session and writes a header
// with empty counts, ExportEvent hands a copy of its event to ExportOne, and ExportEnd writes the
// closing mark and completes the header. ExportOne writes a record directly or, for a rule the
// format can't hold, is called again through Split and ExportOneDay with simpler copies.
// RecordWriter goes back to patch a record's length and fixed part once the body is out, so one
// record must be finished before the next begins. The shared state holds the file, the day range,
// the record count and the longest length.
ExportState g_export;

constexpr DWORD kFirstDay = 657378; // 1 January 1800
constexpr DWORD kLastDay = 766950;  // 31 December 2099
constexpr DWORD kWordLimit = 0xFFFF;

CString ToOem(const CString& s) {
    CString out = s;
    if (!out.IsEmpty()) {
        char* p = out.GetBuffer(out.GetLength());
        AnsiToOemBuff(p, p, DWORD(out.GetLength()));
        out.ReleaseBuffer(out.GetLength());
    }
    return out;
}

void WriteHeader(ExportState& s, WORD bufferSize, WORD count) {
    PutWord(s.header + 30, bufferSize);
    PutWord(s.header + 32, count);
    s.file->Write(s.header, kHeaderSize);
}

// The export cannot be held in the file's 16-bit counts: the user is told, the file emptied and the
// export ended by the class library's exception for a failure already reported.
[[noreturn]] void TooLarge(ExportState& s) {
    char text[512] = {};
    LoadString(Module(), kTooLarge, text, sizeof text);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    s.file->SetLength(0);
    s.file->SeekToBegin();
    // With active off, a later ExportEnd returns at once and writes nothing into the emptied file.
    // It also frees nothing then, which is why the strings go here.
    s.active = FALSE;
    s.strings.Free();
    AfxThrowUserException();
}

void ClearExceptions(VLEvent& e) {
    e.FreeExceptionChains();
    e.FreeExceptionBlock();
}

// The added (or deleted) dates of the event, from its exception block.
std::vector<DWORD> ExceptionDays(VLEvent& e, BOOL deleted) {
    std::vector<DWORD> out;
    HGLOBAL h = CreateExceptionBlock(&e);
    if (!h) return out;
    if (auto* p = static_cast<const BYTE*>(GlobalLock(h))) {
        // The block opens with its own length in bytes, counting that word, followed by 4-byte
        // days whose top bit marks a deleted date. A length of 10 gives (10 - 2) / 4 = 2 days.
        const DWORD n = (DWORD(ReadWord(p)) - 2) / 4;
        for (DWORD i = 0; i < n; ++i) {
            DWORD v;
            std::memcpy(&v, p + 2 + 4 * i, 4);
            if (((v & 0x80000000u) != 0) == (deleted != 0)) out.push_back(v & 0x7FFFFFFFu);
        }
        GlobalUnlock(h);
    }
    GlobalFree(h);
    return out;
}

// Counted from 0: 1 January gives 0 and 1 February 31.
WORD DayOfYear(const VLDate& d) {
    return WORD(d.JulianDate() - VLDate(1, 1, d.GetYear()).JulianDate());
}

// Every occurrence of the bare rule (no weekend rule, no exceptions) from `from` up to `to`.
template <class F> void WalkBareRule(const VLEvent& e, DWORD from, DWORD to, F&& visit) {
    // The event is copied because the clearing and the set-up change what they work on. A next day
    // of 0 ends the walk.
    VLEvent bare(e);
    ClearExceptions(bare);
    bare.rule.weekendMode = 0;
    if (!EventDateSetup(&bare, FALSE)) return;
    for (DWORD d = bare.firstDay; d && d <= to; d = FetchNextEventOccurrence(d, &bare))
        if (d >= from) visit(d);
}

// The first occurrence of the bare rule from `from` on; `from` itself when there is none up to `to`.
DWORD FirstBareOccurrence(const VLEvent& e, DWORD from, DWORD to) {
    VLEvent bare(e);
    ClearExceptions(bare);
    bare.rule.weekendMode = 0;
    if (!EventDateSetup(&bare, FALSE)) return from;
    for (DWORD d = bare.firstDay; d && d <= to; d = FetchNextEventOccurrence(d, &bare))
        if (d >= from) return d;
    return from;
}

// Writes one record: a length word, the fixed part, then whatever the caller puts. The fixed part
// is held by pointer and written a second time by Finish, so changes made to it meanwhile, such as
// the pair count or the interval bits, still reach the file. The caller must put the fixed part
// first and keep its array alive until Finish.
class RecordWriter {
public:
    RecordWriter(ExportState& s, BYTE* fixed) : m_s(s), m_fixed(fixed) {
        m_start = s.file->GetPosition();
        BYTE zero[2] = {};
        s.file->Write(zero, 2);
    }
    void Put(const void* p, DWORD n) {
        m_s.file->Write(p, UINT(n));
        m_length += n;
        if (m_length > kWordLimit) TooLarge(m_s);
    }
    void PutPair(const VLDate& d, WORD yearOffset = 0) {
        BYTE pair[4];
        PutWord(pair, WORD(d.GetYear() + yearOffset));
        PutWord(pair + 2, DayOfYear(d));
        Put(pair, 4);
    }
    // Raises the pair count of the fixed part in memory; the pair itself goes out through PutPair.
    // The two calls belong together, or the reader would lose its place in the record.
    void AddPair() {
        const DWORD n = DWORD(ReadWord(m_fixed + 4)) + 1;
        if (n > kWordLimit) TooLarge(m_s);
        PutWord(m_fixed + 4, WORD(n));
    }
    void Finish() {
        const DWORD end = m_s.file->GetPosition();
        m_s.file->Seek(LONG(m_start), CFile::begin);
        BYTE length[2];
        PutWord(length, WORD(m_length));
        m_s.file->Write(length, 2);
        m_s.file->Write(m_fixed, kFixedSize);
        m_s.file->Seek(LONG(end), CFile::begin);
        if (++m_s.count > kWordLimit) TooLarge(m_s);
        m_s.longest = std::max(m_s.longest, m_length);
    }

private:
    ExportState& m_s;
    BYTE* m_fixed;
    DWORD m_start = 0;
    DWORD m_length = 0;
};

int ExportOne(VLEvent& e, const CString& category, const CString& picture);

// A copy of the event that occurs on day d alone.
void ExportOneDay(const VLEvent& e, DWORD d, const CString& category, const CString& picture) {
    VLEvent one(e);
    // Without its exceptions the copy has no added dates of its own, which would send ExportOne
    // back here for the same days without end.
    ClearExceptions(one);
    const VLDate date(d);
    one.firstDay = one.lastDay = d;
    one.rule.interval = 0;
    one.rule.weekendMode = 0;
    one.rule.year = short(date.GetYear());
    one.rule.months = MakeMonthSet(date.GetMonth());
    one.rule.dayOfMonth = static_cast<signed char>(date.GetDay());
    one.rule.weekdays = 0;
    one.rule.positions = 0;
    one.strategy = 0;
    ExportOne(one, category, picture);
}

// Exports the event once for each member of a set it holds several of; FALSE when it holds none twice.
template <class Set, class Make>
BOOL Split(const VLEvent& e, Set VLEventRule::*member, int count, Make make, const CString& category,
           const CString& picture) {
    for (int k = 1; k <= count; ++k) {
        const Set one = make(k);
        if (!(e.rule.*member & one)) continue;
        VLEvent part(e);
        part.rule.*member = one;
        // The narrowed rule may fall under another strategy, and ExportOne chooses the record's
        // layout by it; strategy 9 also needs its step in days.
        part.strategy = EventStrategy(&part.rule);
        if (part.strategy == 9) part.stepDays = EventStepDays(&part.rule);
        // The set-up drops the exception lists, which the part keeps: it runs on a copy.
        VLEvent probe(part);
        if (!EventDateSetup(&probe, FALSE)) continue;
        part.rule = probe.rule;
        part.firstDay = probe.firstDay;
        part.lastDay = probe.lastDay;
        part.occurrenceCount = probe.occurrenceCount;
        ExportOne(part, category, picture);
    }
    return TRUE;
}

// Replaces the counting field codes; scanning goes on after each replacement.
CString ReplaceCodes(const CString& text, const StringBlock& strings, BOOL& counts, BOOL& anniversary) {
    struct Code {
        UINT code, replacement;
        BOOL anniversary;
    };
    static const Code codes[] = {{kBirthAnnivCode, kBirthAnnivText, TRUE},
                                 {kBirthdayCode, kBirthdayText, TRUE},
                                 {kAnnivCode, kAnnivText, TRUE},
                                 {kCountCode, 0, FALSE}};
    CString out;
    const char* p = text;
    const int n = text.GetLength();
    for (int i = 0; i < n;) {
        BOOL replaced = FALSE;
        // Codes are tried in table order at each ampersand and the first match wins. The
        // replacement goes to the output and isn't scanned again.
        if (p[i] == '&') {
            for (const Code& c : codes) {
                const char* code = strings.Get(c.code);
                const size_t len = std::strlen(code);
                // An empty code would match at each ampersand and leave i where it is, so the loop
                // would not end.
                if (len && std::strncmp(p + i, code, len) == 0) {
                    out += c.replacement ? strings.Get(c.replacement) : "#####";
                    counts = TRUE;
                    anniversary = anniversary || c.anniversary;
                    i += int(len);
                    replaced = TRUE;
                    break;
                }
            }
        }
        if (!replaced) out += p[i++];
    }
    return out;
}

// Turns a style name into its number counted from 0: the prefix followed by 12 gives 11. Another
// name, a stray character or a number outside 1 to 256 gives 0, the same as style 1. The test
// against 256 inside the loop keeps a long run of digits from overflowing, and the result fits one
// byte.
int DosStyleNumber(const CString& category, const char* prefix) {
    const int n = int(std::strlen(prefix));
    if (category.GetLength() <= n || std::strncmp(category, prefix, size_t(n)) != 0) return 0;
    int number = 0;
    for (int i = n; i < category.GetLength(); ++i) {
        const char c = category[i];
        if (c < '0' || c > '9' || number > 256) return 0;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 256 ? number - 1 : 0;
}

// Returns 1 when the event went out as a record of its own and 0 when it lies outside the range or
// was broken up. The record begins after the last early return, since the writer's constructor
// already puts bytes into the file.
int ExportOne(VLEvent& e, const CString& category, const CString& picture) {
    ExportState& s = g_export;
    VLEventRule& rule = e.rule;
    if (e.firstDay > s.lastDay || e.lastDay < s.firstDay) return 0;
    int p = 0, w = 0;
    if (e.strategy != 0) {
        p = GetPosition(rule.positions);
        w = GetDayOfWeek(rule.weekdays);
    }

    // 13 stands for a set of several months, as 9 does for positions and 8 for weekdays below.
    // Each part comes back through ExportOne, so the sets are split in turn: 2 months with 3
    // weekdays end as 6 records.
    if (rule.months != kAllMonths && GetMonthFromMonthSet(rule.months) == 13) {
        Split(e, &VLEventRule::months, 12, [](int k) { return MakeMonthSet(BYTE(k)); }, category, picture);
        return 0;
    }
    if (p == 9) {
        Split(e, &VLEventRule::positions, 8, [](int k) { return MakePosition(k); }, category, picture);
        return 0;
    }
    if (w == 8) {
        Split(e, &VLEventRule::weekdays, 7, [](int k) { return MakeDayOfWeek(k); }, category, picture);
        return 0;
    }

    // Positions 5 to 7 have no code in the file; such rules travel one day at a time.
    const BOOL weekdayRule = e.strategy == 5 || e.strategy == 6 || e.strategy == 7 || e.strategy == 8 ||
                             e.strategy == 11;
    // The interval code has three bits; 0 to 3 hold intervals 1 to 4, while 4 and 5 are the
    // weekend rules, so a larger interval can't be stored. One-day copies have interval 0 and
    // strategy 0 and therefore don't come back into this branch.
    if (rule.interval > 4 || e.strategy == 3 || e.strategy == 10 || (weekdayRule && p >= 5 && p <= 7)) {
        for (DWORD d = e.firstDay; d && d <= s.lastDay; d = FetchNextEventOccurrence(d, &e)) {
            if (d >= s.firstDay) ExportOneDay(e, d, category, picture);
            if (e.strategy == 0) break;
        }
        return 0;
    }

    BYTE fixed[kFixedSize] = {};
    PutWord(fixed, WORD(rule.year));
    PutWord(fixed + 2, rule.startTime < 0 ? 0xFFFE : WORD(rule.startTime));
    PutWord(fixed + 4, 2);
    BYTE& position = fixed[6];
    BYTE& month = fixed[7];
    BYTE& weekday = fixed[8];
    BYTE& day = fixed[9];
    BYTE& priority = fixed[10];
    position = kNoWeekdayRule;
    const BYTE ruleMonth = GetMonthFromMonthSet(rule.months);
    month = rule.months == kAllMonths || ruleMonth == 0 ? kNone : BYTE(ruleMonth - 1);
    weekday = rule.weekdays == 0 ? kNone : BYTE(GetDayOfWeek(rule.weekdays));
    day = rule.dayOfMonth < 1 ? kNone : BYTE(rule.dayOfMonth);
    // 26 is the highest plain level, as 27 and 28 mark remarks and hidden events further down.
    priority = std::min<BYTE>(rule.priority, 26);

    int interval = 0;
    const BOOL repeatsByCount = (rule.months == kAllMonths && rule.intervalMonths) ||
                                (WORD(rule.year) == kAnyYear && rule.intervalYears && rule.months != kAllMonths);
    switch (e.strategy) {
    case 0: {
        const VLDate first(e.firstDay);
        PutWord(fixed, first.GetYear());
        month = BYTE(first.GetMonth() - 1);
        day = first.GetDay();
        // A single date needs no range, so it starts with no pairs; the count returns to 2 below
        // if exceptions call for one.
        PutWord(fixed + 4, 0);
        break;
    }
    case 2:
        if (repeatsByCount) interval = rule.interval - 1;
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
        if (repeatsByCount) interval = rule.interval - 1;
        // No position means each such weekday. Positions 1 to 4 are stored from 0, and 8 becomes
        // 109, which the import reads as position 8 again.
        if (p == 0) {
            position = kNone;
            weekday = BYTE(w - 1);
        } else if (p < 5) {
            position = BYTE(p - 1);
            weekday = BYTE(w - 1);
        } else if (p == 8) {
            position = 109;
            weekday = BYTE(w - 1);
        }
        break;
    case 9: {
        const WORD i = e.stepDays;
        // Steps of whole weeks travel as a weekday rule: 14 days give interval code 1, 28 days
        // give 3. Steps of up to 4 days stay day rules.
        if (i % 7 == 0 && i <= 28 && i > 0) {
            position = kNone;
            weekday = BYTE(rule.startDate.Weekday());
            interval = i / 7 - 1;
        } else if (i <= 4) {
            interval = rule.interval - 1;
        }
        break;
    }
    default: break;
    }

    BOOL counts = FALSE, anniversary = FALSE;
    CString text = ReplaceCodes(ToOem(e.text), s.strings, counts, anniversary);
    const char* rem = s.strings.Get(kRemPrefix);
    const size_t remLength = std::strlen(rem);
    BYTE level = priority;
    // The remark prefix leaves the text and lives on as level 27, from which the import puts a
    // prefix back. It wins over hidden, since the byte holds one level.
    if (remLength && std::strncmp(text, rem, remLength) == 0) {
        level = 27;
        text = text.Mid(int(remLength));
    } else if (e.bannerData.hidden) {
        level = 28;
    }
    if (text.GetLength() > kWrittenNameMax) text = text.Left(kWrittenNameMax);
    fixed[11] = BYTE(text.GetLength());
    if (position == kNoWeekdayRule) weekday = 0;
    // Level in the low five bits, interval code in the high three: level 3 with code 1 gives 35.
    // The lambda writes into the fixed part, so a call after that part was put still takes effect
    // through Finish.
    auto setInterval = [&](int code) { priority = BYTE((level & 0x1F) | ((code & 7) << 5)); };
    setInterval(interval);

    RecordWriter record(s, fixed);
    record.Put(fixed, kFixedSize);
    record.Put(static_cast<const char*>(text), DWORD(text.GetLength()));

    const std::vector<DWORD> deleted = ExceptionDays(e, TRUE);
    const std::vector<DWORD> added = ExceptionDays(e, FALSE);
    VLDate start = rule.startDate, end = rule.untilDate;
    // A single date without exceptions is complete in its fixed part; other events carry a start
    // and an end pair.
    const BOOL dates = !(deleted.empty() && added.empty() && e.strategy == 0);
    if (dates) {
        if (ReadWord(fixed + 4) == 0) PutWord(fixed + 4, 2);
        if (start.JulianDate() < s.firstDay) {
            // A counted text counts from the original start, so that start stays even before the
            // range, and ExportEnd reports it.
            if (counts) {
                s.keptStart = TRUE;
            } else {
                // The file counts every n-th time from its start: a start in the range's first days
                // that is not itself an occurrence would shift every later one.
                start.SetDate(FirstBareOccurrence(e, s.firstDay, s.lastDay));
            }
        }
        if (end.JulianDate() > s.lastDay) end.SetDate(s.lastDay);
        if (position != kNoWeekdayRule && weekday <= 6 && start.IsValidDate() && end.IsValidDate()) {
            // Six steps reach any weekday: from a Wednesday (3), a rule for Monday (1) takes five.
            // The start moves forward and the end back, so the range doesn't grow.
            for (int i = 0; i < 6 && start.Weekday() != weekday; ++i)
                start.SetDate(start.JulianDate() + 1);
            for (int i = 0; i < 6 && end.Weekday() != weekday; ++i)
                end.SetDate(end.JulianDate() - 1);
        }
        record.PutPair(start, anniversary ? 1 : 0);
        record.PutPair(end);
    }

    const CGraphicStyle& pictureStyle = e.styleOverride.graphicStyle;
    BYTE style[4] = {};
    style[0] = BYTE(DosStyleNumber(category, s.strings.Get(kStylePrefix)));
    if (e.bannerData.effect == 1)
        style[1] = 1;
    else if (e.bannerData.dayFlags & 4)
        style[1] = 2;
    else if (e.bannerData.dayFlags & 2)
        style[1] = 3;
    BYTE& pictureCode = style[2];
    CString extension;
    char baseName[8];
    std::memset(baseName, ' ', sizeof baseName);
    const WORD format = pictureStyle.GetFormat();
    const int dot = picture.Find('.');
    if (format > 1 && dot >= 0) {
        const CString ext = picture.Mid(dot);
        if (s.variant == 6 || ext.CompareNoCase(".pcx") == 0) {
            const int slash = picture.Left(dot).ReverseFind('\\');
            const CString base = ToOem(picture.Mid(slash + 1, std::min(dot - slash - 1, 8)));
            std::memcpy(baseName, static_cast<const char*>(base), size_t(base.GetLength()));
            pictureCode = s.variant == 6 ? 1 : format == 2 ? 2 : format == 3 ? 3 : 1;
            // Four characters at most leave a zero in the five bytes the extension has in the last
            // block; an empty one stands for .PCX.
            if (s.variant == 6 && ext.CompareNoCase(".pcx") != 0) extension = ext.Left(4);
        }
    }
    style[3] = BYTE(s.variant == 5 ? 1 : s.variant == 6 ? 6 : 0);
    record.Put(style, 4);
    if (pictureCode) record.Put(baseName, 8);

    const BYTE r = rule.weekendMode;
    if (r != 0) {
        // With interval code 0 the bits are free for the weekend rule. Otherwise they hold the
        // interval, and the days the rule drops are written out as deleted dates: working days for
        // rule 5, weekend days for the others.
        if (interval == 0) {
            setInterval(r == 5 ? 5 : 4);
        } else if (dates) {
            WalkBareRule(e, start.JulianDate(), end.JulianDate(), [&](DWORD d) {
                const int wd = VLDate(d).Weekday();
                const BOOL weekend = wd == 0 || wd == 6;
                if (r == 5 ? !weekend : weekend) {
                    record.PutPair(VLDate(d));
                    record.AddPair();
                }
            });
        }
    }
    for (DWORD d : deleted) {
        record.PutPair(VLDate(d));
        record.AddPair();
    }

    if (s.variant == 5 || s.variant == 6) {
        BYTE colour[3] = {};
        if ((e.bannerData.dayFlags & 4) && e.bannerData.dayColor != 0)
            colour[0] = RgbToCmy(e.bannerData.dayColor);
        else if (e.bannerData.effect == 1 && e.bannerData.effectColor != 0)
            colour[0] = RgbToCmy(e.bannerData.effectColor);
        else if (s.variant == 5 && pictureCode && pictureStyle.GetColorOverride() != 0)
            colour[0] = RgbToCmy(pictureStyle.GetColorOverride());
        PutWord(colour + 1, rule.endTime < 0 ? 0xFFFF : WORD(rule.endTime));
        record.Put(colour, 3);
    }
    if (s.variant == 6) {
        BYTE block[7] = {};
        block[0] = pictureStyle.GetColorSource() == 1 ? 7 : RgbToCmy(pictureStyle.GetColorOverride());
        block[1] = BYTE(format == 2 ? 1 : format == 3 ? 2 : 0);
        std::memcpy(block + 2, static_cast<const char*>(extension), size_t(extension.GetLength()));
        record.Put(block, 7);
    }
    record.Finish();

    // Rules 1 to 3 move a weekend occurrence: 1 back to Friday, 2 on to Monday, 3 to the nearer of
    // the two, so Saturday goes to Friday and Sunday to Monday. The moved days follow as one-day
    // records, which must wait for Finish because they write to the same file.
    if (r >= 1 && r <= 3 && dates) {
        WalkBareRule(e, start.JulianDate(), end.JulianDate(), [&](DWORD d) {
            const int wd = VLDate(d).Weekday();
            if (wd == 0)
                ExportOneDay(e, r == 1 ? d - 2 : d + 1, category, picture);
            else if (wd == 6)
                ExportOneDay(e, r == 2 ? d + 2 : d - 1, category, picture);
        });
    }
    for (DWORD d : added)
        ExportOneDay(e, d, category, picture);
    return 1;
}

} // namespace

ExportState& Exporting() {
    return g_export;
}

} // namespace cal

using namespace cal;

extern "C" {

__attribute__((visibility("default"))) int Export(CFile* file, const char* title, CEventList*, DWORD firstDay,
                                                  DWORD lastDay, WORD n) {
    ExportState& s = Exporting();
    s.active = FALSE;
    if (!file || !s.strings.Load(Module())) return 0;
    s.file = file;
    s.firstDay = std::max(firstDay, kFirstDay);
    s.lastDay = std::min(lastDay, kLastDay);
    char value[501] = {};
    const CString key = VLFormat("EXPORT%u", unsigned(n));
    char section[64] = {}, ini[64] = {};
    LoadString(Module(), kIniSection, section, sizeof section);
    LoadString(Module(), kIniFile, ini, sizeof ini);
    GetPrivateProfileString(section, key, "", value, sizeof value, ini);
    // A 5 in the setting wins over a 6; without either, the records carry no colour block.
    s.variant = std::strchr(value, '5') ? 5 : std::strchr(value, '6') ? 6 : 0;
    s.count = 0;
    s.longest = 0;
    s.keptStart = FALSE;

    const CString oem = ToOem(CString(title ? title : ""));
    std::memset(s.header, ' ', 27);
    std::memcpy(s.header, static_cast<const char*>(oem), size_t(std::min(oem.GetLength(), 26)));
    s.header[27] = kPackedFlag;
    PutWord(s.header + 28, kMagicU);
    // Holds the place; ExportEnd writes the true size and count over it.
    WriteHeader(s, 0, 0);
    s.active = TRUE;
    return 1;
}

__attribute__((visibility("default"))) int ExportEvent(VLEvent* event, const char* category, const char* picture) {
    ExportState& s = Exporting();
    if (!s.active || !event) return 0;
    // Splits and one-day records change the event they work on: never the caller's.
    VLEvent copy(*event);
    return ExportOne(copy, CString(category ? category : ""), CString(picture ? picture : ""));
}

__attribute__((visibility("default"))) int ExportEnd() {
    ExportState& s = Exporting();
    if (!s.active) return 0;
    BYTE zero[2] = {};
    s.file->Write(zero, 2);
    const DWORD end = s.file->GetPosition();
    s.file->SeekToBegin();
    // The size is stored in units of 8 bytes and rounded up past the longest record: 100 bytes
    // give 13, which the import reads as 104.
    WriteHeader(s, WORD(s.longest / 8 + 1), WORD(s.count));
    s.file->Seek(LONG(end), CFile::begin);
    s.active = FALSE;
    s.strings.Free();
    return s.keptStart;
}

} // extern "C"
