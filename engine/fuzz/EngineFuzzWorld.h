#pragma once
// The world of the engine's fuzz targets: the engine started once as the calendar program starts it, in a
// root of its own, with every message box and the missing-picture dialog answered. Each input is read in
// it and the world is put back before the next, so that one input never sees another's categories,
// pictures or lists.

#include "base/CArchive.h"
#include "base/CFile.h"
#include "data/VLCalDoc.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Starts the engine; from LLVMFuzzerInitialize. The engine works in its own root, its current folder:
// the files and folders named on the command line are made absolute first.
void StartEngineForFuzzing(int* argc = nullptr, char*** argv = nullptr);

// The native path of a file in the world's C:\ (its home folder).
std::string FuzzNativePath(const char* name);

// A calendar document as the document template makes one.
std::unique_ptr<VLCalDoc> NewFuzzDocument();

// Runs fn over a loading archive on an exact-size copy of the input, so that a byte read too far is
// caught; the reader's refusal (an archive, file or memory exception) is an answer, not a finding.
void LoadFromBytes(const uint8_t* data, size_t size, const std::function<void(CArchive&)>& fn);

// Stores through fn into memory: what was read must write again.
void StoreToMemory(const std::function<void(CArchive&)>& fn);

// After each input: the category table back to its one default, the picture table empty, the
// recorded message boxes gone.
void ResetEngineWorld();
