#pragma once
// Object arrays and lists that own their elements and delete them when they die.

#include "base/CArray.h"
#include "base/CList.h"

// Keeps CObArray's run-time class and archive form; deletes its elements last to first.
class COwnedObArray : public CObArray {
public:
    COwnedObArray() = default;
    ~COwnedObArray() override;
};

// Keeps CObList's run-time class and archive form; deletes its elements head to tail.
class COwnedObList : public CObList {
public:
    explicit COwnedObList(int nBlockSize = 10) : CObList(nBlockSize) {}
    ~COwnedObList() override;
};

// One type per table of the engine, each with its own virtual destructor.
template <class T> class CTypedOwnedList : public COwnedObList {
public:
    CTypedOwnedList() : COwnedObList(10) {}
    ~CTypedOwnedList() override = default;
};

template <class T> class CTypedOwnedArray : public COwnedObArray {
public:
    CTypedOwnedArray() = default;
    ~CTypedOwnedArray() override = default;
};
