/*
 * Lays out a catalogue of categories, their bins and the objects in them page by page, and can
 * draw a page again later. A place in the catalogue is four numbers: category, bin, slot in the
 * bin, and step within the object. PreparePage looks up where a page starts and refuses it when
 * nothing is left. PrintPage then draws from there until something does not fit, and stores that
 * place as the start of the next page. The first run must therefore take the pages in order, with
 * PreparePage before PrintPage each time.
 */
#include "print/SPrintJob.h"

#include "print/SPageComposer.h"

#include "model/SDib.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"
#include "model/SThing.h"

#include "base/CList.h"
#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "ui/CPrintInfo.h"
#include "ui/MessageBox.h"

#include <algorithm>

namespace {

constexpr UINT kTitle = 1072, kFileNameLabel = 1073, kDescriptionLabel = 1074, kKeywordsLabel = 1077,
               kNameLabel = 1132, kCannotStretch = 32773;

} // namespace

struct SPrintJob::PageContext {
    CDC* dc = nullptr;
    CPrintInfo* info = nullptr;
    POINT cursor{0, 0};
    CSize area{0, 0};
    CSize dpi{0, 0};
    CSize pictureBox{0, 0};
    SPageComposer* composer = nullptr;
};

SPrintJob::SPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc)
    : m_pDC(pDC), m_pInfo(pInfo), m_pRoot(pDoc ? &pDoc->GetBookRoot() : nullptr), m_pDocument(pDoc),
      m_pComposer(std::make_unique<SPageComposer>(pDC, pInfo)) {
    // Page 1 starts at the very beginning. Entry n - 1 holds the start of page n; the later
    // entries come from PrintPage.
    m_pageTable.push_back(Position{0, 0, 0, 0});
    // The print info only borrows the composer, which the job owns, so this pointer must not be
    // used once the job is gone.
    pInfo->m_lpUserData = m_pComposer.get();
}

// Defined here, where SPageComposer is a complete type, as the deleter of the unique_ptr needs.
SPrintJob::~SPrintJob() = default;

const SPrintJob::Position* SPrintJob::GetPageStart(UINT page) const {
    if (page < 1 || page > m_pageTable.size()) return nullptr;
    return &m_pageTable[page - 1];
}

void SPrintJob::PreparePage(CDC* pDC, CPrintInfo* pInfo) {
    m_pDC = pDC;
    m_pComposer->SetDC(pDC);
    const UINT page = pInfo->m_nCurPage;
    const Position* start = GetPageStart(page);
    pInfo->m_bContinuePrinting = m_nLastPage >= 0 && UINT(m_nLastPage) >= page;
    if (!start) {
        // Pages are reached in order: nothing is known of a page whose predecessor never printed.
        pInfo->m_bContinuePrinting = FALSE;
    } else {
        // PrintPage begins at this copy, so PreparePage has to run for the same page just before
        // it.
        m_pageStart = *start;
        // The report ended on the page before: no sheet for this one.
        if (page > 1 && m_pPrintList && m_pageStart[0] >= m_pPrintList->GetCount()) {
            // If both of two categories went onto page 1, page 2 starts at {2, 0, 0, 0}; 2 >= 2,
            // so page 2 is refused and page 1 becomes the maximum. Page 1 itself is exempt, so an
            // empty list still gives one sheet.
            pInfo->m_bContinuePrinting = FALSE;
            m_nLastPage = int(page);
            pInfo->SetMaxPage(page - 1);
        }
    }
    if (!m_pComposer->CanStretchDIBs()) {
        pInfo->m_bContinuePrinting = FALSE;
        AfxMessageBox(kCannotStretch, MB_ICONINFORMATION);
    }
}

void SPrintJob::ReadCategory(int i, SResString& name, SResString& description) {
    POSITION pos = m_pPrintList->FindIndex(i);
    m_pCurrentCategory = pos ? DYNAMIC_DOWNCAST(SCategory, m_pPrintList->GetAt(pos)) : nullptr;
    m_nBinCount = m_pCurrentCategory ? m_pCurrentCategory->GetChildCount() : 0;
    if (m_pCurrentCategory) {
        name = m_pCurrentCategory->GetName();
        description = m_pCurrentCategory->GetDescription();
    }
}

