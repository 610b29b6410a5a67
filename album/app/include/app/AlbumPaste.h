#pragma once
// Paste and drop into the book: a copy of this program's held thing, objects rebuilt from another
// album program's block, or an object linked to another program's OLE data.

#include "base/Types.h"

class COleDataObject;
class SCategory;
class SOleObject;
class SThing;

// The bin that now stands at position (-1 the end) of the category, or null. ok turns FALSE when one
// object of a block could not be made; the others are still added.
SThing* PasteIntoCategory(SCategory* category, COleDataObject* data, BOOL& ok, int position);
// The object added to the bin, or null (also when the bin already holds one of its kind).
SOleObject* PasteIntoBin(SCategory* bin, COleDataObject* data);
