#pragma once
// The layer's table of modules: the program, link-time libraries with resources, modules loaded by name and
// the class library. Each has a handle, a file and, when it has resources, its blob in the resource chain.

#include "resources/Handles.h"

#include <cstddef>
#include <string>
#include <vector>

enum class VLModuleKind { Program, Library, Loaded, ClassLibrary };

struct VLModuleInfo {
    HINSTANCE handle = nullptr;
    VLModuleKind kind = VLModuleKind::Library;
    std::string nativePath;
    uintptr_t base = 0; // the load address of the ELF object
    bool live = false;
    bool hasResources = false;
};

// Called by the code vlrc generates, once, when the module holding the blob is loaded.
extern "C" void VLAttachResourceBlob(const unsigned char* blob, size_t size);

HINSTANCE VLProgramModule();
bool VLGetModuleInfo(HINSTANCE h, VLModuleInfo& info);
std::vector<VLModuleInfo> VLLiveModules();

// Loading by name: a handle is reserved before the object is mapped (its number tags what registers while
// it loads); blobs attached meanwhile are held until the load completes or is abandoned.
HINSTANCE VLReserveModule();
void VLCompleteModuleLoad(HINSTANCE h, uintptr_t base, const std::string& nativePath);
void VLAbandonModuleLoad(HINSTANCE h);
// Detach: the module's resources leave the chain and its handle goes stale.
void VLRetireModule(HINSTANCE h);
// A plug-in keeps its resources to itself: they stay readable through its own handle but leave the search
// chain, so its string and dialog ids never answer for the program's.
void VLLeaveResourceChain(HINSTANCE h);
