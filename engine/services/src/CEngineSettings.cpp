/*
 * Moves the engine's settings between section General of the settings store and the members of
 * CEngineSettings. Small readers turn stored numbers, letters and y/n texts into WORD values, with
 * limits where a range is given. LoadEngineSettings needs m_ProgramDir set beforehand. It settles
 * a data folder first, then the event list path, because each serves as the default for paths read
 * after it. UpdateUpbeamIni writes part of the members back, in forms the load can read again.
 */
#include "services/CEngineSettings.h"

#include "data/PaperStocks.h"
#include "velbase/VLRegistry.h"

#include "base/Clock.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Key names in section General, by the velres string that holds them.
enum : UINT {
    kGraphicsPath = 948,
    kEventListPath = 949,
    kCategoriesPath = 952,
    kCalendarPath = 953,
    kAutoSaveSpan = 954,
    kAutoSave = 955,
    kAutoUpdate = 956,
    kUpdateSpan = 957,
    kMarkListsWithNotes = 958,
    kLastYear = 959,
    kDefaultPriority = 962,
    kDisplayUpdateDlg = 963,
    kScreenRes = 964,
    kHyphenZone = 965,
    kMinWordLength = 966,
    kFormSizeScale = 967,
    kColumnWidthTestString = 968,
    kEventMarginX = 969,
    kEventMarginY = 970,
    kSecondLineIndentPercent = 971,
    kCategoryConflict = 972,
    kMinColumnWidth = 977,
    kDisableHyphenation = 979,
    kImportExportDelimitor = 980,
    kPictureBorder = 981,
    kMagnify = 990,
    kMinNoteHeight = 991,
    kBigPictureDescMargin = 995,
    kBigPictureBorderMargin = 996,
    kMidpointMargin = 997,
    kBigPicturePercent = 998,
    kSecondLineIndentMax = 999,
    kHeaderMargin = 1004,
    kFooterMargin = 1005,
    kNoteLines = 1006,
    kAlwaysUsePropertySheet = 1598,
    kAutolink = 1599,
    kDefaultDuration = 1600,
    kSaveImagesInFiles = 26241,
};
// Other texts.
enum : UINT {
    kCategoryFileName = 126,
    kFirstImportDescription = 852,
    kFirstExportDescription = 912,
    kCategoryConflictNames = 974, // "Dialog", "Use", "Ignore"
    kColumnWidthSample = 1022,
};

const CString General() {
    return VLRegistry::GetSectionGeneral();
}

// The limits are applied to the int before it is narrowed, so both bounds must lie within 0-65535.
WORD Clamp(int v, int lo, int hi) {
    return WORD(v < lo ? lo : v > hi ? hi : v);
}

// Keeps the low 16 bits of the stored number and sets no limits: -1 comes back as 65535.
WORD ReadNumber(UINT key, int def) {
    return WORD(VLRegistry::Read(General(), key, def));
}
WORD ReadClamped(UINT key, int def, int lo, int hi) {
    return Clamp(VLRegistry::Read(General(), key, def), lo, hi);
}

// The first character decides: "Yes" and "y" give 1, while "1", "true" or an empty text give 0.
// Flags stored as digits therefore go through ReadNumber instead.
WORD ReadYesNo(UINT key, LPCSTR def) {
    CString v = VLRegistry::Read(General(), key, def);
    return WORD(!v.IsEmpty() && (v[0] == 'Y' || v[0] == 'y'));
}

void WriteYesNo(UINT key, WORD flag) {
    VLRegistry::Write(General(), key, flag ? "y" : "n");
}

void WriteUnsigned(UINT key, unsigned v) {
    CString s;
    s.Format("%u", v);
    VLRegistry::Write(General(), key, s);
}

// Writes "<prefix><n>" for each description string that exists, numbered by its place, and the count,
// unless the section already lists converters.
void SeedConverters(LPCSTR section, LPCSTR countKey, LPCSTR prefix, UINT firstString, int strings) {
    // A count other than 0 means the section was filled before; leaving here keeps its entries as
    // they are.
    if (VLRegistry::Read(section, countKey, 0) != 0) return;
    int count = 0;
    for (int i = 0; i < strings; ++i) {
        CString text;
        // A missing string is skipped but its number is not reused. If the third of eight import
        // strings is missing, the keys are IMPORT1, IMPORT2, IMPORT4 to IMPORT8 and the count is
        // 7.
        if (!text.LoadString(firstString + UINT(i))) continue;
        CString key;
        key.Format("%s%d", prefix, i + 1);
        VLRegistry::Write(section, key, text);
        ++count;
    }
    VLRegistry::Write(section, countKey, count);
}

int CurrentYear() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return st.wYear;
}

} // namespace

