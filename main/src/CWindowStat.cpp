/*
 * Saves and restores a window's name and placement as one archive record.
 */
#include "main/CWindowStat.h"

#include "base/CArchive.h"

IMPLEMENT_SERIAL(CWindowStat, CObject, 3)

void CWindowStat::Serialize(CArchive& ar) {
    WINDOWPLACEMENT& p = m_Placement;
    if (ar.IsStoring()) {
        ar << static_cast<const CString&>(m_Name);
        // These three are stored as 16-bit values, so loading must read them as WORD too.
        ar << WORD(p.length) << WORD(p.flags) << WORD(p.showCmd);
        ar << int(p.ptMinPosition.x) << int(p.ptMinPosition.y) << int(p.ptMaxPosition.x)
           << int(p.ptMaxPosition.y);
        ar << int(p.rcNormalPosition.left) << int(p.rcNormalPosition.top) << int(p.rcNormalPosition.right)
           << int(p.rcNormalPosition.bottom);
    } else {
        // Everything is read into locals first, so an exception partway leaves the object as it
        // was.
        CString name;
        WORD length = 0, flags = 0, show = 0;
        int v[8] = {};
        ar >> name >> length >> flags >> show;
        // Filled in stored order: minimised point, maximised point, then the normal rectangle.
        for (int& x : v)
            ar >> x;
        m_Name = name;
        p.length = length, p.flags = flags, p.showCmd = show;
        p.ptMinPosition = {v[0], v[1]};
        p.ptMaxPosition = {v[2], v[3]};
        p.rcNormalPosition = {v[4], v[5], v[6], v[7]};
    }
}
