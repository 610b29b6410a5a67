/*
 * Accepts the call and does nothing; its argument is ignored.
 */
#include "drawing/ListGraphics.h"

void FreeEventListGraphics(WORD) {}