// The program folder when it can be written to, else a folder below XDG_DATA_HOME, or below
// .local/share in HOME when that variable is unset or empty. Each failure on the way falls back to
// the program folder, so the caller has to expect a folder that cannot be written to. The test
// runs on the native path, but the result is a DOS path again.
VLPath CEngineSettings::DefaultDataDir(const VLPath& programDir) {
    std::string native = VLDosToNative(programDir);
    if (!native.empty() && access(native.c_str(), W_OK) == 0) return programDir;
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = std::string(home) + "/.local/share";
    if (data.empty()) return programDir;
    data += "/Norvane/Vellora";
    if (!VLMakeDirs(data)) return programDir;
    CString dos = VLNativeToDos(data);
    return VLPath::AddSlash(dos);
}

void CEngineSettings::LoadEngineSettings() {
    InitPaperStockConversion(*this);
    const VLPath dataDir = DefaultDataDir(m_ProgramDir);

    // Read before the category and calendar paths, which use it as their default: someone who sets
    // only this path moves those two along with it. The picture path defaults to the data folder
    // instead.
    m_EventListPath = VLRegistry::ReadSectionGeneralPath(kEventListPath, dataDir);
    m_CurrentEventListDir = m_EventListPath;

    // The descriptions are consecutive strings: 852-859 for the imports and 912-917 for the
    // exports.
    SeedConverters(VLRegistry::GetSectionImport(), "NumberOfImports", "IMPORT", kFirstImportDescription, 8);
    SeedConverters(VLRegistry::GetSectionExport(), "NumberOfExports", "EXPORT", kFirstExportDescription, 6);

    CString categories = VLRegistry::ReadSectionGeneralPath(kCategoriesPath, m_EventListPath);
    // The file name is joined directly to this text, so the folder must end in a slash first.
    VLPath::AddSlash(categories);
    CString styleFile;
    styleFile.LoadString(kCategoryFileName);
    m_CategoryFile = categories + styleFile;

    m_GraphicsPath = VLRegistry::ReadSectionGeneralPath(kGraphicsPath, dataDir);
    m_CurrentGraphicsDir = m_GraphicsPath;
    m_CalendarPath = VLRegistry::ReadSectionGeneralPath(kCalendarPath, m_EventListPath);

    m_bAutoSave = WORD(ReadNumber(kAutoSave, 0) != 0);
    m_bAutoUpdate = WORD(ReadNumber(kAutoUpdate, 0) != 0);
    m_nUpdateSpan = ReadNumber(kUpdateSpan, 15);
    m_bDisplayUpdateDlg = ReadYesNo(kDisplayUpdateDlg, "n");
    m_nAutoSaveSpan = ReadNumber(kAutoSaveSpan, 15);
    m_nScreenRes = ReadNumber(kScreenRes, 0);
    m_bMarkListsWithNotes = WORD(ReadNumber(kMarkListsWithNotes, 0) != 0);
    // No year would make every open-ended repeat stop at its first date; a far one lets a daily event
    // exhaust a list's occurrences. Ten years on from now.
    m_nLastYear = ReadNumber(kLastYear, 0);
    if (m_nLastYear == 0) m_nLastYear = WORD(CurrentYear() + 10);
    m_nHyphenZone = ReadClamped(kHyphenZone, 30, 10, 100);
    m_nMinWordLength = ReadClamped(kMinWordLength, 7, 3, 10);

    CString priority = VLRegistry::Read(General(), kDefaultPriority, "*");
    // Letters A-Z in either case become 1-26: "c" is raised to "C" and gives 3. Any other text,
    // the default "*" and an empty one included, gives 26, the same as "Z".
    char p = priority.IsEmpty() ? 0 : priority[0];
    if (p >= 'a' && p <= 'z') p = char(p - 'a' + 'A');
    m_nDefaultPriority = WORD(p >= 'A' && p <= 'Z' ? p - 'A' + 1 : 26);

    CString duration = VLRegistry::Read(General(), kDefaultDuration, "60");
    int minutes = 60;
    // Leading digits are enough: "45 min" gives 45. A text that does not start with a number gives
    // 60.
    if (std::sscanf(duration, "%d", &minutes) != 1) minutes = 60;
    m_nDefaultDuration = WORD(minutes);

    m_bFormSizeScale = ReadYesNo(kFormSizeScale, "Y");
    m_bAlwaysUsePropertySheet = ReadYesNo(kAlwaysUsePropertySheet, "N");
    m_bAutolink = ReadYesNo(kAutolink, "Y");
    m_bSaveImagesInFiles = ReadYesNo(kSaveImagesInFiles, "N");

    m_strColumnWidthTest = VLRegistry::Read(General(), kColumnWidthTestString, "");
    // A sample of fewer than two characters is replaced by the string resource. The length is
    // taken afterwards, so it belongs to the text really in use, and counts at most ten
    // characters.
    if (m_strColumnWidthTest.GetLength() < 2) m_strColumnWidthTest.LoadString(kColumnWidthSample);
    m_nColumnTestLength = WORD(std::min(m_strColumnWidthTest.GetLength(), 10));

    m_nEventMarginX = ReadClamped(kEventMarginX, 6, 0, 20);
    m_nEventMarginY = ReadClamped(kEventMarginY, 4, 0, 20);
    m_nSecondLineIndentPercent = ReadClamped(kSecondLineIndentPercent, 8, 0, 50);

    CString conflict = VLRegistry::Read(General(), kCategoryConflict, "d");
    char c = conflict.IsEmpty() ? 0 : conflict[0];
    // The first letter chooses: "u" gives 1, "i" gives 2, anything else 0. The numbers follow the
    // order of the strings from kCategoryConflictNames on, which UpdateUpbeamIni relies on when it
    // writes the name back.
    m_nCategoryConflict = WORD(c == 'i' || c == 'I' ? 2 : c == 'u' || c == 'U' ? 1 : 0);

    int minColumn = VLRegistry::Read(General(), kMinColumnWidth, 100);
    // A width below 1 goes back to the default of 100, not to the nearest allowed value; there is
    // no upper limit apart from the WORD.
    m_nMinColumnWidth = WORD(minColumn < 1 ? 100 : minColumn);

    // Compared unsigned: a negative value counts as large.
    unsigned magnify = unsigned(VLRegistry::Read(General(), kMagnify, 126));
    // ReadClamped would turn -5 into 50; this comparison turns it into 200.
    m_nMagnify = WORD(magnify < 50u ? 50u : magnify > 200u ? 200u : magnify);

    m_bDisableHyphenation = ReadYesNo(kDisableHyphenation, "n");
    CString delimiter = VLRegistry::Read(General(), kImportExportDelimitor, ",");
    // Only the first character counts, and an empty entry means a comma.
    m_chImportExportDelimiter = delimiter.IsEmpty() ? ',' : delimiter[0];
    m_nPictureBorder = ReadClamped(kPictureBorder, 4, 0, 100);
    m_nMinNoteHeight = ReadNumber(kMinNoteHeight, 20);
    m_nBigPictureDescMargin = ReadClamped(kBigPictureDescMargin, 4, 0, 100);
    m_nBigPictureBorderMargin = ReadClamped(kBigPictureBorderMargin, 4, 0, 100);
    m_nMidpointMargin = ReadClamped(kMidpointMargin, 4, 0, 100);
    m_nBigPicturePercent = ReadClamped(kBigPicturePercent, 50, 10, 80);
    m_nSecondLineIndentMax = ReadNumber(kSecondLineIndentMax, 15);
    m_nHeaderMargin = ReadClamped(kHeaderMargin, 10, 0, 100);
    m_nFooterMargin = ReadClamped(kFooterMargin, 5, 0, 100);
    m_nNoteLines = ReadClamped(kNoteLines, 22, 1, 100);
}

