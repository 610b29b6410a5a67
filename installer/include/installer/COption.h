#pragma once
// One install option of the setup script: its place in the option tree, its space, its file group and
// the installation types it belongs to.

#include "base/CString.h"
#include "installer/CDiskSize.h"

class CProfileSection;

class COption : public CObject {
    DECLARE_DYNAMIC(COption)
public:
    COption() = default;
    COption(const COption& other) = default;
    COption& operator=(const COption& other) = default;

    // Applies the keys in the order of the section.
    void ReadSection(const CProfileSection& section);

    void SetChecked(BOOL checked) { m_checked = checked; }
    BOOL GetChecked() const { return m_checked; }
    // A hidden option counts as chosen exactly when it sits at the top level.
    BOOL IsSelected() const;

    CString GetOption() const { return m_option; }
    CString GetParentOption() const { return m_parentOption; }
    CString GetDialogText() const { return m_dialogText; }
    CString GetGroup() const { return m_group; }
    CString GetOptionDescription() const { return m_optionDescription; }
    // Option numbers compare as text, byte by byte; these spare the copies.
    const CString& OptionRef() const { return m_option; }
    const CString& ParentRef() const { return m_parentOption; }

    BOOL m_hasChildren = FALSE;
    // Scratch mark of the descendant walks.
    BOOL m_mark = FALSE;
    BOOL m_compact = TRUE;
    BOOL m_typical = TRUE;
    CDiskSize m_space;
    BOOL m_userChoose = TRUE;
    BOOL m_userSetPath = TRUE;
    BOOL m_userVisible = TRUE;
    int m_destinationID = -99;

private:
    BOOL m_checked = FALSE;
    CString m_dialogText = "empty";
    CString m_option = "-1";
    CString m_parentOption = "-1";
    CString m_group = "none";
    CString m_optionDescription = "<<No additional option description>>";
};
