#pragma once
// The header pictures and the large picture of a calendar page: which picture a date shows, where it goes
// and how it is drawn. The fitting works on process-wide scratch values (not reentrant).

#include "base/Collections.h"
#include "base/Geometry.h"
#include "base/Types.h"

class CCalendar;
class CDC;
class CGraphic;
class VLLayout;

int GetLayoutPictureIndexForDate(CCalendar& calendar, VLLayout* layout, WORD set);
// The picture of the slot for the shown date, or null; the slot goes through the pointer.
POSITION GetLayoutPictureForCalendarDate(CCalendar& calendar, VLLayout* layout, int set, int* slot);
// The horizontal page percentage against a letter page; the vertical one is kept for the header pictures.
int ComputePageScale(CCalendar& calendar);
int GetVerticalPageScale();
BOOL PlaceHeaderPicture(CCalendar& calendar, CDC* dc, CRect& r, int which);
// 0 none, 1 left only, 2 right only, 3 both; r is narrowed to the room between them.
WORD DetermineHeaderGraphicRects(CCalendar& calendar, CDC* dc, CRect& r);
void DisplayHeaderGraphics(CCalendar& calendar, CDC* dc);
void DisplayLargeGraphic(CCalendar& calendar, CDC* dc, int slot, int facing);
BOOL LayoutLargePictureDescription(CCalendar& calendar, CDC* dc, int slot);
// TRUE when the picture covers its rectangle and is cropped by the frame.
BOOL FitLargePicture(CCalendar& calendar, int slot, CGraphic* picture);
void DrawLargePictureFrame(CDC* dc, CCalendar& calendar, BOOL cropped, CRect* frame);
// Recounts what uses each embedded picture and removes the pictures nothing uses.
void AuditGraphicUsage();
inline void FreeGraphicResources(CCalendar&) {}
