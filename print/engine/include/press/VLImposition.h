#pragma once
// Where every printed form lands on paper: tiling, slot to form, the two-pass page order and the device
// rectangles of slots and grids. Lengths are hundredths of an inch until the rectangles are scaled.

#include "base/CObject.h"

class VLImposition : public CObject {
public:
    VLImposition();
    ~VLImposition() override;
    VLImposition(const VLImposition&) = default;
    VLImposition& operator=(const VLImposition&) = default;

    void Reset();
    int Compute(int nType, int bPortrait, int bFirstPassReversed, int bSecondPassReversed, int bPairedDown,
                int bDuplex, int nPageWidth, int nPageHeight, int nTop, int nBottom, int nLeft, int nRight,
                int nFormsAcross, int nFormsDown, int nGridOffsetX, int nGridOffsetY, int nFormWidth,
                int nFormHeight, int nFormTop, int nFormBottom, int nFormLeft, int nFormRight,
                int nLogicalWidth, int nLogicalHeight, int nForms);
    int BeginPrinting(int& nFirstPage, int nFormIndex, int nResX, int nResY, int nOffsetX, int nOffsetY,
                      int bDuplex, int bPreview);
    int GetLogicalExtent(int nRow, int nColumn, int nPage, int& x, int& y, int& cx, int& cy);
    int GetSlotRect(int nRow, int nColumn, int nPage, int& x, int& y, int& cx, int& cy);
    int GetSideKind(int nPage, int& nKind);
    int GetSlotForm(int bAdjust, int nRow, int nColumn, int nPage, int& nForm);
    int GetGridRect(int nPage, int& nRows, int& nColumns, int& x, int& y, int& cx, int& cy);

    // 1-25: the inputs of Compute, in the order of its arguments.
    int m_nType;
    int m_bPortrait;
    int m_bFirstPassReversed;  // the input tray takes paper face up
    int m_bSecondPassReversed; // the output tray delivers paper face up
    int m_bPairedDown;
    int m_bDuplex;
    int m_nPageWidth;
    int m_nPageHeight;
    int m_nTopMargin;
    int m_nBottomMargin;
    int m_nLeftMargin;
    int m_nRightMargin;
    int m_nFormsAcross;
    int m_nFormsDown;
    int m_nGridOffsetX;
    int m_nGridOffsetY;
    int m_nFormWidth;
    int m_nFormHeight;
    int m_nFormTop;
    int m_nFormBottom;
    int m_nFormLeft;
    int m_nFormRight;
    int m_nLogicalWidth;
    int m_nLogicalHeight;
    int m_nForms;
    // 26-29: set by BeginPrinting (with the duplex flag).
    int m_nResX;
    int m_nResY;
    int m_nOffsetX;
    int m_nOffsetY;
    // 30-36: results.
    int m_nSheetsAcross;
    int m_nSheetsDown;
    int m_nFormsPerSheet;
    int m_nSheetsPerForm;
    int m_nPages;
    int m_nSheets;
    int m_nError;
    // 37-39: the engine's paper-prompt state, only reset here.
    int m_nPromptPage;
    int m_bTwoPass;
    int m_nLastKind;

private:
    // Fails (recording 6 or 13) for type 7 and types outside 1-14.
    int CheckType();
    int Fail(int nError);
    // The logical side printed on a page: the two-pass order for double-sided types without duplex.
    int SideOfPage(int nPage) const;
    // Double-sided types mirror a face whose side is even, the back of its sheet.
    bool IsBack(int nPage) const;
    void Scale(int& x, int& y, int& cx, int& cy) const;
};
