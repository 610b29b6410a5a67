#pragma once
// The format bar: a face-name box, a point-size box and the Bold, Italic, Underline and colour buttons.
// It shows the settings' display font and changes it through the active view.

#include <vector>

#include "base/CString.h"
#include "base/LogFont.h"
#include "gdi/CGdiObject.h"
#include "ui/CComboBox.h"
#include "ui/CToolBar.h"

class CNoteView;

// One enumerated face in one character set.
struct FaceEntry {
    CString faceName;
    CString script;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    int flags = 0;
};
constexpr int FACE_PRINTER = 0x100, FACE_TRUETYPE = 0x200, FACE_DEVICE = 0x400;

// Sizes in twips (20 to a point). The text of a size: whole points, or half points with one decimal.
CString FormatPoints(int twips);
// A typed size: -1 for an empty text, -2 for anything but a decimal number, 0 for a negative one, a value
// above 32760 for one above 1638 points, else the points times 20 truncated.
int ReadSizeTwips(LPCSTR text);

class CFormatCombo : public CComboBox {
public:
    // The entries met during enumeration, before the list items own them.
    std::vector<FaceEntry*> m_arrayFontDesc;
    int m_nLimitText = 0;

    BOOL LimitText(int nMaxChars);
    // The text selected by exact or prefix search, else put into the edit field.
    void SetBoxText(LPCSTR text, BOOL bExact);
    // The selected item's text, or the edit field's.
    CString GetBoxText() const;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()
};

class CFaceNameCombo : public CFormatCombo {
public:
    CFaceNameCombo();
    // A box whose window outlives it (its bar destroyed before the window) still frees its entries.
    ~CFaceNameCombo() override;
    // The smallest item height, the interface font's (the bar sets it).
    static int m_nFontHeight;
    CBitmap m_bmFontType;

    // The faces of the context, each once per character set; a printer context would list raster and
    // device faces too.
    void FillFaceList(HDC hdc, BOOL bPrinter = FALSE);
    void SelectFaceEntry(LPCSTR face, BYTE charSet);
    FaceEntry* EntryOf(int index) const { return static_cast<FaceEntry*>(GetItemDataPtr(index)); }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override;

protected:
    void FreeEntries();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class CPointSizeCombo : public CFormatCombo {
public:
    int m_nLogVert = 96;
    int m_nTwipsLast = 0;

    int ReadSizeTwips() const;
    void ShowSizeTwips(int twips);
    // Inserted in order of size unless its text is listed already.
    void AddRasterSize(int twips);
};

class CNoteFormatBar : public CToolBar {
public:
    CNoteFormatBar();

    int m_cxAvgChar = 0;
    int m_cyChar = 0;
    CFaceNameCombo m_comboFontName;
    CPointSizeCombo m_comboFontSize;
    // What the boxes last showed, so the idle pass touches them only after a change.
    LOGFONT m_lfShown{};
    BOOL m_bShown = FALSE;

    void ShowFontInBar(const LOGFONT& lf);
    void LayoutBoxes();
    void FillFaceList();
    void FillSizeList();
    // The view the bar's changes go to.
    CNoteView* GetActiveNoteView() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnFaceKillFocus();
    void OnSizeKillFocus();
    void OnSizeDropDown();
    void OnCloseUp();
    void OnBoxSetFocus() {}
    LRESULT OnPrinterChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The frames' format bar on pParentWnd (the main frame, or a container's frame): its buttons, caption and
// boxes; FALSE when any part cannot be made.
BOOL CreateFormatBar(CNoteFormatBar& bar, CWnd* pParentWnd);
// A note active in place: the bar on the container's frame, owned by the note's in-place frame so that
// its commands reach the note, showing the note's font and docked at the top or bottom.
BOOL CreateInPlaceFormatBar(CNoteFormatBar& bar, CFrameWnd* pInPlaceFrame, CFrameWnd* pContainerFrame);

// The screen context the applet measures and lists fonts on.
HDC NoteScreenDC();
