#pragma once
// The note's window: an edit view in the settings' font and colours, with the font, colour, tab-stop and
// word-wrap commands, a delay before containers hear of a change, and printing with a header and footer.

#include "base/CTime.h"
#include "base/LogFont.h"
#include "gdi/CGdiObject.h"
#include "ui/CEditView.h"

class CNoteDoc;
class CPreviewView;

class CNoteView : public CEditView {
    DECLARE_DYNCREATE(CNoteView)
public:
    CNoteView();
    ~CNoteView() override;

    CNoteDoc* GetDocument() const;

    // The font the control shows, also the settings' and the note's; a font that cannot be made changes
    // nothing.
    void SetDisplayFont(LOGFONT lf);
    // Makes the control again, with or without horizontal scrolling; FALSE when the new control could not
    // be made (the old one stays).
    BOOL ApplyWordWrap(BOOL bOn);
    BOOL IsWordWrap() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;

    // The Font dialog's last colour; it does not colour the text.
    COLORREF m_crFontDialog = 0;
    UINT_PTR m_uTimerID = 0;
    CFont m_font;
    CFont m_fontPrint;
    UINT m_nPreviewPage = 0;
    CTime m_timeHeader;
    CTime m_timeFooter;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnEditChange();
    void OnRButtonDown(UINT nFlags, CPoint point);
    LRESULT OnApplyNow(WPARAM wParam, LPARAM lParam);

    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnUpdateBold(CCmdUI* pCmdUI);
    void OnUpdateItalic(CCmdUI* pCmdUI);
    void OnUpdateUnderline(CCmdUI* pCmdUI);
    void OnTextColor(UINT nID);
    void OnBackColor(UINT nID);
    void OnAutomaticColor();
    void OnSetFont();
    void OnSetPrinterFont();
    void OnUpdateSetPrinterFont(CCmdUI* pCmdUI);
    void OnMirrorDisplayFont();
    void OnUpdateMirrorDisplayFont(CCmdUI* pCmdUI);
    void OnSetTabStops();
    void OnWordWrap();
    void OnUpdateWordWrap(CCmdUI* pCmdUI);
    void OnPropertySheet();
    void OnEditCopy();
    void OnEditCut();
    // The selection as an OLE item on the clipboard: the embedded item for the whole text, else a link
    // item for the range.
    void CopyItem();

    // The text changed: containers hear of it once 200 ms have passed without another change.
    void OnChangeNotification();
    // Settings, note and pictures after a colour command.
    void ApplyColor(COLORREF& setting, COLORREF& field, COLORREF color);
    // Gives the control a font made from lf, releasing the old one after; FALSE when none could be made.
    BOOL ReplaceDisplayFont(const LOGFONT& lf);
    // Gives the control the font (which the view then owns) and releases the one it had.
    void GiveFont(CFont& font);
    void UpdateAllItems();
    DECLARE_MESSAGE_MAP()
};
