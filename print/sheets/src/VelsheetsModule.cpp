// The library's entry: velmain loads it by name.

#include "modules/Modules.h"

extern "C" {

// Joining the resource and class chain is the loader's work: every notification is accepted.
__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
}
