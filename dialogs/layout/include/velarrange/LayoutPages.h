#pragma once
// The pages of the layout property sheet.

#include "data/VLLayout.h"
#include "gdi/CGdiObject.h"
#include "ui/CBitmapButton.h"
#include "ui/CComboBox.h"
#include "ui/CListBox.h"
#include "ui/CPropertyPage.h"
#include "velarrange/LayoutPreview.h"
#include "velbasectl/VLColorComboBox.h"
#include "velbasectl/VLColorGridCtrl.h"
#include "velbasectl/VLComboBox.h"
#include "velbasectl/VLFontComboBox.h"
#include "velbasectl/VLSizeComboBox.h"
#include "velbasectl/VLSpinMeasurementEditCtrl.h"
#include "veltools/VLBorderComboBox.h"

class CDataExchange;
class CGraphic;
class CGraphicStyle;
class CTextItem;
class CLytPropDlg;
class CPaperStock;

class CLayoutPropertyPage : public CPropertyPage {
public:
    CLayoutPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}

    VLLayout* GetLayout();
    // The sheet's request, cleared once taken; -1 for none or without a sheet.
    int GetRequestedCtrl();
    int GetRequestedItem();
    int GetLayoutType();
    virtual void UpdateFromLayout() = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CLytPropDlg* Sheet() const;
    // The controls loaded without counting as the user's edits.
    void LoadControls();
    int m_nLoading = 0;

private:
    VLLayout* m_pLayout = nullptr;
};

class CLytPropFormatDlg : public CLayoutPropertyPage {
public:
    CLytPropFormatDlg();
    void UpdateFromLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnStockChosen();
    void OnSave();
    void OnDelete();
    void OnAdd();
    void OnPictNone();
    void OnPictFacing();
    void OnPictAbove();
    void OnOrientation();
    DECLARE_MESSAGE_MAP()

private:
    VLSpinMeasurementEditCtrl* Length(UINT id);
    void ShowGroup(int subtab);
    void EnableForStock();
    void ShowLayout();
    void Rebuild();
    void Repaint();
    // The controls into the layout while the user works: out-of-range entries keep the old value quietly.
    void LiveStore();
    void FacingClicked(UINT id);
    BOOL IsProtected() const;

    VLLayout* m_pWork = nullptr;
    BOOL m_bReady = FALSE;
    BOOL m_bLive = FALSE;
    BOOL m_bPortraitSeen = TRUE;
    int m_nSubtab = 0;
    VLComboBox m_stocks;
    CLayoutPreview m_preview;
    VLSpinMeasurementEditCtrl m_lengths[14];
    VLSpinEditCtrl m_periods, m_columns;
    CBitmapButton m_pictures[6];
};

// Names a new paper stock and the stock it starts from.
class CLytPaperStockDlg : public CDialog {
public:
    explicit CLytPaperStockDlg(CWnd* pParent = nullptr);
    CString m_strName;
    int m_nCopyFrom = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    VLComboBox m_stocks;
};

class CLytPropEventDlg : public CLayoutPropertyPage {
public:
    CLytPropEventDlg();
    void UpdateFromLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnScaleClicked();
    DECLARE_MESSAGE_MAP()

private:
    VLSpinEditCtrl m_percent, m_eventColumns;
    CComboBox m_category;
};

class CLytPropOverflowDlg : public CLayoutPropertyPage {
public:
    CLytPropOverflowDlg();
    void UpdateFromLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    VLSpinEditCtrl m_minimum;
};

class CLytPropMiscDlg : public CLayoutPropertyPage {
public:
    CLytPropMiscDlg();
    void UpdateFromLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

private:
    VLSpinEditCtrl m_startHour, m_endHour;
};

