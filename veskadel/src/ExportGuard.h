// Keeps exceptions inside the library: an export runs its body through Guarded.
#pragma once

#include "platform/LastError.h"

#include <new>

namespace veskadel {

/// Runs `body` and returns its result; an exception (memory exhausted, ...) gives `failure` instead.
template <typename Body> int Guarded(int failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        platform::SetLastError(platform::kErrorNotEnoughMemory);
    } catch (...) {
    }
    return failure;
}

} // namespace veskadel
