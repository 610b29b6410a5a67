/*
 * Works out which form goes into which slot of a printed page and where that slot lies in device
 * units. Compute checks and stores the geometry and derives the sheet and page counts on which the
 * other methods rely. BeginPrinting then supplies the resolution, the offsets and the final duplex
 * flag. SideOfPage holds the two-pass order in one place, so that form, tile and mirroring agree
 * about what a page carries. A recorded error stays in m_nError and makes Compute fail until
 * Reset.
 */
#include "press/VLImposition.h"

#include "base/Arith.h"
#include "press/PrintTypes.h"

#include <climits>
#include <cstdint>
#include <utility>

namespace {

// These types spread one form over several sheets; the others put a grid of forms on each side.
bool IsOversized(int nType) {
    return nType == 1 || nType == 2 || nType == 8 || nType == 9;
}
bool IsDoubleSided(int nType) {
    return nType >= 8 && nType <= 14;
}

// ceil(a / b) for a >= 0, b >= 1
int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

} // namespace

VLImposition::VLImposition() {
    Reset();
}

VLImposition::~VLImposition() {
    Reset();
}

void VLImposition::Reset() {
    m_nType = 0;
    m_bPortrait = 1;
    m_bFirstPassReversed = 1;
    m_bSecondPassReversed = 1;
    m_bPairedDown = 0;
    m_bDuplex = 0;
    m_nPageWidth = m_nPageHeight = 0;
    m_nTopMargin = m_nBottomMargin = m_nLeftMargin = m_nRightMargin = 0;
    m_nFormsAcross = m_nFormsDown = 1;
    m_nGridOffsetX = m_nGridOffsetY = 0;
    m_nFormWidth = m_nFormHeight = 0;
    m_nFormTop = m_nFormBottom = m_nFormLeft = m_nFormRight = 0;
    m_nLogicalWidth = m_nLogicalHeight = 0;
    m_nForms = 0;
    // With a resolution of 0 the rectangles scale to nothing until BeginPrinting has set it.
    m_nResX = m_nResY = 0;
    m_nOffsetX = m_nOffsetY = 0;
    m_nSheetsAcross = m_nSheetsDown = 1;
    m_nFormsPerSheet = 1;
    m_nSheetsPerForm = 1;
    m_nPages = 0;
    m_nSheets = 0;
    m_nError = 0;
    m_nPromptPage = 0;
    m_bTwoPass = 0;
    m_nLastKind = 0;
}

int VLImposition::Fail(int nError) {
    m_nError = nError;
    return 0;
}

// After Reset the type is 0, so a query made before Compute fails here.
int VLImposition::CheckType() {
    if (m_nType == 7) return Fail(PRINT_ERROR_SINGLE_BOOKLET);
    if (m_nType < 1 || m_nType > 14) return Fail(PRINT_ERROR_TYPE);
    return 1;
}

