#pragma once
// What the print tests share: a book in a compound file in memory, a view whose printing virtuals drive the
// print job as the album's main view does, the virtual PDF printer at a chosen resolution, and poppler's
// reading of the pages that came out.

#include "BookFixtures.h"

#include "print/SPageComposer.h"
#include "print/SPrintJob.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "storage/Storage.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/PrinterSettings.h"
#include "ui/WinSpool.h"

#include <memory>
#include <string>
#include <vector>

// The album's main view as far as printing goes: the job lives from the beginning to the end of a run.
class PrintingView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        pInfo->m_pPD->m_pd.Flags |= 0x100008; // no page numbers, no print to file
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        m_pJob = new SPrintJob(pDC, pInfo, static_cast<SOrrDoc*>(GetDocument()));
        ++m_nBegins;
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        CView::OnPrepareDC(pDC, pInfo);
        if (m_pJob && pInfo) m_pJob->PreparePage(pDC, pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        m_printed.push_back(pInfo->m_nCurPage);
        m_pJob->PrintPage(pDC, pInfo, &m_list);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override {
        // What the pages were, kept for the test before the job goes.
        m_starts.clear();
        if (m_pJob)
            for (UINT p = 1; const SPrintJob::Position* s = m_pJob->GetPageStart(p); ++p)
                m_starts.push_back(*s);
        delete m_pJob;
        m_pJob = nullptr;
    }

    SThingList m_list;
    SPrintJob* m_pJob = nullptr;
    std::vector<UINT> m_printed;
    std::vector<SPrintJob::Position> m_starts;
    int m_nBegins = 0;
};

class PrintTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        VLSetDeterministicFont(FALSE); // real glyphs become PDF text
        g_settings = SSettings();
        g_settings.m_strPictures = "BMP|GIF|PCX|TIF|JPG||";
        g_settings.m_strVideo = "AVI||";
        g_settings.m_strAudio = "WAV|MID||";
        BuildKindLists();
        m_doc = std::make_unique<SOrrDoc>();
        m_doc->m_bAutoDelete = FALSE;
        ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &m_bytes), S_OK);
        ASSERT_EQ(StgCreateDocfileOnILockBytes(m_bytes, kStgCreate, 0, &m_stg), S_OK);
        m_doc->m_lpRootStg = m_stg;
        IStorage* root = nullptr;
        ASSERT_EQ(m_stg->CreateStorage("Root Category", kStgCreate, 0, 0, &root), S_OK);
        m_doc->GetBookRoot().TakeStorage(root);
        m_doc->SetTitle("Holidays");
        m_doc->AddView(&m_view);
    }
    void TearDown() override {
        m_doc->RemoveView(&m_view);
        m_doc->DeleteContents();
        m_doc->m_lpRootStg = nullptr;
        m_doc.reset();
        if (m_stg) m_stg->Release();
        if (m_bytes) m_bytes->Release();
        VLSetPrinterStretchDib(TRUE);
        BookTest::TearDown();
    }

    SRootCategory& Root() { return m_doc->GetBookRoot(); }
    // A category of the book, chosen for printing.
    SCategory* AddCategory(const char* name, const char* description = "", bool print = true) {
        SCategory* c = NewCategory(name);
        c->SetDescription(description);
        Root().AddChild(c, -1);
        if (print) m_view.m_list.AddTail(c);
        return c;
    }
    static SCategory* AddBin(SCategory* category, const char* name) {
        SCategory* bin = NewCategory(name);
        category->AddChild(bin, -1);
        return bin;
    }
    static SOleObject* AddObject(SCategory* bin, const char* path, const char* name = "",
                                 const char* description = "", const char* keywords = "", int w = 16,
                                 int h = 12) {
        SOleObject* o = NewObject(path, name, int(bin->GetChildCount()) * 40, w, h);
        o->SetDescription(description);
        o->SetKeywords(keywords);
        bin->AddChild(o, -1);
        return o;
    }

    // A printer DC of the virtual printer.
    static HDC PrinterDC(int dpi) {
        VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
        s.dpi = dpi;
        EXPECT_TRUE(VLSetPdfPrinterSettings(s));
        return CreateDC("WINSPOOL", "Vellora PDF", nullptr, nullptr);
    }
    // Prints the view's list through the print loop; the PDF's native path, "" when none came out.
    std::string Print(int dpi = 300) {
        CPrintInfo info;
        info.m_pPD->m_pd.hDC = PrinterDC(dpi);
        if (!info.m_pPD->m_pd.hDC) return "";
        VLClearPrintJobsForTest();
        m_view.m_printed.clear();
        m_view.PrintWithInfo(&info);
        m_maxPage = info.GetMaxPage();
        const auto& jobs = VLPrintJobsForTest();
        if (jobs.empty()) return "";
        m_pages = jobs.back().pages;
        return jobs.back().output;
    }
    // pdftotext's layout text of one page (0: all pages, separated by form feeds).
    static std::string PageText(const std::string& pdf, int page = 0) {
        std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        int rc = -1;
        std::string text = RunCommand("pdftotext -layout" + range + " '" + pdf + "' -", &rc);
        EXPECT_EQ(rc, 0);
        return text;
    }
    static int PdfPages(const std::string& pdf) {
        int rc = -1;
        const std::string info = RunCommand("pdfinfo '" + pdf + "'", &rc);
        const auto at = info.find("Pages:");
        return rc == 0 && at != std::string::npos ? std::stoi(info.substr(at + 6)) : -1;
    }
    // The pictures pdfimages finds on a page (0: all pages).
    static int PdfImages(const std::string& pdf, int page = 0) {
        std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        int rc = -1;
        const std::string list =
            RunCommand("pdfimages -list" + range + " '" + pdf + "' | tail -n +3 | wc -l", &rc);
        return rc == 0 ? std::stoi(list) : -1;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    }

    std::unique_ptr<SOrrDoc> m_doc;
    PrintingView m_view;
    ILockBytes* m_bytes = nullptr;
    IStorage* m_stg = nullptr;
    int m_pages = -1;
    UINT m_maxPage = 0;
};
