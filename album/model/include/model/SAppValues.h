#pragma once
// The application object's program-wide values as the album's model reads them. The application class
// sits in the program's shell above the model; it implements this, and the model finds it through the
// class library's current-application pointer.

#include "base/Types.h"

class CRastrelDocument;

class SAppValues {
public:
    virtual BOOL IsStarting() = 0;
    virtual BOOL IsEmbeddedOrAutomated() = 0;
    // Made on first use and kept for the whole run.
    virtual CRastrelDocument* GetImageServer() = 0;
    // The CD-ROM drive letters, in the system's order; empty when there are none.
    virtual const char* GetCdromDrives() = 0;
    // Tells this running program's clipboard blocks from another's.
    virtual DWORD GetInstanceStamp() { return 0; }

protected:
    ~SAppValues() = default;
};

// Null while no album application object exists (tests of the model alone).
SAppValues* GetAppValues();
