#include "main/PendingDocuments.h"

#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(CImportVliDoc, CDocument)
IMPLEMENT_DYNCREATE(CImportAsciiDoc, CDocument)
