#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    // The layer keeps the C locale for ctype and printf whatever the user's is.
    std::setlocale(LC_ALL, "C");
    setenv("TZ", "UTC", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