// Needs a current category. The loop in PrintPage ensures that, since ReadCategory leaves a bin
// count of 0 when it finds none. The slot map belongs to a single bin, so it is dropped here and
// rebuilt by the first ReadObject.
void SPrintJob::ReadBin(int j) {
    m_pCurrentBin = DYNAMIC_DOWNCAST(SCategory, m_pCurrentCategory->GetChild(j));
    m_nObjectCount = m_pCurrentBin ? m_pCurrentBin->GetChildCount() : 0;
    m_bSlotsMapped = FALSE;
    m_slots.clear();
}

// Slot 0 is the bin's representative: its first picture, else sound, else video, else other object. The
// first sound, video and other object follow, then the rest in the bin's order, each object once.
void SPrintJob::MapSlots() {
    // Kinds {3, 4, 1, 1, 2, 4} give the slots {2, 4, 0, 1, 3, 5}: index 2 represents the bin, 4, 0
    // and 1 are the first of kinds 2, 3 and 4, and 3 and 5 are left over. A child that is no
    // SOleObject keeps kind 0 and gets no slot.
    std::vector<int> kinds(size_t(m_nObjectCount), 0);
    for (int i = 0; i < m_nObjectCount; ++i)
        if (auto* object = DYNAMIC_DOWNCAST(SOleObject, m_pCurrentBin->GetChild(i)))
            kinds[size_t(i)] = object->GetKind();
    auto first = [&](int kind) {
        auto it = std::find(kinds.begin(), kinds.end(), kind);
        return it == kinds.end() ? -1 : int(it - kinds.begin());
    };
    m_slots.clear();
    // Ignores -1, the answer for a kind that does not occur, and an index already taken, so the
    // passes below may overlap.
    auto take = [&](int index) {
        if (index >= 0 && std::find(m_slots.begin(), m_slots.end(), index) == m_slots.end())
            m_slots.push_back(index);
    };
    for (int kind : {1, 2, 3, 4})
        if (int r = first(kind); r >= 0) {
            take(r);
            break;
        }
    for (int kind : {2, 3, 4})
        take(first(kind));
    for (int i = 0; i < m_nObjectCount; ++i)
        if (kinds[size_t(i)] != 0) take(i);
    m_bSlotsMapped = TRUE;
}

// Returns FALSE when slot k does not exist, which happens for the last values of k if some
// children got no slot. An exception raised while reading goes up to PrintPage.
BOOL SPrintJob::ReadObject(int k, ObjectInfo& info) {
    if (!m_pCurrentBin) return FALSE;
    if (!m_bSlotsMapped) MapSlots();
    if (k < 0 || k >= int(m_slots.size())) return FALSE;
    auto* object = DYNAMIC_DOWNCAST(SOleObject, m_pCurrentBin->GetChild(m_slots[size_t(k)]));
    if (!object) return FALSE;
    m_pCurrentObject = object;
    info.name = object->GetName();
    info.fileName = object->GetFileName();
    info.description = object->GetDescription();
    info.keywords = object->GetKeywords();
    info.picture = std::make_unique<SDib>();
    object->GetThumbnailBitmap(*info.picture);
    return TRUE;
}

// Draws an object from the given step on: 0 is the picture, 1 to 4 are the text fields in the
// order of the table. Returns the step that did not fit, or -1 when the block is complete. The
// force flag covers only the first item tried, so an item too tall for any page cannot hold up the
// job, while those after it may still move to the next page.
int SPrintJob::PrintObjectBlock(PageContext& page, int k, int step, ObjectInfo& info, BOOL force) {
    SPageComposer& c = *page.composer;
    const BOOL thumbnails = g_settings.m_nPrintThumbNail != 0;
    c.SetIndent(page.cursor, k > 0 ? 2 : 0);
    if (step == 0) {
        c.SetForceFit(force);
        // Called with thumbnails off as well: the room test still counts, so the pages break at
        // the same places.
        const BOOL fitted =
            c.DrawPicture(page.cursor, *info.picture, thumbnails, page.pictureBox.cx, page.pictureBox.cy);
        c.SetForceFit(FALSE);
        if (!fitted) return 0;
        force = FALSE;
    }
    c.NewLine(page.cursor, 0);
    struct Field {
        int step;
        int option;
        UINT label;
        SResString* value;
    };
    const Field fields[] = {
        {1, g_settings.m_nPrintFilename, kFileNameLabel, &info.fileName},
        {2, g_settings.m_nPrintName, kNameLabel, &info.name},
        {3, g_settings.m_nPrintDescription, kDescriptionLabel, &info.description},
        {4, g_settings.m_nPrintKeywords, kKeywordsLabel, &info.keywords},
    };
    for (const Field& f : fields) {
        // On a resumed page this passes over the fields the page before already holds.
        if (step > f.step || !f.option) continue;
        if (thumbnails) c.MoveX(page.cursor, TRUE, 4);
        c.SetForceFit(force);
        const BOOL fitted =
            c.DrawLabelled(page.cursor, SResString(f.label).GetText(), 3, f.value->GetText(), 2);
        c.SetForceFit(FALSE);
        if (!fitted) return f.step;
        force = FALSE;
        c.NewLine(page.cursor, 1);
    }
    c.NewLine(page.cursor, 4);
    return -1;
}

