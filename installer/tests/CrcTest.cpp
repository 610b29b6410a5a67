#include "installer/CMultiFileCrc.h"

#include <gtest/gtest.h>

TEST(CMultiFileCrc, AbcGivesTheShiftSixValue) {
    CMultiFileCrc crc;
    crc.Update("abc", 3);
    EXPECT_EQ(crc.Value(), 0x3E105F31u);
}
