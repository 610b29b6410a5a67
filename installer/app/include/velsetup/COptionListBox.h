#pragma once
// The owner-drawn lists of the custom options: options with their check pictures and sizes, and drives
// with their free space. Items carry pointers to the program's own objects.

#include "ui/CListBox.h"

class CDC;

class COption;

class COptionListBox : public CListBox {
public:
    COptionListBox() = default;
    ~COptionListBox() override = default;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT) override {}

    // The picture the option shows: 107, 112, 114, 129, 130 or 131; 0 for none.
    static UINT CheckPicture(COption* option);

    int m_itemHeight = 0;
    int m_drawnItems = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ShowTotal();
    void DrawRow(CDC* dc, const DRAWITEMSTRUCT& item);
};

class CDriveListBox : public CListBox {
public:
    CDriveListBox() = default;
    ~CDriveListBox() override = default;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT) override {}

    int m_itemHeight = 20;
    int m_drawnItems = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()

private:
    void DrawRow(CDC* dc, const DRAWITEMSTRUCT& item);
};
