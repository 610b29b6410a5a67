#pragma once
// The line fitter's process-wide scratch state. Layout and drawing are not reentrant.

#include "base/Types.h"

// The kind of the word GetNextWord found last: 0 plain, 2 to 7 the code of an ending escape pair.
WORD TextFitWordKind();
// Clears the scratch state, for tests.
void ResetTextFitState();
