#pragma once
// Root of the installer's exception family: a cause and a table of string ids for its title and
// explanation.

#include "base/Exceptions.h"

#include <memory>

// Title and explanation of the exception being reported; one for the program.
struct CXMessage {
    CString title;
    CString explanation;
};

// One row of a class's message table; cause -1 matches any cause, id 0 means none.
struct CXMessageEntry {
    LONG cause;
    UINT titleId;
    UINT explanationId;
};

class CXException : public CException {
    DECLARE_DYNAMIC(CXException)
public:
    explicit CXException(LONG cause = 0) : m_cause(cause) {}

    BOOL m_bAutoDelete = TRUE;
    LONG m_cause = 0;

    // Empties the shared texts, then looks this exception's texts up.
    virtual void ResetMessage();
    virtual void LookupMessage();

    static CXMessage& Message();

protected:
    // Fills the still-empty shared texts from the first row that matches the cause.
    void LookupIn(const CXMessageEntry* table, int count) const;
};

// The family's stand-ins for the class library's exceptions; ConvertException makes them.
class CXMemoryException : public CXException {
    DECLARE_DYNAMIC(CXMemoryException)
public:
    explicit CXMemoryException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

class CXFileException : public CXException {
    DECLARE_DYNAMIC(CXFileException)
public:
    explicit CXFileException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

class CXArchiveException : public CXException {
    DECLARE_DYNAMIC(CXArchiveException)
public:
    explicit CXArchiveException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

class CXResourceException : public CXException {
    DECLARE_DYNAMIC(CXResourceException)
public:
    explicit CXResourceException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

class CXUserException : public CXException {
    DECLARE_DYNAMIC(CXUserException)
public:
    explicit CXUserException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

class CXNotSupportedException : public CXException {
    DECLARE_DYNAMIC(CXNotSupportedException)
public:
    explicit CXNotSupportedException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

// The install record cannot be used: it has no destinations, a destination does not resolve, or a
// diskette label lies outside the label table.
class CInstallProfileException : public CXException {
    DECLARE_DYNAMIC(CInstallProfileException)
public:
    enum {
        noDestinations = 0,
        unresolvedDestination = 1,
        badDisketteLabel = 3,
    };
    explicit CInstallProfileException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

// A new member of the family for a caught class-library exception: memory, file (cause kept), archive
// (cause kept), not-supported, resource, user, and anything else as CXException with cause 1.
std::unique_ptr<CXException> ConvertException(const CException& e);
