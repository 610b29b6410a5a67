// Printer DCs of the printer model: the built-in printer writes PDF files, the print system's printers
// print through QPrinter, and a file port writes that file.

#include "PrinterModel.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"
#include "gdi/PrintTarget.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

using namespace vlprint;

namespace {

// Builds printer device contexts and carries out the jobs printed through them. CreatePrinterDC,
// registered as the factory at start-up, finds the printer, merges the caller's device mode into
// its defaults and hands the resulting page to a JobTarget. Open takes one of two paths, a
// QPdfWriter for the built-in printer or a named file and a QPrinter otherwise, and records the
// job. Finish or Abort then closes the device and marks the latest record.
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A file name from a document title: characters a file name cannot hold become '_'.
std::string FileNameOf(const char* title) {
    std::string s = title && *title ? title : "Document";
    // The cast to BYTE keeps characters above 0x7F from counting as control characters where char
    // is signed.
    for (char& c : s)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || BYTE(c) < 0x20)
            c = '_';
    return s;
}

// Where a job goes when it names no file: the folder of the built-in printer's settings, under a name
// made from the title that no file has yet.
std::string DefaultOutput(const char* title) {
    // The first free name wins: the title "Report" tries Report.pdf, then Report (2).pdf, Report
    // (3).pdf and so on. An unset folder means C:\, and so does one that VLDosToNative turns into
    // an empty path.
    VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
    std::string dir = VLDosToNative(s.outputFolder.empty() ? "C:\\" : s.outputFolder.c_str());
    if (dir.empty()) dir = VLDosToNative("C:\\");
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string base = VLAnsiToUtf8(FileNameOf(title));
    std::string path = dir + base + ".pdf";
    for (int n = 2; Exists(path); ++n)
        path = dir + base + " (" + std::to_string(n) + ").pdf";
    return path;
}

// Null and empty both give an empty string, which Open takes as no file named.
std::string NativeOf(const char* dos) {
    return dos && *dos ? VLDosToNative(dos) : std::string();
}

QPageSize SheetOf(const VLPrinterPage& page, bool landscape) {
    // The page is in thousandths of an inch, so 8500 by 11000 becomes 8.5 by 11 inches.
    double w = page.paperWidth / 1000.0, h = page.paperHeight / 1000.0;
    if (landscape) std::swap(w, h);
    QPageSize::PageSizeId id = QPageSize::id(QSizeF(w, h), QPageSize::Inch, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom) {
        QSizeF known = QPageSize::size(id, QPageSize::Inch);
        // The fuzzy match accepts looser fits, so the named size is returned here only when both
        // sides lie within 0.002 inch.
        if (std::abs(known.width() - w) < 0.002 && std::abs(known.height() - h) < 0.002) return QPageSize(id);
    }
    return QPageSize(QSizeF(w, h), QPageSize::Inch);
}

// The two device pointers hold the state: both null means no open job, and Open sets just one of
// them. Printer, device mode and page are copies, so later changes to the settings do not reach
// this job.
class JobTarget : public VLPrintTarget {
public:
    JobTarget(Printer p, const DEVMODE& dm, const VLPrinterPage& page, std::string fileOutput)
        : m_printer(std::move(p)), m_dm(dm), m_page(page), m_file(std::move(fileOutput)) {}
    // After Finish both devices are null, so this call does nothing and the record keeps its
    // result. A job still open is dropped and marked aborted.
    ~JobTarget() override { Abort(); }

    bool Landscape() const {
        return (m_dm.dmFields & DM_ORIENTATION) && m_dm.dmOrientation == DMORIENT_LANDSCAPE;
    }
    short Duplex() const {
        return (m_dm.dmFields & DM_DUPLEX) && m_printer.duplex ? m_dm.dmDuplex : DMDUP_SIMPLEX;
    }

