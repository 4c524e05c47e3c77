// Maintenance of one project's directory and the refresh of its attributes.
#pragma once

#include <string_view>

/// Tidies the project's directory (kpvtad2) under the project's name lock; with `renewIdentifiers`
/// it also gets a new unique identifier. 0 or the code, reported through the error-code table.
int ProjectReorg(std::string_view name, bool renewIdentifiers);

/// Imports the project's attributes from the attribute disk cache. 0, the look-up's code after "No
/// access to project", or -1 when the import failed.
int ProjectUpdateAttributes(std::string_view name);
