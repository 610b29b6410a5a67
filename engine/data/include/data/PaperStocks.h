#pragma once
// The application's table of paper stocks and its settings form: section "Calendar Paper Stocks", one
// value "Stock<n>" per named stock, twenty fields joined by the regional list separator.

#include "data/CPaperStock.h"
#include "data/OwnedCollections.h"

class CEngineSettings;

using CPaperStockTable = CTypedOwnedArray<CPaperStock>;

// The entry, or null past the end.
CPaperStock* GetPaperStock(const CPaperStockTable& table, int index);

// One stock's settings value.
CString FormatPaperStock(const CPaperStock& stock, char listSeparator, char decimal);
// A length token: whole units, an optional point or comma and up to two digits of hundredths.
int ParseStockMeasure(const CString& token);

// Empties the table and rebuilds it from the settings; entry 0 is the built-in stock, which a value of
// the same name updates wherever it stands; other values are appended in the order read, and values
// with too few fields take no slot. An empty section is written back at once.
void InitPaperStock(CEngineSettings& settings);
// Replaces the section's keys from the first key number on with the named stocks, numbered without gaps.
void WritePaperStocks(const CEngineSettings& settings);
// The first entry of that name, ignoring case; 0 for an empty name or none.
int FindStock(const CPaperStockTable& table, const CString& name);
// Metric exactly when the regional "iMeasure" begins with "0".
void InitPaperStockConversion(CEngineSettings& settings);

class VLLayout;
// Gives the layout its own copy of the stock it names (stock 0 for a bad index or a free slot), in
// hundredths of an inch, with its orientation and margin overrides, turned when it is landscape.
void InitLayoutPaperStock(VLLayout& layout, const CPaperStockTable& table);

// The same on the application's settings and its current calendar document; nothing without them.
void InitPaperStock();
void WritePaperStocks();
int FindStock(CString& name);
void InitPaperStockConversion();
// The layout of that type (0-10) in the current calendar document.
void InitLayoutPaperStock(int layoutType);
void InitAllLayoutPaperStocks();
// Scales the layout's title, subtitle, footer and six of its text styles to the calendar height of a new
// stock; nothing when the heights give no ratio.
void AdjustLayoutFontsToForm(VLLayout* layout, const CPaperStock& newStock);
