// Product paths (backslashes, UNC names, Windows-1252) translated to native UTF-8 paths and back,
// with the case-insensitive name resolution and wildcard matching of the original's file systems.
#include "platform/ProductPath.h"

#include "platform/Encoding.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace platform {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool Exists(const std::string& nativePath) {
    struct stat st;
    return lstat(nativePath.c_str(), &st) == 0;
}

/// The entry of `directory` that equals `name` (cp1252) without regard to case; the first in byte
/// order when there are several, so that the choice does not depend on the directory's order.
std::optional<std::string> FindEntryNoCase(const std::string& directory, std::string_view name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()), closedir);
    if (!dir)
        return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir.get())) {
        std::string_view entryName = entry->d_name;
        if (entryName.size() < name.size())
            continue; // UTF-8 is never shorter than its Windows-1252 form
        bool replaced = false;
        std::string entryCp1252 = Utf8ToCp1252(entryName, &replaced);
        if (!replaced && EqualsNoCase(entryCp1252, name) && (!found || entryName < *found))
            found = std::string(entryName);
    }
    return found;
}

std::string Join(const std::string& directory, std::string_view name) {
    if (directory.empty())
        return std::string(name);
    if (directory.back() == '/')
        return directory + std::string(name);
    return directory + "/" + std::string(name);
}

bool MatchCore(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || UpperCp1252(static_cast<unsigned char>(pattern[p])) ==
                                                                   UpperCp1252(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1; // let the last star swallow one more character
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

/// True when ".." components would climb above a network path's share ("\\HOST\share\..\..").
bool LeavesShare(std::string_view rest) {
    int depth = 0;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        const std::string_view component = rest.substr(0, end);
        if (component == "..") {
            if (--depth < 2)
                return true;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
    }
    return false;
}

} // namespace

std::string UncRoot() {
    const char* value = std::getenv("TARVELMOOR_UNC_ROOT");
    std::string root = value && *value ? value : "/net";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool IsUncPath(std::string_view productPath) {
    return productPath.size() >= 3 && IsSeparator(productPath[0]) && IsSeparator(productPath[1]) &&
           !IsSeparator(productPath[2]);
}

std::string ToNativePathLiteral(std::string_view productPath) {
    std::string native;
    std::string_view rest = productPath;
    if (IsUncPath(productPath)) {
        rest.remove_prefix(2);
        if (LeavesShare(rest))
            return {}; // a network path never reaches beyond its share, least of all the UNC root
        native = UncRoot() + "/";
    }
    native += Cp1252ToUtf8(rest);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

std::string ToNativePath(std::string_view productPath) {
    std::string literal = ToNativePathLiteral(productPath);
    if (literal.empty() || Exists(literal))
        return literal; // the usual case: one look-up instead of one per component
    std::string resolved;
    std::string_view rest = productPath;
    if (IsUncPath(productPath)) {
        resolved = UncRoot();
        rest.remove_prefix(2);
    } else if (!productPath.empty() && IsSeparator(productPath.front())) {
        resolved.push_back('/');
    }
    bool resolving = true;
    while (!rest.empty()) {
        while (!rest.empty() && IsSeparator(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty()) {
            if (!resolved.empty() && resolved.back() != '/')
                resolved += '/'; // keep a trailing separator
            break;
        }
        std::size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        std::string_view component = rest.substr(0, end);
        rest.remove_prefix(end);
        std::string name = Cp1252ToUtf8(component);
        if (resolving && component != "." && component != "..") {
            std::string candidate = Join(resolved, name);
            if (!Exists(candidate)) {
                if (auto match = FindEntryNoCase(resolved, component))
                    name = *match;
                else
                    resolving = false; // nothing below a missing component can exist
            }
        }
        resolved = Join(resolved, name);
    }
    return resolved;
}

std::string ToProductPath(std::string_view nativePath, bool* replaced) {
    const std::string root = UncRoot();
    if (root == "/" || nativePath.size() <= root.size() + 1 || nativePath.substr(0, root.size()) != root ||
        nativePath[root.size()] != '/')
        return Utf8ToCp1252(nativePath, replaced); // a local path keeps its native form
    std::string product = "\\\\";
    product += nativePath.substr(root.size() + 1);
    for (char& c : product)
        if (c == '/')
            c = '\\';
    return Utf8ToCp1252(product, replaced);
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (MatchCore(pattern, name))
        return true;
    // "name.*" also finds "name" without an extension, as the original's searches do.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos && MatchCore(pattern.substr(0, pattern.size() - 2), name);
}

std::string_view ParentOf(std::string_view productPath) {
    const std::size_t last = productPath.find_last_of("\\/");
    if (last == std::string_view::npos)
        return {};
    return productPath.substr(0, last == 0 ? 1 : last);
}

std::string_view NameOf(std::string_view productPath) {
    const std::size_t last = productPath.find_last_of("\\/");
    return last == std::string_view::npos ? productPath : productPath.substr(last + 1);
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    while (!name.empty() && IsSeparator(name.front()))
        name.remove_prefix(1);
    if (directory.empty())
        return std::string(name);
    while (directory.size() > 1 && IsSeparator(directory.back()))
        directory.remove_suffix(1);
    std::string joined(directory);
    if (!IsSeparator(joined.back()))
        joined += '\\';
    joined += name;
    return joined;
}

} // namespace platform
