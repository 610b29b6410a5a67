#pragma once
// DLGTEMPLATE bytes made in memory, for the dialogs the layer lays out itself (message boxes, common
// dialogs). Coordinates are dialog units; the font is "MS Sans Serif" 8.

#include <string>
#include <vector>

#include "base/CodePage.h"
#include "ui/Dialogs.h"

class VLTemplateWriter {
public:
    VLTemplateWriter(DWORD style, const std::string& caption, short x, short y, short cx, short cy) {
        Dword(style | DS_SETFONT);
        Dword(0);
        m_countAt = m_b.size();
        Word(0);
        Word(WORD(x)), Word(WORD(y)), Word(WORD(cx)), Word(WORD(cy));
        Word(0); // menu
        Word(0); // class
        Text(caption);
        Word(8);
        Text("MS Sans Serif");
    }
    // cls is a predefined atom (0x80 button ... 0x85 combo box) or 0 with clsName.
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const std::string& text,
              const char* clsName = nullptr) {
        while (m_b.size() % 4)
            m_b.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(WORD(x)), Word(WORD(y)), Word(WORD(cx)), Word(WORD(cy));
        Word(id);
        if (clsName) {
            Text(clsName);
        } else {
            Word(0xFFFF);
            Word(atom);
        }
        Text(text);
        Word(0);
        WORD n = WORD(m_b[m_countAt] | m_b[m_countAt + 1] << 8) + 1;
        m_b[m_countAt] = BYTE(n), m_b[m_countAt + 1] = BYTE(n >> 8);
    }
    const std::vector<BYTE>& Bytes() const { return m_b; }

private:
    void Word(WORD w) {
        m_b.push_back(BYTE(w));
        m_b.push_back(BYTE(w >> 8));
    }
    void Dword(DWORD d) {
        Word(WORD(d));
        Word(WORD(d >> 16));
    }
    void Text(const std::string& s) {
        for (char16_t c : VLAnsiToUtf16(s))
            Word(WORD(c));
        Word(0);
    }
    std::vector<BYTE> m_b;
    size_t m_countAt = 0;
};

constexpr WORD VL_ATOM_BUTTON = 0x80, VL_ATOM_EDIT = 0x81, VL_ATOM_STATIC = 0x82, VL_ATOM_LISTBOX = 0x83,
               VL_ATOM_SCROLLBAR = 0x84, VL_ATOM_COMBOBOX = 0x85;
