// The four C exports of the naming library over one process-wide set of caches, freed when the
// library is unloaded. No exception leaves an export: a failure gives null or 0.
#include "TavCor_Reg10/TavCor_Reg10.h"

#include "TavCor_Reg10/src/NamingCaches.h"

namespace {

tavcor::NamingCaches* g_caches = nullptr;

tavcor::NamingCaches& Caches() {
    if (g_caches == nullptr)
        g_caches = new tavcor::NamingCaches(tavcor::RealProcessSources());
    return *g_caches;
}

__attribute__((destructor)) void ReleaseNamingCaches() {
    delete g_caches;
    g_caches = nullptr;
}

} // namespace

extern "C" {

const char* NSYST_GetResInternalName(void) {
    try {
        return Caches().internalName();
    } catch (...) {
        return nullptr;
    }
}

const char* NSYST_GetResPrgName(void) {
    try {
        return Caches().programName();
    } catch (...) {
        return nullptr;
    }
}

int NSYST_GetResRelease(int32_t* major, int32_t* minor) {
    if (major == nullptr || minor == nullptr)
        return 0;
    try {
        return Caches().release(*major, *minor);
    } catch (...) {
        return 0;
    }
}

const char* NSYST_GetResRegBaseStr(void) {
    try {
        return Caches().regBaseString();
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
