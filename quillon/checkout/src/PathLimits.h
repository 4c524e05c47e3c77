// The limits a path must keep to be handed to the file operations: the length of the original's path
// buffers, and names without control characters.
#pragma once

#include <string_view>

/// Longest path the file operations take (the original's 260-character buffers, terminator excluded).
inline constexpr size_t kPathLimit = 259;

/// True when the path fits; otherwise false with the last error 206 (name too long).
bool CheckPathLength(std::string_view path);

/// True when the path fits and holds no control character; otherwise false with the last error 206
/// or 123 (invalid name).
bool CheckPathName(std::string_view path);
