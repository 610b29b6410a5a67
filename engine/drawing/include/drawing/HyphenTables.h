#pragma once
// The packed English pattern trie, generated at build time from the TeX pattern file.

#include "base/Types.h"

#pragma pack(push, 1)
struct HYPHNODE {
    WORD base; // a child's letter code is added to it
    BYTE ch;   // the letter code that leads into this node
    BYTE op;   // first entry of the node's op list, 0 = none
};
struct HYPHOP {
    BYTE distance; // positions before the last matched letter
    BYTE value;
    BYTE next; // next entry of the same list, 0 = end
};
#pragma pack(pop)
static_assert(sizeof(HYPHNODE) == 4 && sizeof(HYPHOP) == 3);

extern const int kHyphenPatternCount;
extern const int kHyphenNodeCount;
extern const int kHyphenOpCount;
extern const HYPHNODE kHyphenNodes[];
extern const HYPHOP kHyphenOps[];