int VLImposition::Compute(int nType, int bPortrait, int bFirstPassReversed, int bSecondPassReversed,
                          int bPairedDown, int bDuplex, int nPageWidth, int nPageHeight, int nTop,
                          int nBottom, int nLeft, int nRight, int nFormsAcross, int nFormsDown,
                          int nGridOffsetX, int nGridOffsetY, int nFormWidth, int nFormHeight, int nFormTop,
                          int nFormBottom, int nFormLeft, int nFormRight, int nLogicalWidth,
                          int nLogicalHeight, int nForms) {
    // The inputs are stored even when a check below refuses them; only the results fall back to
    // neutral values.
    m_nType = nType;
    m_bPortrait = bPortrait;
    m_bFirstPassReversed = bFirstPassReversed;
    m_bSecondPassReversed = bSecondPassReversed;
    m_bPairedDown = bPairedDown;
    m_bDuplex = bDuplex;
    m_nPageWidth = nPageWidth;
    m_nPageHeight = nPageHeight;
    m_nTopMargin = nTop;
    m_nBottomMargin = nBottom;
    m_nLeftMargin = nLeft;
    m_nRightMargin = nRight;
    m_nFormsAcross = nFormsAcross;
    m_nFormsDown = nFormsDown;
    m_nGridOffsetX = nGridOffsetX;
    m_nGridOffsetY = nGridOffsetY;
    m_nFormWidth = nFormWidth;
    m_nFormHeight = nFormHeight;
    m_nFormTop = nFormTop;
    m_nFormBottom = nFormBottom;
    m_nFormLeft = nFormLeft;
    m_nFormRight = nFormRight;
    m_nLogicalWidth = nLogicalWidth;
    m_nLogicalHeight = nLogicalHeight;
    m_nForms = nForms;

    // The lengths are 32-bit; sums and products are checked in 64 bits so that no test wraps.
    const int64_t pw = int64_t(nPageWidth) - nLeft - nRight;
    const int64_t ph = int64_t(nPageHeight) - nTop - nBottom;
    const bool oversized = IsOversized(nType);
    // An earlier error is kept, and each later check runs only while there is none, so the first
    // failure is the one reported.
    if (m_nError == 0) {
        if (nType == 7)
            m_nError = PRINT_ERROR_SINGLE_BOOKLET;
        else if (nType < 1 || nType > 14)
            m_nError = PRINT_ERROR_TYPE;
    }
    if (m_nError == 0 && (nPageWidth < 1 || nPageHeight < 1 || nTop < 0 || nBottom < 0 || nLeft < 0 ||
                          nRight < 0 || pw <= 0 || ph <= 0))
        m_nError = PRINT_ERROR_PAGESIZE;
    if (m_nError == 0) {
        bool ok;
        // An oversized form may exceed the printable area, since it is tiled. A grid must fit into
        // it together with its offset.
        if (oversized)
            ok = nFormsAcross == 1 && nFormsDown == 1 && nGridOffsetX >= 0 && nGridOffsetY >= 0 &&
                 nFormWidth >= 0 && nFormHeight >= 0;
        else
            ok = nFormsAcross >= 1 && nFormsDown >= 1 && nGridOffsetX >= 0 && nGridOffsetY >= 0 &&
                 nFormWidth >= 1 && nFormHeight >= 1 &&
                 pw >= int64_t(nFormWidth) * nFormsAcross + nGridOffsetX &&
                 ph >= int64_t(nFormHeight) * nFormsDown + nGridOffsetY;
        if (!ok) m_nError = PRINT_ERROR_FORMSIZE;
    }
    // This also catches an oversized form of width or height 0, which the test above lets through.
    if (m_nError == 0 && (nFormWidth < 1 || nFormHeight < 1 || nFormTop < 0 || nFormBottom < 0 ||
                          nFormLeft < 0 || nFormRight < 0 || int64_t(nFormLeft) + nFormRight >= nFormWidth ||
                          int64_t(nFormTop) + nFormBottom >= nFormHeight))
        m_nError = PRINT_ERROR_FORMMARGIN;
    // A booklet joins its forms in twos at the fold, so the count in the paired direction must be
    // even.
    if (m_nError == 0 && nType == 14 && bPairedDown && nFormsDown % 2 != 0)
        m_nError = PRINT_ERROR_BOOKLET_DOWN;
    if (m_nError == 0 && nType == 14 && !bPairedDown && nFormsAcross % 2 != 0)
        m_nError = PRINT_ERROR_BOOKLET_ACROSS;
    // No forms would make a page count of 0, which the engine divides by.
    if (m_nError == 0 && nForms < 1) m_nError = PRINT_ERROR_TYPE;

    int64_t across = 1, down = 1, perSheet = 1, perForm = 1, pages = 0, sheets = 0;
    if (m_nError == 0) {
        if (oversized) {
            // A form 2000 wide on a printable width of 750 needs ceil(2000 / 750) = 3 sheets
            // across.
            if (pw >= 1 && pw < nFormWidth) across = CeilDiv(nFormWidth, pw);
            if (ph >= 1 && ph < nFormHeight) down = CeilDiv(nFormHeight, ph);
            perForm = across * down;
            if (nType <= 2) {
                pages = perForm * nForms;
                sheets = pages;
            } else {
                // An odd number of forms is rounded up to fill both sides. Three forms of 6 sheets
                // give 2 * 6 * 2 = 24 pages on 12 sheets, where types 1 and 2 need 18 pages.
                pages = ((int64_t(nForms) + 1) / 2) * perForm * 2;
                sheets = pages / 2;
            }
        } else {
            perSheet = int64_t(nFormsAcross) * nFormsDown;
            if (IsDoubleSided(nType)) {
                // perSheet counts the slots of one side, so a sheet holds twice as many. Nine
                // forms in a 2 x 2 grid take ceil(9 / 8) * 2 = 4 pages.
                pages = CeilDiv(nForms, 2 * perSheet) * 2;
                sheets = pages / 2;
            } else {
                pages = CeilDiv(nForms, perSheet);
                sheets = pages;
            }
        }
        // A job beyond 32-bit page numbers cannot be printed.
        if (perSheet > INT_MAX || pages > INT_MAX) m_nError = PRINT_ERROR_TYPE;
    }
    if (m_nError != 0) {
        m_nSheetsAcross = m_nSheetsDown = m_nFormsPerSheet = m_nSheetsPerForm = 1;
        m_nPages = m_nSheets = 0;
        return 0;
    }
    m_nSheetsAcross = int(across);
    m_nSheetsDown = int(down);
    m_nFormsPerSheet = int(perSheet);
    m_nSheetsPerForm = int(perForm);
    m_nPages = int(pages);
    m_nSheets = int(sheets);
    return 1;
}

