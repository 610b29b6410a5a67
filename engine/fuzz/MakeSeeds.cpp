// Writes the seed corpora of the engine's fuzz targets with the engine's own writers: event lists of
// every kind of rule, with notes, categories and exceptions; a new calendar document as a file and as
// its "Contents" stream; category files with and without a picture.
//   engine_fuzz_seeds <ve3 folder> <vl3 folder> <category folder>

#include "EngineFuzzWorld.h"

#include "AppLinks.h"
#include "data/CEmbeddedObjList.h"
#include "data/CEventList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/VLEventRule.h"

#include "VLDate.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that could not be opened leaves the stream failed, so the one test after the write covers
// the opening too and ends the program with status 1.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs fn over a storing archive and returns the bytes. The archive buffers what it is given, so
// it is closed in its own scope before the file's length is taken and the file is read back from
// the start.
std::string Stored(const std::function<void(CArchive&)>& fn) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        fn(ar);
        ar.Close();
    }
    std::string out(f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(out.data(), UINT(out.size()));
    return out;
}

// Starts from the default rule and sets one date: Rule(1996, 6, 5) gives day 5, a month set
// holding only June, and year 1996. A year of 0 makes the rule repeat every year.
VLEventRule Rule(int y, int m, int d) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.dayOfMonth = char(d);
    r.months = MakeMonthSet(BYTE(m));
    r.year = short(y);
    return r;
}

// Takes its dates year first, while SetDate wants day, month, year, hence the turned order below.
VLEventRule Range(WORD y0, BYTE m0, BYTE d0, WORD y1, BYTE m1, BYTE d1) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.startDate.SetDate(d0, m0, y0);
    r.untilDate.SetDate(d1, m1, y1);
    return r;
}

// The table holds the bare pointer from here on, and ResetEngineWorld deletes the style. The
// returned position is what events and GetStylePtr use to name the category.
POSITION AddCategory(const char* name, COLORREF color) {
    auto* s = new CEventStyle;
    s->SetToDefaultNormal();
    s->Name() = name;
    s->SetTextColor(color);
    return AppCategories().AddStyle(s);
}

// Each block creates a list in the engine, fills it, stores it through its own Serialize and
// destroys it before the next one is made.
void EventLists(const std::string& dir) {
    // One event, as the smallest list.
    {
        const WORD l = CreateEventList("One", "C:\\ONE.VE3", 7);
        VLEventRule r = Rule(1996, 6, 5);
        GetEventList(l)->AddEvent(r, "Birthday", 1);
        Write(dir + "/one-date.ve3", Stored([&](CArchive& ar) { GetEventList(l)->Serialize(ar); }));
        DestroyEventList(l);
    }
    // Every kind of rule, texts with notes, a second category, an exception and an added day.
    {
        POSITION work = AddCategory("Work", RGB(200, 0, 0));
        const WORD l = CreateEventList("Mixed rules", "C:\\MIXED.VE3", 7);
        CEventList& list = *GetEventList(l);
        VLEventRule daily = Range(1996, 1, 1, 1996, 1, 31);
        const WORD e1 = list.AddEvent(daily, "Every day of January", "with a note", work, 1);
        VLEventRule weekly = Range(1995, 1, 1, 2000, 12, 31);
        // Weekdays count from Sunday as 1, so 2 and 4 are the Monday and Wednesday of the event's
        // text.
        weekly.weekdays = MakeDayOfWeek(2) | MakeDayOfWeek(4);
        weekly.interval = 2;
        weekly.intervalWeeks = TRUE;
        list.AddEvent(weekly, "Mondays and Wednesdays, every other week", 1);
        VLEventRule nth = Range(1990, 1, 1, 2010, 12, 31);
        nth.weekdays = MakeDayOfWeek(3);
        // Position 2 together with weekday 3 picks the second Tuesday, and the full month set
        // repeats it in every month of the range.
        nth.positions = MakePosition(2);
        nth.months = kAllMonths;
        list.AddEvent(nth, "Second Tuesday", "", work, 1);
        VLEventRule yearly = Rule(0, 12, 25);
        // Times are minutes after midnight: 13 * 60 + 45 is 825, a quarter to two in the
        // afternoon, and the end is 900.
        yearly.startTime = 13 * 60 + 45;
        yearly.endTime = 15 * 60;
        list.AddEvent(yearly, "Every 25 December", 1);
        VLEventRule last = Range(1996, 1, 1, 1999, 12, 31);
        // Day -1 stands for the last day of a month, whatever its length.
        last.dayOfMonth = -1;
        last.months = kAllMonths;
        last.weekendMode = 2;
        list.AddEvent(last, "Last day of the month, off weekends", 1);
        // Read day first, 10 January lies inside the daily rule's range, so the exception removes
        // a real occurrence; 3 February lies after its end on 31 January, so the added day is new.
        VLDate gone(10, 1, 1996), added(3, 2, 1996);
        // An event is addressed by its list in the high word and its index in the low word: list
        // 1, event 2 is 0x00010002. The cast comes before the shift to keep the arithmetic
        // unsigned.
        AddException(DWORD(l) << 16 | e1, gone);
        AddOccurrence(DWORD(l) << 16 | e1, added);
        Write(dir + "/mixed-rules.ve3", Stored([&](CArchive& ar) { list.Serialize(ar); }));
        DestroyEventList(l);
    }
    // An empty list.
    {
        const WORD l = CreateEventList("", "", 7);
        Write(dir + "/empty.ve3", Stored([&](CArchive& ar) { GetEventList(l)->Serialize(ar); }));
        DestroyEventList(l);
    }
    // Drops the "Work" category, which would otherwise still be in the table when the documents
    // and category files are written.
    ResetEngineWorld();
}

