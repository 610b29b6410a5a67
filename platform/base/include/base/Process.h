#pragma once
// The run-time's process calls that the installer makes.

#include "base/Types.h"

#include <string>
#include <vector>

constexpr int _P_WAIT = 0;
constexpr int _P_OVERLAY = 2;
constexpr int _P_DETACH = 4;

// Both calls run a program with an argument vector ending in a null entry (argv[0] included) and
// answer -1 with errno set when it cannot start. _P_WAIT gives the program's exit code (128 plus the
// signal when a signal ended it); _P_OVERLAY replaces the running program and returns only on failure;
// _P_DETACH starts the program on its own, never waited for, and gives 0.
//
// How a name becomes a program: a name with a directory part ('/', '\' or a drive) is used as given;
// a bare name is looked for along PATH only, never in the current directory (_spawnvp), or is taken
// from the current directory (_spawnl, which does no search). A name ending in ".EXE" runs the program
// of the same stem, and a ".BAT" file runs under /bin/sh; both are matched without case when nothing
// matches exactly.
intptr_t _spawnvp(int mode, const char* cmdname, const char* const* argv);
intptr_t _spawnl(int mode, const char* cmdname, const char* arg0, ...);

// Test hook: while recording, the calls run nothing, note what they were asked and answer 0.
struct VLSpawnRecord {
    int mode;
    std::string cmdname;
    std::vector<std::string> args;
};
void VLRecordSpawns(bool on);
const std::vector<VLSpawnRecord>& VLRecordedSpawns();
