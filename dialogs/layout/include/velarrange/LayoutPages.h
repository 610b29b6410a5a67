#pragma once
// The pages of the layout property sheet.

#include "data/VLLayout.h"
#include "ui/CBitmapButton.h"
#include "ui/CComboBox.h"
#include "ui/CPropertyPage.h"
#include "velarrange/LayoutPreview.h"
#include "velbasectl/VLComboBox.h"
#include "velbasectl/VLSpinMeasurementEditCtrl.h"

class CDataExchange;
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

// A quarter turn of a stock: sizes and across/down exchanged (each kept in 1-4), margins turned; direction 1
// brings the left margin to the top, direction 0 the right one.
void RotatePaperStock(CPaperStock& stock, int direction);