void Documents(const std::string& dir) {
    auto doc = NewFuzzDocument();
    doc->OnNewDocument();
    doc->Desc() = "A calendar";
    Write(dir + "/new-contents.bin", Stored([&](CArchive& ar) {
              ar.m_pDocument = doc.get();
              doc->Serialize(ar);
          }));
    if (!doc->OnSaveDocument("C:\\NEW.VL3")) std::exit(1);
    Write(dir + "/new.vl3", ReadFile(FuzzNativePath("NEW.VL3")));
    // The same document is changed and saved again, so this seed starts from the state of new.vl3
    // with another layout type and zoom.
    doc->SetLayoutType(0);
    doc->SetZoomPercent(150);
    if (!doc->OnSaveDocument("C:\\YEAR.VL3")) std::exit(1);
    Write(dir + "/year-zoomed.vl3", ReadFile(FuzzNativePath("YEAR.VL3")));
    // The document goes before the category and picture tables are emptied, the same order the
    // document fuzz target keeps.
    doc.reset();
    ResetEngineWorld();
}

// WriteStyleFile writes the engine's current table to one fixed file, so each version must be
// copied out before the next write replaces it. The first holds the default alone, as the
// preceding reset left it; the second adds "Holidays" and "Pictured", which makes three.
void Categories(const std::string& dir) {
    const std::string file = FuzzNativePath("prog/VLSTYLE3.VLY");
    WriteStyleFile();
    Write(dir + "/default.vly", ReadFile(file));
    AddCategory("Holidays", RGB(0, 128, 0));
    POSITION pictured = AddCategory("Pictured", RGB(0, 0, 255));
    CEventStyle* s = AppCategories().GetStylePtr(pictured);
    s->SetGraphic(AppEmbeddedPictures().AddGraphicFromFilename(VLPath("C:\\PICS\\FLOWERS.PCX")));
    WriteStyleFile();
    Write(dir + "/three-with-picture.vly", ReadFile(file));
    // Leaves the program folder without a category file, as the start-up does.
    std::remove(file.c_str());
    ResetEngineWorld();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <ve3 folder> <vl3 folder> <category folder>\n", argv[0]);
        return 2;
    }
    StartEngineForFuzzing();
    EventLists(argv[1]);
    Documents(argv[2]);
    Categories(argv[3]);
    return 0;
}
