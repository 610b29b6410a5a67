#pragma once
// Failures of the archive reader and the codec, causes 1 to 5.

#include "installer/CXException.h"

class CMultiFileException : public CXException {
    DECLARE_DYNAMIC(CMultiFileException)
public:
    enum {
        unknownMethod = 1,
        notAnArchive = 2,
        missingEntryHeader = 3,
        corruptTable = 4,
        crcMismatch = 5,
    };
    explicit CMultiFileException(LONG cause = 0) : CXException(cause) {}
    void LookupMessage() override;
};

[[noreturn]] void ThrowMultiFileException(LONG cause);
