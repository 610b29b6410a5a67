#pragma once
// The album's own failure: a file (cause 0, the text is its path) or pasted or dropped data (cause 1) that
// could not be made into an object.

#include "model/SResString.h"

#include "base/Exceptions.h"

class SOrreryException : public CException {
    DECLARE_DYNAMIC(SOrreryException)
public:
    enum { fileNotMade = 0, dataNotMade = 1 };
    SOrreryException(LONG cause, const SResString& text) : m_cause(cause), m_text(text) {}

    LONG m_cause;
    SResString m_text;
};
