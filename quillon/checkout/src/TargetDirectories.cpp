// Listing the target directories of a tree copy once.
#include "quillon/checkout/src/TargetDirectories.h"

#include "platform/Encoding.h"
#include "platform/ProductPath.h"

#include <dirent.h>

#include <memory>

// A directory is listed only on its first request, and the cached entry is returned afterwards, so
// names the copy adds must be recorded through added(). Names are kept upper-cased in cp1252, so
// "readme.TXT" and "README.txt" both become "README.TXT". A directory that cannot be opened keeps
// an empty name set.
TargetDirectories::Listing& TargetDirectories::listing(const std::string& directory) {
    auto [found, inserted] = m_listings.try_emplace(directory);
    Listing& entry = found->second;
    if (!inserted)
        return entry;
    entry.native = platform::ToNativePath(directory);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(entry.native.c_str()), closedir);
    if (!dir)
        return entry;
    while (const dirent* name = readdir(dir.get()))
        entry.upperNames.insert(platform::UpperCp1252(platform::Utf8ToCp1252(name->d_name)));
    return entry;
}

std::optional<std::string> TargetDirectories::newEntry(const std::string& directory, const std::string& name,
                                                       const std::string& nativeName) {
    Listing& entry = listing(directory);
    // Returns nothing when the native path is empty or the upper-cased name is already listed.
    if (entry.native.empty() || entry.upperNames.count(platform::UpperCp1252(name)))
        return std::nullopt;
    return entry.native + "/" + nativeName;
}

void TargetDirectories::added(const std::string& directory, const std::string& name) {
    // If the directory was not listed yet, listing() reads it first, then the name is added.
    listing(directory).upperNames.insert(platform::UpperCp1252(name));
}
