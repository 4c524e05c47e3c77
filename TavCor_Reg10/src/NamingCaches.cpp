// Filling and freeing the naming caches.
#include "TavCor_Reg10/src/NamingCaches.h"

#include "TavCor_Reg10/src/ProcessFacts.h"

namespace tavcor {

ProcessSources RealProcessSources() {
    return {ExecutablePath, ReadOwnResInfo, {ProcessCommandLine, ReadNamingValue}};
}

NamingCaches::NamingCaches(ProcessSources sources) : m_sources(std::move(sources)) {}

NamingCaches::~NamingCaches() {
    m_programName.reset();
    m_baseString.reset();
    if (m_resInfo) {
        m_resInfo->regBase.reset();
        m_resInfo->runInfo.reset();
        m_resInfo->productVersion.reset();
        m_resInfo->internalName.reset();
        m_resInfo.reset();
    }
}

// Fills each cache only while it is empty; only a missing executable path fails, leaving both for
// the next call. The record is stored whatever readResInfo gives.
bool NamingCaches::ensureLoaded() {
    if (m_resInfo && m_programName)
        return true;
    auto path = m_sources.executablePath();
    if (!path)
        return false;
    if (!m_programName)
        m_programName = std::make_unique<std::string>(ProgramNameOf(*path));
    if (!m_resInfo)
        m_resInfo = std::make_unique<ResInfo>(m_sources.readResInfo());
    return true;
}

const char* NamingCaches::internalName() {
    // The record may lack an internal name; then the answer is null although the record is loaded.
    if (!ensureLoaded() || !m_resInfo->internalName)
        return nullptr;
    return m_resInfo->internalName->c_str();
}

const char* NamingCaches::programName() {
    if (!ensureLoaded())
        return nullptr;
    return m_programName->c_str();
}

int NamingCaches::release(int32_t& major, int32_t& minor) {
    if (!ensureLoaded())
        return 0;
    major = m_resInfo->major;
    minor = m_resInfo->minor;
    return 1;
}

const char* NamingCaches::regBaseString() {
    // A base string once made is returned without loading, so it never changes after it is set.
    if (m_baseString)
        return m_baseString->c_str();
    if (!ensureLoaded())
        return nullptr;
    auto composed = ComposeRegBase(*m_resInfo, m_sources.regBase);
    // When no rule gives a base, nothing is cached and the next call composes again.
    if (!composed)
        return nullptr;
    m_baseString = std::make_unique<std::string>(std::move(composed->text));
    // A release taken while composing replaces the record's, narrowed to 16 bits, so release()
    // afterwards reports the release the base was made with.
    if (composed->takenRelease) {
        m_resInfo->major = static_cast<uint16_t>(composed->takenRelease->first);
        m_resInfo->minor = static_cast<uint16_t>(composed->takenRelease->second);
    }
    return m_baseString->c_str();
}

} // namespace tavcor
