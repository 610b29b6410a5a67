#pragma once
// The recording DC's log.

#include "gdi/GdiTestHooks.h"

#include <vector>

namespace vlgdi {

class CallLog {
public:
    std::vector<VLRecordedCall> calls;
};

} // namespace vlgdi
