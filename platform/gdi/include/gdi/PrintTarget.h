#pragma once
// Where a printer DC's pages go. For the window layer's printer model only: code above the layer never
// includes this header.

#include "gdi/PrinterDC.h"

#include <memory>

class QPagedPaintDevice;

class VLPrintTarget {
public:
    virtual ~VLPrintTarget() = default;
    // Opens the job and returns the device that takes its pages, set up with the page's resolution, its
    // whole sheet as paint area and no margins; null when the job cannot start. output is DOCINFO's.
    virtual QPagedPaintDevice* Open(const char* title, const char* output) = 0;
    // After the last page, with the painter ended: FALSE when the output could not be put in place.
    virtual bool Finish(int pages) = 0;
    // Giving a job up: Cancel runs while the painter is still active, Abort once it has ended; after them
    // nothing of the job stays.
    virtual void Cancel() {}
    virtual void Abort() = 0;
};

// A printer DC whose pages go to target; the DC owns it.
HDC VLCreateTargetPrinterDC(const VLPrinterPage& page, std::unique_ptr<VLPrintTarget> target);
