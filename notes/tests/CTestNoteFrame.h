#pragma once
// A frame that stands in for the note's own frames in tests: it colours its edit control from the
// settings, with a brush it keeps until the background colour changes.

#include "ui/CFrameWnd.h"

class CTestNoteFrame : public CFrameWnd {
public:
    ~CTestNoteFrame() override;

protected:
    LRESULT OnCtlColorEdit(WPARAM wParam, LPARAM lParam);
    HBRUSH m_brush = nullptr;
    COLORREF m_brushColor = 0;
    DECLARE_MESSAGE_MAP()
};
