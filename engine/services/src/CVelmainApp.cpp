/*
 * Holds the application object with the settings and event lists that other code reaches through
 * GetVelmainApp. InitInstance fills the settings from resources, Windows and the registry before
 * the base class starts up. Event lists form a chain of indexes that begins in the settings and
 * ends at 0.
 */
#include "services/CVelmainApp.h"

#include "data/CategoryFile.h"
#include "data/PaperStocks.h"
#include "velbase/CWindowsRegistry.h"
#include "velbase/VLGdiUtil.h"
#include "velbase/VLRegistry.h"

#include "VLDate.h"

#include "gdi/CDC.h"
#include "modules/Modules.h"

#include <cstdlib>

namespace {

enum : UINT {
    kProductTitle = 29,
    kDisplayTypeKey = 973,
    kLanguageBase = 25160,
};

} // namespace

// An empty map: the macro's class alias goes unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-local-typedefs"
BEGIN_MESSAGE_MAP(CVelmainApp, CWinApp)
END_MESSAGE_MAP()
#pragma GCC diagnostic pop

CVelmainApp::CVelmainApp() : CWinApp(nullptr) {
    m_Settings.m_bAutoSave = 1;
    m_Settings.m_bAutoUpdate = 1;
}

CVelmainApp::~CVelmainApp() {
    WriteStyleFile();
    // The cursor pools go before the lists: the lists give their cursors back while the pools are there.
    for (WORD i = m_Settings.m_nFirstEventList, n = 0; i && n < m_EventLists.GetSize();
         i = m_EventLists.At(i).GetNext(), ++n)
        m_EventLists.At(i).FreeCursors();
}

// Returns the current list if it is in the chain; otherwise the last list in the chain becomes
// current. With an empty chain it opens a new document, which is expected to make its list
// current, and returns null if none does.
CEventList* CVelmainApp::GetCurrentEventListPtr() {
    if (m_Settings.m_nFirstEventList == 0) {
        m_nCurrentEventList = 0;
        // The event-list documents make themselves current; before the template exists there are none.
        if (!m_pEventListTemplate) return nullptr;
        m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE);
        return m_nCurrentEventList ? m_EventLists.Find(m_nCurrentEventList) : nullptr;
    }
    WORD last = 0;
    for (WORD i = m_Settings.m_nFirstEventList, n = 0; i && n < m_EventLists.GetSize();
         i = m_EventLists.At(i).GetNext(), ++n) {
        if (i == m_nCurrentEventList) return m_EventLists.Find(i);
        last = i;
    }
    m_nCurrentEventList = last;
    return m_EventLists.Find(last);
}

BOOL CVelmainApp::InitInstance() {
    CEngineSettings& s = m_Settings;
    s.m_bShowOverflow = 1;
    s.m_strProductTitle.LoadString(kProductTitle);

    char module[MAX_PATH] = {};
    GetModuleFileName(nullptr, module, MAX_PATH);
    s.m_ProgramDir = VLPath::ExtractDirectoryWithDrive(module);

    s.m_strIntlSection = "intl";
    CString decimal = CWindowsRegistry::Read(s.m_strIntlSection, "sDecimal", ".");
    s.m_chDecimal = decimal.IsEmpty() ? '.' : decimal[0];
    s.m_chListSeparator = ';';

    for (int i = 0; i < 16; ++i)
        s.m_Colors[i] = VLGdiUtil::StandardColor(i);

    CString baseText;
    baseText.LoadString(kLanguageBase);
    int base = std::atoi(baseText);
    // Text that is not a number gives 0 and so also ends up at 8000.
    if (base < 8000 || base > 9000) base = 8000;
    s.m_nLanguageStringBase[0] = s.m_nLanguageStringBase[1] = WORD(base);

    // Starts at 1 and rises to 3 if the display can be queried. A registry value beginning with a
    // digit from 0 to 4 overrides both; the default "?" fails that test.
    s.m_nDisplayType = 1;
    CDC display;
    if (display.CreateIC("DISPLAY", nullptr, nullptr, nullptr)) {
        s.m_nScreenHorzSize = display.GetDeviceCaps(HORZSIZE);
        s.m_nScreenVertSize = display.GetDeviceCaps(VERTSIZE);
        s.m_nScreenHorzRes = display.GetDeviceCaps(HORZRES);
        s.m_nScreenVertRes = display.GetDeviceCaps(VERTRES);
        s.m_nScreenLogPixelsX = display.GetDeviceCaps(LOGPIXELSX);
        s.m_nScreenLogPixelsY = display.GetDeviceCaps(LOGPIXELSY);
        s.m_nDisplayType = 3;
    }
    CString displayType = VLRegistry::Read(VLRegistry::GetSectionGeneral(), kDisplayTypeKey, "?");
    if (!displayType.IsEmpty() && displayType[0] >= '0' && displayType[0] <= '4')
        s.m_nDisplayType = WORD(displayType[0] - '0');

    InitPaperStock(s);
    s.m_nFirstEventList = 0;

    VLDate::ResetDateTimeFromWinIni();
    return CWinApp::InitInstance();
}

// The result is null if there is no application object or if it is of another class, so callers
// have to check it.
CVelmainApp* GetVelmainApp() {
    return dynamic_cast<CVelmainApp*>(AfxGetApp());
}
