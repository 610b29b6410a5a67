#pragma once
// Each test of velchron runs on its own settings root with the process-wide state as at load.

#include "VLDateTimeInfo.h"

#include "base/CArchive.h"
#include "base/CFile.h"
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

// The bytes a storing archive writes.
inline std::string StoredBytes(const std::function<void(CArchive&)>& fn) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        fn(ar);
        ar.Close();
    }
    std::string out(f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(out.data(), UINT(out.size()));
    return out;
}

inline void LoadBytes(std::string bytes, const std::function<void(CArchive&)>& fn) {
    CMemFile f(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    CArchive ar(&f, CArchive::load);
    fn(ar);
}

inline std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int x : b)
        s += char(x);
    return s;
}
