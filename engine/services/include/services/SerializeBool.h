#pragma once
// Every Boolean of the engine's files is one 16-bit word.

#include "base/CArchive.h"

// Stores the low 16 bits; loads one word and widens it without sign.
void SerializeBool(CArchive& ar, BOOL& b);
