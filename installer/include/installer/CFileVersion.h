#pragma once
// The version information of one file, for the overwrite decision. Only the suite's modules carry it;
// every other file answers FALSE from Load.

#include "base/Types.h"

#include <memory>

struct VS_FIXEDFILEINFO;

class CFileVersion {
public:
    CFileVersion() = default;
    CFileVersion(const CFileVersion&) = delete;
    CFileVersion& operator=(const CFileVersion&) = delete;
    virtual ~CFileVersion() = default;

    BOOL Load(LPCSTR fileName);
    // The 52-byte fixed record of the root block.
    BOOL GetFixedInfo(VS_FIXEDFILEINFO& out) const;
    BOOL GetFileVersion(WORD* msHigh, WORD* msLow, WORD* lsHigh = nullptr, WORD* lsLow = nullptr) const;
    // Major, minor, build-high, build-low compared in turn; equal versions are not newer. Both must
    // hold a fixed record.
    BOOL IsNewerThan(const CFileVersion& other) const;

private:
    std::unique_ptr<BYTE[]> m_block;
};
