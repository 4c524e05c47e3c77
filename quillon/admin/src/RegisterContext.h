// What the registration of many entries in one pass shares: the project list in memory, one handle
// on the administration for the appends, the attribute database, the installation's facts.
#pragma once

#include "ProjectTable.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Console;

class RegisterContext {
public:
    RegisterContext() = default;
    ~RegisterContext();
    RegisterContext(const RegisterContext&) = delete;
    RegisterContext& operator=(const RegisterContext&) = delete;

    /// Reads the project list and opens the administration. 0 or the store's error.
    int open();
    /// The project root of a host (ResolveHostRoot), looked up once per pass.
    int hostRoot(std::string_view host, std::string& root);

    ProjectTable table;
    bool networked = false;
    int containers = 1;
    uint32_t identity = 0;
    int handle = -1;
    int appendPosition = 1; ///< no free slot lies before it
    std::unique_ptr<TC_ProjectAttributes> attributes;

private:
    std::unordered_map<std::string, std::string> m_roots;
};

/// The project root of a host, with a trailing backslash: the local project root in a stand-alone
/// installation, else the host's share ("local" takes this computer's own root as the local one).
/// Failures are reported. 0 or -1.
int ResolveHostRoot(std::string_view host, bool local, std::string& root);

/// The hosts to scan: the host list, or "localhost" alone in a stand-alone installation. `ok` false
/// (reported) when the host list cannot be made.
std::vector<std::string> InstallationHostList(bool& ok);

/// Register entry on a prepared context.
int RegisterEntryIn(RegisterContext& context, Console* console, bool isFile, std::string_view host,
                    std::string_view entry);

/// The number choice for a record that needs a new number: from the counter of the null record,
/// raised to the highest number unless that is 9999900 or more, counting up past 9999999 back to 1
/// and skipping every number in use. `accept` answers for each candidate: 1 take it, 0 go on,
/// negative stop with that failure. 0 with the number chosen, or the failure (-1 when none is left).
int ChooseProjectNumber(const ProjectTable& table, uint32_t counter, const std::function<int(uint32_t)>& accept,
                        uint32_t& chosen);
