#pragma once
// Where the layer keeps its state, as native paths (never shown above the line).

#include <string>

// $NORVANE_ROOT, else $XDG_CONFIG_HOME/Norvane, else ~/.config/Norvane; made on first use.
std::string VLRootDir();
// The virtual Windows directory: <root>/Windows, with System/ under it.
std::string VLWindowsDirNative();
// $TMPDIR/norvane-<uid>, mode 0700, made on first use; when that name is not a folder of ours, a fresh
// private folder beside it; empty when none can be made.
std::string VLTempDirNative();
// $XDG_RUNTIME_DIR/norvane, mode 0700, made on first use.
std::string VLRuntimeDirNative();
// Makes a folder and its parents; TRUE when it exists afterwards.
bool VLMakeDirs(const std::string& path, unsigned mode = 0755);
