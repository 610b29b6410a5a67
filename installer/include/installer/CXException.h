#pragma once
// Root of the installer's exception family: a cause and a table of string ids for its title and
// explanation.

#include "base/Exceptions.h"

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
