/*
 * Lets the framework create CEventView objects from their runtime class.
 */
#include "main/PendingDocuments.h"

#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(CEventView, CView)
