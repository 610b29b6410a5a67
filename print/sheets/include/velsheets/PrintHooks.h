/*
 * Carries the print job over a C interface as an untyped void*, so a caller needs no knowledge of
 * the job class behind it. extern "C" leaves the parameter types out of the exported names: a
 * caller that finds a hook by name gets no link error when its signature differs, and both sides
 * must be changed together.
 */
#pragma once
// The print-job hooks the calendar view prints through (exported by name), and the callbacks the job
// hands to the engine.

#include "press/VLPrint.h"

extern "C" {
int OnVelsheetsInit(void** ppJob);
int OnVelsheetsTerm(void* pJob);
int OnVelsheetsPreparePrinting(void* pJob, CPrintInfo* pInfo, CCalendar* pCalendar, VLPRINT_DRAWPROC draw);
void OnVelsheetsBeginPrinting(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
void OnVelsheetsPrepareDC(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
void OnVelsheetsPrint(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
void OnVelsheetsEndPrinting(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);

// These are eight ints in a row, so two swapped arguments still compile. Keep the order the same
// in declaration, definition and callback type.
int InsertPaperProc(int doubleSided, int bothSides, int headOut, int inputFaceUp, int outputFaceUp,
                    int rotatedRight, int portrait, int pairedDown);
int FlipPaperProc(int doubleSided, int bothSides, int headOut, int inputFaceUp, int outputFaceUp,
                  int rotatedRight, int portrait, int pairedDown);
int AssemblePaperProc(CPrintInfo* pInfo, int nType, int nSort, const char* a, const char* b, const char* c,
                      int aCover, int bCover, int cCover, int aBlank, int bBlank, int cBlank,
                      int sheetsAcrossFirst, int doubleSided, int duplex, int headOut, int inputFaceUp,
                      int outputFaceUp, int rotatedRight, int portrait, int pairedDown, int metric,
                      int pieceWidth, int pieceHeight, int firstCutX, int firstCutY, int pieceRows,
                      int pieceColumns);
int ProgressBeginProc(void* context);
int ProgressStepProc(void* context, int nForm, int nCalendars);
int ProgressEndProc(void* context);
}
