#pragma once
// The engine's application base: the one application object of a process, which every library reaches
// through AfxGetApp() and uses member by member. The calendar program's application class derives from it.

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "drawing/LayoutLibraryEntry.h"
#include "data/EventLists.h"
#include "services/CEngineSettings.h"

#include "ui/CMultiDocTemplate.h"
#include "ui/CWinApp.h"

class CDialog;
class COleDispatchDriver;
class VLCalDoc;

class CVelmainApp : public CWinApp {
public:
    CVelmainApp();
    // Writes the category file first, while the pictures and categories are still there.
    ~CVelmainApp() override;
    CVelmainApp(const CVelmainApp&) = delete;
    CVelmainApp& operator=(const CVelmainApp&) = delete;

    // Fills the settings that do not come from the settings store; what CWinApp::InitInstance answers.
    BOOL InitInstance() override;

    // The current event list; with none open, a new untitled one from the event-list template. Null when
    // none can be had.
    CEventList* GetCurrentEventListPtr();
    WORD GetCurrentEventListIndex() const { return m_nCurrentEventList; }
    void SetCurrentEventListIndex(WORD index) { m_nCurrentEventList = index; }

    CEngineSettings m_Settings;
    // The file name passed to OpenDocumentFile while that call runs.
    const char* m_pszOpeningFile = nullptr;
    // Index of the current event list; 0 = none.
    WORD m_nCurrentEventList = 0;
    // The open event lists (at most 50, slot 0 unused) and the records of the occurrence cursors.
    CEventListArray m_EventLists;
    CCursorItemArray m_CursorItems;
    CCursorArray m_Cursors;
    CLibraryMap m_Libraries;
    // The category table: empty until InitStyles runs, then never without a default.
    CStyleArray m_Categories;
    CEventStyle* m_pDefaultCategory = nullptr;
    CEmbeddedObjList m_EmbeddedPictures;
    // The one open calendar document: the calendar program's document makes itself current, and the
    // engine's document clears this when it goes.
    VLCalDoc* m_pCurrentCalDoc = nullptr;
    // Made by the calendar program's start-up; null until then.
    CMultiDocTemplate* m_pCalendarTemplate = nullptr;
    CMultiDocTemplate* m_pCalendar2Template = nullptr;
    CMultiDocTemplate* m_pEventListTemplate = nullptr;
    CMultiDocTemplate* m_pEventList2Template = nullptr;
    // Layout types 0-10, then the default entry, which the calendar program's application fills.
    LayoutLibraryEntry m_LayoutLibraries[kLayoutLibraryTypes + 1];
    // The entry used when a layout's plug-in is missing: the table's last one.
    LayoutLibraryEntry& m_DefaultLayoutLibrary = m_LayoutLibraries[kDefaultLayoutEntry];
    // Frees the plug-in of every layout type and clears its handle; the default entry stays.
    void UnloadAllDLLs();

    // What the calendar program keeps for the album bridge and the engine: the album's automation driver,
    // the hand-over file's name and the splash window. None here.
    virtual COleDispatchDriver* GetAlbumDriver() { return nullptr; }
    virtual CString GetHandOverFileName() const { return CString(); }
    virtual void SetHandOverFileName(const CString&) {}
    virtual CDialog* GetSplashWindow() { return nullptr; }

protected:
    DECLARE_MESSAGE_MAP()
};

// The process's application object as the engine's, or null when there is none (or another kind).
CVelmainApp* GetVelmainApp();