// Without duplex the first half of the pages prints the even sides and the second half the odd
// ones. With 6 pages the first pass gives 6, 4, 2 when reversed and 2, 4, 6 otherwise; the second
// gives 5, 3, 1 or 1, 3, 5. A page out of range comes back unchanged for the caller to refuse.
int VLImposition::SideOfPage(int nPage) const {
    if (!IsDoubleSided(m_nType) || m_bDuplex || nPage < 1 || nPage > m_nPages) return nPage;
    const int P = m_nPages, S = m_nSheets;
    if (nPage <= S) return m_bFirstPassReversed ? P - (2 * nPage - 2) : 2 * nPage;
    return m_bSecondPassReversed ? 2 * (P - nPage) + 1 : 2 * (nPage - S) - 1;
}

bool VLImposition::IsBack(int nPage) const {
    return IsDoubleSided(m_nType) && SideOfPage(nPage) % 2 == 0;
}

int VLImposition::BeginPrinting(int& nFirstPage, int nFormIndex, int nResX, int nResY, int nOffsetX,
                                int nOffsetY, int bDuplex, int bPreview) {
    m_nResX = nResX;
    m_nResY = nResY;
    m_nOffsetX = nOffsetX;
    m_nOffsetY = nOffsetY;
    // Replaces the flag given to Compute. The page count stays valid because it does not depend on
    // duplex.
    m_bDuplex = bDuplex;
    nFirstPage = 1;
    // Only a preview opens at the page of a given form; nFormIndex counts from 0.
    if (!bPreview) return 1;
    const int64_t f = nFormIndex;
    switch (m_nType) {
    case 1:
    case 2:
    case 8:
    case 9:
        nFirstPage = int(int64_t(m_nSheetsPerForm) * f + 1);
        break;
    case 3:
    case 4:
    case 5:
        // With 4 forms per side, index 5 (form 6) is on page 5 / 4 + 1 = 2.
        if (m_nFormsPerSheet >= 1) nFirstPage = int(f / m_nFormsPerSheet + 1);
        break;
    case 6:
        // The reverse of the type 6 formula in GetSlotForm: with 3 pages, index 4 (form 5) is on
        // page 2.
        if (m_nPages >= 1) nFirstPage = int(f % m_nPages + 1);
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        // The order of these types is searched slot by slot through GetSlotForm, so it follows the
        // two passes as well. If the form is not found, the first page stays 1.
        for (int p = 1; p <= m_nPages; ++p)
            for (int r = 1; r <= m_nFormsDown; ++r)
                for (int c = 1; c <= m_nFormsAcross; ++c) {
                    int form = 0;
                    if (GetSlotForm(1, r, c, p, form) && form == f + 1) {
                        nFirstPage = p;
                        return 1;
                    }
                }
        break;
    default:
        break;
    }
    return 1;
}

int VLImposition::GetLogicalExtent(int, int, int, int& x, int& y, int& cx, int& cy) {
    if (!CheckType()) return 0;
    x = 0;
    y = 0;
    cx = m_nLogicalWidth;
    cy = m_nLogicalHeight;
    return 1;
}

// Kind 1 is single-sided, 2 duplex, 3 the first pass and 4 the second. Unlike CheckType, a bad
// type is refused here without recording an error.
int VLImposition::GetSideKind(int nPage, int& nKind) {
    nKind = 0;
    if (m_nType < 1 || m_nType > 14 || m_nType == 7) return 0;
    if (m_nType <= 6)
        nKind = 1;
    else if (m_bDuplex)
        nKind = 2;
    else
        nKind = nPage <= m_nSheets ? 3 : 4;
    return 1;
}

