#pragma once
// The two questions asked when an object's file is not where the album remembers it: insert the disc that
// holds it (184), or find the file (185). Both can browse for the file and relink the object to it, or take
// the object out of its bin. Results: IDOK, IDCANCEL, kBrowsedOnly (return-only Browse, with the new path)
// and kRemoved.

#include "model/SDialog.h"
#include "model/SResString.h"

class SOleObject;

constexpr int kBrowsedOnly = 1028;
constexpr int kRemoved = 1030;

class SMissingFileDialog : public SDialog {
public:
    const CString& GetNewPath() const { return m_strNewPath; }

    CString m_strNewPath;
    // Browse ends at once with the chosen path, and Remove removes nothing.
    BOOL m_bReturnOnly;
    // Clear: the object's OLE item is released again after a relink.
    BOOL m_bKeepItem;
    SOleObject* m_pObject;
    CString m_strMessage;

protected:
    SMissingFileDialog(UINT nIDTemplate, SOleObject* pObject, BOOL bKeepItem, CWnd* pParent,
                       BOOL bReturnOnly);
    BOOL OnInitDialog() override;
    void OnBrowse();
    void OnRemove();
    DECLARE_MESSAGE_MAP()
};

class SInsertDiscDialog : public SMissingFileDialog {
public:
    SInsertDiscDialog(const char* path, const char* discName, const char* volumeLabel, SOleObject* pObject,
                      BOOL bKeepItem, CWnd* pParent = nullptr, BOOL bReturnOnly = FALSE);
};

class SFileMissingDialog : public SMissingFileDialog {
public:
    SFileMissingDialog(const char* path, SOleObject* pObject, BOOL bKeepItem, CWnd* pParent = nullptr,
                       BOOL bReturnOnly = FALSE);
};
