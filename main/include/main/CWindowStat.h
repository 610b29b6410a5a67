#pragma once
// The saved state of one event-list window: where its frame was and which file it showed.

#include "base/CObject.h"
#include "base/WindowPlacement.h"
#include "velbase/VLPath.h"

class CArchive;

class CWindowStat : public CObject {
    DECLARE_SERIAL(CWindowStat)
public:
    CWindowStat() = default;

    // The name, then length, flags and showCmd as WORDs, then the three positions.
    void Serialize(CArchive& ar) override;
    void SetName(const VLPath& name) { m_Name = name; }
    VLPath GetName() const { return m_Name; }
    void SetPlacement(const WINDOWPLACEMENT& wp) { m_Placement = wp; }
    void GetPlacement(WINDOWPLACEMENT* wp) const { *wp = m_Placement; }

private:
    WINDOWPLACEMENT m_Placement;
    VLPath m_Name;
};
