/*
 * Holds the settings that steer one installer run, filled by passing parsed script sections to the
 * two read methods and then queried through const getters. Texts live in one array indexed by an
 * enum, so the named getters and the general lookup read the same storage, while the splash flag,
 * copy delay and title height are plain public fields with defaults. Sections must be read before
 * the getters are used, since a later section can still replace what an earlier one set.
 * Billboards accumulate in a separately owned list that callers only borrow.
 */
#pragma once
// The installer's texts, names and numbers from the [interface] sections of the setup script, and the
// billboards of its [Billboard] sections.

#include "installer/CBillboardList.h"

// A forward declaration is enough because sections are passed only by reference here; code that
// walks their keys needs the full definition.
class CProfileSection;

class CInstallInterface : public CObject {
public:
    // The texts in the order the settings hold them.
    enum Text {
        // Numbering starts at 0 and follows position, so kInstallName is 9. Inserting or moving an
        // entry renumbers those after it, and anything that relies on the order must change with
        // it.
        kUnWelcomeText,
        kUnWelcomeTitle,
        kUnDoneText,
        kUnDoneTitle,
        kBrowseDirText,
        kBrowseDirTitle,
        kTypical,
        kCompact,
        kCustom,
        kInstallName,
        kPMGroup,
        kWelcomeTitle,
        kWelcomeText,
        kReadingInfoTitle,
        kReadingInfoText,
        kInstallOptionsTitle,
        kCustomOptionsTitle,
        kCustomMBOptionsTitle,
        kCustomMBOptionsText,
        kTypicalMBOptionsTitle,
        kTypicalMBOptionsText,
        kCompactMBOptionsTitle,
        kCompactMBOptionsText,
        kAbortedTitle,
        kAbortedText,
        kDoneTitle,
        kDoneText,
        kReallyCancelMBTitle,
        kReallyCancelMBText,
        kCopyingFilesTitle,
        kDefaultOptionDescription,
        kUninstallProgressTitle,
        kOutOfDiskTitle,
        kOutOfDiskText,
        // Not a text but the array size: 34 entries, with kOutOfDiskText at 33 as the last valid
        // index. It must stay last.
        kTextCount
    };

    CInstallInterface();
    // The billboard list has a single owner, so a copy could not share it.
    CInstallInterface(const CInstallInterface&) = delete;
    CInstallInterface& operator=(const CInstallInterface&) = delete;
    ~CInstallInterface() override;

    // Applies the keys over what earlier sections set; the last occurrence of a key wins.
    void ReadInterfaceSection(const CProfileSection& section);
    // Appends one billboard per "bitmap" and "text" pair.
    void ReadBillboardSection(const CProfileSection& section);

    // This and the two numbers below keep their initial values until something assigns them; the
    // delay of 5 means half a second per file.
    BOOL DisplaySplashFlag = TRUE;
    // Pause after each copied file, in tenths of a second.
    int FileCopyDelayInterval = 5;
    int InstallTitleHeight = 24;

    CString GetLogFilename() const { return m_logFilename; }
    // The index is not checked, so it must be below kTextCount. The result is a CString by value,
    // and changing it leaves the stored text alone.
    CString GetText(Text which) const { return m_texts[which]; }
    CString GetUnWelcomeText() const { return m_texts[kUnWelcomeText]; }
    CString GetUnWelcomeTitle() const { return m_texts[kUnWelcomeTitle]; }
    CString GetUnDoneText() const { return m_texts[kUnDoneText]; }
    CString GetUnDoneTitle() const { return m_texts[kUnDoneTitle]; }
    CString GetBrowseDirText() const { return m_texts[kBrowseDirText]; }
    CString GetBrowseDirTitle() const { return m_texts[kBrowseDirTitle]; }
    CString GetTypical() const { return m_texts[kTypical]; }
    CString GetCompact() const { return m_texts[kCompact]; }
    CString GetCustom() const { return m_texts[kCustom]; }
    CString GetInstallName() const { return m_texts[kInstallName]; }
    CString GetPMGroup() const { return m_texts[kPMGroup]; }
    CString GetWelcomeTitle() const { return m_texts[kWelcomeTitle]; }
    CString GetWelcomeText() const { return m_texts[kWelcomeText]; }
    CString GetReadingInfoTitle() const { return m_texts[kReadingInfoTitle]; }
    CString GetReadingInfoText() const { return m_texts[kReadingInfoText]; }
    CString GetInstallOptionsTitle() const { return m_texts[kInstallOptionsTitle]; }
    CString GetCustomOptionsTitle() const { return m_texts[kCustomOptionsTitle]; }
    CString GetCustomMBOptionsTitle() const { return m_texts[kCustomMBOptionsTitle]; }
    CString GetCustomMBOptionsText() const { return m_texts[kCustomMBOptionsText]; }
    CString GetTypicalMBOptionsTitle() const { return m_texts[kTypicalMBOptionsTitle]; }
    CString GetTypicalMBOptionsText() const { return m_texts[kTypicalMBOptionsText]; }
    CString GetCompactMBOptionsTitle() const { return m_texts[kCompactMBOptionsTitle]; }
    CString GetCompactMBOptionsText() const { return m_texts[kCompactMBOptionsText]; }
    CString GetAbortedTitle() const { return m_texts[kAbortedTitle]; }
    CString GetAbortedText() const { return m_texts[kAbortedText]; }
    CString GetDoneTitle() const { return m_texts[kDoneTitle]; }
    CString GetDoneText() const { return m_texts[kDoneText]; }
    CString GetReallyCancelMBTitle() const { return m_texts[kReallyCancelMBTitle]; }
    CString GetReallyCancelMBText() const { return m_texts[kReallyCancelMBText]; }
    CString GetCopyingFilesTitle() const { return m_texts[kCopyingFilesTitle]; }
    CString GetDefaultOptionDescription() const { return m_texts[kDefaultOptionDescription]; }
    CString GetUninstallProgressTitle() const { return m_texts[kUninstallProgressTitle]; }
    CString GetOutOfDiskTitle() const { return m_texts[kOutOfDiskTitle]; }
    CString GetOutOfDiskText() const { return m_texts[kOutOfDiskText]; }

    // Null when it could not be made.
    CBillboardList* GetBillboards() const { return m_billboards.get(); }

private:
    // Kept outside the text array, so GetText cannot reach it.
    CString m_logFilename;
    CString m_texts[kTextCount];
    // Owned here and freed with this object, so a pointer from GetBillboards must not be deleted
    // or outlive it.
    std::unique_ptr<CBillboardList> m_billboards;
};
