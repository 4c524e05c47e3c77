// Classification of project entry names.
#include "quillon/admin/ProjectEntryName.h"

#include "platform/Encoding.h"
#include "TavCor_FileAccess20/ProjectRecord.h"

#include <algorithm>
#include <cctype>

namespace {

// The characters a project name never holds: path separators, the file-name characters Windows
// refuses, control characters; a leading blank or "#" (a free slot) and ".." are refused as well.
bool AcceptableName(std::string_view name) {
    if (name.empty() || name.size() > kProjectNameLength || name[0] == ' ' || name[0] == '#' ||
        name.find("..") != std::string_view::npos || name.back() == ' ')
        return false;
    return std::none_of(name.begin(), name.end(), [](char ch) {
        unsigned char c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos;
    });
}

} // namespace

bool HasProjectExtension(std::string_view entry) {
    return entry.size() > 4 && platform::EqualsNoCase(entry.substr(entry.size() - 4), ".prj");
}

ProjectEntryName ClassifyProjectEntry(std::string_view entry) {
    ProjectEntryName result;
    if (entry.size() == 12 && (entry[0] == 'n' || entry[0] == 'N') &&
        std::all_of(entry.begin() + 1, entry.begin() + 8,
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        uint32_t number = 0;
        for (size_t i = 1; i < 8; ++i)
            number = number * 10 + static_cast<uint32_t>(entry[i] - '0');
        if (number <= kMaxProjectNumber) { // n0000000 too: it gets a number when it is registered
            result.kind = ProjectEntryName::ByNumber;
            result.number = number;
            return result;
        }
    }
    if (HasProjectExtension(entry) && AcceptableName(entry.substr(0, entry.size() - 4))) {
        result.kind = ProjectEntryName::ByName;
        result.name = std::string(entry.substr(0, entry.size() - 4));
    }
    return result;
}

bool MarkNameAsTaken(std::string& name) {
    name = TrimProjectName(name);
    if (name.empty())
        return false;
    if (name.size() < kProjectNameLength)
        name += '_';
    else if (name[0] != '_')
        name[0] = '_';
    else
        return false;
    return true;
}
