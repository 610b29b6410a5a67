// A converter plug-in for the start-up tests: each build answers the version test and names its type as
// its definitions say; VL_NO_TYPE leaves ImportType out.

#include "modules/VLExport.h"

extern "C" __attribute__((visibility("default"))) int ImportVersion() {
    return VL_VERSION;
}

#ifndef VL_NO_TYPE
extern "C" __attribute__((visibility("default"))) int ImportType() {
    return VL_TYPE;
}
#endif
