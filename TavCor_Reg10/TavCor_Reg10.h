// The registry naming library: who the calling program is (from its version resource) and the
// registry base below which it keeps its settings. The texts returned belong to the library and
// stay valid until it is unloaded; callers neither free nor change them. No locks are taken: the
// first calls must not overlap in time.
#pragma once

#include <stdint.h>

#ifndef TAVCOR_REG10_API
#define TAVCOR_REG10_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// The "InternalName" of the program's version resource, or null.
TAVCOR_REG10_API const char* NSYST_GetResInternalName(void);

/// The program's file name without directory and extension, or null.
TAVCOR_REG10_API const char* NSYST_GetResPrgName(void);

/// Stores the release (product version's first two parts, or the release the registry base was
/// composed with) and returns 1; returns 0 and stores nothing when there is no record or a pointer
/// is null.
TAVCOR_REG10_API int NSYST_GetResRelease(int32_t* major, int32_t* minor);

/// The registry base ("Software\..."), or null when no rule gives one. Once made it never changes.
TAVCOR_REG10_API const char* NSYST_GetResRegBaseStr(void);

#ifdef __cplusplus
}
#endif
