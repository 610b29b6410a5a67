#pragma once
// Stand-ins for the binder, the film strip and the print job, so the program can be tried and the view
// tested before the album windows and album printing exist. Each records what it was asked, keeps the
// selection as the real windows do, answers the size queries in whole cells of the tile size and draws the
// shown container's children as boxes with their picture and name.

#include "app/ViewPrintJob.h"

#include "windows/SBinderWnd.h"
#include "windows/SFilmstripWnd.h"

#include "ui/CButton.h"

#include <string>
#include <vector>

class CDC;
class CObject;

// What both stand-ins share: the calls they were sent, the selection and the drawing.
struct StandinRecord {
    struct Hint {
        int hint;
        void* what;
    };
    std::vector<std::string> calls;
    std::vector<Hint> hints;
    int idleUpdates = 0;
    int relayedMessages = 0;
    // How many lines of calls start with the text.
    int Count(const std::string& start) const;
};

class StandinBinderWnd : public SBinderWnd {
    DECLARE_DYNAMIC(StandinBinderWnd)
public:
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
    void SetPosition(const RECT* rect, BOOL bRepaint) override;
    void SelectFirst() override;
    void SelectLast() override;

    void Reset() override;
    void OnDocumentChange(int hint, void* what) override;
    void UpdateControls() override { ++m_record.idleUpdates; }
    void GetMinimumSize(CSize* out) override;
    void GetFittingSize(CSize* out, int cx, int cy) override;
    void OpenContainer(SCategory* container) override;
    void Select(SThing* item) override;
    void SelectBin(SCategory* bin) override;
    void SelectObject(SOleObject* object) override;
    void SelectCategory(SCategory* category) override;
    void SelectFirstVisible() override;
    void SetTileSize(int cx, int cy, int showIndicators) override;
    void OnPaletteChanged() override;
    void ShowContextMenu(UINT, CPoint) override {}
    void Open(SCategory* container) override { OpenContainer(container); }

    StandinRecord m_record;
    CString m_strClassName, m_strWindowName;
    UINT m_nCreateID = 0;

protected:
    void OnPaint();
    // Only repaints: the real binder's layout places pages and tabs this stand-in does not have.
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class StandinFilmstripWnd : public SFilmstripWnd {
    DECLARE_DYNAMIC(StandinFilmstripWnd)
public:
    BOOL CreateStrip(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, SOwnerLink* pLink, int cxTile,
                     int cyTile, int showIndicators) override;
    void Refit() override;
    void SetOrientation(BOOL bHorizontal) override;
    void RelayToolTipEvent(MSG*) override { ++m_record.relayedMessages; }

    void Reset() override;
    void OnDocumentChange(int hint, void* what) override;
    void UpdateControls() override { ++m_record.idleUpdates; }
    void GetMinimumSize(CSize* out) override;
    void GetFittingSize(CSize* out, int cx, int cy) override;
    void OpenContainer(SCategory* container) override;
    void Select(SThing* item) override;
    void SelectBin(SCategory* bin) override;
    void SelectObject(SOleObject* object) override;
    void SelectCategory(SCategory* category) override;
    void SelectFirstVisible() override;
    void SetTileSize(int cx, int cy, int showIndicators) override;
    void OnPaletteChanged() override;
    void ShowContextMenu(UINT, CPoint) override {}
    void Open(SCategory* container) override { OpenContainer(container); }

    StandinRecord m_record;

protected:
    // The window for the saved number of tiles of the orientation, with room for the return button and
    // the sprocket bands.
    CSize SizeForTiles(int tiles) const;
    void OnPaint();
    void OnDestroy();
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
    static constexpr int kMenuButton = 3;
    CButton m_returnButton;
    CButton m_binderButton;
};

// One page per chosen category, with its name and bin count.
class StandinPrintJob : public SViewPrintJob {
public:
    StandinPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc);
    void PreparePage(CDC* pDC, CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo, CObList* pThings) override;

    // Every job made since the program started, and the pages each printed.
    static std::vector<std::string>& Log();

private:
    SOrrDoc* m_pDoc;
    int m_nPages = -1; // known once the first page saw the list
};

// The factories that make the stand-ins.
SBinderWnd* NewStandinBinder();
SFilmstripWnd* NewStandinFilmstrip();
SViewPrintJob* NewStandinPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc);
