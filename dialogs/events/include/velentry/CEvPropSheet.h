#pragma once
// "Event Properties": a new event or every property of an existing one, edited on working copies that
// go to the event's list on OK. Its pages here: the text style and date marks, the picture, the banner.

#include "VLDate.h"
#include "VLSpinDateEditCtrl.h"
#include "VLTime.h"
#include "data/VLBannerData.h"
#include "data/VLEventRule.h"
#include "data/VLStyleOvride.h"
#include "gdi/CGdiObject.h"
#include "ui/CComboBox.h"
#include "velbasectl/VLClock.h"
#include "velbasectl/VLColorComboBox.h"
#include "velbasectl/VLTabSheet.h"
#include "velentry/CEvCategorySheet.h"
#include "velentry/EventValues.h"
#include "veltools/VLBorderComboBox.h"

class CCalendarHitTest;
class CEvPropSheet;
class CEventList;
class VLEvent;

// What the sheet asks of each of its pages.
class CEvPropPageLink {
public:
    virtual ~CEvPropPageLink() = default;
    // The values from the sheet, the event or the category; sets the loaded flag.
    virtual void Load() = 0;
    // The values into the sheet's working copies.
    virtual void Save() = 0;
    virtual BOOL SameAsCategory() { return TRUE; }
    BOOL IsLoaded() const { return m_bLoaded; }
    void EnsureLoaded() {
        if (!m_bLoaded) Load();
    }

    CEvPropSheet* m_pSheet = nullptr;

protected:
    BOOL m_bLoaded = FALSE;
};

class CEvPropStyleDlg : public CPropertyPage, public CEvPropPageLink {
public:
    CEvPropStyleDlg();
    void Load() override;
    void Save() override;
    BOOL SameAsCategory() override;
    // The controls from the values.
    void Show();

    EventStyleValues m_values;
    VLShadeComboBox m_Shade;
    VLColorComboBox m_Color;

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void ReadControls();
    void OnFonts();
    void OnColorPicked();
    DECLARE_MESSAGE_MAP()
};

class CEvPropPictureDlg : public CPictureChoicePage, public CEvPropPageLink {
public:
    CEvPropPictureDlg();
    void Load() override;
    void Save() override;
    BOOL SameAsCategory() override;
    void DrawPreview(CDC* pDC, const RECT& client) override;

    // The picture the values were compared with: the sheet's category's.
    CEventStyle* m_pCategory = nullptr;
    BOOL m_bIgnore = FALSE;

protected:
    BOOL OnInitDialog() override;
    COLORREF EventColor() override;
    // Takes over what the missing-picture dialog made of the preview's file.
    void AdoptDisplayOutcome();
};

class CEvPropBannerDlg;

// One of the banner page's sample pieces, painted by the page.
class CBannerSample : public CWnd {
public:
    CEvPropBannerDlg* m_pPage = nullptr;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CEvPropBannerDlg : public CPropertyPage, public CEvPropPageLink {
public:
    CEvPropBannerDlg();
    void Load() override;
    void Save() override;
    void PaintSample(int id, CDC* pDC, const RECT& client);

    EventBannerValues m_values;
    VLShadeComboBox m_Shade;
    VLColorComboBox m_Color;
    CBannerSample m_Samples[7];
    CFont m_SampleFont;
    CString m_strSample;

protected:
    BOOL OnInitDialog() override;
    void OnColorPicked();
    void OnPatternPicked();
    void OnEffect(UINT id);
    // Combos enabled and sample pieces shown for the effect; everything repainted.
    void ShowEffect();
    DECLARE_MESSAGE_MAP()
};

class CEvPropSheet : public VLTabSheet {
public:
    explicit CEvPropSheet(int tab);
    // The sheet on an existing event.
    void LoadEvent(VLEvent* event);
    // A new event: a one-time event on the date, at the time it carries.
    void StartOn(const VLDate& date);

    BOOL Create() override;
    void OnOK() override;

    // The category of the reference; the normal one for a stale or unknown reference.
    CEventStyle& Category() const;
    // The list the new event goes to, by its index.
    WORD m_nList = 0;

    CEvPropStyleDlg m_StylePage;
    CEvPropPictureDlg m_PicturePage;
    CEvPropBannerDlg m_BannerPage;

    VLSpinTimeEditCtrl m_StartEdit, m_EndEdit;
    CString m_strDescription, m_strCategory, m_strList;
    BOOL m_bAfternoon = FALSE;
    BOOL m_bStartUp = FALSE;
    VLClock m_Clock;
    VLTime m_Start, m_End;
    VLTime m_HandedStart, m_HandedEnd;
    VLDate m_StartDate;
    BOOL m_bCategoryChanged = FALSE;
    VLEvent* m_pEvent = nullptr;
    VLEventRule m_Rule;
    CString m_strNote;
    POSITION m_Category = nullptr;
    VLBannerData m_Banner;
    VLStyleOvride m_Override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RefreshTimes();
    // Times into the edits without their change handlers acting on them.
    void ShowTimes();
    void OnStartChanged();
    void OnEndChanged();
    void SettleStart();
    void SettleEnd();
    void EnableEndTime();
    void OnAfternoon();
    void OnDescriptionChanged();
    void OnCategoryPicked();
    void OnListPicked();
    // Asks when the pages differ from the old category; FALSE when the user keeps it.
    BOOL ChangeCategory(const CString& name);
    void FillCombos();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bShowingTimes = FALSE;
};

// The list name the sheet shows: the description, or the path of the list's document when it has none.
CString EventListName(CEventList& list);

// The two entries velmain binds by name.
extern "C" int DoEventPropertiesDlg(int tab, VLEvent* event);
extern "C" int DoEventPropertiesDlgHitTest(CCalendarHitTest& hit, int tab, VLEvent* event);
