#pragma once
// What the main view's Find looks for: a query against one field of each object, or every object of the
// categories whose name holds a text, or both.

#include "model/SQuery.h"
#include "model/SThing.h"

class SRMSearchContext : public SSearchContext {
    DECLARE_DYNAMIC(SRMSearchContext)
public:
    // The fields the query is tried on.
    enum : LONG { kName = 0, kNothing = 1, kDescription = 2, kKeywords = 3, kFileName = 4, kAny = 5 };

    BOOL Matches(SThing* thing) override;

    SResString m_strQuery;
    SQuery m_query;
    SResString m_strCategory;
    BOOL m_bCaseSensitive = FALSE;
    LONG m_nField = kFileName;
};
