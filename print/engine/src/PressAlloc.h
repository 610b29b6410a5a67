#pragma once
// The engine allocates without exceptions, so that a failed allocation takes its documented road.

#include <cstddef>
#include <new>
#include <utility>

bool VLPressAllocationFails();

template <class T, class... Args> T* PressNew(Args&&... args) {
    if (VLPressAllocationFails()) return nullptr;
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

template <class T> T* PressNewArray(std::size_t n) {
    if (VLPressAllocationFails()) return nullptr;
    return new (std::nothrow) T[n];
}
