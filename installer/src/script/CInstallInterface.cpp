/*
 * Turns two kinds of setup script section into the installer's texts, numbers, flag and
 * billboards. An interface section is matched key by key against a table of rules, and the rule's
 * kind decides how the value is converted and where it is stored. A billboard section is read as a
 * sequence in which a bitmap key waits for the text key that completes it. Texts and the log name
 * start with defaults, so a script needs to give only what it wants to change.
 */
#include "installer/CInstallInterface.h"

#include "installer/CInstallProfile.h"
#include "installer/ScriptText.h"

#include <new>

#include "base/CRuntime.h"

namespace {

// How a value is converted: Text and LogName have their escapes resolved, PlainText is stored as
// written, Number goes through atoi and Flag through IsTrue.
enum class Kind { Text, PlainText, LogName, Number, Flag };

// One row of the key table. A Text or PlainText row uses text as its index into m_texts; a Number
// row must name a member in number, because that pointer is followed without a null check.
struct KeyRule {
    LPCSTR name;
    Kind kind;
    int text;
    int CInstallInterface::*number = nullptr;
};

// Marks rows that store outside m_texts; it must never be used as an index.
constexpr int kNoText = -1;

// To add a text, add its index to the class and a row here. Order matters only if a name occurs
// twice, as the first match wins.
const KeyRule kInterfaceKeys[] = {
    {"InstallName", Kind::Text, CInstallInterface::kInstallName},
    {"PMGroup", Kind::PlainText, CInstallInterface::kPMGroup},
    {"LogFilename", Kind::LogName, kNoText},
    {"DisplaySplashFlag", Kind::Flag, kNoText},
    {"FileCopyDelayInterval", Kind::Number, kNoText, &CInstallInterface::FileCopyDelayInterval},
    {"InstallTitleHeight", Kind::Number, kNoText, &CInstallInterface::InstallTitleHeight},
    {"WelcomeTitle", Kind::Text, CInstallInterface::kWelcomeTitle},
    {"WelcomeText", Kind::Text, CInstallInterface::kWelcomeText},
    {"ReadingInfoTitle", Kind::Text, CInstallInterface::kReadingInfoTitle},
    {"ReadingInfoText", Kind::Text, CInstallInterface::kReadingInfoText},
    {"InstallOptionsTitle", Kind::Text, CInstallInterface::kInstallOptionsTitle},
    {"Typical", Kind::Text, CInstallInterface::kTypical},
    {"Compact", Kind::Text, CInstallInterface::kCompact},
    {"Custom", Kind::Text, CInstallInterface::kCustom},
    {"CustomOptionsTitle", Kind::Text, CInstallInterface::kCustomOptionsTitle},
    {"CustomMBOptionsTitle", Kind::Text, CInstallInterface::kCustomMBOptionsTitle},
    {"CustomMBOptionsText", Kind::Text, CInstallInterface::kCustomMBOptionsText},
    {"TypicalMBOptionsTitle", Kind::Text, CInstallInterface::kTypicalMBOptionsTitle},
    {"TypicalMBOptionsText", Kind::Text, CInstallInterface::kTypicalMBOptionsText},
    {"CompactMBOptionsTitle", Kind::Text, CInstallInterface::kCompactMBOptionsTitle},
    {"CompactMBOptionsText", Kind::Text, CInstallInterface::kCompactMBOptionsText},
    {"DefaultOptionDescription", Kind::Text, CInstallInterface::kDefaultOptionDescription},
    {"BrowseDirTitle", Kind::Text, CInstallInterface::kBrowseDirTitle},
    {"BrowseDirText", Kind::Text, CInstallInterface::kBrowseDirText},
    {"ReallyCancelMBTitle", Kind::Text, CInstallInterface::kReallyCancelMBTitle},
    {"ReallyCancelMBText", Kind::Text, CInstallInterface::kReallyCancelMBText},
    {"CopyingFilesTitle", Kind::Text, CInstallInterface::kCopyingFilesTitle},
    {"OutOfDiskTitle", Kind::Text, CInstallInterface::kOutOfDiskTitle},
    {"OutOfDiskText", Kind::Text, CInstallInterface::kOutOfDiskText},
    {"AbortedTitle", Kind::Text, CInstallInterface::kAbortedTitle},
    {"AbortedText", Kind::Text, CInstallInterface::kAbortedText},
    {"DoneTitle", Kind::Text, CInstallInterface::kDoneTitle},
    {"DoneText", Kind::Text, CInstallInterface::kDoneText},
    {"UnWelcomeTitle", Kind::Text, CInstallInterface::kUnWelcomeTitle},
    {"UnWelcomeText", Kind::Text, CInstallInterface::kUnWelcomeText},
    {"UninstallProgressTitle", Kind::Text, CInstallInterface::kUninstallProgressTitle},
    {"UnDoneTitle", Kind::Text, CInstallInterface::kUnDoneTitle},
    {"UnDoneText", Kind::Text, CInstallInterface::kUnDoneText},
};
// Each text index needs one row; the 4 are LogFilename, DisplaySplashFlag, FileCopyDelayInterval
// and InstallTitleHeight. The check compares counts only, so it does not notice a text listed
// twice in place of another.
static_assert(countof(kInterfaceKeys) == CInstallInterface::kTextCount + 4);

} // namespace

