/*
 * Forwards the paper stock calls that take no settings to the overloads that do, passing the
 * application's m_Settings. With no application object the calls do nothing, and FindStock answers
 * 0.
 */
#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "services/CVelmainApp.h"

void InitPaperStock() {
    if (CVelmainApp* app = GetVelmainApp()) InitPaperStock(app->m_Settings);
}

void WritePaperStocks() {
    if (CVelmainApp* app = GetVelmainApp()) WritePaperStocks(app->m_Settings);
}

int FindStock(CString& name) {
    CVelmainApp* app = GetVelmainApp();
    return app ? FindStock(app->m_Settings, name) : 0;
}

void InitPaperStockConversion() {
    if (CVelmainApp* app = GetVelmainApp()) InitPaperStockConversion(app->m_Settings);
}

void InitLayoutPaperStock(int layoutType) {
    CVelmainApp* app = GetVelmainApp();
    // Layouts() answers an out-of-range type with the month layout, so without this check a bad
    // type would reinitialise that one.
    if (!app || !app->m_pCurrentCalDoc || layoutType < 0 || layoutType >= VLCalDoc::kLayoutTypes) return;
    InitLayoutPaperStock(*app->m_pCurrentCalDoc->Layouts(WORD(layoutType)), app->m_Settings);
}

void InitAllLayoutPaperStocks() {
    for (int t = 0; t < VLCalDoc::kLayoutTypes; ++t)
        InitLayoutPaperStock(t);
}
