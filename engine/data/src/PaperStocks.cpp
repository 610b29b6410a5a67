/*
 * Loads the paper stocks from a registry section, one delimited text per stock, and writes them
 * back in the same form. InitPaperStock rebuilds the table inside the settings, starting with a
 * built-in stock that also serves as the template for the others, and stores the table if the
 * section had no values. FormatPaperStock and ReadStockFields must keep the same field order,
 * since the fields carry no names. Lengths are held as whole hundredths and become decimal text
 * only in the registry.
 */
#include "data/PaperStocks.h"

#include "services/CEngineSettings.h"
#include "services/EngineUtil.h"
#include "velbase/CWindowsRegistry.h"
#include "velbase/VLRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT IDS_PAPERSTOCK_SECTION = 178;
constexpr UINT IDS_BUILTIN_STOCK = 179;
// Not in any string table: the first key is then number 0.
constexpr UINT IDS_FIRST_STOCK_KEY = 26102;
// A value needs this many separators of one kind to be read at all.
constexpr int kMinSeparators = 15;

// A missing string becomes empty text, which callers rely on: no section name means no registry
// access, and no first key means number 0.
CString LoadText(UINT id) {
    CString s;
    if (!s.LoadString(id)) s.Empty();
    return s;
}

int FirstKeyNumber() {
    CString s = LoadText(IDS_FIRST_STOCK_KEY);
    return s.IsEmpty() ? 0 : std::atoi(s);
}

CString StockKey(int n) {
    CString key;
    key.Format("Stock%d", n);
    return key;
}

int CountOf(const CString& s, char ch) {
    int n = 0;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] == ch) ++n;
    return n;
}

// The sign is written apart from the digits because -50 / 100 is 0 and would lose it: -50 becomes
// "-0.50". Negating as unsigned also holds for the lowest int.
void AppendMeasure(CString& out, int value, char decimal, char sep) {
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    CString part;
    part.Format("%s%u%c%02u%c", value < 0 ? "-" : "", magnitude / 100, decimal, magnitude % 100, sep);
    out += part;
}

// 1 to 4; a 16-bit value of 100 or more (negative ones among them) is taken as 1.
WORD LimitForms(unsigned value) {
    value &= 0xFFFF;
    if (value >= 100 || value == 0) return 1;
    return WORD(value > 4 ? 4 : value);
}

} // namespace

// The table keeps ownership; the pointer is good only until the table is next rebuilt.
CPaperStock* GetPaperStock(const CPaperStockTable& table, int index) {
    if (index < 0 || index >= table.GetSize()) return nullptr;
    return static_cast<CPaperStock*>(table.GetAt(index));
}

CString FormatPaperStock(const CPaperStock& s, char sep, char decimal) {
    CString name = s.name;
    // A separator inside the name would shift every later field, so with ';' the name "A;B" is
    // stored as "A-B".
    name.Replace(sep, '-');
    CString out = name + sep;
    out += s.flag2 ? 'C' : 'T';
    out += sep;
    out += s.landscape ? 'L' : 'P';
    out += sep;
    for (int v : {s.originTop, s.originLeft, s.calendarHeight, s.calendarWidth})
        AppendMeasure(out, v, decimal, sep);
    CString forms;
    // The blank before the second count does no harm on reading, as atoi skips it.
    forms.Format("%u%c %u%c", unsigned(s.across), sep, unsigned(s.down), sep);
    out += forms;
    for (int v : {s.paperHeight, s.paperWidth})
        AppendMeasure(out, v, decimal, sep);
    for (const int* m : {s.calendarMargins, s.paperMargins})
        for (int i = 0; i < 4; ++i)
            AppendMeasure(out, m[i], decimal, sep);
    out += s.metric ? 'M' : 'I';
    return out;
}

