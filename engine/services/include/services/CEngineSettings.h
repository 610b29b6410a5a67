#pragma once
// The engine's settings block: the paper-stock table it derives from, the options kept in section General,
// working paths, separators, the standard colours, the engine's brushes and pens, the display metrics and the
// flags shared with the calendar program. The dialog libraries read and change the members directly.

#include "data/CPaperStock.h"
#include "data/OwnedCollections.h"
#include "velbase/VLPath.h"

#include "base/CString.h"
#include "gdi/CGdiObject.h"
#include "resources/Handles.h"

class CEngineSettings : public CTypedOwnedArray<CPaperStock> {
public:
    CEngineSettings() = default;
    ~CEngineSettings() override = default;
    CEngineSettings(const CEngineSettings&) = delete;
    CEngineSettings& operator=(const CEngineSettings&) = delete;

    // Fills the block from the settings store, once at start-up.
    void LoadEngineSettings();
    // Writes the user-changeable options back, at shutdown.
    void UpdateUpbeamIni();

    // The folder a missing path setting falls back to: the program folder when it can be written to,
    // else the user's data folder for the program, made on first use. Ends with a separator.
    static VLPath DefaultDataDir(const VLPath& programDir);

    WORD m_bAutoSave = 0;
    WORD m_bAutoUpdate = 0;
    WORD m_bMarkListsWithNotes = 0;
    WORD m_bShowOverflow = 0;
    WORD m_bDisableHyphenation = 0;
    WORD m_bReadingVer2 = 0;
    WORD m_bMessageDuringDraw = 0;
    WORD m_bRepaintAfterMessage = 0;
    WORD m_bFormSizeScale = 0;
    WORD m_bDrawing = 0;
    WORD m_bDisplayUpdateDlg = 0;
    WORD m_bAlwaysUsePropertySheet = 0;
    WORD m_bAutolink = 0;
    WORD m_bSaveImagesInFiles = 0;
    WORD m_nScreenRes = 0;
    WORD m_nAutoSaveSpan = 0;
    WORD m_nUpdateSpan = 0;
    WORD m_nDisplayType = 0;
    WORD m_nLastYear = 0;
    WORD m_nMagnify = 0;
    WORD m_nFirstEventList = 0;
    WORD m_nDefaultDuration = 0;
    WORD m_nDefaultPriority = 0;
    // First id of the language's string block, kept twice.
    WORD m_nLanguageStringBase[2] = {0, 0};
    VLPath m_GraphicsPath;
    VLPath m_EventListPath;
    VLPath m_CalendarPath;
    VLPath m_CategoryFile;
    VLPath m_ProgramDir;
    VLPath m_CurrentGraphicsDir;
    VLPath m_CurrentEventListDir;
    CString m_strColumnWidthTest;
    char m_chImportExportDelimiter = 0;
    char m_chListSeparator = 0;
    char m_chDecimal = 0;
    CString m_strProductTitle;
    CString m_strIntlSection;
    CBrush m_Brushes[8];
    CPen m_Pens[5];
    HINSTANCE m_hResourceModule = nullptr;
    CString m_strScratch;
    CString m_strScratch2;
    WORD m_nCategoryConflict = 0;
    WORD m_nHyphenZone = 0;
    WORD m_nMinWordLength = 0;
    WORD m_nColumnTestLength = 0;
    WORD m_nEventMarginX = 0;
    WORD m_nEventMarginY = 0;
    WORD m_nSecondLineIndentPercent = 0;
    WORD m_nPictureBorder = 0;
    WORD m_nMinColumnWidth = 0;
    WORD m_nMinNoteHeight = 0;
    WORD m_nNoteLines = 0;
    WORD m_nBigPictureDescMargin = 0;
    WORD m_nBigPictureBorderMargin = 0;
    WORD m_nMidpointMargin = 0;
    WORD m_nBigPicturePercent = 0;
    WORD m_nSecondLineIndentMax = 0;
    WORD m_nHeaderMargin = 0;
    WORD m_nFooterMargin = 0;
    // The 16 standard colours, then the system's grey-text colour.
    COLORREF m_Colors[17] = {};
    // The display's HORZSIZE, VERTSIZE, HORZRES, VERTRES, LOGPIXELSX and LOGPIXELSY.
    int m_nScreenHorzSize = 0;
    int m_nScreenVertSize = 0;
    int m_nScreenHorzRes = 0;
    int m_nScreenVertRes = 0;
    int m_nScreenLogPixelsX = 0;
    int m_nScreenLogPixelsY = 0;

    // Kept for the drawing and data code; none is read from the store.
    // The current printer's HORZSIZE, VERTSIZE, HORZRES, VERTRES and dots per inch.
    int m_nPrinterHorzSize = 0;
    int m_nPrinterVertSize = 0;
    int m_nPrinterHorzRes = 0;
    int m_nPrinterVertRes = 0;
    int m_nPrinterLogPixelsX = 0;
    int m_nPrinterLogPixelsY = 0;
    // Nothing sets it; at 0 no cell would show its picture.
    WORD m_bShowPictures = 1;
    // At 0 a one-unit border pen on the screen becomes a one-pixel pen.
    WORD m_bKeepThinPens = 0;
    WORD m_bNoPrintedStockTexts = 0;
    // When set, the text-listing layout prints nothing of its listing.
    WORD m_wPrintOptions = 0;
    WORD m_bMetric = 0;
    WORD m_bPaperStocksChanged = 0;
    BOOL m_bPaperStocksInitialised = FALSE;
    // Keeps the category loader from reporting an invalid previous-generation style file.
    WORD m_bSuppressStyleFileMessage = 0;
    // Version-2 workspaces imported, and the state flags a successful import clears.
    WORD m_nVer2ImportCount = 0;
    WORD m_wVer2ImportState[3] = {0, 0, 0};
};
