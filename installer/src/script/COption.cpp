/*
 * Fills an option from its script section and decides whether it counts as selected. Key names are
 * compared without regard to case, unknown keys are skipped, and a repeated key overwrites the
 * earlier value. Option numbers are kept as text, with parents referred to by the same text.
 */
#include "installer/COption.h"

#include "installer/CInstallProfile.h"
#include "installer/InstallMessageBox.h"
#include "installer/ScriptText.h"

#include "base/CRuntime.h"

IMPLEMENT_DYNAMIC(COption, CObject)

namespace {
// A space that is not 0 counts as at least this many bytes.
constexpr DWORD kSmallestSpace = 100000;
} // namespace

void COption::ReadSection(const CProfileSection& section) {
    for (POSITION pos = section.GetHeadPosition(); pos;) {
        const CProfileKey* key = section.GetNextKey(pos);
        CString name = key->GetName();
        const CString& value = key->GetFirstValue();
        if (name.CompareNoCase("DialogText") == 0) {
            m_dialogText = value;
        } else if (name.CompareNoCase("ParentOption") == 0) {
            m_parentOption = value;
        } else if (name.CompareNoCase("OptionDescription") == 0) {
            m_optionDescription = UnescapeText(value);
        } else if (name.CompareNoCase("Option") == 0) {
            m_option = value;
            // Text without a leading number becomes 0 in atoi and is reported too. The message
            // does not stop the reading, and the value stays stored.
            if (atoi(value) < 1) InstallMessageBox("Error - Options must be greater than 0", kInstallBoxOk);
        } else if (name.CompareNoCase("Space") == 0) {
            DWORD bytes = strtoul(value, nullptr, 10);
            // Space 500 is raised to 100000 and 250000 stays as it is; 0, which is also what text
            // without a number gives, stays 0.
            m_space.Set(bytes != 0 && bytes < kSmallestSpace ? kSmallestSpace : bytes);
        } else if (name.CompareNoCase("UserChoose") == 0) {
            m_userChoose = IsTrue(value);
        } else if (name.CompareNoCase("UserVisible") == 0) {
            m_userVisible = IsTrue(value);
            // An option the user cannot see cannot be left to the user to choose.
            if (!m_userVisible) m_userChoose = FALSE;
        } else if (name.CompareNoCase("UserSetPath") == 0) {
            m_userSetPath = IsTrue(value);
        } else if (name.CompareNoCase("Typical") == 0) {
            m_typical = IsTrue(value);
        } else if (name.CompareNoCase("Compact") == 0) {
            m_compact = IsTrue(value);
        } else if (name.CompareNoCase("Group") == 0) {
            m_group = value;
        } else if (name.CompareNoCase("DestinationID") == 0) {
            m_destinationID = atoi(value);
        }
    }
}

BOOL COption::IsSelected() const {
    // A hidden option ignores its check mark and is selected only at the top level, where its
    // parent is exactly "0".
    return m_userVisible ? m_checked : m_parentOption == "0";
}
