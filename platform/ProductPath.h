// Product path notation (backslashes, \\HOST\share\..., cp1252) and its translation to native paths.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Where this machine mounts the network's shares: $TARVELMOOR_UNC_ROOT, default "/net".
std::string UncRoot();

/// True for "\\HOST\share..." (also "//HOST/share...").
bool IsUncPath(std::string_view productPath);

/// Translates a product path into a native UTF-8 path without touching the disk:
/// "\\HOST\share\rest" gives "<UNC root>/HOST/share/rest", "/srv/x" stays, "a\b" gives "a/b".
std::string ToNativePathLiteral(std::string_view productPath);

/// Translates a product path and resolves each existing component case-insensitively: where the
/// exact name does not exist, the one entry that equals it without regard to case is used
/// ("Data.cfg" finds "data.cfg"); of several such entries the first in byte order is taken.
/// Components that do not exist are kept as written. The UNC root itself is taken as it is.
std::string ToNativePath(std::string_view productPath);

/// Native UTF-8 path back into product notation: paths below the UNC root become "\\HOST\share\...";
/// a local path keeps its native form ("/srv/x"), which is how product paths name local drives.
/// Characters that Windows-1252 cannot hold become "?"; `replaced` (when given) tells whether that happened.
std::string ToProductPath(std::string_view nativePath, bool* replaced = nullptr);

/// Case-insensitive wildcard match of one name against a pattern with "*" and "?" (cp1252),
/// as the original's file searches match ("*.*" also matches names without a dot).
bool WildcardMatch(std::string_view pattern, std::string_view name);

/// Splits a product path at its last backslash (or slash): directory part and name part. A path
/// without a separator has an empty directory part; "\x" has the directory part "\".
std::string_view ParentOf(std::string_view productPath);
std::string_view NameOf(std::string_view productPath);

/// Joins with exactly one backslash between the parts.
std::string JoinPath(std::string_view directory, std::string_view name);

} // namespace platform
