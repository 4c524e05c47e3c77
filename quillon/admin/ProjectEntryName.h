// The names of project entries below a host's project root: "n" and seven digits with a
// four-character extension (named by number), or a project name with ".prj" (named by name).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// What an entry name says.
struct ProjectEntryName {
    enum Kind { Invalid, ByNumber, ByName };
    Kind kind = Invalid;
    uint32_t number = 0; ///< ByNumber: the number
    std::string name;    ///< ByName: the project name (the entry without its extension)
};

/// Classifies an entry name. A name the store would refuse as a project name is Invalid too.
ProjectEntryName ClassifyProjectEntry(std::string_view entry);

/// True when the name ends in ".prj" (any case).
bool HasProjectExtension(std::string_view entry);

/// The next candidate for a project name that another record holds: "_" after the last non-blank
/// character, or in place of the first one for a name of 50 characters. False when the name cannot
/// take another mark (empty, or full and beginning with "_" already).
bool MarkNameAsTaken(std::string& name);
