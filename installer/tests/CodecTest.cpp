#include "TestSupport.h"

#include "installer/CLzhCodec.h"
#include "installer/CStoredCodec.h"

#include <gtest/gtest.h>

TEST(CLzhCodec, RoundTripsEverySizeClass) {
    const std::vector<std::string> inputs = {
        "", "x", "xy", MakeText(8191), MakeText(8192), MakeText(8193), MakeText(8448), MakeText(16384),
        MakeText(16385), std::string(300000, 'q'), MakeRandom(100000), MakeText(2000000, 7),
    };
    for (const auto& in : inputs) {
        std::string body = EncodeLzh(in);
        EXPECT_EQ(DecodeLzh(body, in.size()), in) << "size " << in.size();
    }
}
