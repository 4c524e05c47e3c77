// The three process-wide caches of the naming library: program name, version record, base string.
#pragma once

#include "TavCor_Reg10/src/RegBase.h"
#include "TavCor_Reg10/src/ResInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavcor {

/// Where the caches are filled from; the real process by default, a test's world otherwise.
struct ProcessSources {
    std::function<std::optional<std::string>()> executablePath;
    std::function<ResInfo()> readResInfo;
    RegBaseSources regBase;
};

/// The sources of the running process: /proc/self, its version section, the settings store.
ProcessSources RealProcessSources();

/// Each cache is filled at most once; only a missing executable path or a base string that no rule
/// gives leave a cache empty for the next call to try again.
class NamingCaches {
public:
    explicit NamingCaches(ProcessSources sources);
    /// Frees the program name, the base string, the record's strings (regBase, runInfo,
    /// productVersion, internalName) and the record, in this order.
    ~NamingCaches();
    NamingCaches(const NamingCaches&) = delete;
    NamingCaches& operator=(const NamingCaches&) = delete;

    const char* internalName();
    const char* programName();
    /// 1 with the release stored, 0 without a record.
    int release(int32_t& major, int32_t& minor);
    const char* regBaseString();

private:
    bool ensureLoaded();

    ProcessSources m_sources;
    std::unique_ptr<std::string> m_programName;
    std::unique_ptr<ResInfo> m_resInfo;
    std::unique_ptr<std::string> m_baseString;
};

} // namespace tavcor
