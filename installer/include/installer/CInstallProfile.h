#pragma once
// The setup script as read: sections in file order, each with its keys, each key with its values.
// Names keep the case they were written in; nothing is merged or looked up here.

#include "base/CList.h"
#include "base/CString.h"

#include <memory>

class CProfileKey : public CStringList {
public:
    explicit CProfileKey(LPCSTR name = "") : m_name(name) {}
    CProfileKey(const CProfileKey& other);
    CProfileKey& operator=(const CProfileKey&) = delete;

    CString GetName() const { return m_name; }
    void SetName(LPCSTR name) { m_name = name; }
    void AddValue(LPCSTR text) { AddTail(CString(text)); }
    // A key written without a value reads as the empty text.
    const CString& GetFirstValue() const;

private:
    CString m_name;
};

class CProfileSection : public CObList {
public:
    explicit CProfileSection(LPCSTR name = "") : m_name(name) {}
    CProfileSection(const CProfileSection& other);
    CProfileSection& operator=(const CProfileSection&) = delete;
    ~CProfileSection() override;

    CString GetName() const { return m_name; }
    void SetName(LPCSTR name) { m_name = name; }
    void AddKey(std::unique_ptr<CProfileKey> key);
    CProfileKey* GetNextKey(POSITION& pos) const { return static_cast<CProfileKey*>(CObList::GetNext(pos)); }
    CProfileKey* GetLastKey() const;
    // Deletes the keys, then empties the list.
    void RemoveAll();

private:
    CString m_name;
};

class CInstallProfile : public CObList {
public:
    explicit CInstallProfile(LPCSTR name = "") : m_name(name) {}
    CInstallProfile(const CInstallProfile& other);
    CInstallProfile& operator=(const CInstallProfile&) = delete;
    ~CInstallProfile() override;

    // The path of the script file.
    CString GetName() const { return m_name; }
    void SetName(LPCSTR name) { m_name = name; }

    void AddSection(std::unique_ptr<CProfileSection> section);
    // Both drop what they are given when there is nothing to add it to.
    void AddKeyToLastSection(std::unique_ptr<CProfileKey> key);
    void AddValueToLastKey(LPCSTR text);

    CProfileSection* GetNextSection(POSITION& pos) const {
        return static_cast<CProfileSection*>(CObList::GetNext(pos));
    }
    void RemoveAll();

private:
    CString m_name;
};
