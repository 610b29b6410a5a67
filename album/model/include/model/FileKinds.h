#pragma once
// The kind of every file the album holds follows from its extension (1 picture, 2 sound, 3 video, 4 other),
// by three lists built at start-up from the Extensions settings; every file dialog of the program is built
// for a file kind that fixes its filter and default extension.

#include "base/CString.h"

#include <vector>

struct SKindEntry {
    CString extension; // upper case, without the dot
    BOOL associated;   // the system knows a program for it; only such extensions show in the filters
};

// Pictures, video, sound, and the three together in that order.
extern std::vector<SKindEntry> g_pictureKinds;
extern std::vector<SKindEntry> g_videoKinds;
extern std::vector<SKindEntry> g_soundKinds;
extern std::vector<SKindEntry> g_allKinds;

// The lists and the five filters, from the settings' Pictures, Video and Audio values.
void BuildKindLists();
// With or without the leading dot; case is ignored.
int KindOfExtension(const char* extension);
// Kinds 1-3: whether the kind has an associated extension; 4: TRUE; others FALSE.
BOOL HasAssociatedKind(int kind);
// For file kind 9 the export type names the image server's save filter; without one, the pictures.
CString GetFilterForKind(UINT fileKind, const char* exportType);
CString DefaultExtensionForKind(UINT fileKind);

class SCategory;
class SOleObject;

// Whether the file may go into the bin for the add command of that kind (5 picture, 6 video, 7 sound,
// 8 other; any other kind replaces the file of the given object): the file must be of the command's kind,
// and a bin takes one object of each kind. A refusal is explained to the user; an empty path is refused
// silently.
BOOL ValidateFileForAdd(const char* path, int commandKind, SCategory* bin, SOleObject* replaced);
// The bin holds an object of the object's kind already; with report, the user is told which.
BOOL BinHasObjectOfKind(SCategory* bin, SOleObject* object, BOOL report);
