// Fuzz target of the frame reader and the automation payloads. The first byte chooses how the rest is cut
// into reads, as a socket would deliver it. A broken stream must stay broken; every frame read must
// give the same frames again when encoded and fed in one piece; every call payload that decodes must
// decode again to the same after it is re-encoded. A crash, a hang or a difference is a finding.

#include "Frames.h"
#include "Marshal.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vlipc;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckPayloads(const std::string& p) {
    InvokeRequest q;
    if (DecodeInvoke(p, q)) {
        std::string again = EncodeInvoke(q.object, q.dispid, q.flags, q.args.data(), UINT(q.args.size()));
        InvokeRequest q2;
        Check(DecodeInvoke(again, q2) &&
              again == EncodeInvoke(q2.object, q2.dispid, q2.flags, q2.args.data(), UINT(q2.args.size())));
    }
    InvokeAnswer a;
    if (DecodeAnswer(p, a)) {
        std::string again = EncodeAnswer(a);
        InvokeAnswer a2;
        Check(DecodeAnswer(again, a2) && EncodeAnswer(a2) == again);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t chunk = size_t(data[0] % 17) + 1;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    FrameReader reader;
    reader.SetMaxKind(0x0FFF);
    std::vector<Frame> frames;
    bool ok = true;
    for (size_t at = 0; at < bytes.size() && ok; at += chunk) {
        ok = reader.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at));
        Frame f;
        while (reader.Next(f))
            frames.push_back(f);
    }
    if (!ok) {
        Check(reader.Broken() && !reader.Feed("\x02\0\0\0\x01\0", 6));
        return 0;
    }
    std::string again;
    for (const Frame& f : frames) {
        Check(f.kind != 0 && f.kind <= 0x0FFF && f.payload.size() <= kMaxFrame);
        again += EncodeFrame(f.kind, f.payload);
        CheckPayloads(f.payload);
        if (f.payload.size() > 6) CheckPayloads(f.payload.substr(6)); // a call's request after its header
    }
    FrameReader whole;
    whole.SetMaxKind(0x0FFF);
    Check(whole.Feed(again.data(), again.size()));
    for (const Frame& f : frames) {
        Frame g;
        Check(whole.Next(g) && g.kind == f.kind && g.payload == f.payload);
    }
    return 0;
}
