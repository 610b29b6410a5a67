#pragma once
// What the module table keeps per module, shared by the table and the resource calls.

#include "resources/ModuleTable.h"

#include "resformat/ResFile.h"

#include <map>
#include <memory>
#include <utility>

struct VLModuleRecord {
    VLModuleInfo info;
    std::span<const BYTE> blob;
    std::vector<VLResEntry> entries;
    // (type, name) with upper-case names to the entries of every language, in blob order.
    std::map<std::pair<VLResId, VLResId>, std::vector<size_t>> index;
    unsigned chainOrder = 0; // when it joined the chain; 0 is not in it
    bool reserved = false;   // a load in progress
};

// The record of a live handle; NULL (and a stale-handle count) for anything else. NULL is the program.
VLModuleRecord* VLLiveRecord(HINSTANCE h);
std::vector<VLModuleRecord*> VLChainRecords();