// Returns hundredths: "1,234.56" gives 123456 and "8.5" gives 850. A lone comma counts as the
// decimal mark and digits past the second are dropped, so "1,234" gives 123.
int ParseStockMeasure(const CString& token) {
    // The last point or comma is the decimal mark; an earlier one only groups digits.
    const int n = token.GetLength();
    int mark = -1;
    for (int i = 0; i < n; ++i)
        if (token[i] == '.' || token[i] == ',') mark = i;
    auto digit = [&](int i) { return i < n && token[i] >= '0' && token[i] <= '9'; };

    int i = 0;
    while (i < n && (token[i] == ' ' || token[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    long long whole = 0;
    // A stray character ends the number and cancels the fraction, so "12a.5" gives 1200.
    bool clean = true;
    for (const int end = mark < 0 ? n : mark; i < end; ++i) {
        if (token[i] == '.' || token[i] == ',') continue;
        if (!digit(i)) {
            clean = false;
            break;
        }
        // Capped at each digit so that a long run of digits cannot overflow; the product with 100
        // is capped again below.
        whole = std::min<long long>(whole * 10 + (token[i] - '0'), 0x7FFFFFFF);
    }
    int hundredths = 0;
    if (clean && mark >= 0) {
        int k = mark + 1;
        for (int digits = 0; digits < 2; ++digits, ++k)
            hundredths = hundredths * 10 + (digit(k) ? token[k] - '0' : 0);
        // Without a digit right after the mark there is no fraction, even if one follows later.
        if (!digit(mark + 1)) hundredths = 0;
    }
    long long v = std::min<long long>(whole * 100 + hundredths, 0x7FFFFFFF);
    return int(negative ? -v : v);
}

namespace {

// Fills the stock from the tokens after the name; a value that ends early leaves the rest as it is.
void ReadStockFields(CPaperStock& s, CString& value, WORD pos, char sep) {
    CString tok;
    // pos is taken as the place of the separator that ended the last token, hence the + 1. False
    // means the text is used up.
    auto next = [&]() -> bool {
        if (pos >= value.GetLength()) return false;
        pos = WORD(NextToken(WORD(pos + 1), value, tok, sep));
        return true;
    };
    // An empty token keeps the length the stock already has, which for a new stock is the built-in
    // one's.
    auto length = [&](int& field) {
        if (next() && !tok.IsEmpty()) field = ParseStockMeasure(tok);
    };
    auto forms = [&](WORD& field) {
        if (next() && !tok.IsEmpty()) field = WORD(std::atoi(tok));
        // Runs even when no count was read, so an inherited count is brought into range too.
        field = LimitForms(field);
    };
    if (!next()) return;
    // Unlike a length, an empty token here does not keep the old value but clears the flag.
    s.flag2 = tok == "C" || tok == "c";
    if (!next()) return;
    s.landscape = tok == "L" || tok == "l";
    for (int* v : {&s.originTop, &s.originLeft, &s.calendarHeight, &s.calendarWidth})
        length(*v);
    forms(s.across);
    forms(s.down);
    length(s.paperHeight);
    length(s.paperWidth);
    for (int* m : {s.calendarMargins, s.paperMargins})
        for (int k = 0; k < 4; ++k)
            length(m[k]);
    if (next()) s.metric = tok == "M";
}

} // namespace

namespace {

// FALSE when the section held no values at all.
BOOL ReadPaperStockTable(CPaperStockTable& table) {
    // The stocks go before the array forgets them. Pointers from GetPaperStock do not outlive
    // this, and indexes may then name other stocks.
    for (int i = table.GetSize() - 1; i >= 0; --i)
        delete table.GetAt(i);
    table.RemoveAll();
    auto* builtIn = new CPaperStock;
    builtIn->name = LoadText(IDS_BUILTIN_STOCK);
    // Added first so that it has index 0, the one FindStock falls back on.
    table.Add(builtIn);

    CString section = LoadText(IDS_PAPERSTOCK_SECTION);
    if (section.IsEmpty()) return FALSE;
    CRegistryEntryArray entries;
    if (VLRegistry::ReadSection(section, entries) == 0) return FALSE;
    for (int k = 0; k < entries.GetSize(); ++k) {
        CString value = entries[k]->m_strValue;
        // Semicolons are tried first, so that decimal commas in such a value are not taken for
        // separators.
        char sep = CountOf(value, ';') >= kMinSeparators   ? ';'
                   : CountOf(value, ',') >= kMinSeparators ? ','
                                                           : '\0';
        if (!sep) continue;
        CString name;
        WORD pos = NextToken(0, value, name, sep);
        CPaperStock* target = nullptr;
        // An entry with the built-in name changes that stock in place, and entries read after it
        // copy the changed values. Other repeated names each add a stock, of which FindStock finds
        // the first.
        if (name.CompareNoCase(builtIn->name) == 0) {
            target = builtIn;
        } else {
            target = new CPaperStock(*builtIn);
            target->name = name;
            table.Add(target);
        }
        ReadStockFields(*target, value, pos, sep);
    }
    // Also returned when no value could be read, so InitPaperStock then leaves the existing
    // entries as they are.
    return TRUE;
}

} // namespace

void InitPaperStock(CEngineSettings& settings) {
    if (!ReadPaperStockTable(settings)) {
        settings.m_bPaperStocksChanged = 1;
        WritePaperStocks(settings);
    }
    settings.m_bPaperStocksInitialised = TRUE;
}

void WritePaperStocks(const CEngineSettings& settings) {
    const CPaperStockTable& table = settings;
    const char sep = settings.m_chListSeparator ? settings.m_chListSeparator : ';';
    const char decimal = settings.m_chDecimal ? settings.m_chDecimal : '.';
    if (table.GetSize() == 0) return;
    CString section = LoadText(IDS_PAPERSTOCK_SECTION);
    if (section.IsEmpty()) return;
    const int first = FirstKeyNumber();
    // The old keys go first because the loop below may write fewer than it visits.
    for (int i = first; i < table.GetSize(); ++i)
        VLRegistry::DeleteKey(section, StockKey(i));
    int key = first;
    // first is both the first key number and the index of the first stock written; max keeps a
    // negative one from being used as an index. Keys count apart from i, so unnamed stocks leave
    // no gap: if stock 1 of three has no name, stocks 0 and 2 become Stock0 and Stock1.
    for (int i = std::max(first, 0); i < table.GetSize(); ++i) {
        const CPaperStock* s = GetPaperStock(table, i);
        if (!s || s->name.IsEmpty()) continue;
        VLRegistry::Write(section, StockKey(key++), FormatPaperStock(*s, sep, decimal));
    }
}

// Ignores case. An empty or unknown name gives 0 just as a match on the first stock does, so the
// result cannot tell whether the name exists.
int FindStock(const CPaperStockTable& table, const CString& name) {
    if (name.IsEmpty()) return 0;
    for (int i = 0; i < table.GetSize(); ++i) {
        const CPaperStock* s = GetPaperStock(table, i);
        if (s && s->name.CompareNoCase(name) == 0) return i;
    }
    return 0;
}

void InitPaperStockConversion(CEngineSettings& settings) {
    CString measure = CWindowsRegistry::ReadSectionIntl("iMeasure", "1");
    // In the Windows regional settings an iMeasure of 0 means metric; empty text counts as not
    // metric.
    settings.m_bMetric = !measure.IsEmpty() && measure[0] == '0';
}
