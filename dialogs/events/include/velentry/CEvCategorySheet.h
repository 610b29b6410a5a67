#pragma once
// "Define event categories": a sheet with the category combo, Add and Delete, a description line and two
// pages, the category's picture and its text style.

#include "data/CGraphic.h"
#include "data/CGraphicStyle.h"
#include "ui/CComboBox.h"
#include "ui/CPropertyPage.h"
#include "velbasectl/VLColorComboBox.h"
#include "velbasectl/VLTabSheet.h"
#include "velentry/CategoryValues.h"

class CEvCategorySheet;
class CEventStyle;

// The font dialog on the values; FALSE when it was cancelled (the values stay).
BOOL PickFont(CategoryFontValues& values);

class CEvStyleFontDlg : public CPropertyPage {
public:
    CEvStyleFontDlg();
    void Load(const CEventStyle& category);
    // The controls from the values.
    void Show();

    CEvCategorySheet* m_pSheet = nullptr;
    CategoryFontValues m_values;

protected:
    BOOL OnInitDialog() override;
    void OnFonts();
    void OnAllCaps();
    void OnJustify(UINT id);
    DECLARE_MESSAGE_MAP()
};

class CPictureChoicePage;

// The preview static, painted by its page.
class CPicturePreview : public CWnd {
public:
    CPictureChoicePage* m_pPage = nullptr;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// A page choosing a picture file and how it is shown: from a file dialog or the album, with a preview.
// The category sheet and the event sheet both have one on template 6704.
class CPictureChoicePage : public CPropertyPage {
public:
    CPictureChoicePage();
    void Show();
    // The preview copy follows the values and repaints; then OnValuesChanged.
    void Changed();
    virtual void DrawPreview(CDC* pDC, const RECT& client);

    CGraphic m_Preview;
    CGraphicStyle m_PreviewStyle;
    CategoryPictureValues m_values;
    BOOL m_bPreview = TRUE;
    VLColorComboBox m_Color;
    CPicturePreview m_PreviewArea;

protected:
    virtual void OnValuesChanged() {}
    // The colour "Use event color" draws in.
    virtual COLORREF EventColor() { return 0; }
    // The preview area inside the static's client rectangle.
    static CRect PreviewArea(const RECT& client);
    BOOL OnInitDialog() override;
    void OnColorRadio(UINT id);
    void OnFormatRadio(UINT id);
    void OnColorPicked();
    void OnBrowse();
    void OnClear();
    void OnAlbum();
    void OnPreviewSwitch();
    LRESULT OnPictureResult(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CEvStylePictureDlg : public CPictureChoicePage {
public:
    void Load(CEventStyle& category);

    CEvCategorySheet* m_pSheet = nullptr;
    CEventStyle* m_pCategory = nullptr;
    BOOL m_bLoaded = FALSE;

protected:
    void OnValuesChanged() override;
    COLORREF EventColor() override;
};

class CEvCategorySheet : public VLTabSheet {
public:
    explicit CEvCategorySheet(UINT nStartPage = 0);

    BOOL Create() override;
    void OnOK() override;

    // The description line and the Add and Delete buttons.
    void UpdateDescription();
    void SetButtons();
    // The category of the current name; the normal one for an empty or unknown name.
    CEventStyle* CurrentCategory() const;

    CEvStyleFontDlg m_FontPage;
    CEvStylePictureDlg m_PicturePage;
    CComboBox m_Categories;
    CString m_strCurrent;
    CEventStyle* m_pCurrent = nullptr;

protected:
    void OnAdd();
    void OnDelete();
    void OnCategoryPicked();
    void OnCategoryTyped();
    void FillCategories();
    void LoadPages(CEventStyle& category);
    DECLARE_MESSAGE_MAP()
};

class CEvCategoryConflictDlg : public CDialog {
public:
    CEvCategoryConflictDlg(const char* category, const char* eventList);

    CString m_strCategory, m_strEventList;
    int m_nChoice = 2;
    CString m_strNewName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnChoice(UINT id);
    DECLARE_MESSAGE_MAP()
};