// A return of 1 with nForm 0 means an empty slot; in a grid, 0 means that the slot or page does
// not exist. With bAdjust 0 nPage is taken as the side itself.
int VLImposition::GetSlotForm(int bAdjust, int nRow, int nColumn, int nPage, int& nForm) {
    nForm = 0;
    if (!CheckType()) return 0;
    const int64_t s = bAdjust ? SideOfPage(nPage) : nPage;
    const int64_t P = m_nPages;
    if (IsOversized(m_nType)) {
        if (nRow == 1 && nColumn == 1 && s >= 1 && s <= P && m_nSheetsPerForm >= 1)
            nForm = int(CeilDiv(s, m_nSheetsPerForm));
        if (nForm > m_nForms) nForm = 0;
        return 1;
    }
    int64_t A = m_nFormsAcross, D = m_nFormsDown;
    int64_t row = nRow, col = nColumn;
    if (row < 1 || row > D || col < 1 || col > A || s < 1 || s > P) return 0;
    const int64_t fps = m_nFormsPerSheet;
    const bool odd = s % 2 == 1;
    int64_t form = 0;
    switch (m_nType) {
    case 3:
    case 5:
    case 10:
        // Counts along the rows: in a 2 x 2 grid, side 2, row 2, column 1 holds 4 + 2 + 1 = form
        // 7.
        form = fps * (s - 1) + A * (row - 1) + col;
        break;
    case 4:
    case 11:
        // Counts down the columns instead, so the same slot holds 4 + 2 = form 6.
        form = D * (col - 1) + fps * (s - 1) + row;
        break;
    case 6:
        // Each slot runs on through the pile of sheets: with 3 pages the first slot holds forms 1,
        // 2, 3 and the next 4, 5, 6. Cut piles can be laid on one another in order.
        form = (A * (row - 1) + col - 1) * P + s;
        break;
    case 12:
        if (odd)
            form = fps * (s - 1) + 2 * (A * (row - 1) + col) - 1;
        else {
            // The front slot behind this one: the column mirrors when paired across, the row when paired
            // down.
            const int64_t k = m_bPairedDown ? A * (D - row) + col : A * (row - 1) + A - (col - 1);
            form = (s - 2) * fps + 2 * k;
        }
        break;
    case 13: {
        int64_t base;
        if (odd)
            base = (A * (row - 1) + col - 1) * P;
        else if (m_bPairedDown)
            base = ((D - row) * A + col - 1) * P;
        else
            base = (A * (row - 1) - col + A) * P;
        // Like type 6 but on both sides: two across and 4 pages give 1, 5 on side 1 and 6, 2 on
        // side 2, so one pile holds 1 to 4.
        form = base + s;
        break;
    }
    case 14: {
        if (m_bPairedDown) {
            // Pairing down is pairing across with the axes exchanged, so the formulas below serve
            // both.
            std::swap(row, col);
            std::swap(A, D);
        }
        // Whole empty folios go to the outside of the booklet.
        const int64_t Z = 2 * ((fps * P - m_nForms) / 4);
        const int64_t v = odd ? col : A - (col - 1);
        // Eight forms, two across and one down, give the sides 4 and 5, 6 and 3, 2 and 7, 8 and 1.
        // The sheet with 4 and 5 is the middle of the booklet, and form 3 lies behind form 4.
        if (s % 2 == col % 2)
            form = ((v - 1) / 2) * D * P - s + P * row + 1 - Z;
        else
            form = (A - v / 2) * D * P + (D - row) * P + s - Z;
        break;
    }
    default:
        break;
    }
    // Numbers outside the job are empty slots. A 2 x 2 booklet of 10 forms has 16 slots and Z = 2:
    // slot numbers 1 and 2 fall to -1 and 0, number 3 becomes form 1, and 13 to 16 pass the end.
    nForm = form < 0 || form > m_nForms ? 0 : int(form);
    return 1;
}

// The offset moves the position but not the size. At 600 dots per inch, x = 75 with an offset of
// -25 becomes 50 * 600 / 100 = 300.
void VLImposition::Scale(int& x, int& y, int& cx, int& cy) const {
    x = MulDiv(x + m_nOffsetX, m_nResX, 100);
    y = MulDiv(y + m_nOffsetY, m_nResY, 100);
    cx = MulDiv(cx, m_nResX, 100);
    cy = MulDiv(cy, m_nResY, 100);
}