// A failed allocation of the list object leaves m_billboards null instead of throwing, which is
// why ReadBillboardSection tests it before adding.
CInstallInterface::CInstallInterface()
    : m_logFilename("default.log"), m_billboards(new (std::nothrow) CBillboardList) {
    for (CString& text : m_texts)
        text = "default";
}

CInstallInterface::~CInstallInterface() = default;

// Keys are applied in section order, so the last of several keys with the same name wins. A name
// without a rule is ignored.
void CInstallInterface::ReadInterfaceSection(const CProfileSection& section) {
    for (POSITION pos = section.GetHeadPosition(); pos;) {
        const CProfileKey* key = section.GetNextKey(pos);
        CString name = key->GetName();
        for (const KeyRule& rule : kInterfaceKeys) {
            if (name.CompareNoCase(rule.name) != 0) continue;
            // A key without values yields an empty string here, so it replaces a default text with
            // an empty one and sets a number to 0.
            const CString& value = key->GetFirstValue();
            switch (rule.kind) {
            case Kind::Text:
                m_texts[rule.text] = UnescapeText(value);
                break;
            case Kind::PlainText:
                m_texts[rule.text] = value;
                break;
            case Kind::LogName:
                m_logFilename = UnescapeText(value);
                break;
            case Kind::Flag:
                DisplaySplashFlag = IsTrue(value);
                break;
            case Kind::Number:
                this->*rule.number = atoi(value);
                break;
            }
            // The breaks above leave only the switch; this one ends the search through the rules.
            break;
        }
    }
}

// Builds one item from each bitmap key and the next text key. With bitmap A, bitmap B, text T,
// only B is added with T, because B replaces the waiting A. A text with no waiting bitmap is
// skipped, and a bitmap still waiting at the end of the section is dropped.
void CInstallInterface::ReadBillboardSection(const CProfileSection& section) {
    std::unique_ptr<CBillboardItem> pending;
    for (POSITION pos = section.GetHeadPosition(); pos;) {
        const CProfileKey* key = section.GetNextKey(pos);
        CString name = key->GetName();
        if (name.CompareNoCase("bitmap") == 0) {
            pending = std::make_unique<CBillboardItem>();
            pending->SetBitmap(key->GetFirstValue());
        }
        if (name.CompareNoCase("text") == 0 && pending) {
            pending->SetText(UnescapeText(key->GetFirstValue()));
            if (m_billboards) m_billboards->Add(std::move(pending));
            // Without a list the item was not handed over, so it is freed here; either way a
            // second text cannot attach to the same bitmap.
            pending.reset();
        }
    }
}
