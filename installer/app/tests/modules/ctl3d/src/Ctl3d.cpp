// A stand-in for the optional 3-D control library: it records what the installer asks of it.

#include "resources/Handles.h"

namespace {
int g_registered = 0;
int g_subclassed = 0;
HINSTANCE g_instance = nullptr;
} // namespace

extern "C" int Ctl3dRegister(HINSTANCE instance) {
    ++g_registered;
    g_instance = instance;
    return 1;
}

extern "C" int Ctl3dAutoSubclass(HINSTANCE instance) {
    ++g_subclassed;
    return instance == g_instance ? 1 : 0;
}

extern "C" void Ctl3dTestCalls(int* registered, int* subclassed, HINSTANCE* instance) {
    *registered = g_registered;
    *subclassed = g_subclassed;
    *instance = g_instance;
}