int VLImposition::GetSlotRect(int nRow, int nColumn, int nPage, int& x, int& y, int& cx, int& cy) {
    if (!CheckType()) return 0;
    const int L = m_nLeftMargin, R = m_nRightMargin, T = m_nTopMargin;
    const int W = m_nPageWidth, H = m_nPageHeight;
    const int A = m_nFormsAcross, D = m_nFormsDown;
    const int fw = m_nFormWidth, fh = m_nFormHeight;
    const bool back = IsBack(nPage);
    if (IsOversized(m_nType)) {
        if (m_nSheetsPerForm < 1 || nRow != 1 || nColumn != 1 || nPage < 1 || nPage > m_nPages) return 0;
        // The tile comes from the side, like the form, so that two passes print every tile once.
        const int k = (SideOfPage(nPage) - 1) % m_nSheetsPerForm;
        int tileColumn, tileRow;
        // Types 2 and 9 number their tiles down first, the others across first. With 3 sheets
        // across and 2 down, k = 3 is column 1, row 1 for the former and column 0, row 1 for the
        // latter, counted from 0.
        if (m_nType == 2 || m_nType == 9) {
            tileColumn = k / m_nSheetsDown;
            tileRow = k % m_nSheetsDown;
        } else {
            tileColumn = k % m_nSheetsAcross;
            tileRow = k / m_nSheetsAcross;
        }
        const int pw = W - L - R, ph = m_nPageHeight - T - m_nBottomMargin;
        // The rectangle is that of the whole form, moved left and up until the wanted tile lies on
        // the printable area. On a back the right margin is at the left edge.
        x = (back ? R : L) - pw * tileColumn;
        y = T - ph * tileRow;
        cx = fw;
        cy = fh;
    } else {
        if (nRow < 1 || nRow > D || nColumn < 1 || nColumn > A || nPage < 1 || nPage > m_nPages) return 0;
        const int gx = m_nGridOffsetX, gy = m_nGridOffsetY;
        const int ft = m_nFormTop, fb = m_nFormBottom, fl = m_nFormLeft, fr = m_nFormRight;
        if (m_nType == 14) {
            int x0 = gx + L, y0 = T + gy;
            // Mirrors the grid so that front and back meet on the paper. With width 1100, left
            // margin 25 and two forms of 500, the back starts at 1100 - 25 - 1000 = 75, leaving
            // the 25 at the right.
            if (back && !m_bPairedDown) x0 = W - L - gx - fw * A;
            if (back && m_bPairedDown) y0 = H - T - gy - fh * D;
            x = x0 + fw * (nColumn - 1);
            y = y0 + fh * (nRow - 1);
            // The left and top form margins are the spread's outer margins, the others lie at the fold.
            if (!m_bPairedDown) {
                // An even column has the fold on its left, so it starts with the inner margin.
                x += nColumn % 2 == 0 ? fr : fl;
                y += ft;
            } else {
                x += fl;
                y += nRow % 2 == 0 ? fb : ft;
            }
        } else {
            x = fw * (nColumn - 1) + gx + L + fl;
            y = fh * (nRow - 1) + T + ft + gy;
            // The grid is mirrored as above, and the left inset becomes the right form margin,
            // since a form's right edge is at the left when seen from behind.
            if (back && !m_bPairedDown) x = W - L - gx - (A - nColumn + 1) * fw + fr;
            if (back && m_bPairedDown) y = H - T - gy - (D - nRow + 1) * fh + fb;
        }
        // The size is the same on both faces because mirroring only exchanges the two margins.
        cx = fw - fr - fl;
        cy = fh - fb - ft;
    }
    Scale(x, y, cx, cy);
    return 1;
}

int VLImposition::GetGridRect(int nPage, int& nRows, int& nColumns, int& x, int& y, int& cx, int& cy) {
    if (!CheckType()) return 0;
    if (nPage < 1 || nPage > m_nPages) return 0;
    const int L = m_nLeftMargin, R = m_nRightMargin, T = m_nTopMargin, B = m_nBottomMargin;
    const int W = m_nPageWidth, H = m_nPageHeight;
    const bool back = IsBack(nPage);
    if (IsOversized(m_nType)) {
        nRows = nColumns = 1;
        x = back ? R : L;
        y = T;
        cx = W - R - L;
        cy = H - B - T;
    } else {
        // The position is that of the grid's first cell and the size that of one cell, form
        // margins included. The mirroring must match GetSlotRect, or lines drawn from this grid
        // would miss the forms.
        nRows = m_nFormsDown;
        nColumns = m_nFormsAcross;
        x = L + m_nGridOffsetX;
        y = T + m_nGridOffsetY;
        if (back && !m_bPairedDown) x = W - L - m_nGridOffsetX - m_nFormWidth * m_nFormsAcross;
        if (back && m_bPairedDown) y = H - T - m_nGridOffsetY - m_nFormHeight * m_nFormsDown;
        cx = m_nFormWidth;
        cy = m_nFormHeight;
    }
    Scale(x, y, cx, cy);
    return 1;
}
