#pragma once
// Small helpers for dialogs that place controls over placeholders.

#include "base/Geometry.h"
#include "ui/CWnd.h"

// The child's rectangle in the parent's client coordinates, then the child destroyed. FALSE and an
// empty rectangle, nothing destroyed, when the parent has no such child.
BOOL MfxDestroyStaticAndGetRect(CWnd* pParent, UINT nID, CRect& rect);
