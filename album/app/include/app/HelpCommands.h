#pragma once
// The help commands of the album's frames, handed to the application's help: Help Index and Default Help
// open the index.

#include "ui/CWinApp.h"
#include "ui/StdCommands.h"

#define VL_ALBUM_HELP_ENTRY(id, call)                                                                        \
    VL_MAP_ENTRY(WM_COMMAND, 0, id, id, nullptr, AfxGetApp()->call(); return true;)
#define ON_ALBUM_HELP_COMMANDS()                                                                             \
    VL_ALBUM_HELP_ENTRY(ID_HELP_INDEX, OnHelpIndex)                                                          \
    VL_ALBUM_HELP_ENTRY(ID_DEFAULT_HELP, OnHelpIndex)                                                        \
    VL_ALBUM_HELP_ENTRY(ID_HELP_USING, OnHelpUsing)                                                          \
    VL_ALBUM_HELP_ENTRY(ID_HELP, OnHelp)                                                                     \
    VL_ALBUM_HELP_ENTRY(ID_CONTEXT_HELP, OnContextHelp)
