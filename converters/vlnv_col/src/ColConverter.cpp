// Column text: values stand in columns found where every non-blank line has a blank at the same place
// (tabs stop every 8), and the layout can be given as text or changed in the converter's own dialog.

#include "TextConverter.h"

#include "resources/Resources.h"
#include "ui/CDialog.h"
#include "ui/WinUser.h"

#include <algorithm>
#include <cstdlib>

namespace textconv {

namespace {

constexpr size_t kTab = 8;
// Widths of the exported columns before the description; each is followed by a blank.
constexpr size_t kWidths[] = {10, 10, 8, 8, 29, 29};

std::vector<size_t> g_columns;
// The file with tabs expanded, one entry per record.
std::vector<std::string> g_lines;

std::string Expand(const std::string& d, size_t begin, size_t end) {
    std::string line;
    for (size_t i = begin; i < end; ++i)
        if (d[i] == '\t')
            line.append(kTab - line.size() % kTab, ' ');
        else
            line += d[i];
    return line;
}

std::string Cut(const std::string& line, size_t begin, size_t end) {
    if (begin >= line.size()) return {};
    return Trim(line.substr(begin, end == std::string::npos ? end : end - begin));
}

void FindColumns() {
    size_t width = 0;
    for (const std::string& l : g_lines)
        width = std::max(width, l.size());
    std::vector<bool> blank(width, true);
    for (const std::string& l : g_lines)
        for (size_t p = 0; p < l.size(); ++p)
            if (l[p] != ' ') blank[p] = false;
    g_columns.clear();
    for (size_t p = 0; p < width; ++p)
        if (!blank[p] && (p == 0 || blank[p - 1])) g_columns.push_back(p);
    if (g_columns.empty()) g_columns.push_back(0);
    // Our own header names fields with blanks in them ("Start Time"): columns that together make one
    // field name, or that lie past the end of such a header, are one column.
    const std::string& head = g_lines.empty() ? std::string() : g_lines[0];
    std::vector<size_t> merged;
    size_t i = 0;
    BOOL header = FALSE;
    while (i < g_columns.size()) {
        size_t take = i;
        for (size_t j = g_columns.size(); j-- > i;) {
            const size_t end = j + 1 < g_columns.size() ? g_columns[j + 1] : std::string::npos;
            if (FieldIdOfName(Cut(head, g_columns[i], end))) {
                take = j;
                header = TRUE;
                break;
            }
        }
        merged.push_back(g_columns[i]);
        i = take + 1;
        while (header && i < g_columns.size() && g_columns[i] >= head.size())
            ++i;
    }
    g_columns = merged;
}

std::string Layout() {
    std::string text;
    for (size_t c : g_columns)
        text += (text.empty() ? "" : ",") + std::to_string(c);
    return text;
}

// FALSE, and the layout unchanged, unless the text is increasing positions from 0.
BOOL SetLayout(const std::string& text) {
    std::vector<size_t> columns;
    size_t i = 0;
    while (i <= text.size()) {
        size_t e = text.find(',', i);
        if (e == std::string::npos) e = text.size();
        const std::string part = Trim(text.substr(i, e - i));
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 6)
            return FALSE;
        const size_t v = size_t(std::strtoul(part.c_str(), nullptr, 10));
        if (!columns.empty() && v <= columns.back()) return FALSE;
        columns.push_back(v);
        i = e + 1;
    }
    if (columns.empty() || columns[0] != 0) return FALSE;
    g_columns = columns;
    return TRUE;
}

class CColumnsDlg : public CDialog {
public:
    static constexpr UINT IDD = 100;
    static constexpr int IDC_LAYOUT = 101, IDC_SAMPLE = 102;
    explicit CColumnsDlg(CWnd* parent) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::SetDlgItemText(m_hWnd, IDC_LAYOUT, Layout().c_str());
        ::SetDlgItemText(m_hWnd, IDC_SAMPLE, g_lines.empty() ? "" : g_lines[0].c_str());
        return TRUE;
    }
    void OnOK() override {
        char text[256] = {};
        ::GetDlgItemText(m_hWnd, IDC_LAYOUT, text, sizeof text);
        // A layout that is no layout keeps the dialog open.
        if (!SetLayout(text)) return;
        CDialog::OnOK();
    }
};

} // namespace

int ConverterType() {
    return 4;
}

WORD ConverterOpenFlags() {
    return kOpenHasColumns | kOpenMayHaveHeader | kOpenMayHaveOem;
}

void ConverterOpened(ImportState&) {
    g_columns.assign(1, 0);
    g_lines.clear();
}

void IndexRecords(ImportState& s) {
    ForEachLine(s.data, [&](size_t b, size_t e) {
        if (IsBlank(s.data, b, e)) return;
        s.records.push_back({b, e});
        g_lines.push_back(Expand(s.data, b, e));
    });
    FindColumns();
}

void SplitRecord(const ImportState& s, const Span& record, std::vector<std::string>& values) {
    values.clear();
    // The spans handed in are the records themselves, in step with the expanded lines.
    const size_t at = size_t(&record - s.records.data());
    static const std::string none;
    const std::string& line = at < g_lines.size() ? g_lines[at] : none;
    for (size_t i = 0; i < g_columns.size(); ++i)
        values.push_back(
            Cut(line, g_columns[i], i + 1 < g_columns.size() ? g_columns[i + 1] : std::string::npos));
}

void WriteLine(CFile& file, const std::vector<std::string>& values) {
    std::string line;
    const ExportColumn order[] = {kDate, kStart, kEnd, kPriority, kCategory, kPicture};
    for (size_t i = 0; i < std::size(order); ++i) {
        std::string v = values[size_t(order[i])].substr(0, kWidths[i]);
        v.resize(kWidths[i], ' ');
        line += v + ' ';
    }
    std::string text = values[kDescription];
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    line += text;
    line += "\r\n";
    file.Write(line.data(), UINT(line.size()));
}

} // namespace textconv

using namespace textconv;

extern "C" {

__attribute__((visibility("default"))) int ImportColumnsToString(CString* layout) {
    if (!layout) return 0;
    *layout = Layout().c_str();
    return 1;
}

__attribute__((visibility("default"))) int ImportStringToColumns(CString* layout) {
    return layout && SetLayout(static_cast<const char*>(*layout));
}

__attribute__((visibility("default"))) int ImportColumns(HWND owner) {
    const std::vector<size_t> before = g_columns;
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(Module());
    CColumnsDlg dlg(owner ? CWnd::FromHandle(owner) : nullptr);
    const INT_PTR answer = dlg.DoModal();
    AfxSetResourceHandle(previous);
    return answer == IDOK && g_columns != before;
}

} // extern "C"
