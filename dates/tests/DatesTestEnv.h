#pragma once
// Each test of velchron runs on its own settings root with the process-wide state as at load.

#include "VLDateTimeInfo.h"

#include "base/CArchive.h"
#include "base/CFile.h"
#include "testing/ArchiveBytes.h"
#include "testing/PlatformTestEnv.h"

#include <functional>
#include <string>

class DatesTestEnv : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLResetDateTimeInfo();
    }
    void TearDown() override {
        VLResetDateTimeInfo();
        PlatformTestEnv::TearDown();
    }
};

inline std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int x : b)
        s += char(x);
    return s;
}
