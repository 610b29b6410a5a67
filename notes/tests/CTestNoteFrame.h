#pragma once
// A frame that stands in for the note's own frames in tests: it colours its edit control from the
// settings as the note frames do.

#include "notes/NoteFrames.h"
#include "ui/CFrameWnd.h"

class CTestNoteFrame : public CFrameWnd {
protected:
    LRESULT OnCtlColorEdit(WPARAM wParam, LPARAM lParam);
    CNoteEditColors m_colors;
    DECLARE_MESSAGE_MAP()
};
