/*
 * Builds a dialog template in a growing byte vector. The constructor writes the header with an
 * item count of zero, and each Item call appends one control and rewrites that count, so the
 * template is complete after every call. Data points into the vector, so fetch it after the last
 * Item and keep the builder alive while it is used.
 */
#pragma once
// Dialog templates made in memory, in the DLGTEMPLATE layout the dialog manager reads.

#include "base/CodePage.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <string>
#include <vector>

namespace vlprint {

class TemplateBuilder {
public:
    TemplateBuilder(const std::string& caption, short cx, short cy) {
        Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
        Dword(0);
        m_countAt = m_b.size();
        Word(0);
        Word(0), Word(0), Word(WORD(cx)), Word(WORD(cy));
        Word(0); // no menu
        Word(0); // standard class
        Text(caption);
        Word(8);
        Text("MS Sans Serif");
    }
    // class: 0x80 button, 0x81 edit, 0x82 static, 0x85 combo box.
    void Item(WORD cls, WORD id, const std::string& text, DWORD style, short x, short y, short cx, short cy) {
        // Item records must start on a 4-byte boundary, and texts of odd length leave the vector
        // off it.
        while (m_b.size() % 4)
            m_b.push_back(0);
        Dword(WS_CHILD | WS_VISIBLE | style);
        Dword(0);
        Word(WORD(x)), Word(WORD(y)), Word(WORD(cx)), Word(WORD(cy));
        Word(id);
        // 0xFFFF says that a class number follows instead of a class name.
        Word(0xFFFF), Word(cls);
        Text(text);
        Word(0);
        ++m_count;
        m_b[m_countAt] = BYTE(m_count), m_b[m_countAt + 1] = BYTE(m_count >> 8);
    }
    const void* Data() const { return m_b.data(); }

private:
    void Word(WORD v) {
        m_b.push_back(BYTE(v));
        m_b.push_back(BYTE(v >> 8));
    }
    void Dword(DWORD v) {
        Word(WORD(v));
        Word(WORD(v >> 16));
    }
    void Text(const std::string& ansi) {
        for (char16_t c : VLAnsiToUtf16(ansi))
            Word(WORD(c));
        Word(0);
    }
    std::vector<BYTE> m_b;
    size_t m_countAt = 0;
    WORD m_count = 0;
};

} // namespace vlprint
