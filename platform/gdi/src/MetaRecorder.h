#pragma once
// The WMF recorder behind CreateMetaFile: records, an object table, and the header at close.

#include "Objects.h"

#include <initializer_list>
#include <vector>

namespace vlgdi {

class MetaRecorder {
public:
    MetaRecorder();
    ~MetaRecorder();

    // A record whose parameters are 16-bit words in file order.
    void Rec(WORD fn, std::initializer_list<int> params);
    void Rec(WORD fn, const std::vector<WORD>& params);
    // Makes the object's create record when it has no slot yet and selects it.
    void Select(GdiObj* o);
    // The slot of an object, creating it; -1 for objects a metafile cannot hold.
    int SlotFor(GdiObj* o);
    void ObjectGone(GdiObj* o);
    // The finished metafile bits (header, records, end record).
    std::vector<BYTE> Finish();

private:
    std::vector<WORD> m_words; // records after the header
    std::vector<GdiObj*> m_slots;
    DWORD m_maxRecord = 3;
};

// Metafile bits held by an HMETAFILE.
struct MetaFileObj : GdiThing {
    std::vector<BYTE> bits;
};

// Little-endian helpers for records.
inline void PushDword(std::vector<WORD>& w, DWORD v) {
    w.push_back(WORD(v & 0xFFFF));
    w.push_back(WORD(v >> 16));
}
void PushBytes(std::vector<WORD>& w, const BYTE* p, size_t n); // padded to a whole word
void PushString(std::vector<WORD>& w, const std::string& s);

} // namespace vlgdi
