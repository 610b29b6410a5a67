#pragma once
// The layout property sheet: a working copy of the current calendar's layout, edited by the pages and
// written back on OK, Apply and a change of layout type; Undo takes back the last Apply.

#include <memory>
#include <vector>

#include "data/VLLayout.h"
#include "ui/CComboBox.h"
#include "ui/CPropertyPage.h"
#include "velarrange/LayoutPages.h"
#include "velbasectl/VLTabSheet.h"

class CCalendar;
class CLytPropDlg;

class CLytPropDlg : public VLTabSheet {
public:
    // tab as DoLayoutDlg takes it; ctrlId and item are the request a page takes once.
    CLytPropDlg(int tab, int ctrlId, int item);
    ~CLytPropDlg() override;

    BOOL Create() override;

    VLLayout& WorkingLayout() { return m_layout; }
    int TakeRequestedCtrl();
    int TakeRequestedItem();
    // The current calendar's layout type, -1 without a calendar.
    int CurrentLayoutType() const;
    // The page OK step: the working layout into the calendar.
    void CommitLayout();
    // Any edit after an Apply forfeits the Undo.
    void DiscardUndo();
    BOOL CanUndo() const { return m_pUndo != nullptr; }
    // A use of an embedded picture taken by a page; the sheet gives back what no committed layout needs.
    void HoldPicture(POSITION pos);

    CLytPropFormatDlg m_formatPage;
    CLytPropEventDlg m_eventPage;
    CLytPropOverflowDlg m_overflowPage;
    CLytPropPictDlg m_picturesPage;
    CLytPropStyleDlg m_stylePage;
    CLytPropMiscDlg m_miscPage;

protected:
    void OnApplyOrUndo();
    void OnLayoutTypeChosen();
    DECLARE_MESSAGE_MAP()

private:
    void Reload();
    void SetApplyText(UINT id);
    // The calendar's layout becomes next; the picture uses follow the references that come and go.
    void PutInCalendar(VLLayout& current, const VLLayout& next);
    void ReleaseHeldPictures();

    VLLayout m_layout;
    std::unique_ptr<VLLayout> m_pUndo;
    CComboBox m_layoutCombo;
    int m_nRequestedCtrl = -1;
    int m_nRequestedItem = -1;
    // One entry per use the sheet holds: pictures added by a page or dropped by a commit.
    std::vector<POSITION> m_heldPictures;
};

// The application's current calendar, or null.
CCalendar* CurrentCalendar();
