// Whole-file reads and atomic replacements of small text files, as the store keeps its own files:
// a new file is written beside the target and renamed into place, so no reader ever sees half of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

/// The whole file; nothing when it cannot be read (last error set).
std::optional<std::string> ReadTextFile(const std::string& productPath);
/// Writes a temporary file beside the target, flushes it to the disk when `durable`, and renames it
/// into place. Files inside project directories skip the flush: reorganisation rebuilds them.
bool ReplaceTextFile(const std::string& productPath, std::string_view text, bool durable = true);
/// As ReplaceTextFile, but fails with 183 when the target exists (the target is never replaced).
bool CreateTextFile(const std::string& productPath, std::string_view text);

} // namespace store