// Only part of what LoadEngineSettings reads is written. The category path, margins, hyphenation
// limits and magnification, among others, are left out, so values set by hand in the store
// survive. A setting that the program lets the user change needs a line here to be kept.
void CEngineSettings::UpdateUpbeamIni() {
    VLRegistry::Write(General(), kGraphicsPath, m_GraphicsPath);
    VLRegistry::Write(General(), kEventListPath, m_EventListPath);
    VLRegistry::Write(General(), kCalendarPath, m_CalendarPath);
    WriteUnsigned(kAutoSaveSpan, m_nAutoSaveSpan);
    // The flags that LoadEngineSettings reads with ReadNumber are written as digits; those it
    // reads with ReadYesNo go through WriteYesNo. The two sides must change together.
    VLRegistry::Write(General(), kAutoSave, m_bAutoSave ? "1" : "0");
    VLRegistry::Write(General(), kAutoUpdate, m_bAutoUpdate ? "1" : "0");
    WriteUnsigned(kUpdateSpan, m_nUpdateSpan);
    WriteUnsigned(kScreenRes, m_nScreenRes);
    VLRegistry::Write(General(), kMarkListsWithNotes, m_bMarkListsWithNotes ? "1" : "0");
    WriteYesNo(kDisplayUpdateDlg, m_bDisplayUpdateDlg);
    // When the store held 0, this is the year worked out at load. A load in 2030 gives 2040, and
    // once that is written, later loads find 2040 and no longer count from the clock.
    WriteUnsigned(kLastYear, m_nLastYear);
    CString priority("*");
    // The reverse of the load: 3 + 64 is the code of "C". 26 is written as "*", so a stored "Z"
    // turns into "*" but still loads as 26.
    if (m_nDefaultPriority >= 1 && m_nDefaultPriority <= 25)
        priority = CString(char(m_nDefaultPriority + 64), 1);
    VLRegistry::Write(General(), kDefaultPriority, priority);
    CString duration;
    duration.Format("%d", int(m_nDefaultDuration));
    VLRegistry::Write(General(), kDefaultDuration, duration);
    CString conflict;
    // The value is added to a string id, so it must stay within 0-2. The strings must begin with
    // the letters the load tests for.
    conflict.LoadString(kCategoryConflictNames + m_nCategoryConflict);
    VLRegistry::Write(General(), kCategoryConflict, conflict);
    WriteYesNo(kFormSizeScale, m_bFormSizeScale);
    WriteYesNo(kAlwaysUsePropertySheet, m_bAlwaysUsePropertySheet);
    WriteYesNo(kAutolink, m_bAutolink);
    WriteYesNo(kSaveImagesInFiles, m_bSaveImagesInFiles);
}
