#pragma once
// The state of the DOS calendar converter: one import and one export at a time, each with its own copy of
// the plug-in's strings.

#include "converters/ImportFields.h"

#include "VLDate.h"
#include "data/VLBannerData.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "data/VLStyleOvride.h"

#include <vector>

namespace cal {

constexpr int kHeaderSize = 34;
constexpr int kFixedSize = 12;
constexpr WORD kMagicU = 0x551A;
constexpr WORD kMagicT = 0x541A;
constexpr BYTE kPackedFlag = 0x1A;
constexpr WORD kAnyYear = 0xFFFE;
constexpr BYTE kNone = 0xFE;
constexpr BYTE kNoWeekdayRule = 0xFF;
constexpr int kFieldCount = 18;
constexpr int kNameMax = 255;
constexpr int kWrittenNameMax = 50;

// Own string ids.
enum : UINT {
    kPriorityLetters = 0,
    kFirstMonthName = 1,
    kFirstFieldName = 21,
    kErrorName = 39,
    kCountCode = 40,
    kRemPrefix = 41,
    kStylePrefix = 42,
    kBirthdayCode = 43,
    kAnnivCode = 44,
    kBirthAnnivCode = 45,
    kBirthdayText = 46,
    kAnnivText = 47,
    kBirthAnnivText = 48,
    kIniSection = 53,
    kIniFile = 54,
    kDescription = 57,
    kTooLarge = 58,
};
constexpr int kBlockStrings = 49;

// Field ids of the calendar program, by place in the list.
enum Field : WORD {
    kEventName = 885,
    kStartDate = 1569,
    kTime = 868,
    kEndTime = 871,
    kFrom = 875,
    kTo = 876,
    kPriority = 882,
    kDayOfWeek = 874,
    kFrequency = 877,
    kPosition = 878,
    kStyle = 881,
    kPicture = 883,
    kPictureStyle = 887,
    kBanner = 884,
    kExclusions = 879,
    kColor = 889,
    kWeekend = 891,
    kHidden = 890,
};
extern const WORD kFieldIds[kFieldCount];

// Strings 0-48 in one moveable block, with a pointer to each.
class StringBlock {
public:
    StringBlock() = default;
    StringBlock(const StringBlock&) = delete;
    StringBlock& operator=(const StringBlock&) = delete;
    ~StringBlock() { Free(); }

    BOOL Load(HINSTANCE module);
    void Free();
    BOOL Loaded() const { return m_block != nullptr; }
    const char* Get(UINT id) const { return id < kBlockStrings && m_block ? m_strings[id] : ""; }

private:
    HGLOBAL m_block = nullptr;
    const char* m_strings[kBlockStrings] = {};
};

// What one record of the file gave.
struct ImportRecord {
    VLEventRule rule;
    VLBannerData banner;
    VLStyleOvride style;
    CString name;
    CString category;
    CString picture;
    HGLOBAL exclusions = nullptr;

    void Clear();
    void DropExclusions();
};

struct ImportState {
    BOOL open = FALSE;
    CFile* file = nullptr;
    BYTE header[kHeaderSize] = {};
    BOOL packed = FALSE;
    WORD count = 0;
    std::vector<BYTE> record;
    std::vector<DWORD> offsets;
    WORD known = 0;
    StringBlock strings;
    ImportRecord current;

    void Close();
};

struct ExportState {
    BOOL active = FALSE;
    CFile* file = nullptr;
    DWORD firstDay = 0;
    DWORD lastDay = 0;
    int variant = 0;
    BYTE header[kHeaderSize] = {};
    DWORD count = 0;
    DWORD longest = 0;
    BOOL keptStart = FALSE;
    StringBlock strings;
};

HINSTANCE Module();
void SetModule(HINSTANCE module);
ImportState& Import();
ExportState& Exporting();

// Day number of a (year, day of the year from 0) pair; 0 when the pair gives no date.
DWORD PairToDay(WORD year, WORD dayOfYear);
// Parses a record body of `length` bytes; FALSE for a record whose parts run past its end.
BOOL ParseRecord(const BYTE* body, DWORD length, BOOL packed, ImportRecord& out);

inline WORD ReadWord(const BYTE* p) {
    return WORD(p[0] | (p[1] << 8));
}
inline void PutWord(BYTE* p, WORD w) {
    p[0] = BYTE(w);
    p[1] = BYTE(w >> 8);
}

} // namespace cal
