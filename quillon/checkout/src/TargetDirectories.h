// The names already standing in the target directories of a tree copy, each directory listed once:
// a file whose name is new there (also without regard to case) is copied straight to its literal
// path, instead of searching the growing directory for a case-insensitive twin at every file.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

class TargetDirectories {
public:
    /// The native path for `nativeName` (the source entry's UTF-8 name; `name` its cp1252 form) in the
    /// target directory `directory` (a product path that exists), when no entry there equals `name`
    /// without regard to case; nothing otherwise.
    std::optional<std::string> newEntry(const std::string& directory, const std::string& name,
                                        const std::string& nativeName);
    /// Notes a name the copy has put into the directory.
    void added(const std::string& directory, const std::string& name);

private:
    struct Listing {
        std::string native;
        std::unordered_set<std::string> upperNames;
    };
    Listing& listing(const std::string& directory);

    std::unordered_map<std::string, Listing> m_listings;
};