    // Returns null if a job is already open. A file named here wins over the one given when the DC
    // was created; with neither, the built-in printer makes up a name.
    QPagedPaintDevice* Open(const char* title, const char* output) override {
        if (m_pdf || m_qprinter) return nullptr;
        VLPrintJobRecord rec;
        rec.printer = m_printer.name;
        rec.dpi = m_page.logPixelsX;
        rec.orientation = Landscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        std::string file = output && *output ? NativeOf(output) : m_file;
        QString qtitle = QString::fromStdString(VLAnsiToUtf8(title ? title : ""));
        if (m_printer.builtIn || !file.empty()) {
            // A PDF file: pages go to a temporary file beside it, renamed at the end.
            m_path = file.empty() ? DefaultOutput(title) : file;
            m_temp = m_path + ".part";
            m_pdf = std::make_unique<QPdfWriter>(QString::fromStdString(m_temp));
            m_pdf->setResolution(m_page.logPixelsX);
            // PageFor has already swapped width and height for a landscape page, so the PDF layout
            // stays Portrait and takes the sheet as it is.
            m_pdf->setPageLayout(
                QPageLayout(SheetOf(m_page, false), QPageLayout::Portrait, QMarginsF()));
            m_pdf->setCreator("Vellora");
            m_pdf->setTitle(qtitle);
            rec.output = m_path;
            rec.color = (m_dm.dmFields & DM_COLOR) ? m_dm.dmColor : DMCOLOR_COLOR;
            rec.duplex = Duplex();
            rec.copies = (m_dm.dmFields & DM_COPIES) ? m_dm.dmCopies : 1;
            RecordJob(rec);
            return m_pdf.get();
        }
        m_qprinter =
            m_printer.fake
                ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                : std::make_unique<QPrinter>(
                      QPrinterInfo::printerInfo(QString::fromStdString(VLAnsiToUtf8(m_printer.name))),
                      QPrinter::HighResolution);
        QPrinter& q = *m_qprinter;
        if (m_printer.fake) {
            // A made-up printer spools into a file of the temporary folder.
            std::string dir = VLTempDirNative();
            VLMakeDirs(dir, 0700);
            // Counts over the whole process, so its jobs get different spool files: spool-1.pdf,
            // spool-2.pdf and so on.
            static int serial = 0;
            m_spool = dir + "/spool-" + std::to_string(++serial) + ".pdf";
            q.setOutputFormat(QPrinter::PdfFormat);
            q.setOutputFileName(QString::fromStdString(m_spool));
        }
        q.setFullPage(true);
        q.setResolution(m_page.logPixelsX);
        q.setPageLayout(QPageLayout(SheetOf(m_page, false),
                                    Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF()));
        q.setColorMode((m_dm.dmFields & DM_COLOR) && m_dm.dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale
                                                                                        : QPrinter::Color);
        // DMDUP_VERTICAL binds at the long edge, DMDUP_HORIZONTAL at the short one, in either orientation.
        QPrinter::DuplexMode duplex = Duplex() == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                                      : Duplex() == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                                     : QPrinter::DuplexNone;
        q.setDuplex(duplex);
        q.setCopyCount((m_dm.dmFields & DM_COPIES) ? m_dm.dmCopies : 1);
        q.setCollateCopies((m_dm.dmFields & DM_COLLATE) && m_dm.dmCollate == DMCOLLATE_TRUE);
        q.setDocName(qtitle);
        // The job as the printer took it.
        rec.output = m_spool;
        rec.orientation =
            q.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        rec.color = q.colorMode() == QPrinter::Color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        // Print engines without two-sided printing (PDF among them) forget the duplex mode, so the job
        // records the one it asked for.
        rec.duplex = duplex == QPrinter::DuplexLongSide    ? DMDUP_VERTICAL
                     : duplex == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                           : DMDUP_SIMPLEX;
        rec.copies = q.copyCount();
        rec.dpi = q.resolution();
        RecordJob(rec);
        return m_qprinter.get();
    }

    // Returns false when no job is open. A failed job is closed all the same, and its record is
    // marked Failed.
    bool Finish(int pages) override {
        VLPrintJobRecord* rec = LastJob();
        bool ok = true;
        if (m_pdf) {
            // Destroying the writer completes and closes the file, which has to come before the
            // rename. The final name thus appears only after writing has ended.
            m_pdf.reset();
            ok = std::rename(m_temp.c_str(), m_path.c_str()) == 0;
            if (!ok) std::remove(m_temp.c_str());
        } else if (m_qprinter) {
            // The state must be read before the printer object goes.
            ok = m_qprinter->printerState() != QPrinter::Error;
            m_qprinter.reset();
        } else {
            return false;
        }
        if (rec) {
            rec->pages = pages;
            rec->state = ok ? VLPrintJobRecord::Done : VLPrintJobRecord::Failed;
        }
        return ok;
    }

    void Cancel() override {
        if (m_qprinter) m_qprinter->abort();
    }

    // Without an open job this does nothing, so it may follow Finish or another Abort. For a PDF
    // job only the .part file is removed; the final path is not touched.
    void Abort() override {
        if (!m_pdf && !m_qprinter) return;
        if (m_pdf) {
            m_pdf.reset();
            std::remove(m_temp.c_str());
        }
        if (m_qprinter) {
            m_qprinter.reset();
            if (!m_spool.empty()) std::remove(m_spool.c_str());
        }
        if (VLPrintJobRecord* rec = LastJob()) rec->state = VLPrintJobRecord::Aborted;
    }

private:
    Printer m_printer;
    DEVMODE m_dm;
    VLPrinterPage m_page;
    std::string m_file, m_path, m_temp, m_spool;
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPrinter> m_qprinter;
};

// An unknown or null device fails with ERROR_INVALID_PRINTER_NAME, a malformed device mode with
// ERROR_INVALID_PARAMETER. A null init means the printer's defaults.
HDC CreatePrinterDC(LPCSTR, LPCSTR device, LPCSTR output, const void* init, BOOL infoOnly) {
    std::optional<Printer> p = FindPrinter(device);
    if (!p) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    DEVMODE dm = DefaultDevMode(*p);
    if (init) {
        DEVMODE in = ReadDevMode(init);
        if (!ValidDevMode(in)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        MergeDevMode(&dm, in);
    }
    VLPrinterPage page = PageFor(*p, dm);
    // An information context prints nothing, so it gets the page but no JobTarget.
    if (infoOnly) return VLCreatePrinterIC(page);
    std::string file = IsFileOutput(*p, output) ? NativeOf(output) : std::string();
    return VLCreateTargetPrinterDC(page, std::make_unique<JobTarget>(*p, dm, page, file));
}

// Runs during static initialisation; the comma expression gives the constant a value after the
// factory is set.
const bool registered = (VLSetPrinterDCFactory(&CreatePrinterDC), true);

} // namespace
