#pragma once
// "Event Properties": a new event or every property of an existing one, edited on working copies that
// go to the event's list on OK. Its pages here: the text style and date marks, the picture, the repeat
// rule, the banner.

#include "VLDate.h"
#include "VLDateNavigatorCtrl.h"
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
#include "velentry/RepeatForm.h"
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

// The repeat rule as up to three nested periods (Every N or On), with its start and until dates.
class CEvPropRepeatsDlg : public CPropertyPage, public CEvPropPageLink {
public:
    CEvPropRepeatsDlg();
    void Load() override;
    void Save() override;
    // The rule of the current values into m_Built; an unknown combination is reported.
    void BuildRule();

    VLSpinDateEditCtrl m_StartEdit, m_UntilEdit;
    VLDate m_Start, m_Until;
    RepeatForm m_Form;
    VLEventRule m_Built, m_Activation;
    BOOL m_bInitialised = FALSE;
    // Cleared while the last leave failed: the sheet then saves nothing.
    BOOL m_bValid = TRUE;
    // The event's single dates go on OK.
    BOOL m_bRuleChangeConfirmed = FALSE;
    // The quick dialog's rule: shown even for a new event.
    BOOL m_bHandedRule = FALSE;
    VLEvent* m_pEvent = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The period's list, All box and (cascading) the later periods for its kind.
    void SetKind(int period, int kind, BOOL byUser);
    void EnableEveryOn();
    void SelectMembers(int period);
    void OnKind1() { OnKindPicked(0); }
    void OnKind2() { OnKindPicked(1); }
    void OnKind3() { OnKindPicked(2); }
    void OnKindPicked(int period);
    void OnAll1() { OnAll(0); }
    void OnAll2() { OnAll(1); }
    void OnAll3() { OnAll(2); }
    void OnAll(int period);
    void OnList1() { OnListPicked(0); }
    void OnList2() { OnListPicked(1); }
    void OnList3() { OnListPicked(2); }
    void OnListPicked(int period);
    void OnEvery();
    void OnOn();
    void OnStartChanged();
    void OnUntilChanged();
    void OnQuickStart();
    void OnQuickUntil();
    DECLARE_MESSAGE_MAP()

private:
    int m_Remembered[3] = {-1, -1, -1};
};

// Single days of the event switched on or off month by month, and what its weekend dates do.
class CEvPropExceptsDlg : public CPropertyPage, public CEvPropPageLink {
public:
    CEvPropExceptsDlg();
    // The event, its key and its weekend handling.
    void Load() override;
    // Nothing: the months go to the engine with Apply once the event exists.
    void Save() override {}
    // Every month shown, in the order first shown, to the event of the key.
    void Apply(DWORD key);
    void DiscardMonths();
    BOOL HasMonths() const { return m_nCurrent >= 0; }

    struct Month {
        WORD month;
        DWORD flags; // bit d = day d
    };
    VLDateNavigatorCtrl m_Navigator;
    int m_nWeekend = -1;
    VLEvent* m_pEvent = nullptr;
    DWORD m_nKey = 0;
    WORD m_nMonth = 0;
    int m_nCurrent = -1;
    std::vector<Month> m_Months;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnNavigatorDate(WPARAM wParam, LPARAM lParam);
    void OnWeekendPicked();
    void ShowMonth();
    DWORD ComputeMonth(WORD month);
    DECLARE_MESSAGE_MAP()
};

// The field codes a description may hold, by topic, pasted into the description at its caret.
class CEvPropFunctionsDlg : public CPropertyPage {
public:
    CEvPropFunctionsDlg();
    CEvPropSheet* m_pSheet = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnTopicPicked();
    void OnFieldPicked();
    void OnPaste();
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
    // The start date into its text under "Start Date".
    void ShowStartDate();
    // The weekend handling the Repeats page writes into its rules.
    BYTE WeekendHandling();
    // Whether the Exceptions page holds months computed from the rule.
    BOOL HasExceptionMonths() const { return m_ExceptsPage.HasMonths(); }
    void DiscardExceptionMonths() { m_ExceptsPage.DiscardMonths(); }
    // The list the new event goes to, by its index.
    WORD m_nList = 0;

    CEvPropStyleDlg m_StylePage;
    CEvPropPictureDlg m_PicturePage;
    CEvPropRepeatsDlg m_RepeatsPage;
    CEvPropExceptsDlg m_ExceptsPage;
    CEvPropBannerDlg m_BannerPage;
    CEvPropFunctionsDlg m_FunctionsPage;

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

// The category of the reference; the normal one for a stale or unknown reference.
CEventStyle& CategoryOf(POSITION reference);
// Where a new event goes: the current list (none when no list is open) and its default category, or the
// application's default category with no list open.
void NewEventTarget(WORD& listIndex, CString& listName, CString& categoryName, POSITION& category);

// Combos 511 and 1014 of an event dialog: every category with the named one selected, the open lists
// (each carrying its index) with that list selected.
void FillCategoryAndListCombos(HWND dlg, const CString& category, WORD listIndex);
// The list picked in 1014 (its name and index) and its default category, which 511 then selects.
CEventStyle* PickedListsCategory(HWND dlg, CString& listName, WORD& listIndex);

// The event's added and deleted dates go.
void DropSingleDates(VLEvent& event);

// The two entries velmain binds by name.
extern "C" int DoEventPropertiesDlg(int tab, VLEvent* event);
extern "C" int DoEventPropertiesDlgHitTest(CCalendarHitTest& hit, int tab, VLEvent* event);
