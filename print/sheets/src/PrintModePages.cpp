// The Trays page and the pages of the oversized, multi-up and Foldbook modes.

#include "velsheets/PrintPages.h"

#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

constexpr UINT IDD_TRAYS = 30424, IDD_OVERSIZED = 30425, IDD_MULTI_UP = 30426, IDD_BOOKLET = 30427;
// Each of these is the first button of a radio group, which is what DDX_Radio takes.
constexpr int IDC_IN_LOAD_PAPER = 408, IDC_FEED_GUIDE = 412, IDC_FEED_DIRECTION = 416,
              IDC_OUT_LOAD_PAPER = 421, IDC_ROTATION = 426;
// The pages share ids such as IDC_CUT_LINES; they are separate dialogs, so the ids do not clash.
// IDC_DOUBLE_SIDED has the same value in PrintPrintDlg.cpp, which ticks this box on the multi-up
// page by that id.
constexpr int IDC_CUT_LINES = 1014, IDC_FOLD_LINES = 1015, IDC_DOUBLE_SIDED = 1016, IDC_CUT_MARKS = 1017,
              IDC_FOLD_MARKS = 1019, IDC_ACROSS = 1020, IDC_DOWN = 1021, IDC_ACROSS_PICTURE = 1022,
              IDC_DOWN_PICTURE = 1023, IDC_FULL_SHEET = 409, IDC_LOOSE_LEAF = 486, IDC_LOOSE_STACKED = 1018;

// The pictures beside the order buttons, by their captions; only the up pictures exist.
void LoadOrderPictures(CWnd* page, CBitmapButton& across, CBitmapButton& down) {
    // AutoLoad attaches the object to a control that must already exist, so this is called after
    // the base OnInitDialog.
    across.AutoLoad(IDC_ACROSS_PICTURE, page);
    down.AutoLoad(IDC_DOWN_PICTURE, page);
}

} // namespace

IMPLEMENT_DYNCREATE(CPrintTraysDlg, CPropertyPage)

CPrintTraysDlg::CPrintTraysDlg() : CPropertyPage(IDD_TRAYS) {}
CPrintTraysDlg::~CPrintTraysDlg() = default;

// Each group becomes one int, the zero-based position of the chosen button: the first button gives
// 0, the second 1.
void CPrintTraysDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_FEED_GUIDE, m_FeedGuide);
    DDX_Radio(pDX, IDC_IN_LOAD_PAPER, m_InLoadPaper);
    DDX_Radio(pDX, IDC_FEED_DIRECTION, m_FeedDirection);
    DDX_Radio(pDX, IDC_OUT_LOAD_PAPER, m_OutLoadPaper);
    DDX_Radio(pDX, IDC_ROTATION, m_LandscapeRotation);
}

IMPLEMENT_DYNCREATE(CPrintOversizedDlg, CPropertyPage)

CPrintOversizedDlg::CPrintOversizedDlg() : CPropertyPage(IDD_OVERSIZED) {}
CPrintOversizedDlg::~CPrintOversizedDlg() = default;

void CPrintOversizedDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_CUT_LINES, m_CutLines);
    DDX_Check(pDX, IDC_CUT_MARKS, m_CutMarks);
    DDX_Radio(pDX, IDC_ACROSS, m_PagePrintOrder);
}

BOOL CPrintOversizedDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    LoadOrderPictures(this, m_AcrossPicture, m_DownPicture);
    return TRUE;
}

IMPLEMENT_DYNCREATE(CPrintMultiUpDlg, CPropertyPage)
BEGIN_MESSAGE_MAP(CPrintMultiUpDlg, CPropertyPage)
ON_BN_CLICKED(IDC_FULL_SHEET, OnFullSheet)
ON_BN_CLICKED(IDC_LOOSE_LEAF, OnLooseLeaf)
ON_BN_CLICKED(IDC_LOOSE_STACKED, OnLooseLeaf)
END_MESSAGE_MAP()

CPrintMultiUpDlg::CPrintMultiUpDlg() : CPropertyPage(IDD_MULTI_UP) {}
CPrintMultiUpDlg::~CPrintMultiUpDlg() = default;

void CPrintMultiUpDlg::DoDataExchange(CDataExchange* pDX) {
    // The controls are attached ahead of the values, and ApplySorting relies on these four being
    // attached when it enables or disables them.
    DDX_Control(pDX, IDC_CUT_LINES, m_CutLinesBox);
    DDX_Control(pDX, IDC_CUT_MARKS, m_CutMarksBox);
    DDX_Control(pDX, IDC_ACROSS, m_AcrossButton);
    DDX_Control(pDX, IDC_DOWN, m_DownButton);
    DDX_Check(pDX, IDC_CUT_LINES, m_CutLines);
    DDX_Check(pDX, IDC_CUT_MARKS, m_CutMarks);
    DDX_Check(pDX, IDC_DOUBLE_SIDED, m_DoubleSided);
    // Gives 0 for the full sheet; ApplySorting takes 1 and 2 as the loose-leaf orders.
    DDX_Radio(pDX, IDC_FULL_SHEET, m_Sorting);
    DDX_Radio(pDX, IDC_ACROSS, m_FormPrintOrder);
}

BOOL CPrintMultiUpDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    LoadOrderPictures(this, m_AcrossPicture, m_DownPicture);
    // Opening the page sends no click, so the stored sorting has to be applied here, after the
    // base class has run the data exchange.
    ApplySorting(m_Sorting);
    return TRUE;
}

// Cut lines and marks belong to the loose-leaf sortings, the across or down order to the full
// sheet. Disabling changes no value: a ticked box keeps its tick, and DoDataExchange still reads
// it.
void CPrintMultiUpDlg::ApplySorting(int sorting) {
    // Without a window there are no controls to switch; OnInitDialog applies the sorting once they
    // exist.
    if (!m_hWnd) return;
    const BOOL looseLeaf = sorting == 1 || sorting == 2;
    m_CutLinesBox.EnableWindow(looseLeaf);
    m_CutMarksBox.EnableWindow(looseLeaf);
    m_AcrossButton.EnableWindow(!looseLeaf);
    m_DownButton.EnableWindow(!looseLeaf);
}

void CPrintMultiUpDlg::OnFullSheet() {
    ApplySorting(0);
}

// Serves both loose-leaf buttons. Passing 1 for the stacked one does no harm, as ApplySorting
// treats 1 and 2 alike; m_Sorting itself is read from the buttons by the data exchange.
void CPrintMultiUpDlg::OnLooseLeaf() {
    ApplySorting(1);
}

IMPLEMENT_DYNCREATE(CPrintBookletDlg, CPropertyPage)

CPrintBookletDlg::CPrintBookletDlg() : CPropertyPage(IDD_BOOKLET) {}
CPrintBookletDlg::~CPrintBookletDlg() = default;

// There is no double-sided box to exchange here: the Printing page fixes that value at 1 for the
// Foldbook mode.
void CPrintBookletDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_CUT_LINES, m_CutLines);
    DDX_Check(pDX, IDC_FOLD_LINES, m_FoldLines);
    DDX_Check(pDX, IDC_CUT_MARKS, m_CutMarks);
    DDX_Check(pDX, IDC_FOLD_MARKS, m_FoldMarks);
}
