// The project list of a host check-out file, read back when a cut-off check-out is undone.
#include "quillon/checkout/CheckoutFiles.h"

namespace {

constexpr std::string_view kProjectsItem = "[Projects]";
constexpr std::string_view kSeparator = "\" -- ";

} // namespace

// Only the lines right after the first "[Projects]" line count. Each must read "\"name\" -- rest",
// and the first line of another shape (an empty one included) ends the list. Example: `"Alpha" --
// x` has its separator at 6, giving name "Alpha" and "x". Taking the last separator keeps a name
// that holds the separator text whole.
std::vector<CheckoutEntry> ParseHostCheckoutProjects(std::string_view text, std::string_view host) {
    std::vector<CheckoutEntry> projects;
    size_t at = text.find(kProjectsItem);
    if (at == std::string_view::npos)
        return projects;
    size_t start = text.find('\n', at);
    // Stops as well when the newline is the text's last character.
    while (start != std::string_view::npos && start + 1 < text.size()) {
        size_t end = text.find('\n', start + 1);
        std::string_view line = text.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t separator = line.rfind(kSeparator);
        if (line.size() < 2 || line.front() != '"' || separator == std::string_view::npos || separator == 0)
            break;
        projects.push_back({std::string(host), std::string(line.substr(1, separator - 1)),
                            std::string(line.substr(separator + kSeparator.size()))});
        start = end;
    }
    return projects;
}
