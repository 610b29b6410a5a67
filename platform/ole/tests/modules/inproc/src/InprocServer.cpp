// An in-process server module for the tests: its class answers dispatch id 1 with the module's mark.

#include "ole/Automation.h"
#include "storage/Guid.h"

namespace {

constexpr CLSID kClsid = {0x4E6F7276, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};

class Marked : public VLDispatchMap {
public:
    Marked() {
        static const BYTE none[] = "";
        AddMethod(1, none, [](VARIANT*, VARIANT* r) {
            r->vt = VT_BSTR;
            r->bstrVal = "from the module";
        });
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) VLDispatchServer* DllGetClassObject(const GUID& clsid) {
    return clsid == kClsid ? new Marked : nullptr;
}