// The Pictures page's view of the current slot: the slot's picture drawn with its style, or the set's
// placeholder. It keeps pointers into the working layout, refreshed on every reload.
class CLytPictureSet : public CWnd {
public:
    static constexpr int kSets = 3, kSlots = 55;
    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    // Set 0-2, slot 0-54; null (or nothing done) outside.
    CGraphic* GetGraphic(int set, int slot) const;
    CGraphicStyle* GetStyle(int set, int slot) const;
    CTextItem* GetCaption(int set, int slot) const;
    // A null picture clears the style and caption too.
    void SetSlot(int set, int slot, CGraphic* picture, CGraphicStyle* style, CTextItem* caption);
    void SetSlotsFrom(VLLayout& layout);
    // The slot shown: the current set at its current period.
    CGraphic* CurrentGraphic() const { return GetGraphic(m_nSet, m_nPeriod[m_nSet % kSets]); }

    WORD m_nSet = 0;
    WORD m_nPeriod[kSets] = {0, 0, 0};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static bool InRange(int set, int slot) { return set >= 0 && set < kSets && slot >= 0 && slot < kSlots; }
    void Paint(HDC dc);

    CBitmap m_placeholders[kSets];
    CGraphic* m_pictures[kSets][kSlots] = {};
    CGraphicStyle* m_styles[kSets][kSlots] = {};
    CTextItem* m_captions[kSets][kSlots] = {};
};

class CLytPropPictDlg : public CLayoutPropertyPage {
public:
    CLytPropPictDlg();
    void UpdateFromLayout() override;
    // The slot's picture from a path; an empty path clears it.
    void SetSlotPicture(const CString& path);
    const CLytPictureSet& Preview() const { return m_preview; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnLeft();
    void OnRight();
    void OnFacing();
    void OnBrowse();
    void OnAlbum();
    void OnClear();
    void OnFont();
    void OnAddFunction();
    void OnUseColor();
    void OnPeriodChosen();
    LRESULT OnPictureResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridClicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillPeriods();
    // Stores the controls into the slot shown first unless it is that slot already.
    void Choose(int set, int period, bool store);
    void Enable();
    int Slot() const { return m_preview.m_nPeriod[m_preview.m_nSet % CLytPictureSet::kSets]; }

    CLytPictureSet m_preview;
    VLColorGridCtrl m_grid;
    bool m_bShown = false;
};

class CLytPropStyleDlg : public CLayoutPropertyPage {
public:
    CLytPropStyleDlg();
    void UpdateFromLayout() override;
    // The row of the parts list chosen, -1 before any.
    int ChosenRow() const { return m_nRow; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPartChosen();
    void OnFaceChosen();
    void OnBorderColorChosen();
    void OnShadeColorChosen();
    void OnCustom();
    void OnAddFunction();
    void OnRegular();
    void OnBold();
    void OnItalic();
    DECLARE_MESSAGE_MAP()

private:
    void ChoosePart(int listRow);
    void Enable();
    // The emphasis buttons first take the controls into the scratch.
    void TakeControls();
    int Type();

    VLBorderShadeItemsListbox m_parts;
    VLFontComboBox m_face;
    VLSizeComboBox m_size;
    VLColorComboBox m_textColor, m_shadeColor, m_borderColor;
    VLShadeComboBox m_shade;
    VLBorderComboBox m_border;
    CTextStyle m_scratch;
    CString m_text;
    int m_nRow = -1;
};

// The four sides of a custom border.
class CLytCustomBorderDlg : public CDialog {
public:
    CLytCustomBorderDlg(CBorder* pBorder, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CBorder* m_pBorder;
    VLBorderComboBox m_sides[4];
};

// Picks a field code for a text; the caller puts the result in place of its edit's selection.
class CLytAddFunctionDlg : public CDialog {
public:
    explicit CLytAddFunctionDlg(CWnd* pParent = nullptr);
    CString m_strResult;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTopicChosen();
    void OnFieldChosen();
    DECLARE_MESSAGE_MAP()

private:
    CListBox m_topics, m_fields;
};

// The caller's half of the add-function dialog: the chosen code replaces the edit's selection.
void AddFunctionToEdit(CWnd* pParent, UINT editId);

// Fills a combo of the page with count strings from first on, leaving out those that do not load.
void FillFromStrings(HWND page, UINT combo, UINT first, int count);

// A quarter turn of a stock: sizes and across/down exchanged (each kept in 1-4), margins turned; direction 1
// brings the left margin to the top, direction 0 the right one.
void RotatePaperStock(CPaperStock& stock, int direction);
