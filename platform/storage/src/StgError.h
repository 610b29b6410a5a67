#pragma once
// Failures inside the library travel as StgError and become status codes at the interface.

#include "storage/HResult.h"

#include <new>
#include <stdexcept>

struct StgError {
    HRESULT hr;
};

[[noreturn]] inline void ThrowStg(HRESULT hr) {
    throw StgError{hr};
}

template <typename F> HRESULT StgGuard(F&& f) noexcept {
    try {
        return f();
    } catch (const StgError& e) {
        return e.hr;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    } catch (const std::length_error&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

// The status for a failed POSIX call; writing tells a failed write from a failed read.
HRESULT StgErrorFromErrno(int nErrno, bool writing);
