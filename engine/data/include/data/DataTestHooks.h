#pragma once
// Tests answer the missing-picture dialog and the engine's message box here instead of through the
// dialogs; null puts the real one back.

#include "base/Types.h"
#include "velbase/VLPath.h"

using VLNoGraphicDlgAnswer = int (*)(VLPath& path);
void VLSetNoGraphicDlgAnswer(VLNoGraphicDlgAnswer answer);

using VLEngineMsgBoxAnswer = int (*)(UINT id);
void VLSetEngineMsgBoxAnswer(VLEngineMsgBoxAnswer answer);

// FALSE: event lists place events by walking their chains only, as a check on the ordered index.
void VLSetEventListIndexing(BOOL enabled);

// FALSE: loading a list makes every event's exception block and places each event into the date chains
// as it is read, as a check on the faster load.
void VLSetBulkListLoading(BOOL enabled);