void SPrintJob::PrintPage(CDC* pDC, CPrintInfo* pInfo, CObList* pList) {
    m_pPrintList = pList;
    m_pDC = pDC;
    m_pComposer->SetDC(pDC);
    PageContext page;
    page.dc = pDC;
    page.info = pInfo;
    page.composer = m_pComposer.get();
    m_pComposer->GetPrintableArea(page.area, page.dpi);
    page.pictureBox = CSize(int(page.dpi.cx * 0.75), int(page.dpi.cy * 0.75));
    SPageComposer& c = *m_pComposer;
    CString title = SResString(kTitle).GetText();
    title += " - ";
    if (m_pDocument) title += m_pDocument->GetTitle();

    const UINT pageNumber = pInfo->m_nCurPage;
    const Position start = m_pageStart;
    // An item that starts where the page started could not fit on any page: it is drawn all the same.
    if (pageNumber == 1) {
        c.SetForceFit(TRUE);
        c.DrawParagraph(page.cursor, title, 0, TRUE);
        c.SetForceFit(FALSE);
    }

    const int count = pList ? pList->GetCount() : 0;
    // This value stands if the list is empty; a category index equal to count means the end.
    Position stop{count, 0, 0, 0};
    bool full = false;
    for (int ci = start[0]; ci < count && !full; ++ci) {
        const bool firstCategory = ci == start[0];
        SResString name(""), description("");
        ReadCategory(ci, name, description);

        CString header = name.GetText();
        header += VLFormat("; %d object bins", m_nBinCount);
        // A start of {0, 3, 0, 0} resumes category 0 at bin 3, so its header comes again with the
        // suffix.
        if (firstCategory && start[1] != 0) header += " (Continued)";
        // Headers start at the left edge, whatever indent the last object left behind; a page then
        // looks the same whichever page was composed before it.
        c.SetIndent(page.cursor, 0);
        c.NewLine(page.cursor, 2);
        c.SetForceFit(firstCategory);
        BOOL fitted = c.DrawParagraph(page.cursor, header, 1, FALSE);
        if (fitted) {
            c.NewLine(page.cursor, 1);
            fitted = c.DrawParagraph(page.cursor, description.GetText(), 1, FALSE);
        }
        c.SetForceFit(FALSE);
        if (!fitted) {
            // With bin 0 the next page begins with this category's header and description.
            stop = Position{ci, 0, 0, 0};
            full = true;
            break;
        }
        c.NewLine(page.cursor, 1);

        for (int b = firstCategory ? start[1] : 0; b < m_nBinCount && !full; ++b) {
            ReadBin(b);
            const bool firstBin = firstCategory && b == start[1];
            for (int k = firstBin ? start[2] : 0; k < m_nObjectCount; ++k) {
                const bool firstSlot = firstBin && k == start[2];
                const int step = firstSlot ? start[3] : 0;
                try {
                    ObjectInfo info;
                    if (!ReadObject(k, info)) continue;
                    const int stoppedAt = PrintObjectBlock(page, k, step, info, firstSlot);
                    if (stoppedAt >= 0) {
                        // If slot 2 stops at its description, this is {ci, b, 2, 3}, and the next
                        // page goes on with that field.
                        stop = Position{ci, b, k, stoppedAt};
                        full = true;
                        break;
                    }
                } catch (CException& e) {
                    // The object that failed is left out and the loop goes on with the next slot.
                    e.Delete();
                    AfxMessageBox("GetObjectInfo failed", MB_OK);
                }
            }
        }
        if (!full) stop = Position{ci + 1, 0, 0, 0};
    }

    // The end of page n goes into entry n, the start of page n + 1. Printing a page again
    // overwrites its entry instead of adding one.
    if (m_pageTable.size() < pageNumber + 1) m_pageTable.resize(pageNumber + 1, Position{count, 0, 0, 0});
    m_pageTable[pageNumber] = stop;
    c.DrawFooter();
}
